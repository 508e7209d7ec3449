/*
 * Drives a hero's view through the events its role raises and checks what the player would see:
 * HUD pages, buff images, animations, scales and the view's lifetime. A test makes a role, shows
 * it on a skeleton with known animation lengths, parks the effect objects it needs in the pool,
 * dispatches an event with a hit record, and then runs frames until the timers are due. The battle
 * settings and the role manager are shared state, so tests set the flags they depend on and enter
 * the views that handlers must look up by role id. Two tests at the top check the pure number
 * functions without a world.
 */
#include "battle_view/PlayerControl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <set>

#include "BattleFacadeFixture.h"
#include "battle/TimerCtrl.h"
#include "battle/TimerMgr.h"
#include "battle/moves/Bullet.h"
#include "battle/skills/BattleEffectInfo.h"
#include "battle/skills/SkillInfo.h"
#include "battle_view/BattleHud.h"
#include "battle_view/BattleInjured.h"
#include "battle_view/BattleManager.h"
#include "battle_view/BulletItem.h"
#include "battle_view/BulletLine.h"
#include "battle_view/RoleManager.h"
#include "battle_view/h31mapFixture.h"
#include "battle_view/h31roleFixture.h"
#include "battle_view/h32hudFixture.h"
#include "engine/core/LogCapture.h"
#include "ui/framework/XUIManager.h"

// Effect rows are written with designated initialisers: the fields left out keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace Corvane::RoleViewTest {
namespace {

using Engine::LogLevel;
using Engine::Vector3;

// The fixture skeleton's animations plus those the handlers play.
std::shared_ptr<Engine::SkeletonDataAsset> HeroSkeleton() {
    // Names and lengths are what matter here: the time checks below lean on them, such as 1.0 s
    // for "Falldown" and 0.4 s for "Getup". The one bone and one skin just make the skeleton
    // usable.
    Engine::SkeletonRecords r;
    r.bones.push_back({"root"});
    r.skins.push_back({"default"});
    const std::pair<const char*, float> animations[] = {{"Idle", 1.0f},     {"Attack", 0.5f}, {"Attacked", 0.3f},
                                                        {"Falldown", 1.0f}, {"Move", 0.8f},   {"Getup", 0.4f},
                                                        {"Skill1", 0.6f},   {"Admission", 0.5f},
                                                        {"bianshen", 0.7f}};
    for (const auto& [name, duration] : animations) r.animations.push_back({name, duration, {}});
    return std::make_shared<Engine::SkeletonDataAsset>("hero_full_skel", std::move(r));
}

// Makes a new record on each call, so the event that removes a buff carries a different object
// than the one that added it; the two are linked by the contents of the effect row. The row is
// moved into a shared constant, and without an attacker the record has a null one.
std::shared_ptr<BattleEffectInfo> EffectHit(SkillEffectConfig row, std::shared_ptr<HeroPlayer> attacker = nullptr) {
    auto hit = Hit(SkillConfig{}, LVector3{}, std::move(attacker));
    hit->skillEffect = std::make_shared<const SkillEffectConfig>(std::move(row));
    return hit;
}

// Adds to the role fixture a stocked HUD pool, a skeleton with the full set of animations and a
// log capture. Its helpers count what is on the field rather than what exists, because pooled
// pages and holders stay alive when out of use.
class PlayerControlTest : public RoleViewFixture {
protected:
    // The packed HUD pages, two of each, in the pool.
    PlayerControlTest() {
        MapTest::AddFixtureModels(files);
        Pack();
        HudTest::ParkHudPages(2);
    }
    // Every object goes, so the pages' bundles are released.
    ~PlayerControlTest() override {
        // Iterates over a copy, since the world's own list of root objects can change while they
        // are being destroyed.
        for (Engine::GameObject* root : std::vector<Engine::GameObject*>(Engine::RootObjectsOfCurrentWorld()))
            Engine::Object::Destroy(root);
        // Destroy is deferred, so frames have to pass before the objects are gone and what they
        // hold can be released.
        world.Frames(2, 1.0f);
    }
    // The pages of kind P out of the pool and shown on the battle field.
    template <class P>
    static std::vector<P*> OnField() {
        std::vector<P*> shown;
        // The search leaves out inactive objects, and the check below also drops pages whose
        // component is switched off.
        for (P* page : Engine::Object::FindObjectsOfType<P>(false))
            if (page->isActiveAndEnabled()) shown.push_back(page);
        return shown;
    }
    // The effect holders of that name.
    static size_t Holders(const std::string& name) {
        // Inactive holders count too, while those already marked destroyed do not, even if their
        // frame has not ended yet. An object merely parked in the pool is not a holder: the immune
        // test parks one and still expects 0.
        size_t n = 0;
        for (Entity* e : Engine::Object::FindObjectsOfType<Entity>(true))
            if (e->gameObject()->name() == name && !e->isDestroyed()) ++n;
        return n;
    }

