/*
 * Checks how a result page turns a battle event into animations. Enabling the page plays the
 * enable name of each win and fail record and binds the page to its eventType; the event then
 * plays the records of the side its payload names, and disabling unbinds again. Records reach
 * their player by type and target: animator controllers, a bound function for UI skeletons, or the
 * role animation registry for models. The last test loads the records from a prefab instead of
 * building them in code.
 */
#include <gtest/gtest.h>

#include <any>
#include <span>
#include <string>
#include <vector>

#include "battle/GameCtrl.h"
#include "battle_view/BattleOver.h"
#include "battle_view/BattleViewPrefabTypes.h"
#include "battle_view/RoleManager.h"
#include "battle_view/h31roleFixture.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/assets/AssetDecoder.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/render/Animator.h"
#include "framework/core/EventManager.h"
#include "framework/core/SingletonState.h"

namespace Corvane {
namespace {

// A page whose win and fail records play engine animation controllers ("win" and "lose"), so
// what played is the controller's current clip.
class BattleOverTest : public testing::Test {
protected:
    // The page is switched off before the component is added. Enabling is what plays and binds, so
    // it must wait until the records and the event type are in place.
    BattleOverTest() {
        SingletonState::ResetAll();
        page = Engine::GameObject::Create("page");
        page->SetActive(false);
        winTarget = AnimatorTarget("win");
        failTarget = AnimatorTarget("lose");
        over = page->AddComponent<BattleOver>();
        over->wins.push_back(Record(1, winTarget, "Victory", "WinIdle"));
        over->fails.push_back(Record(1, failTarget, "Defeat", "FailIdle"));
    }
    // playUIAnim is static and one test binds a lambda that refers to its own local list, so it
    // must not outlive that test.
    ~BattleOverTest() override { BattleOver::playUIAnim = nullptr; }

    static Engine::GameObject* AnimatorTarget(const std::string& name) {
        Engine::GameObject* go = Engine::GameObject::Create(name);
        auto controller = std::make_shared<Engine::RuntimeAnimatorController>();
        // Both targets know all four clips, so a record played on the wrong side would show up as
        // a wrong clip name instead of being lost.
        for (const char* clip : {"Victory", "WinIdle", "Defeat", "FailIdle"})
            controller->animationClips.push_back({clip, 1, false});
        go->AddComponent<Engine::Animator>()->SetRuntimeAnimatorController(controller);
        return go;
    }
    // Type 1 is used for targets with an animator controller, type 0 for skeletal ones. The two
    // names serve different moments: the first plays on the event, the second on enabling.
    static BattleOverAnim Record(int32_t type, Engine::GameObject* target, std::string name, std::string onEnable,
                                 bool isLoop = false, bool isMix = false) {
        BattleOverAnim anim;
        anim.type = type;
        anim.target = Engine::Handle<Engine::GameObject>(target);
        anim.animName = std::move(name);
        anim.onEnableName = std::move(onEnable);
        anim.isLoop = isLoop;
        anim.isMix = isMix;
        return anim;
    }
    static std::string Playing(Engine::GameObject* go) {
        const Engine::AnimationClip* clip = go->GetComponent<Engine::Animator>()->current();
        return clip ? clip->name : "";
    }

