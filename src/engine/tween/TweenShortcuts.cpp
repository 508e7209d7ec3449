/*
 * Builds tweens that move, turn, scale, resize, fade, recolour or shake a component, or walk it
 * along a path. Plain values share one plugin driven by accessors, while rotations, paths and
 * shakes have plugins of their own; each of these functions wraps its target in a handle and also
 * names it as the tween's target. Begin must run before Apply, because it stores the start and the
 * change, samples or offsets that Apply turns into a value. Two further functions tween bare
 * numbers through a setter and have no component.
 */
#include "engine/tween/TweenShortcuts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <random>
#include <type_traits>

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {
// Degrees in one radian, about 57.3: multiply to get degrees, divide to get radians.
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;

// fmod keeps the sign of its argument, so a negative remainder is raised by one turn: -30 becomes
// 330 and 370 becomes 10.
float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360 : a;
}

// Brings a difference of angles to within half a turn of zero, which is the shorter way round. For
// 340 the shifted angle is 520, its remainder 160 and the result -20. Exactly 180 comes out as
// -180.
float WrapHalf(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0) a += 360;
    return a - 180;
}

// A value of a component read and written through its own accessors, with no call through a
// function object; a destroyed target reads as the value's default and is never written.
template <class T, class V, class Get, class Set>
class AccessorPlugin final : public TweenPlugin {
public:
    AccessorPlugin(T* target, V end, Get get, Set set) : target_(target), end_(end), get_(get), set_(set) {}
    // Stores the start and change that every write works from. From a start of 5 with an end of 3,
    // the change is -2, or 3 when relative. end_ itself stays as given, so a later Begin can work
    // from a new start.
    float Begin(bool relative) override {
        T* t = target_.Get();
        start_ = t ? get_(*t) : V{};
        const V end = relative ? TweenMath::Add(start_, end_) : end_;
        change_ = TweenMath::Sub(end, start_);
        return TweenMath::Length(change_);
    }
    void Apply(float eased, float increments, bool snapping) override {
        if (T* t = target_.Get()) Write(*t, eased, increments, snapping);
    }
    void ApplyTo(Component* target, ComponentId id, float eased, float increments, bool snapping) override {
        // Equal ids mean the live component passed in is the one the handle names, so the downcast
        // to T holds and the handle lookup is skipped.
        if (target && id == target_.id()) {
            Write(static_cast<T&>(*target), eased, increments, snapping);
        } else {
            Apply(eased, increments, snapping);  // the tween was given another target
        }
    }
    bool Pack(ComponentId target, PackedWrite& out) const override {
        static_assert(std::is_trivially_copyable_v<V> && sizeof(V) <= sizeof(out.start));
        // WritePacked is static and has no plugin to take a setter from, so it makes one with
        // Set{}. That works for a lambda without captures; a setter that holds state cannot be
        // made this way and stays with Apply.
        if constexpr (std::is_default_constructible_v<Set>) {
            // WritePacked casts its argument to T without a check, so a tween aimed at another
            // component, or at none, must not be packed.
            if (!target || target != target_.id()) return false;
            out.write = &WritePacked;
            // Only sizeof(V) bytes are copied: a Vector2 leaves the last two floats alone, and
            // Load reads back the same number.
            std::memcpy(out.start, &start_, sizeof(V));
            std::memcpy(out.change, &change_, sizeof(V));
            return true;
        } else {
            return false;
        }
    }
    bool Valid() const override { return TweenMath::Finite(end_); }

private:
    // Must give the same value as Write, with eased + increments already summed in amount; a
    // change to one formula belongs in the other too.
    static void WritePacked(Component& target, const float* start, const float* change, float amount, bool snapping) {
        const V v = TweenMath::Add(Load(start), TweenMath::Mul(Load(change), amount));
        Set{}(static_cast<T&>(target), snapping ? TweenMath::Round(v) : v);
    }
    // Float by float: one wide copy through memory would stall the narrower reads after it.
    static V Load(const float* p) {
        if constexpr (std::is_same_v<V, float>) {
            return p[0];
        } else if constexpr (std::is_same_v<V, Vector2>) {
            return Vector2{p[0], p[1]};
        } else if constexpr (std::is_same_v<V, Vector3>) {
            return Vector3{p[0], p[1], p[2]};
        } else {
            static_assert(std::is_same_v<V, Color>);
            return Color{p[0], p[1], p[2], p[3]};
        }
    }
    void Write(T& t, float eased, float increments, bool snapping) {
        const V v = TweenMath::Add(start_, TweenMath::Mul(change_, eased + increments));
        set_(t, snapping ? TweenMath::Round(v) : v);
    }

