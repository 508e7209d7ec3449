/*
 * Drives the Inputtest component as a running scene would and reads back what it did. A test
 * builds a world, lets the component pass its first frame, then injects a key or calls a method,
 * steps frames and checks the scene and the captured log. The component writes its results as well
 * as its complaints at error level, so the error lines are both the output under test and the sign
 * of failure. Three fixtures differ in what surrounds the component: a bare world, a world with a
 * UI root and optional HUD pages, and a live Lua host.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle_view/BattleHud.h"
#include "battle_view/BattleViewPrefabTypes.h"
#include "battle_view/h31mapFixture.h"
#include "battle_view/h32hudFixture.h"
#include "devtools/Inputtest.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "framework/assets/AssetsFixture.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/core/SingletonState.h"
#include "script_bridge/LuaHostFixture.h"
#include "ui/framework/XUIManager.h"
#include "ui/widgets/NumberWidgets.h"

namespace Corvane {
namespace {

using Engine::KeyCode;
using Engine::LogLevel;

// "Skill1" with two key events, the transformation "bianshen", the half-second "Getup", and the
// looping "Idle" and "Attack" for the queue cases. Bone "arm" is set up at x 5.
const char* kZombie = R"({
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 5}],
  "skins": [{"name": "default"}],
  "events": [{"name": "swing"}, {"name": "hit"}],
  "animations": [
    {"name": "Skill1", "duration": 0.5,
     "events": [{"time": 0.1, "name": "swing"}, {"time": 0.3, "name": "hit"}]},
    {"name": "bianshen", "duration": 1},
    {"name": "Getup", "duration": 0.5},
    {"name": "Idle", "duration": 1},
    {"name": "Attack", "duration": 0.25}
  ]})";

// Keeps the order of logging, which the tests compare line by line, and leaves out other levels,
// such as the "MyRandom made in" info line that P also writes.
std::vector<std::string> ErrorLines(const Engine::LogCapture& log) {
    std::vector<std::string> lines;
    for (const auto& e : log.entries())
        if (e.level == LogLevel::Error) lines.push_back(e.message);
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

// The tolerance of 0.001 absorbs the rounding of rotated and scaled parents; where a value is set
// outright the tests compare exactly instead.
void ExpectNear(Engine::Vector3 got, Engine::Vector3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.z, want.z, 1e-3f);
}

// The component on a fresh scene object, past its first frame, the log cleared.
Inputtest* MakeTester(Engine::TestWorld& world, Engine::LogCapture& log) {
    // The tick must come before the clear: the first frame writes lines of its own, and they would
    // otherwise be counted in the tests that compare the whole log.
    auto* tester = Engine::GameObject::Create("Inputtest")->AddComponent<Inputtest>();
    world.Tick();
    log.Clear();
    return tester;
}

// The injected key reaches the component only in the frame that follows, so both steps belong
// together. No key-up is sent; tests press the same key several times in a row and rely on each
// call counting as a new press.
void Press(Engine::TestWorld& world, KeyCode key) {
    Engine::Input::InjectKeyDown(key);
    world.Tick();
}

// A world with the component; no assets, no script host.
class InputtestTest : public ::testing::Test {
protected:
    // The singletons outlive a test, so they are reset before the component is made and can meet
    // them in its first frame.
    InputtestTest() {
        SingletonState::ResetAll();
        tester = MakeTester(world, log);
    }
    // A skeletal animation on its own object, woken unless the object starts inactive.
    Engine::SkeletonAnimation* Skeleton(const char* name, bool active = true) {
        // The active flag is set before the component is added, so a skeleton meant to start
        // hidden is never on an active object, not even for a moment. TestAnim2 can then be tested
        // on one that has not been woken.
        Engine::GameObject* go = Engine::GameObject::Create(name);
        go->SetActive(active);
        auto* skeleton = go->AddComponent<Engine::SkeletonAnimation>();
        skeleton->SetSkeletonDataAsset(AnimTests::Read(kZombie, "zombie"));
        return skeleton;
    }

    Engine::TestWorld world;
    Engine::LogCapture log;
    Inputtest* tester = nullptr;
};

// The number of draws is 10000 times the press: 10001 error lines on the first press, 20001 on the
// second, 30001 on the third, the last line being the count. The log is cleared before each press,
// so lines do not add up across presses. randomTimes ends at 4, one above the factor of the last
// press.
TEST_F(InputtestTest, EachPOfTheGeneratorDrawsTenThousandMoreAndCountsThoseBelowHalf) {
    const std::vector<std::string> firstSix = {"1536", "1152", "7472", "7232", "1936", "8688"};
    std::vector<std::string> firstPress;
    for (int press = 1; press <= 3; ++press) {
        SCOPED_TRACE(press);
        log.Clear();
        Press(world, KeyCode::P);
        std::vector<std::string> lines = ErrorLines(log);
        // Must be an assertion that stops the test: the code below takes the last line off and
        // reads the first 6 and the first 10000 values without checking the size again.
        ASSERT_EQ(lines.size(), size_t(press) * 10000 + 1);
        const std::string count = lines.back();
        // With the count line removed only numbers remain, which std::stoi below depends on.
        lines.pop_back();
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6), firstSix);
        int below = 0;
        for (const std::string& value : lines) {
            const int v = std::stoi(value);
            ASSERT_TRUE(v >= 0 && v < 10000) << value;
            if (v < 5000) ++below;
        }
        EXPECT_EQ(count, "below 5000: " + std::to_string(below));
        // A fresh generator each press: the same sequence again, only longer.
        if (press == 1) firstPress = lines;
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 10000), firstPress);
        EXPECT_TRUE(log.Contains(LogLevel::Info, "MyRandom made in"));
    }
    EXPECT_EQ(tester->randomTimes, 4);
}

// Right with itself gives 1, with its opposite -1, and with the perpendicular forward 0, logged in
// that order.
TEST_F(InputtestTest, SLogsTheDotsOfRightWithRightLeftAndForward) {
    Press(world, KeyCode::S);
    EXPECT_EQ(ErrorLines(log), (std::vector<std::string>{"1", "-1", "0"}));
}

// The parent is moved, doubled in size and turned by 90 degrees, so a child that merely kept its
// local values would land elsewhere. To keep a world scale of 1 under a scale of 2, its local
// scale has to become 0.5. Each key gets a new pair, since the first child already hangs under its
// parent.
TEST_F(InputtestTest, CAndVReparentTheFirstTransformUnderTheSecondKeepingItsWorldPlacement) {
    for (const KeyCode key : {KeyCode::C, KeyCode::V}) {
        SCOPED_TRACE(int(key));
        Engine::Transform* child = Engine::GameObject::Create("one")->transform();
        Engine::Transform* parent = Engine::GameObject::Create("two")->transform();
        child->SetPosition({1, 2, 3});
        parent->SetPosition({10, 0, -4});
        parent->SetLocalScale({2, 2, 2});
        parent->SetRotation(Engine::Quaternion::Euler(0, 90, 0));
        tester->transform1 = child;
        tester->transform2 = parent;
        Press(world, key);
        EXPECT_EQ(child->parent(), parent);
        ExpectNear(child->position(), {1, 2, 3});
        ExpectNear(child->lossyScale(), {1, 1, 1});
        EXPECT_EQ(log.Count(LogLevel::Error), 0u) << Joined(ErrorLines(log));
    }
}

TEST_F(InputtestTest, TestAnim1PlaysSkill1OnceAndLogsEachOfItsKeyEvents) {
    Engine::SkeletonAnimation* skeleton = Skeleton("sangshi1");
    // The skeleton needs this frame before TestAnim1 is called, as the method plays on the
    // animation state and only logs an error when there is none.
    world.Tick();
    tester->sangshi1 = skeleton;
    tester->TestAnim1();
    const auto entry = skeleton->animationState()->GetCurrent(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->animation().name, "Skill1");
    EXPECT_FALSE(entry->loop());
    // 60 frames are 1 s, twice the length of "Skill1". A looping entry would go through both
    // events twice and log four lines instead of two.
    world.Frames(60);  // past its end: it does not loop, so each key fires once
    EXPECT_EQ(ErrorLines(log), (std::vector<std::string>{"----------", "----------"}));
}

// Follows the coroutine through its stages: the second skeleton is activated and moved out of view
// while "bianshen" starts, then it is disabled and the first plays "Getup", and on completion the
// two change places. The second starts at (5, 5, 5), so ending at zero shows that the position is
// set, not restored.
TEST_F(InputtestTest, TestAnim2EndsWithTheSecondSkeletonBackAtTheOriginAfterGetup) {
    Engine::SkeletonAnimation* first = Skeleton("sangshi1");
    Engine::SkeletonAnimation* second = Skeleton("sangshi2", false);
    second->transform()->SetPosition({5, 5, 5});
    world.Tick();
    // Gives the first skeleton a looping animation, so that "Getup" has to replace something that
    // would never end by itself.
    first->animationState()->SetAnimation(0, "Idle", true);
    tester->sangshi1 = first;
    tester->sangshi2 = second;

    // The checks below run before any tick, so everything up to the coroutine's first wait has to
    // happen inside StartCoroutine.
    tester->StartCoroutine(tester->TestAnim2());
    // At once: the second is far off the view, active, transforming.
    ExpectNear(second->transform()->position(), {10000, 10000, 10000});
    EXPECT_TRUE(second->gameObject()->activeSelf());
    ASSERT_NE(second->animationState(), nullptr);
    EXPECT_EQ(second->AnimationName(), "bianshen");
    EXPECT_TRUE(second->enabled());

    world.Tick();  // the end of the frame: the first gets up
    EXPECT_FALSE(second->enabled());
    EXPECT_EQ(first->AnimationName(), "Getup");
    EXPECT_FALSE(first->animationState()->GetCurrent(0)->loop());
    EXPECT_TRUE(first->gameObject()->activeSelf());

    // The frames add up: 20 make 1/3 s, short of the 0.5 s of "Getup", and the next 20 bring it to
    // 2/3 s. The swap must therefore wait for the animation and not for a fixed small number of
    // frames.
    world.Frames(20);  // 1/3 s: still getting up
    EXPECT_TRUE(first->gameObject()->activeSelf());
    ExpectNear(second->transform()->position(), {10000, 10000, 10000});

    world.Frames(20);  // past 0.5 s: "Getup" completed
    EXPECT_EQ(second->transform()->position(), Engine::Vector3::zero());
    EXPECT_TRUE(second->enabled());
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << Joined(ErrorLines(log));
}

// A skeleton on an inactive object has not been woken, so the coroutine has to activate the first
// one before it can play "Getup" on its animation state. The 40 frames, 2/3 s, again outlast the
// animation.
TEST_F(InputtestTest, TestAnim2WakesAFirstSkeletonThatStartsHidden) {
    Engine::SkeletonAnimation* first = Skeleton("sangshi1", false);
    Engine::SkeletonAnimation* second = Skeleton("sangshi2");
    tester->sangshi1 = first;
    tester->sangshi2 = second;
    tester->StartCoroutine(tester->TestAnim2());
    world.Tick();
    ASSERT_NE(first->animationState(), nullptr);
    EXPECT_EQ(first->AnimationName(), "Getup");
    world.Frames(40);
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_TRUE(second->enabled());
}

// The argument tells whether the effect runs: false disables and pauses, true enables and plays.
// The search has to reach inactive objects and deeper levels, since the skeleton sits two levels
// down under a hidden child. The outside system is the control that must not change.
TEST_F(InputtestTest, OnPauseSwitchesEveryBehaviourUnderTheEffectAndPlaysOrPausesItsParticles) {
    Engine::GameObject* effect = Engine::GameObject::Create("effect");
    auto* rootSystem = effect->AddComponent<Engine::ParticleSystem>();
    Engine::GameObject* hidden = Engine::GameObject::Create("hidden", effect->transform());
    hidden->SetActive(false);
    auto* hiddenSystem = hidden->AddComponent<Engine::ParticleSystem>();
    auto* skeleton = Engine::GameObject::Create("skeleton", hidden->transform())->AddComponent<Engine::SkeletonAnimation>();
    Engine::GameObject* outside = Engine::GameObject::Create("outside");
    auto* outsideSystem = outside->AddComponent<Engine::ParticleSystem>();
    world.Tick();
    rootSystem->Play(false);
    outsideSystem->Play(false);
    tester->effectGo = effect;

    tester->OnPause(false);
    for (Engine::Behaviour* b : std::vector<Engine::Behaviour*>{rootSystem, hiddenSystem, skeleton}) EXPECT_FALSE(b->enabled());
    EXPECT_TRUE(rootSystem->isPaused());
    EXPECT_TRUE(outsideSystem->isPlaying());
    EXPECT_TRUE(outsideSystem->enabled());

    tester->OnPause(true);
    for (Engine::Behaviour* b : std::vector<Engine::Behaviour*>{rootSystem, hiddenSystem, skeleton}) EXPECT_TRUE(b->enabled());
    EXPECT_TRUE(rootSystem->isPlaying());
    // The test never plays this system itself, so OnPause(true) starts each system it finds rather
    // than resuming only those that ran before.
    EXPECT_TRUE(hiddenSystem->isPlaying());
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << Joined(ErrorLines(log));
}

// Sets up one thing for each effect to be seen: a playing entry and a queued one on track 0, an
// entry on track 1, and a bone moved from its setup x of 5 to 42. The checks before the first
// frame require the reset and the new entry to be in place at once.
TEST_F(InputtestTest, PlayAnimResetsThePoseAndLeavesOnlyTheNameOnTrackZero) {
    Engine::SkeletonAnimation* skeleton = Skeleton("skeleton");
    world.Tick();
    skeleton->animationState()->SetAnimation(0, "Idle", true);
    skeleton->animationState()->AddAnimation(0, "Skill1", false, 0);
    skeleton->animationState()->SetAnimation(1, "Idle", true);
    skeleton->skeleton()->FindBone("arm")->x = 42;

    tester->StartCoroutine(tester->PlayAnim(skeleton, "Attack", true));
    EXPECT_EQ(skeleton->skeleton()->FindBone("arm")->x, 5);
    const auto entry = skeleton->animationState()->GetCurrent(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->animation().name, "Attack");
    EXPECT_TRUE(entry->loop());
    EXPECT_EQ(entry->delay(), 0);
    EXPECT_EQ(entry->next(), nullptr);  // the old queue went with the clear
    ASSERT_NE(skeleton->animationState()->GetCurrent(1), nullptr);  // other tracks stay
    // 30 frames are 0.5 s, two rounds of the 0.25 s "Attack"; it is still current because it loops
    // and nothing is queued behind it.
    world.Frames(30);
    EXPECT_EQ(skeleton->AnimationName(), "Attack");
}

// This fixture packs no assets, so the effect can only come from the object parked in the pool
// under the same name.
TEST_F(InputtestTest, CreateEffectTakesAPooledCopyDeactivated) {
    GameObjectPool& pool = *GamePoolManager::Instance()->ObjPool();
    Engine::GameObject* parked = Engine::GameObject::Create("eff_spark");
    pool.RetrunToCache(parked, "", false);
    Engine::GameObject* effect = tester->CreateEffect("eff_spark", {1, 2, 3}, true);
    ASSERT_NE(effect, nullptr);
    EXPECT_FALSE(effect->activeSelf());
    EXPECT_EQ(effect->transform()->position(), Engine::Vector3::zero());  // the position is not used
    EXPECT_TRUE(pool.IsExist("eff_spark"));  // a spare copy stays idle
}

// Each bad input is one error line naming what is missing; the component goes on working.
TEST_F(InputtestTest, AMissingPieceIsOneLineAndTheComponentStaysUsable) {
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* line;
    };
    // Its parent is checked after the whole table has run: a failed re-parenting must leave the
    // transform where it was.
    Engine::Transform* loose = Engine::GameObject::Create("loose")->transform();
    auto* bare = Engine::GameObject::Create("bare")->AddComponent<Engine::SkeletonAnimation>();  // no data
    // The order of the cases matters because the fields they set stay set. "TestAnim1 without
    // sangshi1" has to run before the next case assigns bare to it, and by the TestAnim2 case only
    // sangshi2 is missing.
    const Case cases[] = {
        {"A without a target", [&] { Press(world, KeyCode::A); }, "Inputtest: no target for the hit number"},
        {"B without a target", [&] { Press(world, KeyCode::B); }, "Inputtest: no target for the state mark"},
        {"C without transform2", [&] {
             tester->transform1 = loose;
             Press(world, KeyCode::C);
         }, "Inputtest: re-parenting needs transform1 and transform2"},
        {"G without a script host", [&] { Press(world, KeyCode::G); }, "Inputtest: no script host to collect"},
        {"TestAnim1 without sangshi1", [&] { tester->TestAnim1(); }, "Inputtest: no skeleton sangshi1"},
        {"TestAnim1 on a skeleton without data", [&] {
             tester->sangshi1 = bare;
             tester->TestAnim1();
         }, "Inputtest: no skeleton state on sangshi1"},
        {"TestAnim2 without sangshi2", [&] { tester->StartCoroutine(tester->TestAnim2()); },
         "Inputtest: TestAnim2 needs sangshi1 and sangshi2"},
        {"PlayAnim without a skeleton", [&] { tester->StartCoroutine(tester->PlayAnim(nullptr, "Idle", true)); },
         "Inputtest: no skeleton to play on"},
        {"CreateEffect of a missing asset", [&] { EXPECT_EQ(tester->CreateEffect("eff_none", {}, false), nullptr); },
         "Inputtest: no effect eff_none"},
        {"OnPause without effectGo", [&] { tester->OnPause(true); }, "Inputtest: no effectGo to pause"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        c.act();
        // One more frame after the action, so that a complaint repeated on the following frame
        // would raise the count above 1.
        world.Tick();
        const std::vector<std::string> lines = ErrorLines(log);
        // Counts only the expected line, which leaves room for lines other code may write about
        // the same missing piece.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(c.line)), 1) << Joined(lines);
        log.Clear();
        // S serves as a probe: it needs no field of the component and gives exactly three lines,
        // so a component that had stopped updating would give none.
        Press(world, KeyCode::S);
        EXPECT_EQ(ErrorLines(log).size(), 3u) << "the frame and the component go on";
    }
    EXPECT_EQ(loose->parent(), nullptr);
}

// ---- the HUD pages ------------------------------------------------------------------------------

// Packed HUD pages (or none), the UI root "uiroot_main" parked for the component to install, a
// scene "Canvas" and a target at (3, 4, 0).
class InputtestHudTest : public TestAssets::AssetsTest {
protected:
    ~InputtestHudTest() override {
        // The list of roots is copied before the loop, so destroying objects cannot change what is
        // being walked. Destroy takes effect with a later frame, hence the two frames here, while
        // the inherited world still exists.
        for (Engine::GameObject* root : std::vector<Engine::GameObject*>(Engine::RootObjectsOfCurrentWorld()))
            Engine::Object::Destroy(root);
        world.Frames(2, 1.0f);
    }
    // With `pages` the fixture's HUD pages are packed and parked after the component's first frame.
    void Build(bool pages) {
        // The models have to be added before Pack, which turns the collected files into bundles.
        // The assertions in this method only leave the method itself, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        if (pages) MapTest::AddFixtureModels(files);
        files.File("other", "other.txt", "unrelated");
        Pack();
        BattleViewPrefabTypes::Register();
        (void)LanguageManager::Instance();
        Engine::GameObject* root = HudTest::UiNode("uiroot_main", nullptr);
        Engine::GameObject* uiCanvas = HudTest::UiNode("Canvas", root);
        for (const char* name : {"CenterPageNode", "BattleUINode", "Top"}) HudTest::UiNode(name, uiCanvas);
        // Parked before the component is made, because its first frame inside MakeTester is when
        // it looks for the root and installs it.
        HudTest::Pool().RetrunToCache(root, "", false);
        // A second object named "Canvas", this one at the top of the scene; the first hangs under
        // the UI root. Tests that take the canvas away must deal with both.
        canvas = HudTest::UiNode("Canvas", nullptr);
        target = Engine::GameObject::Create("target")->transform();
        target->SetPosition({3, 4, 0});
        tester = MakeTester(world, log);
        tester->targe = target;
        if (pages) {
            ASSERT_TRUE(HudTest::ParkHudPages(1));
            log.Clear();
        }
    }
    // Looks only at direct children, in the order of the hierarchy; the test of A relies on the
    // newest page being the last.
    std::vector<UIHurt*> PagesUnderCanvas() const {
        std::vector<UIHurt*> pages;
        for (Engine::Transform* child : canvas->transform()->children())
            if (auto* page = child->gameObject()->GetComponent<UIHurt>()) pages.push_back(page);
        return pages;
    }

    Engine::GameObject* canvas = nullptr;
    Engine::Transform* target = nullptr;
    Inputtest* tester = nullptr;
};

TEST_F(InputtestHudTest, OnItsFirstFrameItInstallsTheMainUIRootAfterTwoMarkerLines) {
    ASSERT_NO_FATAL_FAILURE(Build(false));
    ASSERT_NE(XUIManager::Instance()->battleUIRoot.Get(), nullptr);
    EXPECT_EQ(XUIManager::Instance()->battleUIRoot.Get()->name(), "BattleUINode");
    // The lines of the first component were cleared by MakeTester, so a second one is made to see
    // them. "created" appears as soon as it is added, "started" only with its first frame.
    auto* second = Engine::GameObject::Create("second")->AddComponent<Inputtest>();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Inputtest: created"));
    EXPECT_FALSE(log.Contains(LogLevel::Info, "Inputtest: started"));
    world.Tick();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Inputtest: started"));
    EXPECT_TRUE(second->started());
}

TEST_F(InputtestHudTest, AShowsAHitNumberOnACopyUnderTheCanvasEachPress) {
    ASSERT_NO_FATAL_FAILURE(Build(true));
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        Press(world, KeyCode::A);
        store().UnLoadBundle("ui_hurt");  // the reference the component's load counted
        const std::vector<UIHurt*> pages = PagesUnderCanvas();
        // A copy per press: the first page is not moved away by the second.
        ASSERT_EQ(pages.size(), size_t(press));
        UIHurt* page = pages.back();
        EXPECT_TRUE(page->gameObject()->activeSelf());
        auto* font = page->text.Get();
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->Value(), "-1000");
        EXPECT_TRUE(font->gameObject()->activeSelf());
    }
    // The loaded asset stays as it was: a copy made from it now is a root with its own pose.
    const auto asset = store().Instantiate("ui_hurt");
    ASSERT_NE(asset, nullptr);
    Engine::GameObject* fresh = asset->Instantiate(nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->transform()->parent(), nullptr);
    EXPECT_EQ(fresh->transform()->localPosition(), Engine::Vector3::zero());
    // Gives back the reference taken by the load just above; the ones from the two presses were
    // returned inside the loop.
    store().UnLoadBundle("ui_hurt");
    // Sprites are given by code in this stand-in: the packed page's fonts have none, which their
    // own lines say; nothing else is wrong.
    std::vector<std::string> lines = ErrorLines(log);
    std::erase_if(lines, [](const std::string& l) { return l.starts_with("SpriteNumber on font0: no sprite for digit"); });
    EXPECT_TRUE(lines.empty()) << Joined(lines);
}

TEST_F(InputtestHudTest, BShowsTheStateMarkOfItsCampTypeAndValueOnTheBattlePage) {
    ASSERT_NO_FATAL_FAILURE(Build(true));
    struct Case {
        CampType camp;
        StateType type;
        int32_t value;
        const char* glyphs;
    };
    // Camp, type and value together choose the glyph text: value 1 gives "1" for an attacking Kill
    // but "ga" for a defending PAtk.
    for (const Case c : {Case{CampType::Atk, StateType::Kill, 1, "1"}, Case{CampType::Def, StateType::PAtk, 1, "ga"}}) {
        SCOPED_TRACE(c.glyphs);
        tester->stateCamp = c.camp;
        tester->stateType = c.type;
        tester->stateValue = c.value;
        Press(world, KeyCode::B);
        Engine::Transform* battle = XUIManager::Instance()->battleUIRoot.Get();
        UIState* mark = nullptr;
        for (Engine::Transform* child : battle->children())
            if (auto* page = child->gameObject()->GetComponent<UIState>(); page && page->IsShow) mark = page;
        ASSERT_NE(mark, nullptr);
        ASSERT_NE(mark->text.Get(), nullptr);
        EXPECT_EQ(mark->text.Get()->Value(), c.glyphs);
        EXPECT_EQ(mark->Type, c.type);
        // The search above recognises the mark by IsShow alone, so a mark left showing could be
        // mistaken for that of the next case.
        mark->Recover();
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << Joined(ErrorLines(log));
}

TEST_F(InputtestHudTest, WithoutTheirPagesOrTheCanvasAAndBLogOneLineAndShowNothing) {
    ASSERT_NO_FATAL_FAILURE(Build(false));
    struct Case {
        KeyCode key;
        const char* line;
    };
    // With no pages packed both keys fail on the page itself, while the canvas and the UI root are
    // present.
    for (const Case c : {Case{KeyCode::A, "Inputtest: no asset ui_hurt"}, Case{KeyCode::B, "Inputtest: no HUD page ui_state"}}) {
        SCOPED_TRACE(c.line);
        log.Clear();
        Press(world, c.key);
        const std::vector<std::string> lines = ErrorLines(log);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(c.line)), 1) << Joined(lines);
    }
    EXPECT_TRUE(PagesUnderCanvas().empty());
    // Without the scene's canvas nor the installed UI root's.
    Engine::Object::DestroyImmediate(canvas);
    canvas = nullptr;
    XUIManager::Instance()->root.Get()->gameObject()->SetActive(false);
    log.Clear();
    Press(world, KeyCode::A);
    // Compares the whole log: the page is still missing too, yet no line says so, which means the
    // canvas is looked up before the asset is loaded.
    EXPECT_EQ(ErrorLines(log), (std::vector<std::string>{"Inputtest: no Canvas for the hit number"}));
}

// ---- the script host ----------------------------------------------------------------------------

// The real Lua host with the fixture scripts of tests/lua/devtools.
class InputtestLuaTest : public LuaHostFixture {
protected:
    // The base fixture is built first, so the script host is already there when the component
    // passes its first frame.
    InputtestLuaTest() { tester = MakeTester(world, log); }
    void RunFixture(const char* file) {
        // Goes from this source file up two levels to tests, then down to lua/devtools, so the
        // source tree has to be present when the test runs.
        const auto path = std::filesystem::path(__FILE__).parent_path().parent_path() / "lua" / "devtools" / file;
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        auto r = host->State()->DoString(text.str(), file);
        ASSERT_TRUE(r.Ok()) << r.error;
    }
    Inputtest* tester = nullptr;
};

// The fixture script keeps a list of what it was sent. One entry shows that a press sends once,
// and the entry's text, compared letter for letter, shows the event name and both numbers.
TEST_F(InputtestLuaTest, TSendsTheDistrictNotificationToTheScriptsWithItsArgument) {
    ASSERT_NO_FATAL_FAILURE(RunFixture("EventDispatcherHelper.lua"));
    Press(world, KeyCode::T);
    EXPECT_EQ(Eval("#EventDispatcherHelper.sent"), "1");
    EXPECT_EQ(Eval("EventDispatcherHelper.sent[1]"), "333|Game_District_Changeed|666");
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(InputtestLuaTest, GRunsAFullCollectionOfTheScriptState) {
    ASSERT_NO_FATAL_FAILURE(RunFixture("Collect.lua"));
    // Frames without the key come first: the object is still there after them, so its
    // disappearance below is due to G and not to an ordinary frame. Eval returns text, hence the
    // comparison with "true" and "false".
    world.Frames(3);
    EXPECT_EQ(Eval("Weak.garbage ~= nil"), "true");
    Press(world, KeyCode::G);
    EXPECT_EQ(Eval("Weak.garbage ~= nil"), "false");
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace Corvane