    // A shown hero view on the full skeleton.
    PlayerControl* Hero(const std::shared_ptr<HeroPlayer>& role) {
        // Replaces the fixture's skeleton and then ticks once, so the view has had a frame on the
        // new skeleton before a test raises anything. `role` may be null; the handlers are then
        // called directly.
        PlayerControl* view = View<PlayerControl>(role);
        view->gameObject()->GetComponentInChildren<Engine::SkeletonAnimation>(true)->SetSkeletonDataAsset(HeroSkeleton());
        world.Tick();
        return view;
    }
    // std::any gives its content back only under the exact stored type. Taking the parameter as
    // this shared_ptr type keeps the payload the same for all callers.
    static void Raise(HeroPlayer& role, B_EventType type, const std::shared_ptr<BattleEffectInfo>& hit) {
        role.DispatchEvent(type, std::any(hit));
    }
    // Frames of 0.05 s until `seconds` have passed.
    void Run(float seconds) {
        // Adds up floats, so rounding can cost one frame more: 0.3 s takes six or seven ticks.
        // Checks around a due time therefore keep a margin of about a frame.
        for (float t = 0; t < seconds; t += 0.05f) world.Tick(0.05f);
    }
    // Captures for the length of the test, so a check also finds messages logged several steps
    // earlier.
    Engine::LogCapture log;
};

// Two paths to a kind: with an effect row its type decides, refined by duration, crit and buff
// type; without one the record's damage type decides, then the sign of the damage.
TEST(PlayerControlNumbers, HurtKindFollowsTheEffectRowThenTheRecord) {
    struct Case {
        const char* what;
        std::optional<int32_t> effType;  // none: no effect row
        int32_t duration, buffType1;
        bool crit;
        int32_t damageType, damage;
        std::optional<int32_t> kind;
    };
    // A crit outranks the buff type: 202 with a crit gives 2, without one 7. Under effect type 1
    // an unlisted buff type such as 203 falls back to 1, and an effect type that is neither 1 nor
    // 2 gives 0. A heal with a duration has no kind at all, which differs from kind 0. Without a
    // row, damage type 4 wins over the sign, so 30 gives 4 there and 3 otherwise.
    const Case cases[] = {
        {"a heal that lasts", 2, 1, 0, false, 0, 50, std::nullopt},
        {"an instant heal", 2, 0, 0, false, 0, 50, 3},
        {"a crit", 1, 0, 202, true, 0, -50, 2},
        {"a bleed", 1, 0, 200, false, 0, -50, 5},
        {"a vene", 1, 0, 201, false, 0, -50, 6},
        {"a burn", 1, 0, 202, false, 0, -50, 7},
        {"a plain damage", 1, 0, 203, false, 0, -50, 1},
        {"another effect type", 7, 0, 0, false, 0, -50, 0},
        {"rage without a row", std::nullopt, 0, 0, false, 4, 30, 4},
        {"a gain without a row", std::nullopt, 0, 0, false, 0, 30, 3},
        {"a loss without a row", std::nullopt, 0, 0, false, 0, -30, 1},
    };
    for (const Case& c : cases) {
        BattleEffectInfo hit;
        if (c.effType) {
            SkillEffectConfig row;
            row.eff_type = *c.effType;
            row.duration = c.duration;
            row.buff_type1 = c.buffType1;
            hit.skillEffect = std::make_shared<const SkillEffectConfig>(row);
        }
        hit.crit = c.crit;
        hit.damageType = c.damageType;
        EXPECT_EQ(PlayerControl::HurtKind(hit, c.damage), c.kind) << c.what;
    }
}

TEST(PlayerControlNumbers, DamageWrapsAt32BitsAndItsMagnitudeIsTakenIn64) {
    // Narrowing keeps the low 32 bits: 2^32 + 7 becomes 7, and the largest int32 plus one becomes
    // the smallest. That smallest value has no positive counterpart in 32 bits, so its magnitude,
    // 2147483648, has to be computed in 64.
    const struct {
        int64_t damage;
        int32_t narrowed;
        int64_t shown;
    } cases[] = {
        {-1200, -1200, 1200},
        {int64_t(1) << 32, 0, 0},
        {(int64_t(1) << 32) + 7, 7, 7},
        {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min(), 2147483648LL},
        {int64_t(std::numeric_limits<int32_t>::max()) + 1, std::numeric_limits<int32_t>::min(), 2147483648LL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlayerControl::Narrow(c.damage), c.narrowed) << c.damage;
        EXPECT_EQ(PlayerControl::Magnitude(PlayerControl::Narrow(c.damage)), c.shown) << c.damage;
    }
}

TEST_F(PlayerControlTest, AMissShowsOnlyTheDodgeMark) {
    auto role = Role(1);
    PlayerControl* view = Hero(role);
    auto hit = EffectHit(SkillEffectConfig{.eff_type = 1});
    hit->miss = true;
    // Not zero, so the absent number is due to the miss and not to a hit without damage.
    hit->damage = -500;
    Raise(*role, B_EventType::BATTLE_ONROLEHURT, hit);
    ASSERT_EQ(OnField<UIState>().size(), 1u);
    EXPECT_EQ(OnField<UIState>()[0]->Type, StateType::Dodge);
    EXPECT_TRUE(OnField<UIHurt>().empty());  // no number

    // A hit that lands shows its number; with the tips off nothing shows.
    hit->miss = false;
    battle().showBattleTips = false;
    // Calls the handler directly with the same record, which now counts as a landed hit.
    view->OnPlayerHurt(std::any(hit));
    EXPECT_TRUE(OnField<UIHurt>().empty());
    battle().showBattleTips = true;
    view->OnPlayerHurt(std::any(hit));
    EXPECT_EQ(OnField<UIHurt>().size(), 1u);
    // Still the dodge mark of the first hit; the two later calls added none.
    EXPECT_EQ(OnField<UIState>().size(), 1u);
}

TEST_F(PlayerControlTest, ARefusedBuffShowsOnlyTheImmuneMark) {
    auto role = Role(2);
    PlayerControl* view = Hero(role);
    Park("fx_buff");
    // The list holds effect types, and 13 is the `eff_type` of the row raised next.
    role->immuneList.push_back(13);
    Raise(*role, B_EventType::BATTLE_EFFECT_NEW,
          EffectHit(SkillEffectConfig{.buff_icon = "icon", .eff_type = 13, .duration = 3000, .buff_image = "fx_buff"}));
    ASSERT_EQ(OnField<UIState>().size(), 1u);
    EXPECT_EQ(OnField<UIState>()[0]->Type, StateType::Immune);
    // Both maps stay empty: a refused buff must not leave a count behind, or a later buff of that
    // image would start from a wrong number.
    EXPECT_TRUE(view->buffs.empty());
    EXPECT_TRUE(view->buffEntityUseCount.empty());
    world.Tick();
    EXPECT_EQ(Holders("fx_buff"), 0u);
    Run(3);
    EXPECT_NE(Current(*view), "Getup");  // no knock-down either
}

TEST_F(PlayerControlTest, BuffsSharingAnImageShareOneImageCountedByName) {
    auto role = Role(3);
    PlayerControl* view = Hero(role);
    // More objects than needed, so that a single holder below comes from sharing and not from an
    // empty pool.
    for (int i = 0; i < 3; ++i) Park("fx_shared");
    Park("fx_small");
    // Sizes are in thousandths, so 1500 means a scale of 1.5. `second` differs from `first` in its
    // id alone, and the shared image name is what brings them together.
    const SkillEffectConfig first{.id = 1, .eff_type = 3, .buff_image = "fx_shared", .effectmode_size = 1500};
    SkillEffectConfig second = first;
    second.id = 2;
    const SkillEffectConfig small{.id = 3, .eff_type = 3, .buff_image = "fx_small", .effectmode_size = 1200};
    Raise(*role, B_EventType::BATTLE_EFFECT_NEW, EffectHit(first));
    Raise(*role, B_EventType::BATTLE_EFFECT_NEW, EffectHit(second));
    Raise(*role, B_EventType::BATTLE_EFFECT_NEW, EffectHit(small));
    world.Tick();
    // Three buffs, two images. The largest scale in force is 1.5, from the shared image, and the
    // smaller 1.2 has no effect yet.
    ASSERT_EQ(view->buffs.size(), 2u);
    Entity* image = view->buffs["fx_shared"].Get();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Holders("fx_shared"), 1u);
    EXPECT_EQ(view->buffEntityUseCount["fx_shared"], 2);
    EXPECT_FLOAT_EQ(view->maxBuffMeshScale, 1.5f);