    Handle<T> target_;
    V end_;
    V start_{};
    V change_{};
    // Lambdas without captures are empty, and the attribute lets them share storage instead of
    // enlarging the plugin.
    [[no_unique_address]] Get get_;
    [[no_unique_address]] Set set_;
};

// The lambda types are template arguments, so each shortcut gets its own AccessorPlugin type that
// calls its accessors directly. A null target is logged and answered with a default Tween.
template <class V, class T, class Get, class Set>
Tween Shortcut(T* target, V end, float duration, Get get, Set set) {
    if (!target) {
        Log::Error("tween: no target");
        return {};
    }
    Tween t = Tween::Make(std::make_unique<AccessorPlugin<T, V, Get, Set>>(target, end, get, set), duration);
    t.SetTarget(static_cast<const Component*>(target));
    return t;
}

// Euler rotation in one of the four modes.
class RotationPlugin : public TweenPlugin {
public:
    RotationPlugin(Handle<Transform> target, Vector3 end, RotateMode mode, bool local)
        : target_(target), end_(end), mode_(mode), local_(local) {}
    float Begin(bool relative) override {
        Transform* t = target_.Get();
        // Read in the same space, local or world, that Apply writes; mixing them would make the
        // target jump on the first step.
        startQ_ = t ? (local_ ? t->localRotation() : t->rotation()) : Quaternion::identity();
        start_ = EulerAngles(startQ_);
        // In the axis modes the end already is the amount to turn, so relative makes no difference
        // here.
        if (mode_ == RotateMode::WorldAxisAdd || mode_ == RotateMode::LocalAxisAdd) {
            change_ = end_;
        } else {
            const Vector3 end = relative ? start_ + end_ : end_;
            change_ = end - start_;
            // The start angles are read as 0 to 360, so going from 350 to 10 gives a plain change
            // of -340; wrapping makes it 20. A relative change is left whole, so adding 720 still
            // makes two full turns.
            if (mode_ == RotateMode::Fast && !relative)
                change_ = {WrapHalf(change_.x), WrapHalf(change_.y), WrapHalf(change_.z)};
        }
        return TweenMath::Length(change_);
    }
    void Apply(float eased, float increments, bool snapping) override {
        Transform* t = target_.Get();
        if (!t) return;
        Vector3 angles = change_ * (eased + increments);
        Quaternion q;
        // The order of the product picks the axes. With the added turn on the left it acts after
        // the start rotation, about the world's axes (the parent's when local); on the right it
        // acts about the object's own axes.
        if (mode_ == RotateMode::WorldAxisAdd) {
            q = Quaternion::Euler(angles.x, angles.y, angles.z) * startQ_;
        } else if (mode_ == RotateMode::LocalAxisAdd) {
            q = startQ_ * Quaternion::Euler(angles.x, angles.y, angles.z);
        } else {
            // Snapping rounds the resulting angles rather than the change, and applies in this
            // branch only.
            angles = start_ + angles;
            if (snapping) angles = TweenMath::Round(angles);
            q = Quaternion::Euler(angles.x, angles.y, angles.z);
        }
        if (local_) {
            t->SetLocalRotation(q);
        } else {
            t->SetRotation(q);
        }
    }
    bool Valid() const override { return TweenMath::Finite(end_); }

private:
    Handle<Transform> target_;
    Vector3 end_;
    RotateMode mode_;
    bool local_;
    Quaternion startQ_{};
    Vector3 start_{}, change_{};
};

// Gives p1 at s = 0 and p2 at s = 1, while p0 and p3 shape the bend. The tangent at p1 is half of
// p2 - p0, which the segment before also reaches there, so the direction does not jump where
// segments meet.
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float s) {
    const float s2 = s * s, s3 = s2 * s;
    return (p1 * 2 + (p2 - p0) * s + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * s2 + (p1 * 3 - p0 - p2 * 3 + p3) * s3) * 0.5f;
}

