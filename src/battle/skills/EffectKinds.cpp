/*
 * Turns an effect's row into its action on the carrier: Run switches on eff_type and either calls
 * the role directly or hands over to a helper that reads eff_param. Entries a kind requires go
 * through checked accessors, so a short row raises a BattleError naming the effect. Heal, shield
 * and attribute amounts are scaled by the record's skillFactor and narrowed to 32 bits where the
 * role stores them. Steps done before a throw are not undone. What a lasting kind leaves on the
 * role is taken back in BuffBook's OnDel, which reads the same row.
 */
#include "battle/skills/EffectKinds.h"

#include "battle/BattleError.h"
#include "battle/BattlePool.h"
#include "battle/roles/ActorObject.h"
#include "battle/skills/BattleEffectInfo.h"
#include "battle/skills/ChainGuard.h"
#include "battle/skills/SkillEffect.h"
#include "battle/skills/SkillInfo.h"
#include "math/LMath.h"
#include "math/Wrap.h"

namespace Corvane {

namespace {

// Shares and factors count in ten-thousandths: 10000 leaves an amount as it is, 2500 takes a
// quarter.
constexpr int64_t kRatio = 10000;

int32_t At(const IntArray& row, std::size_t i, const SkillEffectConfig& config) {
    if (i >= row.size())
        throw BattleError("effect " + std::to_string(config.id) + " (kind " +
                          std::to_string(config.eff_type) + "): row entry " + std::to_string(i) + " missing");
    return row[i];
}

const IntArray& Row(const SkillEffectConfig& config, std::size_t i) {
    if (i >= config.eff_param.size())
        throw BattleError("effect " + std::to_string(config.id) + " (kind " +
                          std::to_string(config.eff_type) + "): eff_param row " + std::to_string(i) +
                          " missing");
    return config.eff_param[i];
}

// The check comes before the cast because the result also indexes BuffAttrRow, which has
// kRoleAttrTypeCount entries.
RoleAttrType Attr(int32_t id, const SkillEffectConfig& config) {
    if (id < 0 || id >= kRoleAttrTypeCount)
        throw BattleError("effect " + std::to_string(config.id) + ": attribute id " + std::to_string(id) +
                          " out of range");
    return RoleAttrType(id);
}

// An attribute of another role of the record; 0 when it is absent.
int32_t AttrOf(const std::shared_ptr<IEffectCarrier>& role, RoleAttrType type) {
    return role ? role->GetAttr(type) : 0;
}

// Null both for an absent carrier and for one without the effect face, so callers need a single
// test.
IEffectRole* RoleOf(const std::shared_ptr<IEffectCarrier>& carrier) {
    return carrier ? carrier->AsEffectRole() : nullptr;
}

// a x b / d on 64 bits, wrapping like the original's unchecked longs (never undefined).
int64_t MulDiv(int64_t a, int64_t b, int64_t d) { return Wrap::Div64(Wrap::Mul64(a, b), d); }

// A factor of exactly 10000 skips the product, which could wrap for a very large amount. At 12000,
// 250 becomes 250 x 12000 / 10000 = 300.
int64_t Scaled(int64_t amount, int64_t factor) {
    return factor != kRatio ? MulDiv(amount, factor, kRatio) : amount;
}

}  // namespace

void EffectKinds::Run(IEffectRole& carrier, const EffectPtr& effect) {
    // A shared copy: the record stays alive whatever the role's calls below do to the effect.
    const std::shared_ptr<BattleEffectInfo> data = effect ? effect->Data : nullptr;
    if (!effect || !data || !effect->config)
        throw BattleError("effect kind: an effect without its row or record");
    const SkillEffectConfig& config = *effect->config;
    switch (config.eff_type) {
        case 2: {
            // Both passives run before HealAmount, so attributes they change count in this heal.
            if (IEffectRole* a = RoleOf(data->activeTarget)) a->Passive(PassiveTrigType::OnHeal, data);
            if (IEffectRole* t = RoleOf(data->passiveTarget)) t->Passive(PassiveTrigType::DoHeal, data);
            const int64_t amount = HealAmount(carrier, *effect, *data);
            // A heal that truncates to 0, or is negative, changes no HP and raises no event.
            if (amount >= 1) {
                carrier.UpdateAttr(RoleAttrType::CurrentHP,
                                   Wrap::Add(carrier.GetAttr(RoleAttrType::CurrentHP), Wrap::Low32(amount)));
                carrier.RaiseEvent(B_EventType::BATTLE_ONROLEHURT, data);
            }
            // Written for amounts below 1 too, so the record does not keep an older figure.
            data->damage = amount;
            break;
        }
        case 3:
            carrier.OnRun(data);
            carrier.RaiseEvent(B_EventType::BATTLE_ONSHIFT, data);
            break;
        case 4:
            Dispel(carrier, *effect);
            break;
        case 5:
            Attribute(carrier, *effect, data);
            break;
        case 6:
            Summon(carrier, *effect, data);
            break;
        case 7:
        case 8:
        case 12:
        case 21:
            carrier.SetPlayerState(ActionType::Idle);
            break;
        case 11:
            carrier.SetForceTarget(data->activeTarget);
            carrier.StopAttack();
            break;
        case 13:
            carrier.SetPlayerState(ActionType::Falldown);
            break;
        case 14:
            KnockUp(carrier, *effect);
            break;
        case 15:
            for (const IntArray& r : config.eff_param)
                for (int32_t v : r) carrier.AddImmune(v);
            break;
        case 16:
            carrier.SetPlayerState(ActionType::Transform);
            break;
        case 17:
            Shield(carrier, *effect, *data);
            break;
        case 18:
            for (const IntArray& r : config.eff_param) {
                // The guard lives for one row, so its depth counts casts nested inside this one
                // and not the rows beside it. A refusal leaves the loop and skips the remaining
                // rows as well.
                const ChainGuard guard([&] { return "cast effect " + std::to_string(config.id); });
                if (!guard.Allowed()) break;
                carrier.Cast(data, At(r, 0, config));
            }
            break;
        case 20:
            carrier.SetPlayerState(ActionType::Buff);
            // The hold is set on the current action state, so the switch to Buff has to come
            // first.
            carrier.SetStateEffect(effect);
            break;
        default:
            break;  // 9, 10, 19, 22 act through their states; others do nothing
    }
}

// Sums the rows, then applies skillFactor, the healer's HealEnh and the carrier's BeHealEnh in
// turn, truncating after each. With 2 stacks, a kind 2 row taking 5000 of an attribute of 1000
// gives 1000 and a kind 1 row of 50 adds 100; at factor 10000, HealEnh 1000 and BeHealEnh 0 the
// 1100 becomes 1210. Other kinds add nothing, and an absent healer counts as attributes of 0.
int64_t EffectKinds::HealAmount(IEffectRole& carrier, const SkillEffect& effect,
                                const BattleEffectInfo& data) {
    const SkillEffectConfig& config = *effect.config;
    int64_t amount = 0;
    for (const IntArray& r : config.eff_param) {
        const int32_t kind = At(r, 1, config);
        if (kind == 2) {
            const int64_t stacked =
                Wrap::Mul64(effect.CurrStack, AttrOf(data.activeTarget, Attr(At(r, 0, config), config)));
            amount = Wrap::Add64(amount, MulDiv(stacked, At(r, 2, config), kRatio));
        } else if (kind == 1) {
            amount = Wrap::Add64(amount, Wrap::Mul(At(r, 2, config), effect.CurrStack));
        }
    }
    amount = Scaled(amount, data.skillFactor);
    amount = MulDiv(amount, AttrOf(data.activeTarget, RoleAttrType::HealEnh) + kRatio, kRatio);
    amount = MulDiv(amount, carrier.GetAttr(RoleAttrType::BeHealEnh) + kRatio, kRatio);
    return amount;
}

void EffectKinds::Dispel(IEffectRole& carrier, const SkillEffect& effect) {
    BuffFiles files = carrier.Files();
    for (const IntArray& r : effect.config->eff_param) {
        const int32_t kind = At(r, 0, *effect.config);
        const int32_t key = At(r, 1, *effect.config);
        OrderedMap<int32_t, EffectIdList>* map = kind == 1   ? &files.buffTypeMap
                                                 : kind == 2 ? &files.buffIdMap
                                                 : kind == 3 ? &files.buffSubTypeMap
                                                             : nullptr;
        if (!map || !map->ContainsKey(key)) continue;
        // A copy, because an effect that ends is unfiled, which edits this very list or removes it
        // with its key.
        const EffectIdList ids = *map->Find(key);
        // Ids are appended as effects start, so this goes from the newest to the oldest. Each is
        // looked up afresh, since ending one may already have removed another.
        for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
            if (EffectPtr* found = files.effectMap.Find(*it)) (*found)->DelayDestroy(true);
        }
        // The key goes even if some effects have yet to report their end; Unfile later finds no
        // list and returns.
        map->Remove(key);
    }
}

