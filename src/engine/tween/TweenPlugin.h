#pragma once
// How a tween reads and writes its value. A plugin reads its start value when the tween starts and
// writes the value for an eased fraction. Made by the shortcuts and TweenManager::To.
#include <cmath>
#include <functional>

#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"
#include "engine/ui/Color.h"
#include "engine/ui/Vector2.h"

namespace Engine {

class Component;

// A plugin's write done without the plugin: a plain function of the target component and the
// start and change the plugin read, copied beside the tween's running state so that a step
// reaches no plugin block and makes no virtual call. Values of up to four floats.
struct PackedWrite {
    using Write = void (*)(Component& target, const float* start, const float* change, float amount, bool snapping);
    Write write = nullptr;
    float start[4]{}, change[4]{};
};

class TweenPlugin {
public:
    virtual ~TweenPlugin() = default;
    // Reads the start value (the end becomes start + end when relative). Answers the distance
    // that a speed-based duration divides.
    virtual float Begin(bool relative) = 0;
    // Writes start + change * (eased + increments); snapping rounds to whole numbers.
    virtual void Apply(float eased, float increments, bool snapping) = 0;
    // The same, with the tween's target component just found alive and its id (null and none when
    // the tween has no component target): a plugin writing that component may use it instead of
    // looking it up, knowing it by the id without reading the component.
    virtual void ApplyTo(Component* /*target*/, ComponentId /*id*/, float eased, float increments, bool snapping) {
        Apply(eased, increments, snapping);
    }
    // Fills `out` and answers true when the plugin writes the component `target` and its write can
    // be made from `out` alone (start + change * amount, as Apply writes with amount = eased +
    // increments). Valid until the plugin reads its start again.
    virtual bool Pack(ComponentId /*target*/, PackedWrite& /*out*/) const { return false; }
    // False when the end value is not finite.
    virtual bool Valid() const { return true; }
};

// Linear arithmetic of the tweened value types.
namespace TweenMath {
inline float Add(float a, float b) { return a + b; }
inline float Sub(float a, float b) { return a - b; }
inline float Mul(float a, float s) { return a * s; }
inline float Length(float a) { return std::fabs(a); }
inline float Round(float a) { return std::round(a); }
inline bool Finite(float a) { return std::isfinite(a); }

inline Vector2 Add(Vector2 a, Vector2 b) { return a + b; }
inline Vector2 Sub(Vector2 a, Vector2 b) { return a - b; }
inline Vector2 Mul(Vector2 a, float s) { return a * s; }
inline float Length(Vector2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
inline Vector2 Round(Vector2 a) { return {std::round(a.x), std::round(a.y)}; }
inline bool Finite(Vector2 a) { return std::isfinite(a.x) && std::isfinite(a.y); }

inline Vector3 Add(Vector3 a, Vector3 b) { return a + b; }
inline Vector3 Sub(Vector3 a, Vector3 b) { return a - b; }
inline Vector3 Mul(Vector3 a, float s) { return a * s; }
inline float Length(Vector3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
inline Vector3 Round(Vector3 a) { return {std::round(a.x), std::round(a.y), std::round(a.z)}; }
inline bool Finite(Vector3 a) { return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z); }

inline Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline Color Mul(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }
inline float Length(Color a) { return std::sqrt(a.r * a.r + a.g * a.g + a.b * a.b + a.a * a.a); }
inline Color Round(Color a) { return a; }
inline bool Finite(Color a) {
    return std::isfinite(a.r) && std::isfinite(a.g) && std::isfinite(a.b) && std::isfinite(a.a);
}
}  // namespace TweenMath

// A value read and written through a getter and a setter.
template <class T>
class ValuePlugin : public TweenPlugin {
public:
    ValuePlugin(std::function<T()> getter, std::function<void(T)> setter, T end)
        : getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}
    float Begin(bool relative) override {
        start_ = getter_();
        const T end = relative ? TweenMath::Add(start_, end_) : end_;
        change_ = TweenMath::Sub(end, start_);
        return TweenMath::Length(change_);
    }
    void Apply(float eased, float increments, bool snapping) override {
        T v = TweenMath::Add(start_, TweenMath::Mul(change_, eased + increments));
        setter_(snapping ? TweenMath::Round(v) : v);
    }
    bool Valid() const override { return TweenMath::Finite(end_); }

private:
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T end_;
    T start_{};
    T change_{};
};

// An int tweened as a float and rounded to the nearest whole number when written.
class IntPlugin : public TweenPlugin {
public:
    IntPlugin(std::function<int()> getter, std::function<void(int)> setter, int end)
        : getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}
    float Begin(bool relative) override {
        start_ = float(getter_());
        change_ = (relative ? start_ + float(end_) : float(end_)) - start_;
        return std::fabs(change_);
    }
    void Apply(float eased, float increments, bool) override {
        setter_(int(std::lround(start_ + change_ * (eased + increments))));
    }

private:
    std::function<int()> getter_;
    std::function<void(int)> setter_;
    int end_;
    float start_ = 0, change_ = 0;
};

}  // namespace Engine
