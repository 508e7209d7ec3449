/*
 * Drives the battle role view, PlayerControl, through a simulated engine and checks what it does
 * to its skeleton, transform, materials, timers, effects and the object pool. A test makes a role,
 * attaches a view to it, then acts by direct calls, by events on the role or by global notices,
 * and advances time with world.Tick() or world.Frames(). Much of the view's work waits for a tick,
 * so what is asserted before and after one differs on purpose. View hands over a view that has not
 * had its first frame, while Shown gives one already playing "Idle". The pool is shared by the
 * views of a test, so rounds of a loop destroy their objects and tick before the next begins.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "battle/GameCtrl.h"
#include "battle/rules/BattleCtrl.h"
#include "battle/rules/RoleCtrl.h"
#include "battle/skills/BattleEffectInfo.h"
#include "battle/skills/SkillInfo.h"
#include "battle_view/BattleEffect.h"
#include "battle_view/DelayEffect.h"
#include "battle_view/EffectSettings.h"
#include "battle_view/RoleSettings.h"
#include "battle_view/PlayerControl.h"
#include "battle_view/ViewVectors.h"
#include "battle_view/h31roleFixture.h"
#include "engine/assets/Material.h"
#include "engine/audio/Audio.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Shader.h"
#include "framework/core/EventManager.h"
#include "framework/facade/AppFacade.h"
#include "framework/sound/SoundManager.h"
#include "ui/framework/UIGoTable.h"
#include "framework/startup/GameSceneManager.h"

namespace Corvane::RoleViewTest {
namespace {

using Engine::LogLevel;
using Engine::Vector3;

using RoleControlTest = RoleViewFixture;

// Compares each component within 0.0001, for values that went through a rotation or a partial
// step. Where a value should arrive unchanged, the tests use exact equality instead.
void Near(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}


// The bones, the skeleton and the first animation are all taken in the first tick, not when the
// component is added. Anything that must be in place for that setup, such as a material or
// settings on the model, has to be set before it.
TEST_F(RoleControlTest, FirstFrameTakesBonesSkeletonAndPlaysIdle) {
    auto role = Role(7);
    PlayerControl* view = View<PlayerControl>(role);
    EXPECT_EQ(view->sk, nullptr);  // nothing before the first frame
    world.Tick();

    EXPECT_EQ(view->model, view->transform()->GetChild(0)->gameObject());
    EXPECT_EQ(view->hitTrans->gameObject()->name(), "shoulder");
    EXPECT_EQ(view->headTrans->gameObject()->name(), "head");
    EXPECT_EQ(view->centerTrans->gameObject()->name(), "center");
    EXPECT_EQ(view->footTrans->gameObject()->name(), "foot");
    EXPECT_EQ(view->meshroot->gameObject()->name(), "mesh");
    // The model's factor of 1.5 is kept in this field while the skeleton's own transform stands at
    // scale one. Effects are later multiplied by it, so a view that lost it would show them at the
    // wrong size.
    EXPECT_EQ(view->meshScale, 1.5f);
    EXPECT_EQ(view->baseHeadPoint, (Vector3{0, 2, 0}));
    ASSERT_NE(view->sk, nullptr);
    EXPECT_EQ(view->meshTrans, view->sk->transform());
    EXPECT_EQ(view->meshTrans->localScale(), Vector3::one());
    ASSERT_NE(view->skRenderer, nullptr);
    // All zeros is the resting state of the flicker colour, the one it returns to after a hit or a
    // scene clear.
    EXPECT_EQ(Flicker(*view), (Engine::MaterialPropertyBlock::Rgba{0, 0, 0, 0}));
    EXPECT_EQ(Current(*view), "Idle");
    EXPECT_TRUE(Looping(*view));
    EXPECT_EQ(view->animName, "Idle");
    EXPECT_EQ(view->Speed(), 0.0f);  // an id-only role has move speed 0
    EXPECT_FLOAT_EQ(view->moveScale, 0.3f);  // the enable hook applied the play speed
}

// A model with no bones and no skeleton is an accepted state rather than an error. The calls below
// must each return without touching the missing parts, and the log must stay free of errors.
TEST_F(RoleControlTest, MissingBonesAndSkeletonLeaveTheirFieldsEmpty) {
    Engine::GameObject* holder = Engine::GameObject::Create("bare");
    Engine::GameObject::Create("model", holder->transform());
    auto* view = holder->AddComponent<PlayerControl>();
    view->player = Role(8);
    view->forBattle = true;
    // Two frames, so that both the first-frame setup and an ordinary later update run on the bare
    // model.
    world.Frames(2);
    EXPECT_NE(view->model, nullptr);
    EXPECT_EQ(view->hitTrans, nullptr);
    EXPECT_EQ(view->sk, nullptr);
    // With nothing to read a scale from, the factor is 1, which leaves a multiplied size as it is.
    EXPECT_EQ(view->meshScale, 1.0f);
    view->SkFlicker(Engine::Color::white());
    view->Pause(true);
    view->SetSkin("skin_weapon_2");
    view->Stop();
    EXPECT_EQ(view->headPoints.size(), 0u);
    // Pause(true) does not latch when there is no skeleton to stop.
    EXPECT_FALSE(view->pauseAnim);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// With no role to ask, Speed falls back to 5, and the idle animation starts all the same. A view
// whose role was cleared uses the same fallback.
TEST_F(RoleControlTest, SpeedWithoutRoleIsFive) {
    auto* view = View<PlayerControl>(nullptr, false);
    world.Tick();
    EXPECT_EQ(view->Speed(), 5.0f);
    EXPECT_EQ(Current(*view), "Idle");
}

// The view's own Speed (the role's move speed), property block and colour id stand beside the
// entity's: the time scale, the view timer and the following take the entity's speed, the
// flicker goes under "_TestColor", the darkening under "_Color" of the same renderer.
TEST_F(RoleControlTest, ViewsOwnSpeedBlockAndColourIdStayApartFromTheEntitys) {
    auto role = Role(19, RoleType::HERO, 1000);
    // LFloat(true, n) takes raw thousandths, so this is 3.7. The view's Speed below reads 3, with
    // the fraction dropped.
    role->moveSpeed = LFloat(true, 3700);
    Engine::GameObject* holder = Engine::GameObject::Create("role_19");
    Engine::GameObject* model = Model("model", 1);
    model->transform()->SetParent(holder->transform(), false);
    // The holder is built by hand here so that the material already carries its colour when the
    // first frame runs.
    auto material = Engine::Material::WithShader("role", "Spine/Skeleton");
    material->SetColor("_Color", {1, 0.8f, 0.6f, 1});
    model->GetComponentInChildren<Engine::Renderer>()->SetSharedMaterial(material);
    auto* view = holder->AddComponent<PlayerControl>();
    view->player = role;
    view->forBattle = true;
    world.Tick();
    view->SetPlaySpeed(std::any(2.0f));

    EXPECT_EQ(view->Speed(), 3.0f);
    // The static type picks the function: through an Entity reference Speed gives the play speed,
    // 2, while through the view it gives the role's move speed, 3. The view's function hides the
    // entity's and does not override it, so code holding an Entity must not expect the move speed.
    const Entity& entity = *view;
    EXPECT_EQ(entity.Speed(), 2.0f);
    EXPECT_EQ(TimeScale(*view), 2.0f);
    // Play speed 2 times the factor 0.3.
    EXPECT_FLOAT_EQ(view->moveScale, 0.6f);
    int fired = 0, frame = 0;
    // The callback stores the number of the frame being ticked, since it reads the loop variable
    // by reference. The loop ends at the first firing, and 60 frames is only a limit that keeps a
    // timer that never fires from looping for ever.
    view->timer.DelayCall(0.5f, [&] { fired = frame; });
    for (frame = 1; frame <= 60 && fired == 0; ++frame) world.Tick();
    // At normal speed half a second is 30 frames of 1/60 s, and the doubled rate halves that.
    EXPECT_EQ(fired, 15);  // 0.5 s at 2x

    EXPECT_EQ(view->colorID, Engine::Shader::PropertyToID("_TestColor"));
    view->OnDarken(true);
    Engine::MaterialPropertyBlock block;
    view->skRenderer->GetPropertyBlock(block);
    // Darkening halves each channel of the material's colour, alpha included: 1, 0.8, 0.6, 1
    // becomes 0.5, 0.4, 0.3, 0.5.
    EXPECT_EQ(block.GetColor("_Color"), (Engine::MaterialPropertyBlock::Rgba{0.5f, 0.4f, 0.3f, 0.5f}));
    // Passes if the block has no flicker entry or one with zero alpha, so darkening may not leak
    // into the flicker colour.
    EXPECT_FALSE(block.HasColor("_TestColor") && block.GetColor("_TestColor")[3] != 0);
    view->SkFlicker(Engine::Color::white());
    EXPECT_EQ(Flicker(*view), (Engine::MaterialPropertyBlock::Rgba{1, 1, 1, 1}));
    view->OnDarken(false);
    view->skRenderer->GetPropertyBlock(block);
    // The original colour comes back from the material. The tint lives in the renderer's property
    // block alone, and the material, which other renderers could share, must never be changed, as
    // the next check shows.
    EXPECT_EQ(block.GetColor("_Color"), (Engine::MaterialPropertyBlock::Rgba{1, 0.8f, 0.6f, 1}));
    EXPECT_EQ(material->GetColor("_Color"), (Engine::MaterialPropertyBlock::Rgba{1, 0.8f, 0.6f, 1}));
}

// Q is the quickness truncated toward zero: it scales the skeleton and the view timer.
TEST_F(RoleControlTest, QuicknessTruncatesForAnimationAndViewTimer) {
    struct Case {
        int32_t quickenRaw;
        int32_t q;
        int fireFrame;  // frame of 1/60 s in which a 0.5 s view timer fires; 0: never
    };
    // Raw 1900 is 1.9 and gives Q 1, so half a second takes 30 frames; rounding would give 2 and
    // 15 frames. Raw 500 gives Q 0, which freezes the skeleton and the timer together.
    for (const Case& c : {Case{500, 0, 0}, Case{1900, 1, 30}, Case{2400, 2, 15}}) {
        SCOPED_TRACE(c.quickenRaw);
        auto role = Role(10, RoleType::HERO, c.quickenRaw);
        PlayerControl* view = Shown<PlayerControl>(role);
        EXPECT_EQ(view->Q(), c.q);
        EXPECT_EQ(TimeScale(*view), float(c.q));
        int firedAt = 0, frame = 0;
        view->timer.DelayCall(0.5f, [&] { firedAt = frame; });
        // In the Q 0 round this runs its full 120 frames, two seconds, and firedAt stays 0.
        for (frame = 1; frame <= 120 && firedAt == 0; ++frame) world.Tick();
        EXPECT_EQ(firedAt, c.fireFrame);
        // The tick after the destruction lets it take effect, so that the next round starts
        // without the old view.
        Engine::Object::Destroy(view->gameObject());
        world.Tick();
    }
}

// The role dispatches its quickness event inside SetQuicken, so the time scale is checked with no
// tick in between. A pause holds the scale at 0 against such events.
TEST_F(RoleControlTest, QuicknessChangeAndPauseSetTheTimeScale) {
    auto role = Role(11);
    PlayerControl* view = Shown<PlayerControl>(role);
    role->SetQuicken(LFloat(true, 3000));  // BATTLE_ONQUICKNESSCHANGED
    EXPECT_EQ(TimeScale(*view), 3.0f);
    view->Pause(true);
    EXPECT_TRUE(view->pauseAnim);
    EXPECT_EQ(TimeScale(*view), 0.0f);
    role->SetQuicken(LFloat(true, 2000));  // paused: unchanged
    EXPECT_EQ(TimeScale(*view), 0.0f);
    role->DispatchEvent(B_EventType::BATTLE_RESETANIM);
    EXPECT_FALSE(view->pauseAnim);
    // The resume reads the role's present quickness, 2, which was set during the pause, and not
    // the 3 that was in force when the pause began.
    EXPECT_EQ(TimeScale(*view), 2.0f);
}

// Play only files a request that takes effect at the end of the frame, so two calls in one frame
// are both pending and the later one must win.
TEST_F(RoleControlTest, TwoPlaysInOneFrameTheSecondWinsWithOneCompletionHandler) {
    PlayerControl* view = Shown<PlayerControl>(Role(12));
    view->Play("Attack", false);
    view->Play("Attacked", false);
    EXPECT_EQ(Current(*view), "Idle");  // both wait for the end of the frame
    world.Tick();
    EXPECT_EQ(Current(*view), "Attacked");
    EXPECT_EQ(view->animName, "Attacked");
    // Two requests, yet a single handler. A handler left over from "Attack" would answer the
    // completion of "Attacked" as well and act twice.
    EXPECT_EQ(view->sk->animationState()->Complete.listenerCount(), 1);
    world.Frames(18);  // 0.3 s: complete, "Idle" requested
    // The completion asks for "Idle" through the same delayed path as other plays, so the change
    // needs one more frame to show.
    world.Tick();
    EXPECT_EQ(Current(*view), "Idle");
    EXPECT_TRUE(Looping(*view));
    // The looping idle animation carries no completion handler, and the one from "Attacked" has
    // been removed.
    EXPECT_EQ(view->sk->animationState()->Complete.listenerCount(), 0);
}

// A living role can be knocked down and get up again, while a dead one must stay on the ground.
// The view's isDie is set when "Falldown" plays for a dead role, and from then on further plays
// are ignored.
TEST_F(RoleControlTest, FalldownLatchesOnlyForADeadRole) {
    for (bool dead : {false, true}) {
        SCOPED_TRACE(dead);
        auto role = Role(13);
        PlayerControl* view = Shown<PlayerControl>(role);
        // The role has to be dead before "Falldown" starts, since the latch depends on its state
        // at that point.
        if (dead) Kill(*role);
        view->Play("Falldown", false);
        world.Tick();
        EXPECT_EQ(Current(*view), "Falldown");
        EXPECT_EQ(view->isDie, dead);
        EXPECT_FALSE(Looping(*view));
        // Ninety frames are 1.5 s, long enough for an automatic return to show itself if there
        // were one.
        world.Frames(90);  // Falldown adds no return to Idle
        view->Play("Idle", true);
        world.Tick();
        EXPECT_EQ(Current(*view), dead ? "Falldown" : "Idle");
        Engine::Object::Destroy(view->gameObject());
        world.Tick();
    }
}

// A request made while the component is disabled is stored with its loop flag and the current
// animation is left alone. Later requests would overwrite nothing on the skeleton until the view
// is enabled.
TEST_F(RoleControlTest, PlayWhileDisabledIsKeptForLater) {
    PlayerControl* view = Shown<PlayerControl>(Role(14));
    view->SetEnabled(false);
    view->Play("Move", true);
    world.Tick();
    EXPECT_EQ(view->cacheAnimName, "Move");
    EXPECT_TRUE(view->cacheAnimLoop);
    EXPECT_EQ(view->animName, "Idle");
    view->SetEnabled(true);
    view->Play(view->cacheAnimName, view->cacheAnimLoop);
    world.Tick();
    // The stored name is emptied once it has been played, so an old request cannot be taken up
    // again.
    EXPECT_EQ(view->cacheAnimName, "");
    EXPECT_EQ(Current(*view), "Move");
}

// A name the skeleton does not have is noted at Info level, not as an error, and the failed
// request must not block the next one.
TEST_F(RoleControlTest, UnknownAnimationIsLoggedAndTheViewGoesOn) {
    PlayerControl* view = Shown<PlayerControl>(Role(15));
    view->Play("Dance", true);
    world.Tick();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "|Dance|0"));
    view->Play("Move", true);
    world.Tick();
    EXPECT_EQ(Current(*view), "Move");
}

TEST_F(RoleControlTest, FollowsTheRoleOnlyWhileItMoves) {
    auto role = Role(16);
    PlayerControl* view = Shown<PlayerControl>(role);
    // The simulation's position jumps to x = 10 at once. The view does not copy it until the role
    // counts as moving.
    role->set_position(LVector3(10, 0, 0));
    role->set_forward(LVector3(-1, 0, 0));
    world.Tick();  // not moving
    Near(view->transform()->position(), Vector3::zero());

    Moving(*role);
    world.Tick();
    // Each frame the view covers the share moveScale of the remaining distance, capped at 1 so
    // that a high play speed cannot overshoot. With the default 0.3 the first step goes from 0 to
    // 3 of the 10 units. The facing is not eased: it turns fully in the same frame.
    const float step = view->moveScale > 1 ? 1 : view->moveScale;
    Near(view->transform()->position(), {10 * step, 0, 0});
    Near(ViewVectors::Forward(*view->transform()), {-1, 0, 0});

    role->useBigskill = true;  // the caster's own cast holds it
    const Vector3 held = view->transform()->position();
    world.Tick();
    Near(view->transform()->position(), held);
    role->useBigskill = false;

    role->set_position(LVector3(true, 2500, 0, 3000));
    role->set_forward(LVector3(0, 0, 1));
    role->DispatchEvent(B_EventType::TWEEN_COMPLETE);  // snap, exactly
    // Exact equality, because the event copies the converted logic position outright: raw 2500, 0,
    // 3000 becomes 2.5, 0, 3. An eased step would leave the view short of it. No tick is needed
    // either.
    EXPECT_EQ(view->transform()->position(), ViewVectors::FromLogic(role->get_position()));
    Near(ViewVectors::Forward(*view->transform()), {0, 0, 1});
}

TEST_F(RoleControlTest, OutsideABattleTheViewNeitherFollowsNorCountsItsTimer) {
    auto role = Role(17);
    PlayerControl* view = Shown<PlayerControl>(role, false);
    Moving(*role);
    role->set_position(LVector3(5, 0, 0));
    bool fired = false;
    // 0.01 s is shorter than a single frame, so a running timer would have fired well within the
    // three frames below.
    view->timer.DelayCall(0.01f, [&] { fired = true; });
    world.Frames(3);
    EXPECT_FALSE(fired);
    Near(view->transform()->position(), Vector3::zero());
}

// The two values scale differently. moveScale follows the play speed alone, times 0.3, while the
// animation is also multiplied by the quickness, and the 2 in the last check is that quickness
// (raw 2000), not the play speed.
TEST_F(RoleControlTest, PlaySpeedSetsMoveScaleAndAnimation) {
    PlayerControl* view = Shown<PlayerControl>(Role(18, RoleType::HERO, 2000));
    view->SetPlaySpeed(std::any(2.0f));
    EXPECT_FLOAT_EQ(view->moveScale, view->BaseSpeed() * 0.3f);
    EXPECT_FLOAT_EQ(TimeScale(*view), view->BaseSpeed() * 2);
}


// The last argument is the number of skins on the model. With one skin the view picks nothing and
// records no head points; with two it selects "skin_weapon_2" and records a head point for it.
TEST_F(RoleControlTest, TwoSkinsSwitchToTheWeaponSkinAndItsHeadPoint) {
    PlayerControl* one = Shown<PlayerControl>(Role(21), true, 1);
    EXPECT_TRUE(one->headPoints.empty());
    EXPECT_EQ(one->sk->skeleton()->skin(), nullptr);  // kept as it was
    EXPECT_EQ(one->headTrans->localPosition(), (Vector3{0, 2, 0}));

    PlayerControl* two = Shown<PlayerControl>(Role(22), true, 2);
    ASSERT_EQ(two->headPoints.count("skin_weapon_2"), 1u);
    // With no settings on the model, the skin's head point is the bone's original position.
    EXPECT_EQ(two->headPoints["skin_weapon_2"], two->baseHeadPoint);
    ASSERT_NE(two->sk->skeleton()->skin(), nullptr);
    EXPECT_EQ(two->sk->skeleton()->skin()->name, "skin_weapon_2");
    // An entry added by hand, to show that SetSkin moves the head bone to whatever the map holds
    // for that name.
    two->headPoints["skin_other"] = {0, 3, 0};
    two->SetSkin("skin_other");
    EXPECT_EQ(two->headTrans->localPosition(), (Vector3{0, 3, 0}));

    // The model's settings give the skin's head point; a skin listed twice keeps the first.
    PlayerControl* set = View<PlayerControl>(Role(29), true, 2);
    // The settings have to be on the model before the first frame reads them, which is why this
    // view comes from View and not from Shown.
    auto* settings = set->transform()->GetChild(0)->gameObject()->AddComponent<RoleSettings>();
    settings->roleHeadPoint = {{"skin_weapon_2", {0, 2.5f, 0.5f}}, {"skin_weapon_2", {0, 9, 9}}};
    world.Tick();
    EXPECT_EQ(set->headTrans->localPosition(), (Vector3{0, 2.5f, 0.5f}));
    // The base point keeps the bone's original position even though the bone has moved. Destroy
    // needs it to put the bone back, or the pooled model would pass a shifted head to its next
    // user.
    EXPECT_EQ(set->baseHeadPoint, (Vector3{0, 2, 0}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "skin skin_weapon_2 twice"));
    set->Destroy();
    world.Tick();
    EXPECT_EQ(settings->transform()->Find("head")->localPosition(), (Vector3{0, 2, 0}));  // restored
}

// The simulation's own listener on a role, counting what it hears.
struct SimulationListener {
    // Counts the events that carry no payload, DESTROY and the quickness change; the field below
    // counts the death event, which carries one.
    int plain = 0;
    int payload = 0;
    // The role stores a bare pointer to this object and nothing here removes it again, so the
    // listener must stay alive for as long as the role may still dispatch these events.
    void Listen(HeroPlayer& role) {
        for (B_EventType type : {B_EventType::DESTROY, B_EventType::BATTLE_ONQUICKNESSCHANGED})
            role.AddEventListener(type, HeroPlayer::Callback(this, [](void* self) {
                                      ++static_cast<SimulationListener*>(self)->plain;
                                  }));
        role.AddEventListener(B_EventType::BATTLE_ONDIED, HeroPlayer::CallbackT(this, [](void* self, const std::any&) {
                                  ++static_cast<SimulationListener*>(self)->payload;
                              }));
    }
};

// The view and the simulation listen for the same event types on the same role. Removing by type
// would silence the simulation, and removing too little would let the role call into a destroyed
// view.
TEST_F(RoleControlTest, DestroyRemovesOnlyTheViewsOwnHandlers) {
    for (bool forBattle : {true, false}) {
        SCOPED_TRACE(forBattle);
        auto role = Role(23);
        SimulationListener simulation;
        simulation.Listen(*role);
        PlayerControl* view = Shown<PlayerControl>(role, forBattle);
        // The handle turns false once the object is gone, so it can be tested after the
        // destruction, unlike a plain pointer.
        const Engine::Handle<Engine::GameObject> holder = view->gameObject();
        // Saved now because the model outlives the view: it is checked in the pool after the view
        // itself is gone.
        Engine::GameObject* model = view->model;

        view->Destroy();
        view->Destroy();  // once only
        EXPECT_TRUE(view->destroyValue);
        // The role is let go inside Destroy, before the tick that removes the object.
        EXPECT_EQ(view->player, nullptr);
        world.Tick();
        EXPECT_FALSE(holder);
        EXPECT_TRUE(pool().IsExist("model"));  // the model went back to the pool, whole
        EXPECT_EQ(model->transform()->childCount(), 5);
        EXPECT_FALSE(model->isDestroyed());

        role->DispatchEvent(B_EventType::BATTLE_ONQUICKNESSCHANGED);
        role->DispatchEvent(B_EventType::BATTLE_ONDIED, std::any(role));
        role->DispatchEvent(B_EventType::DESTROY);
        // One quickness event and one DESTROY make 2, and the single death event makes 1, so each
        // reached the simulation exactly once.
        EXPECT_EQ(simulation.plain, 2);
        EXPECT_EQ(simulation.payload, 1);
        // The pooled model keeps no handler of the destroyed view.
        auto* skeleton = model->GetComponentInChildren<Engine::SkeletonAnimation>(true);
        EXPECT_EQ(skeleton->animationState()->Complete.listenerCount(), 0);
        EXPECT_EQ(skeleton->animationState()->Event.listenerCount(), 0);
        pool().GetToCache("model", true);  // empties the entry for the next round
    }
}

// The battle's rules with the completion checks it is asked for counted.
class CountingBattleCtrl : public BattleCtrl {
public:
    using BattleCtrl::BattleCtrl;
    // Only counts the request. The base class's check does not run, so the result depends on
    // nothing but how often it was asked for.
    void CheckComplete(HeroPlayer*) override { ++checks; }
    int checks = 0;
};

// The simulation's role registry listens on the same role events as the view (its death among
// them). However the view goes, the registry still hears the role die: it drops the role and
// asks for the completion check, as it would with no view shown.
TEST_F(RoleControlTest, DestroyedViewLeavesTheRegistrysListeners) {
    // The three ways a view can go: its own Destroy, the destruction of its game object, and the
    // role's DESTROY event. Each takes a different path into the release code, and each must spare
    // the registry's listeners.
    enum class Gone { ByDestroy, ByItsObject, ByTheRolesEvent };
    for (Gone gone : {Gone::ByDestroy, Gone::ByItsObject, Gone::ByTheRolesEvent}) {
        SCOPED_TRACE(int(gone));
        auto game = std::make_shared<GameCtrl>(GameCtrl::Token{});
        auto roles = std::make_shared<RoleCtrl>(*game);
        auto rules = std::make_shared<CountingBattleCtrl>(*game);
        rules->type = 3;
        game->RoleCtrl = roles;
        game->BattleCtrl = rules;
        auto role = Role(26);
        role->camp = CampType::Atk;
        // A plain pointer, so the game object must outlive the role's use of it; both last for the
        // round.
        role->Ctrl = game.get();
        roles->AddBattleRole(role, 0);
        // The registry gets a whole update pass before its state is asserted, because the rest of
        // the round proves nothing if the role was never registered.
        roles->Update(LFloat(true, 50));
        roles->LateUpdate();
        ASSERT_TRUE(roles->CurrTeamIndex.ContainsKey(26));

        // The view is attached after the registry has taken its role, so its handlers join ones
        // that are already there.
        PlayerControl* view = Shown<PlayerControl>(role);
        const Engine::Handle<Engine::GameObject> holder = view->gameObject();
        if (gone == Gone::ByDestroy) view->Destroy();
        if (gone == Gone::ByItsObject) Engine::Object::Destroy(view->gameObject());
        if (gone == Gone::ByTheRolesEvent) role->DispatchEvent(B_EventType::DESTROY);
        world.Tick();
        ASSERT_FALSE(holder);

        role->isDie = true;
        role->OnDie();
        // The outcome of the death is read after another update of the registry, with the view
        // long gone.
        roles->Update(LFloat(true, 50));
        EXPECT_FALSE(roles->CurrTeamIndex.ContainsKey(26));
        EXPECT_EQ(roles->CurrTeam[0], nullptr);
        // Exactly one: zero would mean the registry had lost its listener, and two that the death
        // was handled twice.
        EXPECT_EQ(rules->checks, 1);
        roles->Dispose();
        pool().GetToCache("model", true);  // empties the entry for the next round
    }
}

// The role's DESTROY event destroys the view; a view whose object goes another way still
// returns its model and effects in its destruction hook.
TEST_F(RoleControlTest, RoleDestroyEventAndObjectDestructionBothReleaseTheView) {
    auto role = Role(24);
    PlayerControl* view = Shown<PlayerControl>(role);
    role->DispatchEvent(B_EventType::DESTROY);
    EXPECT_TRUE(view->destroyValue);
    world.Tick();
    EXPECT_TRUE(pool().IsExist("model"));

    PlayerControl* other = Shown<PlayerControl>(Role(25));
    // Moves the head away from its base of 0, 2, 0, so that the check below can tell a restored
    // bone from one that was never touched.
    other->headTrans->SetLocalPosition({0, 9, 0});
    Engine::GameObject* head = other->headTrans->gameObject();
    Engine::GameObject* detached = other->model;
    detached->transform()->SetParent(nullptr);  // so that the object's destruction leaves it
    Engine::Object::Destroy(other->gameObject());
    world.Tick();
    EXPECT_EQ(head->transform()->localPosition(), (Vector3{0, 2, 0}));
    // One model came from the view ended by the role's event, the other from the view whose object
    // was destroyed.
    EXPECT_EQ(pool().Find("model")->CacheCount(), 2);
}

// The image lands on the hit point's whole-number x and z, at a height chosen by point_play, and
// leaves the view for world space.
TEST_F(RoleControlTest, SkillEffectPlacesTheImageAtTheTruncatedHitPoint) {
    struct Case {
        int32_t pointPlay;
        Vector3 at;
    };
    auto role = Role(30);
    PlayerControl* view = Shown<PlayerControl>(role);
    // The view is raised to 0.5 so that its own height can be told apart from the hit point's
    // height of 0.
    view->transform()->SetPosition({0, 0.5f, 0});
    // The hit point is 2.7, 0, -1.2. Its x and z are cut toward zero to 2 and -1, where rounding
    // down would give -2 for z. With point_play 1 the height is the view's own 0.5, with 0 it is
    // 2, and with 2 the image ends at the origin.
    for (const Case& c : {Case{1, {2, 0.5f, -1}}, Case{0, {2, 2.0f, -1}}, Case{2, {0, 0, 0}}}) {
        SCOPED_TRACE(c.pointPlay);
        Park("eff_skill");
        SkillConfig config;
        config.operative_image = "eff_skill";
        config.point_play = c.pointPlay;
        role->DispatchEvent(B_EventType::BATTLE_SKILL_EFFECT, std::any(Hit(config, LVector3(true, 2700, 0, -1200))));
        auto effects = Engine::Object::FindObjectsOfType<BattleEffect>();
        ASSERT_EQ(effects.size(), 1u);
        Engine::GameObject* holder = effects[0]->gameObject();
        EXPECT_EQ(holder->name(), "eff_skill");
        EXPECT_EQ(holder->transform()->parent(), nullptr);
        EXPECT_TRUE(holder->activeSelf());
        Near(holder->transform()->position(), c.at);
        // Two objects share the name: the holder, which carries the BattleEffect, and the pooled
        // image as its only child.
        ASSERT_EQ(holder->transform()->childCount(), 1);
        EXPECT_EQ(holder->transform()->GetChild(0)->gameObject()->name(), "eff_skill");
        Engine::Object::Destroy(holder);
        world.Tick();
    }
    // A skill with no image name creates no holder at all.
    SkillConfig none;
    role->DispatchEvent(B_EventType::BATTLE_SKILL_EFFECT, std::any(Hit(none, LVector3())));
    EXPECT_TRUE(Engine::Object::FindObjectsOfType<BattleEffect>(true).empty());
    // The payload arrives as std::any, so its type is known only at run time. A wrong one is
    // logged and dropped instead of throwing out of the event dispatch.
    view->SkillEffect(std::any(42));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SkillEffect: the payload is not a hit record"));
}

// The type is refused before the asset is touched: both calls return null, and the parked asset is
// still in the pool afterwards. The values tried lie on both sides of the accepted ones.
TEST_F(RoleControlTest, UnknownEffectTypeMakesNothing) {
    PlayerControl* view = Shown<PlayerControl>(Role(31));
    Park("eff_any");
    for (int32_t type : {0, 4, -1}) {
        EXPECT_EQ(view->SyncCreateEffect("eff_any", {}, type, false, {}, 0), nullptr);
        EXPECT_EQ(view->AsyncCreateEffect("eff_any", {}, type, false, {}, 0), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "no entity type:" + std::to_string(type)));
    }
    world.Tick();
    EXPECT_EQ(Engine::GameObject::Find("eff_any"), nullptr);
    EXPECT_TRUE(pool().IsExist("eff_any"));
    // A valid type with an asset that cannot be found also gives null from the synchronous call,
    // but with a message of its own.
    EXPECT_EQ(view->SyncCreateEffect("eff_missing", {}, 1, false, {}, 0), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no effect asset:eff_missing"));
}

// An effect asset with orientation settings, a trail, a delayed part and a sound.
Engine::GameObject* EffectAsset(const std::string& name, bool turn) {
    Engine::GameObject* asset = Engine::GameObject::Create(name);
    auto* settings = asset->AddComponent<EffectSettings>();
    settings->turn = turn;
    // Each angle here is different, so the final rotation tells which setting was used: 180 for
    // the general one, 10 or 20 for the first list, 30 for the second.
    settings->rotation = {0, 180, 0};
    settings->scale = {-1, 1, 1};
    settings->orientations = {{0, 0, 10}, {0, 0, 20}};
    settings->orientations1 = {{0, 0, 30}};
    // A scale that must not survive: creating the effect replaces it, so a 3 in the result would
    // mean the asset's old scale was kept.
    asset->transform()->SetLocalScale({3, 3, 3});
    Engine::GameObject* trail = Engine::GameObject::Create("trail", asset->transform());
    // One recorded point, so that the test can see the trail being emptied.
    trail->AddComponent<Engine::TrailRenderer>()->Sample(0.1f);
    Engine::GameObject* part = Engine::GameObject::Create("part", asset->transform());
    // Disabled on purpose, so that the check for an enabled part proves the view switched it on.
    part->AddComponent<DelayEffect>()->SetEnabled(false);
    part->AddComponent<Engine::AudioSource>();
    return asset;
}

TEST_F(RoleControlTest, SyncEffectFollowsSettingsFacingAndSlowFlag) {
    struct Case {
        bool faceRight;
        bool turn;
        int32_t attackDir;
        Vector3 angles;
        Vector3 scale;
    };
    auto role = Role(32);
    PlayerControl* view = Shown<PlayerControl>(role);
    battle().PlayPause = true;
    // Facing right, attackDir indexes the first list: 1 gives 20 degrees, while 5 is past its end
    // and gives no rotation. Facing left, it indexes the second list and the settings' scale
    // mirrors x: 0 gives 30 degrees, while 1 is past the end and falls back to the settings'
    // rotation of 180. With turn off, neither facing nor index matters, and even -1 is harmless
    // because no list is read.
    const Case cases[] = {
        {true, true, 1, {0, 0, 20}, Vector3::one()},      {true, true, 5, {0, 0, 0}, Vector3::one()},
        {false, true, 0, {0, 0, 30}, {-1, 1, 1}},         {false, true, 1, {0, 180, 0}, {-1, 1, 1}},
        {false, false, 1, {0, 0, 0}, Vector3::one()},     {true, false, -1, {0, 0, 0}, Vector3::one()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.faceRight << c.turn << c.attackDir);
        view->transform()->SetRotation(ViewVectors::LookRotation({c.faceRight ? 1.0f : -1.0f, 0, 0}));
        Engine::GameObject* asset = EffectAsset("eff_dir", c.turn);
        // Putting this very object in the pool means the view must take it out again, so the
        // checks can go on using the asset pointer.
        pool().RetrunToCache(asset, "", false);
        Entity* effect = view->SyncCreateEffect("eff_dir", {4, 0, 1}, 1, false, {}, c.attackDir);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(asset->transform()->parent(), effect->transform());
        EXPECT_EQ(asset->transform()->localRotation(), Engine::Quaternion::Euler(c.angles.x, c.angles.y, c.angles.z));
        // For example, the mirrored scale of -1, 1, 1 on a model of factor 1.5 ends as -1.5, 1.5,
        // 1.5.
        EXPECT_EQ(asset->transform()->localScale(), c.scale * view->meshScale);  // then scaled by the model
        EXPECT_EQ(effect->transform()->parent(), nullptr);  // not self-removing: world space
        EXPECT_EQ(effect->transform()->position(), (Vector3{4, 0, 1}));
        Near(ViewVectors::Forward(*effect->transform()), ViewVectors::Forward(*view->transform()));
        EXPECT_TRUE(effect->gameObject()->activeSelf());
        EXPECT_TRUE(effect->isSlow);
        // A reused trail that kept its old points would be drawn from where it was last used to
        // its new place.
        EXPECT_EQ(asset->GetComponentInChildren<Engine::TrailRenderer>(true)->positionCount(), 0);
        auto* part = asset->GetComponentInChildren<DelayEffect>(true);
        EXPECT_TRUE(part->enabled());
        EXPECT_TRUE(part->isSlow);
        Engine::Object::Destroy(effect->gameObject());
        world.Tick();
    }
}


// Other roles' big skills are counted while they run. The view's own role starting one clears the
// count, and with it the slowing and the darkening.
TEST_F(RoleControlTest, CasterViewIsNeverCountedInItsOwnBigSkill) {
    auto role = Role(19);
    PlayerControl* view = Shown<PlayerControl>(role);
    // std::any matches exact types only, so the role id is wrapped explicitly as int64_t; a plain
    // int would be a different payload type.
    EventManager::Notify(B_EventType::USE_BIGSKILL, std::any(int64_t(20)));
    EXPECT_EQ(view->UseBigskillCount(), 1);
    role->useBigskill = true;  // the caster casts
    EventManager::Notify(B_EventType::USE_BIGSKILL, std::any(int64_t(19)));  // its own: all released
    EXPECT_EQ(view->UseBigskillCount(), 0);
    EXPECT_EQ(view->SpeedScale(), 1.0f);
    EXPECT_FALSE(view->DarkenState());
    EventManager::Notify(B_EventType::USE_BIGSKILL, std::any(int64_t(20)));
    EventManager::Notify(B_EventType::USED_BIGSKILL, std::any(int64_t(20)));
    // A start and an end by another role during the view's own cast leave the count at zero,
    // neither raised nor driven negative.
    EXPECT_EQ(view->UseBigskillCount(), 0);
}

// A view may already be slowed when its role begins to cast. The next Play then puts the speed
// back to 1, so the caster's own animation is not shown in slow motion.
TEST_F(RoleControlTest, PlayingDuringItsOwnBigSkillRunsAtNormalSpeed) {
    auto role = Role(26);
    PlayerControl* view = Shown<PlayerControl>(role);
    view->SlowDown(std::any(true));
    EXPECT_LT(view->SpeedScale(), 1.0f);
    role->useBigskill = true;
    view->Play("Attack", false);
    world.Tick();
    EXPECT_EQ(view->SpeedScale(), 1.0f);
}

TEST_F(RoleControlTest, HurtFlickersWhiteForATenthOfASecondOfBattleTime) {
    PlayerControl* view = Shown<PlayerControl>(Role(27));
    battle().isFirst = false;  // past the battle's start skip
    view->OnHurt();
    EXPECT_EQ(Flicker(*view), (Engine::MaterialPropertyBlock::Rgba{1, 1, 1, 1}));
    // A tenth of a second is six frames. Five frames (0.083 s) are still white and seven (0.117 s)
    // are not; the exact boundary is left untested, as it hangs on float sums.
    world.Frames(5);
    EXPECT_EQ(Flicker(*view), (Engine::MaterialPropertyBlock::Rgba{1, 1, 1, 1}));
    world.Frames(2);
    EXPECT_EQ(Flicker(*view), (Engine::MaterialPropertyBlock::Rgba{0, 0, 0, 0}));
    // Leaves a pending end-of-flicker callback behind when the view is destroyed. The eight frames
    // that follow run past its due time.
    view->OnHurt();
    Engine::Object::Destroy(view->gameObject());
    world.Frames(8);  // the destroyed view's callback does nothing
}

// The effect's callback comes after its length less the early-attack lead, divided by Q, on the
// battle view timer; with Q = 0 it is never scheduled.
TEST_F(RoleControlTest, EffectCallbackAfterItsLengthOverQ) {
    struct Case {
        int32_t quickenRaw;
        int frames;  // 1/60 s frames until the call; 0 for never
    };
    battle().isFirst = false;
    // The lead is not found in the data, which is logged as checked at the end, and counts as
    // zero. So Q 1 waits the full 0.5 s, 30 frames, and Q 2 waits 15. Raw 800 is cut to Q 0, where
    // dividing would make no sense, so nothing is scheduled.
    for (const Case& c : {Case{1000, 30}, Case{2000, 15}, Case{800, 0}}) {
        SCOPED_TRACE(c.quickenRaw);
        PlayerControl* view = Shown<PlayerControl>(Role(28, RoleType::HERO, c.quickenRaw));
        Engine::GameObject* asset = Engine::GameObject::Create("eff_timed");
        Engine::GameObject* part = Engine::GameObject::Create("part", asset->transform());
        part->AddComponent<DelayEffect>()->delayTime = 0.5f;  // the effect's length
        pool().RetrunToCache(asset, "", false);
        int calledAt = 0, frame = 0;
        ASSERT_NE(view->SyncCreateEffect("eff_timed", {}, 1, false, [&] { calledAt = frame; }, 0), nullptr);
        for (frame = 1; frame <= 90 && calledAt == 0; ++frame) world.Tick();
        EXPECT_EQ(calledAt, c.frames);
        // These effects stand in world space, so destroying the view would not remove them.
        for (auto* effect : Engine::Object::FindObjectsOfType<BattleEffect>(true))
            Engine::Object::Destroy(effect->gameObject());
        Engine::Object::Destroy(view->gameObject());
        world.Tick();
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no early attack"));
}

// The fourth argument makes the effect self-removing, which puts it under the view's centre bone
// instead of in world space, so it moves with the role and ends with the view.
TEST_F(RoleControlTest, SelfRemovingEffectGoesUnderTheCentreAndSoundsFollowTheScene) {
    auto role = Role(33);
    PlayerControl* view = Shown<PlayerControl>(role);
    role->useBigskill = true;  // the caster's own effect is not slowed
    // This flag slows the effects of other casters; here it shows that the role's own cast is
    // exempt, for the effect and for its delayed part.
    battle().PlayPause = true;
    GameSceneManager::Instance()->IsHome = true;
    Engine::GameObject* asset = EffectAsset("eff_self", false);
    pool().RetrunToCache(asset, "", false);
    Entity* effect = view->SyncCreateEffect("eff_self", {}, 1, true, {}, 0);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform()->parent(), view->centerTrans);
    EXPECT_FALSE(effect->isSlow);
    EXPECT_FALSE(asset->GetComponentInChildren<DelayEffect>(true)->isSlow);
    // In the home scene the effect's sound source is silenced by its volume.
    EXPECT_EQ(asset->GetComponentInChildren<Engine::AudioSource>(true)->volume(), 0.0f);

    // Destroying the view removes the effects under its centre bone; their assets are pooled.
    view->Destroy();
    world.Tick();
    EXPECT_TRUE(Engine::Object::FindObjectsOfType<BattleEffect>(true).empty());
    EXPECT_TRUE(pool().IsExist("eff_self"));
}

// A scene clear keeps the living heroes of the idle battle and destroys everything else.
TEST_F(RoleControlTest, SceneClearKeepsOnlyLivingHeroesOfTheIdleBattle) {
    struct Case {
        bool inDungeon;
        RoleType type;
        bool dead;
        bool survives;
    };
    // The first row is the only survivor. Each later row changes just one of its three conditions:
    // the role is dead, is of another type, or the battle is in a dungeon.
    const Case cases[] = {
        {false, RoleType::HERO, false, true},    {false, RoleType::HERO, true, false},
        {false, RoleType::PET, false, false},    {false, RoleType::Ghost, false, false},
        {false, RoleType::SUMMON, false, false}, {true, RoleType::HERO, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inDungeon << int(c.type) << c.dead);
        battle().InDungeon = c.inDungeon;
        auto role = Role(34, c.type);
        role->isDie = c.dead;
        PlayerControl* view = Shown<PlayerControl>(role);
        // Leaves the model white, so that the clear has a flicker to remove. Survivors and pooled
        // models alike must end without it.
        view->OnHurt();
        const Engine::Handle<PlayerControl> handle = view;
        Engine::Renderer* renderer = view->skRenderer;  // pooled with the model if the view goes
        EventManager::Notify(B_EventType::CLEAR_SCENE);
        Engine::MaterialPropertyBlock block;
        renderer->GetPropertyBlock(block);
        EXPECT_EQ(block.GetColor("_TestColor"), (Engine::MaterialPropertyBlock::Rgba{0, 0, 0, 0}));
        world.Tick();
        EXPECT_EQ(bool(handle), c.survives);
        // Only the survivor is still there to be destroyed; for the others the view pointer is no
        // longer valid.
        if (handle) Engine::Object::Destroy(view->gameObject());
        world.Tick();
    }
}

// An asynchronous effect whose role died before the asset arrived is dropped, unless it removes
// itself; a view destroyed meanwhile drops it too.
TEST_F(RoleControlTest, LateAsynchronousEffectOfADeadRoleIsDroppedUnlessSelfRemoving) {
    for (const char* fx : {"fx_a", "fx_b", "fx_c", "fx_d"})
        files.File(fx, std::string(fx) + ".prefab", std::string(R"({"name":")") + fx + R"("})");
    Pack();
    struct Case {
        const char* fx;  // an asset of its own: the pool keeps a spare after a load
        const char* name;
        bool autoRemove;
        bool dies;
        bool destroyView;
        bool kept;
    };
    for (const Case& c : {Case{"fx_a", "alive", false, false, false, true}, Case{"fx_b", "dead", false, true, false, false},
                          Case{"fx_c", "dead, self-removing", true, true, false, true},
                          Case{"fx_d", "view destroyed", true, false, true, false}}) {
        SCOPED_TRACE(c.name);
        auto role = Role(35);
        PlayerControl* view = Shown<PlayerControl>(role);
        // The holder is returned at once, empty and inactive, and the asset joins it in a later
        // frame. The cases differ in what happens in between.
        Entity* effect = view->AsyncCreateEffect(std::string(c.fx) + ".prefab", {1, 0, 0}, 1, c.autoRemove, {}, 0);
        ASSERT_NE(effect, nullptr);
        const Engine::Handle<Entity> handle = effect;
        EXPECT_FALSE(effect->gameObject()->activeSelf());  // until the asset arrives
        EXPECT_EQ(effect->transform()->parent(), c.autoRemove ? view->centerTrans : nullptr);
        // Both changes must come before the tick, while the asset is still on its way.
        if (c.dies) Kill(*role);
        if (c.destroyView) view->Destroy();
        world.Tick();
        EXPECT_EQ(bool(handle), c.kept);
        // A kept effect is switched on and has the loaded asset as its child. A dropped one loses
        // its holder, but the asset must not be lost with it.
        if (handle) {
            EXPECT_TRUE(effect->gameObject()->activeSelf());
            EXPECT_EQ(effect->transform()->GetChild(0)->gameObject()->name(), c.fx);
            Engine::Object::Destroy(effect->gameObject());
        } else {
            EXPECT_EQ(pool().Find(c.fx)->CacheCount(), 2);  // the asset went back beside the spare
        }
        if (!c.destroyView) Engine::Object::Destroy(view->gameObject());
        world.Tick();
    }
}

// An effect name from data that no bundle holds: the asset layer says so, the holder stays
// inactive where it was put, and the view goes on.
TEST_F(RoleControlTest, AsynchronousEffectOfAnUnknownAssetNeverShows) {
    Pack();
    for (bool autoRemove : {false, true}) {
        SCOPED_TRACE(autoRemove);
        PlayerControl* view = Shown<PlayerControl>(Role(36));
        Entity* effect = view->AsyncCreateEffect("fx_unknown.prefab", {1, 0, 0}, 1, autoRemove, {}, 0);
        // Unlike the synchronous call, this one cannot return null for a missing asset, because
        // the failure is only known after the holder has been handed out.
        ASSERT_NE(effect, nullptr);
        const Engine::Handle<Entity> handle = effect;
        world.Frames(3);
        ASSERT_TRUE(handle);
        EXPECT_FALSE(effect->gameObject()->activeSelf());
        EXPECT_EQ(effect->transform()->childCount(), 0);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "no bundle file for fx_unknown"));
        view->Play("Attack", false);
        world.Tick();
        EXPECT_EQ(Current(*view), "Attack");
        Engine::Object::Destroy(view->gameObject());
        // A world-space holder has no owner to take it along, so it is destroyed separately.
        if (!autoRemove) Engine::Object::Destroy(effect->gameObject());
        world.Tick();
        EXPECT_FALSE(handle);  // a self-removing one went with the view's centre bone
    }
}

// Clearing detaches the view from the role without destroying it: the role's own DESTROY event no
// longer reaches the view. A second call finds no role and must do nothing.
TEST_F(RoleControlTest, ClearPlayerDropsTheRoleAndItsHandlers) {
    auto role = Role(36);
    PlayerControl* view = Shown<PlayerControl>(role);
    view->ClearPlayer();
    EXPECT_EQ(view->player, nullptr);
    EXPECT_EQ(view->Speed(), 5.0f);
    role->SetQuicken(LFloat(true, 3000));  // no longer heard
    role->DispatchEvent(B_EventType::DESTROY);
    EXPECT_FALSE(view->destroyValue);
    view->ClearPlayer();  // nothing left to drop
}

// What hangs under the foot bone goes with the view: UI nodes back to the pool, effects removed.
TEST_F(RoleControlTest, DestructionReturnsTheFootsNodesAndRemovesItsEffects) {
    PlayerControl* view = Shown<PlayerControl>(Role(37));
    Engine::GameObject* node = Engine::GameObject::Create("ui_halo", view->footTrans);
    node->AddComponent<UIGoTable>();
    Engine::GameObject* halo = Engine::GameObject::Create("eff_halo", view->footTrans);
    halo->AddComponent<BattleEffect>();
    Engine::GameObject::Create("halo_model", halo->transform());
    const Engine::Handle<Engine::GameObject> haloHandle = halo;
    Engine::GameObject::Create("plain", view->footTrans);  // neither: stays with the model
    view->Destroy();
    world.Tick();
    EXPECT_TRUE(pool().IsExist("ui_halo"));
    EXPECT_TRUE(pool().IsExist("halo_model"));
    EXPECT_FALSE(haloHandle);
    ASSERT_TRUE(pool().IsExist("model"));
}

// The skeleton's key events name sound effects, played outside the home scene only.
TEST_F(RoleControlTest, KeyEventsPlaySoundsOutsideTheHomeScene) {
    // The order matters: the registry is emptied, the sound manager's start-up is bound, and only
    // then does StartUp run, after which the manager can be fetched.
    Facade::ResetRegistry();
    SoundManager::BindStartUp();
    AppFacade::Instance().StartUp();
    SoundManager* sound = AppFacade::Instance().GetManager<SoundManager>(ManagerName::Sound);
    ASSERT_NE(sound, nullptr);
    // The home round comes first because the list of sounds is not emptied between rounds: it must
    // still be empty there, and then hold one entry.
    for (bool home : {true, false}) {
        SCOPED_TRACE(home);
        GameSceneManager::Instance()->IsHome = home;
        PlayerControl* view = Shown<PlayerControl>(Role(38));
        view->Play("Attack", false);
        // Ten frames are about 0.17 s.
        world.Frames(10);  // past the key at 0.1 s
        EXPECT_EQ(sound->soundEffectNames.size(), home ? 0u : 1u);
        Engine::Object::Destroy(view->gameObject());
        world.Tick();
    }
    EXPECT_EQ(sound->soundEffectNames[0].name, "sfx_hit");
    sound->ClearSoundEffect();
    world.Frames(150);
}

}  // namespace
}  // namespace Corvane::RoleViewTest
