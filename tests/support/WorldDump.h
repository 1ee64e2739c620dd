#pragma once

#include "platform/Collider.h"
#include "platform/PathFollower.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"

#include <cstdio>
#include <cxxabi.h>
#include <memory>
#include <string>
#include <typeinfo>

// A world as text, one line per object in the order it was made: name, tag, parent, whether it is on, where
// it stands and how it is turned and scaled, its components, the size of its mesh, its colliders and the
// paths it follows. Two worlds with the same text are the same world to every component.
namespace WorldDump {

inline std::string number(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(v));
    std::string s = buffer;
    return s == "-0.000" ? "0.000" : s;
}

inline std::string vec(platform::Vec3 v) {
    return number(v.x) + "," + number(v.y) + "," + number(v.z);
}

inline std::string typeName(const platform::Component& c) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : typeid(c).name();
}

inline std::string line(const platform::Object& o) {
    const auto& t = o.transform();
    const platform::Quat q = t.rotation();
    std::string s = o.name() + "|" + o.tag() + "|" + (o.parent() ? o.parent()->name() : "-") + "|" +
                    (o.activeSelf() ? "on" : "off") + "|" + vec(t.position()) + "|" + number(q.w) + "," +
                    number(q.x) + "," + number(q.y) + "," + number(q.z) + "|" + vec(t.localScale()) + "|";
    for (const auto& c : o.components()) {
        s += typeName(*c);
        if (const auto* r = dynamic_cast<const platform::Renderer*>(c.get()))
            s += "[" + std::to_string(r->mesh ? r->mesh->vertices.size() : 0) + " " + r->texture + "]";
        if (const auto* b = dynamic_cast<const platform::BoxCollider*>(c.get()))
            s += "[" + vec(b->center()) + " " + vec(b->size()) + (b->isTrigger() ? " trigger" : "") + "]";
        if (const auto* p = dynamic_cast<const platform::SphereCollider*>(c.get()))
            s +=
                "[" + vec(p->center()) + " " + number(p->radius()) + (p->isTrigger() ? " trigger" : "") + "]";
        if (const auto* f = dynamic_cast<const platform::PathFollower*>(c.get())) {
            platform::Vec3 sum(0);
            for (const platform::Vec3& p : f->points)
                sum += p;
            s += "[" + std::to_string(f->points.size()) + " " + vec(sum) + " " + number(f->speed) + "]";
        }
        s += " ";
    }
    return s;
}

// Every object of the scene not yet destroyed, a line each.
inline std::string of(const platform::Scene& scene) {
    std::string out;
    for (const platform::Object* o : scene.objects())
        if (!o->destroyed()) out += line(*o) + "\n";
    return out;
}

} // namespace WorldDump
