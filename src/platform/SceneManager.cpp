/*
 * Keeps scene builders by name and decides which scene comes next, without switching to it. A
 * direct load and a finished background load both write the single pending_ slot, so the latest
 * request replaces an earlier one, and takePendingSwitch hands it over once. Background loads are
 * polled by advance, which first ages the slowed scenes and then writes their availability into
 * the progress objects that callers hold.
 */
#include "platform/SceneManager.h"

#include "platform/Log.h"

#include <algorithm>
#include <utility>

namespace platform {

void SceneManager::add(const std::string& name, Builder build) {
    // Replacing an entry also resets its load time and elapsed time to 0, so a slowed scene counts
    // as available again.
    scenes_[name] = Entry{std::move(build)};
}

bool SceneManager::has(const std::string& name) const {
    return scenes_.count(name) > 0;
}

std::vector<std::string> SceneManager::names() const {
    std::vector<std::string> out;
    for (auto& [name, entry] : scenes_)
        out.push_back(name);
    return out;
}

bool SceneManager::load(const std::string& name) {
    if (!has(name)) {
        log_->error("cannot load scene \"" + name + "\": no scene of that name");
        return false;
    }
    pending_ = name;
    return true;
}

std::shared_ptr<const LoadProgress> SceneManager::loadInBackground(const std::string& name) {
    if (!has(name)) {
        log_->error("cannot load scene \"" + name + "\" in the background: no scene of that name");
        return nullptr;
    }
    auto progress = std::make_shared<LoadProgress>();
    progress->scene = name;
    progress->progress = availability(name);
    // The caller shares this object and sees later updates. Even a scene that is already available
    // switches only at the next advance, where done is set.
    background_.push_back(progress);
    return progress;
}

float SceneManager::availability(const std::string& name) const {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) return 0.0f;
    const Entry& e = it->second;
    if (e.loadTime <= 0.0f || e.elapsed >= e.loadTime) return 1.0f;
    // The cap reserves 1 for finished loads: 1.9999 of 2 seconds would be 0.99995 but reports
    // 0.999.
    return std::clamp(e.elapsed / e.loadTime, 0.0f, 0.999f);
}

void SceneManager::setLoadTime(const std::string& name, float seconds) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) return;
    it->second.loadTime = seconds;
    it->second.elapsed = 0.0f;
    slowed_ = true;
}

void SceneManager::advance(float unscaledDeltaTime) {
    // Most frames no scene is slowed: the registered scenes are not walked.
    if (slowed_) {
        slowed_ = false;
        for (auto& [name, entry] : scenes_) {
            if (!(entry.elapsed < entry.loadTime)) continue;
            entry.elapsed += unscaledDeltaTime;
            // Once no scene is behind its load time the flag stays false until setLoadTime sets it
            // again.
            slowed_ = slowed_ || entry.elapsed < entry.loadTime;
        }
    }
    // A background load finishes once its data is available; the last one finished wins the switch.
    for (auto& load : background_) {
        load->progress = availability(load->scene);
        if (load->progress >= 1.0f && !load->done) {
            load->done = true;
            pending_ = load->scene;
        }
    }
    background_.erase(std::remove_if(background_.begin(), background_.end(),
                                     [](const std::shared_ptr<LoadProgress>& l) { return l->done; }),
                      background_.end());
}

std::optional<std::string> SceneManager::takePendingSwitch() {
    return std::exchange(pending_, std::nullopt);
}

const SceneManager::Builder* SceneManager::builder(const std::string& name) const {
    auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : &it->second.build;
}

} // namespace platform
