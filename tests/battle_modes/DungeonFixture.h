#pragma once
// The dungeon tests' world: a fixed wall clock the test can move, a player team bound as the game
// manager's, and a hero config row so heroes brought in are real attacking roles.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/Team.h"
#include "battle/roles/RoleTestSupport.h"
#include "battle/roster/GameTeam.h"
#include "battle_modes/BaseDungeonData.h"
#include "battle_modes/EscapeData.h"
#include "engine/core/TestWorld.h"
#include "framework/core/SingletonState.h"

namespace Corvane::DungeonTest {

class DungeonFixture : public RoleTest::RoleFixture {
protected:
    void SetUp() override {
        RoleFixture::SetUp();
        SingletonState::ResetAll();
        using namespace RoleTest;  // NOLINT: the role tests' row builders
        Load(Tables().heroConfigMap, {Row(kHero, "\"attrs\":" + Ints(Values(10000)))});
        LoadLevelRows();
        GameTeam::Bind(&team);
    }
    void TearDown() override {
        GameTeam::Bind(nullptr);
        RoleFixture::TearDown();
    }

    static RoleBaseData Hero(int64_t id) {
        RoleBaseData role;
        role.heroId = id;
        role.heroUnid = RoleTest::kHero;
        role.RoleAttrType = {1};
        return role;
    }
    // An escape record of `actions` actions named "a0", "a1", ... and the given heroes.
    static std::shared_ptr<EscapeData> Record(int actions, std::vector<int64_t> heroes = {}) {
        auto data = std::make_shared<EscapeData>();
        data->type = 1;
        data->chapterUnid = "ch-7";
        data->posIndex = 0;
        for (int i = 0; i < actions; ++i) data->AddAction({"a" + std::to_string(i), i, "arg"});
        for (int64_t id : heroes) data->AddRole(Hero(id));
        return data;
    }
    static std::vector<int64_t> Ids(const UserSystem::RoleList& list) {
        std::vector<int64_t> ids;
        for (const auto& h : list) ids.push_back(h->Id);
        return ids;
    }

    int64_t nowMs = Engine::TestWorld::kUtcNow;
    Engine::TestWorld world{Settings()};
    Team team;

private:
    Engine::WorldSettings Settings() {
        Engine::WorldSettings s;
        s.utcNow = [this] { return nowMs; };
        return s;
    }
};

}  // namespace Corvane::DungeonTest
