/*
 * Records GUI calls as a list of commands, each stamped with the colour and matrix current at that
 * moment. A pass starts with beginPass, which empties the list and supplies the input that
 * dragging reads. While window runs its contents callback, openWindow_ and openRect_ shift
 * recorded rectangles by the window's position, and dragWindow moves openRect_ so that window can
 * return the new place. Drag state is kept by window id across passes.
 */
#include "platform/Gui.h"

#include "platform/Input.h"

#include <glm/gtx/matrix_transform_2d.hpp>

namespace platform {

void Gui::beginPass(const Input& input) {
    // Only the address is kept, so the input must outlive its use in this pass.
    input_ = &input;
    commands_.clear();
    color = Color(1, 1, 1, 1);
    matrix = glm::mat3(1.0f);
    openWindow_ = -1;
}

void Gui::record(GuiCommand::Kind kind, Rect rect, ImageRef image, const std::string& text,
                 const GuiStyle& style) {
    if (openWindow_ >= 0) {
        rect.x += openRect_.x;
        rect.y += openRect_.y;
    }
    // Built where it is kept: a GUI pass records a few of these every frame.
    GuiCommand& c = commands_.emplace_back();
    c.kind = kind;
    c.rect = rect;
    c.matrix = matrix;
    c.image = std::move(image);
    c.text = text;
    c.tint = color;
    c.style = style;
    c.windowId = openWindow_;
}

void Gui::drawTexture(Rect rect, ImageRef image) {
    record(GuiCommand::Kind::Texture, rect, std::move(image), {}, {});
}

void Gui::rotateAroundPivot(float degrees, Vec2 pivot) {
    const glm::mat3 identity(1.0f);
    // With y pointing down, a positive angle in the usual rotation matrix turns clockwise on screen.
    glm::mat3 turn = glm::translate(identity, pivot) * glm::rotate(identity, glm::radians(degrees)) *
                     glm::translate(identity, -pivot);
    // Multiplying on the left applies this turn after those already in the matrix.
    matrix = turn * matrix;
}

void Gui::label(Rect rect, const std::string& text, const GuiStyle& style) {
    record(GuiCommand::Kind::Label, rect, nullptr, text, style);
}

Gui::WindowState& Gui::windowState(int id) {
    for (WindowState& w : windows_)
        if (w.id == id) return w;
    windows_.push_back(WindowState{id});
    return windows_.back();
}

Vec2 Gui::pointer() const {
    if (!input_) return Vec2(0, 0);
    // Flips y to count down from the top: at height 600, a mouse y of 500 becomes 100.
    return Vec2(input_->mousePosition.x, static_cast<float>(input_->screenHeight) - input_->mousePosition.y);
}

Rect Gui::window(int id, Rect rect, const std::function<void(int)>& contents, const std::string& title) {
    // The window itself is drawn where it stood, its contents local to it.
    const int outerWindow = openWindow_;
    const Rect outerRect = openRect_;
    // Closed for the moment so that record adds no enclosing window's offset; the command's id is
    // then set by hand.
    openWindow_ = -1;
    record(GuiCommand::Kind::Window, rect, nullptr, title, {});
    commands_.back().windowId = id;
    openWindow_ = id;
    openRect_ = rect;
    if (contents) contents(id);
    // Read before the outer window is restored, since the contents may have dragged it.
    Rect placed = openRect_;
    openWindow_ = outerWindow;
    openRect_ = outerRect;
    return placed;
}

void Gui::dragWindow(Rect dragArea) {
    if (openWindow_ < 0 || !input_) return;
    WindowState& state = windowState(openWindow_);
    const Vec2 p = pointer();
    if (!state.dragging) {
        Rect area{dragArea.x + openRect_.x, dragArea.y + openRect_.y, dragArea.width, dragArea.height};
        if (input_->mouseDown[0] && area.contains(p.x, p.y)) {
            state.dragging = true;
            state.grab = p;
        }
    } else if (input_->mouseHeld[0]) {
        openRect_.x += p.x - state.grab.x;
        openRect_.y += p.y - state.grab.y;
        // Moving the grab point along makes each pass add only the new movement: pointer x 10, 14,
        // 15 adds 4, then 1.
        state.grab = p;
    } else {
        // Released, or the finger was cancelled.
        state.dragging = false;
    }
}

Vec2 guiTransform(const glm::mat3& matrix, Vec2 point) {
    Vec3 p = matrix * Vec3(point, 1.0f);
    return Vec2(p.x, p.y);
}

} // namespace platform
