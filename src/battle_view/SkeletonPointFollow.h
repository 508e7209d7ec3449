#pragma once
// Keeps objects at bones of the skeletal animation beside it (weapon glows, trails), easing
// towards the bone each frame, and shows them only with the skins they belong to.
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Signal.h"

namespace Engine {
class Skeleton;
class SkeletonAnimation;
class Transform;
}  // namespace Engine

namespace Corvane {

struct SkeletonPoint {
    // The bone's name.
    std::string name;
    Engine::Handle<Engine::Transform> target;
};

class SkeletonPointFollow : public Engine::MonoBehaviour {
public:
    std::vector<SkeletonPoint> skeletonPoints;
    // How far a target moves towards its bone per frame (0..1).
    float t = 0.5f;
    Engine::Handle<Engine::SkeletonAnimation> sk;
    Engine::Handle<Engine::Transform> skTrans;
    bool isInit = false;
    // The targets show with every skin; otherwise only with those of `useSkin`.
    bool allSkin = true;
    std::vector<std::string> useSkin;

    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    // Targets show (scale one) with that skin, else hide (scale zero).
    void OnSkinChanged(const std::string& skinName);

private:
    void Place(float share);
    Engine::Skeleton* skeleton_ = nullptr;  // the one subscribed to
    Engine::Signal<Engine::Skeleton&>::ListenerId listener_ = 0;
};

}  // namespace Corvane
