#pragma once

#include "platform/Math.h"
#include "platform/Object.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform {

class Engine;
class Scene;

// Builds an object (with its children and components) in a scene and returns its root.
using Template = std::function<Object&(Scene&)>;

// The live objects of the running game: the loaded scene plus whatever was kept from earlier scenes.
class Scene {
public:
    explicit Scene(Engine& engine);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    Engine& engine() const { return *engine_; }
    // Name of the loaded scene.
    const std::string& name() const { return name_; }

    // Creates an object, optionally under a parent (local position at the origin).
    Object& createObject(std::string name, Object* parent = nullptr);
    // Builds a template and places its root at a world position and rotation.
    Object& instantiate(const Template& build, Vec3 position, Quat rotation = identityRotation());

    // The first active object with that name, or null.
    Object* find(const std::string& name) const;
    // The first object with that name, active or not, or null.
    Object* findIncludingInactive(const std::string& name) const;
    // The first active object with that tag, or null.
    Object* findWithTag(const std::string& tag) const;
    // Every active object with that tag, in creation order.
    std::vector<Object*> findAllWithTag(const std::string& tag) const;
    // Every component of type T on objects active in the hierarchy (or on all objects), in creation order.
    template <class T> std::vector<T*> componentsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_) {
            if (o->destroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
            for (auto& c : o->components())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    // The first such component, or null.
    template <class T> T* componentOfType(bool includeInactive = false) const {
        for (auto& o : objects_) {
            if (o->destroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
            for (auto& c : o->components())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    // Every object, in creation order.
    std::vector<Object*> objects() const;

    // Registers a named path of points (world positions).
    void addPath(const std::string& name, std::vector<Vec3> points);
    // The points of a named path, or null.
    const std::vector<Vec3>* path(const std::string& name) const;

    // Runs each hook on every live component, in creation order.
    void startPending();
    void fixedUpdate();
    void update();
    void lateUpdate();
    void gui();
    // Tells every live component that the game is about to end.
    void applicationQuit();
    // Tells every live component that the game goes to (true) or comes back from (false) the background.
    void applicationPause(bool paused);
    // Tells every live component that the screen changed size.
    void screenResized();
    // Removes destroyed objects (their components get onDisable and onDestroy).
    void removeDestroyed();
    // Replaces everything not kept across loads with what `build` creates, under a new name.
    void replace(const std::string& name, const std::function<void(Scene&)>& build);

private:
    friend class Object;
    friend class Component;

    // Brings a component alive (onCreate once, then onEnable when enabled) if its object is active.
    void wake(Component& c);
    // onCreate only, for the first pass of a batch.
    void create(Component& c);
    // Wakes a batch: every onCreate first, then every onEnable, so enable hooks see their siblings created.
    void wakeAll(const std::vector<Component*>& batch);
    void collectTree(Object& o, std::vector<Component*>& out);
    // Puts a live component to sleep (onDisable).
    void sleep(Component& c);
    // An object became active, or inactive: its components and its children's follow; inactive ends routines.
    void wakeTree(Object& o);
    void sleepTree(Object& o);
    void forEachLive(const std::function<void(Component&)>& fn, bool requireStarted);
    // The order a walk over the objects (and each object's components) meets components in.
    static bool walkOrder(const Component* a, const Component* b);
    struct WalkOrder {
        bool operator()(const Component* a, const Component* b) const { return walkOrder(a, b); }
    };
    // A started component joins the list of every per-frame hook it may have work in.
    void joinHooks(Component& c);
    // A started component woken again goes back into the lists it left while asleep, in walk order.
    void rejoinHooks(Component& c);
    // Puts a component into one hook's list in walk order, keeping a pass over that list on its place.
    void listIn(std::size_t hook, Component& c);
    // Calls one per-frame hook on the live components of its list, in walk order; drops the idle ones and
    // the ones asleep.
    template <std::size_t hook, void (Component::*fn)()> void runHook();
    // Lets go of the components of destroyed objects before they are freed.
    void forgetDestroyed();
    void destroyNow(Object& o);
    // While building, new components wait; afterwards every active object wakes in creation order.
    void beginBuild() { ++building_; }
    void endBuild();

    Engine* engine_;
    std::string name_;
    std::vector<std::unique_ptr<Object>> objects_;
    std::map<std::string, std::vector<Vec3>> paths_;
    int building_ = 0;
    bool anyDestroyed_ = false;
    std::uint64_t nextOrder_ = 1; // objects and components in the order they were made
    // Components woken but not started, and for each per-frame hook (fixed update, update, late update, GUI)
    // the started components that may have work in it: a frame visits only these, not every object.
    // Asleep components leave these at the next pass over them and come back when they wake.
    std::set<Component*, WalkOrder> toStart_;
    std::array<std::vector<Component*>, 4> hooks_;
    // The pass under way over one of the lists: its hook (none: -1), where it is and where it ends.
    struct Pass {
        int hook = -1;
        std::size_t index = 0;
        std::size_t end = 0;
    };
    Pass pass_;
};

} // namespace platform