// A Catmull-Rom path walked at constant speed along its sampled length.
class PathPlugin : public TweenPlugin {
public:
    PathPlugin(Handle<Transform> target, std::vector<Vector3> points, PathOptions options)
        : target_(target), points_(std::move(points)), options_(options) {
        // Begin divides by the resolution and needs at least one sample per segment; the upper
        // bound limits how far samples_ and lengths_ grow.
        options_.resolution = std::clamp(options_.resolution, 1, 1000);
    }
    float Begin(bool relative) override {
        Transform* t = target_.Get();
        const Vector3 start = t ? (options_.local ? t->localPosition() : t->position()) : Vector3{};
        // Replacing the path here and clearing the samples below lets Begin run again from the
        // target's current position.
        path_.assign(1, start);
        // Relative points are offsets from the start, not from the point before: a start of 10
        // with 5 and 8 passes through 15 and 18.
        for (Vector3 p : points_) path_.push_back(relative ? start + p : p);
        // Samples of the whole path and the length walked to each.
        samples_.clear();
        lengths_.clear();
        samples_.push_back(start);
        lengths_.push_back(0);
        const int segments = int(path_.size()) - 1;
        for (int i = 0; i < segments; ++i) {
            // k starts at 1 because s = 0 is already the last sample stored. Two points at
            // resolution 10 give 21 samples. Both vectors grow in step, since At uses one index
            // for both.
            for (int k = 1; k <= options_.resolution; ++k) {
                const Vector3 p = Point(i, float(k) / float(options_.resolution));
                lengths_.push_back(lengths_.back() + TweenMath::Length(p - samples_.back()));
                samples_.push_back(p);
            }
        }
        return lengths_.back();
    }
    void Apply(float eased, float increments, bool snapping) override {
        Transform* t = target_.Get();
        if (!t || samples_.empty()) return;
        // At stops at the ends of the path, so an ease that overshoots 1 waits at the last point.
        Vector3 p = At(eased);
        // Each whole increment shifts the path by its end minus its start, so a repeat carries on
        // from where the last one finished.
        if (increments != 0) p = p + (samples_.back() - samples_.front()) * increments;
        if (snapping) p = TweenMath::Round(p);
        if (options_.local) {
            t->SetLocalPosition(p);
        } else {
            t->SetPosition(p);
        }
        if (options_.orientation == PathOrientation::None) return;
        // The direction along the path is the chord from 0.01 before to 0.01 after the current
        // fraction, cut short at either end. lookAt is taken in the same space as p.
        const Vector3 toward = options_.orientation == PathOrientation::ToPath ? At(std::min(eased + 0.01f, 1.0f)) - At(std::max(eased - 0.01f, 0.0f))
                                                                                : options_.lookAt - p;
        // Without a direction in the xy plane there is no angle to take, so the rotation stays as
        // it was.
        if (toward.x == 0 && toward.y == 0) return;
        // The turn is about z and points the x axis along the direction: (0, 1) gives 90 degrees.
        const float angle = std::atan2(toward.y, toward.x) * kDegrees;
        if (options_.local) {
            t->SetLocalRotation(Quaternion::Euler(0, 0, angle));
        } else {
            t->SetRotation(Quaternion::Euler(0, 0, angle));
        }
    }
    bool Valid() const override {
        return std::all_of(points_.begin(), points_.end(), [](Vector3 p) { return TweenMath::Finite(p); });
    }

private:
    // The first and last segments lack an outer neighbour, so the end point itself is used twice
    // in its place.
    Vector3 Point(int segment, float s) const {
        const int last = int(path_.size()) - 1;
        const Vector3 p0 = path_[std::max(segment - 1, 0)], p1 = path_[segment];
        const Vector3 p2 = path_[std::min(segment + 1, last)], p3 = path_[std::min(segment + 2, last)];
        return CatmullRom(p0, p1, p2, p3, s);
    }
    // The point at a fraction of the length (beyond the ends, the ends).
    Vector3 At(float fraction) const {
        const float total = lengths_.back();
        // With no points, or all of them on the start, there is no length to divide.
        if (total <= 0) return samples_.back();
        const float wanted = std::clamp(fraction, 0.0f, 1.0f) * total;
        // Finds the first sample at or past the wanted length and blends from the one before. With
        // lengths 0, 4 and 10 and a fraction of 0.7, wanted is 7, k is 2 and s is 0.5. The search
        // needs ascending lengths, which holds because distances are never negative.
        const auto it = std::lower_bound(lengths_.begin(), lengths_.end(), wanted);
        if (it == lengths_.begin()) return samples_.front();
        if (it == lengths_.end()) return samples_.back();
        const size_t k = size_t(it - lengths_.begin());
        const float span = lengths_[k] - lengths_[k - 1];
        const float s = span > 0 ? (wanted - lengths_[k - 1]) / span : 1;
        return samples_[k - 1] + (samples_[k] - samples_[k - 1]) * s;
    }

