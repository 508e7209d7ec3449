#pragma once
// A keyframed curve: Hermite segments between keys of (time, value, in and out tangent). Outside
// its keys it holds the first and last values. The default is the straight line (0,0)-(1,1) with
// slope 1 at both ends.
#include <vector>

namespace Engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() : keys_{{0, 0, 1, 1}, {1, 1, 1, 1}} {}
    // Keys are sorted by time; an empty list gives a curve that is 0 everywhere.
    explicit AnimationCurve(std::vector<Keyframe> keys);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);

    float Evaluate(float time) const;
    const std::vector<Keyframe>& keys() const { return keys_; }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace Engine
