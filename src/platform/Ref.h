#pragma once

#include <memory>

namespace platform {

// A reference to a component that turns null when the component is destroyed, for lists that outlive
// the objects in them.
template <class T> class Ref {
public:
    Ref() = default;
    // Refers to `component` (null gives an empty reference).
    Ref(T* component) : ptr_(component) {
        if (component) token_ = component->lifeToken();
    }
    // The component, or null once it is gone.
    T* get() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const void> token_;
};

} // namespace platform
