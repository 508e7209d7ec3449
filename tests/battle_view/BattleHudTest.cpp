/*
 * Checks the widgets drawn over a battle: the head bar, hit number, state mark and role info. The
 * fixture packs the prefabs and parks the pages; a test then takes a page through XUIManager,
 * gives it a target or value, steps the test world and reads back nodes, fills, scales and
 * positions. Recover hands a page back, so a later request may return the same object, and state
 * left over from an earlier use matters. Time moves only with world ticks of 1/60 s, which lets
 * the tween and timer checks count frames. The captured log is shared by all steps of a test, so
 * some clear it before looking for a message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/roles/HeroPlayer.h"
#include "battle/skills/ConfigTables.h"
#include "battle_view/BattleHud.h"
#include "battle_view/BattleViewPrefabTypes.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/assets/AutoUnLoadTexture.h"
#include "framework/config/RoleAttrType.h"
#include "framework/core/EventManager.h"
#include "framework/core/TimerManager.h"
#include "ui/framework/CameraUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "framework/assets/AssetsFixture.h"
#include "h31mapFixture.h"
#include "h32hudFixture.h"
#include "ui/framework/XUIManager.h"
#include "ui/widgets/NumberWidgets.h"

namespace Corvane {
namespace {

using Engine::LogLevel;

// The packed pages parked and the battle UI root installed.
class BattleHudTest : public TestAssets::AssetsTest {
protected:
    // The prefab files are all added before Pack, and the log is cleared last so that messages
    // from the setup do not count in the tests that expect zero errors.
    BattleHudTest() {
        MapTest::AddFixtureModels(files);
        files.File("ui_roleinfo", "ui_roleinfo.prefab", R"({"name": "ui_roleinfo", "rect": {},
            "components": [{"type": "UIRoleInfo", "fields": {
                "combat": {"ref": "Combat/text"}, "lv": {"ref": "level/text"}, "image": {"ref": "icon"}}}],
            "children": [
                {"name": "level", "rect": {}, "children": [{"name": "text", "rect": {}, "components": [{"type": "Text"}]}]},
                {"name": "Combat", "rect": {}, "children": [{"name": "text", "rect": {}, "components": [{"type": "Text"}]}]},
                {"name": "icon", "rect": {}, "components": [{"type": "Image"}]}]})");
        Pack();
        // The result is kept in a field because a gtest ASSERT cannot be used in a constructor;
        // the tests that take packed pages assert it first.
        pagesParked = HudTest::ParkHudPages(2);
        log.Clear();
    }
    ~BattleHudTest() override {
        // The loop walks a copy of the root list, so destroying objects cannot disturb the
        // iteration. The frames after it let pending destruction finish while the world, a member
        // of a base class, still exists.
        for (Engine::GameObject* root : std::vector<Engine::GameObject*>(Engine::RootObjectsOfCurrentWorld()))
            Engine::Object::Destroy(root);
        world.Frames(2, 1.0f);
    }
    template <class T>
    T* Page(const std::string& name) {
        // Gives null both when no page comes back and when the page is of another type, so callers
        // assert the result before using it.
        return dynamic_cast<T*>(XUIManager::Instance()->GetBattleUI(name, true));
    }
    // The error lines, for a failure message.
    std::string Errors() const {
        // Joins only the Error entries, one per line; warnings are left out because several tests
        // provoke them on purpose.
        std::string lines;
        for (const auto& e : log.entries())
            if (e.level == LogLevel::Error) lines += e.message + "\n";
        return lines;
    }
    bool pagesParked = false;
};

TEST_F(BattleHudTest, PackedPagesComeUnderTheBattleNodeWithTheirNodesAndRows) {
    ASSERT_TRUE(pagesParked);
    auto* hud = Page<UIHud>("ui_hud");
    auto* hurt = Page<UIHurt>("ui_hurt");
    auto* state = Page<UIState>("ui_state");  // language 1 appended
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hurt, nullptr);
    ASSERT_NE(state, nullptr);
    Engine::Transform* battle = XUIManager::Instance()->battleUIRoot.Get();
    for (XUIBaseWindow* page : std::vector<XUIBaseWindow*>{hud, hurt, state})
        EXPECT_EQ(page->transform()->parent(), battle) << page->Name();
    for (const char* node : {"List/hp/hp1", "List/hp/hp2", "List/hp/hp_di", "List/shield", "List/rage", "BuffContainer/buff", "bossSign"})
        EXPECT_NE(hud->transform()->Find(node), nullptr) << node;
    ASSERT_EQ(hurt->hurtParams.size(), 7u);
    // The rows must come in kind order: the row at index 0 is kind 1 and the row at index 6 is
    // kind 7.
    for (int kind = 1; kind <= 7; ++kind) EXPECT_EQ(int(hurt->hurtParams[size_t(kind - 1)].hurtType), kind);
    ASSERT_EQ(hurt->list.size(), 6u);
    ASSERT_EQ(hurt->numberSigns.size(), 2u);
    EXPECT_EQ(hurt->numberSigns[0].sign, "K");
    ASSERT_EQ(state->hurtParams.size(), 9u);
    EXPECT_EQ(state->list.size(), 1u);
    // The copy's fonts are its own, with the glyph sprites.
    for (TreeRef& font : hurt->list) {
        // A font reference is resolved against this copy's own transform before As is called. The
        // IsChildOf check then catches a reference that points into the template or another copy.
        font.Resolve(hurt->transform());
        auto* number = font.As<SpriteNumber>();
        ASSERT_NE(number, nullptr);
        EXPECT_TRUE(number->transform()->IsChildOf(hurt->transform()));
        EXPECT_EQ(number->sprites.size(), 10u);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << Errors();
}

// ---- head bar ----

TEST_F(BattleHudTest, TheHeadBarShowsTheSidesHpImageAndFollowsItsTarget) {
    ASSERT_TRUE(pagesParked);
    Engine::GameObject* head = Engine::GameObject::Create("head");
    head->transform()->SetPosition({3, 4, 0});
    struct Case {
        CampType camp;
        bool boss;
        bool hp1, hp2;
        const char* fill;  // the image HP updates fill, or none
    };
    // Each side lights one HP image: Atk hp1, Def hp2, and Neutral none, which leaves HP updates
    // nothing to fill. The boss sign depends on the flag alone.
    for (const Case c : {Case{CampType::Atk, true, true, false, "List/hp/hp1"},
                         Case{CampType::Def, false, false, true, "List/hp/hp2"},
                         Case{CampType::Neutral, false, false, false, nullptr}}) {
        SCOPED_TRACE(int(c.camp));
        // Cleared for each case, so the warnings looked for below come from this camp and not from
        // an earlier round.
        log.Clear();
        auto* hud = Page<UIHud>("ui_hud");
        ASSERT_NE(hud, nullptr);
        hud->SetTarget(c.camp, head->transform(), c.boss);
        hud->SetActive(true);
        Engine::Transform* page = hud->transform();
        EXPECT_EQ(page->Find("List/hp/hp1")->gameObject()->activeSelf(), c.hp1);
        EXPECT_EQ(page->Find("List/hp/hp2")->gameObject()->activeSelf(), c.hp2);
        EXPECT_EQ(page->Find("bossSign")->gameObject()->activeSelf(), c.boss);
        // Both images start full, so after the update to 0.25 the one that belongs to the side
        // reads 0.25 and the other must still read 1. With Neutral both stay at 1.
        for (const char* bar : {"List/hp/hp1", "List/hp/hp2"})
            page->Find(bar)->gameObject()->GetComponent<Engine::Image>()->SetFillAmount(1);
        hud->UpdateAttr(int32_t(RoleAttrType::CurrentHP), 0.25f);
        for (const char* bar : {"List/hp/hp1", "List/hp/hp2"}) {
            const float fill = page->Find(bar)->gameObject()->GetComponent<Engine::Image>()->fillAmount();
            EXPECT_FLOAT_EQ(fill, c.fill && std::string(bar) == c.fill ? 0.25f : 1.0f) << bar;
        }
        if (!c.fill) {
            EXPECT_TRUE(log.Contains(LogLevel::Warning, "camp 2 has no HP image"));
            EXPECT_TRUE(log.Contains(LogLevel::Warning, "HP update on a bar without an HP image"));
            // Tweens are counted under the id of the page's game object. Without an HP image the
            // update must not start the delayed one either.
            EXPECT_EQ(Engine::TweenManager::Get().CountById(Engine::IdOf(hud->gameObject())), 0);
        }
        auto* rect = static_cast<Engine::RectTransform*>(page);
        EXPECT_EQ(rect->anchoredPosition(), CameraUtil::WorldToScreenPoint({3, 4, 0}));
        // The bar is placed at once by SetTarget, but a later move of the head reaches it only
        // with the next tick.
        head->transform()->SetPosition({-1, 2, 0});
        world.Tick();
        EXPECT_EQ(rect->anchoredPosition(), CameraUtil::WorldToScreenPoint({-1, 2, 0}));
        // Put back because the next round expects the bar at the starting point again.
        head->transform()->SetPosition({3, 4, 0});
        hud->Recover();
    }
}

float Fill(UIHud* hud, const char* path) {
    // The path must exist and carry an Image, as nothing here checks for null.
    return hud->transform()->Find(path)->gameObject()->GetComponent<Engine::Image>()->fillAmount();
}

TEST_F(BattleHudTest, TwoHpUpdatesWithinTheDelayRunOnlyTheLatestDelayedTween) {
    ASSERT_TRUE(pagesParked);
    auto* hud = Page<UIHud>("ui_hud");
    ASSERT_NE(hud, nullptr);
    hud->SetTarget(CampType::Atk, Engine::GameObject::Create("head")->transform(), false);
    hud->SetActive(true);
    hud->UpdateAttr(1, 0.5f);
    EXPECT_FLOAT_EQ(Fill(hud, "List/hp/hp1"), 0.5f);
    world.Frames(6);  // 0.1 s: the first delayed tween has not started
    // The second update arrives while the first delayed tween waits. The front image jumps to 0.2
    // at once, and the count of 1 shows that the waiting tween was replaced and not joined by
    // another.
    hud->UpdateAttr(1, 0.2f);
    EXPECT_FLOAT_EQ(Fill(hud, "List/hp/hp1"), 0.2f);
    EXPECT_EQ(Engine::TweenManager::Get().CountById(Engine::IdOf(hud->gameObject())), 1);
    // With the 6 frames before, 17 frames or about 0.28 s have passed since the first update, and
    // the pale bar must still be full.
    world.Frames(11);  // 0.18 s after the second update: still waiting
    EXPECT_FLOAT_EQ(Fill(hud, "List/hp/hp_di"), 1.0f);
    float previous = 1;
    for (int frame = 0; frame < 40; ++frame) {  // the pale bar catches up with 0.2 in 0.5 s, never pausing at 0.5
        world.Tick();
        const float now = Fill(hud, "List/hp/hp_di");
        // Equal values are allowed because the first frames may still lie inside the delay; a fill
        // that rises again fails.
        EXPECT_LE(now, previous);
        previous = now;
    }
    EXPECT_FLOAT_EQ(Fill(hud, "List/hp/hp_di"), 0.2f);
    EXPECT_EQ(Engine::TweenManager::Get().CountById(Engine::IdOf(hud->gameObject())), 0);
}

TEST_F(BattleHudTest, RageAndShieldFillAndAnInactiveBarIgnoresUpdates) {
    ASSERT_TRUE(pagesParked);
    auto* hud = Page<UIHud>("ui_hud");
    ASSERT_NE(hud, nullptr);
    hud->SetTarget(CampType::Def, Engine::GameObject::Create("head")->transform(), false);
    hud->SetActive(true);
    Engine::GameObject* shield = hud->transform()->Find("List/shield")->gameObject();
    // Attribute 20 drives the shield and 13 the rage. The shield node is also switched by its
    // value: 0.4 shows it, 0 hides it.
    hud->UpdateAttr(20, 0.4f);
    hud->UpdateAttr(13, 0.75f);
    EXPECT_TRUE(shield->activeSelf());
    EXPECT_FLOAT_EQ(Fill(hud, "List/shield"), 0.4f);
    EXPECT_FLOAT_EQ(Fill(hud, "List/rage"), 0.75f);
    hud->UpdateAttr(20, 0);
    EXPECT_FALSE(shield->activeSelf());
    hud->UpdateAttr(2, 0.1f);  // MaxHP: not a bar
    EXPECT_FLOAT_EQ(Fill(hud, "List/hp/hp2"), 1.0f);

    // Updates to an inactive bar are dropped, not stored for later. Rage therefore comes back at
    // 0.75 and not 0.1, the shield stays hidden despite the 0.9, and the container holds only its
    // template because "stun" was never added.
    hud->SetActive(false);
    EXPECT_FALSE(hud->gameObject()->activeSelf());
    hud->UpdateAttr(1, 0.3f);
    hud->UpdateAttr(13, 0.1f);
    hud->UpdateAttr(20, 0.9f);
    hud->AddBuff("stun");
    hud->SetActive(true);  // the old fills until the next update
    EXPECT_FLOAT_EQ(Fill(hud, "List/hp/hp2"), 1.0f);
    EXPECT_FLOAT_EQ(Fill(hud, "List/rage"), 0.75f);
    EXPECT_FALSE(shield->activeSelf());
    EXPECT_EQ(hud->transform()->Find("BuffContainer")->childCount(), 1);
}

TEST_F(BattleHudTest, BuffIconsAreCopiesOfTheTemplateAndGoOneByOne) {
    ASSERT_TRUE(pagesParked);
    auto* hud = Page<UIHud>("ui_hud");
    ASSERT_NE(hud, nullptr);
    hud->SetActive(true);
    hud->Recover();  // without a target: stays out
    EXPECT_TRUE(hud->gameObject()->activeSelf());
    Engine::GameObject* head = Engine::GameObject::Create("head");
    hud->SetTarget(CampType::Atk, head->transform(), false);
    hud->SetActive(true);
    Engine::Transform* box = hud->transform()->Find("BuffContainer");
    EXPECT_FALSE(box->GetChild(0)->gameObject()->activeSelf());  // the template stays hidden
    // Duplicates each get their own icon and an empty name gets none, so four calls add three
    // copies. With the template at index 0 that makes 4 children.
    for (const char* icon : {"burn", "burn", "shield_up", ""}) hud->AddBuff(icon);
    ASSERT_EQ(box->childCount(), 4);
    for (int i = 1; i < 4; ++i) {
        Engine::GameObject* copy = box->GetChild(i)->gameObject();
        EXPECT_TRUE(copy->activeSelf());
        auto* atlas = copy->GetComponent<Asset::AutoUnLoadTexture>();
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(atlas->abName, "sa_buff_icon");
        auto* image = copy->GetComponent<Engine::Image>();
        ASSERT_NE(image->sprite(), nullptr);
        // The copy takes the icon's name, which is also the sprite's name; RemoveBuff later finds
        // icons by it.
        EXPECT_EQ(image->sprite()->name(), copy->name());
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << Errors();
    EXPECT_EQ(box->GetChild(1)->name(), "burn");
    EXPECT_EQ(box->GetChild(3)->name(), "shield_up");
    // Two removals of one name in one frame take both copies; the template is never taken.
    hud->RemoveBuff("burn");
    hud->RemoveBuff("burn");
    // "buff" is the template's own node name, so this call would remove the template if the search
    // did not leave it out.
    hud->RemoveBuff("buff");
    hud->RemoveBuff("missing");
    // Read without a tick in between: removed copies must leave the container at once. Otherwise
    // the second "burn" removal could find the first copy again and leave one icon behind.
    ASSERT_EQ(box->childCount(), 2);
    EXPECT_EQ(box->GetChild(1)->name(), "shield_up");
    Engine::Object::Destroy(head);  // the followed bone may go before the bar
    // This tick runs the bar's following with its target gone, which it has to tolerate.
    world.Tick();
    hud->AddBuff("burn");
    hud->Recover();  // icons gone, back to the pool
    EXPECT_EQ(box->childCount(), 1);
    EXPECT_FALSE(hud->gameObject()->activeSelf());
    EXPECT_TRUE(HudTest::Pool().IsExist("ui_hud"));
    // The icons left the container in Recover; after this tick the world must not hold them under
    // any parent.
    world.Tick();
    EXPECT_EQ(Engine::GameObject::Find("burn"), nullptr);
    EXPECT_EQ(Engine::GameObject::Find("shield_up"), nullptr);
}

TEST_F(BattleHudTest, DarkeningIsCountedAcrossOverlappingBigSkills) {
    ASSERT_TRUE(pagesParked);
    std::vector<UIHud*> huds;
    for (int i = 0; i < 2; ++i) {
        huds.push_back(Page<UIHud>("ui_hud"));
        ASSERT_NE(huds.back(), nullptr);
        huds.back()->SetTarget(CampType::Atk, Engine::GameObject::Create("head")->transform(), false);
        huds.back()->SetActive(true);
    }
    // Counts the images at the half colour, inactive ones included, so hidden parts such as the
    // buff template must darken as well.
    const auto dark = [](UIHud* hud) {
        int darkened = 0;
        for (Engine::Image* image : hud->gameObject()->GetComponentsInChildren<Engine::Image>(true))
            darkened += image->color() == hud->halfColor;
        return darkened;
    };
    const int images = int(huds[0]->gameObject()->GetComponentsInChildren<Engine::Image>(true).size());
    // The count goes 1, 2, 1, so the bars stay dark after the first end and clear only at the
    // second, when it reaches 0.
    EventManager::Notify(B_EventType::USE_BIGSKILL, int64_t(1));
    EventManager::Notify(B_EventType::USE_BIGSKILL, int64_t(2));
    EventManager::Notify(B_EventType::USED_BIGSKILL, int64_t(1));
    for (UIHud* hud : huds) EXPECT_EQ(dark(hud), images);  // one big skill still runs
    EventManager::Notify(B_EventType::USED_BIGSKILL, int64_t(2));
    for (UIHud* hud : huds) EXPECT_EQ(dark(hud), 0);
    EventManager::Notify(B_EventType::USED_BIGSKILL, int64_t(2));  // an extra end keeps the count at 0
    EXPECT_EQ(huds[0]->usebigskillCout, 0);
    // A bar back in the pool is unbound; taken again it starts un-darkened.
    EventManager::Notify(B_EventType::USE_BIGSKILL, int64_t(1));
    huds[1]->Recover();
    EventManager::Notify(B_EventType::USE_BIGSKILL, int64_t(1));
    // The first bar heard both starts and counts 2. The second was recovered between them and
    // stays at 1, which shows that Recover stops its listening without touching the count.
    EXPECT_EQ(huds[0]->usebigskillCout, 2);
    EXPECT_EQ(huds[1]->usebigskillCout, 1);
    // The same object comes back with its old count of 1, so the count has to be reset before the
    // bar is in use again. If it were not, the next end of a skill would leave the bar dark.
    UIHud* again = Page<UIHud>("ui_hud");
    ASSERT_EQ(again, huds[1]);
    again->SetActive(true);
    EXPECT_EQ(again->usebigskillCout, 0);
    EXPECT_EQ(dark(again), 0);
}

// ---- hit number ----

TEST_F(BattleHudTest, NumbersAbbreviateByTheFirstRowTheyReach) {
    UIHurt hurt;
    // Each row holds a threshold, a divisor and a sign, and the first row the value reaches is
    // used. 25300 reaches 10000 and gives 25300 / 1000 = 25 with "K"; 9999 falls through to the
    // plain row.
    hurt.numberSigns = {{10000, 1000, "K"}, {0, 1, ""}};
    struct Case {
        int64_t value;
        const char* text;
    };
    // 10000 shows that the threshold itself counts as reached, -5 reaches no row and is written as
    // it is, and 2147483648 needs 64 bits, giving 2147483K.
    for (const Case c : {Case{25300, "25K"}, Case{999, "999"}, Case{10000, "10K"}, Case{9999, "9999"},
                         Case{-5, "-5"}, Case{2147483648, "2147483K"}})
        EXPECT_EQ(hurt.FormatNumber(c.value), c.text) << c.value;
    hurt.numberSigns = {{100, 0, "H"}, {10, 10, "T"}};
    // 500 reaches the row at 100 first, but its divisor is 0, so the next row applies: 500 / 10 =
    // 50 with "T".
    EXPECT_EQ(hurt.FormatNumber(500), "50T");  // the row dividing by 0 is skipped
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "divides by 0"));
    EXPECT_EQ(hurt.FormatNumber(5), "5");
}

TEST_F(BattleHudTest, EachHitKindHasItsFontAndSign) {
    ASSERT_TRUE(pagesParked);
    struct Case {
        int32_t kind;
        size_t font;
        const char* text;
    };
    // Kinds 1 to 6 use the font at index kind - 1, while kind 7 shares index 4 with kind 5 and
    // differs by its "*". Only kind 1 carries a minus.
    for (const Case c : {Case{1, 0, "-25K"}, Case{2, 1, "+25K"}, Case{3, 2, "+25K"}, Case{4, 3, "+25K"},
                         Case{5, 4, "+25K"}, Case{6, 5, "+25K"}, Case{7, 4, "*25K"}}) {
        auto* hurt = Page<UIHurt>("ui_hurt");
        ASSERT_NE(hurt, nullptr);
        hurt->SetHurt(c.kind, 25300, {1, 2, 0});
        EXPECT_TRUE(hurt->gameObject()->activeSelf());
        for (size_t i = 0; i < hurt->list.size(); ++i) {
            auto* font = hurt->list[i].As<SpriteNumber>();
            ASSERT_NE(font, nullptr);
            EXPECT_EQ(font->gameObject()->activeSelf(), i == c.font) << c.kind << " font " << i;
            if (i == c.font) {
                EXPECT_EQ(font->Value(), c.text) << c.kind;
            }
        }
        hurt->Recover();
    }
    // A kind without a row shows nothing and the page goes back.
    auto* hurt = Page<UIHurt>("ui_hurt");
    ASSERT_NE(hurt, nullptr);
    // No error is expected for this kind: the count at the end of the test still has to be 0.
    hurt->SetHurt(0, 5, {});
    EXPECT_FALSE(hurt->gameObject()->activeSelf());
    for (SpriteNumber* font : hurt->gameObject()->GetComponentsInChildren<SpriteNumber>(true))
        EXPECT_FALSE(font->gameObject()->activeSelf());
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << Errors();
}

// Frames of 1/60 s until `seconds` have passed since the start of the count.
void Until(Engine::TestWorld& world, int& frames, float seconds) {
    // The counter belongs to the caller, so the times are absolute: after 0.3 s (18 frames) a call
    // for 0.4 s runs only 6 more. Adding 0.5 rounds to the nearest frame, which keeps a product
    // just under a whole number from losing one. A time already passed runs nothing.
    for (; frames < int(seconds * 60 + 0.5f); ++frames) world.Tick();
}

TEST_F(BattleHudTest, AHitNumberSpringsRisesAndGoesBackAfterItsDuration) {
    ASSERT_TRUE(pagesParked);
    auto* hurt = Page<UIHurt>("ui_hurt");
    ASSERT_NE(hurt, nullptr);
    hurt->SetHurt(1, 120, {2, 3, 0});
    Engine::Transform* page = hurt->transform();
    // Read after SetHurt, which places the page, so the later checks measure the rise from there
    // and not from a fixed point.
    const Engine::Vector3 start = page->localPosition();
    EXPECT_EQ(page->localScale(), Engine::Vector3::zero());
    int frames = 0;
    struct Step {
        float at, scale;
    };
    // The sampled times are the ends of the springs: from 0 up to 1.2, down to 0.7, up to 1 and
    // back to 0.7 at 0.6 s. The height must not change until then.
    for (const Step s : {Step{0.3f, 1.2f}, Step{0.4f, 0.7f}, Step{0.5f, 1}, Step{0.6f, 0.7f}}) {
        Until(world, frames, s.at);
        EXPECT_NEAR(page->localScale().x, s.scale, 1e-3f) << s.at;
        EXPECT_NEAR(page->localPosition().y, start.y, 1e-3f) << "no rise before the springs end";
    }
    Until(world, frames, 1.95f);
    // Shortly before the 2 s end the number must have covered nearly all of its 60 units, straight
    // up and without overshooting.
    EXPECT_GT(page->localPosition().y, start.y + 59);
    EXPECT_LE(page->localPosition().y, start.y + 60 + 1e-3f);
    EXPECT_NEAR(page->localPosition().x, start.x, 1e-3f);
    EXPECT_TRUE(hurt->gameObject()->activeSelf());
    Until(world, frames, 2.0f);
    // One extra frame, so that float rounding in the summed time cannot leave the page a frame
    // short of its duration.
    world.Tick();
    EXPECT_FALSE(hurt->gameObject()->activeSelf());
    EXPECT_FALSE(hurt->move);
    // The font node is switched off too, so the page does not show an old number when it is taken
    // again.
    EXPECT_FALSE(hurt->text.Get()->gameObject()->activeSelf());
}

TEST_F(BattleHudTest, EmptySpringListsAndDuplicateRows) {
    BattleViewPrefabTypes::Register();
    // The component sits on a bare node instead of a packed page, so the test can set its rows by
    // hand, and it has no fonts.
    Engine::GameObject* go = HudTest::UiNode("hurt", nullptr);
    auto* hurt = go->AddComponent<UIHurt>();
    BattleUIHurtParam still;
    still.hurtType = HurtType::Crit;
    still.springTimes.clear();
    still.springScales.clear();
    BattleUIHurtParam second = still;
    second.flyDistance = 5;
    BattleUIHurtParam first;
    first.hurtType = HurtType::Heal;
    first.springTimes.clear();  // no times: the first scale at once
    // Two Crit rows and one Heal row. The map takes the first Crit row, logs the second as a
    // duplicate of key 2 and ends with 2 entries.
    hurt->hurtParams = {still, second, first};
    hurt->SetHurt(2, 1, {});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ContainsKey:2"));
    EXPECT_EQ(hurt->paramMap.size(), 2u);
    EXPECT_FLOAT_EQ(hurt->currParams.flyDistance, 60);  // the first row of a kind stays
    EXPECT_EQ(go->transform()->localScale(), Engine::Vector3::one());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no spring scales, shown at scale 1"));
    EXPECT_TRUE(hurt->move);  // nothing to spring: it rises at once
    hurt->SetHurt(3, 1, {});
    // Heal keeps its default scales but has no times, so the first scale, 1.2, is set without a
    // spring and the rise starts in the same call.
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.2f);
    EXPECT_TRUE(hurt->move);
}

// ---- state mark ----

TEST_F(BattleHudTest, StateMarksDrawTheGlyphsOfTheirTypeValueAndSide) {
    ASSERT_TRUE(pagesParked);
    struct Case {
        int32_t type, value;
        const char* atk;
        const char* other;
    };
    // The atk column is for the attacking side and the other column for both remaining camps.
    // Types 3 and 4 share their glyphs, as do 5 and 6, and the letter case swaps between values 1
    // and 2. For type -1 the values 5 and 7 give the same glyph.
    const Case cases[] = {
        {3, 1, "GA", "ga"}, {4, 1, "GA", "ga"}, {3, 2, "gb", "GB"}, {4, 2, "gb", "GB"}, {5, 1, "FA", "fa"},
        {6, 1, "FA", "fa"}, {5, 2, "fb", "FB"}, {6, 2, "fb", "FB"}, {9, 1, "Q", "q"},   {9, 2, "s", "S"},
        {108, 0, "M", "m"}, {115, 7, "I", "i"}, {117, 0, "X", "x"}, {-1, 1, "1", "7"},  {-1, 2, "2", "8"},
        {-1, 3, "3", "9"},  {-1, 4, "4", "0"},  {-1, 5, "6", "<"},  {-1, 7, "6", "<"},  {-1, 0, "", ""},
        {3, 3, "", ""},     {6, 0, "", ""},     {9, 3, "", ""},
    };
    for (const Case& c : cases) {
        for (CampType camp : {CampType::Atk, CampType::Def, CampType::Neutral}) {
            auto* state = Page<UIState>("ui_state");
            ASSERT_NE(state, nullptr);
            state->SetState(camp, c.type, c.value, {});
            // A value without a glyph, such as type 3 with value 3, still counts as shown; only
            // its text is empty.
            EXPECT_TRUE(state->IsShow);
            EXPECT_EQ(int(state->Type), c.type);
            ASSERT_NE(state->text.Get(), nullptr);
            EXPECT_EQ(state->text.Get()->Value(), camp == CampType::Atk ? c.atk : c.other)
                << c.type << " " << c.value << " camp " << int(camp);
            state->Recover();
            EXPECT_FALSE(state->IsShow);
        }
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << Errors();
}

TEST_F(BattleHudTest, AStateTypeWithoutARowGoesBackAtOnce) {
    ASSERT_TRUE(pagesParked);
    auto* state = Page<UIState>("ui_state");
    ASSERT_NE(state, nullptr);
    // Type 7 has no row. The type is still recorded, but no text node is chosen, and the page
    // returns to the pool under its name with the language number appended.
    state->SetState(CampType::Atk, 7, 1, {});
    EXPECT_FALSE(state->IsShow);
    EXPECT_EQ(int(state->Type), 7);
    EXPECT_FALSE(state->gameObject()->activeSelf());
    EXPECT_EQ(state->text.Get(), nullptr);
    EXPECT_TRUE(HudTest::Pool().IsExist("ui_state1"));
}

TEST_F(BattleHudTest, AStateMarkSpringsThenSlidesAsideAndFadesOnTheGlobalTimer) {
    ASSERT_TRUE(pagesParked);
    auto* state = Page<UIState>("ui_state");
    ASSERT_NE(state, nullptr);
    state->SetState(CampType::Atk, 108, 0, {});
    Engine::Transform* page = state->transform();
    const Engine::Vector3 start = page->localPosition();
    auto* group = state->text.Get()->gameObject()->GetComponent<Engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    int frames = 0;
    Until(world, frames, 0.6f);
    EXPECT_NEAR(page->localScale().x, 0.7f, 1e-3f);
    // The one id is the timer for the flight, started when the springs end at 0.6 s, so the flight
    // is due at about 1.6 s. The samples at 1.55 s and 1.7 s lie on either side of it.
    EXPECT_EQ(state->timeIds.size(), 1u);  // the flight waits 1 s
    Until(world, frames, 1.55f);
    EXPECT_FALSE(state->move);
    EXPECT_NEAR(page->localPosition().x, start.x, 1e-3f);
    Until(world, frames, 1.7f);
    EXPECT_TRUE(state->move);
    // A timer that has fired must take its id off the list, so that a later Recover does not try
    // to cancel it.
    EXPECT_TRUE(state->timeIds.empty());
    EXPECT_GT(page->localPosition().x, start.x);
    EXPECT_NEAR(page->localPosition().y, start.y, 1e-3f);
    EXPECT_LT(group->alpha, 1);
    Until(world, frames, 2.05f);
    EXPECT_FALSE(state->gameObject()->activeSelf());  // the duration ends it before the fade does
    EXPECT_FALSE(state->IsShow);
}

TEST_F(BattleHudTest, RecoverAndDestructionCancelThePendingFlight) {
    ASSERT_TRUE(pagesParked);
    auto* state = Page<UIState>("ui_state");
    ASSERT_NE(state, nullptr);
    state->SetState(CampType::Def, -1, 2, {});
    // 40 frames are about 0.67 s: after the springs end at 0.6 s and well before the flight at 1.6
    // s.
    world.Frames(40);  // springs done, flight pending
    ASSERT_EQ(state->timeIds.size(), 1u);
    state->Recover();
    EXPECT_TRUE(state->timeIds.empty());
    EXPECT_FALSE(state->IsShow);
    // Two more seconds carry the clock past the moment the flight was due, so an uncancelled timer
    // would have set move by now.
    world.Frames(120);
    EXPECT_FALSE(state->move);
    EXPECT_TRUE(TimerManager::Instance()->timer.HanderCache.empty());

    auto* doomed = Page<UIState>("ui_state");
    ASSERT_NE(doomed, nullptr);
    doomed->SetState(CampType::Atk, 9, 1, {});
    world.Frames(40);
    ASSERT_EQ(doomed->timeIds.size(), 1u);
    // The global timer outlives the page. If destruction did not cancel the entry, its callback
    // would later run for an object that is gone, so the cache must be empty after the destroy has
    // taken effect.
    Engine::Object::Destroy(doomed->gameObject());
    world.Frames(2);
    EXPECT_TRUE(TimerManager::Instance()->timer.HanderCache.empty());
}

// ---- role info ----

// A role at level 12.
class LeveledRole : public HeroPlayer {
public:
    LeveledRole() : HeroPlayer(int64_t(7)) {}
    // Only the level is answered; every other attribute reads 0, so the combat number shown has to
    // come from the role's Combat field.
    int32_t GetAttr(int32_t type) const override { return type == int32_t(RoleAttrType::Lv) ? 12 : 0; }
};

TEST_F(BattleHudTest, RoleInfoShowsLevelOrCombatByBattleType) {
    ASSERT_TRUE(pagesParked);
    // Gives the faction table a single row, 3, to match the camp set below. The test's last line
    // loads an empty table so that the row does not remain for other tests.
    ASSERT_TRUE(ConfigTables().campConfigMap.Initialize(R"({"3": {"id": 3, "type": 3, "icon": "camp_3"}})"));
    auto* info = dynamic_cast<UIRoleInfo*>(XUIManager::Instance()->GetBattleUI("ui_roleinfo", true));
    ASSERT_NE(info, nullptr);
    Engine::GameObject* go = info->gameObject();
    auto role = std::make_shared<LeveledRole>();
    role->Combat = 4321;
    HeroConfig conf;
    conf.camp = 3;
    role->conf = std::make_shared<HeroConfig>(conf);
    Engine::GameObject* head = Engine::GameObject::Create("head");
    head->transform()->SetPosition({5, 1, 0});
    struct Case {
        int32_t type;
        bool level, combat;  // shown after
    };
    Engine::Transform* level = go->transform()->Find("level");
    Engine::Transform* combat = go->transform()->Find("Combat");
    // Types 1 and 11 show the combat number; 0, 41 and 999 show the level. The same page is
    // retargeted without Recover, so each switch must also hide the node shown before.
    for (const Case c : {Case{0, true, false}, Case{1, false, true}, Case{11, false, true}, Case{999, true, false},
                         Case{41, true, false}}) {
        info->SetTarget(c.type, head->transform(), role);
        EXPECT_EQ(level->gameObject()->activeSelf(), c.level) << c.type;
        EXPECT_EQ(combat->gameObject()->activeSelf(), c.combat) << c.type;
    }
    // The copy's own nodes.
    EXPECT_EQ(combat->Find("text")->gameObject()->GetComponent<Engine::Text>()->text(), "4321");
    // Exactly one of the two nodes is visible at a time, yet both texts are checked: after the
    // last case, type 41, the combat text is still there in its hidden node.
    EXPECT_EQ(level->Find("text")->gameObject()->GetComponent<Engine::Text>()->text(), "Lv.12");
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 0.7f);
    EXPECT_EQ(go->transform()->Find("icon")->gameObject()->GetComponent<Asset::AutoUnLoadTexture>()->abName,
              "sa_camp_icon");
    EXPECT_TRUE(go->activeSelf());
    auto* rect = static_cast<Engine::RectTransform*>(go->transform());
    EXPECT_EQ(rect->anchoredPosition(), CameraUtil::WorldToScreenPoint({5, 1, 0}));
    head->transform()->SetPosition({0, -2, 0});
    world.Tick();
    EXPECT_EQ(rect->anchoredPosition(), CameraUtil::WorldToScreenPoint({0, -2, 0}));
    // Checked here because the calls that follow log errors on purpose.
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << Errors();

    conf.camp = 9;  // no faction row: logged
    // The role holds its own copy of the config, so a change to the local conf reaches it only
    // through a new shared object.
    role->conf = std::make_shared<HeroConfig>(conf);
    info->SetTarget(0, head->transform(), role);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "UIRoleInfo: no faction row 9"));
    // A missing role is reported in the log, and the page can still be recovered afterwards.
    info->SetTarget(0, head->transform(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "UIRoleInfo: no role"));
    info->Recover();
    EXPECT_FALSE(go->activeSelf());
    // Recover also lets go of the followed transform, so a pooled page holds no reference to the
    // old head.
    EXPECT_EQ(info->target.Get(), nullptr);
    (void)ConfigTables().campConfigMap.Initialize("{\n}\n");
}

}  // namespace
}  // namespace Corvane
