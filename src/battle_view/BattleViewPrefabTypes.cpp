#include "battle_view/BattleViewPrefabTypes.h"

#include "battle_view/BattleInjured.h"
#include "battle_view/BattleOver.h"
#include "battle_view/EntityPrefabTypes.h"
#include "battle_view/MapPrefabTypes.h"
#include "engine/anim/AnimPrefabComponents.h"
#include "engine/audio/AudioPrefabComponents.h"
#include "engine/physics/PhysicsPrefabComponents.h"
#include "engine/render/RenderPrefabComponents.h"
#include "engine/ui/UiPrefabComponents.h"

namespace Corvane {

void BattleViewPrefabTypes::Register() {
    Engine::UiPrefabComponents::Register();
    Engine::RenderPrefabComponents::Register();
    Engine::AnimPrefabComponents::Register();
    Engine::PhysicsPrefabComponents::Register();
    Engine::AudioPrefabComponents::Register();
    EntityPrefabTypes::Register();
    MapPrefabTypes::Register();
    BattleInjured::Register();
    BattleOver::Register();
}

}  // namespace Corvane