    // One of two users goes: the count drops from 2 to 1, and the image must be the same object,
    // not a new one.
    Raise(*role, B_EventType::BATTLE_EFFECT_DEL, EffectHit(first));
    EXPECT_EQ(view->buffs["fx_shared"].Get(), image);
    EXPECT_EQ(view->buffEntityUseCount["fx_shared"], 1);
    EXPECT_FLOAT_EQ(view->maxBuffMeshScale, 1.5f);

    Raise(*role, B_EventType::BATTLE_EFFECT_DEL, EffectHit(second));
    world.Tick();
    // The last user takes the entries out of all three maps. A leftover scale would keep the mesh
    // too large, and a leftover count would spoil the next buff of that image.
    EXPECT_EQ(view->buffs.count("fx_shared"), 0u);
    EXPECT_EQ(view->buffEntityUseCount.count("fx_shared"), 0u);
    EXPECT_EQ(view->buffScaleMap.count("fx_shared"), 0u);
    EXPECT_FLOAT_EQ(view->maxBuffMeshScale, 1.2f);  // from the image that is left
    // `maxBuffMeshScale` changes with the event itself, while the mesh is given 0.3 s to reach the
    // new scale.
    Run(0.3f);
    EXPECT_NEAR(view->meshroot->localScale().x, 1.2f * view->meshScale, 1e-4f);

    // A removal of an image that is not there only drops its count.
    view->buffEntityUseCount["fx_gone"] = 1;
    Raise(*role, B_EventType::BATTLE_EFFECT_DEL,
          EffectHit(SkillEffectConfig{.eff_type = 3, .buff_image = "fx_gone", .effectmode_size = 3000}));
    EXPECT_EQ(view->buffEntityUseCount.count("fx_gone"), 0u);
    // The row's own scale of 3.0 must not take part, since no image of it is on the role.
    EXPECT_FLOAT_EQ(view->maxBuffMeshScale, 1.2f);
}

