/*
 * Carries a battle role from its data record to its disposal. Construct picks the config row and
 * builds base attributes, gear and skills; SetTemp then runs InitPassive, InitAttr and RefreshAttr
 * to make the numbers a battle uses. Attributes come in layers: base, passive, extra, temporary
 * and gear rows sum to fixedAttr, and buff rows on top of that give attributes. Skill choice,
 * state marks and action states are handled here, while turns, hits and displacement go to
 * CombatTurn, HitResolution and IRoleRules. InitState clears what a battle left behind, and
 * Dispose also drops config, gear and skills.
 */
#include "battle/roles/HeroPlayer.h"

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <mutex>
#include <unordered_set>

#include "battle/BattleError.h"
#include "battle/BattleLog.h"
#include "battle/BattleMgr.h"
#include "battle/BattleType.h"
#include "battle/GameCtrl.h"
#include "battle/TimerCtrl.h"
#include "battle/combat/CombatTurn.h"
#include "battle/combat/HitResolution.h"
#include "battle/combat/ICombatBattle.h"
#include "battle/combat/ICombatRegistry.h"
#include "battle/combat/TargetPools.h"
#include "battle/items/AttrUtil.h"
#include "battle/roles/IRoleBattleInfo.h"
#include "battle/roles/IRoleRules.h"
#include "battle/roles/PlayerAction.h"
#include "battle/skills/ConfigTables.h"
#include "battle/skills/IPassiveBattle.h"
#include "math/LMath.h"
#include "math/Wrap.h"

