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
#include "battle/skills/ConfigTables.h"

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

// A skill.conf row: unlocked at level `unlock`, with no sub-skills or passive actions.
inline std::string SkillRow(int32_t id, int32_t type, int32_t subType, const std::string& fields = "",
                            int32_t unlock = 1) {
    return Row(id, "\"type\":" + std::to_string(type) + ",\"sub_type\":" + std::to_string(subType) +
                       ",\"unlock\":[" + std::to_string(unlock) +
                       "],\"fight\":[0],\"subskill\":[[]],\"passive_action\":[[]]" +
                       (fields.empty() ? "" : ",") + fields);
}

// The steps of the other battle parts, recorded; Attack and the passive conditions answer as set.
class FakeRules : public IRoleRules {
public:
    mutable std::vector<std::string> calls;
    bool attack = false;
    std::map<int32_t, bool> conditions;  // group id -> passive condition (default true)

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
    bool ExcutePassiveCondition(HeroPlayer&, SkillGroupInfo& g) const override {
        calls.push_back("Condition " + std::to_string(g.Id));
        auto it = conditions.find(g.Id);
        return it == conditions.end() || it->second;
    }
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
        // Every role with a rune set reads the rune ratio row (no bonus at any level here).
        Load(Tables().discreteDataConfigMap, {Row(EquipRunes::RatioDataId, "\"param\":[[1,0,0]]")});
    }
    void TearDown() override {
        IRoleRules::Bind(nullptr);
        ConfigMap& t = ConfigTables();
        for (BaseConfig* table : std::initializer_list<BaseConfig*>{
                 &t.heroConfigMap, &t.monsterConfigMap, &t.heroAttrConfigMap, &t.monsterAttrConfigMap,
                 &t.deviceAttrConfigMap, &t.heroQualityUpMap, &t.deviceQualityUpMap, &t.campConfigMap,
                 &t.levelConfigMap, &t.skillGroupConfigMap, &t.itemConfigMap, &t.equipConfigMap,
                 &t.exclusiveConfigMap, &t.discreteDataConfigMap}) {
            (void)table->Initialize("{\n}\n");
        }
        BattleMgr::AttrLimit = {};
        BattleMgr::CommonSkill.clear();
        BattleMgr::AtkHeroSkill.clear();
    }

    static void Skills(const std::vector<std::string>& rows) { Load(Tables().skillGroupConfigMap, rows); }
    static void Load(BaseConfig& table, const std::vector<std::string>& rows) {
        ASSERT_TRUE(table.Initialize(File(rows)));
    }
    static ConfigMap& Tables() { return ConfigTables(); }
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
