#include "battle_view/SkeletonExtend.h"

namespace Corvane {

void SkeletonExtend::ResetSkin(Engine::SkeletonAnimation*, const std::string&) {}

}  // namespace Corvane
