#pragma once

#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/Rect.h"
#include "platform/ScreenText.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

struct Input;

// How a label is drawn.
struct GuiStyle {
    Color textColor{1, 1, 1, 1};
    TextAnchor alignment = TextAnchor::UpperLeft;
    int fontSize = 0;
};

// One thing the immediate-mode pass asked to draw, in GUI pixels (origin top-left), already placed by the
// GUI matrix in force when it was asked for.
struct GuiCommand {
    enum class Kind { Texture, Label, Window };
    Kind kind = Kind::Texture;
    Rect rect;              // before the matrix, in GUI pixels from the top-left
    glm::mat3 matrix{1.0f}; // 2D affine transform applied to the rect
    ImageRef image;
    std::string text;
    Color tint{1, 1, 1, 1};
    GuiStyle style;
    int windowId = -1;
};

// The immediate-mode GUI: components draw into it in their onGui hook; the renderer draws the list after
// the screen elements. Rectangles here have their origin at the top-left of the screen.
class Gui {
public:
    // Tint for everything drawn after it is set.
    Color color{1, 1, 1, 1};
    // The current 2D transform; save it before changing it and restore it after.
    glm::mat3 matrix{1.0f};

    // Starts a new pass: clears the list and resets colour and matrix; the engine calls it every frame.
    void beginPass(const Input& input);
    // Draws a picture stretched into a rectangle.
    void drawTexture(Rect rect, ImageRef image);
    // Turns the matrix by `degrees` (clockwise on screen) about a pivot in GUI pixels.
    void rotateAroundPivot(float degrees, Vec2 pivot);
    // Draws text in a rectangle.
    void label(Rect rect, const std::string& text, const GuiStyle& style = {});
    // A window with a title whose contents are drawn by `contents` (in window-local coordinates);
    // returns the rectangle where the window now stands (dragging moves it).
    Rect window(int id, Rect rect, const std::function<void(int)>& contents, const std::string& title);
    // Inside a window's contents: the part (window-local) by which the player can drag the window.
    void dragWindow(Rect dragArea);
    // What this pass drew, in order.
    const std::vector<GuiCommand>& commands() const { return commands_; }

private:
    // What a window remembers between passes.
    struct WindowState {
        int id;
        bool dragging = false;
        Vec2 grab{0, 0}; // pointer position (GUI pixels) when last moved
    };
    WindowState& windowState(int id);
    // Records a command of the current matrix and tint, moved into the open window if there is one.
    void record(GuiCommand::Kind kind, Rect rect, ImageRef image, const std::string& text,
                const GuiStyle& style);
    // The primary pointer in GUI pixels (origin top-left).
    Vec2 pointer() const;

    std::vector<GuiCommand> commands_;
    std::vector<WindowState> windows_;
    const Input* input_ = nullptr;
    // The window whose contents are being drawn (-1: none), and where it stands in GUI pixels.
    int openWindow_ = -1;
    Rect openRect_;
};

// Maps a point in GUI pixels through a GUI matrix.
Vec2 guiTransform(const glm::mat3& matrix, Vec2 point);

} // namespace platform
