#pragma once
// ZEL_IOSUtils, formation and roles: the members scripts reach through the facade, forwarding to
// ArrayArmyManager and RoleManager, and the slot search the role members share.
#include <cstdint>

namespace Corvane {
class HeroPlayer;
}

namespace Corvane::ZEL_IOSUtils {

// The slot search (not bound for scripts): for slot 0..5 in turn, the current team's slot, then
// the hostile team's, then the neutral team's; the first live entry whose Id is uid, else null.
HeroPlayer* ZEL_GetHeroPlayer(int64_t uid);

}  // namespace Corvane::ZEL_IOSUtils
