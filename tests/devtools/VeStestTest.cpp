/*
 * Runs the component in a TestWorld against a sprite of known size. It checks that several frames
 * override the sprite's geometry just once, with the values it already had, and that a missing
 * renderer or sprite is logged once without stopping the other components. LogCapture is created
 * before the frames run, because the checks read the log through it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "devtools/VeStest.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/SpriteRenderer.h"

namespace {

std::shared_ptr<Engine::Sprite> RedSprite() {
    Engine::SpriteData data;
    data.rect[2] = 16;
    data.rect[3] = 8;
    return std::make_shared<Engine::Sprite>("red", data);
}

TEST(VeStest, ItsFirstFrameAppliesTheSpritesOwnGeometryAgainAsAnOverride) {
    Engine::TestWorld world;
    Engine::LogCapture log;
    auto* renderer = Engine::GameObject::Create("red")->AddComponent<Engine::SpriteRenderer>();
    const auto sprite = RedSprite();
    renderer->SetSprite(sprite);
    // Read before any frame runs, so the comparisons below set the geometry before the override
    // against that after it.
    const auto vertices = sprite->vertices();
    const auto triangles = sprite->triangles();
    auto* test = Engine::GameObject::Create("test")->AddComponent<Corvane::VeStest>();
    test->red = renderer;
    // Three frames, because an override repeated in each would give a count of 3, not 1.
    world.Frames(3);
    EXPECT_EQ(sprite->geometryOverrides(), 1);
    EXPECT_EQ(sprite->vertices(), vertices);
    EXPECT_EQ(sprite->triangles(), triangles);
    EXPECT_EQ(log.entries().size(), 0u);
}

TEST(VeStest, AMissingRendererOrSpriteLogsOnceAndTheFrameGoesOn) {
    Engine::TestWorld world;
    Engine::LogCapture log;
    Engine::GameObject::Create("unset")->AddComponent<Corvane::VeStest>();
    auto* empty = Engine::GameObject::Create("empty")->AddComponent<Engine::SpriteRenderer>();
    Engine::GameObject::Create("bare")->AddComponent<Corvane::VeStest>()->red = empty;
    auto* renderer = Engine::GameObject::Create("red")->AddComponent<Engine::SpriteRenderer>();
    renderer->SetSprite(RedSprite());
    Engine::GameObject::Create("set")->AddComponent<Corvane::VeStest>()->red = renderer;
    // Two faulty components over two frames would log 4 entries if they complained in each frame.
    world.Frames(2);
    EXPECT_EQ(log.entries().size(), 2u);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "VeStest: no sprite renderer in red"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "VeStest: red has no sprite"));
    EXPECT_EQ(renderer->sprite()->geometryOverrides(), 1);  // a later one still ran
}

}  // namespace
