/*
 * Runs a role's passive skills when a trigger fires. The trigger looks up the groups filed under
 * its kind, gives each a hit record, tests the group's conditions in order and, if all hold, runs
 * its actions on the roles the target filter returns. The record is the shared state: conditions
 * read it, and actions 5 and 8 write to it, so later groups and the caller see the changed hit.
 * Actions may cast skills or raise hurt reports that lead to further triggers, so lists are read
 * anew and a chain guard is asked first. Ratios are per 10000 throughout.
 */
#include "battle/skills/PassiveSkills.h"

#include <algorithm>
#include <string>

#include "battle/BattleError.h"
#include "battle/BattlePool.h"
#include "battle/skills/BattleEffectInfo.h"
#include "battle/skills/ChainGuard.h"
#include "battle/skills/IEffectCarrier.h"
#include "battle/skills/PassiveSkillInfo.h"
#include "battle/skills/SkillGroupInfo.h"
#include "battle/skills/SkillInfo.h"
#include "engine/core/Log.h"
#include "math/Wrap.h"

namespace Corvane {

namespace {

constexpr int64_t kRatio = 10000;
constexpr int32_t kTransformState = 22;

// Null both for an empty carrier and for one that is not a passive role; NeedRole turns that null
// into an error where a condition cannot do without the role.
IPassiveRole* RoleOf(const std::shared_ptr<IEffectCarrier>& carrier) {
    return carrier ? carrier->AsPassiveRole() : nullptr;
}

// Parameter lists come from config rows of varying length, so a short one raises an error naming
// the condition and index instead of reading past the end. V does the same for action values.
int32_t P(const IntArray& p, std::size_t i, int32_t type) {
    if (i >= p.size())
        throw BattleError("passive condition " + std::to_string(type) + ": parameter " + std::to_string(i) +
                          " missing");
    return p[i];
}

int32_t V(const IntArray& v, std::size_t i, const PassiveActionConfig& c) {
    if (i >= v.size())
        throw BattleError("passive action " + std::to_string(c.id) + " (type " + std::to_string(c.type) +
                          "): value " + std::to_string(i) + " missing");
    return v[i];
}

// The range is checked before the cast, so a bad id in a row never becomes an enum value used for
// an attribute lookup.
RoleAttrType AttrId(int32_t id, const std::string& where) {
    if (id < 0 || id >= kRoleAttrTypeCount)
        throw BattleError(where + ": attribute id " + std::to_string(id) + " out of range");
    return RoleAttrType(id);
}

const BattleEffectInfo& Need(const std::shared_ptr<BattleEffectInfo>& data, int32_t type) {
    if (!data) throw BattleError("passive condition " + std::to_string(type) + " needs a hit record");
    return *data;
}

IPassiveRole& NeedRole(IPassiveRole* role, int32_t type, const char* which) {
    if (!role)
        throw BattleError("passive condition " + std::to_string(type) + ": the record has no " + which);
    return *role;
}

// a x b / d on 64 bits, wrapping like the original's unchecked longs (never undefined).
int64_t MulDiv(int64_t a, int64_t b, int64_t d) { return Wrap::Div64(Wrap::Mul64(a, b), d); }

bool Contains(const IntArray& p, int32_t value) { return std::find(p.begin(), p.end(), value) != p.end(); }

// An unknown comparison code compares as false, so the condition using it fails rather than
// raising an error.
bool Compare(int64_t a, int32_t how, int64_t b) {
    switch (how) {
        case 1:
            return a > b;
        case 2:
            return a == b;
        case 3:
            return a < b;
        default:
            return false;
    }
}

// 1: the other role is on R's side; otherwise it is not.
bool Side(const IPassiveRole& r, const IPassiveRole& other, int32_t p0) {
    const bool same = other.Side() == r.Side();
    return p0 == 1 ? same : !same;
}

// A null role or a missing hero row reads as 0, so a condition that lists 0 also matches roles
// without a row.
int32_t ConfInt(const IPassiveRole* role, int32_t HeroConfig::*field) {
    const auto conf = role ? role->HeroConf() : nullptr;
    return conf ? (*conf).*field : 0;
}

}  // namespace

void PassiveSkills::ExcutePassiveTrig(IPassiveRole& role, PassiveTrigType trigType,
                                      const std::shared_ptr<BattleEffectInfo>& data) {
    // A record whose effect row has last_times 1 does not set off the passives of the role that is
    // its own active side; other roles still react to it.
    if (data && data->skillEffect && data->skillEffect->last_times == 1) {
        const IPassiveRole* active = RoleOf(data->activeTarget);
        if (active && active->RoleId() == role.RoleId()) return;
    }
    const PassiveGroupList* list = role.PassiveMap().Find(int32_t(trigType));
    if (!list) return;
    // The guard is made only after groups were found, so triggers without passives do not take
    // part in it. Its text is given as a callable over the trigger and role.
    const ChainGuard guard([&] {
        return "passive trigger " + std::to_string(int32_t(trigType)) + " of role " + std::to_string(role.RoleId());
    });
    if (!guard.Allowed()) return;
    // The count is taken once, so groups that an action appends to this trigger wait for the next
    // firing.
    const std::size_t n = list->size();
    for (std::size_t i = 0; i < n; ++i) {
        // Re-read: an action may change the role's lists; a list that shrank ends the walk.
        list = role.PassiveMap().Find(int32_t(trigType));
        if (!list || i >= list->size()) break;
        // Holding the group by its own pointer keeps it alive while its actions run, even if one
        // of them takes it out of the role's map.
        const std::shared_ptr<SkillGroupInfo> group = (*list)[i];
        std::shared_ptr<BattleEffectInfo> record = data;
        // Without a record, each group gets its own, with the role on both sides. Conditions that
        // need a caster or target can then be tested, and changes one group makes to its record do
        // not reach the next. A record passed in is shared by all groups.
        if (!record) {
            record = MakePooled<BattleEffectInfo>();
            record->activeTarget = role.Carrier();
            record->passiveTarget = role.Carrier();
        }
        // CanExe is asked before the conditions because condition 9 resets a use count when it
        // holds; a group that cannot run must not spend it.
        if (!group || !group->CanExe() || !ExcutePassiveCondition(role, *group, record)) continue;
        // The reset comes before the actions, so a trigger raised by one of them already meets
        // this group with its cooldown reset.
        group->ResetCD();
        for (const auto& action : group->PassiveActions) {
            if (action) ExcutePassiveAction(role, trigType, *action, record);
        }
    }
}

bool PassiveSkills::ExcutePassiveCondition(IPassiveRole& role, SkillGroupInfo& skill,
                                           const std::shared_ptr<BattleEffectInfo>& data) {
    // A group without a condition list is unconditional.
    if (!skill.TypeCon) return true;
    const IntArray& types = *skill.TypeCon;
    const std::size_t count = types.size();
    static const IntArray kNone;
    // Testing stops at the first condition that fails. Order therefore matters for those with side
    // effects: condition 9 resets a counter and condition 29 takes a random draw, and neither
    // happens if an earlier condition fails.
    for (std::size_t i = 0; i < count; ++i) {
        // A missing parameter list counts as empty: conditions without parameters still work,
        // those that read one by index raise an error through P, and those that search the list
        // find nothing.
        const IntArray& p = skill.TypeValue && i < skill.TypeValue->size() ? (*skill.TypeValue)[i] : kNone;
        if (!Condition(role, skill, types[i], p, data)) return false;
    }
    return true;
}

bool PassiveSkills::Condition(IPassiveRole& r, SkillGroupInfo& g, int32_t type, const IntArray& p,
                              const std::shared_ptr<BattleEffectInfo>& data) {
    IPassiveRole* a = data ? RoleOf(data->activeTarget) : nullptr;
    IPassiveRole* t = data ? RoleOf(data->passiveTarget) : nullptr;
    switch (type) {
        case 1:
            return true;
        case 2:
            return r.GetAttr(RoleAttrType::CurrentRage) >= P(p, 0, type);
        case 3:
            // The parameter is in thousandths, so 1500 asks for 1.5 seconds on the field.
            return r.TimeCount() >= LFloat(true, P(p, 0, type));
        case 4:
            return (r.CheckState(kTransformState) ? 1 : 0) == P(p, 0, type);
        case 5:
            return g.UseCount <= P(p, 0, type);
        // Parameters are pool, comparison, threshold kind, number and mode, then up to two
        // attribute ids. In mode 1, {4, 3, 2, 5000, 1, A, B} holds if any role of pool 4 has A
        // below half of its own B: with B at 1000 the threshold is 5000 * 1000 / 10000 = 500.
        case 6: {
            // Checking index 4 first proves that indices 0 to 3 exist too, so they are read
            // directly below.
            P(p, 4, type);
            std::vector<IPassiveRole*> list;
            // Pool 0 means the record's target alone; without a target the list stays empty, which
            // mode 3 counts as 0 and modes 1 and 2 fail on.
            if (p[0] == 0) {
                if (t) list.push_back(t);
            } else {
                for (const auto& x : r.GetRolesByType(p[0]))
                    if (x) list.push_back(x.get());
            }
            switch (p[4]) {
                case 3:
                    return Compare(int64_t(list.size()), p[1], P(p, 3, type));
                case 2:
                    for (const auto& x : list)
                        if (ConfInt(x, &HeroConfig::sex) == p[3]) return true;
                    return false;
                case 1:
                    P(p, 5, type);
                    for (IPassiveRole* who : list) {
                        int64_t threshold = p[3];
                        if (p[2] != 1)
                            threshold =
                                int64_t(p[3]) * who->GetAttr(AttrId(P(p, 6, type), "condition 6")) / kRatio;
                        if (Compare(who->GetAttr(AttrId(p[5], "condition 6")), p[1], threshold)) return true;
                    }
                    return false;
                default:
                    return false;
            }
        }
        case 7: {
            const BattleEffectInfo& d = Need(data, type);
            // Kind 1 takes the second parameter as a plain amount; otherwise it is a share of the
            // target's MaxHP. {2, 3000} against 5000 MaxHP needs at least 1500 damage. The product
            // is formed on 64 bits before the division.
            const int64_t need = P(p, 0, type) == 1
                                     ? int64_t(P(p, 1, type))
                                     : int64_t(P(p, 1, type)) *
                                           NeedRole(t, type, "target").GetAttr(RoleAttrType::MaxHP) / kRatio;
            return d.damage >= need;
        }
        case 8: {
            const int32_t map = P(p, 1, type), key = P(p, 2, type);
            if (map < 1 || map > 3) return false;
            for (const auto& x : r.GetRolesByType(p[0]))
                if (x && x->HasBuff(map, key)) return true;
            return false;
        }
        case 9: {
            Need(data, type);
            auto group = NeedRole(a, type, "caster").GetSkill(P(p, 0, type));
            if (!group || group->UseCount < P(p, 1, type)) return false;
            // Holding spends the count: with a second parameter of 3, the condition holds after
            // three uses of that group and then starts again from 0. It acts on the caster's
            // group, not on the group being tested.
            group->UseCount = 0;
            return true;
        }
        case 10: {
            // Squared lengths are compared, which avoids a root; a role at exactly the reach does
            // not count.
            const LFloat reach = SkillUnits::Length(P(p, 0, type));
            for (const auto& x : r.GetRolesByType(4))
                if (x && LVector3::SqrMagnitude(x->Position() - r.Position()) < reach * reach) return true;
            return false;
        }
        case 11:
            return Side(r, NeedRole(a, type, "caster"), P(p, 0, type)) &&
                   Need(data, type).skillGroupSubType == P(p, 1, type);
        case 12:
            return Side(r, NeedRole(a, type, "caster"), P(p, 0, type)) &&
                   Need(data, type).skillGroupId == P(p, 1, type);
        case 13:
            return Contains(p, ConfInt(&NeedRole(t, type, "target"), &HeroConfig::type));
        case 14:
            return Side(r, NeedRole(t, type, "target"), P(p, 0, type));
        case 15:
            return Contains(p, r.DungeonId());
        case 16: {
            const IPassiveRole& who = NeedRole(a, type, "caster");
            const LFloat x = who.Position().x(), center = r.SceneCenterX();
            // An attacker must stand left of the center and any other side right of it; a role
            // exactly on the center fails either way.
            return who.Side() == CampType::Atk ? x < center : x > center;
        }
        case 17:
            for (int32_t s : p)
                if (r.CheckState(s)) return true;
            return false;
        case 18:
            return Need(data, type).crit;
        case 19: {
            IPassiveRole& target = NeedRole(t, type, "target");
            // The pool is chosen relative to r, 3 for the target's being on r's side and 4 for the
            // other. The condition holds only if the filter returns a single role and that role is
            // the target.
            const int32_t pool = target.Side() == r.Side() ? 3 : 4;
            const PassiveRoleList found = r.FilterTarget(pool, 4, 0, true, nullptr, false);
            return found.size() == 1 && found[0] && found[0]->RoleId() == target.RoleId();
        }
        case 20:
            return ConfInt(&NeedRole(t, type, "target"), &HeroConfig::camp) == P(p, 0, type);
        case 21:
            return NeedRole(t, type, "target").Side() == (P(p, 0, type) == 1 ? CampType::Atk : CampType::Def);
        case 22:
            return Need(data, type).miss;
        case 23:
            return HeroInTeam(r, P(p, 0, type), P(p, 1, type)) != nullptr;
        case 24:
            return HeroInTeam(r, P(p, 0, type), P(p, 1, type)) == nullptr;
        case 25:
            return Contains(p, ConfInt(&NeedRole(a, type, "caster"), &HeroConfig::id));
        case 26:
            return Contains(p, ConfInt(&NeedRole(t, type, "target"), &HeroConfig::id));
        case 27: {
            const IPassiveRole& x =
                P(p, 0, type) == 1 ? NeedRole(a, type, "caster") : NeedRole(t, type, "target");
            const bool self = x.RoleId() == r.RoleId();
            return P(p, 1, type) == 1 ? self : !self;
        }
        case 28: {
            const BattleEffectInfo& d = Need(data, type);
            if (!d.skillEffect) return false;
            for (int32_t v : p)
                if (Contains(d.skillEffect->special_buff, v)) return true;
            return false;
        }
        case 29: {
            // The draw is 0..9999 and the test is strict, so a Palsy of 2500 passes for draws 0 to
            // 2499, a quarter of them; 0 never passes. Each test advances the battle's generator,
            // so moving this condition changes later draws.
            const int32_t draw = r.Random();
            return draw < NeedRole(a, type, "caster").GetAttr(RoleAttrType::Palsy);
        }
        default:
            return false;
    }
}

void PassiveSkills::ExcutePassiveAction(IPassiveRole& r, PassiveTrigType trigType, const PassiveSkillInfo& s,
                                        const std::shared_ptr<BattleEffectInfo>& data) {
    const PassiveActionConfig& c = s.Config();
    const IntArray& v = c.value;
    const int64_t f = s.skillFactor;
    // Applies the level's factor: 12000 turns 500 into 600. A factor of exactly 10000 returns the
    // amount untouched.
    auto scale = [f](int64_t x) { return f != kRatio ? MulDiv(x, f, kRatio) : x; };
    const std::string where = "passive action " + std::to_string(c.id);

    // Targets are chosen once, before any action takes effect, and the list owns its roles, so
    // they stay alive through the loop. The state check is off only for DirectlyEffective.
    const PassiveRoleList targets = r.FilterTarget(
        c.tar_type, c.tar_subtype, c.tar_param, trigType != PassiveTrigType::DirectlyEffective, data, false);
    const std::size_t n = targets.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PassiveRolePtr& t = targets[i];
        if (!t) continue;
        // Actions 1 to 5 finish within their case and continue with the next target. Actions 6 to
        // 9 only fill change and break, sharing the HP step after the switch.
        int64_t change = 0;
        switch (c.type) {
            case 1:
                for (int32_t skillId : v) {
                    auto record = MakePooled<BattleEffectInfo>();
                    record->activeTarget = r.Carrier();
                    record->passiveTarget = t->Carrier();
                    record->skillFactor = f;
                    record->hitPos = t->Position();
                    r.CastSkill(record, skillId);
                }
                continue;
            case 2:
                for (int32_t effectId : v) {
                    auto row = r.EffectRow(effectId);
                    // A missing effect row is logged and skipped, so the remaining effects of the
                    // action still land.
                    if (!row) {
                        Engine::Log::Error(where + ": no effect row " + std::to_string(effectId));
                        continue;
                    }
                    auto record = MakePooled<BattleEffectInfo>();
                    record->activeTarget = r.Carrier();
                    record->passiveTarget = t->Carrier();
                    record->skillEffect = row;
                    record->skillFactor = f;
                    // An effect that lands on r is added once per target, so three targets give r
                    // three effects, each with a different passive side.
                    auto carrier = row->eff_target == 1 ? t->Carrier() : r.Carrier();
                    if (carrier) carrier->AddSkillEffect(record);
                }
                continue;
            case 3: {
                const RoleAttrType attr = AttrId(V(v, 0, c), where);
                const int32_t kind = V(v, 1, c);
                const int64_t amount = V(v, 2, c);
                // A share is taken from r's base attribute, whoever the target is: with value 1500
                // and base 2000 it is 300, and a factor of 12000 makes it 360.
                int64_t value = kind == 2 ? amount * r.GetBaseAttr(attr) / kRatio : kind == 1 ? amount : 0;
                t->AddPassiveAttr(int32_t(attr), Wrap::Low32(scale(value)));
                continue;
            }
            case 4: {
                const RoleAttrType attr = AttrId(V(v, 0, c), where);
                const int32_t kind = V(v, 1, c);
                const int64_t amount = V(v, 2, c);
                // Kind 3 takes the share from r's base attribute and kind 2 from the target's own.
                // The result is added to the target's current value.
                int64_t value = kind == 3   ? amount * r.GetBaseAttr(attr) / kRatio
                                : kind == 2 ? amount * t->GetBaseAttr(attr) / kRatio
                                : kind == 1 ? amount
                                            : 0;
                t->UpdateAttr(attr, Wrap::Add(t->GetAttr(attr), Wrap::Low32(scale(value))));
                continue;
            }
            case 5: {
                if (!data) continue;
                const int32_t key = V(v, 0, c), index = V(v, 1, c);
                if (index < 0 || index > 2)
                    throw BattleError(where + ": modifier index " + std::to_string(index));
                const int32_t amount = Wrap::Low32(scale(V(v, 2, c)));
                // Amounts for a key already present add up in the chosen slot and leave the other
                // two alone; a new key starts with zeros in all three. The change stays on the
                // record after the action ends.
                if (BattleEffectInfo::Modifier* m = data->modify.Find(key)) {
                    (*m)[std::size_t(index)] = Wrap::Add((*m)[std::size_t(index)], amount);
                } else {
                    BattleEffectInfo::Modifier fresh{};
                    fresh[std::size_t(index)] = amount;
                    data->modify.Add(key, fresh);
                }
                continue;
            }
            case 6: {
                const RoleAttrType attr = AttrId(V(v, 0, c), where);
                const int32_t kind = V(v, 1, c);
                const int64_t amount = V(v, 2, c);
                const int64_t damage = data ? data->damage : 0;
                change = kind == 2   ? MulDiv(Wrap::Mul64(damage, r.GetAttr(attr)), amount, kRatio)
                         : kind == 1 ? amount
                                     : 0;
                break;
            }
            case 7: {
                const RoleAttrType attr = AttrId(V(v, 0, c), where);
                const int32_t kind = V(v, 1, c);
                const int64_t amount = V(v, 2, c);
                change = kind == 2 ? amount * r.GetAttr(attr) / kRatio : kind == 1 ? amount : 0;
                break;
            }
            case 8: {
                const int64_t ratio = V(v, 0, c);
                const int32_t kind = V(v, 1, c);
                if (!data) break;
                // Kind 2 takes a share of the hit from the target's HP and leaves the record
                // alone. Kind 1 moves it: damage 1000 with ratio 3000 leaves 700 on the record and
                // gives a change of -300. The level's factor later scales the change, not the
                // record's damage.
                if (kind == 2) {
                    change = Wrap::Neg64(MulDiv(data->damage, ratio, kRatio));
                } else if (kind == 1) {
                    const int64_t before = data->damage;
                    data->damage = MulDiv(kRatio - ratio, before, kRatio);
                    change = Wrap::Sub64(data->damage, before);
                }
                break;
            }
            case 9: {
                const int32_t kind = V(v, 1, c);
                const int64_t amount = V(v, 2, c);
                const int64_t damage = data ? data->damage : 0;
                change = kind == 2 ? MulDiv(damage, amount, kRatio) : kind == 1 ? amount : 0;
                break;
            }
            default:
                continue;
        }
        // Only gains are raised, by r's BeHealEnh: 500 with 2000 becomes 500 * 12000 / 10000 =
        // 600. Losses and action 8 skip this.
        if ((c.type == 6 || c.type == 7 || c.type == 9) && change >= 1)
            change = MulDiv(change, r.GetAttr(RoleAttrType::BeHealEnh) + kRatio, kRatio);
        change = scale(change);
        t->UpdateAttr(RoleAttrType::CurrentHP,
                      Wrap::Add(t->GetAttr(RoleAttrType::CurrentHP), Wrap::Low32(change)));
        // The report carries the signed HP change, positive for a gain and negative for a loss, on
        // a fresh record so the running hit keeps its own damage. A change of 0 is reported as
        // well.
        auto shown = MakePooled<BattleEffectInfo>();
        shown->damage = Wrap::Low32(change);
        t->RaiseHurt(shown);
    }
}

// Pool order decides between several roles with the same hero id. Conditions 23 and 24 use the
// result only as present or absent.
PassiveRolePtr PassiveSkills::HeroInTeam(IPassiveRole& role, int32_t heroId, int32_t type) {
    for (const PassiveRolePtr& x : role.GetRolesByType(type)) {
        if (x && ConfInt(x.get(), &HeroConfig::id) == heroId) return x;
    }
    return nullptr;
}

}  // namespace Corvane
