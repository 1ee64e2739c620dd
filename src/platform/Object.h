#pragma once

#include "platform/Component.h"
#include "platform/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

class Scene;

// A scene object: name, tag, layer, active flag, place in the hierarchy, transform and components.
// Objects belong to their scene, which creates and destroys them.
class Object {
public:
    Object(Scene& scene, std::string name);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    // The object's own active flag.
    bool activeSelf() const { return activeSelf_; }
    // Active itself and every parent up the chain.
    bool activeInHierarchy() const;
    // Turns the object on or off; components below it get onEnable / onDisable.
    void setActive(bool active);

    // The parent, or null at the root.
    Object* parent() const { return parent_; }
    // Direct children, in order.
    const std::vector<Object*>& children() const { return children_; }
    // Re-parents (null for the root), keeping the world position and rotation when asked.
    void setParent(Object* parent, bool keepWorld = true);
    // The direct child of that name, or null.
    Object* child(const std::string& name) const;
    // The descendant at a slash-separated path of names ("Panel/Button"), or null.
    Object* findChild(const std::string& path) const;
    // The root of this object's hierarchy.
    Object& root();

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    // Adds a component and returns it; it comes alive when the object is (after the scene build).
    template <class T, class... Args> T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned), platform::hearsContacts<T>());
        return ref;
    }
    // The first component of type T, or null.
    template <class T> T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // Every component of type T on this object.
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // The first component of type T on this object or below it (depth first), or null.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (Object* c : children_)
            if (auto* t = c->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    // Every component of type T on this object and below it.
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collect<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Whether a component with a contact hook of its own was ever added (see hearsContacts).
    bool hearsContacts() const { return hearsContacts_; }

    // Removes the object and its children at the end of the frame.
    void destroy();
    // Whether destroy was called.
    bool destroyed() const { return destroyed_; }
    // Keeps the object (and its children) when another scene loads.
    void keepAcrossLoads();
    bool keptAcrossLoads() const;

    // The watcher told of this object's moves (null when none), and the watcher's own note on it.
    TransformWatcher* watcher() const { return watcher_; }
    void* watchNote() const { return watchNote_; }
    // Puts the object under a watcher with a note of the watcher's own (null, null: no longer watched).
    void setWatcher(TransformWatcher* watcher, void* note) {
        watcher_ = watcher;
        watchNote_ = note;
        moveNoted_ = false;
        turnsFreely_ = false;
    }
    // The watcher's word that turning this object in place changes nothing for it, so such a turn is not told
    // (the watcher takes it back before that could change).
    void setTurnsFreely(bool free) { turnsFreely_ = free; }
    // Whether a move was noted and not taken yet.
    bool moveNoted() const { return moveNoted_; }
    // Clears the note of a move, so that the next move is told again; false when none was noted.
    bool takeMoveNote() {
        const bool noted = moveNoted_;
        moveNoted_ = false;
        return noted;
    }
    // Whether every change since the note was given only turned the object about its own position (its
    // local rotation): its world position stayed, its children moved.
    bool onlyTurned() const { return onlyTurned_; }

private:
    friend class Scene;
    friend class Transform;

    // Tells the watcher of a move, once until the note is taken.
    void noteMoved(bool turnOnly) {
        if (!watcher_ || (turnOnly && turnsFreely_)) return;
        if (moveNoted_) {
            onlyTurned_ = onlyTurned_ && turnOnly;
            return;
        }
        moveNoted_ = true;
        onlyTurned_ = turnOnly;
        watcher_->objectMoved(*this);
    }
    void attach(std::unique_ptr<Component> component, bool hearsContacts);
    // Brings components alive or puts them to sleep after an activity change.
    void propagateActivity(bool wasActive);
    template <class T> void collect(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Object* c : children_)
            c->collect<T>(out, includeInactive);
    }

    Scene* scene_;
    std::uint64_t order_ = 0; // when it was made: the scene's walk order
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyed_ = false;
    bool kept_ = false;
    bool moveNoted_ = false;
    bool onlyTurned_ = false;
    bool turnsFreely_ = false;
    bool hearsContacts_ = false;
    // Before the transform, which stamps itself while it is made.
    TransformWatcher* watcher_ = nullptr;
    void* watchNote_ = nullptr;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace platform