void EffectKinds::Attribute(IEffectRole& carrier, const SkillEffect& effect,
                            const std::shared_ptr<BattleEffectInfo>& data) {
    const SkillEffectConfig& config = *effect.config;
    // Zeroed, so attributes that no row names add nothing.
    BuffAttrRow row{};
    std::vector<RoleAttrType> touched;
    IEffectRole* caster = RoleOf(data->activeTarget);
    for (const IntArray& r : config.eff_param) {
        const RoleAttrType type = Attr(At(r, 0, config), config);
        const int32_t kind = At(r, 1, config);
        const int64_t amount = At(r, 2, config);
        touched.push_back(type);
        int64_t value = 0;
        if (kind == 1) {
            value = Wrap::Mul(int32_t(amount), effect.CurrStack);
        } else if (kind == 2) {
            // The share is truncated before the stacks multiply it: 1000 of a base of 155 is 15,
            // so 3 stacks give 45 and not 46.
            value = Wrap::Mul64(effect.CurrStack, amount * carrier.GetBaseAttr(type) / kRatio);
        } else if (kind == 3) {
            value = Wrap::Mul64(effect.CurrStack, amount * (caster ? caster->GetBaseAttr(type) : 0) / kRatio);
        }
        value = Scaled(value, data->skillFactor);
        // An assignment, not a sum: when two rows name the same attribute, the later one counts.
        row[std::size_t(type)] = Wrap::Low32(value);
        if (type == RoleAttrType::CurrentRage && row[std::size_t(type)] > 0) {
            // The gain is reported on a record of its own, which leaves the damage fields of the
            // effect's record alone.
            auto rage = MakePooled<BattleEffectInfo>();
            rage->damageType = 4;
            rage->damage = row[std::size_t(type)];
            carrier.RaiseEvent(B_EventType::BATTLE_ONROLEHURT, rage);
        }
    }
    // A row with a duration stays under config.id until OnDel calls RemoveBuffAttr with the same
    // id; duration 0 passes once as true.
    carrier.AddBuffAttr(config.id, row, config.duration == 0);
    // The values are read only after the row was added, and an attribute named twice is updated
    // twice.
    for (RoleAttrType t : touched) carrier.UpdateAttr(t, carrier.GetAttr(t));
}