TEST_F(PlayerControlTest, ABuffImageThatWentByItselfIsMadeAgainForTheNextBuff) {
    auto role = Role(4);
    PlayerControl* view = Hero(role);
    // Two objects: the first is used up when its image goes, the second serves the image made
    // after that.
    Park("fx_again");
    Park("fx_again");
    const SkillEffectConfig row{.eff_type = 3, .buff_image = "fx_again", .effectmode_size = 1000};
    Raise(*role, B_EventType::BATTLE_EFFECT_NEW, EffectHit(row));
    world.Tick();
    ASSERT_NE(view->buffs["fx_again"].Get(), nullptr);
    // Ends the image without going through the view, so the map keeps its key with a dead handle
    // and the count stays at 1.
    view->buffs["fx_again"].Get()->Remove(0);
    world.Tick();
    ASSERT_EQ(view->buffs["fx_again"].Get(), nullptr);

    Raise(*role, B_EventType::BATTLE_EFFECT_NEW, EffectHit(row));
    world.Tick();
    EXPECT_NE(view->buffs["fx_again"].Get(), nullptr);
    // The first buff still holds its place although its image went, so the second raises the count
    // to 2 even though just one image is on the role.
    EXPECT_EQ(view->buffEntityUseCount["fx_again"], 2);
    EXPECT_EQ(Holders("fx_again"), 1u);

    // A count that went missing is an asset of its own kind of wrong: logged, nothing changes.
    view->buffEntityUseCount.clear();
    // The image is still in `buffs` but has no count, and that mismatch is what gets logged. The
    // count must not be made up again from 1.
    Raise(*role, B_EventType::BATTLE_EFFECT_NEW, EffectHit(row));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "emm,buff计数错了"));
    EXPECT_TRUE(view->buffEntityUseCount.empty());
}

TEST_F(PlayerControlTest, UnionBossDefendersNeverShowTheirHeadBar) {
    struct Case {
        BattleType type;
        CampType camp;
        bool shown;
    };
    // Both conditions are needed: the defending camp in one of the two union battle types. The
    // attacker in UnionDay and the defender in an arena keep their bars.
    const Case cases[] = {{BattleType::UnionDay, CampType::Def, false},
                          {BattleType::UnionActive, CampType::Def, false},
                          {BattleType::UnionDay, CampType::Atk, true},
                          {BattleType::NormalArena, CampType::Def, true}};
    battle().InDungeon = true;
    int64_t id = 10;
    for (const Case& c : cases) {
        battle().type = c.type;
        auto role = Role(++id);
        role->camp = c.camp;
        PlayerControl* view = Hero(role);
        EXPECT_EQ(view->IsUnionBoss(), !c.shown);
        // The bar is not there yet after the view's first frame; it arrives within the 0.15 s run
        // next.
        EXPECT_EQ(view->hud.Get(), nullptr);
        Run(0.15f);
        UIHud* page = view->hud.Get();
        ASSERT_NE(page, nullptr) << int(c.type);
        EXPECT_EQ(page->IsActive, c.shown) << int(c.type);
        // These three handlers refresh the bar and could switch it on again; for a union boss they
        // must leave it hidden.
        view->OnHpChanged();
        view->OnRageChanged();
        view->OnShieldChanged();
        EXPECT_EQ(page->IsActive, c.shown) << int(c.type);
        // With the bars switched off an active bar hides.
        battle().showHp = false;
        view->OnHpChanged();
        EXPECT_FALSE(page->IsActive);
        // The battle settings outlive the loop body, so the flag is put back before the next case.
        battle().showHp = true;
        view->Destroy();
        world.Tick();
    }
}

// A skill row of a projectile that flies `bullet_image`.
SkillConfig Projectile(std::vector<std::string> actions) {
    SkillConfig config;
    config.bullet = 1;
    config.bullet_image = "fx_bullet";
    config.cast_action = std::move(actions);
    // Times are in milliseconds. The cast animation and the lead time add up to the attack timer,
    // 200 + 100 = 300 ms, so in the tests below it is still pending at 0.2 s and done at 0.35 s.
    config.cast_animation = 200;
    config.cast_leadtime = 100;
    config.delay = {100};
    return config;
}

TEST_F(PlayerControlTest, CastAnimationByTheListsLengthAndTheAttackTimerAlways) {
    struct Case {
        std::vector<std::string> actions;
        std::string played;
    };
    // Just a list of exactly one name is played; with two names or none the view stays in "Idle".
    const Case cases[] = {{{"Attack", "Skill1"}, "Idle"}, {{"Skill1"}, "Skill1"}, {{}, "Idle"}};
    int64_t id = 20;
    for (const Case& c : cases) {
        auto role = Role(++id);
        PlayerControl* view = Hero(role);
        Park("fx_bullet");
        auto hit = Hit(Projectile(c.actions), LVector3{}, role, role);
        // The id is the key under which the shot is kept in `bulletItemMap`, so the check below
        // can find it.
        hit->id = id;
        Raise(*role, B_EventType::BATTLE_ATTACK, hit);
        world.Tick(0.05f);
        EXPECT_EQ(Current(*view), c.played) << c.actions.size();
        // A timer id other than 0 means an attack is pending. It is set for all three lists, so
        // the shot does not depend on an animation being played.
        EXPECT_NE(view->timerId, 0);
        Run(0.3f);
        EXPECT_EQ(view->timerId, 0);
        // The shot was made and waits for the simulation's bullet.
        EXPECT_EQ(view->bulletItemMap.count(id), 1u) << c.actions.size();
        view->Destroy();
        world.Tick();
    }
}

