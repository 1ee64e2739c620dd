#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Log;
class Scene;

// Progress of a background load; the scene switches by itself when it is done.
struct LoadProgress {
    std::string scene;
    float progress = 0.0f;
    bool done = false;
};

// Scenes by name, with the builders that create their objects. Loads take effect at the end of the frame.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    explicit SceneManager(const Log& log) : log_(&log) {}

    // Registers (or replaces) a scene.
    void add(const std::string& name, Builder build);
    // Whether a scene of that name is registered.
    bool has(const std::string& name) const;
    // Every registered scene name, sorted.
    std::vector<std::string> names() const;

    // Switches to the scene at the end of this frame; an unknown name writes one error line and changes
    // nothing.
    bool load(const std::string& name);
    // Starts loading in the background; null (and one error line) for an unknown name.
    std::shared_ptr<const LoadProgress> loadInBackground(const std::string& name);
    // How much of the scene's data is available, 0 to 1 (1 for every registered scene unless slowed; 0 if
    // unknown).
    float availability(const std::string& name) const;
    // Makes a scene's data take `seconds` of real time to become available, counted from now (for tests).
    void setLoadTime(const std::string& name, float seconds);

    // Advances slow and background loads by a frame of real time; the engine calls it.
    void advance(float unscaledDeltaTime);
    // The scene to switch to at the end of this frame, if any (taking it clears it).
    std::optional<std::string> takePendingSwitch();
    // The builder of a registered scene, or null.
    const Builder* builder(const std::string& name) const;

private:
    struct Entry {
        Builder build;
        float loadTime = 0.0f; // seconds until available
        float elapsed = 0.0f;
    };
    const Log* log_;
    std::map<std::string, Entry> scenes_;
    bool slowed_ = false; // some scene's data may still be on its way (see setLoadTime)
    std::optional<std::string> pending_;
    std::vector<std::shared_ptr<LoadProgress>> background_;
};

} // namespace platform