std::optional<LVector3> EffectKinds::SummonPoint(IEffectRole& carrier, const BattleEffectInfo& data,
                                                 const IntArray& p0) {
    const ActorObject& self = carrier.Actor();
    // A short row is accepted here: a missing place reads as 0, which gives no point, and a
    // missing distance as 0.
    const int32_t where = p0.size() > 2 ? p0[2] : 0;
    const LFloat length = SkillUnits::Length(p0.size() > 3 ? p0[3] : 0);
    if (where == 3) return LVector3::zero;
    if (where == 2) {
        const ActorObject* target = data.passiveTarget ? data.passiveTarget->AsActor() : nullptr;
        if (!target) throw BattleError("summon: the record has no target to stand in front of");
        // The offset follows the summoner's facing, not the target's, so the point lies on the
        // near side of a target the summoner is facing.
        return target->get_position() - self.get_forward() * length;
    }
    if (where == 1) return self.get_position() + self.get_forward() * length;
    return std::nullopt;
}

void EffectKinds::Summon(IEffectRole& carrier, const SkillEffect& effect,
                         const std::shared_ptr<BattleEffectInfo>& data) {
    const SkillEffectConfig& config = *effect.config;
    const IntArray& p0 = Row(config, 0);
    const int32_t mode = At(p0, 0, config);
    // Called for its check alone: the role's Summon needs the config id in this entry. It runs
    // before the mode test, so a one-entry row throws whatever its mode.
    At(p0, 1, config);
    if (mode != 1 && mode != 2) return;
    const IntArray& p1 = Row(config, 1);
    std::vector<int32_t> attrs(kRoleAttrTypeCount);
    // The second row needs an entry for every attribute type, or At throws. An attribute of 2000
    // with an entry of 5000 is handed over as 1000.
    for (int32_t i = 0; i < kRoleAttrTypeCount; ++i)
        attrs[std::size_t(i)] =
            Wrap::Low32(int64_t(carrier.GetAttr(RoleAttrType(i))) * At(p1, std::size_t(i), config) / kRatio);
    // Stays empty for mode 2, where the copy takes the role's place.
    std::optional<LVector3> place;
    if (mode == 1) {
        // The distance (entry 3) counts only for the places in front of the caster or the target.
        const int32_t where = At(p0, 2, config);
        if (where == 1 || where == 2) At(p0, 3, config);
        place = SummonPoint(carrier, *data, p0);
    }
    carrier.Summon(data, p0, attrs, place);
}