TEST_F(PlayerControlTest, ANewAttackCancelsThePendingTimer) {
    auto role = Role(30);
    PlayerControl* view = Hero(role);
    auto first = Hit(Projectile({"Attack"}), LVector3{}, role, role);
    first->id = 1;
    auto second = Hit(Projectile({"Attack"}), LVector3{}, role, role);
    second->id = 2;
    Park("fx_bullet");
    Raise(*role, B_EventType::BATTLE_ATTACK, first);
    // Before the 0.3 s of the first attack are over, so its timer is still pending when the second
    // attack arrives.
    Run(0.2f);
    Raise(*role, B_EventType::BATTLE_ATTACK, second);
    // Long enough for the second timer, and also past the time at which the first would have fired
    // had it not been cancelled.
    Run(0.5f);
    EXPECT_EQ(view->bulletItemMap.count(1), 0u);
    EXPECT_EQ(view->bulletItemMap.count(2), 1u);
}

// The view exists before the frame driver (it is woken first, so its Update comes first in the
// frame); an attack in the logic frame in which the pending attack timer comes due still cancels
// it: the driver steps ahead of every view.
TEST_F(PlayerControlTest, AnAttackTimerCancelledInALogicFrameNeverFiresInIt) {
    auto role = Role(33);
    PlayerControl* view = Hero(role);
    Park("fx_bullet");
    Park("fx_bullet");
    SkillConfig config = Projectile({"Attack"});
    config.cast_animation = 250;  // 0.25 s: four frames of 1/16 s, exactly
    config.cast_leadtime = 0;
    auto first = Hit(config, LVector3{}, role, role);
    first->id = 1;
    auto second = Hit(config, LVector3{}, role, role);
    second->id = 2;
    // Set before the first attack, so the four frames below match four logic frames and the timer
    // comes due in the fourth.
    battle().isFirst = false;  // past the start skip: one logic frame per engine frame of 1/16 s
    auto frames = std::make_shared<BattleFacadeTest::FrameProbe>();
    // Runs inside the logic frame. In the fourth one, 4 * 0.0625 = 0.25 s, the first timer is due,
    // and the new attack is raised in that very frame.
    frames->onFrame = [&] {
        if (frames->frames == 4) Raise(*role, B_EventType::BATTLE_ATTACK, second);
    };
    Raise(*role, B_EventType::BATTLE_ATTACK, first);
    TimerMgr::Regist(frames);
    // 0.0625 has an exact binary form, so four of them add up to 0.25 without rounding; a step of
    // 0.05 could shift the due frame by one.
    for (int i = 0; i < 4; ++i) world.Tick(0.0625f);
    EXPECT_EQ(frames->frames, 4);
    EXPECT_EQ(view->bulletItemMap.count(1), 0u);
    // Four more frames bring the second timer due, which shows that the cancelling attack itself
    // was not lost.
    for (int i = 0; i < 4; ++i) world.Tick(0.0625f);
    EXPECT_EQ(view->bulletItemMap.count(1), 0u);
    EXPECT_EQ(view->bulletItemMap.count(2), 1u);
    // The probe's callback refers to local variables of this test, so it has to be taken out
    // before they go.
    TimerMgr::UnRegist(frames.get());
}

TEST_F(PlayerControlTest, BulletAndBulletViewPairInEitherOrder) {
    auto role = Role(31);
    PlayerControl* view = Hero(role);
    // Whichever side comes first waits in a map under the hit's id: the simulation's bullet in
    // `bulletMap`, the view's item in `bulletItemMap`. The second side finds it there and joins
    // the two.
    for (bool bulletFirst : {true, false}) {
        Park("fx_bullet");
        auto hit = Hit(Projectile({"Attack"}), LVector3{}, role, role);
        hit->id = bulletFirst ? 100 : 200;
        auto bullet = std::make_shared<Bullet>(nullptr);
        bullet->SetCtrl(hit, {});
        if (bulletFirst) role->DispatchEvent(B_EventType::BATTLE_SHOOT, std::any(bullet));
        view->Shoot(hit);
        if (!bulletFirst) {
            ASSERT_EQ(view->bulletItemMap.count(hit->id), 1u);
            role->DispatchEvent(B_EventType::BATTLE_SHOOT, std::any(bullet));
        }
        // Both maps must be empty after pairing; an entry left behind would still be waiting for a
        // partner that has already come.
        EXPECT_TRUE(view->bulletMap.empty()) << bulletFirst;
        EXPECT_TRUE(view->bulletItemMap.empty()) << bulletFirst;
        BulletItem* item = nullptr;
        // Searches by the hit, because the item of the first round may still exist in the second.
        for (BulletItem* b : Engine::Object::FindObjectsOfType<BulletItem>(true))
            if (b->data == hit) item = b;
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->bullet, bullet) << bulletFirst;
    }
}