    Handle<Transform> target_;
    std::vector<Vector3> points_;
    PathOptions options_;
    std::vector<Vector3> path_, samples_;
    std::vector<float> lengths_;
};

// Shakes of the anchored position around its start: a new random direction at every shake.
class ShakePlugin : public TweenPlugin {
public:
    ShakePlugin(Handle<RectTransform> target, float duration, ShakeOptions options)
        : target_(target), duration_(duration), options_(options) {}
    // Draws every offset in advance, so Apply gives the same position for the same fraction.
    // Answers 0 because a shake has no distance for a speed to divide.
    float Begin(bool) override {
        RectTransform* t = target_.Get();
        start_ = t ? t->anchoredPosition() : Vector2{};
        const int shakes = std::clamp(int(float(options_.vibrato) * duration_), 2, 10000);
        const float randomness = std::clamp(options_.randomness, 0.0f, 180.0f);
        std::mt19937& random = TweenManager::Get().random();
        std::uniform_real_distribution<float> uniform(0, 1);
        float angle = uniform(random) * 360;
        offsets_.clear();
        for (int i = 0; i < shakes - 1; ++i) {
            // Half a second at vibrato 10 makes 5 shakes: fading scales the four random ones by
            // 0.8, 0.6, 0.4 and 0.2.
            const float scale = options_.fadeOut ? float(shakes - 1 - i) / float(shakes) : 1;
            const float radians = angle / kDegrees;
            offsets_.push_back({std::cos(radians) * options_.strength.x * scale,
                                std::sin(radians) * options_.strength.y * scale});
            // Turns back by half a circle, give or take up to randomness degrees, so shakes swing
            // to roughly opposite sides; 0 keeps them on one line.
            angle = angle - 180 + (uniform(random) * 2 - 1) * randomness;
        }
        // The closing zero offset brings the target back to its start.
        offsets_.push_back({0, 0});
        return 0;
    }
    void Apply(float eased, float, bool snapping) override {
        RectTransform* t = target_.Get();
        if (!t || offsets_.empty()) return;
        // The whole part picks the offset being approached and the rest how far along it is. With
        // 5 offsets, eased 0.5 gives 2.5: halfway from offsets_[1] to offsets_[2]. At 1, k is held
        // at 4 and s is 1.
        const float at = std::clamp(eased, 0.0f, 1.0f) * float(offsets_.size());
        const size_t k = std::min(size_t(at), offsets_.size() - 1);
        const Vector2 from = k == 0 ? Vector2{} : offsets_[k - 1];
        const float s = std::min(at - float(k), 1.0f);
        Vector2 p = start_ + from + (offsets_[k] - from) * s;
        if (snapping || options_.snapping) p = TweenMath::Round(p);
        t->SetAnchoredPosition(p);
    }
    bool Valid() const override {
        return TweenMath::Finite(options_.strength) && std::isfinite(options_.randomness);
    }

private:
    Handle<RectTransform> target_;
    float duration_;
    ShakeOptions options_;
    Vector2 start_{};
    std::vector<Vector2> offsets_;
};

// Does for a ready-made plugin what Shortcut does for accessors; on a null target the plugin is
// destroyed unused.
Tween Targeted(Component* target, std::unique_ptr<TweenPlugin> plugin, float duration) {
    if (!target) {
        Log::Error("tween: no target");
        return {};
    }
    Tween t = Tween::Make(std::move(plugin), duration);
    t.SetTarget(static_cast<const Component*>(target));
    return t;
}
}  // namespace

// The clamp matters because rounding can push the sine just past 1, where asin gives NaN. As asin
// covers only -90 to 90, other x angles come back as an equal rotation in different numbers: (120,
// 0, 0) reads as (60, 180, 180).
Vector3 EulerAngles(Quaternion q) {
    const float sinX = std::clamp(2 * (q.w * q.x - q.y * q.z), -1.0f, 1.0f);
    const float x = std::asin(sinX);
    const float y = std::atan2(2 * (q.w * q.y + q.x * q.z), 1 - 2 * (q.x * q.x + q.y * q.y));
    const float z = std::atan2(2 * (q.w * q.z + q.x * q.y), 1 - 2 * (q.x * q.x + q.z * q.z));
    return {Wrap360(x * kDegrees), Wrap360(y * kDegrees), Wrap360(z * kDegrees)};
}

