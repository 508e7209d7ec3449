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

NoFormation noFormation;
IFormationServices* formation = nullptr;

}  // namespace

IFormationServices& BattleViewServices::Formation() { return formation ? *formation : noFormation; }
void BattleViewServices::BindFormation(IFormationServices* services) { formation = services; }

}  // namespace Corvane
