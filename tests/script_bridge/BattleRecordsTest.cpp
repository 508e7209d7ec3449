/*
 * Checks how the battle record classes behave when Lua scripts read and write them. Scripts run in
 * the fixture's Lua state, and results are compared either as text through the Dump function or on
 * the C++ object behind a Lua global. Three rules run through the tests: arrays and maps cross the
 * border as copies, object fields share their object, and a write that fails changes nothing.
 * Battle role fields are a special case that scripts see as ids and can only empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "LuaHostFixture.h"
#include "battle/BattleDataInfo.h"
#include "battle/FixtureBattles.h"
#include "battle/RoleBaseData.h"
#include "battle/TeamData.h"
#include "battle/WearInfo.h"
#include "battle/items/ItemData.h"
#include "engine/lua/LuaClass.h"

namespace Corvane {
namespace {

// A value written as text with its table keys sorted, objects as their class, so that reads compare.
const char* const kDump = R"(
function Dump(v)
  if type(v) == 'table' then
    local keys = {}
    for k in pairs(v) do keys[#keys + 1] = k end
    table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
    local parts = {}
    for _, k in ipairs(keys) do parts[#parts + 1] = tostring(k) .. '=' .. Dump(v[k]) end
    return '{' .. table.concat(parts, ',') .. '}'
  elseif type(v) == 'userdata' then
    for _, name in ipairs({'WearInfo', 'ItemData', 'RoleBaseData', 'TeamData', 'BattleDataInfo'}) do
      if getmetatable(v) == getmetatable(_G[name]()) then return name end
    end
    return 'userdata'
  end
  return tostring(v)
end
)";

// With the fixture battles' config set: roles are built from their config rows.
class BattleRecords : public LuaHostFixture {
protected:
    // The config is loaded once for the whole suite and dropped after its last test, so tests
    // share it and must not change it.
    static void SetUpTestSuite() { FixtureBattles::LoadConfig(); }
    static void TearDownTestSuite() { FixtureBattles::DisposeConfig(); }
    // Dump is defined afresh for each test, before its body runs.
    BattleRecords() { Do(kDump); }
    // The bound object in the global `name`.
    template <class T>
    T* Global(const char* name) {
        // The pointer stays usable after the pop because the global still refers to the object; it
        // is good for as long as the script keeps it there.
        lua_getglobal(L(), name);
        T* object = Engine::ToBound<T>(L(), -1);
        lua_pop(L(), 1);
        return object;
    }
    // A chunk that unexpectedly succeeds is reported without ending the test, so the remaining
    // rows of a table still run.
    std::string Fails(const std::string& chunk) {
        auto r = host->State()->DoString(chunk);
        EXPECT_FALSE(r.Ok()) << chunk;
        return r.error;
    }
};

// Every rw field reads back what a script wrote, as a value of its own shape.
TEST_F(BattleRecords, EveryReadWriteFieldReadsBackWhatWasWritten) {
    // Dump sorts keys as text and prints numbers through Lua's tostring, which keeps 14
    // significant digits. So 9007199254740991 shows as 9.007199254741e+15, and the row proves the
    // size of the value but not its last digits. Keys of maps may be 0 or negative, as the rows
    // with [0] and [-1] show.
    const struct {
        const char* object;  // constructor
        const char* field;
        const char* value;  // Lua expression
        const char* dump;   // Dump of the read
    } cases[] = {
        {"WearInfo", "posInt", "6", "6"},
        {"WearInfo", "isOpen", "true", "true"},
        {"WearInfo", "item", "ItemData()", "ItemData"},
        {"ItemData", "getType", "3", "3"},
        {"ItemData", "goodsUnid", "20001", "20001"},
        {"ItemData", "addSum", "9007199254740991", "9.007199254741e+15"},
        {"ItemData", "goodsId", "-4", "-4"},
        {"ItemData", "GGradeClass", "5", "5"},
        {"ItemData", "otherUnionId", "2", "2"},
        {"ItemData", "starClassInt", "3", "3"},
        {"ItemData", "role", "RoleBaseData()", "RoleBaseData"},
        {"ItemData", "lv", "12", "12"},
        {"RoleBaseData", "heroId", "100000001", "100000001"},
        {"RoleBaseData", "heroUnid", "10001", "10001"},
        {"RoleBaseData", "HGradeInt", "30", "30"},
        {"RoleBaseData", "HGradeClass", "4", "4"},
        {"RoleBaseData", "RoleAttrType", "{30, 250}", "{1=30,2=250}"},
        {"RoleBaseData", "equips", "{WearInfo(), WearInfo()}", "{1=WearInfo,2=WearInfo}"},
        {"RoleBaseData", "hpRatio", "5000", "5000"},
        {"RoleBaseData", "energyRatio", "0", "0"},
        {"RoleBaseData", "heroExclusiveLv", "2", "2"},
        {"RoleBaseData", "attrRatio", "12000", "12000"},
        {"RoleBaseData", "skillLvList", "{1, 2, 3}", "{1=1,2=2,3=3}"},
        {"RoleBaseData", "warEquips", "{WearInfo()}", "{1=WearInfo}"},
        {"RoleBaseData", "otherSkill", "{}", "{}"},
        {"RoleBaseData", "otherAttr", "{{2, 1, 500}, {3, 2, 100}}", "{1={1=2,2=1,3=500},2={1=3,2=2,3=100}}"},
        {"BattleDataInfo", "exeClass", "4", "4"},
        {"BattleDataInfo", "randIntSeed", "7845", "7845"},
        {"BattleDataInfo", "chapterId", "30000001", "30000001"},
        {"BattleDataInfo", "chapterStay", "2", "2"},
        {"BattleDataInfo", "addAttr", "{[0] = {{2, 1, 5000}}, [10001] = {{3, 1, 1}, {4, 2, 2}}}",
         "{0={1={1=2,2=1,3=5000}},10001={1={1=3,2=1,3=1},2={1=4,2=2,3=2}}}"},
        {"BattleDataInfo", "addDefAttr", "{[2] = {}}", "{2={}}"},
        {"BattleDataInfo", "addSkill", "{[0] = {501, 502}}", "{0={1=501,2=502}}"},
        {"BattleDataInfo", "addDefSkill", "{[-1] = {7}}", "{-1={1=7}}"},
        {"BattleDataInfo", "addNeutralSkill", "{9, 8}", "{1=9,2=8}"},
        {"BattleDataInfo", "operationInfos", "{{100, 61500}, {101, -3}}", "{1={1=100,2=61500},2={1=101,2=-3}}"},
        {"BattleDataInfo", "chapterFormation", "{[1] = 555, [4] = 666}", "{1=555,4=666}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.object) + "." + c.field);
        // Each row gets a new object, so no value is left over from the row before.
        Do(std::string("o = ") + c.object + "(); o." + c.field + " = " + c.value);
        EXPECT_EQ(Eval(std::string("Dump(o.") + c.field + ")"), c.dump);
    }
}

TEST_F(BattleRecords, WritesReachTheRecordAndArraysAreValues) {
    // Each change after an assignment is aimed at a copy: `a` is a table made by the read, `w` was
    // copied into the array while posInt was 2, and r.equips[1] is a fresh object. The method
    // calls AddAttr, by contrast, work on the record itself.
    Do(R"(
r = RoleBaseData()
r.RoleAttrType = {30}
local a = r.RoleAttrType
a[1] = 99; a[2] = 1
w = WearInfo()
w.posInt = 2
r.equips = {w}
w.posInt = 5                 -- the record holds a copy
r.equips[1].posInt = 6       -- and so does a read
r:AddAttr(2, 1, 500)
local rows = r.otherAttr
rows[1][3] = 0
b = BattleDataInfo()
b.addAttr = {[7] = {{1, 1, 1}}, [0] = {{2, 1, 2}}}
b:AddAttr(3, 1, 3, 7)
b.chapterFormation = {[4] = 666, [1] = 555}
)");
    RoleBaseData* role = Global<RoleBaseData>("r");
    ASSERT_NE(role, nullptr);
    // Neither the 99 nor the added second element arrived, so the record still holds the one value
    // 30.
    EXPECT_EQ(role->RoleAttrType, std::vector<int32_t>{30});
    ASSERT_EQ(role->equips.size(), 1u);
    // posInt is still 2: the later 5 went to the script's own object and the 6 to a temporary.
    EXPECT_EQ(role->equips[0].posInt, 2);
    // The zero written into rows[1][3] changed the table that was read, so the stored third number
    // remains 500.
    EXPECT_EQ(role->otherAttr, (std::vector<AttrEntry>{{2, 1, 500}}));
    BattleDataInfo* info = Global<BattleDataInfo>("b");
    ASSERT_NE(info, nullptr);
    // A map written from Lua is stored in ascending key order; later adds append to their key.
    std::vector<int32_t> keys;
    // The script named key 7 before key 0, and the entries come out as 0, 7. Sorting gives a fixed
    // order, since a Lua table has none.
    for (const auto& entry : info->addAttr) keys.push_back(entry.key);
    EXPECT_EQ(keys, (std::vector<int32_t>{0, 7}));
    // The last argument of AddAttr is the key, so (3, 1, 3, 7) adds the row {3, 1, 3} behind the
    // {1, 1, 1} already stored under 7.
    EXPECT_EQ(*info->addAttr.Find(7), (BattleDataInfo::AttrEntries{{1, 1, 1}, {3, 1, 3}}));
    std::vector<int32_t> slots;
    for (const auto& entry : info->chapterFormation) slots.push_back(entry.key);
    EXPECT_EQ(slots, (std::vector<int32_t>{1, 4}));
}

// Unlike array elements, a single object field keeps a reference. heroId is set after the hero was
// assigned and still shows through item.role, and lv set through w.item arrives at the item
// itself.
TEST_F(BattleRecords, ObjectFieldsShareTheirObject) {
    Do(R"(
item = ItemData()
hero = RoleBaseData()
item.role = hero
hero.heroId = 9
w = WearInfo()
w.item = item
w.item.lv = 7
)");
    EXPECT_EQ(Eval("item.role.heroId"), "9");
    ItemData* item = Global<ItemData>("item");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->lv, 7);
    // The same address on both sides proves sharing; equal field values alone would also fit a
    // copy.
    EXPECT_EQ(item->role.get(), Global<RoleBaseData>("hero"));
    // Assigning nil releases the reference, and an empty field reads back as nil rather than
    // raising an error.
    Do("item.role = nil");
    EXPECT_EQ(item->role, nullptr);
    EXPECT_EQ(Eval("item.role"), "nil");
}

// Covers the team's position array, its role list, an item's attribute rows and the round queues.
// Slots count from 0 in AddPos but from 1 in the table that scripts read.
TEST_F(BattleRecords, TeamsAndQueuesAsScriptsSeeThem) {
    Do(R"(
t = TeamData()
for i, id in ipairs({100, 101}) do
  local r = RoleBaseData(); r.heroId = id; r.heroUnid = 10001; t:AddRole(r); t:AddPos(i - 1, id)
end
t:AddPos(7, 101)   -- slot 7 mod 6
item = ItemData()
item:AddAttr(2, 1, 50)
)");
    // Slots 0 and 1 hold 100 and 101 and show as keys 1 and 2. The extra call for slot 7 lands on
    // 7 mod 6 = 1, which already held 101, and unused slots read 0.
    EXPECT_EQ(Eval("Dump(t.Positions)"), "{1=100,2=101,3=0,4=0,5=0,6=0}");
    EXPECT_EQ(Eval("Dump(t.Roles)"), "{1=RoleBaseData,2=RoleBaseData}");
    EXPECT_EQ(Eval("t.Roles[2].heroId"), "101");
    Do("t.Roles[1].heroId = 5");  // a copy
    // Indexing Roles reads a copy of the list, so the 5 was written to a copy and the team's first
    // role keeps 100.
    EXPECT_EQ(Global<TeamData>("t")->Roles[0].heroId, 100);
    EXPECT_EQ(Eval("Dump(item.attList)"), "{1={1=2,2=1,3=50}}");

    // The round queues: the last value again once drained; no delay array before one was set.
    Do("b = BattleDataInfo()");
    // With nothing set the plain interval answers 2, while the team interval has no array to give
    // and answers nil.
    EXPECT_EQ(Eval("b:GetRoundInterval()"), "2");
    EXPECT_EQ(Eval("b:GetRoundTeamInterval()"), "nil");
    Do("b:SetRoundInterval({5, 6}); b:SetRoundTeamInterval({{1, 2}, {3}})");
    // Lua calls from left to right: 5, then 6, then 6 again because the queue has run out, joined
    // to "566".
    EXPECT_EQ(Eval("b:GetRoundInterval() .. b:GetRoundInterval() .. b:GetRoundInterval()"), "566");
    // The queue of arrays follows the same rule: {1, 2}, {3} and then {3} once more.
    EXPECT_EQ(Eval("Dump({b:GetRoundTeamInterval(), b:GetRoundTeamInterval(), b:GetRoundTeamInterval()})"),
              "{1={1=1,2=2},2={1=3},3={1=3}}");
}

// The fields of battle roles read as ids, per team a slot-to-id table, and can only be cleared.
TEST_F(BattleRecords, BattleRoleFieldsReadAsIdsAndOnlyClear) {
    // Builds two attacking teams, one defending team and a neutral role, then adds to the other
    // fields through their methods. The helper puts the i-th id on slot i - 1.
    Do(R"(
local function team(ids)
  local t = TeamData()
  for i, id in ipairs(ids) do
    local r = RoleBaseData(); r.heroId = id; r.heroUnid = 10001; r.RoleAttrType = {1}
    t:AddRole(r); t:AddPos(i - 1, id)
  end
  return t
end
b = BattleDataInfo()
b:AddAtkTeam(team({100, 101}))
b:AddAtkTeam(team({110}))
b:AddDefTeam(team({300}))
local n = RoleBaseData(); n.heroId = 900; n.heroUnid = 10001; n.RoleAttrType = {1}
b:AddNeutral(n)
b:AddSkill(501, 0); b:AddDefSkill(502, 1); b:AddNeutralSkill(503); b:AddDefAttr(2, 1, 9, 0)
b:AddOperationInfo(100, 61500)
)");
    // Teams are numbered from 1 and slots from 0. The second attacking team adds 110 to both
    // players and atkSubs, yet chapterFormation keeps the slots of the first team, so 110 does not
    // replace 100 on slot 0. For the Add methods with a key the last argument is that key:
    // AddDefSkill(502, 1) lands under 1.
    const struct {
        const char* field;
        const char* dump;
    } reads[] = {
        {"players", "{1={0=100,1=101},2={0=110}}"},
        {"playersDef", "{1={0=300}}"},
        {"atkSubs", "{1=110}"},
        {"neutrals", "{1=900}"},
        {"chapterFormation", "{0=100,1=101}"},
        {"addSkill", "{0={1=501}}"},
        {"addDefSkill", "{1={1=502}}"},
        {"addNeutralSkill", "{1=503}"},
        {"addDefAttr", "{0={1={1=2,2=1,3=9}}}"},
        {"operationInfos", "{1={1=100,2=61500}}"},
    };
    for (const auto& r : reads) EXPECT_EQ(Eval(std::string("Dump(b.") + r.field + ")"), r.dump) << r.field;
    BattleDataInfo* info = Global<BattleDataInfo>("b");
    ASSERT_NE(info, nullptr);
    // A table with a single element is already refused, and the error must name class and field.
    for (const char* field : {"players", "playersDef", "atkSubs", "neutrals"}) {
        const std::string error = Fails(std::string("b.") + field + " = {0}");
        EXPECT_NE(error.find(std::string("BattleDataInfo.") + field), std::string::npos) << error;
    }
    // Both teams are still there, so the refused writes did not clear the list on their way to
    // failing.
    EXPECT_EQ(info->players.size(), 2u);
    // The empty table is the one value these fields accept, and it empties them.
    Do("b.players = {}; b.playersDef = {}; b.atkSubs = {}; b.neutrals = {}");
    EXPECT_TRUE(info->players.empty());
    EXPECT_TRUE(info->playersDef.empty());
    EXPECT_TRUE(info->atkSubs.empty());
    EXPECT_TRUE(info->neutrals.empty());
}

TEST_F(BattleRecords, BadWritesAreErrorsNamingTheMemberAndLeaveTheRecordUnchanged) {
    Do(R"(
r = RoleBaseData(); r.heroUnid = 10001; r.RoleAttrType = {1}; r:AddAttr(2, 1, 500); r.equips = {WearInfo()}
i = ItemData()
w = WearInfo()
b = BattleDataInfo(); b:AddSkill(501, 0); b:AddAttr(2, 1, 5, 0); b:AddOperationInfo(100, 5)
b.chapterFormation = {[1] = 555}
)");
    // A Lua expression evaluated once before and once after the bad writes. Empty fields such as
    // i.role and w.item are nil and leave no key in the dump, so a write that wrongly filled one
    // would show up as an additional key.
    const char* const before = "Dump({r.heroUnid, r.hpRatio, r.heroId, r.RoleAttrType, r.otherAttr, #r.equips, i.addSum, "
                               "i.role, w.item, w.posInt, b.addAttr, b.addSkill, b.operationInfos, b.chapterFormation, "
                               "b.exeClass, b.addNeutralSkill})";
    const std::string unchanged = Eval(before);
    // Rows cover range, type and shape. 2^31 is one above the largest int32_t, 2147483647, and
    // 2^63 one above the largest int64_t. The string '1' is not turned into a number, fractions
    // are refused, and an attribute row needs exactly three numbers. Some tables begin with a
    // valid entry, such as {[0] = {{1, 2, 3}}, x = {}}, so storing entries while still checking
    // would be noticed.
    const struct {
        const char* chunk;
        const char* member;
    } cases[] = {
        {"r.heroUnid = 2^31", "RoleBaseData.heroUnid"},
        {"r.hpRatio = 1.5", "RoleBaseData.hpRatio"},
        {"r.heroId = '1'", "RoleBaseData.heroId"},
        {"r.RoleAttrType = {1, 'x'}", "RoleBaseData.RoleAttrType"},
        {"r.RoleAttrType = 5", "RoleBaseData.RoleAttrType"},
        {"r.otherAttr = {{1, 2}}", "RoleBaseData.otherAttr"},
        {"r.otherAttr = {{1, 2, 3, 4}}", "RoleBaseData.otherAttr"},
        {"r.equips = {WearInfo(), 1}", "RoleBaseData.equips"},
        {"r.equips = {ItemData()}", "RoleBaseData.equips"},
        {"r:AddAttr(1, 2)", "RoleBaseData.AddAttr"},
        {"i.addSum = 2^63", "ItemData.addSum"},
        {"i.role = ItemData()", "ItemData.role"},
        {"i.attList = {}", "attList"},
        {"w.item = RoleBaseData()", "WearInfo.item"},
        {"w.posInt = true", "WearInfo.posInt"},
        {"b.addAttr = {[0] = {{1, 2, 3}}, x = {}}", "BattleDataInfo.addAttr"},
        {"b.addAttr = {[0.5] = {}}", "BattleDataInfo.addAttr"},
        {"b.addSkill = {[0] = {'a'}}", "BattleDataInfo.addSkill"},
        {"b.addSkill = {[2^31] = {1}}", "BattleDataInfo.addSkill"},
        {"b.operationInfos = {{100, 2^40}}", "BattleDataInfo.operationInfos"},
        {"b.operationInfos = {{100}}", "BattleDataInfo.operationInfos"},
        {"b.chapterFormation = {[1] = 'x'}", "BattleDataInfo.chapterFormation"},
        {"b.exeClass = nil", "BattleDataInfo.exeClass"},
        {"b.addNeutralSkill = {1.5}", "BattleDataInfo.addNeutralSkill"},
        {"b:AddSkill(2^32, 0)", "BattleDataInfo.AddSkill"},
        {"b:AddOperationInfo(100, 2^31)", "BattleDataInfo.AddOperationInfo"},
        {"b:AddAtkTeam(r)", "BattleDataInfo.AddAtkTeam"},
        {"b:AddNeutral(nil)", "BattleDataInfo.AddNeutral"},
        {"b:SetRoundTeamInterval({1, 2})", "BattleDataInfo.SetRoundTeamInterval"},
        {"TeamData():AddPos(0, 'x')", "TeamData.AddPos"},
        {"TeamData().Positions = {}", "Positions"},
    };
    for (const auto& c : cases) {
        const std::string error = Fails(c.chunk);
        // The text is searched rather than compared whole, so wording may change as long as the
        // member's name stays in it.
        EXPECT_NE(error.find(c.member), std::string::npos) << c.chunk << ": " << error;
    }
    // One comparison after all rows: it shows that some write got through but not which one.
    EXPECT_EQ(Eval(before), unchanged);
    // Looked up on the C++ object, because the script's getter hands out the queue's entries one
    // by one instead of showing them all.
    EXPECT_EQ(Global<BattleDataInfo>("b")->roundTeamInterval.size(), 0u);
}

// Both roles carry id 100 and the team places 100 on slot 0, so both resolve to the same slot, and
// the slot-to-role table cannot take the second.
TEST_F(BattleRecords, ATeamWithTwoRolesOnOneSlotIsRefusedNamingTheMember) {
    Do(R"(
t = TeamData()
for _ = 1, 2 do
  local r = RoleBaseData(); r.heroId = 100; r.heroUnid = 10001; r.RoleAttrType = {1}; t:AddRole(r)
end
t:AddPos(0, 100)
b = BattleDataInfo()
)");
    const std::string error = Fails("b:AddAtkTeam(t)");
    EXPECT_NE(error.find("BattleDataInfo.AddAtkTeam"), std::string::npos) << error;
    EXPECT_NE(error.find("duplicate key"), std::string::npos) << error;
    BattleDataInfo* info = Global<BattleDataInfo>("b");
    ASSERT_NE(info, nullptr);
    // Refusal has to leave no half-added team: no entry in players, no formation slot and no mark
    // that a formation was set.
    EXPECT_TRUE(info->players.empty());
    EXPECT_EQ(info->chapterFormation.Count(), 0u);
    EXPECT_FALSE(info->isSetFormation);
}

}  // namespace
}  // namespace Corvane
