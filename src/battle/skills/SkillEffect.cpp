/*
 * Runs one effect on its carrier, from landing to removal. Begin must follow construction: an
 * instant effect only reports that it took effect, while a lasting one reports itself, sets its
 * time, adds its sub-effects and becomes active. Update then counts frame time into ticks, second
 * reports and the end, and Destroy reports the removal and ends the sub-effects. What an effect
 * does to the role is left to the carrier, which learns of it through BuffState. The carrier is
 * held weakly, so once it is gone the reports are dropped.
 */
#include "battle/skills/SkillEffect.h"

#include <algorithm>
#include <string>

#include "battle/BattleError.h"
#include "battle/BattleLog.h"
#include "battle/BattleMgr.h"
#include "battle/BattlePool.h"
#include "battle/skills/ConfigTables.h"

namespace Corvane {

namespace {

constexpr LFloat kSecond{true, 1000};

// Whether a refresh of this effect kind takes effect at once; a kind past the constant's list
// counts as not listed.
bool RefreshTakesEffect(int32_t effType) {
    const auto& list = BattleMgr::RefreshCheckEffective;
    return effType >= 0 && std::size_t(effType) < list.size() && list[std::size_t(effType)] != 0;
}

}  // namespace

SkillEffect::SkillEffect(Token, const std::shared_ptr<IEffectCarrier>& carrier, int32_t id,
                         std::shared_ptr<BattleEffectInfo> record)
    : heroPlayer(carrier), Data(std::move(record)), Id(id) {
    if (!Data || !Data->skillEffect)
        throw BattleError("skill effect " + std::to_string(id) + ": record without effect row");
    // The row is kept apart from the record, so config still works after Dispose has let go of
    // Data.
    config = Data->skillEffect;
    BuffId = config->id;
    BuffType = config->buff_type;
    BuffSubType = config->buff_type1;
}

// Kept out of the constructor because shared_from_this needs an owning shared_ptr, which does not
// exist until construction is over.
void SkillEffect::Begin() {
    // The carrier is held across the construction's reports, each of which would lock it again.
    auto carrier = heroPlayer.lock();
    if (!carrier || carrier->IsImmune(config->eff_type)) return;
    if (config->duration != 0) {
        carrier->BuffState(State::SKILL_EVENT_EFFECT_NEW, shared_from_this());
        if (config->interval > 0) interval = LFloat(true, config->interval);
        Start(*carrier, true);
        AddSubEffect(Data);
        // Set last, so Update counts no time while the effect is still being set up; if a
        // sub-effect raises an error, the effect stays inactive.
        IsActive = true;
        return;
    }
    carrier->BuffState(State::SKILL_EVENT_EFFECT_EFFECTIVE, shared_from_this());
    if (!config->sub_effect.empty()) {
        BattleLog::Error(std::to_string(config->id) + "->duration == 0 | sub_effect.Length > 0");
    }
}

void SkillEffect::Start(bool isStart) {
    if (auto carrier = heroPlayer.lock()) Start(*carrier, isStart);
}

void SkillEffect::Start(IEffectCarrier& carrier, bool isStart) {
    if (carrier.IsImmune(config->eff_type)) return;
    if (config->duration == -1) {
        duration = LFloat::MaxValue;
    } else {
        const LFloat rowDuration(true, config->duration);
        // With refresh 1 the row's time is added to what is left: 2 seconds left and a 5 second
        // row give 7. Otherwise the time starts over at 5.
        const LFloat base = config->refresh == 1 ? duration + rowDuration : rowDuration;
        duration = base;
        if (config->eff_type1 == 1) {
            const int32_t enh =
                Data && Data->activeTarget ? Data->activeTarget->GetAttr(RoleAttrType::CtrlTimeEnh) : 0;
            // Only the row's own time is lengthened, by the active side's CtrlTimeEnh: 5000 with
            // 2000 adds 5000 * 2000 / 10000 = 1000, one more second.
            duration = base + LFloat(true, Wrap::DivLow32(int64_t(config->duration) * enh, 10000));
        }
    }
    Value = 0;
    // A first start takes effect at once, a refresh only for the listed kinds, and neither does if
    // the row sets first_injury.
    if ((isStart || RefreshTakesEffect(config->eff_type)) && config->first_injury == 0) {
        carrier.BuffState(State::SKILL_EVENT_EFFECT_EFFECTIVE, shared_from_this());
    }
}

void SkillEffect::AddSubEffect(const std::shared_ptr<BattleEffectInfo>& record) {
    const IntArray& ids = config->sub_effect;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto row = ConfigTables().skillEffectConfigMap.GetConfig(ids[i]);
        if (!row) {
            throw BattleError("skill effect " + std::to_string(config->id) + ": sub_effect " +
                              std::to_string(ids[i]) + " is not in the skill-effect table");
        }
        // A sub-effect gets the parent's two sides and its own row; the parent's skillFactor is
        // not passed on.
        auto sub = MakePooled<BattleEffectInfo>();
        sub->activeTarget = record->activeTarget;
        sub->passiveTarget = record->passiveTarget;
        sub->skillEffect = row;
        const auto& target = row->eff_target == 1 ? sub->passiveTarget : sub->activeTarget;
        if (!target) {
            throw BattleError("skill effect " + std::to_string(config->id) + ": sub_effect " +
                              std::to_string(ids[i]) + " has no role to land on");
        }
        // Only effects the target really added are kept, since Destroy walks this list to end them
        // with their parent.
        if (auto added = target->AddSkillEffect(sub)) subEffects.push_back(std::move(added));
    }
}

