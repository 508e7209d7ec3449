/*
 * Hands out the idle-battle services through one pointer it does not own, and a do-nothing object
 * while that pointer is null, so callers need no null check.
 */
#include "battle_view/BattleViewServices.h"

#include "battle/roles/HeroPlayer.h"

namespace Corvane {
namespace {

class NoIdleBattle final : public IIdleBattleServices {
public:
    void Killed(int64_t, int32_t) override {}
    void ResetMap() override {}
};

NoIdleBattle noIdleBattle;
IIdleBattleServices* idleBattle = nullptr;

}  // namespace

IIdleBattleServices& BattleViewServices::IdleBattle() { return idleBattle ? *idleBattle : noIdleBattle; }
void BattleViewServices::BindIdleBattle(IIdleBattleServices* services) { idleBattle = services; }

}  // namespace Corvane
