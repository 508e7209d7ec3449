/*
 * Turns a strike into effects on roles, and each effect tick into damage, rage and death.
 * HitTargets finds the receivers and hands copies of the strike's record to the carriers through
 * AddSkillEffect. Effective later runs one effect on its carrier: it resets the record's results,
 * applies immunity and blocking states, then goes to Damage for damage rows or to the role's
 * EffectKind for others. Damage ends in OnHurt, which writes HP and handles death. The shared
 * record carries results between these steps and to the passives, so the order of passives, random
 * draws and writes matters.
 */
#include "battle/combat/HitResolution.h"

#include <algorithm>
#include <string>

#include "battle/BattleError.h"
#include "battle/BattleLog.h"
#include "battle/BattleMgr.h"
#include "battle/BattlePool.h"
#include "battle/combat/AreaShapes.h"
#include "battle/combat/ICombatBattle.h"
#include "battle/skills/ConfigTables.h"
#include "battle/skills/SkillEffect.h"
#include "battle/skills/SkillInfo.h"
#include "math/Wrap.h"

namespace Corvane {

namespace {

using A = RoleAttrType;

// amount x (r + 10000) / 10000: the ratio's sum in 32 bits, the product in 64, truncating.
int64_t Enhance(int64_t amount, int32_t ratio) {
    // The ratio is a bonus per 10000, so 200 with 2500 gives 250, 0 changes nothing and -10000
    // gives 0.
    return Wrap::Div64(Wrap::Mul64(amount, Wrap::Add(ratio, 10000)), 10000);
}
// amount x factor / divisor, 64-bit product, truncating; a zero divisor yields 0.
int64_t Scale(int64_t amount, int64_t factor, int64_t divisor) {
    return Wrap::Div64(Wrap::Mul64(amount, factor), divisor);
}

int32_t Attr(const ICombatRole& role, int32_t id, const SkillEffectConfig& row) {
    // The id comes from a config row, so it is checked before the cast; a bad one throws with the
    // row's id instead of reading outside the attributes.
    if (id < 0 || id >= kRoleAttrTypeCount)
        throw BattleError("effect " + std::to_string(row.id) + ": attribute id " + std::to_string(id) +
                          " outside the attribute row");
    return role.GetAttr(RoleAttrType(id));
}

int32_t Param(const IntArray& p, std::size_t k, const SkillEffectConfig& row) {
    if (k >= p.size())
        throw BattleError("effect " + std::to_string(row.id) + ": eff_param needs entry " +
                          std::to_string(k) + ", the row has " + std::to_string(p.size()));
    return p[k];
}

int32_t Constant(const std::vector<int32_t>& list, std::size_t k, const char* name) {
    if (k >= list.size()) throw BattleError(std::string("battle constant ") + name + " has too few entries");
    return list[k];
}

// The copy a strike makes for each effect that lands, stamped id.
std::shared_ptr<BattleEffectInfo> CopyStrike(const BattleEffectInfo& data, int64_t id) {
    // Modifiers and hit results are not copied from the strike, so what passives add for one
    // effect does not spread to its siblings. The receiver, factor and effect row are left for
    // LandEffects to fill in.
    auto rec = MakePooled<BattleEffectInfo>();
    rec->id = id;
    rec->skillGroupId = data.skillGroupId;
    rec->skillGroupSubType = data.skillGroupSubType;
    rec->activeTarget = data.activeTarget;
    rec->skill = data.skill;
    rec->hitPos = data.hitPos;
    return rec;
}

// The effects of the strike's sub-skill landing on role, received by passive at factor: what
// BeingSkilled does on a record of the strike's fields with that receiver, factor and id, without
// making that record (an area strike has one per target).
void LandEffects(const CombatRolePtr& role, const BattleEffectInfo& data,
                 const std::shared_ptr<IEffectCarrier>& passive, int64_t factor, int64_t id) {
    // The skill and its config are dereferenced unchecked: both callers test them first. role only
    // supplies the battle for the rolls and the shake; the receiver recorded is passive.
    const SkillInfo& skill = *data.skill;
    const SkillConfig& row = *skill.SkillConfig;
    // odds runs parallel to eff_group, so with unequal lengths no effect lands at all.
    if (row.eff_group.size() != skill.odds.size()) {
        BattleLog::Error("eff_group.Length != odds.Length  ->subskill id:" + std::to_string(row.id));
        return;
    }
    for (std::size_t i = 0; i < row.eff_group.size(); ++i) {
        const int32_t odds = skill.odds[i];
        // Each effect rolls separately. Odds of 10000 or more land without drawing a number, so
        // changing this test would shift every later draw of the battle.
        if (odds <= 9999 && BattleRandom(role->Battle(), "BeingSkilled") >= odds) continue;
        auto rec = CopyStrike(data, id);
        rec->passiveTarget = passive;
        rec->skillFactor = factor;
        rec->skillEffect = ConfigTables().skillEffectConfigMap.GetConfig(row.eff_group[i]);
        if (!rec->skillEffect) {
            BattleLog::Error("BeingSkilled: no effect row " + std::to_string(row.eff_group[i]) +
                             " ->subskill id:" + std::to_string(row.id));
            continue;
        }
        // eff_target 1 puts the effect on the receiver, any other value on the caster. The record
        // still names both, so a self-effect knows whom the strike was aimed at.
        auto& carrier = rec->skillEffect->eff_target == 1 ? rec->passiveTarget : rec->activeTarget;
        if (carrier) carrier->AddSkillEffect(rec);
    }
    // Runs once per receiver after the effects, even when every roll failed.
    if (row.tremble == 1) {
        if (ICombatBattle* battle = role->Battle()) battle->ShakeScene();
    }
}

CombatRolePtr RoleOf(const std::shared_ptr<IEffectCarrier>& carrier) {
    return CombatRoleOf(carrier);
}

// The target list of one strike, taken from lists kept for the thread and given back emptied, so
// that strikes allocate no list; a strike inside a strike (a passive that strikes) takes another.
class StrikeTargets {
public:
    StrikeTargets() {
        // Popping the list out of the pool is what lets a nested strike run without overwriting
        // the list its outer strike is still looping over.
        if (!spare_.empty()) {
            list_ = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    ~StrikeTargets() {
        // Emptied before it is stored, so that waiting lists hold no references to roles.
        list_.clear();
        spare_.push_back(std::move(list_));
    }
    StrikeTargets(const StrikeTargets&) = delete;
    StrikeTargets& operator=(const StrikeTargets&) = delete;
    CombatRoleList& List() { return list_; }

private:
    static thread_local std::vector<CombatRoleList> spare_;
    CombatRoleList list_;
};
thread_local std::vector<CombatRoleList> StrikeTargets::spare_;

}  // namespace

void HitResolution::HitTargets(const CombatRolePtr& caster, const std::shared_ptr<BattleEffectInfo>& data) {
    if (!caster || !data || !data->skill || !data->skill->SkillConfig) {
        BattleLog::Error("HitTargets: strike without caster, record or skill");
        return;
    }
    // Raised before targets are looked for, so listeners hear of a strike that then finds nobody.
    caster->RaiseEvent(B_EventType::BATTLE_SKILL_EFFECT, data);
    // Mode 1 strikes just the record's own target and keeps the record's skillFactor; other modes
    // search the area and use a fixed 10000.
    if (data->skill->SkillConfig->bullet_mode == 1) {
        CombatRolePtr target = RoleOf(data->passiveTarget);
        if (!target) {
            BattleLog::Error("HitTargets: single-target strike without a target");
            return;
        }
        BeingSkilled(target, data);
        data->hurtTargetIds.push_back(target->Id());
        return;
    }
    StrikeTargets strike;
    AreaShapes::RangeTargets(caster, *data, strike.List());
    const CombatRoleList& targets = strike.List();
    // With nobody in range no effect is created, so the caster's sub-skill is ended here.
    if (targets.empty()) {
        caster->SubSkillOver();
        return;
    }
    for (const auto& target : targets) {
        if (!target) continue;
        // Each target's hit carries the strike's id; skillFactor stays 10000 on the area path. The
        // per-target copy this replaces read the record clock once: the read is kept, so an
        // injected clock sees the same calls.
        (void)BattleEffectInfo::Stamp();
        LandEffects(target, *data, target, 10000, data->id);
        data->hurtTargetIds.push_back(target->Id());
    }
}

void HitResolution::BeingSkilled(const CombatRolePtr& role, const std::shared_ptr<BattleEffectInfo>& data) {
    if (!role || !data || !data->skill || !data->skill->SkillConfig) {
        BattleLog::Error("BeingSkilled: no role, record or skill");
        return;
    }
    LandEffects(role, *data, data->passiveTarget, data->skillFactor, data->id);
}

// Runs one tick of an effect on the role that carries it. A missing record or row is logged and
// skipped, while an eff_type outside the level table throws.
void HitResolution::Effective(const CombatRolePtr& carrier, const std::shared_ptr<SkillEffect>& effect) {
    const std::shared_ptr<BattleEffectInfo> data = effect ? effect->Data : nullptr;
    if (!carrier || !data || !data->skillEffect) {
        BattleLog::Error("Effective: effect without its record or row");
        return;
    }
    ICombatRole& c = *carrier;
    BattleEffectInfo& d = *data;
    const SkillEffectConfig& row = *d.skillEffect;
    // The record is reused by every tick, so old results are cleared before the immunity test;
    // otherwise an immune tick would leave the previous tick's damage on it.
    d.miss = false;
    d.crit = false;
    d.damage = 0;
    d.damageType = 0;
    if (c.IsImmune(row.eff_type)) return;
    if (row.tremble_role == 2) c.BackOff(LFloat(true, 500), LFloat(true, 100));
    if (row.eff_type < 0 || std::size_t(row.eff_type) >= BattleMgr::EffectLevel.size())
        throw BattleError("effect " + std::to_string(row.id) + ": eff_type " + std::to_string(row.eff_type) +
                          " outside the effect levels");
    // A carrier already in one of the states listed for this eff_type only gets the TryAddState
    // call: no damage or other effect, no rage and no OnBattle.
    for (int32_t state : BattleMgr::EffectLevel[std::size_t(row.eff_type)]) {
        if (c.CheckState(state)) {
            c.TryAddState(effect);
            return;
        }
    }
    if (row.eff_type == CombatState::Damage) {
        Damage(c, carrier, *effect, data);
    } else {
        c.EffectKind(effect);
    }
    c.TryAddState(effect);
    // The carrier gains rage for being hit, e.g. add_power 50 with HtiRetRage 2000 gives 60. A
    // miss or a hit fully absorbed by shields gives none.
    if (!d.miss && d.damage > 0) {
        const int64_t gain = Enhance(row.add_power, c.GetAttr(A::HtiRetRage));
        c.UpdateAttr(A::CurrentRage, Wrap::Low32(Wrap::Add64(c.GetAttr(A::CurrentRage), gain)));
    }
    if (ICombatBattle* battle = c.Battle()) battle->OnBattle(data);
}

// c carries the effect: its shields absorb and its HP drops. a and t are the record's attacker and
// target, whose attributes feed the formula; c is a when the row targets the caster. The amount is
// built in sequence with truncation at each step, so reordering the factors changes results.
void HitResolution::Damage(ICombatRole& c, const CombatRolePtr& carrierPtr, SkillEffect& effect,
                           const std::shared_ptr<BattleEffectInfo>& data) {
    BattleEffectInfo& d = *data;
    const SkillEffectConfig& row = *d.skillEffect;
    ICombatRole* a = ActiveRole(d);
    ICombatRole* t = PassiveRole(d);
    if (!a || !t) {
        BattleLog::Error("Effective: damage record without attacker or target, effect " +
                         std::to_string(row.id));
        return;
    }
    if (row.eff_param.empty()) throw BattleError("effect " + std::to_string(row.id) + ": eff_param is empty");
    const IntArray& p = row.eff_param[0];
    // Reading entry 3 through Param also proves that entries 0 to 2 exist, which is why p[0] is
    // read directly below. Entry 4 is needed only for attribute-based rows.
    const int32_t kind = Param(p, 3, row);
    ICombatBattle* battle = c.Battle();

    // These passives run before the miss and critical rolls so that modifiers they put on the
    // record still count for this hit.
    a->Passive(PassiveTrigger::OnAttack, data);
    t->Passive(PassiveTrigger::BeenAttack, data);

    // Miss: attackers of config type 3 never miss.
    if (a->ConfigType() != 3) {
        const int32_t miss = t->GetAttr(A::Miss), hit = a->GetAttr(A::Hti);
        if (miss > hit) {
            const int32_t gap = Wrap::Sub(miss, hit);
            // The chance grows with the gap but flattens out towards 5000. A gap of 100 gives
            // 1500000 / 400 = 3750, so rolls from 6250 up miss. No number is drawn when Miss does
            // not exceed Hti.
            const int32_t chance = Wrap::Div(Wrap::Mul(gap, 15000), Wrap::Add(Wrap::Mul(3, gap), 100));
            if (chance > 0) d.miss = BattleRandom(battle, "Effective miss") >= Wrap::Sub(10000, chance);
        }
    }

    if (!d.miss) {
        // Critical: capped at 60 % unless a modifier lifts the rate to 10000 or more.
        if (row.eff_critical == 1) {
            d.crit = true;
        } else if (const BattleEffectInfo::Modifier* m = d.modify.Find(2)) {
            int32_t rate = Wrap::Add(a->GetAttr(A::Cri), (*m)[1]);
            // The factor applies to the rate after the flat part: Cri 2000 with modifier 500 and
            // 2000 becomes 2500, then 3000.
            rate = Wrap::Add(rate, Wrap::Low32(Scale(rate, (*m)[2], 10000)));
            if (rate > 9999) {
                d.crit = true;
                // Keeps the number of draws equal to the ordinary path, so later rolls are the
                // same whether or not the critical was certain.
                BattleRandom(battle, "Effective critical");  // taken and discarded
            } else {
                d.crit = BattleRandom(battle, "Effective critical") < std::min(rate, 6000);
            }
        } else {
            d.crit = BattleRandom(battle, "Effective critical") < std::min(a->GetAttr(A::Cri), 6000);
        }

        // By now the critical result is on the record but the amount is not, so these passives can
        // react to the critical and add damage modifiers, which are read further down.
        a->Passive(PassiveTrigger::DoDamage, data);
        t->Passive(PassiveTrigger::TakeDamage, data);

        // With entry 2 at 15000 and two stacks this is 30000: taken as the damage itself when
        // entry 1 is 1, else as a ratio, so an attribute of 400 gives 1200.
        const int64_t stacked = Wrap::Mul64(Param(p, 2, row), effect.CurrStack);
        if (Param(p, 1, row) == 1) {
            d.damage = stacked;
        } else {
            const ICombatRole& source = Param(p, 4, row) == 1 ? *a : *t;
            d.damage = Scale(stacked, Attr(source, p[0], row), 10000);
        }
        if (d.skillFactor != 10000) d.damage = Scale(d.damage, d.skillFactor, 10000);
        // Kind 3 takes neither side's enhancement and, like every kind but 1, also bypasses
        // shields, defence and DamReduce.
        if (kind != 3) {
            d.damage = Enhance(d.damage, a->GetAttr(A::AtkEnh));
            d.damage = Enhance(d.damage, t->GetAttr(A::BeAtkEnh));
        }
        if (kind == 1) {
            auto& shields = c.ShieldEffects();
            if (!shields.empty()) {
                // A shield leaves the list only if damage remains after it. For 100 damage, if the
                // first returns 30 it is erased; if the next returns 70 the damage reaches 0 and
                // that shield stays at the front.
                while (!shields.empty()) {
                    const int32_t v = shields.front()->GetValue(Wrap::Low32(d.damage));
                    d.damage = Wrap::Sub64(d.damage, v);
                    d.useShield = Wrap::Add(d.useShield, v);
                    c.UpdateAttr(A::CurrentShield, Wrap::Sub(c.GetAttr(A::CurrentShield), v));
                    if (d.damage < 1) {
                        d.damage = 0;
                        break;
                    }
                    shields.erase(shields.begin());
                }
                c.RaiseEvent(B_EventType::BATTLE_ONUSESHIELD, data);
            }
            // A fully absorbed hit stops here, so it reflects no thorns either.
            if (d.damage >= 1) {
                if (p[0] == 3 || p[0] == 4) {
                    const bool magic = a->ConfigType() == 3;
                    const int64_t atk = a->GetAttr(magic ? A::MAtk : A::PAtk);
                    const int64_t def = t->GetAttr(magic ? A::MDef : A::PDef);
                    const int64_t e = Scale(def, Wrap::Sub(10000, a->GetAttr(A::DefReduce)), 10000);
                    // Defence counts five times against attack: atk 1000 and effective def 200
                    // give 1000 / 2000, half the damage. DefReduce shrinks def first; 5000 would
                    // halve it.
                    d.damage = Scale(d.damage, atk, Wrap::Add64(Wrap::Mul64(e, 5), atk));
                }
                // Thorns are taken after shields and defence but before DamReduce, the critical
                // and the later bonuses, so those do not change the reflected amount.
                DoThorns(carrierPtr, data);
                d.damage = Scale(d.damage, Wrap::Sub(10000, t->GetAttr(A::DamReduce)), 10000);
            }
        } else {
            DoThorns(carrierPtr, data);
        }

        if (d.damage >= 1) {
            // A critical multiplies by 1.5 at CriDam 0 and by 2 at CriDam 5000.
            if (d.crit) d.damage = Scale(d.damage, Wrap::Add(a->GetAttr(A::CriDam), 15000), 10000);
            if (const BattleEffectInfo::Modifier* m = d.modify.Find(1)) {
                d.damage = Wrap::Add64(d.damage, (*m)[1]);
                d.damage = Enhance(d.damage, (*m)[2]);
            }
            if (d.skillGroupSubType != 0) d.damage = Enhance(d.damage, a->GetAttr(A::SkillBuff));
            const int32_t lvA = a->GetAttr(A::Lv), lvT = t->GetAttr(A::Lv);
            if (lvA > lvT) {
                const int32_t g = Wrap::Sub(lvA, lvT);
                // The bonus grows with the square of the level gap up to a cap, and a lower-level
                // attacker gets no penalty. With LvRatio[0] at 2, a gap of 10 gives 10200, or 2 %
                // more.
                const int32_t f = std::min(
                    Wrap::Add(Wrap::Mul(Wrap::Mul(Constant(BattleMgr::LvRatio, 0, "LvRatio"), g), g), 10000),
                    Wrap::Mul(Constant(BattleMgr::LvRatio, 1, "LvRatio"), 10000));
                d.damage = Scale(d.damage, f, 10000);
            }
            if (battle && battle->Type() == BattleType::Chapter && a->Side() == CampType::Atk) {
                int32_t s = Wrap::Div(Wrap::Mul(battle->ChapterStay(), 10000),
                                      Constant(BattleMgr::StayRatio, 0, "StayRatio"));
                // The inner max keeps the upper bound from dropping below 0, since std::clamp is
                // undefined when its bounds are reversed.
                s = std::clamp(s, 0,
                               std::max(0, Wrap::Mul(Constant(BattleMgr::StayRatio, 1, "StayRatio"), 10000)));
                d.damage = Enhance(d.damage, s);
            }
            // The last factor, a small random spread: a roll of 0 gives 105 %, 5000 gives exactly
            // 100 %. It is drawn only when damage is left.
            const int32_t r = BattleRandom(battle, "Effective spread");
            d.damage = Scale(d.damage, Wrap::Sub(105000, r), 100000);
        }
    }
    // A miss gets here with damage 0 and must still go through, because OnHurt runs the miss
    // passives and the final event.
    if (d.damage >= 0) OnHurt(carrierPtr, data);
}

// Goes straight to OnHurt, so the reflected hit meets no miss roll, shield or defence and is not
// itself reflected. It lands before the original hit's HP loss is written.
void HitResolution::DoThorns(const CombatRolePtr& struck, const std::shared_ptr<BattleEffectInfo>& data) {
    if (!struck || !data) return;
    if (struck->IsImmune(CombatState::Damage) || struck->GetAttr(A::Thorns) <= 0) return;
    CombatRolePtr attacker = RoleOf(data->activeTarget);
    if (!attacker) return;
    auto rec = MakePooled<BattleEffectInfo>();
    rec->activeTarget = struck;
    rec->passiveTarget = attacker;
    // Thorns is a share per 10000 of the damage so far: 2000 on a 500 hit returns 100.
    rec->damage = Wrap::Low32(Scale(struck->GetAttr(A::Thorns), data->damage, 10000));
    // One plain damage row, shared by every reflected hit (rows are read-only).
    static const std::shared_ptr<const SkillEffectConfig> kThornsRow = [] {
        auto row = std::make_shared<SkillEffectConfig>();
        row->eff_type = CombatState::Damage;
        return row;
    }();
    rec->skillEffect = kThornsRow;
    OnHurt(attacker, rec);
}

void HitResolution::OnHurt(const CombatRolePtr& role, const std::shared_ptr<BattleEffectInfo>& data) {
    // A role already dead takes no further hits, so its death steps and the kill count do not run
    // twice.
    if (!role || !data || role->IsDie()) return;
    ICombatRole* active = ActiveRole(data);
    ICombatRole* passive = PassiveRole(data);
    if (data->miss) {
        if (active) active->Passive(PassiveTrigger::DoMiss, data);
        if (passive) passive->Passive(PassiveTrigger::OnMiss, data);
    } else {
        if (active) active->Passive(PassiveTrigger::DoHurt, data);
        if (passive) passive->Passive(PassiveTrigger::OnHurt, data);
        role->RaiseEvent(B_EventType::BATTLE_ONHURT, data);
        int32_t hp = Wrap::Sub(role->GetAttr(A::CurrentHP), Wrap::Low32(data->damage));
        if (hp <= 0) {
            // The fatal HP is written before the kill passives run and read back after them, so a
            // passive that restores HP cancels the death. The restored value is then what the
            // write at the end stores.
            role->UpdateAttr(A::CurrentHP, hp);
            if (active) active->Passive(PassiveTrigger::OnKill, data);
            if (passive) passive->Passive(PassiveTrigger::DoKill, data);
            role->RaiseEvent(B_EventType::BATTLE_ONKILL, data);
            hp = role->GetAttr(A::CurrentHP);
            if (hp <= 0) {
                // The dead flag is set before the remaining passives and events, so a further hit
                // they cause on this role returns at the top of OnHurt.
                role->SetDie(true);
                role->ClearBullet();
                if (active) {
                    active->AddKillCount();
                    active->Passive(PassiveTrigger::KillTarget, data);
                }
                if (passive) passive->Passive(PassiveTrigger::OnDeath, data);
                if (active) active->RaiseEvent(B_EventType::BATTLE_ONDEATH, data);
                role->SwitchToFail();
                role->StopAttack();
            }
        }
        role->UpdateAttr(A::CurrentHP, hp);
    }
    // Raised for misses as well as hits; listeners must read the record's miss flag to tell them
    // apart.
    role->RaiseEvent(B_EventType::BATTLE_ONROLEHURT, data);
}

}  // namespace Corvane