void SkillEffect::Update(LFloat frameTime) {
    if (!IsActive) return;
    timeCount += frameTime;
    // Most frames of an effect are neither a tick, nor its end, nor a second's report.
    if (!(timeCount >= interval && interval > LFloat::zero) && timeCount < duration && timeCount < kSecond)
        return;
    auto self = shared_from_this();  // a report may make the carrier let go of this effect
    if (timeCount >= interval && interval > LFloat::zero) {
        // For a ticking effect, duration holds the time left and drops by one interval per tick;
        // for others it stays fixed and timeCount runs up to it.
        duration -= interval;
        if (duration <= LFloat::zero) {
            duration = LFloat::zero;
        } else if (duration < interval) {
            interval = duration;
        }
        CallEvent(State::SKILL_EVENT_EFFECT_UPDATE);
        if (config->interval > 0) CallEvent(State::SKILL_EVENT_EFFECT_EFFECTIVE);
        if (duration == LFloat::zero) Destroy();
        timeCount -= interval;
        updateTime = -kSecond;
    } else if (timeCount >= duration) {
        Destroy();
    }
    if (timeCount >= kSecond) {
        // A negative updateTime, left by a tick, takes over timeCount, so the first report comes
        // at one full second. After that frames add up: 1.02 reports and carries 0.02 over.
        updateTime = updateTime < LFloat::zero ? timeCount : updateTime + frameTime;
        if (updateTime >= kSecond) {
            CallEvent(State::SKILL_EVENT_EFFECT_UPDATE);
            updateTime -= kSecond;
        }
    }
}

void SkillEffect::Refresh() {
    // A full stack stops growing, but the time is still renewed.
    if (CurrStack < config->superposition) ++CurrStack;
    Start(false);
}

// Draws down the stored Value: asking for 500 of 300 returns 300, leaves 0 and schedules the
// effect's end.
int32_t SkillEffect::GetValue(int32_t requested) {
    const int32_t taken = std::min(requested, Value);
    Value = Wrap::Sub(Value, taken);
    if (Value == 0) DelayDestroy(true);
    return taken;
}

void SkillEffect::DelayDestroy(bool value) {
    isDestroy = value;
    if (!value) return;
    if (auto carrier = heroPlayer.lock()) {
        // The captured pointer keeps the effect alive until the carrier makes the call.
        carrier->DelayCall(LFloat::MinValue, [self = shared_from_this()] { self->Destroy(); });
    }
}

void SkillEffect::Destroy() {
    // A sub-effect list that leads back to this effect (a row listing itself) would recurse
    // without end: the effect is ended once per Destroy under way.
    if (destroying) return;
    // The removal report may make the carrier drop its last reference, so the effect holds itself
    // until the end.
    auto self = shared_from_this();
    destroying = true;
    // Clears the flag on every way out, including an exception from a report.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{destroying};
    IsActive = false;
    isDestroy = false;
    CallEvent(State::SKILL_EVENT_EFFECT_DEL);
    // Walked by index with a copied pointer, because a report may change or clear the list
    // meanwhile.
    for (std::size_t i = 0; i < subEffects.size(); ++i) {
        auto sub = subEffects[i];
        sub->Destroy();
    }
}

void SkillEffect::CallEvent(State state) {
    if (auto carrier = heroPlayer.lock()) carrier->BuffState(state, shared_from_this());
}

// Drops the references without ending the sub-effects; that is Destroy's part.
void SkillEffect::Dispose() {
    subEffects.clear();
    Data.reset();
}

}  // namespace Corvane
