/*
 * Binds the battle set-up records to Lua: worn slots and items, role and team records, and the
 * battle data that gathers them. Plain fields are bound by member pointer; the rest use getter and
 * setter pairs that convert between the C++ containers and the RecordArgs wrappers, whose LuaStack
 * code checks and moves the values. Editing a table that was read from such a field changes
 * nothing until the table is assigned back, whereas an object passed as Shared is the record's
 * own. RegisterBattleRecords runs the three registration steps.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/BattleDataInfo.h"
#include "battle/RoleBaseData.h"
#include "battle/TeamData.h"
#include "battle/WearInfo.h"
#include "battle/items/ItemData.h"
#include "battle/roles/HeroPlayer.h"
#include "engine/lua/LuaState.h"
#include "script_bridge/BattleRecordArgs.h"
#include "script_bridge/ScriptFacade.h"

namespace Corvane::ScriptFacade {

namespace {

using RecordArgs::Cleared;
using RecordArgs::Copies;
using RecordArgs::Keyed;
using RecordArgs::Maybe;
using RecordArgs::Named;
using RecordArgs::Row;
using RecordArgs::Shared;
using Ints = std::vector<int32_t>;
using AttrRows = std::vector<Row<int32_t, 3>>;

// Wraps each entry unchanged and in order. The Row type is what brings in the length check on the
// Lua side: a script's {5, 1, 200} passes as a row of three, {5, 1} is refused.
AttrRows ToRows(const std::vector<AttrEntry>& entries) {
    AttrRows rows;
    rows.reserve(entries.size());
    for (const AttrEntry& e : entries) rows.push_back({e});
    return rows;
}
// Needs no length test of its own, since a Row always holds exactly three values.
std::vector<AttrEntry> FromRows(const AttrRows& rows) {
    std::vector<AttrEntry> entries;
    entries.reserve(rows.size());
    for (const auto& r : rows) entries.push_back(r.values);
    return entries;
}

// Out occurs only in the return type and so cannot be deduced; callers name V and Out and leave
// Convert to the compiler. The entries keep the map's order, but the Lua table built from them
// does not.
template <class V, class Out, class Convert>
Keyed<Out> ToKeyed(const OrderedMap<int32_t, V>& map, Convert convert) {
    Keyed<Out> keyed;
    for (const auto& entry : map) keyed.entries.emplace_back(entry.key, convert(entry.value));
    return keyed;
}
template <class V, class In, class Convert>
void FromKeyed(OrderedMap<int32_t, V>& map, const Keyed<In>& keyed, Convert convert) {
    // Clearing first makes the write a replacement, not a merge. Entries read from Lua arrive
    // sorted by key, so a table with keys 7 and 2 is added as 2, then 7.
    map.Clear();
    for (const auto& [key, value] : keyed.entries) map.Add(key, convert(value));
}
// The conversion for values that need none; it returns a copy.
const auto kSame = [](const auto& v) { return v; };

// The ids of roles, in order.
template <class Roles>
std::vector<int64_t> Ids(const Roles& roles) {
    std::vector<int64_t> ids;
    // A null role becomes 0 instead of being skipped, so the list keeps its length and each id its
    // position.
    for (const auto& role : roles) ids.push_back(role ? role->Id : 0);
    return ids;
}
// Per team, slot to role id.
std::vector<Keyed<int64_t>> TeamIds(const std::deque<BattleDataInfo::TeamMap>& teams) {
    std::vector<Keyed<int64_t>> out;
    // A slot holding a null role stays in the table with id 0, which lets a script tell it from a
    // slot that is not there.
    for (const auto& team : teams)
        out.push_back(ToKeyed<BattleDataInfo::Role, int64_t>(team, [](const auto& role) { return role ? role->Id : 0; }));
    return out;
}

void RegisterItems(Engine::LuaState& state) {
    // The item crosses as Shared, so script and record hold one ItemData and a change to its lv on
    // either side is seen by both. Assigning nil stores a null pointer and empties the slot.
    state.BeginClass<WearInfo>("WearInfo")
        .Constructor<>()
        .Property("posInt", &WearInfo::posInt)
        .Property("isOpen", &WearInfo::isOpen)
        .Property(
            "item", [](const WearInfo& w) { return Shared<ItemData>{w.item}; },
            [](WearInfo& w, Shared<ItemData> item) { w.item = std::move(item.object); });
    // The role property follows the rule of WearInfo's item: the same object, or nil to clear it.
    // attList has no setter, so a script can read it but not replace it.
    state.BeginClass<ItemData>("ItemData")
        .Constructor<>()
        .Method("AddAttr", &ItemData::AddAttr)
        .Property("getType", &ItemData::getType)
        .Property("goodsUnid", &ItemData::goodsUnid)
        .Property("addSum", &ItemData::addSum)
        .Property("goodsId", &ItemData::goodsId)
        .Property("GGradeClass", &ItemData::GGradeClass)
        .Property("otherUnionId", &ItemData::otherUnionId)
        .Property("starClassInt", &ItemData::starClassInt)
        .Property(
            "role", [](const ItemData& i) { return Shared<RoleBaseData>{i.role}; },
            [](ItemData& i, Shared<RoleBaseData> role) { i.role = std::move(role.object); })
        .Property("lv", &ItemData::lv)
        .ReadOnly("attList", &ItemData::attList);
}

void RegisterRoles(Engine::LuaState& state) {
    // equips and warEquips cross as copies of every WearInfo. Setting isOpen on an element of the
    // table just read alters only that copy; the script has to assign the whole list back.
    // otherAttr is likewise replaced as a whole, row by row through FromRows.
    state.BeginClass<RoleBaseData>("RoleBaseData")
        .Constructor<>()
        .Method("AddAttr", &RoleBaseData::AddAttr)
        .Property("heroId", &RoleBaseData::heroId)
        .Property("heroUnid", &RoleBaseData::heroUnid)
        .Property("HGradeInt", &RoleBaseData::HGradeInt)
        .Property("HGradeClass", &RoleBaseData::HGradeClass)
        .Property("RoleAttrType", &RoleBaseData::RoleAttrType)
        .Property(
            "equips", [](const RoleBaseData& r) { return Copies<WearInfo>{r.equips}; },
            [](RoleBaseData& r, Copies<WearInfo> v) { r.equips = std::move(v.items); })
        .Property("hpRatio", &RoleBaseData::hpRatio)
        .Property("energyRatio", &RoleBaseData::energyRatio)
        .Property("heroExclusiveLv", &RoleBaseData::heroExclusiveLv)
        .Property("attrRatio", &RoleBaseData::attrRatio)
        .Property("skillLvList", &RoleBaseData::skillLvList)
        .Property(
            "warEquips", [](const RoleBaseData& r) { return Copies<WearInfo>{r.warEquips}; },
            [](RoleBaseData& r, Copies<WearInfo> v) { r.warEquips = std::move(v.items); })
        .Property("otherSkill", &RoleBaseData::otherSkill)
        .Property(
            "otherAttr", [](const RoleBaseData& r) { return ToRows(r.otherAttr); },
            [](RoleBaseData& r, const AttrRows& rows) { r.otherAttr = FromRows(rows); });
    // Positions and Roles have no setters, which leaves AddRole and AddPos as the bound ways to
    // change a team. Positions is copied into a vector of 64-bit ids, and the roles read are
    // copies, so editing one does not alter the team.
    state.BeginClass<TeamData>("TeamData")
        .Constructor<>()
        .Method("AddRole", [](TeamData& team, const RoleBaseData& role) { team.AddRole(role); })
        .Method("AddPos", [](TeamData& team, int32_t index, int64_t roleId) { team.AddPos(index, roleId); })
        .ReadOnly("Positions",
                  [](const TeamData& t) { return std::vector<int64_t>(t.Positions.begin(), t.Positions.end()); })
        .ReadOnly("Roles", [](const TeamData& t) { return Copies<RoleBaseData>{t.Roles}; });
}

// Reads and writes of an attribute-row map and of a skill-group map.
auto AttrMap(OrderedMap<int32_t, BattleDataInfo::AttrEntries> BattleDataInfo::*field) {
    // Capturing the member pointer lets one definition serve both addAttr and addDefAttr. The pair
    // holds the getter first and the setter second. A script's {[3] = {{5, 1, 200}}} stores a
    // single row under key 3.
    return std::pair{[field](const BattleDataInfo& b) { return ToKeyed<BattleDataInfo::AttrEntries, AttrRows>(b.*field, ToRows); },
                     [field](BattleDataInfo& b, const Keyed<AttrRows>& v) { FromKeyed(b.*field, v, FromRows); }};
}
auto SkillMap(OrderedMap<int32_t, Ints> BattleDataInfo::*field) {
    // The values are plain integer lists, so kSame serves both ways: {[2] = {101, 102}} stores
    // that list under key 2.
    return std::pair{[field](const BattleDataInfo& b) { return ToKeyed<Ints, Ints>(b.*field, kSame); },
                     [field](BattleDataInfo& b, const Keyed<Ints>& v) { FromKeyed(b.*field, v, kSame); }};
}

void RegisterBattle(Engine::LuaState& state) {
    using B = BattleDataInfo;
    // Held in a variable so the chain can pause while the getter and setter pairs for the maps are
    // unpacked further down.
    auto builder = state.BeginClass<B>("BattleDataInfo");
    // Named puts the member in front of a failure's text, so an exception saying "x" from
    // AddAtkTeam reads "BattleDataInfo.AddAtkTeam: x". A null result of GetRoundTeamInterval
    // reaches Lua as nil through Maybe. The setters of the four role fields ignore their argument,
    // because Cleared has already refused any table that is not empty.
    builder.Constructor<>()
        .Method("AddAttr", &B::AddAttr)
        .Method("AddDefAttr", &B::AddDefAttr)
        .Method("AddSkill", &B::AddSkill)
        .Method("AddDefSkill", &B::AddDefSkill)
        .Method("AddNeutralSkill", &B::AddNeutralSkill)
        .Method("AddAtkTeam",
                [](B& b, const TeamData& t) { Named("BattleDataInfo.AddAtkTeam", [&] { b.AddAtkTeam(t); }); })
        .Method("AddDefTeam",
                [](B& b, const TeamData& t) { Named("BattleDataInfo.AddDefTeam", [&] { b.AddDefTeam(t); }); })
        .Method("AddNeutral",
                [](B& b, const RoleBaseData& r) { Named("BattleDataInfo.AddNeutral", [&] { b.AddNeutral(r); }); })
        .Method("AddOperationInfo", &B::AddOperationInfo)
        .Method("SetRoundInterval", [](B& b, const Ints& v) { b.SetRoundInterval(v); })
        .Method("GetRoundInterval", [](B& b) { return b.GetRoundInterval(); })
        .Method("SetRoundTeamInterval", [](B& b, const std::vector<Ints>& v) { b.SetRoundTeamInterval(v); })
        .Method("GetRoundTeamInterval", [](B& b) { return Maybe<Ints>{b.GetRoundTeamInterval()}; })
        // Battle roles are no bound class: scripts see their ids and may only clear these fields.
        .Property(
            "players", [](const B& b) { return Cleared<std::vector<Keyed<int64_t>>>{TeamIds(b.players)}; },
            [](B& b, const Cleared<std::vector<Keyed<int64_t>>>&) { b.players.clear(); })
        .Property(
            "playersDef", [](const B& b) { return Cleared<std::vector<Keyed<int64_t>>>{TeamIds(b.playersDef)}; },
            [](B& b, const Cleared<std::vector<Keyed<int64_t>>>&) { b.playersDef.clear(); })
        .Property(
            "atkSubs", [](const B& b) { return Cleared<std::vector<int64_t>>{Ids(b.atkSubs)}; },
            [](B& b, const Cleared<std::vector<int64_t>>&) { b.atkSubs.clear(); })
        .Property(
            "neutrals", [](const B& b) { return Cleared<std::vector<int64_t>>{Ids(b.neutrals)}; },
            [](B& b, const Cleared<std::vector<int64_t>>&) { b.neutrals.clear(); })
        .Property("exeClass", &B::exeClass)
        .Property("randIntSeed", &B::randIntSeed)
        .Property("chapterId", &B::chapterId)
        .Property("chapterStay", &B::chapterStay);
    // Property takes the getter and the setter as separate arguments, so each pair is split into
    // two names first.
    auto [attrGet, attrSet] = AttrMap(&B::addAttr);
    auto [defAttrGet, defAttrSet] = AttrMap(&B::addDefAttr);
    auto [skillGet, skillSet] = SkillMap(&B::addSkill);
    auto [defSkillGet, defSkillSet] = SkillMap(&B::addDefSkill);
    builder.Property("addAttr", attrGet, attrSet)
        .Property("addDefAttr", defAttrGet, defAttrSet)
        .Property("addSkill", skillGet, skillSet)
        .Property("addDefSkill", defSkillGet, defSkillSet)
        .Property("addNeutralSkill", &B::addNeutralSkill)
        // Each cast as [hero uid, battle clock in raw milliseconds], as AddOperationInfo takes it.
        .Property(
            "operationInfos",
            [](const B& b) {
                // Rows are 64-bit because of the hero uid; the clock's raw integer is only
                // widened, so nothing is lost on a read.
                std::vector<Row<int64_t, 2>> rows;
                for (const OperationInfo& op : b.operationInfos) rows.push_back({{op.heroUid, op.time._val}});
                return rows;
            },
            [](B& b, const std::vector<Row<int64_t, 2>>& rows) {
                // The new list is built aside and moved in after the last row has passed, so a
                // throw on the third row leaves the old casts in place.
                std::vector<OperationInfo> ops;
                for (const auto& row : rows) {
                    // The row check admits 64-bit integers, but the clock is stored in 32:
                    // 3000000000 would wrap to a negative time in the cast below. Going through
                    // double is harmless here, as integers up to 2^53 convert exactly and larger
                    // ones stay far out of range.
                    if (!Engine::LuaStack<int32_t>::Fits(double(row.values[1])))
                        throw std::out_of_range("BattleDataInfo.operationInfos: time " + std::to_string(row.values[1]) +
                                                " is outside the 32-bit range");
                    // The time goes in as a raw value, mirroring the _val that the getter reads.
                    ops.push_back(OperationInfo{row.values[0], LFloat(true, int32_t(row.values[1]))});
                }
                b.operationInfos = std::move(ops);
            })
        .Property(
            "chapterFormation", [](const B& b) { return ToKeyed<int64_t, int64_t>(b.chapterFormation, kSame); },
            [](B& b, const Keyed<int64_t>& v) { FromKeyed(b.chapterFormation, v, kSame); });
}

}  // namespace

// The battle set-up records scripts build and hand to the facade; each is co-owned by Lua.
void RegisterBattleRecords(Engine::LuaState& state) {
    // ItemData's role property is bound before the RoleBaseData class is registered. ClassOf is
    // consulted when a value crosses, so all three steps must be done before a script uses these
    // records.
    RegisterItems(state);
    RegisterRoles(state);
    RegisterBattle(state);
}

}  // namespace Corvane::ScriptFacade
