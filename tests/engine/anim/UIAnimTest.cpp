/*
 * Checks playing skeleton animations on a page object through its child graphics. The fixture
 * builds a page with two children that share the same skeleton data, one inactive and one active.
 * The tests then compare what the static helpers return with the state and pose of the graphics
 * themselves.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "SkeletonFixture.h"
#include "engine/anim/UIAnim.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestWorld.h"
#include "engine/core/Transform.h"

namespace {

using Engine::GameObject;
using Engine::SkeletonGraphic;
using Engine::UIAnim;

struct UIAnimTest : testing::Test {
    Engine::TestWorld world;
    // The two graphics below parent themselves to this object in their initialisers, so it has to
    // be declared after the world and before them.
    GameObject* page = GameObject::Create("page");
    // An inactive child's graphic comes first in the tree but is passed over.
    SkeletonGraphic* hidden = Child("hidden", false);
    SkeletonGraphic* shown = Child("shown", true);

    SkeletonGraphic* Child(const char* name, bool active) {
        auto* child = GameObject::Create(name, page->transform());
        auto* graphic = child->AddComponent<SkeletonGraphic>();
        graphic->SetSkeletonDataAsset(AnimTests::Hero());
        child->SetActive(active);
        return graphic;
    }
};

TEST_F(UIAnimTest, PlaysOnTheFirstActiveGraphicResettingUnlessMixing) {
    EXPECT_EQ(UIAnim::Find(page), shown);
    auto idle = UIAnim::Play(page, "Idle", true, false);
    ASSERT_TRUE(idle);
    EXPECT_EQ(shown->animationState()->GetCurrent(0), idle);
    EXPECT_FALSE(hidden->animationState()->GetCurrent(0));

    Engine::Bone* weapon = shown->skeleton()->FindBone("Weapon10");
    weapon->x = 99;
    // Queues a follow-up behind the current entry, so that the later unmixed play has something to
    // drop as well as a moved bone to restore.
    shown->animationState()->AddAnimation(0, "Attack", false, 0);
    auto mixed = UIAnim::Play(page, "Move", false, true);
    EXPECT_FLOAT_EQ(weapon->x, 99);  // mixing keeps the pose
    ASSERT_TRUE(mixed);
    EXPECT_FALSE(mixed->loop());
    UIAnim::Play(page, "Attack", false, false);
    EXPECT_FLOAT_EQ(weapon->x, 5);  // back to the set-up pose
    EXPECT_FALSE(shown->animationState()->GetCurrent(0)->next());

    EXPECT_FALSE(UIAnim::Play(nullptr, "Idle", true, false));
    EXPECT_FALSE(UIAnim::Play(GameObject::Create("empty"), "Idle", true, false));
    // A graphic without data has no state yet: nothing.
    auto* bare = GameObject::Create("bare");
    bare->AddComponent<SkeletonGraphic>();
    EXPECT_FALSE(UIAnim::Play(bare, "Idle", true, false));
}

TEST_F(UIAnimTest, SetTimeScrubsTrackZeroOrThrows) {
    // The page does have a graphic with data here; it throws because nothing has been played on
    // track 0.
    EXPECT_THROW(UIAnim::SetTime(page, 0.2f), std::runtime_error);  // no current entry yet
    EXPECT_THROW(UIAnim::SetTime(GameObject::Create("empty"), 0.2f), std::runtime_error);
    auto entry = UIAnim::Play(page, "Move", true, false);
    UIAnim::SetTime(page, 1.25f);
    // The entry returned by Play is the live one, so the new time shows through it.
    EXPECT_FLOAT_EQ(entry->trackTime(), 1.25f);
}

}  // namespace
