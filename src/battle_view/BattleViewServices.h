#pragma once
// What the battle views call on the formation set-up (ArrayArmyManager), which is built after
// them: it binds itself here when it starts. Until then a stand-in answers as an empty formation.
// Main thread.
#include <cstdint>
#include <memory>

namespace Corvane {

class HeroPlayer;

class IFormationServices {
public:
    virtual ~IFormationServices() = default;
    // ArrayArmyManager.heroIndex: the team being set up (0..2).
    virtual int32_t HeroIndex() = 0;
    // The player placed in entry `slot` of the current hero core's list, or null.
    virtual std::shared_ptr<HeroPlayer> CurrHeroCorePlayer(int32_t slot) = 0;
    // The player placed in entry `slot` of attacker core `team` (0..2), or null.
    virtual std::shared_ptr<HeroPlayer> HeroCorePlayer(int32_t team, int32_t slot) = 0;
    // ArrayHeroCore.IsDraging of the current hero core.
    virtual bool IsDraging() = 0;
    virtual void OnEnterOtherSolt(int32_t index) = 0;
    virtual void OnExitOtherSolt(int32_t index) = 0;
    // ArrayArmyManager.OpenArray with no teams, no default team and no fixed ids.
    virtual void OpenArray(bool forBattle, int32_t type, int32_t index) = 0;
};

class BattleViewServices {
public:
    // The bound services, or the stand-in when none (or null) is bound.
    static IFormationServices& Formation();
    // The binder keeps the object alive while bound and unbinds (null) before it goes.
    static void BindFormation(IFormationServices* services);
};

}  // namespace Corvane