void EffectKinds::KnockUp(IEffectRole& carrier, const SkillEffect& effect) {
    const SkillEffectConfig& config = *effect.config;
    const IntArray& p0 = Row(config, 0);
    // The distance back is at least 1000, also when the entry is missing: 600 becomes 1000, while
    // 2500 stays.
    const int32_t back = LMath::Max(1000, p0.size() >= 3 ? p0[2] : 0);
    const ActorObject& self = carrier.Actor();
    const LVector3 point =
        carrier.CheckRolePoint(self.get_position() - self.get_forward() * SkillUnits::Length(back));
    carrier.DOMove(TweenType::UpParabola, point, SkillUnits::Millis(At(p0, 0, config)),
                   SkillUnits::Length(At(p0, 1, config)));
    carrier.SetPlayerState(ActionType::Idle);
}

// Each step works on the running total. From a Value of 0, a flat 500 and 2000 of an attribute of
// 2000 give 900 at factor 10000; a modifier with 100 and 1000 makes it 1000, then 1100; ShieldEnh
// 1000 adds 110, for 1210. The method only computes, and Shield stores the result.
int32_t EffectKinds::ShieldValue(const SkillEffect& effect, const BattleEffectInfo& data) {
    const SkillEffectConfig& config = *effect.config;
    int64_t h = 0;  // a sum of 32-bit amounts: no wrap before the scaling
    for (const IntArray& r : config.eff_param) {
        const int32_t kind = At(r, 1, config);
        if (kind == 1) {
            h += At(r, 2, config);
        } else if (kind == 2) {
            h += Wrap::Low32(int64_t(AttrOf(data.activeTarget, Attr(At(r, 0, config), config))) *
                             At(r, 2, config) / kRatio);
        }
    }
    h = Scaled(h, data.skillFactor);
    // Starts from the Value the effect already has, so the modifier and ShieldEnh below apply to
    // that part too.
    int32_t value = Wrap::Add(effect.Value, Wrap::Low32(h));
    if (const BattleEffectInfo::Modifier* m = data.modify.Find(3)) {
        value = Wrap::Add(value, (*m)[1]);
        value = Wrap::Add(value, Wrap::Low32(int64_t(value) * (*m)[2] / kRatio));
    }
    value = Wrap::Add(
        value, Wrap::Low32(int64_t(value) * AttrOf(data.activeTarget, RoleAttrType::ShieldEnh) / kRatio));
    return value;
}

void EffectKinds::Shield(IEffectRole& carrier, SkillEffect& effect, const BattleEffectInfo& data) {
    // Kept on the effect because OnDel rebuilds CurrentShield from the Values of the shields left.
    effect.Value = ShieldValue(effect, data);
    const int32_t s = Wrap::Add(carrier.GetAttr(RoleAttrType::CurrentShield), effect.Value);
    carrier.UpdateAttr(RoleAttrType::MaxShield, s);
    carrier.UpdateAttr(RoleAttrType::CurrentShield, s);
}

}  // namespace Corvane
