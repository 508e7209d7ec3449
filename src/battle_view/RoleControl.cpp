#include "battle_view/RoleControl.h"

namespace Corvane {

void RoleControl::Play(const std::string&, bool) {}

}  // namespace Corvane
