/*
 * Covers the skeleton from the arithmetic of its bones up to its creation from a prefab. Skeleton
 * composes each bone's local values with its parent's into world values. SkeletonGraphic and
 * SkeletonAnimation build a skeleton and an AnimationState once they have data and have woken, and
 * then advance the state frame by frame. The prefab factories create these components and look up
 * their data by name in the open bundles, so a bundle has to be open before the factory runs.
 * Registered types and open bundles are reached through static calls, not through the world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SkeletonFixture.h"
#include "engine/anim/AnimPrefabComponents.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFixture.h"
#include "engine/assets/PrefabComponents.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/core/Transform.h"

namespace {

using Engine::Skeleton;

TEST(SkeletonTest, BonesByNameComposeTheSetUpPoseUpTheTree) {
    Skeleton skeleton(AnimTests::Hero());
    ASSERT_EQ(skeleton.bones().size(), 3u);
    EXPECT_EQ(skeleton.FindBone("Nope"), nullptr);
    Engine::Bone* weapon = skeleton.FindBone("Weapon10");
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->parent, 1);
    // hip at (0, 10) turned a quarter: the weapon's (5, 0) points up the y axis.
    EXPECT_NEAR(weapon->worldX, 0, 1e-5);
    EXPECT_NEAR(weapon->worldY, 15, 1e-5);

    // A bone's local fields can be written freely, and UpdateWorldTransform then carries them into
    // the world values. With the hip no longer turned, its (0, 10) plus the weapon's (20, 0) gives
    // (20, 10).
    weapon->x = 20;
    skeleton.FindBone("hip")->rotation = 0;
    skeleton.UpdateWorldTransform();
    EXPECT_NEAR(weapon->worldX, 20, 1e-5);
    EXPECT_NEAR(weapon->worldY, 10, 1e-5);

    // Restores the local values and the world ones too: worldY is 15 again without another
    // UpdateWorldTransform. The weapon pointer found earlier remains usable throughout.
    skeleton.SetToSetupPose();
    EXPECT_FLOAT_EQ(weapon->x, 5);
    EXPECT_FLOAT_EQ(weapon->scaleX, 2);
    EXPECT_NEAR(weapon->worldY, 15, 1e-5);
}

TEST(SkeletonTest, SkinsBySetUpNameUnknownOneLoggedAndKept) {
    Skeleton skeleton(AnimTests::Hero());
    // No skin is chosen at first, even though the data has one named "default". Code reading
    // skin() has to allow for null.
    EXPECT_EQ(skeleton.skin(), nullptr);
    ASSERT_TRUE(skeleton.SetSkin("skin_weapon_2"));
    EXPECT_EQ(skeleton.skin()->name, "skin_weapon_2");
    skeleton.SetToSetupPose();
    EXPECT_EQ(skeleton.skin()->name, "skin_weapon_2");  // set-up keeps the skin

    Engine::LogCapture capture;
    EXPECT_FALSE(skeleton.SetSkin("skin_weapon_9"));
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "no skin \"skin_weapon_9\" in hero"));
    EXPECT_EQ(skeleton.skin()->name, "skin_weapon_2");
}

// Both components: no skeleton or state until the data is set and the component has woken,
// whichever comes last; then the state advances in the component's Update by the frame time.
template <class T>
class SkeletonComponentTest : public testing::Test {};
using Components = testing::Types<Engine::SkeletonGraphic, Engine::SkeletonAnimation>;
TYPED_TEST_SUITE(SkeletonComponentTest, Components);

TYPED_TEST(SkeletonComponentTest, NoStateUntilDataIsSetAndItHasWoken) {
    Engine::TestWorld world;
    auto* holder = Engine::GameObject::Create("holder");
    // On an inactive object the added component does not wake, which lets the test set the data
    // first.
    holder->SetActive(false);
    auto* early = holder->AddComponent<TypeParam>();
    early->SetSkeletonDataAsset(AnimTests::Hero());
    EXPECT_EQ(early->animationState(), nullptr);  // data, but not woken
    EXPECT_EQ(early->skeleton(), nullptr);
    // Waking happens inside this call, so the state is there at once, with no frame in between.
    holder->SetActive(true);
    ASSERT_NE(early->animationState(), nullptr);
    ASSERT_NE(early->skeleton(), nullptr);

    // This object is active, so the component has woken by the time AddComponent returns, and
    // setting the data is what builds the state.
    auto* late = Engine::GameObject::Create("late")->AddComponent<TypeParam>();
    EXPECT_EQ(late->animationState(), nullptr);  // woken, but no data
    late->SetSkeletonDataAsset(AnimTests::Hero());
    ASSERT_NE(late->animationState(), nullptr);
    EXPECT_NE(late->skeleton()->FindBone("Weapon10"), nullptr);

    auto entry = early->animationState()->SetAnimation(0, "Move", true);
    // Frames without a length are 1/60 s each, so 30 of them give 0.5 s.
    world.Frames(30);
    EXPECT_NEAR(entry->trackTime(), 0.5f, 1e-4);

    // A copy carries the data and builds a state of its own when it wakes.
    auto* copy = Engine::Object::Instantiate(holder);
    auto* copied = copy->template GetComponent<TypeParam>();
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied->animationState(), nullptr);
    EXPECT_NE(copied->animationState(), early->animationState());
    // What was playing is not copied: the original is in the middle of Move, while the copy's
    // track 0 is empty.
    EXPECT_FALSE(copied->animationState()->GetCurrent(0));
}

TYPED_TEST(SkeletonComponentTest, UnloadedDataBuildsNothing) {
    Engine::TestWorld world;
    auto data = AnimTests::Hero();
    data->MarkUnloaded();
    auto* component = Engine::GameObject::Create("holder")->AddComponent<TypeParam>();
    Engine::LogCapture capture;
    // The component is already awake, so usable data would build the state right here. The null
    // below therefore comes from the data being unloaded.
    component->SetSkeletonDataAsset(data);
    EXPECT_EQ(component->animationState(), nullptr);
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "data hero is unloaded"));
}

}  // namespace

namespace {

TEST(SkeletonAnimationTest, StepsByFrameTimeAndTimeScaleAndHoldsWhileDisabled) {
    Engine::TestWorld world;
    auto* sk = Engine::GameObject::Create("role")->AddComponent<Engine::SkeletonAnimation>();
    sk->SetSkeletonDataAsset(AnimTests::Hero());
    // With data but nothing playing, the name is empty and the duration 0, so callers need not
    // check for a current entry first.
    EXPECT_EQ(sk->AnimationName(), "");
    EXPECT_EQ(sk->AnimationDuration(), 0);
    auto entry = sk->animationState()->SetAnimation(0, "Move", true);
    EXPECT_EQ(sk->AnimationName(), "Move");
    EXPECT_EQ(sk->AnimationDuration(), 2);
    sk->animationState()->SetTimeScale(2);
    // Three frames of 0.1 s at a time scale of 2 give 0.6.
    world.Frames(3, 0.1f);
    EXPECT_NEAR(entry->trackTime(), 0.6f, 1e-5);

    sk->SetEnabled(false);
    world.Frames(3, 0.1f);
    EXPECT_NEAR(entry->trackTime(), 0.6f, 1e-5) << "disabled, it holds";
    sk->SetEnabled(true);
    // One frame adds 0.2 and gives 0.8. The three frames spent disabled are not made up for
    // afterwards.
    world.Tick(0.1f);
    EXPECT_NEAR(entry->trackTime(), 0.8f, 1e-5);
}

TEST(SkeletonAnimationTest, InitialiseKeepsWhatIsBuiltUnlessOverwriting) {
    Engine::TestWorld world;
    auto* holder = Engine::GameObject::Create("holder");
    holder->SetActive(false);
    auto* sk = holder->AddComponent<Engine::SkeletonAnimation>();
    sk->SetSkeletonDataAsset(AnimTests::Hero());
    // Builds straight away although the object is inactive, so a caller can set an animation, a
    // skin and listeners before the component wakes.
    sk->Initialize(false);
    ASSERT_NE(sk->animationState(), nullptr) << "initialised before waking";
    sk->animationState()->SetAnimation(0, "Idle", true);
    sk->skeleton()->SetSkin("skin_weapon_2");
    int completions = 0;
    sk->animationState()->Complete.AddListener([&](Engine::TrackEntry&) { ++completions; });

    // Kept to compare addresses: the same pointer afterwards shows that neither waking nor the
    // second Initialize(false) built a new state.
    Engine::AnimationState* state = sk->animationState();
    holder->SetActive(true);  // waking keeps it too
    sk->Initialize(false);
    EXPECT_EQ(sk->animationState(), state);
    EXPECT_EQ(sk->AnimationName(), "Idle");
    EXPECT_EQ(sk->skeleton()->skin()->name, "skin_weapon_2");
    // Two frames of 0.5 s play Idle's 1 s once. The listener added before waking hears it, so it
    // was kept along with the state.
    world.Frames(2, 0.5f);
    EXPECT_EQ(completions, 1);

    // Everything set on the old skeleton and state is lost here: the animation, the skin and the
    // listeners. A caller has to fetch both objects again and repeat its set-up.
    sk->Initialize(true);
    EXPECT_EQ(sk->AnimationName(), "") << "overwriting starts afresh";
    EXPECT_EQ(sk->skeleton()->skin(), nullptr);
    EXPECT_EQ(sk->animationState()->Complete.listenerCount(), 0);
}

TEST(SkeletonAnimationTest, SkinChangesAreSignalledAndBonesPlacedInTheWorld) {
    Engine::TestWorld world;
    auto* go = Engine::GameObject::Create("role");
    go->transform()->SetPosition({100, 0, 0});
    go->transform()->SetLocalScale({0.5f, 2, 1});
    auto* sk = go->AddComponent<Engine::SkeletonAnimation>();
    sk->SetSkeletonDataAsset(AnimTests::Hero());

    std::vector<std::string> skins;
    // The listener reads skin() without a null check, which works because the signal comes after
    // the new skin is in place.
    sk->skeleton()->SkinChanged.AddListener([&](Engine::Skeleton& s) { skins.push_back(s.skin()->name); });
    EXPECT_TRUE(sk->skeleton()->SetSkin("skin_weapon_2"));
    // Setting the skin already worn signals again, so listeners must put up with repeats.
    EXPECT_TRUE(sk->skeleton()->SetSkin("skin_weapon_2"));
    Engine::LogCapture capture;
    EXPECT_FALSE(sk->skeleton()->SetSkin("none"));
    EXPECT_EQ(skins, (std::vector<std::string>{"skin_weapon_2", "skin_weapon_2"})) << "a refused skin is no change";

    // The weapon sits at (0, 15) in the skeleton: scaled by (0.5, 2) and moved by 100 on x.
    const Engine::Vector3 weapon = sk->skeleton()->FindBone("Weapon10")->GetWorldPosition(*go->transform());
    EXPECT_NEAR(weapon.x, 100, 1e-4);
    // 15 times the y scale of 2. On x, 0 times 0.5 plus 100 leaves 100.
    EXPECT_NEAR(weapon.y, 30, 1e-4);
    EXPECT_NEAR(weapon.z, 0, 1e-4);
}

TEST(SkeletonAnimationTest, PrefabTypesAddTheComponents) {
    Engine::TestWorld world;
    // The types have to be registered before Find can give their factories.
    Engine::AnimPrefabComponents::Register();
    auto* go = Engine::GameObject::Create("holder");
    for (const char* type : {"SkeletonAnimation", "SkeletonGraphic"}) {
        const auto* factory = Engine::PrefabComponents::Find(type);
        ASSERT_NE(factory, nullptr) << type;
        // A prefab entry without any fields still gets its component.
        EXPECT_NE((*factory)(*go, nlohmann::json::object()), nullptr) << type;
    }
    EXPECT_NE(go->GetComponent<Engine::SkeletonAnimation>(), nullptr);
    EXPECT_NE(go->GetComponent<Engine::SkeletonGraphic>(), nullptr);
}

// The skeleton data a prefab names is taken from the bundles open at that moment: both component
// types get it; a name no open bundle holds, an unreadable entry or a closed bundle leave the
// component without data, logged.
TEST(SkeletonAnimationTest, PrefabTypesTakeTheirSkeletonDataFromOpenBundles) {
    Engine::TestWorld world;
    Engine::AnimPrefabComponents::Register();
    TestBundles::Folder folder;
    // Both entries start from the same valid text, so the byte changed below is all that separates
    // the good one from the bad.
    folder.File("skel", "hero.skeleton", AnimTests::kHero).File("broken", "bad.skeleton", AnimTests::kHero);
    folder.PackOrFail();
    auto skel = Engine::AssetBundle::LoadFromFile(folder.out() / "skel");
    // A byte of the broken bundle's entry turned: its checksum no longer matches.
    std::vector<uint8_t> bytes = TestBundles::ReadAll(folder.out() / "broken");
    // The name is searched for in the packed file's bytes, which relies on the entry being stored
    // as plain text; the check on the iterator fails if it is not. Turning W into w leaves the
    // JSON valid, so parsing alone would not notice the change.
    const std::string bone = "Weapon10";
    auto at = std::search(bytes.begin(), bytes.end(), bone.begin(), bone.end());
    ASSERT_NE(at, bytes.end());
    *at = 'w';
    auto broken = Engine::AssetBundle::LoadFromMemory(std::move(bytes), "broken");
    // The damaged bundle still opens. Its fault comes out only when the entry itself is read.
    ASSERT_TRUE(skel && broken);

    struct Case {
        const char* type;
        nlohmann::json fields;
        bool bound;
    };
    // Besides the two good names, the cases cover a name no bundle has, the damaged entry, a
    // number in place of a name, and no field at all. The component is created in each of them.
    const Case cases[] = {
        {"SkeletonAnimation", {{"skeletonDataAsset", "hero"}}, true},
        {"SkeletonGraphic", {{"skeletonDataAsset", "hero"}}, true},
        {"SkeletonAnimation", {{"skeletonDataAsset", "nowhere"}}, false},
        {"SkeletonGraphic", {{"skeletonDataAsset", "bad"}}, false},
        {"SkeletonAnimation", {{"skeletonDataAsset", 7}}, false},
        {"SkeletonAnimation", nlohmann::json::object(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.fields.dump());
        Engine::LogCapture log;
        auto* go = Engine::GameObject::Create("holder");
        Engine::Component* added = (*Engine::PrefabComponents::Find(c.type))(*go, c.fields);
        ASSERT_NE(added, nullptr);
        // Generic, since the two component types are checked alike. An ASSERT in here leaves only
        // the lambda, and the loop goes on with the next case.
        const auto check = [&](auto* sk) {
            ASSERT_NE(sk, nullptr);
            EXPECT_EQ(sk->skeletonDataAsset() != nullptr, c.bound);
            EXPECT_EQ(sk->skeleton() != nullptr, c.bound) << "built on waking";
            if (c.bound) {
                EXPECT_TRUE(sk->skeleton()->FindBone("Weapon10"));
            }
        };
        if (std::string(c.type) == "SkeletonAnimation") {
            check(go->GetComponent<Engine::SkeletonAnimation>());
        } else {
            check(go->GetComponent<Engine::SkeletonGraphic>());
        }
        // An error is expected exactly when a field was given but could not be used. Leaving the
        // field out is no fault and must log nothing.
        EXPECT_EQ(log.Count(Engine::LogLevel::Error) > 0, !c.bound && !c.fields.empty());
    }

    // "hero" was found under this name in the loop above. Asking again after closing the bundle
    // shows that an earlier success is not simply repeated.
    skel->Unload(true);
    Engine::LogCapture log;
    auto* go = Engine::GameObject::Create("late");
    (*Engine::PrefabComponents::Find("SkeletonAnimation"))(*go, {{"skeletonDataAsset", "hero"}});
    EXPECT_FALSE(go->GetComponent<Engine::SkeletonAnimation>()->skeletonDataAsset()) << "its bundle is closed";
    EXPECT_GT(log.Count(Engine::LogLevel::Error), 0u);
}

}  // namespace

// Two open bundles holding an entry of one name: the bundle first by name gives it, whichever
// was opened first.
TEST(SkeletonAnimationTest, OpenBundlesHoldingOneNameAnswerByBundleName) {
    Engine::TestWorld world;
    TestBundles::Folder folder;
    folder.File("b_later", "note.txt", "from b").File("a_first", "note.txt", "from a");
    folder.PackOrFail();
    // Opened in the reverse of their name order, so a lookup that went by opening order would
    // answer "from b".
    auto b = Engine::AssetBundle::LoadFromFile(folder.out() / "b_later");
    auto a = Engine::AssetBundle::LoadFromFile(folder.out() / "a_first");
    ASSERT_TRUE(a && b);
    auto note = Engine::AssetBundle::FindInOpenBundles<Engine::TextAsset>("note");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text(), "from a");
    // With the first bundle closed, the same lookup moves on to the next one holding the name.
    a->Unload(true);
    note = Engine::AssetBundle::FindInOpenBundles<Engine::TextAsset>("note");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text(), "from b");
    // Closed as well, so that neither bundle is left to answer a lookup of "note" elsewhere.
    b->Unload(true);
}