TEST_F(PlayerControlTest, TheShooterStaysPausedUntilABulletThatNeverLoads) {
    auto role = Role(32);
    PlayerControl* view = Hero(role);
    SkillConfig config = Projectile({"Attack"});
    // No object of this name is parked, so the bullet whose end would lift the pause does not
    // come.
    config.bullet_image = "fx_missing";
    config.end_efforact = 2;
    auto hit = Hit(config, LVector3{}, role, role);
    view->Shoot(hit);
    // The pause starts with the shot itself, before a frame has passed, and 3 s later nothing has
    // lifted it.
    EXPECT_TRUE(view->pauseAnim);
    Run(3);
    EXPECT_TRUE(view->pauseAnim);
}

TEST_F(PlayerControlTest, ADisplacementWithAPositiveSecondEntryRunsWithoutABlink) {
    struct Case {
        IntArray2 rows;
        bool blink;
    };
    // The rows are searched for one that starts with 12. {12, 5, 0} has a positive second entry,
    // so the role moves visibly. {12, 0, 0}, found behind another row, plays "Move" but blinks. No
    // rows at all blink without a move, and {12, 5} is too short: it is logged and then handled
    // like no displacement.
    const Case cases[] = {{{{12, 5, 0}}, false}, {{{3, 0, 0}, {12, 0, 0}}, true}, {{}, true}, {{{12, 5}}, true}};
    int64_t id = 40;
    for (const Case& c : cases) {
        auto role = Role(++id);
        PlayerControl* view = Hero(role);
        Raise(*role, B_EventType::BATTLE_ONSHIFT,
              EffectHit(SkillEffectConfig{.eff_param = c.rows, .buff_image = "fx_blink"}));
        world.Tick(0.05f);
        bool move = false;
        // Works out the expected animation from the same two conditions, the length and the
        // leading 12, so that the short row counts as no move.
        for (const auto& r : c.rows) move = move || (r.size() >= 3 && r[0] == 12);
        EXPECT_EQ(Current(*view), move ? "Move" : "Idle") << c.rows.size();
        // The blink hides the mesh root, and by the end of the 0.75 s below it is back in all four
        // cases.
        EXPECT_EQ(view->meshroot->gameObject()->activeSelf(), !c.blink) << c.rows.size();
        Run(0.75f);
        EXPECT_TRUE(view->meshroot->gameObject()->activeSelf());
        view->Destroy();
        world.Tick();
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "shorter than 3 values"));
}

TEST_F(PlayerControlTest, TheCastImageEnlargesTheMeshOnlyWithAnImage) {
    // A view without a role has nothing to dispatch events, so this test calls the handlers
    // itself.
    PlayerControl* view = Hero(nullptr);
    SkillConfig config;
    view->AttackEffect(std::any(Hit(config, LVector3{})));
    EXPECT_FALSE(view->isBigger);
    config.cast_image = "fx_cast";
    Park("fx_cast");
    view->AttackEffect(std::any(Hit(config, LVector3{})));
    EXPECT_TRUE(view->isBigger);
    Run(0.3f);
    // 1.2 times the mesh's own scale, read after 0.3 s because the mesh grows over several frames
    // while the flag is set at once.
    EXPECT_NEAR(view->meshroot->localScale().x, 1.2f * view->meshScale, 1e-4f);
    // Back to normal when the skill group is complete.
    auto group = std::make_shared<SkillGroupInfo>(std::make_shared<const SkillGroupConfig>(), 0);
    // The group has to be marked complete before it is handed over, as the test is about the end
    // of a cast.
    group->IsComplete = true;
    view->OnSkillComplete(std::any(group));
    EXPECT_FALSE(view->isBigger);
    Run(0.3f);
    EXPECT_NEAR(view->meshroot->localScale().x, view->meshScale, 1e-4f);
}

TEST_F(PlayerControlTest, AMissingAnimationCountsAsNoTimeAndIsLogged) {
    auto role = Role(50);
    PlayerControl* view = Hero(role);
    // Takes the length out of the view's table while the skeleton keeps the animation, so it can
    // still be played.
    view->animDuration.erase("Getup");
    // Knocked down for 0.3 s: "Getup" is due 0.3 s later with a duration of 0.
    Raise(*role, B_EventType::BATTLE_EFFECT_NEW, EffectHit(SkillEffectConfig{.eff_type = 13, .duration = 300}));
    // Logged while the event is handled, before a frame has run.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "no animation \"Getup\""));
    Run(0.25f);
    // 0.25 s is short of the 0.3 s knock-down; with the next 0.15 s the total is 0.4 s and the
    // view gets up.
    EXPECT_EQ(Current(*view), "Idle");
    Run(0.15f);
    EXPECT_EQ(Current(*view), "Getup");
}

