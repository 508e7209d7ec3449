#pragma once
// Skin changes of a role model's skeleton.
#include <string>

namespace Engine {
class SkeletonAnimation;
}

namespace Corvane {

class SkeletonExtend {
public:
    // Sets the skin and puts the skeleton into its set-up pose.
    static void ResetSkin(Engine::SkeletonAnimation* skeleton, const std::string& skinName);
};

}  // namespace Corvane