    Engine::TestWorld world;
    Engine::LogCapture log;
    Engine::GameObject* page = nullptr;
    Engine::GameObject* winTarget = nullptr;
    Engine::GameObject* failTarget = nullptr;
    BattleOver* over = nullptr;
};

TEST_F(BattleOverTest, TheEventAndItsPayloadDecideTheOutcome) {
    struct Case {
        const char* name;
        B_EventType type;
        std::any payload;
        bool win;
    };
    // A win needs more than half of the rounds: 2 of 3 passes, 1 of 2 does not, and neither does
    // an empty result. After a battle the first item of the list is the flag. Any other event,
    // such as CLEAR_SCENE here, counts as a win without a payload.
    const std::vector<Case> cases = {
        {"two of three rounds", B_EventType::BATTLE_OVER, BattleResult{true, false, true}, true},
        {"one of two rounds", B_EventType::BATTLE_OVER, BattleResult{true, false}, false},
        {"no rounds", B_EventType::BATTLE_OVER, BattleResult{}, false},
        {"all rounds", B_EventType::BATTLE_OVER, BattleResult{true}, true},
        {"after battle, won", B_EventType::AFTER_BATTLE, std::vector<std::any>{true, std::string("{}")}, true},
        {"after battle, lost", B_EventType::AFTER_BATTLE, std::vector<std::any>{false, std::string("{}")}, false},
        {"another event", B_EventType::CLEAR_SCENE, std::any(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        over->eventType = c.type;
        // The type is set while the page is off, because the binding is made on enabling.
        // Switching the page off and on for each case also brings both targets back to their
        // enable clips, so nothing carries over from the case before.
        page->SetActive(true);
        EventManager::Notify(c.type, c.payload);
        // Only the side that was decided plays its event clip; the other must still be on its
        // enable clip.
        EXPECT_EQ(Playing(winTarget), c.win ? "Victory" : "WinIdle");
        EXPECT_EQ(Playing(failTarget), c.win ? "FailIdle" : "Defeat");
        page->SetActive(false);
    }
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

TEST_F(BattleOverTest, AnAfterBattlePayloadWithoutAWinFlagPlaysNothing) {
    over->eventType = B_EventType::AFTER_BATTLE;
    page->SetActive(true);
    // Three ways to lack a flag: no payload, an empty list, and a list whose first item is a
    // string. The true in second place must not be searched for. Each adds one error, hence 3
    // below.
    for (const std::any& payload : {std::any(), std::any(std::vector<std::any>{}),
                                    std::any(std::vector<std::any>{std::string("{}"), true})})
        EventManager::Notify(B_EventType::AFTER_BATTLE, payload);
    EXPECT_EQ(Playing(winTarget), "WinIdle");
    EXPECT_EQ(Playing(failTarget), "FailIdle");
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 3u);
}

TEST_F(BattleOverTest, EnablingPlaysTheEnableNamesLoopedAndBindsOnlyWhileEnabled) {
    // The UI skeletal record goes through the bound player; the order shows wins before fails.
    std::vector<std::string> played;
    BattleOver::playUIAnim = [&](Engine::GameObject* go, std::string_view name, bool loop, bool isMix) {
        played.push_back(go->name() + " " + std::string(name) + (loop ? " loop" : "") + (isMix ? " mix" : ""));
    };
    Engine::GameObject* winUi = Engine::GameObject::Create("winUi");
    winUi->AddComponent<Engine::SkeletonGraphic>();
    Engine::GameObject* failUi = Engine::GameObject::Create("failUi");
    failUi->AddComponent<Engine::SkeletonGraphic>();
    // The flags differ on purpose: the win record has mix without loop, the fail record loop
    // without mix, so a mix-up of the two would be visible.
    over->wins.push_back(Record(0, winUi, "WinShow", "WinLoop", false, true));
    over->fails.push_back(Record(0, failUi, "FailShow", "FailLoop", true, false));

    page->SetActive(true);
    // Enabling loops whatever isLoop says, as the win record shows with its false, while isMix is
    // passed on as it is.
    EXPECT_EQ(played, (std::vector<std::string>{"winUi WinLoop loop mix", "failUi FailLoop loop"}));
    EXPECT_EQ(Playing(winTarget), "WinIdle");
    EXPECT_EQ(Playing(failTarget), "FailIdle");

    played.clear();
    EventManager::Notify(B_EventType::BATTLE_OVER, BattleResult{false});
    // On the event the loop comes from the record's own isLoop, and only the losing side is
    // played.
    EXPECT_EQ(played, (std::vector<std::string>{"failUi FailShow loop"}));

    played.clear();
    page->SetActive(false);
    EventManager::Notify(B_EventType::BATTLE_OVER, BattleResult{true});
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(Playing(winTarget), "WinIdle");

    // Enabled again: bound once, so one result plays once.
    page->SetActive(true);
    // The enable entries are dropped so that only the event's remain. A binding left over from the
    // first enabling would add a second "winUi WinShow mix".
    played.clear();
    EventManager::Notify(B_EventType::BATTLE_OVER, BattleResult{true});
    EXPECT_EQ(played, (std::vector<std::string>{"winUi WinShow mix"}));
}

TEST_F(BattleOverTest, ARoleModelPlaysThroughTheRegistryWithMixAsAutoIdle) {
    Engine::GameObject* model = Engine::GameObject::Create("model");
    // The skeleton sits on a child while the record targets the parent, so the player has to find
    // the animation below its target.
    Engine::GameObject* skeleton = Engine::GameObject::Create("skeleton", model->transform());
    auto* sk = skeleton->AddComponent<Engine::SkeletonAnimation>();
    sk->SetSkeletonDataAsset(RoleViewTest::SkeletonData(1));
    world.Tick();
    // Assigning whole lists replaces the fixture's animator records, leaving only the model to
    // play.
    over->wins = {Record(0, model, "Attack", "Idle", false, true)};
    over->fails = {Record(0, nullptr, "Attack", "Idle")};  // no target: logged, skipped
    page->SetActive(true);
    EXPECT_EQ(sk->AnimationName(), "Idle");
    EXPECT_TRUE(sk->animationState()->GetCurrent(0)->loop());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "without a target"));

    EventManager::Notify(B_EventType::BATTLE_OVER, BattleResult{true});
    EXPECT_EQ(sk->AnimationName(), "Attack");
    // For a role model isMix means "return to idle". The attack is played once, and 40 frames at
    // 60 a second are about 0.67 s, enough to pass its 0.5 s and see the idle again.
    EXPECT_FALSE(sk->animationState()->GetCurrent(0)->loop());
    world.Frames(40);  // past the 0.5 s attack: back to the idle
    EXPECT_EQ(sk->AnimationName(), "Idle");
}

TEST_F(BattleOverTest, APrefabCarriesTheRecordsWithTheirTargets) {
    // The decoder finds component types by name, so BattleOver must be registered before the text
    // is read.
    BattleViewPrefabTypes::Register();
    const std::string json = R"({"name":"result","components":[{"type":"BattleOver","fields":{
        "eventType":49,
        "wins":[{"type":1,"animName":"Victory","target":{"ref":"star"},"isLoop":true,"isMix":true,
                 "onEnableName":"WinIdle"}],
        "fails":[{"animName":"Defeat","target":{"ref":""}}]}}],
      "children":[{"name":"star"}]})";
    std::string error;
    auto data =
        Engine::AssetDecoder::Prefab(std::span(reinterpret_cast<const uint8_t*>(json.data()), json.size()), error);
    ASSERT_TRUE(data) << error;
    Engine::GameObject* copy = std::make_shared<Engine::Prefab>("built", std::move(*data))->Instantiate();
    ASSERT_TRUE(copy);
    auto* loaded = copy->GetComponent<BattleOver>();
    ASSERT_TRUE(loaded);
    // The number 49 in the text must keep matching AFTER_BATTLE. Stored prefabs hold the plain
    // number, so renumbering the enum would change which event they wait for.
    EXPECT_EQ(loaded->eventType, B_EventType::AFTER_BATTLE);
    ASSERT_EQ(loaded->wins.size(), 1u);
    const BattleOverAnim& win = loaded->wins[0];
    EXPECT_EQ(win.type, 1);
    EXPECT_EQ(win.animName, "Victory");
    EXPECT_EQ(win.onEnableName, "WinIdle");
    EXPECT_TRUE(win.isLoop);
    EXPECT_TRUE(win.isMix);
    ASSERT_TRUE(win.target.Get());
    EXPECT_EQ(win.target.Get()->name(), "star");
    ASSERT_EQ(loaded->fails.size(), 1u);
    // The fail record leaves out its type and must fall back to 0, the skeletal kind.
    EXPECT_EQ(loaded->fails[0].type, 0);
    EXPECT_EQ(loaded->fails[0].target.Get(), copy);
}

}  // namespace
}  // namespace Corvane
