/*
 * Tests a number display that gives each decimal place its own copy of a template item, whose two
 * texts hold a digit and the one that follows it. A value can appear at once or roll there through
 * tweens, which are counted and killed by the id of the display's object. The items list runs from
 * the units upward, while the children read from the highest place down, so the tests use both
 * orders.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/widgets/TrunNumber.h"

using namespace Corvane;
using Engine::GameObject;

namespace {

class Odometer : public testing::Test {
protected:
    // The body runs after the members below have been initialised, so node and number can already
    // be used here.
    Odometer() {
        // The template: an item 60 high whose strip holds two texts.
        GameObject* item = GameObject::CreateWith<Engine::RectTransform>("digit", node->transform());
        static_cast<Engine::RectTransform*>(item->transform())->SetSizeDelta({30, 60});
        GameObject* strip = GameObject::CreateWith<Engine::RectTransform>("strip", item->transform());
        for (const char* name : {"now", "next"}) {
            GameObject::CreateWith<Engine::RectTransform>(name, strip->transform())->AddComponent<Engine::Text>();
        }
        // The template stays a child of the display. Being inactive keeps it out of Shown, which
        // skips inactive items.
        item->SetActive(false);
        number->prefab = TreeRef(item);
        number->time = 3;
    }
    // The shown places, highest first: "slot0/slot1" of each active item.
    std::string Shown() const {
        std::string shown;
        // Walks the children in sibling order, so the resulting string also checks that higher
        // places come first.
        for (int i = 0; i < node->transform()->childCount(); ++i) {
            GameObject* item = node->transform()->GetChild(i)->gameObject();
            if (!item->activeSelf()) continue;
            auto texts = item->GetComponentsInChildren<Engine::Text>(true);
            shown += (shown.empty() ? "" : " ") + texts[0]->text() + "/" + texts[1]->text();
        }
        return shown;
    }
    static std::string Slot0(const Engine::Handle<GameObject>& item) {
        return item.Get()->GetComponentsInChildren<Engine::Text>(true)[0]->text();
    }

    Engine::TestWorld world;
    Engine::LogCapture log;
    GameObject* node = GameObject::CreateWith<Engine::RectTransform>("number");
    TrunNumber* number = node->AddComponent<TrunNumber>();
};

TEST_F(Odometer, ValueShowsEachPlaceAtOnceHighestFirstAndReusesItems) {
    world.Tick();
    struct Case {
        int value;
        std::string shown;
    };
    // The order matters: going from 120 to 9 must hide two items, and the last value needs ten
    // places. The digit 9 is followed by 0.
    const Case cases[] = {{0, "0/1"}, {120, "1/2 2/3 0/1"}, {9, "9/0"}, {2147483647, "2/3 1/2 4/5 7/8 4/5 8/9 3/4 6/7 4/5 7/8"}};
    for (const Case& c : cases) {
        number->Value(c.value);
        EXPECT_EQ(Shown(), c.shown) << c.value;
    }
    // Ten is the widest number shown so far. New items for each value would have made 1 + 3 + 1 +
    // 10 = 15.
    EXPECT_EQ(number->items.size(), 10u);
    number->Value(-1);  // refused: the last number stays
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "refused negative"));
    EXPECT_EQ(number->items.size(), 10u);
    number->HideAll();
    EXPECT_EQ(Shown(), "");
}

TEST_F(Odometer, RollTurnsEachPlaceItsStepsStartingOnePlaceAfterAnother) {
    world.Tick();
    EXPECT_FLOAT_EQ(number->height, 30);
    // The shorter start number is padded to the length of the target, so 369 begins as 0369.
    number->ValueTo(369, 5559);
    EXPECT_EQ(Shown(), "0/1 3/4 6/7 9/0");
    // Per place (units first): steps and the moment of its first step, delay + time / steps.
    struct Place {
        int steps;
        float firstStep;
    };
    // Steps are ten plus target digit minus start digit: tens go 6 to 5 in 9, thousands 0 to 5 in
    // 15. Each higher place starts 0.1 later, so thousands first step at 0.3 + 3 / 15 = 0.5
    // seconds.
    const Place places[] = {{10, 0.3f}, {9, 0.1f + 3.0f / 9}, {12, 0.2f + 0.25f}, {15, 0.3f + 0.2f}};
    std::vector<int> changes(4, 0), firstFrame(4, -1);
    std::vector<std::string> last(4);
    for (size_t p = 0; p < 4; ++p) last[p] = Slot0(number->items[p]);
    // Five seconds at 60 frames each outlast the latest place, which starts after 0.3 seconds and
    // rolls for 3.
    for (int frame = 1; frame <= 60 * 5; ++frame) {
        world.Tick();
        for (size_t p = 0; p < 4; ++p) {
            const std::string now = Slot0(number->items[p]);
            ASSERT_EQ(now.size(), 1u) << "place " << p << " showed " << now;  // 9 is followed by 0
            if (now == last[p]) continue;
            ++changes[p];
            if (firstFrame[p] < 0) firstFrame[p] = frame;
            last[p] = now;
        }
    }
    for (size_t p = 0; p < 4; ++p) {
        // The last step lands on the target, which may equal the one before (units 9 -> 9).
        EXPECT_GE(changes[p], places[p].steps - 1) << p;
        EXPECT_LE(changes[p], places[p].steps) << p;
        EXPECT_NEAR(firstFrame[p] / 60.0f, places[p].firstStep, 2.5f / 60) << p;
    }
    EXPECT_EQ(Shown(), "5/6 5/6 5/6 9/0");
    // Finished rolls leave no tween behind under the object's id.
    EXPECT_EQ(Engine::TweenManager::Get().CountById(Engine::IdOf(node)), 0);
}

TEST_F(Odometer, RollsAreKilledByTheObjectIdAndBadRollsAreRefused) {
    world.Tick();
    number->ValueTo(0, 7);
    EXPECT_EQ(Engine::TweenManager::Get().CountById(Engine::IdOf(node)), 1);
    // The second roll does not replace the first, so callers who want only one running have to
    // kill by id first, as done below.
    number->ValueTo(0, 3);  // an earlier roll keeps running
    EXPECT_EQ(Engine::TweenManager::Get().CountById(Engine::IdOf(node)), 2);
    Engine::TweenManager::Get().KillById(Engine::IdOf(node));
    EXPECT_EQ(Engine::TweenManager::Get().CountById(Engine::IdOf(node)), 0);
    number->ValueTo(-1, 5);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "refused negative roll"));
    number->loops = -5;  // no steps: the place shows its target at once
    // An error is logged for the place, yet the digit 8 is shown, so the display does not stay on
    // the old number.
    number->ValueTo(2, 8);
    EXPECT_EQ(Shown(), "8/9");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "cannot roll place 0"));
}

}  // namespace