// Each event breaks one expectation of a handler: a transform without parameters, a skin change
// with a single skin, its removal without skins, an attribute buff with an empty row, and a shot
// whose payload is an int. All have to end in a log line and not in a read past the end or an
// exception.
TEST_F(PlayerControlTest, BadEffectRowsAreLoggedNotRead) {
    auto role = Role(51);
    PlayerControl* view = Hero(role);
    Raise(*role, B_EventType::BATTLE_EFFECT_EFFECTIVE, EffectHit(SkillEffectConfig{.eff_type = 6}));
    Raise(*role, B_EventType::BATTLE_EFFECT_EFFECTIVE, EffectHit(SkillEffectConfig{.eff_type = 16, .skins = {"a"}}));
    Raise(*role, B_EventType::BATTLE_EFFECT_DEL, EffectHit(SkillEffectConfig{.eff_type = 22}));
    Raise(*role, B_EventType::BATTLE_EFFECT_NEW, EffectHit(SkillEffectConfig{.eff_type = 5, .eff_param = {{}}}));
    role->DispatchEvent(B_EventType::BATTLE_SHOOT, std::any(42));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "has no eff_param"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "has no transformed skin"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no skin to go back to"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "empty eff_param row"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not a bullet"));
    // Effect type 6 starts a transform when its row is usable; the refused one must not leave the
    // view marked as transforming, since that changes how its death is handled.
    EXPECT_FALSE(view->isTransform);
}

TEST_F(PlayerControlTest, DeathClearsTheBuffImagesAndDestroysTheViewASecondLater) {
    auto role = Role(60);
    PlayerControl* view = Hero(role);
    Park("fx_buff");
    Raise(*role, B_EventType::BATTLE_EFFECT_NEW,
          EffectHit(SkillEffectConfig{.eff_type = 19, .buff_image = "fx_buff", .effectmode_size = 1000}));
    // While this buff lasts the mesh is scaled to zero. Death has to undo that, or the fall would
    // be played invisibly.
    EXPECT_EQ(view->meshTrans->localScale(), Vector3::zero());
    world.Tick();
    Kill(*role);
    role->DispatchEvent(B_EventType::BATTLE_ONDIED, std::any(role->Id));
    // Checked before the next tick: the images go with the death event, not with the view.
    EXPECT_TRUE(view->buffs.empty());
    EXPECT_EQ(view->meshTrans->localScale(), Vector3::one());
    // The view is about to be destroyed, so its end is read through a handle; `view` itself may be
    // used only as long as it lives.
    const Engine::Handle<PlayerControl> live(view);
    world.Tick(0.05f);
    EXPECT_EQ(Current(*view), "Falldown");
    // Together with the tick above this makes 1.15 s, past the 1.0 s of "Falldown".
    Run(1.1f);
    EXPECT_EQ(live.Get(), nullptr);
}

TEST_F(PlayerControlTest, TheKillerShowsItsKillCountReplacingItsLastMark) {
    battle().InDungeon = true;
    auto killer = Role(70);
    auto other = Role(71);
    PlayerControl* view = Hero(killer);
    auto hit = EffectHit(SkillEffectConfig{.eff_type = 1}, killer);
    // A death event on another role, which has no view here, must not put a mark on the field.
    other->DispatchEvent(B_EventType::BATTLE_ONDEATH, std::any(EffectHit(SkillEffectConfig{}, other)));
    killer->KillCount = 0;
    Raise(*killer, B_EventType::BATTLE_ONDEATH, hit);
    EXPECT_TRUE(OnField<UIState>().empty());  // no kill yet
    killer->KillCount = 1;
    Raise(*killer, B_EventType::BATTLE_ONDEATH, hit);
    ASSERT_EQ(OnField<UIState>().size(), 1u);
    EXPECT_EQ(OnField<UIState>()[0]->Type, StateType::Kill);
    killer->KillCount = 2;
    Raise(*killer, B_EventType::BATTLE_ONDEATH, hit);
    // The first mark went back to the pool for the new one: one mark on the field.
    ASSERT_EQ(OnField<UIState>().size(), 1u);
    EXPECT_EQ(OnField<UIState>()[0]->Type, StateType::Kill);
    // `killState` has to point to the new mark, because that is the one the next kill must
    // replace.
    EXPECT_EQ(view->killState.Get(), OnField<UIState>()[0]);
    // Only in stage battles.
    battle().InDungeon = false;
    killer->KillCount = 3;
    UIState* second = OnField<UIState>()[0];
    Raise(*killer, B_EventType::BATTLE_ONDEATH, hit);
    // Outside a stage battle the handler does nothing at all: the old mark is not taken away
    // either.
    EXPECT_TRUE(second->IsShow);
}

