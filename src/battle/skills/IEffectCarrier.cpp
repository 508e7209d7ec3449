/*
 * Finds a carrier's other faces by a run-time cast across its base classes, giving null for a
 * missing one; the includes supply the complete types dynamic_cast needs.
 */
#include "battle/skills/IEffectCarrier.h"

#include "battle/combat/ICombatRole.h"
#include "battle/roles/ActorObject.h"
#include "battle/skills/IEffectRole.h"
#include "battle/skills/IPassiveRole.h"

namespace Corvane {

ICombatRole* IEffectCarrier::AsCombatRole() { return dynamic_cast<ICombatRole*>(this); }

IEffectRole* IEffectCarrier::AsEffectRole() { return dynamic_cast<IEffectRole*>(this); }

IPassiveRole* IEffectCarrier::AsPassiveRole() { return dynamic_cast<IPassiveRole*>(this); }

ActorObject* IEffectCarrier::AsActor() { return dynamic_cast<ActorObject*>(this); }

}  // namespace Corvane
