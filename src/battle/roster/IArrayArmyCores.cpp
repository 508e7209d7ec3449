/*
 * Holds the bound cores as a bare pointer: null until Bind, and each Bind replaces the last.
 */
#include "battle/roster/IArrayArmyCores.h"

namespace Corvane {

namespace {
const IArrayArmyCores* boundCores = nullptr;
}  // namespace

const IArrayArmyCores* IArrayArmyCores::Get() { return boundCores; }
void IArrayArmyCores::Bind(const IArrayArmyCores* cores) { boundCores = cores; }

}  // namespace Corvane
