#pragma once
// Pieces of the role tests: config rows installed in the shared tables, stand-in skill groups,
// gear and rules, a battle with settable rule settings, and a recorder of a role's events.
#include <gtest/gtest.h>

#include <any>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleDoubles.h"
#include "battle/BattleMgr.h"
#include "battle/GameCtrl.h"
#include "battle/roles/HeroPlayer.h"
#include "battle/roles/IRoleBattleInfo.h"
#include "battle/roles/IRoleRules.h"
#include "framework/config/ConfigMap.h"

namespace Corvane::RoleTest {

// One table file in the tables' line layout: "{", one row per line, "}".
inline std::string File(const std::vector<std::string>& rows) {
    std::string text = "{\n";
    for (std::size_t i = 0; i < rows.size(); ++i) text += rows[i] + (i + 1 < rows.size() ? ",\n" : "\n");
    return text + "}\n";
}

inline std::string Ints(const std::vector<int32_t>& values) {
    std::string s = "[";
    for (std::size_t i = 0; i < values.size(); ++i) s += (i ? "," : "") + std::to_string(values[i]);
    return s + "]";
}

// A "key": {row} line of a table.
inline std::string Row(int32_t key, const std::string& fields) {
    return "\"" + std::to_string(key) + "\": {\"id\":" + std::to_string(key) + (fields.empty() ? "" : ",") +
           fields + "}";
}

// 32 values, all `value` unless set.
inline std::vector<int32_t> Values(int32_t value, std::initializer_list<std::pair<int, int32_t>> set = {}) {
    std::vector<int32_t> v(32, value);
    for (auto [i, x] : set) v[std::size_t(i)] = x;
    return v;
}

// The role row most tests use.
inline constexpr int32_t kHero = 10001;

// A stand-in skill group with settable answers; records what the role asks of it.
class FakeSkill : public ISkillGroup {
public:
    int32_t id = 0;
    int32_t skillType = 1;
    int32_t subType = 2;
    std::vector<int32_t> typeCon;
    std::vector<std::vector<int32_t>> typeValue;
    std::vector<int32_t> runes;
    LFloat distance;
    int32_t level = 0;    // skill level it was built with
    int32_t roleLv = -1;  // last ResetByRoleLv
    bool canExe = true;
    int completes = 0;
    int initStates = 0;

    int32_t Id() const override { return id; }
    int32_t SkillType() const override { return skillType; }
    int32_t SubType() const override { return subType; }
    const std::vector<int32_t>& TypeCon() const override { return typeCon; }
    const std::vector<std::vector<int32_t>>& TypeValue() const override { return typeValue; }
    const std::vector<int32_t>& Runes() const override { return runes; }
    LFloat Distance() const override { return distance; }
    void ResetByRoleLv(int32_t lv) override { roleLv = lv; }
    bool CanExe() const override { return canExe; }
    void Complete() override { ++completes; }
    void InitState() override { ++initStates; }
};

// Gear with a settable row and skill lists.
class FakeGear : public IRoleGear {
public:
    AttrRow row{};
    std::vector<int32_t> skills;
    std::vector<int32_t> removeSkills;
    int32_t lv = 0;
    const AttrRow& Attrs() const override { return row; }
    std::vector<int32_t> Skills() const override { return skills; }
    std::vector<int32_t> RemoveSkills() const override { return removeSkills; }
    int32_t Lv() const override { return lv; }
    void UpdateLv(int32_t value) override { lv = value; }
};

// Rules built from templates: a skill id makes a copy of its template (no template: no group).
class FakeRules : public IRoleRules {
public:
    std::map<int32_t, FakeSkill> templates;
    FakeGear equipments, runes, exclusive;  // copied into each role built
    mutable std::vector<std::shared_ptr<FakeSkill>> made;
    mutable std::vector<std::string> calls;
    bool attack = false;
    std::map<int32_t, bool> conditions;  // group id -> passive condition (default true)
    int32_t attrCombat = 0;

    FakeSkill& Skill(int32_t id, int32_t skillType = 1, int32_t subType = 2) {
        FakeSkill& s = templates[id];
        s.id = id;
        s.skillType = skillType;
        s.subType = subType;
        return s;
    }
    std::shared_ptr<ISkillGroup> CreateSkillGroup(int32_t id, int32_t level) const override {
        auto it = templates.find(id);
        if (it == templates.end()) return nullptr;
        auto g = std::make_shared<FakeSkill>(it->second);
        g->level = level;
        made.push_back(g);
        return g;
    }
    std::shared_ptr<IRoleGear> CreateEquipments(const std::vector<WearInfo>&, HeroPlayer&) const override {
        return std::make_shared<FakeGear>(equipments);
    }
    std::shared_ptr<IRoleGear> CreateEquipRunes(const std::vector<WearInfo>&, HeroPlayer&) const override {
        return std::make_shared<FakeGear>(runes);
    }
    std::shared_ptr<IRoleGear> CreateExclusiveEquip(HeroPlayer&) const override {
        return std::make_shared<FakeGear>(exclusive);
    }
    int32_t FormatAttrCombat(const AttrRow&) const override { return attrCombat; }
    bool Attack(HeroPlayer&) const override {
        calls.push_back("Attack");
        return attack;
    }
    void SubSkillOver(HeroPlayer&) const override { calls.push_back("SubSkillOver"); }
    void Run(HeroPlayer&, LFloat) const override { calls.push_back("Run"); }
    void Shift(HeroPlayer&, LFloat) const override { calls.push_back("Shift"); }
    void ExcutePassiveTrig(HeroPlayer&, int32_t trig) const override {
        calls.push_back("Trig " + std::to_string(trig));
    }
    bool ExcutePassiveCondition(HeroPlayer&, ISkillGroup& g) const override {
        calls.push_back("Condition " + std::to_string(g.Id()));
        auto it = conditions.find(g.Id());
        return it == conditions.end() || it->second;
    }
    void MarkDelayDestroy(SkillEffect&) const override { calls.push_back("DelayDestroy"); }
};

// A rules controller that also answers the role-facing rule settings.
class FakeBattleCtrl : public IBattleCtrl, public IRoleBattleInfo {
public:
    int32_t type = 0;
    bool inDungeon = false;
    int32_t chapterId = 0;
    bool autoFight = true;
    bool autoSkill = false;
    void EnterBattle(BattleDataInfo&) override {}
    void CheckComplete(HeroPlayer*) override {}
    int32_t GetBattleType() const override { return type; }
    void Update(LFloat) override {}
    void LateUpdate() override {}
    void Dispose() override {}
    bool InDungeon() const override { return inDungeon; }
    int32_t ChapterId() const override { return chapterId; }
    bool AutoFight() const override { return autoFight; }
    bool AutoSkill() const override { return autoSkill; }
};

// Records the events raised on one role, in order, as "id" or "id:payload".
class EventTrace {
public:
    std::vector<std::string> lines;

