/*
 * Defines the roster's constructor and destructor out of line, both defaulted.
 */
#include "battle/UserSystem.h"

namespace Corvane {

UserSystem::UserSystem() = default;
UserSystem::~UserSystem() = default;

}  // namespace Corvane
