/*
 * Checks how canvases, effects and masks follow the base order of the page on top. Announce sends
 * that order through EventManager; each listening mask compares it with its own canvas and
 * switches its image and the layer of the effects registered with it, 5 when shown and 12 when
 * hidden. A mask starts listening at the end of the frame it is enabled in, so most tests tick the
 * world before they announce. The singletons are reset round each test, which also forgets the
 * last announcement.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>

#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/EventManager.h"
#include "framework/core/SingletonState.h"
#include "ui/framework/UIEffectMask.h"
#include "ui/framework/UIEffectSortOrder.h"
#include "ui/framework/UIEffectSortOrderByCanvas.h"
#include "ui/framework/UISortOrder.h"
#include "ui/framework/UtilUI.h"

using namespace Corvane;
using Engine::GameObject;
using Engine::LogLevel;

namespace {

GameObject* Node(const char* name, GameObject* parent) {
    return GameObject::CreateWith<Engine::RectTransform>(name, parent ? parent->transform() : nullptr);
}

// The payload has to be held as an int32_t: std::any keeps the exact type, and one that holds
// something else, such as a string, is ignored.
void Announce(int32_t base) { EventManager::Notify(B_EventType::UI_PAGECHANGED, std::any(base)); }

// A page whose own canvas draws at `order`, with an effect mask (and its image) and one effect
// of two objects below the mask.
struct MaskedPage {
    GameObject* root;
    Engine::Canvas* canvas;
    UIEffectMask* mask;
    Engine::Graphic* image;
    UIEffectSortOrder* effect;
    GameObject* effectChild;

    // Built from the top down, so the mask is already above the effect when that is added and
    // looks for it.
    MaskedPage(const char* name, int order, GameObject* parent = nullptr) {
        root = Node(name, parent);
        canvas = root->AddComponent<Engine::Canvas>();
        canvas->SetOverrideSorting(true);
        canvas->SetSortingOrder(order);
        GameObject* m = Node("mask", root);
        image = m->AddComponent<Engine::Graphic>();
        mask = m->AddComponent<UIEffectMask>();
        GameObject* fx = Node("fx", m);
        effectChild = Node("spark", fx);
        effect = fx->AddComponent<UIEffectSortOrder>();
    }
    // Read from the child and not from the effect's own object, so it also shows that the layer is
    // carried down the tree.
    int Layer() const { return effectChild->layer(); }
};

class SortOrderTest : public ::testing::Test {
protected:
    SortOrderTest() { SingletonState::ResetAll(); }
    ~SortOrderTest() override { SingletonState::ResetAll(); }
    // Tests that check the log open a second capture of their own, which then holds only the lines
    // logged from that point on.
    Engine::LogCapture quiet;  // every mask logs its line per announcement
    Engine::TestWorld world;
};

}  // namespace

TEST_F(SortOrderTest, CanvasesDrawAtTheirOrderPlusTheBase) {
    GameObject* page = Node("page", nullptr);
    auto* canvas = Node("c", page)->AddComponent<Engine::Canvas>();
    canvas->SetOverrideSorting(true);
    auto* order = page->AddComponent<UISortOrder>();
    // The cast makes this a reference to the component and not to its object. The 3 is the
    // canvas's own offset, added to whatever base is set.
    order->uiNodeArray.push_back({TreeRef(static_cast<Engine::Component*>(canvas)), 3});
    order->SetBaseOrder(200);
    EXPECT_EQ(canvas->sortingOrder(), 203);
    order->SetBaseOrder(300);
    // 300 + 3: the new base replaces the old one. Adding to the order already on the canvas would
    // give 503.
    EXPECT_EQ(canvas->sortingOrder(), 303);
    EXPECT_EQ(order->BaseOrder(), 300);

    // A pooled copy sets the orders of its own canvases.
    GameObject* copy = Engine::Object::Instantiate(page, nullptr);
    // 100 + 3 on the copy, while the original stays at 303. A reference still pointing at the
    // original would change that one instead.
    copy->GetComponent<UISortOrder>()->SetBaseOrder(100);
    EXPECT_EQ(copy->transform()->children()[0]->gameObject()->GetComponent<Engine::Canvas>()->sortingOrder(),
              103);
    EXPECT_EQ(canvas->sortingOrder(), 303);
}

TEST_F(SortOrderTest, AMaskShowsForBasesWithinFortyNineOfItsCanvas) {
    MaskedPage page("page", 205);
    world.Tick();  // the mask listens from the end of its enable frame
    struct Case {
        int32_t base;
        bool shown;
    };
    // The canvas draws at 205, so the range runs from 205 - 49 = 156 to 205 + 49 = 254. The cases
    // 155 and 255 lie 50 away, one step outside at either end.
    for (const Case c :
         {Case{155, false}, Case{156, true}, Case{205, true}, Case{254, true}, Case{255, false}}) {
        SCOPED_TRACE(c.base);
        Announce(c.base);
        EXPECT_EQ(page.Layer(), c.shown ? 5 : 12);
        EXPECT_EQ(page.image->enabled(), c.shown);
    }
    Engine::LogCapture log;
    Announce(100);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "OnPageChanged:100 CurrLayer:205 noParentMask:True myname:mask"));
}

TEST_F(SortOrderTest, TheAnnouncedPageShowsItsEffectsAndTheCoveredOneHidesThem) {
    MaskedPage below("below", 0);
    MaskedPage top("top", 100);
    world.Tick();
    // The canvases are 100 apart, more than the 49 a mask allows, so one announcement can show
    // only one of the two pages.
    Announce(100);
    EXPECT_EQ(below.Layer(), 12);
    EXPECT_EQ(top.Layer(), 5);
    // An effect enabled later inside the covered page's mask obeys the next announcement.
    GameObject* late = Node("late", below.mask->gameObject());
    // Added after the last announcement and without a tick: the effect registers with its mask as
    // it is enabled, and the mask is listening already.
    late->AddComponent<UIEffectSortOrder>();
    Announce(0);
    EXPECT_EQ(late->layer(), 5);
    EXPECT_EQ(top.Layer(), 12);
    Engine::LogCapture log;
    Announce(100);  // every listening mask logs its line
    // One line from each of the two masks, whether it shows or hides.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST_F(SortOrderTest, ANestedMaskNeverListens) {
    MaskedPage page("page", 100);
    GameObject* inner = Node("inner", page.mask->gameObject());
    auto* innerImage = inner->AddComponent<Engine::Graphic>();
    inner->AddComponent<UIEffectMask>();
    GameObject* fx = Node("innerfx", inner);
    fx->AddComponent<UIEffectSortOrder>();
    // Neither 5 nor 12, so a change by any mask would be seen. The base 300 is out of the outer
    // mask's reach, and that mask would set 12 if this effect were registered with it.
    fx->SetLayer(7);
    world.Tick();
    EXPECT_FALSE(innerImage->enabled());
    Engine::LogCapture log;
    Announce(300);
    EXPECT_EQ(fx->layer(), 7);  // registered with the nested mask, which never hears anything
    // The one line is the outer mask's; the nested one stays silent.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(SortOrderTest, AMaskThatStartsListeningAppliesTheLastAnnouncement) {
    // A covered page taken again: its announcement comes in the frame its mask is enabled.
    MaskedPage page("page", 200);
    // Sent before the first tick. The layer stays at its initial 0 until the end of the frame,
    // when the mask begins to listen and catches up with 200, its own order.
    Announce(200);
    EXPECT_EQ(page.Layer(), 0);  // not listening yet
    world.Tick();
    EXPECT_EQ(page.Layer(), 5);
    EXPECT_TRUE(page.image->enabled());

    page.root->SetActive(false);
    // Sent while the page is off and its mask hears nothing. The mask applies it after the next
    // tick, and as 100 is too far from 200 it hides.
    Announce(100);
    page.root->SetActive(true);
    world.Tick();
    EXPECT_EQ(page.Layer(), 12);
}

TEST_F(SortOrderTest, AnEffectFindsItsMaskAgainOnceTheRecordedOneIsGoneOrNotAboveIt) {
    MaskedPage first("first", 0);
    MaskedPage second("second", 100);
    world.Tick();
    GameObject* fx = first.effect->gameObject();
    fx->SetActive(false);
    // Moved while switched off, so the effect looks for its mask again when enabled and finds that
    // the recorded one is no longer above it.
    fx->transform()->SetParent(second.mask->transform(), false);
    fx->SetActive(true);
    EXPECT_EQ(first.effect->effectMask.Get(), second.mask);
    Announce(100);
    // Tells the two masks apart: the one at 100 shows its effects, while the one at 0 would have
    // hidden this effect and set 12.
    EXPECT_EQ(first.Layer(), 5);

    // Only the mask component goes and its object stays, so the effect is still in the same place
    // but finds no mask above it.
    Engine::Object::Destroy(second.mask);
    world.Tick();
    fx->SetActive(false);
    fx->SetActive(true);
    EXPECT_EQ(first.effect->effectMask.Get(), nullptr);
}

TEST_F(SortOrderTest, APayloadThatIsNoIntegerIsIgnored) {
    MaskedPage page("page", 0);
    world.Tick();
    // Puts the effect on layer 5 first. Had the text "100" below been read as a number, the mask
    // at 0 would have hidden it and set 12.
    Announce(0);
    Engine::LogCapture log;
    EventManager::Notify(B_EventType::UI_PAGECHANGED, std::any(std::string("100")));
    EXPECT_EQ(page.Layer(), 5);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no integer"));
}

TEST_F(SortOrderTest, AnEffectUnderACanvasTakesItsOrderAtTheEndOfTheFrame) {
    GameObject* a = Node("a", nullptr);
    auto* ca = a->AddComponent<Engine::Canvas>();
    ca->SetSortingOrder(40);
    GameObject* b = Node("b", nullptr);
    b->AddComponent<Engine::Canvas>()->SetSortingOrder(70);
    auto* fx = Node("fx", a)->AddComponent<UIEffectSortOrderByCanvas>();
    // Still 0 right after the component is added; the canvas's order is taken at the end of the
    // frame.
    EXPECT_EQ(fx->BaseOrder(), 0);
    world.Tick();
    EXPECT_EQ(fx->BaseOrder(), 40);
    // Moved without being switched off and on: the next frame's end alone is enough to pick up the
    // new canvas's 70.
    fx->transform()->SetParent(b->transform(), false);
    world.Tick();
    EXPECT_EQ(fx->BaseOrder(), 70);
}

TEST_F(SortOrderTest, LayersSetDownTheTreeAndSafeDestroy) {
    GameObject* root = Node("root", nullptr);
    GameObject* leaf = Node("leaf", Node("mid", root));
    // An inactive object must get the layer too, or it would show up on the old one when it is
    // switched on later.
    leaf->SetActive(false);
    UtilUI::SetLayerRecursive(root->transform(), 12);
    EXPECT_EQ(root->layer(), 12);
    EXPECT_EQ(leaf->layer(), 12);
    // Null is accepted here, and by SafeDestroy below, and does nothing.
    UtilUI::SetLayerRecursive(nullptr, 5);
    auto* g = root->AddComponent<Engine::Graphic>();
    UtilUI::SafeDestroy(g);
    UtilUI::SafeDestroy(nullptr);
    // The destruction is checked after a frame, since the component may still be there until then.
    world.Tick();
    EXPECT_EQ(root->GetComponent<Engine::Graphic>(), nullptr);
}
