#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "battle_view/BattleInjured.h"
#include "battle_view/ViewVectors.h"
#include "engine/assets/AssetDecoder.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"

namespace Corvane {
namespace {

using Engine::Vector3;

class BattleInjuredTest : public ::testing::Test {
protected:
    // A mesh node facing `forward`, with the shake on it, after its first frame.
    BattleInjured* Shaker(Vector3 forward) {
        Engine::GameObject* mesh = Engine::GameObject::Create("mesh");
        mesh->transform()->SetRotation(ViewVectors::LookRotation(forward));
        auto* shake = mesh->AddComponent<BattleInjured>();
        shake->SetShake(true);  // before its first frame: nothing
        EXPECT_TRUE(shake->points.empty());
        world.Tick();
        EXPECT_TRUE(shake->isStart);
        EXPECT_FALSE(shake->enabled());
        return shake;
    }
    // Steps small frames until the jolt stops; answers the points it headed for, in order.
    std::vector<Vector3> Run(BattleInjured& shake, float dt) {
        std::vector<Vector3> visited{shake.dest};
        for (int i = 0; i < 10000 && shake.enabled(); ++i) {
            world.Tick(dt);
            const Vector3 at = shake.transform()->localPosition();
            EXPECT_LE(ViewVectors::Magnitude(at), shake.shakeLevel + shake.speed * dt + 1e-6f);
            if (shake.enabled() && !(shake.dest == visited.back())) visited.push_back(shake.dest);
        }
        return visited;
    }

    Engine::TestWorld world;
};

TEST_F(BattleInjuredTest, JoltVisitsBackCentreForwardBackCentreThenRestsAtZero) {
    for (Vector3 f : {Vector3{0, 0, 1}, Vector3{1, 0, 0}}) {
        SCOPED_TRACE(f.x);
        BattleInjured* shake = Shaker(f);
        shake->SetShake(true);
        EXPECT_TRUE(shake->enabled());
        const std::vector<Vector3> visited = Run(*shake, 0.0001f);
        const std::vector<Vector3> expected = {f * -0.02f, Vector3::zero(), f * 0.02f, f * -0.02f, Vector3::zero()};
        ASSERT_EQ(visited.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(visited[i].x, expected[i].x, 1e-6f) << i;
            EXPECT_NEAR(visited[i].z, expected[i].z, 1e-6f) << i;
        }
        EXPECT_FALSE(shake->enabled());
        EXPECT_EQ(shake->transform()->localPosition(), Vector3::zero());  // exactly
        EXPECT_EQ(shake->dir, Vector3::zero());
    }
}

TEST_F(BattleInjuredTest, StoppingMidwayRestsAtZeroAndMoreTimesAddRounds) {
    BattleInjured* shake = Shaker({0, 0, 1});
    shake->SetShake(true);
    world.Frames(3, 0.0002f);
    EXPECT_NE(shake->transform()->localPosition(), Vector3::zero());
    shake->SetShake(false);
    EXPECT_FALSE(shake->enabled());
    EXPECT_TRUE(shake->points.empty());
    EXPECT_EQ(shake->transform()->localPosition(), Vector3::zero());

    shake->times = 3;
    shake->SetShake(true);
    EXPECT_EQ(shake->points.size(), 7u);  // first point taken of 2 + 2 x 3
    EXPECT_EQ(Run(*shake, 0.0001f).size(), 8u);

    shake->times = 1;
    shake->SetShake(true);
    EXPECT_EQ(Run(*shake, 0.0001f).size(), 2u);  // back and centre only
}

// The jolt goes at 10 units per second of frame time: 0.02 back takes 2 ms.
TEST_F(BattleInjuredTest, SpeedIsUnitsPerSecondOfFrameTime) {
    BattleInjured* shake = Shaker({0, 0, 1});
    shake->SetShake(true);
    world.Tick(0.001f);
    EXPECT_NEAR(shake->transform()->localPosition().z, -0.01f, 1e-6f);
}

// A model asset authors the shake on its mesh node; the loaded model, and a pooled copy of it,
// jolts with the authored values. A field of the wrong type is logged and keeps its default.
TEST_F(BattleInjuredTest, ModelPrefabCarriesTheShake) {
    BattleInjured::Register();
    BattleInjured::Register();  // again: no second registration
    Engine::LogCapture log;
    const std::string text = R"({"name": "hero_model", "children": [{"name": "mesh", "components": [
        {"type": "BattleInjured", "fields": {"speed": 20, "shakeLevel": 0.05, "times": "two"}}]}]})";
    std::string error;
    auto data = Engine::AssetDecoder::Prefab(
        std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
    ASSERT_TRUE(data) << error;
    auto prefab = std::make_shared<Engine::Prefab>("hero_model", std::move(*data));
    Engine::GameObject* model = prefab->Instantiate();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);  // "times"
    auto* loaded = model->GetComponentInChildren<BattleInjured>(true);
    ASSERT_NE(loaded, nullptr);
    auto* copy = Engine::Object::Instantiate(loaded);
    ASSERT_NE(copy, nullptr);
    world.Tick();
    for (BattleInjured* shake : {loaded, copy}) {
        EXPECT_FLOAT_EQ(shake->speed, 20);
        EXPECT_FLOAT_EQ(shake->shakeLevel, 0.05f);
        EXPECT_EQ(shake->times, 2);
        ASSERT_TRUE(shake->isStart);
        shake->SetShake(true);
        EXPECT_TRUE(shake->enabled());
        world.Tick(0.001f);  // 20 units/s: 0.02 back along the forward
        EXPECT_NEAR(shake->transform()->localPosition().z, -0.02f, 1e-6f);
        const std::vector<Vector3> visited = Run(*shake, 0.0001f);
        EXPECT_EQ(visited.size(), 5u);
        EXPECT_NEAR(ViewVectors::Magnitude(visited.at(2)), 0.05f, 1e-6f);
        EXPECT_FALSE(shake->enabled());
        EXPECT_EQ(shake->transform()->localPosition(), Vector3::zero());
    }
}

}  // namespace
}  // namespace Corvane