TEST_F(PlayerControlTest, ATransformHandsTheFieldToTheRoleItTurnsInto) {
    battle().isFirst = false;  // the battle view timer runs
    auto role = Role(80);
    auto into = Role(81);
    PlayerControl* view = Hero(role);
    PlayerControl* other = Hero(into);
    // The handler finds the view of the target role through the manager by id, so the test enters
    // it there by hand.
    RoleManager::Instance()->entitys[into->Id] = Engine::Handle<RoleControl>(other);
    // A position that differs from the origin and from the parking place, so the last check shows
    // that it was handed over.
    view->transform()->SetPosition({3, 0, 4});
    auto hit = EffectHit(SkillEffectConfig{.eff_type = 6, .eff_param = {{2}}});
    hit->passiveTarget = into;
    const Engine::Handle<PlayerControl> live(view);
    Raise(*role, B_EventType::BATTLE_EFFECT_EFFECTIVE, hit);
    EXPECT_TRUE(view->isTransform);
    // The other view waits far off the field until the transform is through.
    EXPECT_EQ(other->transform()->position(), (Vector3{10000, 10000, 10000}));
    // Its death does not destroy the view: the transform does.
    Kill(*role);
    role->DispatchEvent(B_EventType::BATTLE_ONDIED, std::any(role->Id));
    Run(1.1f);  // "Falldown", then the routine's two frames
    // In the death test above, the same event has destroyed the view by this time; here it must
    // live on to play the rest.
    ASSERT_NE(live.Get(), nullptr);
    EXPECT_EQ(Current(*other), "bianshen");
    // Disabling its skeleton animation holds the new role in "bianshen" until the old view has
    // finished "Getup".
    EXPECT_FALSE(other->sk->enabled());
    EXPECT_EQ(Current(*view), "Getup");
    // Covers the 0.4 s of "Getup". After it, the old view is gone and the new one takes over its
    // place with its animation running again.
    Run(0.5f);  // "Getup"
    EXPECT_EQ(live.Get(), nullptr);
    EXPECT_TRUE(other->sk->enabled());
    EXPECT_EQ(other->transform()->position(), (Vector3{3, 0, 4}));
}

TEST_F(PlayerControlTest, AnEffectThatTakesHoldFlickersShakesAndShowsItsHitImage) {
    auto role = Role(90);
    PlayerControl* view = Hero(role);
    ASSERT_NE(view->injured, nullptr);
    EXPECT_EQ(view->injured, view->meshroot->gameObject()->GetComponent<BattleInjured>());
    Park("fx_hit");
    Raise(*role, B_EventType::BATTLE_EFFECT_EFFECTIVE,
          EffectHit(SkillEffectConfig{.eff_type = 1, .hit_image = "fx_hit", .point_hit = 1, .tremble_role = 1}));
    // The flicker and the jolt start with the event itself, while the hit image is looked for one
    // frame later.
    EXPECT_EQ(Flicker(*view), (Engine::MaterialPropertyBlock::Rgba{1, 1, 1, 1}));
    EXPECT_FALSE(view->injured->points.empty());  // the jolt runs
    world.Tick();
    EXPECT_EQ(Holders("fx_hit"), 1u);
}

TEST_F(PlayerControlTest, AnAttributeBuffShowsAMarkPerRowWithTheBuffTypeAsValue) {
    auto role = Role(91);
    Hero(role);
    Raise(*role, B_EventType::BATTLE_EFFECT_NEW,
          EffectHit(SkillEffectConfig{.eff_type = 5, .eff_param = {{3, 100}, {6, 50}}, .buff_type = 1}));
    std::set<StateType> types;
    // Collected in a set because the search promises no order of pages. The first number of a row
    // picks the mark, 3 for PAtk and 6 for MDef, so two rows give two kinds.
    for (UIState* page : OnField<UIState>()) types.insert(page->Type);
    EXPECT_EQ(types, (std::set<StateType>{StateType::PAtk, StateType::MDef}));
}

// A linked image runs between the same bone of the role and of the attacker; when it goes by
// itself (its attacker's view went), the next buff of that image makes it again.
TEST_F(PlayerControlTest, ALinkedBuffImageJoinsTheBonesAndIsMadeAgainAfterItWent) {
    auto role = Role(92);
    auto attacker = Role(93);
    PlayerControl* view = Hero(role);
    PlayerControl* from = Hero(attacker);
    // The far end of the link is looked up through the manager, so the attacker's view has to be
    // entered before the buff is raised.
    RoleManager::Instance()->entitys[attacker->Id] = Engine::Handle<RoleControl>(from);
    for (int i = 0; i < 2; ++i) Park("fx_line");
    const SkillEffectConfig row{.eff_type = 3, .buff_image = "fx_line", .point_buff_image = 4, .type_link = 1};
    Raise(*role, B_EventType::BATTLE_EFFECT_NEW, EffectHit(row, attacker));
    auto* line = dynamic_cast<BulletLine*>(view->buffs["fx_line"].Get());
    ASSERT_NE(line, nullptr);
    // The row's point 4 resolves to `centerTrans` on both views: the first end on the role, the
    // second on its attacker.
    EXPECT_EQ(line->target1.Get(), view->centerTrans);
    EXPECT_EQ(line->target2.Get(), from->centerTrans);
    world.Tick();
    EXPECT_NE(view->buffs["fx_line"].Get(), nullptr);  // both ends there: it stays

    from->Destroy();
    world.Tick();
    world.Tick();
    EXPECT_EQ(view->buffs["fx_line"].Get(), nullptr);
    PlayerControl* again = Hero(attacker);
    // The old entry refers to the destroyed view, so the new one has to take its place before the
    // buff comes again.
    RoleManager::Instance()->entitys[attacker->Id] = Engine::Handle<RoleControl>(again);
    Raise(*role, B_EventType::BATTLE_EFFECT_NEW, EffectHit(row, attacker));
    line = dynamic_cast<BulletLine*>(view->buffs["fx_line"].Get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->target2.Get(), again->centerTrans);
    // The first buff was not removed, it merely lost its image, so the second one counts on top of
    // it.
    EXPECT_EQ(view->buffEntityUseCount["fx_line"], 2);
}

}  // namespace
}  // namespace Corvane::RoleViewTest
