#pragma once
// A battle mode: the states a battle goes through and the placement of its roles. Every battle,
// whatever its type, is played by StoryLevelBattle.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/IBaseCtrl.h"
#include "battle/RoleBaseData.h"
#include "math/LVector3.h"

namespace Corvane {

class BattleDataInfo;
class BattleState;
class HeroPlayer;

class BattleMode : public IBaseCtrl {
public:
    BattleDataInfo* battleData = nullptr;  // the set-up record; the battle's owner keeps it
    std::map<std::string, std::shared_ptr<BattleState>> mapList;

    // Gives a placed role the battle's extra attributes and skills; campAttrs are the halo rows
    // of its side (or null).
    void TrySetAdd(HeroPlayer& player, const std::vector<AttrEntry>* campAttrs);
};

class StoryLevelBattle : public BattleMode {
public:
    StoryLevelBattle();

    // Places an attacker at its birth point of slot soltIndex, walking to its formation point.
    // fixedSolt: it takes the slot (extra attributes come with the next round start); otherwise it
    // gets them now and is registered without a slot.
    void CreatePlayerToBattle(const std::shared_ptr<HeroPlayer>& player, int32_t soltIndex,
                              const LVector3& forward, bool fixedSolt);
    // The same for a defender, which then waits teamInterval seconds before acting.
    void CreateDefPlayerToBattle(const std::shared_ptr<HeroPlayer>& player, int32_t soltIndex,
                                 const LVector3& forward, bool fixedSolt, int32_t teamInterval);

    void Update(LFloat) override {}
    void LateUpdate() override {}
    void Dispose() override {}

private:
    void Place(const std::shared_ptr<HeroPlayer>& player, int32_t soltIndex, const LVector3& forward,
               bool fixedSolt, bool defender);
};

}  // namespace Corvane
