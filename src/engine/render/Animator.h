#pragma once
// An animator: headless, its controller's clips (names and lengths), the state it plays and its
// speed. The played state's time runs in the update phase by frame time x speed; a clip that does
// not loop holds at its end.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/MonoBehaviour.h"

namespace Engine {

struct AnimationClip {
    std::string name;
    float length = 0;  // seconds
    bool loop = false;
};

// The clips an animator can play; shared by the animators made from one asset.
struct RuntimeAnimatorController {
    std::string name;
    std::vector<AnimationClip> animationClips;
};

class Animator : public MonoBehaviour {
public:
    float speed = 1;

    const std::shared_ptr<RuntimeAnimatorController>& runtimeAnimatorController() const { return controller_; }
    void SetRuntimeAnimatorController(std::shared_ptr<RuntimeAnimatorController> controller);

    // Plays the clip of that name from its start (normalizedTime 0..1 of its length). An unknown
    // name, or no controller, is logged and changes nothing.
    void Play(std::string_view stateName, float normalizedTime = 0);
    // The clip played; null before any.
    const AnimationClip* current() const;
    // Seconds into the current clip (wrapped when it loops, held at its end when not).
    float stateTime() const;

    void Update() override;

    Animator() = default;
    Animator(const Animator& other) : MonoBehaviour(other), speed(other.speed), controller_(other.controller_) {}
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Animator>(*this); }

private:
    std::shared_ptr<RuntimeAnimatorController> controller_;
    int current_ = -1;
    double time_ = 0;
};

}  // namespace Engine
