#include "platform/Scene.h"

#include "platform/Engine.h"

#include <algorithm>
#include <unordered_set>

namespace platform {

Scene::Scene(Engine& engine) : engine_(&engine) {}

Scene::~Scene() {
    for (auto& o : objects_)
        o->destroyed_ = true;
    anyDestroyed_ = true;
    removeDestroyed();
}

Object& Scene::createObject(std::string name, Object* parent) {
    objects_.push_back(std::make_unique<Object>(*this, std::move(name)));
    Object& o = *objects_.back();
    o.order_ = nextOrder_++;
    if (parent) o.setParent(parent, false);
    return o;
}

Object& Scene::instantiate(const Template& build, Vec3 position, Quat rotation) {
    beginBuild();
    Object& root = build(*this);
    root.transform().setPosition(position);
    root.transform().setRotation(rotation);
    endBuild();
    return root;
}

void Scene::endBuild() {
    if (--building_ > 0) return;
    std::vector<Component*> batch;
    for (auto& o : objects_) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        for (auto& c : o->components_)
            batch.push_back(c.get());
    }
    wakeAll(batch);
}

void Scene::wakeAll(const std::vector<Component*>& batch) {
    // Hooks may destroy components of the batch; the life tokens tell which are still there.
    std::vector<std::weak_ptr<const void>> alive;
    alive.reserve(batch.size());
    for (Component* c : batch)
        alive.push_back(c->lifeToken());
    for (std::size_t i = 0; i < batch.size(); ++i)
        if (!alive[i].expired()) create(*batch[i]);
    for (std::size_t i = 0; i < batch.size(); ++i)
        if (!alive[i].expired()) wake(*batch[i]);
}

void Scene::collectTree(Object& o, std::vector<Component*>& out) {
    if (!o.activeInHierarchy()) return;
    for (auto& c : o.components_)
        out.push_back(c.get());
    for (Object* child : o.children())
        collectTree(*child, out);
}

