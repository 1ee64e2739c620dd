#pragma once

#include "platform/Routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace platform {

class Engine;
class Object;
class Scene;
class Transform;

// Base of everything that lives on an object. The engine calls the hooks below at fixed moments:
// onCreate and onEnable when the object first becomes active (after its scene is built), onStart before
// the component's first frame, then each frame fixedUpdate (per physics step), update, lateUpdate and onGui;
// onDisable when it or its object turns off, onDestroy when it goes away.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    // The object that carries this component.
    Object& object() const { return *object_; }
    // The transform of that object.
    Transform& transform() const;
    // The scene the object lives in.
    Scene& scene() const;
    // The engine that runs the scene.
    Engine& engine() const;

    // Whether the component itself is switched on.
    bool enabled() const { return enabled_; }
    // Switches the component on or off (onEnable / onDisable when the object is active).
    void setEnabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;
    // Whether onStart has run (a component of a scene loaded this frame has not started yet).
    bool started() const { return started_; }
    // Expires when the component is destroyed (see Ref).
    std::weak_ptr<const void> lifeToken() const { return life_; }

    // Starts a routine, optionally under a name for stopRoutine.
    void startRoutine(Routine routine, std::string name = {});
    // Ends this component's routines of that name.
    void stopRoutine(const std::string& name);
    // Ends every routine of this component.
    void stopAllRoutines();
    // Calls `fn` once after `delay` seconds of game time, under `name`.
    void invoke(std::string name, float delay, std::function<void()> fn);
    // Calls `fn` after `delay` seconds and then every `interval` seconds, under `name`.
    void invokeRepeating(std::string name, float delay, float interval, std::function<void()> fn);
    // Cancels this component's named calls of that name.
    void cancelInvoke(const std::string& name);
    // Cancels every named call of this component.
    void cancelInvoke();
    // Whether a named call of that name is pending.
    bool isInvoking(const std::string& name) const;

    // Whether `part` is there. When it is not, says once on the developer log that this object lacks `what`
    // (the caller then quietly does nothing, as the player should see), so a miswired scene is found at once.
    template <class T> bool wired(const T& part, const char* what) const {
        return static_cast<bool>(part) || missing(what);
    }
    // Says once on the developer log "OBJECT: missing WHAT"; always false.
    bool missing(const char* what) const;

    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    // The base per-frame hooks do nothing but note that, so the scene stops calling them.
    virtual void fixedUpdate() { idleHooks_ |= kIdleFixedUpdate; }
    virtual void update() { idleHooks_ |= kIdleUpdate; }
    virtual void lateUpdate() { idleHooks_ |= kIdleLateUpdate; }
    virtual void onGui() { idleHooks_ |= kIdleGui; }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // Another object's body entered or left this object's trigger volume, or collided with it.
    virtual void onTriggerEnter(Object& /*other*/) {}
    virtual void onTriggerExit(Object& /*other*/) {}
    virtual void onCollision(Object& /*other*/) {}
    // The game is about to end (the window closes, or a headless run is over).
    virtual void onApplicationQuit() {}
    // The game goes to the background (true) or comes back from it (false).
    virtual void onApplicationPause(bool /*paused*/) {}
    // The screen changed size: re-run this component's sizing rules as if its scene had started at the new
    // size (the engine calls it before the first frame at that size).
    virtual void onScreenResize() {}

private:
    friend class Object;
    friend class Scene;

    // Per-frame hooks found to be the base's empty ones, one bit each.
    enum IdleHook : std::uint8_t { kIdleFixedUpdate = 1, kIdleUpdate = 2, kIdleLateUpdate = 4, kIdleGui = 8 };

    Object* object_ = nullptr;
    std::shared_ptr<const void> life_ = std::make_shared<char>(0);
    std::uint64_t order_ = 0; // when it joined its object: the scene's walk order within the object
    std::uint8_t idleHooks_ = 0;
    std::uint8_t listedHooks_ = 0; // in the scene's list of each per-frame hook whose bit is set
    bool queuedToStart_ = false;   // in the scene's queue of components waiting for onStart
    bool enabled_ = true;
    bool created_ = false; // onCreate has run
    bool live_ = false;    // onEnable ran without a matching onDisable
    bool started_ = false; // onStart has run
    // Its object was destroyed (and is freed at the end of the frame): a copy of the object's flag, so that
    // the per-frame passes read only the component's own memory.
    bool onDestroyedObject_ = false;
};

// Whether components of type T have a contact hook of their own (onTriggerEnter, onTriggerExit or
// onCollision), decided when one is added: the physics world gathers contacts only for objects that carry
// one.
template <class T> constexpr bool hearsContacts() {
    using Hook = void (Component::*)(Object&);
    return !std::is_same_v<decltype(&T::onTriggerEnter), Hook> ||
           !std::is_same_v<decltype(&T::onTriggerExit), Hook> ||
           !std::is_same_v<decltype(&T::onCollision), Hook>;
}

} // namespace platform
