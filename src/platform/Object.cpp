/*
 * Keeps the object tree consistent: parent links, active state, destruction marks and attached
 * components. A tree is woken or put to sleep through the scene only when its effective activity
 * flips, so callers sample the old state before a change. Destroying only sets flags down the tree
 * and notifies the scene.
 */
#include "platform/Object.h"

#include "platform/Scene.h"

#include <algorithm>

namespace platform {

Object::Object(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(*this) {}

Object::~Object() {
    if (watcher_) watcher_->objectGone(*this);
}

bool Object::activeInHierarchy() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void Object::setActive(bool active) {
    if (activeSelf_ == active) return;
    // Read before the flag changes: under an inactive parent both readings are false, so nothing
    // is woken or put to sleep.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    propagateActivity(was);
}

void Object::propagateActivity(bool wasActive) {
    bool now = activeInHierarchy();
    if (now == wasActive) return;
    if (now) {
        scene_->wakeTree(*this);
    } else {
        scene_->sleepTree(*this);
    }
}

void Object::setParent(Object* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    // Refuse a cycle: the new parent must not sit below this object.
    for (Object* p = parent; p; p = p->parent_)
        if (p == this) return;
    bool was = activeInHierarchy();
    // The world pose must be captured while the old parent chain still applies.
    Vec3 pos = transform_.position();
    Quat rot = transform_.rotation();
    Vec3 scale = transform_.lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (watcher_) watcher_->objectReparented(*this);
    transform_.moved(); // its world pose now follows another chain
    if (keepWorld) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
        // A world scale of 6 under a parent scale of 2 becomes a local 3. Where the parent's axis
        // is 0, the world value is used undivided.
        Vec3 parentScale = parent_ ? parent_->transform_.lossyScale() : Vec3(1, 1, 1);
        Vec3 local = scale;
        for (int i = 0; i < 3; ++i)
            local[i] = parentScale[i] != 0.0f ? scale[i] / parentScale[i] : scale[i];
        transform_.setLocalScale(local);
    }
    propagateActivity(was);
}

Object* Object::child(const std::string& name) const {
    for (Object* c : children_)
        if (c->name_ == name && !c->destroyed_) return c;
    return nullptr;
}

Object* Object::findChild(const std::string& path) const {
    const Object* at = this;
    std::size_t begin = 0;
    while (at && begin <= path.size()) {
        std::size_t end = path.find('/', begin);
        if (end == std::string::npos) end = path.size();
        at = at->child(path.substr(begin, end - begin));
        // Steps past the slash; after the last name this is size + 1, which ends the loop. An
        // empty path still looks up one child with an empty name.
        begin = end + 1;
    }
    return const_cast<Object*>(at);
}

Object& Object::root() {
    Object* o = this;
    while (o->parent_)
        o = o->parent_;
    return *o;
}

void Object::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    for (auto& c : components_)
        c->onDestroyedObject_ = true;
    for (Object* c : children_)
        c->destroy();
    scene_->anyDestroyed_ = true;
}

void Object::keepAcrossLoads() {
    // Keeping works on whole hierarchies: the root is what survives.
    root().kept_ = true;
}

bool Object::keptAcrossLoads() const {
    const Object* o = this;
    while (o->parent_)
        o = o->parent_;
    return o->kept_;
}

void Object::attach(std::unique_ptr<Component> component, bool hearsContacts) {
    hearsContacts_ = hearsContacts_ || hearsContacts;
    component->object_ = this;
    // A component added after destroy() gets the same mark as those already present.
    component->onDestroyedObject_ = destroyed_;
    component->order_ = scene_->nextOrder_++;
    // Taken before the move empties the pointer; the component's address does not change.
    Component& c = *component;
    components_.push_back(std::move(component));
    scene_->wake(c);
}

} // namespace platform
