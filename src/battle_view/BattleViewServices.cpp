#include "battle_view/BattleViewServices.h"

#include "battle/roles/HeroPlayer.h"

namespace Corvane {
namespace {

class NoFormation final : public IFormationServices {
public:
    int32_t HeroIndex() override { return 0; }
    std::shared_ptr<HeroPlayer> CurrHeroCorePlayer(int32_t) override { return nullptr; }
    std::shared_ptr<HeroPlayer> HeroCorePlayer(int32_t, int32_t) override { return nullptr; }
    bool IsDraging() override { return false; }
    void OnEnterOtherSolt(int32_t) override {}
    void OnExitOtherSolt(int32_t) override {}
    void OpenArray(bool, int32_t, int32_t) override {}
};

class NoIdleBattle final : public IIdleBattleServices {
public:
    void Killed(int64_t, int32_t) override {}
    void ResetMap() override {}
};

NoFormation noFormation;
NoIdleBattle noIdleBattle;
IFormationServices* formation = nullptr;
IIdleBattleServices* idleBattle = nullptr;

}  // namespace

IFormationServices& BattleViewServices::Formation() { return formation ? *formation : noFormation; }
IIdleBattleServices& BattleViewServices::IdleBattle() { return idleBattle ? *idleBattle : noIdleBattle; }
void BattleViewServices::BindFormation(IFormationServices* services) { formation = services; }
void BattleViewServices::BindIdleBattle(IIdleBattleServices* services) { idleBattle = services; }

}  // namespace Corvane