// The number is cast straight to the enum, so the accepted range has to match its values. On
// failure *mode is not written.
bool RotateModeOf(int number, RotateMode* mode) {
    if (number < 0 || number > 3) {
        Log::Error("tween: no rotate mode " + std::to_string(number) + "; the setting is unchanged");
        return false;
    }
    *mode = RotateMode(number);
    return true;
}

Tween DOMove(Transform* target, Vector3 end, float duration) {
    return Shortcut(target, end, duration, [](Transform& t) { return t.position(); },
                    [](Transform& t, Vector3 v) { t.SetPosition(v); });
}
Tween DOLocalMove(Transform* target, Vector3 end, float duration) {
    return Shortcut(target, end, duration, [](Transform& t) { return t.localPosition(); },
                    [](Transform& t, Vector3 v) { t.SetLocalPosition(v); });
}
Tween DOAnchorPos(RectTransform* target, Vector2 end, float duration) {
    return Shortcut(target, end, duration, [](RectTransform& t) { return t.anchoredPosition(); },
                    [](RectTransform& t, Vector2 v) { t.SetAnchoredPosition(v); });
}
Tween DOAnchorPos3D(RectTransform* target, Vector3 end, float duration) {
    return Shortcut(target, end, duration, [](RectTransform& t) { return t.anchoredPosition3D(); },
                    [](RectTransform& t, Vector3 v) { t.SetAnchoredPosition3D(v); });
}
Tween DOSizeDelta(RectTransform* target, Vector2 end, float duration) {
    return Shortcut(target, end, duration, [](RectTransform& t) { return t.sizeDelta(); },
                    [](RectTransform& t, Vector2 v) { t.SetSizeDelta(v); });
}
Tween DOScale(Transform* target, Vector3 end, float duration) {
    return Shortcut(target, end, duration, [](Transform& t) { return t.localScale(); },
                    [](Transform& t, Vector3 v) { t.SetLocalScale(v); });
}
// Each axis starts from its own current scale, so an uneven scale becomes even by the end.
Tween DOScale(Transform* target, float end, float duration) { return DOScale(target, Vector3{end, end, end}, duration); }
Tween DORotate(Transform* target, Vector3 end, float duration, RotateMode mode) {
    return Targeted(target, std::make_unique<RotationPlugin>(Handle<Transform>(target), end, mode, false), duration);
}
Tween DOLocalRotate(Transform* target, Vector3 end, float duration, RotateMode mode) {
    return Targeted(target, std::make_unique<RotationPlugin>(Handle<Transform>(target), end, mode, true), duration);
}
Tween DOFade(Graphic* target, float end, float duration) {
    return Shortcut(target, end, duration, [](Graphic& g) { return g.color().a; },
                    [](Graphic& g, float a) {
                        // The colour is read afresh at each write so that only alpha changes and
                        // red, green and blue set meanwhile survive. DOColor writes alpha too, so
                        // with both running the later write wins.
                        Color c = g.color();
                        c.a = a;
                        g.SetColor(c);
                    });
}
Tween DOColor(Graphic* target, Color end, float duration) {
    return Shortcut(target, end, duration, [](Graphic& g) { return g.color(); },
                    [](Graphic& g, Color c) { g.SetColor(c); });
}
Tween DOFade(CanvasGroup* target, float end, float duration) {
    return Shortcut(target, end, duration, [](CanvasGroup& g) { return g.alpha; },
                    [](CanvasGroup& g, float a) { g.alpha = a; });
}
Tween DOPath(Transform* target, std::vector<Vector3> points, float duration, PathOptions options) {
    return Targeted(target, std::make_unique<PathPlugin>(Handle<Transform>(target), std::move(points), options),
                    duration);
}
Tween DOShakeAnchorPos(RectTransform* target, float duration, ShakeOptions options) {
    return Targeted(target, std::make_unique<ShakePlugin>(Handle<RectTransform>(target), duration, options),
                    duration);
}
// The getter always answers from, so a restart begins there again. No target is set here, so
// whatever the setter captures must outlive the tween.
Tween DOFloat(float from, float to, float duration, std::function<void(float)> setter) {
    return Tween::To([from] { return from; }, std::move(setter), to, duration);
}
Tween DOInt(int from, int to, float duration, std::function<void(int)> setter) {
    return Tween::To([from] { return from; }, std::move(setter), to, duration);
}

}  // namespace Engine