namespace Corvane {

namespace {

constexpr int32_t kTrigDirectlyEffective = 14;
constexpr int32_t kTrigReadyBattle = 24;
constexpr int32_t kGuildBossRowId = 101;
constexpr int32_t kFormSlotCondition = 4;

// Live roles by token, for handlers bound to roles (lookup only, never walked).
struct LiveRoles {
    std::mutex lock;
    std::unordered_set<uint64_t> tokens;
    // Counts up and is not turned back when a role dies, so an old token cannot match a newer
    // role.
    uint64_t next = 1;
};

LiveRoles& Live() {
    static LiveRoles live;
    return live;
}

uint64_t RegisterRole() {
    std::lock_guard guard(Live().lock);
    const uint64_t token = Live().next++;
    Live().tokens.insert(token);
    return token;
}

void UnregisterRole(uint64_t token) {
    std::lock_guard guard(Live().lock);
    Live().tokens.erase(token);
}

// a x b / 10000 in 64 bits, truncating toward zero, the low 32 bits kept.
int32_t PerTenThousand(int64_t a, int64_t b) { return Wrap::Low32(Wrap::Div64(Wrap::Mul64(a, b), 10000)); }

bool Contains(const std::vector<int32_t>& list, int32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// Answers from the token alone, so a handler can ask without touching a role that may be gone. The
// answer holds for the moment of the call and does not keep the role alive.
bool IsRoleAlive(uint64_t token) {
    std::lock_guard guard(Live().lock);
    return Live().tokens.count(token) != 0;
}

// ---- construction ----

HeroPlayer::HeroPlayer(CampType camp, RoleType roleType)
    : Type(roleType), camp(camp), lifeToken_(RegisterRole()) {}

HeroPlayer::HeroPlayer(int64_t uid) : Id(uid), lifeToken_(RegisterRole()) {}

// The token goes before the fields are destroyed, so IsRoleAlive already answers false while they
// are torn down.
HeroPlayer::~HeroPlayer() { UnregisterRole(lifeToken_); }

// The order of steps matters: InitBaseAttr reads conf and Quality, InitSkill asks the exclusive
// gear for replacements, and AddSkill needs the level attribute. Without a config row the method
// logs an error and returns before attribute rows, gear or skills are set up.
void HeroPlayer::Construct(const RoleBaseData& data) {
    CreateData();

    ConfigMap& tables = ConfigTables();
    // The side decides which table is asked first and the other one is the fallback: an attacker
    // counts as a hero unless only the monster table knows the id, and for defenders and neutrals
    // the monster table wins.
    if (camp == CampType::Atk) {
        conf = tables.heroConfigMap.GetHeroConfig(data.heroUnid);
        isHero = conf != nullptr;
        if (!conf) conf = tables.monsterConfigMap.GetHeroConfig(data.heroUnid);
    } else if (camp == CampType::Def || camp == CampType::Neutral) {
        conf = tables.monsterConfigMap.GetHeroConfig(data.heroUnid);
        isHero = false;
        if (!conf) {
            conf = tables.heroConfigMap.GetHeroConfig(data.heroUnid);
            isHero = true;
        }
    }
    if (!conf) {
        BattleLog::Error("no role config id:" + std::to_string(data.heroUnid));
        return;
    }

    isDevice = conf->hero_type == 1;
    Id = data.heroId;
    Quality = data.HGradeClass;
    attributes = fixedAttr = passiveAttr = otherAddAttr = addAttrs = AttrRow{};
    hasAttrRows_ = true;

    if (!data.skillLvList.empty()) {
        // Levels are matched to the config's skill ids by position, up to the shorter list: with 4
        // skills and 3 levels the fourth gets no entry here, and GetSkill falls back to level 1.
        const std::size_t n = std::min(conf->skillArray.size(), data.skillLvList.size());
        for (std::size_t i = 0; i < n; ++i) skillLvList.Add(conf->skillArray[i], data.skillLvList[i]);
    }
    // A pet stops here with its config, id, quality and skill levels; no base attributes, gear or
    // skills are built for it.
    if (Type == RoleType::PET) return;

    InitBaseAttr(data.RoleAttrType, data.otherAttr, data.attrRatio);

    Equipments = std::make_shared<Corvane::Equipments>(data.equips, this);
    EquipRunes = std::make_shared<Corvane::EquipRunes>(data.warEquips, this);
    ExclusiveEquip = std::make_shared<Corvane::ExclusiveEquip>(this);
    ExclusiveEquip->UpdateLv(data.heroExclusiveLv);

    // InitBaseAttr copes with an empty list by using the config's level, but the level attribute
    // below has no such fallback.
    if (data.RoleAttrType.empty())
        throw BattleError("role " + std::to_string(data.heroId) + ": the record's attribute list is empty");
    // Written straight into the row because InitAttr has not run yet and AddSkill reads the level
    // through GetAttr.
    attributes[std::size_t(RoleAttrType::Lv)] = data.RoleAttrType[0];

    InitSkill(data.otherSkill);

    percentageHp = data.hpRatio;
    percentageRage = data.energyRatio;
}

// CreateStateAction is virtual and gives each subclass its own set of states, which is why this
// runs from Construct and not from the constructor.
void HeroPlayer::CreateData() {
    Awake();
    allStateMap = CreateStateAction();
}

// ---- attributes ----

void HeroPlayer::BadAttrIndex(int32_t type, const char* where) {
    throw BattleError(std::string(where) + ": attribute index out of range 0..31: " + std::to_string(type));
}

void HeroPlayer::NoAttrRows(const char* where) const {
    throw BattleError(std::string(where) + ": role " + std::to_string(Id) + " has no attribute rows");
}

int32_t HeroPlayer::GetAttr(int32_t type) const {
    const std::size_t i = AttrIndex(type, "GetAttr");
    RequireRows("GetAttr");
    return attributes[i];
}

int32_t HeroPlayer::GetBaseAttr(int32_t type) const {
    const std::size_t i = AttrIndex(type, "GetBaseAttr");
    RequireRows("GetBaseAttr");
    return baseAttr[i];
}

int32_t HeroPlayer::GetFixedAttr(int32_t type) const {
    const std::size_t i = AttrIndex(type, "GetFixedAttr");
    RequireRows("GetFixedAttr");
    return fixedAttr[i];
}

// Changes the passive layer only; the value reaches fixedAttr and attributes at the next InitAttr,
// which InitPassive calls after running the passives.
void HeroPlayer::AddPassiveAttr(int32_t type, int32_t value) {
    const std::size_t i = AttrIndex(type, "AddPassiveAttr");
    passiveAttr[i] = Wrap::Add(passiveAttr[i], value);
}

// Fills baseAttr and otherAddAttr. Entries present in attrs are taken as given; each missing one
// is the config's coefficient times the level table's value, raised by the quality growth. The
// level row is therefore loaded only when attrs is shorter than a full row. InitAttr must follow
// for the result to show in attributes.
void HeroPlayer::InitBaseAttr(const std::vector<int32_t>& attrs, const std::vector<AttrEntry>& otherAttr,
                              int64_t ratio) {
    RequireRows("InitBaseAttr");
    ConfigMap& tables = ConfigTables();
    const std::size_t n = attrs.size();
    const std::size_t count = baseAttr.size();
    if (n < count) {
        HeroAttrConfigMap& table = isDevice ? tables.deviceAttrConfigMap
                                   : isHero ? tables.heroAttrConfigMap
                                            : tables.monsterAttrConfigMap;
        const int32_t level = n > 0 ? attrs[0] : conf->level;
        baseAttr = table.GetHeroAttr(level);
        // A config row that is too short ends the method with baseAttr as the plain level row;
        // attrs, growth, ratio and extras are not applied.
        if (conf->attrs.size() < count) {
            BattleLog::Error("attrs is empty config id:" + std::to_string(conf->id));
            return;
        }
    } else {
        baseAttr = AttrRow{};
    }

    HeroQualityUpMap& growth = isDevice ? tables.deviceQualityUpMap : tables.heroQualityUpMap;
    const AttrRow up = growth.GetAttrUp(conf->id, Quality);
    const AttrRow upAdd = growth.GetAttrUpAdd(conf->id, Quality);

    for (std::size_t i = 0; i < count; ++i) {
        if (i < n) {
            baseAttr[i] = attrs[i];
            continue;
        }
        const int64_t c = conf->attrs[i];
        const int64_t r = baseAttr[i];
        // A coefficient of zero or less switches the attribute off, whatever the level row holds.
        if (c <= 0) {
            baseAttr[i] = 0;
            continue;
        }
        // c x (r x (up + 10000) + upAdd x 10000) / 100000000, wrapping as 64-bit integers do.
        const int64_t scaled =
            Wrap::Add64(Wrap::Mul64(r, Wrap::Add64(up[i], 10000)), Wrap::Mul64(upAdd[i], 10000));
        // With c 20000, r 100, up 1000 and upAdd 5, scaled is 100 x 11000 + 50000 = 1150000, and
        // the result is 230, that is (100 x 1.1 + 5) x 2.
        baseAttr[i] = Wrap::Low32(Wrap::Div64(Wrap::Mul64(c, scaled), 100000000));
    }

    // The ratio is in ten-thousandths and leaves heroes alone: 15000 turns a monster's base of 200
    // into 300.
    if (!isHero) {
        for (int32_t k : ConstDefine::MonsterOffsetAttrList) {
            baseAttr[std::size_t(k)] = PerTenThousand(baseAttr[std::size_t(k)], ratio);
        }
    }

    otherAddAttr = AttrRow{};
    // Each entry is index, kind and amount. Kind 1 adds the amount itself, kind 2 a share of the
    // base in ten-thousandths: base 500 with amount 2000 adds 100. Another kind adds nothing. The
    // shares are taken from baseAttr after the ratio, so the order of entries does not matter.
    for (const AttrEntry& entry : otherAttr) {
        const std::size_t a = AttrIndex(entry[0], "InitBaseAttr extra attribute");
        if (entry[1] == 1) {
            otherAddAttr[a] = Wrap::Add(otherAddAttr[a], entry[2]);
        } else if (entry[1] == 2) {
            otherAddAttr[a] = Wrap::Add(otherAddAttr[a], PerTenThousand(baseAttr[a], entry[2]));
        }
    }
}

// Sums the seven layers into fixedAttr and attributes, then lets RefreshAttr put the buffs on.
// Current HP and rage are overwritten by their sums as well, so a caller that wants to keep them
// must save them first, as SetTemp does.
void HeroPlayer::InitAttr() {
    RequireRows("InitAttr");
    static const AttrRow kNone{};
    const AttrRow& equip = Equipments ? *Equipments->Attrs() : kNone;
    const AttrRow& runes = EquipRunes ? *EquipRunes->Attrs() : kNone;
    const AttrRow& exclusive = ExclusiveEquip ? *ExclusiveEquip->Attrs() : kNone;
    const AttrRow equipRow = equip, runeRow = runes, exclusiveRow = exclusive;  // read once
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        int32_t v = baseAttr[i];
        v = Wrap::Add(v, passiveAttr[i]);
        v = Wrap::Add(v, otherAddAttr[i]);
        v = Wrap::Add(v, addAttrs[i]);
        v = Wrap::Add(v, equipRow[i]);
        v = Wrap::Add(v, runeRow[i]);
        v = Wrap::Add(v, exclusiveRow[i]);
        fixedAttr[i] = v;
        attributes[i] = v;
    }
    IntArray groupIds;
    for (const SkillGroup& g : skills) groupIds.push_back(g->Id);
    // Worked out before RefreshAttr, while attributes still equals fixedAttr, so buff rows and
    // limits do not change the combat power.
    Combat = Wrap::Add(AttrUtil::FormatAttrCombat(attributes), AttrUtil::FormatSkillCombat(this, groupIds));
    RefreshAttr();
}

namespace {

// The attributes whose setting does more than store the clamped value (the cases of UpdateAttr).
bool PlainAttr(RoleAttrType type) {
    // These cases must match the ones in UpdateAttr: a type that has a side effect there but
    // counts as plain here would lose that effect whenever RefreshAttr takes its short way.
    switch (type) {
        case RoleAttrType::CurrentHP:
        case RoleAttrType::Quickness:
        case RoleAttrType::CurrentRage:
        case RoleAttrType::CurrentShield:
        case RoleAttrType::MoveSpeed:
            return false;
        default:
            return true;
    }
}

int32_t WithinLimit(std::size_t index, int32_t value) {
    const auto& limit = BattleMgr::AttrLimit[index];
    return LMath::Clamp(value, limit[0], limit[1]);
}

}  // namespace

// Rebuilds the current values from fixedAttr and the buff rows. Starting from fixedAttr rather
// than from the last values is what makes a removed buff disappear without being subtracted.
void HeroPlayer::RefreshAttr() {
    RequireRows("RefreshAttr");
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        // These four are running values and keep what they have; taking current HP from fixedAttr
        // would undo the damage at every buff change.
        switch (RoleAttrType(i)) {
            case RoleAttrType::CurrentHP:
            case RoleAttrType::CurrentRage:
            case RoleAttrType::CurrentShield:
            case RoleAttrType::MaxShield:
                break;
            default:
                attributes[i] = fixedAttr[i];
        }
    }
    for (const auto& entry : buffAttrs) {
        for (std::size_t i = 0; i < attributes.size(); ++i)
            attributes[i] = Wrap::Add(attributes[i], entry.value[i]);
    }
    // An attribute that changes nothing else, while nobody listens to attribute changes, is set
    // as UpdateAttr sets it (clamped to its limits) without the call; the order is the same.
    for (int32_t i = ConstDefine::AttrCount - 1; i >= 0; --i) {
        const std::size_t k = std::size_t(i);
        // Listeners are looked up again for each index, since a handler called through an earlier
        // UpdateAttr may have added or removed one.
        if (PlainAttr(RoleAttrType(i)) && !Listened(B_EventType::BATTLE_ONATTRCHANGED))
            attributes[k] = WithinLimit(k, attributes[k]);
        else
            UpdateAttr(i, attributes[k]);
    }
}

// With once, the row takes part in this single refresh and is dropped without a second one. An
// amount on current HP, rage or shield therefore stays, while an amount on an attribute that is
// rebuilt from fixedAttr lasts until the next refresh.
void HeroPlayer::AddBuffAttr(int32_t id, const AttrRow& attrs, bool once) {
    buffAttrs.Set(id, attrs);
    RefreshAttr();
    if (once) buffAttrs.Remove(id);
}

void HeroPlayer::RemoveBuffAttr(int32_t id) {
    // An unknown id changes nothing, so no refresh and no events follow.
    if (buffAttrs.Remove(id)) RefreshAttr();
}

void HeroPlayer::UpdateAttr(int32_t type, int32_t value) { UpdateAttr(RoleAttrType(type), value); }

// Clamps the value, stores it and then raises the general event followed by the specific one, so
// their handlers read the new value. They go out even if the value did not change. Quickness
// differs: SetQuicken raises its own event before the row is written, and only for a changed
// factor.
void HeroPlayer::UpdateAttr(RoleAttrType type, int32_t value) {
    const std::size_t i = AttrIndex(int32_t(type), "UpdateAttr");
    RequireRows("UpdateAttr");
    value = WithinLimit(i, value);
    switch (type) {
        case RoleAttrType::CurrentHP:
            // The bound is the maximum as it stands now, so a new maximum has to be in place
            // before the current value is set.
            value = LMath::Clamp(value, 0, GetAttr(RoleAttrType::MaxHP));
            break;
        case RoleAttrType::Quickness:
            // Thousandths on top of 1: a value of 250 gives a factor of 1.25.
            SetQuicken(LFloat(value) / 1000 + 1);
            break;
        case RoleAttrType::CurrentRage:
            value = LMath::Clamp(value, 0, GetAttr(RoleAttrType::MaxRage));
            break;
        case RoleAttrType::CurrentShield:
            value = LMath::Clamp(value, 0, INT32_MAX);
            break;
        case RoleAttrType::MoveSpeed:
            // A tenth of the value becomes the raw thousandths of the LFloat: 25000 gives raw
            // 2500, that is 2.5.
            moveSpeed = LFloat(true, Wrap::Div(value, 10));
            break;
        default:
            break;
    }
    attributes[i] = value;
    if (Listened(B_EventType::BATTLE_ONATTRCHANGED))
        DispatchBoxed(B_EventType::BATTLE_ONATTRCHANGED, attrChange_, AttrChange{Id, int64_t(i), value});
    switch (type) {
        case RoleAttrType::CurrentShield:
            DispatchEvent(B_EventType::BATTLE_ONSHIELDCHANGED);
            break;
        case RoleAttrType::CurrentRage:
            DispatchEvent(B_EventType::BATTLE_ONRAGECHANGED);
            break;
        case RoleAttrType::CurrentHP:
            DispatchEvent(B_EventType::BATTLE_ONHPCHANGED);
            break;
        default:
            break;
    }
}

// Sets the temporary attributes and skills and rebuilds everything that depends on them. The first
// call after InitState chooses starting HP and rage; later calls put the current ones back,
// clamped to the new maxima. A null attrs keeps the former row, whereas a null skillIds leaves no
// temporary skills from the caller.
void HeroPlayer::SetTemp(const AttrRow* attrs, const std::vector<int32_t>* skillIds) {
    int32_t hp = 0, rage = 0;
    if (isInitHp) {
        hp = GetAttr(RoleAttrType::CurrentHP);
        rage = GetAttr(RoleAttrType::CurrentRage);
    }
    if (attrs) addAttrs = *attrs;
    addSkills.clear();
    if (skillIds) addSkills.insert(addSkills.end(), skillIds->begin(), skillIds->end());
    InitPassive();
    if (isInitHp) {
        UpdateAttr(RoleAttrType::CurrentHP, hp);
        UpdateAttr(RoleAttrType::CurrentRage, rage);
        return;
    }
    isInitHp = true;
    // Without a battle no starting values are chosen, yet isInitHp is already set, so the next
    // call restores what it finds instead of choosing.
    if (!Ctrl) return;

    const IRoleBattleInfo* info = BattleInfo();
    const int32_t battleType = Ctrl->BattleCtrl ? Ctrl->BattleCtrl->GetBattleType() : 0;
    // In a dungeon HP starts as a share of its maximum in ten-thousandths: percentageHp 5000 with
    // a maximum of 8000 gives 4000. Rage works the same way, except that a chapter takes it from
    // the level row by side.
    if (info && info->InDungeon() && battleType != int32_t(BattleType::TryPlay)) {
        int32_t startRage;
        if (battleType == int32_t(BattleType::Chapter)) {
            const auto level = ConfigTables().levelConfigMap.GetLevelConfig(info->ChapterId());
            if (!level) throw BattleError("SetTemp: no level row " + std::to_string(info->ChapterId()));
            startRage = camp == CampType::Atk ? level->level_energy : level->level_energy2;
        } else {
            startRage = PerTenThousand(attributes[std::size_t(RoleAttrType::MaxRage)], percentageRage);
        }
        UpdateAttr(RoleAttrType::CurrentRage, startRage);
        UpdateAttr(RoleAttrType::CurrentHP,
                   PerTenThousand(attributes[std::size_t(RoleAttrType::MaxHP)], percentageHp));
    } else {
        // The clamps in UpdateAttr cut this down to MaxHP at most, so it asks for full health.
        UpdateAttr(RoleAttrType::CurrentHP, INT32_MAX);
    }
}

namespace {
// One counter for all roles: comparing it with an earlier reading tells whether the passives of
// some role have been rebuilt or dropped since.
std::atomic<uint64_t> passiveEpoch{0};
}  // namespace

uint64_t HeroPlayer::PassiveEpoch() { return passiveEpoch.load(std::memory_order_acquire); }

// Rebuilds passiveMap from the role's own passives plus those of SetTemp and the gear. The
// directly effective ones run before InitAttr, so what they add through AddPassiveAttr is part of
// the sum.
void HeroPlayer::InitPassive() {
    RemovePassiveAttr();
    passiveMap.Clear();
    // Moved once after the clearing and again after the filling, so a number read while the map is
    // half built does not match the finished one.
    passiveEpoch.fetch_add(1, std::memory_order_acq_rel);
    for (const SkillGroup& g : passiveSkills) SetPassiveMap(passiveMap, g);
    addPassiveSkills.clear();
    // Exclusive gear is absent because its skills come in through InitSkill. The gear's skills are
    // appended to addSkills, which SetTemp empties beforehand; without that they would pile up at
    // each rebuild.
    for (const IAttribute* gear : {static_cast<const IAttribute*>(Equipments.get()),
                                   static_cast<const IAttribute*>(EquipRunes.get())}) {
        if (gear) addSkills.insert(addSkills.end(), gear->Skills().begin(), gear->Skills().end());
    }
    for (std::size_t i = 0; i < addSkills.size(); ++i) {
        const int32_t id = addSkills[i];
        // Passing true makes a fresh group even if the role already owns this skill, so the two do
        // not share one object.
        SkillGroup g = GetSkill(id, true);
        g->ResetByRoleLv(GetAttr(RoleAttrType::Lv));
        // Type 1 is the active kind, as in AddSkill; a temporary or gear skill of that kind is not
        // kept.
        if (g->SkillType != 1) {
            SetPassiveMap(passiveMap, g);
            addPassiveSkills.push_back(g);
        }
    }
    passiveEpoch.fetch_add(1, std::memory_order_acq_rel);
    ExcutePassiveTrig(kTrigDirectlyEffective);
    InitAttr();
}

// Brings a role that is already built in line with a newer record. The base row is recomputed only
// when level or quality differs, with 10000 as a ratio of one, and Quality is stored first because
// InitBaseAttr looks up growth by it.
void HeroPlayer::UpdateData(const RoleBaseData& data) {
    RequireRows("UpdateData");
    if (!Equipments || !ExclusiveEquip)
        throw BattleError("UpdateData: role " + std::to_string(Id) + " has no gear");
    bool qualityChanged = false;
    if (Quality != data.HGradeClass) {
        Quality = data.HGradeClass;
        qualityChanged = true;
    }
    if (GetAttr(RoleAttrType::Lv) != data.HGradeInt) {
        for (const SkillGroup& g : skills) g->ResetByRoleLv(data.HGradeInt);
        InitBaseAttr(data.RoleAttrType, data.otherAttr, 10000);
    } else if (qualityChanged) {
        InitBaseAttr(data.RoleAttrType, data.otherAttr, 10000);
    }
    if (ExclusiveEquip->Lv != data.heroExclusiveLv) ExclusiveEquip->UpdateLv(data.heroExclusiveLv);
    for (const WearInfo& w : data.equips) UpdateEquip(w);
    InitAttr();
}

void HeroPlayer::UpdateEquip(const WearInfo& data) {
    if (!Equipments) throw BattleError("UpdateEquip: role " + std::to_string(Id) + " has no equipment set");
    const int32_t index = data.posInt;
    if (data.isOpen) Equipments->OpenSort(index);  // a slot outside 0..6 raises there
    // Slot 6 can be opened but takes no piece here, so the method ends once it has been opened.
    if (index > 5) return;
    if (index < 0) throw BattleError("UpdateEquip: equipment slot " + std::to_string(index) + " below 0");
    const std::shared_ptr<EquipItem>& old = Equipments->Equips[std::size_t(index)];
    // The same goods id, quality and star count as the same piece, which is then kept; other
    // differences in the record are not looked at.
    if (data.item && old && old->Sid == data.item->goodsId && old->Quality() == data.item->GGradeClass &&
        old->Star() == data.item->starClassInt) {
        return;
    }
    std::shared_ptr<EquipItem> piece;
    if (data.item) {
        const std::shared_ptr<BaseItem> made = BaseItem::CreateItemByData(data.item);
        piece = std::dynamic_pointer_cast<EquipItem>(made);
        // A null from the factory passes and empties the slot, while an item of another kind is
        // refused.
        if (made && !piece) {
            throw BattleError("UpdateEquip: item " + std::to_string(data.item->goodsUnid) +
                              " is not an equipment piece");
        }
    }
    Equipments->Replace(index, std::move(piece));
}

// Each count is worth a tenth of the base value: count 3 with a base of 400 gives 3000
// ten-thousandths, that is 120. The row id is fixed, so a new count takes the place of the former
// one instead of adding to it.
void HeroPlayer::SetGuildBossAddBuff(int32_t count) {
    RequireRows("SetGuildBossAddBuff");
    AttrRow row{};
    for (int32_t k : ConstDefine::MonsterOffsetAttrList) {
        const std::size_t i = std::size_t(k);
        row[i] = PerTenThousand(Wrap::Mul64(count, 1000), baseAttr[i]);
    }
    AddBuffAttr(kGuildBossRowId, row, false);
}

// ---- state marks and immunities ----

void HeroPlayer::AddState(int32_t type, int32_t id) {
    // A mark is held by ids, each listed once, and lasts until the last of them is removed.
    // stateMarks_ mirrors the list with one bit for each type from 0 to 63, which lets CanSelect
    // and CanAttack test several states at once.
    IdList& ids = stateList.GetOrAdd(type);
    if (!Contains(ids, id)) ids.push_back(id);
    if (type >= 0 && type < 64) stateMarks_ |= uint64_t(1) << type;
}

void HeroPlayer::RemoveState(int32_t type, int32_t id) {
    IdList* ids = stateList.Find(type);
    if (!ids) return;
    auto it = std::find(ids->begin(), ids->end(), id);
    if (it != ids->end()) ids->erase(it);
    // The bit may go only with the last id: if 7 and 9 both hold a stun, removing 7 leaves the
    // role stunned.
    if (ids->empty()) {
        stateList.Remove(type);
        if (type >= 0 && type < 64) stateMarks_ &= ~(uint64_t(1) << type);
    }
}

bool HeroPlayer::CheckImmune(int32_t type) const { return Contains(immuneList, type); }

// Takes out one entry, so a type that is listed twice stays immune until it has been removed
// twice.
void HeroPlayer::RemoveImmune(int32_t type) {
    auto it = std::find(immuneList.begin(), immuneList.end(), type);
    if (it != immuneList.end()) immuneList.erase(it);
}

// ---- skills ----

void HeroPlayer::InitSkill(const std::vector<int32_t>& otherSkill) {
    // The exclusive gear swaps skills by position: with remove list {11, 12} and replacement list
    // {21}, skill 11 becomes 21 and 12 is left out.
    const IntArray repl = ExclusiveEquip ? ExclusiveEquip->Skills() : IntArray{};
    const IntArray rem = ExclusiveEquip ? ExclusiveEquip->RemoveSkills() : IntArray{};
    const std::size_t r = repl.size();

    std::vector<int32_t> ids = conf->skillArray;
    ids.push_back(conf->ord_skill);
    ids.insert(ids.end(), otherSkill.begin(), otherSkill.end());

    std::vector<std::size_t> used;
    for (int32_t id : ids) {
        const auto found = std::find(rem.begin(), rem.end(), id);
        if (found == rem.end()) {
            AddSkill(id);
            continue;
        }
        const std::size_t k = std::size_t(found - rem.begin());
        if (k < r) {
            AddSkill(repl[k]);
            used.push_back(k);
        }
    }
    // Replacements that were not used above are added as extra skills: remove list {11} with
    // replacements {21, 22} puts 21 in place of 11 and adds 22 too.
    for (std::size_t k = 0; k < r; ++k) {
        if (std::find(used.begin(), used.end(), k) == used.end()) AddSkill(repl[k]);
    }
    // Added after the swap, so the gear's remove list does not reach these or the camp skill
    // below.
    for (int32_t id : BattleMgr::CommonSkill) AddSkill(id);
    if (camp == CampType::Atk && Type == RoleType::HERO) {
        for (int32_t id : BattleMgr::AtkHeroSkill) AddSkill(id);
    }
    if (const auto row = ConfigTables().campConfigMap.GetConfig(conf->camp)) AddSkill(row->buff);
}

void HeroPlayer::AddSkill(int32_t id) {
    std::vector<int32_t> chain;
    AddSkill(id, chain);
}

// Makes the group and files it by kind. Passives end there; of the active ones, subtype 1 takes a
// big-skill slot and joins activeSkills, subtype 0 only takes a normal slot, and the rest join
// activeSkills. Runes of an active group are then added the same way. Ids below 1 mean no skill
// and are ignored.
void HeroPlayer::AddSkill(int32_t id, std::vector<int32_t>& chain) {
    if (id < 1) return;
    SkillGroup g = GetSkill(id, true);
    g->ResetByRoleLv(GetAttr(RoleAttrType::Lv));
    skills.push_back(g);
    if (g->SkillType != 1) {
        passiveSkills.push_back(g);
        return;
    }
    switch (g->SubType) {
        case 1:
            SetBigSkill(g);
            activeSkills.push_back(g);
            break;
        case 0:
            SetNormalSkill(g);
            break;
        default:
            activeSkills.push_back(g);
    }
    // The chain holds the ids on the way down to this one, not every id added. Two skills may
    // therefore share a rune, while active groups 5 and 8 that name each other throw instead of
    // recursing without end.
    chain.push_back(id);
    const IntArray runes = g->Runes ? *g->Runes : IntArray{};
    for (int32_t id2 : runes) {
        if (id2 == id) continue;
        if (Contains(chain, id2)) {
            throw BattleError("skill group " + std::to_string(id2) +
                              ": its runes lead back to it (rune cycle)");
        }
        AddSkill(id2, chain);
    }
    chain.pop_back();
}

// With isInit false, a group the role already has is returned first. A group made here is not
// added to skills; that is left to the caller.
HeroPlayer::SkillGroup HeroPlayer::GetSkill(int32_t id, bool isInit) {
    if (!isInit) {
        for (const SkillGroup& g : skills)
            if (g->Id == id) return g;
    }
    const int32_t* level = skillLvList.Find(id);
    // A group without a row in the skill-group table raises its error there.
    return std::make_shared<SkillGroupInfo>(ConfigTables().skillGroupConfigMap.GetConfig(id),
                                            level ? *level : 1);
}

void HeroPlayer::SetPassiveMap(OrderedMap<int32_t, SkillList>& map, const SkillGroup& group) {
    map.GetOrAdd(group->SubType).push_back(group);
}

HeroPlayer::SkillGroup HeroPlayer::GetCurrSkill() {
    // Silence stops the normal skill as well. Otherwise the first group in list order that is
    // ready and meets its conditions wins, so the order in which InitSkill added them is their
    // priority, with the normal skill as the last resort.
    if (CheckState(RoleStateType::Silence)) return nullptr;
    const IRoleBattleInfo* info = BattleInfo();
    // The conditions only read: the list stays as it is while it is looked through.
    for (std::size_t i = 0; i < activeSkills.size(); ++i) {
        const SkillGroup& g = activeSkills[i];
        if (!g->CanExe()) continue;  // most groups are cooling down: asked first
        if (g->SubType == 1) {
            const bool inDungeon = info && info->InDungeon();
            // A big skill is picked automatically only in a dungeon, and on the attacking side
            // only with auto skill on or for a device.
            if (!(inDungeon && (camp != CampType::Atk || info->AutoSkill() || isDevice))) continue;
        }
        if (!ExcutePassiveCondition(*g)) continue;
        return g;
    }
    const SkillGroup& normal = normalSkill();
    if (normal && normal->CanExe()) return normal;
    return nullptr;
}

// Slot 0 serves the ordinary form and slot 1 the transformed one. Each condition 4 names a slot
// through the value at the same position: conditions {2, 4} with values {{9}, {1}} put the group
// in slot 1. A group without that condition gets no slot, and a later group replaces an earlier
// one.
void HeroPlayer::SetFormSlot(std::array<SkillGroup, 2>& slots, const SkillGroup& group) {
    static const IntArray kNoCon;
    static const IntArray2 kNoValues;
    const IntArray& con = group->TypeCon ? *group->TypeCon : kNoCon;
    const IntArray2& values = group->TypeValue ? *group->TypeValue : kNoValues;
    for (std::size_t i = 0; i < con.size(); ++i) {
        if (con[i] != kFormSlotCondition) continue;
        if (i >= values.size() || values[i].empty() || values[i][0] < 0 || values[i][0] > 1) {
            throw BattleError("skill group " + std::to_string(group->Id) + ": form slot of condition " +
                              std::to_string(i) + " is not 0 or 1");
        }
        slots[std::size_t(values[i][0])] = group;
    }
}

// ---- properties ----

int32_t HeroPlayer::Cid() const { return conf ? conf->id : 0; }

int32_t HeroPlayer::Camp() const { return conf ? conf->camp : 0; }

// Chosen anew at each call, so the skill follows the TransformState mark as soon as it is set or
// removed. The slot may be empty.
const HeroPlayer::SkillGroup& HeroPlayer::bigSkill() const {
    return _bigSkill[CheckState(RoleStateType::TransformState) ? 1 : 0];
}

void HeroPlayer::SetBigSkill(const SkillGroup& group) { SetFormSlot(_bigSkill, group); }

const HeroPlayer::SkillGroup& HeroPlayer::normalSkill() const {
    return _normalSkill[CheckState(RoleStateType::TransformState) ? 1 : 0];
}

void HeroPlayer::SetNormalSkill(const SkillGroup& group) { SetFormSlot(_normalSkill, group); }

void HeroPlayer::SetIsDie(bool value) {
    isDie = value;
    if (value) ClearBullet();
}

// The flag is set first, so passives run by the trigger find the role arrived. The trigger fires
// on each call with true, even if the flag was already set.
void HeroPlayer::SetIsToDest(bool value) {
    _isToDest = value;
    if (value) ExcutePassiveTrig(kTrigReadyBattle);
}

namespace {
// Must use the same bit for a state as AddState does, or the tests below would read the wrong
// marks.
constexpr uint64_t Marks(std::initializer_list<RoleStateType> kinds) {
    uint64_t m = 0;
    for (RoleStateType k : kinds) m |= uint64_t(1) << int32_t(k);
    return m;
}
constexpr uint64_t kUnselectable = Marks({RoleStateType::Exile, RoleStateType::Transform});
constexpr uint64_t kNoAttack = Marks({RoleStateType::Silence, RoleStateType::Stun, RoleStateType::Exile,
                                      RoleStateType::Falldown, RoleStateType::Flying});
}  // namespace

bool HeroPlayer::CanSelect() const {
    // Before the first action state is entered there is nothing to select. The Transform mark in
    // kUnselectable is not the TransformState that switches skill forms.
    return isToDest() && (stateMarks_ & kUnselectable) == 0 && State && State->Name() != ActionType::Fail;
}

bool HeroPlayer::CanAttack() const {
    // Any one of the five marks is enough to refuse. Without a battle, with auto fight off or
    // during a forced displacement the answer is no as well.
    if (stateMarks_ & kNoAttack) return false;
    const IRoleBattleInfo* info = BattleInfo();
    return info && info->AutoFight() && !isShift;
}

// Shares its event with SetSpeedScale. An equal value raises nothing, which keeps each RefreshAttr
// from announcing a speed that did not change.
void HeroPlayer::SetQuicken(LFloat value) {
    if (value == _quicken) return;
    _quicken = value;
    DispatchEvent(B_EventType::BATTLE_ONQUICKNESSCHANGED);
}

void HeroPlayer::SetSpeedScale(LFloat value) {
    if (value == speedScale) return;
    speedScale = value;
    DispatchEvent(B_EventType::BATTLE_ONQUICKNESSCHANGED);
}

void HeroPlayer::SetPlayBigSkillCount(int32_t value) { CombatTurn::SetPlayBigSkillCount(*this, value); }

void HeroPlayer::SetUseBigskill(bool value) { CombatTurn::SetUseBigskill(*this, value); }

const IRoleBattleInfo* HeroPlayer::BattleInfo() const {
    if (!Ctrl || !Ctrl->BattleCtrl) return nullptr;
    return Ctrl->BattleCtrl->RoleInfo();
}

// ---- action state, position, lifecycle ----

void HeroPlayer::SetPlayerState(ActionType type, bool isInit) {
    // The target is looked up before the present state is left, so an unknown type logs an error
    // and leaves the role as it was.
    const std::shared_ptr<PlayerAction>* found = allStateMap.Find(type);
    if (!found || !*found) {
        BattleLog::Error("hero id:" + std::to_string(Cid()) + " no state:" + ActionTypeName(type));
        return;
    }
    // This copy and the one of the old state keep both objects alive while their hooks run, even
    // if a hook empties allStateMap.
    const std::shared_ptr<PlayerAction> next = *found;
    if (State) {
        if (State->Name() == next->Name()) return;
        // Fail is final: only an initialising call gets the role out of it.
        if (!isInit && State->Name() == ActionType::Fail) return;
        const std::shared_ptr<PlayerAction> old = State;
        old->Exit(type);
        old->DisableThis();
        State = nullptr;
    }
    State = next;
    next->EnableThis();
    next->Enter(*this);
}

// Brings the role to its place in one of three ways: a timed admission on the spot, an immediate
// arrival if it already stands there, or a walk in the Shift state.
void HeroPlayer::SetDest(const LVector3& position) {
    // The pets set off with their owner, in its battle (their shots are the owner's).
    for (const auto& pet : pets) {
        pet->Ctrl = Ctrl;
        pet->SetStartState();
    }
    // The role stands on its place at once but counts as arrived only after admission_time, given
    // in raw thousandths: 1500 is a delay of 1.5. Until then CanSelect refuses it.
    if (conf && conf->admission_type == 1) {
        SetPlayerState(ActionType::Idle, true);
        set_position(position);
        timer.DelayCall(LFloat(true, conf->admission_time), [this] {
            SetIsToDest(true);
            DispatchEvent(B_EventType::MOVE_DEST);
        });
        return;
    }
    destPoint = position;
    // Handled apart because a zero difference has no direction to normalise for the walk below.
    if (get_position() == position) {
        SetIsToDest(true);
        if (Type == RoleType::HERO || (Type == RoleType::SUMMON && Parent()))
            SetPlayerState(ActionType::Idle, true);
        return;
    }
    shiftDir = (destPoint - get_position()).normalized();
    MoveToBattle = true;
    SetPlayerState(ActionType::Shift, true);
}

// The facing changes in any case, but the zero-duration move follows the driver's rules and is
// ignored while another move runs or the role is shifted.
void HeroPlayer::Transform(const LVector3& position, const LVector3& forward) {
    set_forward(forward);
    tween.DOMove(position, LFloat());
}

// Breaks off whatever skill is under way. Each later part checks its own field, so on an idle role
// only the sub-skill step has an effect beyond resetting the id.
void HeroPlayer::StopAttack() {
    endActionSkillGroupId = -1;
    SubSkillOver();
    if (currUseSkill) {
        // The local copy keeps the group alive through the event; currUseSkill is emptied
        // afterwards, so handlers can still see which skill ended.
        const SkillGroup g = currUseSkill;
        g->Complete();
        DispatchEvent(B_EventType::SKILL_COMPLETE, std::any(g));
        currUseSkill = nullptr;
    }
    if (skillTimer != 0) {
        timer.Remove(skillTimer);
        skillTimer = 0;
    }
    if (skillTimer2 != 0) {
        timer.Remove(skillTimer2);
        skillTimer2 = 0;
    }
    if (useBigskill) {
        // Cleared before the event, so a handler that looks at the role finds its big skill
        // already over.
        useBigskill = false;
        DispatchEvent(B_EventType::USED_BIGSKILL, std::any(Id));
    }
}

void HeroPlayer::ClearBullet() {
    const IRoleRules& rules = IRoleRules::Get();
    // Walking from the end means that a bullet leaving the list during its own destruction does
    // not shift those still to come, and the local copy keeps it alive meanwhile.
    for (std::size_t i = bullets.size(); i-- > 0;) {
        if (i >= bullets.size()) continue;  // a destroy may shorten the list
        const std::shared_ptr<Bullet> bullet = bullets[i];
        if (bullet) rules.DestroyBullet(*bullet);
    }
    bullets.clear();
}

// Clears one battle's traces so that the role can enter another; config, gear, skills and base
// attributes stay. The attributes row is not recomputed here, which is left to the next SetTemp.
void HeroPlayer::InitState() {
    timer.RemoveAll();
    // Comes before the resets below because it still needs currUseSkill, the timer ids and
    // useBigskill to announce the end of a skill.
    StopAttack();
    // Dropped without Exit or DisableThis; with no state set, the next SetPlayerState enters even
    // the same state afresh.
    State = nullptr;
    useBigskill = MoveToBattle = _isToDest = isShift = isDie = isInitHp = false;
    frameCount = LFloat();
    TimeCount = LFloat();
    KillCount = 0;
    speedScale = LFloat(true, 1000);
    DelayActiveTime = LFloat();
    skillEffects.clear();
    liveEffects.Clear();
    buffAttrs.Clear();
    // The lists and their bit mirror must be cleared together, or CanAttack would go by marks that
    // no id holds any more.
    stateList.Clear();
    stateMarks_ = 0;
    immuneList.clear();
    effectCount = 0;
    buffTypeMap.Clear();
    buffSubTypeMap.Clear();
    buffIdMap.Clear();
    effectMap.Clear();
    shieldEffectList.clear();
    currUseSkill = nullptr;
    lockTarget = nullptr;
    forceTarget = nullptr;
    tween.Reset();
    addAttrs = AttrRow{};
    addSkills.clear();
    for (const SkillGroup& g : skills) g->InitState();
    ClearBullet();
    OnDestroy();
}

// Ends the role's use for good; a further call does nothing. DESTROY is raised first, while
// config, gear and skills can still be read, and InitState runs before skills is emptied because
// it resets each group.
void HeroPlayer::Dispose() {
    if (disposeValue) return;
    DispatchEvent(B_EventType::DESTROY);
    InitState();
    conf = nullptr;
    allStateMap.Clear();
    // InitState removed the timers before raising events, and a handler may have started one
    // since.
    timer.RemoveAll();
    Equipments = nullptr;
    EquipRunes = nullptr;
    ExclusiveEquip = nullptr;
    parent.reset();
    pets.clear();
    skills.clear();
    activeSkills.clear();
    passiveSkills.clear();
    passiveMap.Clear();
    passiveEpoch.fetch_add(1, std::memory_order_acq_rel);
    _bigSkill = {};
    _normalSkill = {};
    disposeValue = true;
}

void HeroPlayer::Update(LFloat dt) { CombatTurn::Update(*this, dt); }

void HeroPlayer::LateUpdate() {
    // A disposed role has neither config nor skills left for the turn to work with.
    if (disposeValue) return;
    CombatTurn::LateUpdate(*this);
}

// ---- steps of other parts ----

bool HeroPlayer::Attack() { return IRoleRules::Get().Attack(*this); }
void HeroPlayer::SubSkillOver() { IRoleRules::Get().SubSkillOver(*this); }
void HeroPlayer::Run(LFloat dt) { IRoleRules::Get().Run(*this, dt); }
void HeroPlayer::Shift(LFloat dt) { IRoleRules::Get().Shift(*this, dt); }
void HeroPlayer::ExcutePassiveTrig(int32_t trig) { IRoleRules::Get().ExcutePassiveTrig(*this, trig); }
bool HeroPlayer::ExcutePassiveCondition(SkillGroupInfo& group) {
    return IRoleRules::Get().ExcutePassiveCondition(*this, group);
}

// ---- the combat turn and hit resolution ----

namespace {
// Needs a shared_ptr that already owns the role; otherwise shared_from_this throws, so the calls
// below cannot be made during construction.
std::shared_ptr<HeroPlayer> Self(HeroPlayer& role) { return role.shared_from_this(); }
}  // namespace

bool HeroPlayer::CheckBigSkill(SkillGroup& skillGroupInfo) { return CombatTurn::CheckBigSkill(*this, skillGroupInfo); }
void HeroPlayer::UseSkill(const SkillGroup& skillGroup, bool check) { CombatTurn::UseSkill(*this, skillGroup, check); }
std::shared_ptr<ICombatRole> HeroPlayer::CheckSkill(const SkillGroup& group, std::shared_ptr<SkillInfo> skill) {
    return CombatTurn::CheckSkill(Self(*this), group, skill);
}
void HeroPlayer::SearchEnemy() { CombatTurn::SearchEnemy(Self(*this)); }
void HeroPlayer::ReleaseSkill(const std::shared_ptr<SkillInfo>& skill) { CombatTurn::ReleaseSkill(Self(*this), skill); }
void HeroPlayer::SpellSkill(const std::shared_ptr<BattleEffectInfo>& data, bool playAnim) {
    CombatTurn::SpellSkill(Self(*this), data, playAnim);
}
void HeroPlayer::PlaySkill(const std::shared_ptr<BattleEffectInfo>& data, bool playAnim) {
    CombatTurn::PlaySkill(Self(*this), data, playAnim);
}
void HeroPlayer::OneUseBigskill(int64_t id) { CombatTurn::OneUseBigskill(*this, id); }
void HeroPlayer::OneUsedBigskill(int64_t id) { CombatTurn::OneUsedBigskill(*this, id); }
void HeroPlayer::HitTargets(const std::shared_ptr<BattleEffectInfo>& data) { HitResolution::HitTargets(Self(*this), data); }
void HeroPlayer::BeingSkilled(const std::shared_ptr<BattleEffectInfo>& data) {
    HitResolution::BeingSkilled(Self(*this), data);
}
void HeroPlayer::Effective(const std::shared_ptr<SkillEffect>& effect) { HitResolution::Effective(Self(*this), effect); }
void HeroPlayer::DoThorns(const std::shared_ptr<BattleEffectInfo>& data) { HitResolution::DoThorns(Self(*this), data); }
void HeroPlayer::OnHurt(const std::shared_ptr<BattleEffectInfo>& data) { HitResolution::OnHurt(Self(*this), data); }

// ---- the seams of effects, gear and combat ----

void HeroPlayer::BuffState(SkillEffectState state, const std::shared_ptr<SkillEffect>& effect) {
    IRoleRules::Get().BuffState(*this, state, effect);
}
std::shared_ptr<SkillEffect> HeroPlayer::AddSkillEffect(const std::shared_ptr<BattleEffectInfo>& data) {
    return IRoleRules::Get().AddSkillEffect(*this, data);
}
// Uses the battle's timer and not the role's own, so the RemoveAll in InitState does not cancel
// the call. A callback that captures the role has to make sure it still lives, for which
// IsRoleAlive can serve.
int32_t HeroPlayer::DelayCall(LFloat delay, std::function<void()> call) {
    if (!Ctrl || !Ctrl->Timer)
        throw BattleError("role " + std::to_string(Id) + ": delayed call outside a battle");
    return Ctrl->Timer->DelayCall(delay, std::move(call));
}
const CombatRoleMaps* HeroPlayer::Maps() const {
    if (!Ctrl || !Ctrl->RoleCtrl) return nullptr;
    const ICombatRegistry* registry = Ctrl->RoleCtrl->CombatRegistry();
    return registry ? registry->CombatMaps() : nullptr;
}
ICombatBattle* HeroPlayer::Battle() const {
    if (!Ctrl || !Ctrl->BattleCtrl) return nullptr;
    return Ctrl->BattleCtrl->CombatBattle();
}

// ---- the passives' seam ----

namespace {
PassiveRoleList AsPassive(const CombatRoleList& roles) {
    PassiveRoleList list;
    list.reserve(roles.size());
    // A role that is not an IPassiveRole becomes a null entry, so length and positions stay those
    // of the input.
    for (const CombatRolePtr& role : roles) list.push_back(std::dynamic_pointer_cast<IPassiveRole>(role));
    return list;
}
const IPassiveBattle* PassiveBattle(const GameCtrl* game) {
    return game && game->BattleCtrl ? game->BattleCtrl->PassiveBattle() : nullptr;
}
}  // namespace

// The map number picks what key means: 1 a buff type, 2 a buff id, 3 a subtype. Another number
// answers false.
bool HeroPlayer::HasBuff(int32_t map, int32_t key) const {
    switch (map) {
        case 1:
            return HasBuffType(key);
        case 2:
            return HasBuffId(key);
        case 3:
            return HasBuffSubType(key);
        default:
            return false;
    }
}
void HeroPlayer::RaiseHurt(const std::shared_ptr<BattleEffectInfo>& data) {
    DispatchEvent(B_EventType::BATTLE_ONROLEHURT, std::any(data));
}
PassiveRoleList HeroPlayer::GetRolesByType(int32_t type) {
    return AsPassive(TargetPools::GetRolesByType(shared_from_this(), type, false));
}
PassiveRoleList HeroPlayer::FilterTarget(int32_t tarType, int32_t tarSubtype, int32_t tarParam, bool checkState,
                                         const std::shared_ptr<BattleEffectInfo>& data, bool isAtk) {
    return AsPassive(TargetPools::FilterTarget(shared_from_this(), tarType, tarSubtype, tarParam, checkState,
                                               data.get(), isAtk));
}
int32_t HeroPlayer::DungeonId() const {
    const IPassiveBattle* info = PassiveBattle(Ctrl);
    return info ? info->BattleDungeonId() : 0;
}
LFloat HeroPlayer::SceneCenterX() const {
    const IPassiveBattle* info = PassiveBattle(Ctrl);
    return info ? info->SceneCenterX() : LFloat();
}
int32_t HeroPlayer::Random() { return BattleRandom(Battle(), "Passive"); }
std::shared_ptr<const SkillEffectConfig> HeroPlayer::EffectRow(int32_t id) {
    return ConfigTables().skillEffectConfigMap.GetConfig(id);
}

// Converts by number, so the two enums must keep the same values for the same triggers.
void HeroPlayer::Passive(PassiveTrigger trigger, const std::shared_ptr<BattleEffectInfo>& data) {
    Passive(PassiveTrigType(int32_t(trigger)), data);
}
void HeroPlayer::Passive(PassiveTrigType trigger, const std::shared_ptr<BattleEffectInfo>& data) {
    IRoleRules::Get().Passive(*this, trigger, data);
}
BuffFiles HeroPlayer::Files() {
    // Filled by position, so the order here must follow that of BuffFiles.
    return BuffFiles{skillEffects,   liveEffects,      effectCount,      effectMap,
                     buffIdMap,      buffTypeMap,      buffSubTypeMap,   shieldEffectList,
                     tempSkillEffects, endActionSkillGroupId};
}
void HeroPlayer::SetStateEffect(const std::shared_ptr<SkillEffect>& effect) {
    if (State) State->SetEffect(effect);
}
void HeroPlayer::SetForceTarget(const std::shared_ptr<IEffectCarrier>& role) {
    forceTarget = CombatRoleOf(role);
}
void HeroPlayer::DOMove(TweenType type, const LVector3& end, LFloat duration, LFloat arch) {
    IRoleRules::Get().DOMove(*this, type, end, duration, arch);
}
LVector3 HeroPlayer::CheckRolePoint(const LVector3& point) { return IRoleRules::Get().CheckRolePoint(*this, point); }
void HeroPlayer::OnRun(const std::shared_ptr<BattleEffectInfo>& data) { IRoleRules::Get().OnRun(*this, data); }
void HeroPlayer::Summon(const std::shared_ptr<BattleEffectInfo>& data, const std::vector<int32_t>& p0,
                        const std::vector<int32_t>& attrs, const std::optional<LVector3>& position) {
    IRoleRules::Get().Summon(*this, data, p0, attrs, position);
}
void HeroPlayer::Cast(const std::shared_ptr<BattleEffectInfo>& data, int32_t skillId) {
    IRoleRules::Get().Cast(*this, data, skillId);
}
void HeroPlayer::CastSkill(const std::shared_ptr<BattleEffectInfo>& data, int32_t skillId) {
    IRoleRules::Get().CastSkill(*this, data, skillId);
}
void HeroPlayer::RaiseEvent(B_EventType type, const std::shared_ptr<BattleEffectInfo>& data) {
    if (Listened(type)) DispatchBoxed(type, recordEvent_, data);
}
void HeroPlayer::BackOff(LFloat distance, LFloat time) { IRoleRules::Get().BackOff(*this, distance, time); }
void HeroPlayer::TryAddState(const std::shared_ptr<SkillEffect>& effect) { IRoleRules::Get().TryAddState(*this, effect); }
void HeroPlayer::EffectKind(const std::shared_ptr<SkillEffect>& effect) { IRoleRules::Get().EffectKind(*this, effect); }
void HeroPlayer::UpdateState(LFloat frameTime) {
    if (State) State->Update(frameTime);
}
ActionType HeroPlayer::StateType() const { return State ? State->Name() : ActionType::None; }
LFloat HeroPlayer::StateTimeCount() const { return State ? State->TimeCount : LFloat(); }
void HeroPlayer::UpdateBullets(LFloat frameTime) { IRoleRules::Get().UpdateBullets(*this, frameTime); }
void HeroPlayer::UpdateEffects(LFloat frameTime) { IRoleRules::Get().UpdateEffects(*this, frameTime); }
void HeroPlayer::UpdateTween(LFloat frameTime) { IRoleRules::Get().UpdateTween(*this, frameTime); }
void HeroPlayer::Shoot(const std::shared_ptr<BattleEffectInfo>& data) { IRoleRules::Get().Shoot(*this, data); }
std::shared_ptr<Bullet> HeroPlayer::GetBullet() { return IRoleRules::Get().GetBullet(*this); }
void HeroPlayer::RaiseIdEvent(B_EventType type, int64_t id) {
    if (Listened(type)) DispatchEvent(type, std::any(id));
}
void HeroPlayer::RaiseGroupEvent(B_EventType type, const SkillGroupPtr& group) {
    if (Listened(type)) DispatchEvent(type, std::any(group));
}
// Delivers through a std::any kept in the role, so repeated events can reuse one payload object.
// If a handler raises an event on the same box again, the inner one gets a payload of its own,
// since overwriting the box would change the value under the outer handlers.
template <class T>
void HeroPlayer::DispatchBoxed(B_EventType type, BoxedPayload& box, const T& value) {
    if (box.delivering) {
        DispatchEvent(type, std::any(value));
        return;
    }
    const auto keep = weak_from_this().lock();  // the box is the role's: it outlives the delivery
    // The cast gives null when the box is empty or holds another type; only then is a new object
    // made.
    T* slot = std::any_cast<T>(&box.payload);
    if (!slot) slot = &box.payload.emplace<T>();
    *slot = value;
    box.delivering = true;
    // A destructor does the release so that the box is freed even if a handler throws. It is
    // declared after keep and so runs before the role can be let go.
    struct Done {
        BoxedPayload& box;
        T& slot;
        ~Done() {
            box.delivering = false;
            slot = T{};  // the payload holds nothing past its delivery
        }
    } done{box, *slot};
    DispatchEvent(type, box.payload);
}

bool HeroPlayer::Listened(B_EventType type) const { return HasPayloadChain(type); }

// ---- notifications ----

void HeroPlayer::OnIdle() { DispatchEvent(B_EventType::BATTLE_ONIDLE); }
void HeroPlayer::OnMove() { DispatchEvent(B_EventType::BATTLE_ONMOVE); }
// Unlike shared_from_this, this form gives a null pointer instead of throwing when no shared_ptr
// owns the role.
void HeroPlayer::OnDie() { DispatchEvent(B_EventType::BATTLE_ONDIED, std::any(weak_from_this().lock())); }
void HeroPlayer::OnFalldown() { DispatchEvent(B_EventType::BATTLE_ONFALLDOWN); }

}  // namespace Corvane