Object* Scene::find(const std::string& name) const {
    for (auto& o : objects_)
        if (!o->destroyed() && o->name() == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

Object* Scene::findIncludingInactive(const std::string& name) const {
    for (auto& o : objects_)
        if (!o->destroyed() && o->name() == name) return o.get();
    return nullptr;
}

Object* Scene::findWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (!o->destroyed() && o->tag() == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<Object*> Scene::findAllWithTag(const std::string& tag) const {
    std::vector<Object*> out;
    for (auto& o : objects_)
        if (!o->destroyed() && o->tag() == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

std::vector<Object*> Scene::objects() const {
    std::vector<Object*> out;
    out.reserve(objects_.size());
    for (auto& o : objects_)
        if (!o->destroyed()) out.push_back(o.get());
    return out;
}

void Scene::addPath(const std::string& name, std::vector<Vec3> points) {
    paths_[name] = std::move(points);
}

const std::vector<Vec3>* Scene::path(const std::string& name) const {
    auto it = paths_.find(name);
    return it == paths_.end() ? nullptr : &it->second;
}

void Scene::create(Component& c) {
    if (building_ > 0) return;
    Object& o = c.object();
    if (o.destroyed() || !o.activeInHierarchy() || c.created_) return;
    c.created_ = true;
    c.onCreate();
}

void Scene::wake(Component& c) {
    if (building_ > 0) return;
    Object& o = c.object();
    if (o.destroyed() || !o.activeInHierarchy()) return;
    create(c);
    if (c.enabled_ && !c.live_ && o.activeInHierarchy()) {
        c.live_ = true;
        if (c.started_) {
            rejoinHooks(c);
        } else if (!c.queuedToStart_) {
            c.queuedToStart_ = true;
            toStart_.insert(&c);
        }
        c.onEnable();
    }
}

void Scene::sleep(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    c.onDisable();
}

void Scene::wakeTree(Object& o) {
    std::vector<Component*> batch;
    collectTree(o, batch);
    wakeAll(batch);
}

void Scene::sleepTree(Object& o) {
    for (std::size_t k = 0; k < o.components_.size(); ++k) {
        Component& c = *o.components_[k];
        sleep(c);
        engine_->scheduler().stopRoutines(&c);
    }
    std::vector<Object*> children = o.children();
    for (Object* c : children)
        sleepTree(*c);
}

void Scene::forEachLive(const std::function<void(Component&)>& fn, bool requireStarted) {
    const std::size_t count = objects_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Object& o = *objects_[i];
        if (o.destroyed()) continue;
        const std::size_t n = o.components_.size();
        for (std::size_t k = 0; k < n; ++k) {
            Component& c = *o.components_[k];
            if (c.live_ && (c.started_ || !requireStarted)) fn(c);
        }
    }
}

bool Scene::walkOrder(const Component* a, const Component* b) {
    if (a->object_ != b->object_) return a->object_->order_ < b->object_->order_;
    return a->order_ < b->order_;
}

void Scene::joinHooks(Component& c) {
    for (std::size_t hook = 0; hook < hooks_.size(); ++hook)
        if (!(c.idleHooks_ & (1u << hook))) listIn(hook, c);
}

void Scene::rejoinHooks(Component& c) {
    for (std::size_t hook = 0; hook < hooks_.size(); ++hook)
        if (!((c.idleHooks_ | c.listedHooks_) & (1u << hook))) listIn(hook, c);
}

void Scene::listIn(std::size_t hook, Component& c) {
    std::vector<Component*>& list = hooks_[hook];
    // Components usually start in walk order, so this is almost always the end.
    const auto at = std::upper_bound(list.begin(), list.end(), &c, walkOrder);
    const auto place = static_cast<std::size_t>(at - list.begin());
    list.insert(at, &c);
    c.listedHooks_ |= static_cast<std::uint8_t>(1u << hook);
    // Woken during a pass over this list: met later in the pass if it lies further on in the walk, as if it
    // had never left; the pass's own place moves along with the component it is at.
    if (pass_.hook == static_cast<int>(hook)) {
        if (place <= pass_.index) ++pass_.index;
        ++pass_.end;
    }
}

void Scene::startPending() {
    // In walk order, as a walk over the objects would: a component woken by an onStart starts in this pass
    // when it lies further on in the walk, on an object that was there when the pass began and that the
    // walk had not reached yet (or had not finished, when it was already on that object); else next frame.
    const std::uint64_t objectsBefore = nextOrder_;
    const Object* current = nullptr;
    std::uint64_t componentsBefore = 0;
    auto it = toStart_.begin();
    while (it != toStart_.end()) {
        Component& c = **it;
        Object& o = *c.object_;
        if (o.order_ >= objectsBefore) break; // the rest are on objects made during the pass
        if (&o != current) {
            current = &o;
            componentsBefore = nextOrder_;
        }
        if (c.order_ >= componentsBefore) {
            ++it;
            continue;
        }
        if (c.started_ || !c.live_ || o.destroyed()) {
            // Woken again later, it queues again.
            c.queuedToStart_ = false;
            it = toStart_.erase(it);
            continue;
        }
        c.queuedToStart_ = false;
        toStart_.erase(it);
        c.started_ = true;
        joinHooks(c);
        c.onStart();
        it = toStart_.upper_bound(&c);
    }
}

// The hook is a template argument, so each pass calls it as a plain virtual call.
template <std::size_t hook, void (Component::*fn)()> void Scene::runHook() {
    std::vector<Component*>& list = hooks_[hook];
    constexpr unsigned bit = 1u << hook;
    bool anyToDrop = false;
    // Components start only between passes; one woken during this pass is put in its place (listIn).
    pass_ = {static_cast<int>(hook), 0, list.size()};
    for (; pass_.index < pass_.end; ++pass_.index) {
        Component& c = *list[pass_.index];
        if (!c.live_ || c.onDestroyedObject_) {
            anyToDrop = anyToDrop || !c.live_;
            continue;
        }
        (c.*fn)();
        anyToDrop = anyToDrop || (c.idleHooks_ & bit);
    }
    pass_ = {};
    if (!anyToDrop) return;
    // The idle ones for good; the asleep ones until they wake.
    std::erase_if(list, [bit](Component* c) {
        if (c->live_ && !(c->idleHooks_ & bit)) return false;
        c->listedHooks_ = static_cast<std::uint8_t>(c->listedHooks_ & ~bit);
        return true;
    });
}

void Scene::fixedUpdate() {
    runHook<0, &Component::fixedUpdate>();
}
void Scene::update() {
    runHook<1, &Component::update>();
}
void Scene::lateUpdate() {
    runHook<2, &Component::lateUpdate>();
}
void Scene::gui() {
    runHook<3, &Component::onGui>();
}
void Scene::applicationQuit() {
    forEachLive([](Component& c) { c.onApplicationQuit(); }, false);
}
void Scene::applicationPause(bool paused) {
    forEachLive([paused](Component& c) { c.onApplicationPause(paused); }, false);
}

void Scene::screenResized() {
    forEachLive([](Component& c) { c.onScreenResize(); }, false);
}

void Scene::destroyNow(Object& o) {
    for (auto& c : o.components_) {
        sleep(*c);
        if (c->created_) c->onDestroy();
        engine_->scheduler().removeOwner(c.get());
    }
    engine_->tweens().forget(o);
}

void Scene::removeDestroyed() {
    // onDestroy may destroy more objects: repeat until nothing is left to remove.
    while (anyDestroyed_) {
        anyDestroyed_ = false;
        std::vector<Object*> doomed;
        for (auto& o : objects_)
            if (o->destroyed()) doomed.push_back(o.get());
        for (Object* o : doomed)
            destroyNow(*o);
        for (Object* o : doomed) {
            Object* p = o->parent_;
            if (p && !p->destroyed()) {
                auto& siblings = p->children_;
                siblings.erase(std::remove(siblings.begin(), siblings.end(), o), siblings.end());
            }
        }
        forgetDestroyed();
        std::unordered_set<Object*> gone(doomed.begin(), doomed.end());
        objects_.erase(
            std::remove_if(objects_.begin(), objects_.end(),
                           [&](const std::unique_ptr<Object>& o) { return gone.count(o.get()) > 0; }),
            objects_.end());
    }
}

void Scene::forgetDestroyed() {
    auto onDestroyed = [](const Component* c) { return c->object_->destroyed(); };
    for (std::vector<Component*>& list : hooks_)
        std::erase_if(list, onDestroyed);
    std::erase_if(toStart_, onDestroyed);
}

void Scene::replace(const std::string& name, const std::function<void(Scene&)>& build) {
    for (auto& o : objects_)
        if (!o->keptAcrossLoads()) o->destroy();
    removeDestroyed();
    name_ = name;
    paths_.clear();
    beginBuild();
    build(*this);
    endBuild();
}

} // namespace platform
