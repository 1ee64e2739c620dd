#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct Input;

// One named virtual axis, −1 to 1, written by on-screen controls or a tilt source.
class VirtualAxis {
public:
    explicit VirtualAxis(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    float value() const { return value_; }
    // Sets the value (clamped to −1..1); NaN leaves it as it was.
    void update(float value);

private:
    std::string name_;
    float value_ = 0.0f;
};

// The named axes ("Horizontal", "Vertical") that controls write and the car reads. Keys bound to an axis
// (the arrow keys on the desktop) add to its value while held, easing in and out like a keyboard axis.
class VirtualInput {
public:
    // The axis of that name, created when missing. Holders keep it alive after it is removed.
    std::shared_ptr<VirtualAxis> axis(const std::string& name);
    // The axis of that name, or null.
    std::shared_ptr<VirtualAxis> find(const std::string& name) const;
    // Takes the axis out of the layer (its holders keep their copy, which nobody reads any more).
    void remove(const std::string& name);
    // Only removes the axis if it is this one (a button removing the axis it holds).
    void remove(const std::shared_ptr<VirtualAxis>& axis);
    // The axis value plus any bound keys, clamped to −1..1; 0 for an axis that does not exist.
    float value(const std::string& name) const;
    // The bound keys' and analogue controls' part of an axis alone.
    float keyValue(const std::string& name) const;
    // Binds two keys to an axis: `negative` pulls it to −1, `positive` to +1. Several pairs may share an
    // axis.
    void bindKeys(const std::string& axisName, std::string negative, std::string positive);
    // Binds two of the input's analogue controls (0 to 1 each) to an axis, passed on as they are.
    void bindAnalog(const std::string& axisName, std::string negative, std::string positive);
    // Eases the key parts toward the held keys at 3 units a second (snapping back through 0 on a reversal)
    // and reads the analogue controls.
    void update(const Input& input, float deltaTime);

private:
    struct KeyBinding {
        std::vector<std::string> negative, positive;
        std::vector<std::pair<std::string, std::string>> analog; // negative, positive
        float value = 0.0f;
        float analogValue = 0.0f;
    };
    std::map<std::string, std::shared_ptr<VirtualAxis>> axes_;
    std::map<std::string, KeyBinding> keys_;
};

} // namespace platform