    void Listen(HeroPlayer& role, std::initializer_list<B_EventType> types) {
        for (B_EventType t : types) {
            probes_.push_back(std::make_unique<Probe>(Probe{this, t}));
            Probe* p = probes_.back().get();
            role.AddEventListener(t, HeroPlayer::Callback(p, &Plain));
            role.AddEventListener(t, HeroPlayer::CallbackT(p, &WithPayload));
        }
    }

private:
    struct Probe {
        EventTrace* trace;
        B_EventType type;
    };
    static void Plain(void* target) {
        auto* p = static_cast<Probe*>(target);
        p->trace->lines.push_back(std::to_string(int32_t(p->type)));
    }
    static void WithPayload(void* target, const std::any& payload) {
        auto* p = static_cast<Probe*>(target);
        std::string text = std::to_string(int32_t(p->type)) + ":";
        if (const auto* change = std::any_cast<AttrChange>(&payload)) {
            text += std::to_string((*change)[1]) + "=" + std::to_string((*change)[2]);
        } else if (const auto* id = std::any_cast<int64_t>(&payload)) {
            text += std::to_string(*id);
        } else if (const auto* role = std::any_cast<std::shared_ptr<HeroPlayer>>(&payload)) {
            text += *role ? "role " + std::to_string((*role)->Id) : "null";
        } else {
            text += "?";
        }
        p->trace->lines.push_back(text);
    }
    std::vector<std::unique_ptr<Probe>> probes_;
};

// Installs config rows in the shared tables and the stand-in rules; restores both afterwards.
// Attribute limits are wide open unless a test narrows them.
class RoleFixture : public testing::Test {
protected:
    void SetUp() override {
        rules = std::make_shared<FakeRules>();
        IRoleRules::Bind(rules);
        for (auto& limit : BattleMgr::AttrLimit) limit = {INT32_MIN, INT32_MAX};
        BattleMgr::CommonSkill.clear();
        BattleMgr::AtkHeroSkill.clear();
        BattleMgr::SlowRatio = LFloat(true, 300);
    }
    void TearDown() override {
        IRoleRules::Bind(nullptr);
        ConfigMap& t = ConfigMap::Instance();
        for (BaseConfig* table : std::initializer_list<BaseConfig*>{
                 &t.heroConfigMap, &t.monsterConfigMap, &t.heroAttrConfigMap, &t.monsterAttrConfigMap,
                 &t.deviceAttrConfigMap, &t.heroQualityUpMap, &t.deviceQualityUpMap, &t.campConfigMap,
                 &t.levelConfigMap}) {
            (void)table->Initialize("{\n}\n");
        }
        BattleMgr::AttrLimit = {};
        BattleMgr::CommonSkill.clear();
        BattleMgr::AtkHeroSkill.clear();
    }

    static void Load(BaseConfig& table, const std::vector<std::string>& rows) {
        ASSERT_TRUE(table.Initialize(File(rows)));
    }
    static ConfigMap& Tables() { return ConfigMap::Instance(); }
    // Level 1 rows of 1000 for every attribute, in the hero and the monster tables.
    static void LoadLevelRows() {
        Load(Tables().heroAttrConfigMap, {Row(20200001, "\"lv\":1,\"attrs\":" + Ints(Values(1000)))});
        Load(Tables().monsterAttrConfigMap, {Row(21500001, "\"lv\":1,\"attrs\":" + Ints(Values(1000)))});
    }

    // A battle whose rules controller is a FakeBattleCtrl.
    std::shared_ptr<GameCtrl> Battle() {
        auto game = std::make_shared<GameCtrl>(GameCtrl::Token{});
        battleCtrl = std::make_shared<FakeBattleCtrl>();
        game->BattleCtrl = battleCtrl;
        return game;
    }

    std::shared_ptr<FakeRules> rules;
    std::shared_ptr<FakeBattleCtrl> battleCtrl;
    Doubles::LogCapture log;
};

}  // namespace Corvane::RoleTest
