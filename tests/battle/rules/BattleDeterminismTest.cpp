#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "battle/BattleMgr.h"
#include "battle/rules/BattleHash.h"
#include "battle/rules/RulesFixture.h"

namespace Corvane {
namespace {

using RulesTest::ModeRow;

// A 6v6 battle of two rounds whose roles, every 0.1 s on their own timers, draw from the battle's
// generator, step by the draw and now and then fall: the draws follow the registry's order, the
// deaths end rounds, so the per-frame digests follow every rule of the frame.
class BattleDeterminismTest : public RulesTest::RulesFixture {
protected:
    struct Run {
        std::vector<uint64_t> hashes;
        std::vector<std::pair<int32_t, std::string>> draws;  // value and the step that drew it
        std::vector<BattleResult> results;
        bool operator==(const Run&) const = default;
    };

    void SetUp() override {
        RulesFixture::SetUp();
        Modes({ModeRow::TwoRounds()});
    }

    static void Script(const std::shared_ptr<HeroPlayer>& role) {
        std::weak_ptr<HeroPlayer> weak = role;
        role->timer.DelayCall(LFloat(true, 100), [weak] {
            auto r = weak.lock();
            if (!r || r->isDie || !r->Ctrl) return;
            auto& rules = dynamic_cast<BattleCtrl&>(*r->Ctrl->BattleCtrl);
            const int32_t draw = rules.Draw("Script");
            LVector3 p = r->get_position();
            p._x += draw % 200 - 100;
            r->set_position(p);
            if (draw < 150) {
                r->isDie = true;
                r->OnDie();
                return;
            }
            Script(r);
        });
    }

    void Fill(BattleDataInfo& record, int32_t seed) {
        record.exeClass = 3;
        record.randIntSeed = seed;
        const std::vector<int32_t> six = {10001, 10002, 10003, 10004, 10005, 10006};
        for (int t = 0; t < 2; ++t) {
            record.players.push_back(Team(CampType::Atk, six, 100 + 10 * t));
            record.playersDef.push_back(Team(CampType::Def, six, 300 + 10 * t));
        }
        for (auto* teams : {&record.players, &record.playersDef})
            for (auto& team : *teams)
                for (const auto& e : team) Script(e.value);
    }

    Run Play(bool shown) {
        Run run;
        info = BattleDataInfo{};
        Fill(info, 7845);
        results.clear();
        Start(shown);
        battle->drawTrace = [&run](int32_t v, const char* step) { run.draws.emplace_back(v, step); };
        for (int frame = 0; frame < 4000 && results.empty(); ++frame) {
            TimerMgr::Update();
            if (results.empty()) run.hashes.push_back(BattleHash::Of(*game));
        }
        run.results = results;
        game->Dispose();
        game = nullptr;
        TimerMgr::Clear();
        return run;
    }
};

TEST_F(BattleDeterminismTest, TheSameBattleRunsTheSameEveryTimeShownOrNot) {
    const Run first = Play(false);
    ASSERT_EQ(first.results.size(), 1u);
    EXPECT_GE(first.results[0].size(), 1u);
    EXPECT_GT(first.draws.size(), 100u);
    EXPECT_GT(first.hashes.size(), 100u);
    // Every draw names the step that took it: here the roles' own script.
    std::set<std::string> steps;
    for (const auto& draw : first.draws) steps.insert(draw.second);
    EXPECT_EQ(steps, (std::set<std::string>{"Script"}));
    EXPECT_EQ(Play(false), first);
    EXPECT_EQ(Play(true), first);

    // The headless thread (its seed forced to 7845) steps through the same digests to the same
    // result.
    auto record = std::make_shared<BattleDataInfo>();
    Fill(*record, 1);
    std::vector<uint64_t> headless;
    BattleMgr::Hooks hooks;
    hooks.sleep = [] {};
    hooks.afterFrame = [&headless](const GameCtrl& g, bool complete) {
        if (!complete) headless.push_back(BattleHash::Of(g));
    };
    BattleMgr mgr(hooks, BattleRules::Make());
    ASSERT_TRUE(mgr.Do(record));
    mgr.Wait();
    EXPECT_TRUE(mgr.IsComplete());
    EXPECT_EQ(mgr.LastResult(), first.results[0]);
    EXPECT_EQ(headless, first.hashes);
}

TEST_F(BattleDeterminismTest, ADifferentSeedPartsWithinTheFirstFrames) {
    const Run first = Play(false);
    info = BattleDataInfo{};
    Fill(info, 7846);
    Start();
    std::vector<uint64_t> other;
    for (int frame = 0; frame < 5; ++frame) {
        TimerMgr::Update();
        other.push_back(BattleHash::Of(*game));
    }
    ASSERT_GE(first.hashes.size(), 5u);
    EXPECT_NE(other, std::vector<uint64_t>(first.hashes.begin(), first.hashes.begin() + 5));
}

}  // namespace
}  // namespace Corvane
