/*
 * Checks four number and badge widgets in a test world: a progress bar, a row of digit sprites, a
 * countdown timer and a badge view. Time moves by ticking frames, sixty to a second, so expected
 * texts and fills follow from the frame counts. Callbacks go to a real Lua state whose function
 * records its arguments, and the tests read them back as one joined string. That record is never
 * emptied within a test, so later expectations include the earlier calls.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>
#include <string>

#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/assets/Sprite.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/framework/UINodeSingleton.h"
#include "ui/widgets/NumberWidgets.h"

using namespace Corvane;
using Engine::GameObject;

namespace {

class NumberWidgets : public testing::Test {
protected:
    NumberWidgets() {
        lua.Start();
        // `f` appends its argument as text to the global table `got`, which Got() joins with
        // commas. Both the number of calls and their order can then be compared at once, as in
        // "20,10,0".
        EXPECT_TRUE(lua.DoString("got = {} function f(v) got[#got + 1] = tostring(v) end").Ok());
    }
    GameObject* Node(const std::string& name, GameObject* parent = nullptr) {
        return GameObject::CreateWith<Engine::RectTransform>(name, parent ? parent->transform() : nullptr);
    }
    // A bar with its fill image and time text as children.
    UIProgress* Bar() {
        // Each call points `fill` and `label` at the newest bar. The fill is child 0 and the time
        // text is child 1, an order the copy test relies on.
        GameObject* bar = Node("bar");
        fill = Node("fill", bar)->AddComponent<Engine::Image>();
        fill->SetType(Engine::Image::Type::Filled);
        label = Node("time", bar)->AddComponent<Engine::Text>();
        auto* p = bar->AddComponent<UIProgress>();
        p->_Fill = TreeRef(static_cast<Engine::Component*>(fill));
        p->text = TreeRef(static_cast<Engine::Component*>(label));
        return p;
    }
    std::string Got() {
        auto result = lua.DoString("return table.concat(got, ',')");
        return result.values.empty() ? "" : std::string(result.values[0].AsString());
    }

    Engine::TestWorld world;
    Engine::LogCapture log;
    Engine::LuaState lua;
    Engine::Image* fill = nullptr;
    Engine::Text* label = nullptr;
};

// With 30 of 60 seconds left the fill is (60 - 30) / 60 = 0.5, and it grows to 1 as the elapsed
// count reaches 60. A period of 10 calls the function with the time left at 20, 10 and 0.
TEST_F(NumberWidgets, TimedBarFillsAsTimePassesAndCallsLuaOnEachPeriodDownToZero) {
    UIProgress* bar = Bar();
    world.Tick();
    bar->TimeValue(30, 60, 10, lua.GetFunction("f"));
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.5f);
    EXPECT_EQ(label->text(), "00:00:30");
    // One second passes per whole second of frames; the frame sum may land a frame late.
    struct Step {
        int frames;
        std::string got;
        std::string text;
    };
    // The frame counts add up. After 595 frames 9.9 s have passed, so 21 is shown and nothing is
    // called. At 605 the tenth second is complete, which gives 20 and the first call. The last
    // step runs 20 s past the end to show that no further calls come.
    const Step steps[] = {
        {595, "", "00:00:21"},
        {10, "20", "00:00:20"},
        {600, "20,10", "00:00:10"},
        {600, "20,10,0", "00:00:00"},
        {1200, "20,10,0", "00:00:00"},
    };
    for (const Step& s : steps) {
        world.Frames(s.frames);
        EXPECT_EQ(Got(), s.got);
        EXPECT_EQ(label->text(), s.text);
    }
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1);
    EXPECT_FLOAT_EQ(bar->count, 60);
}

// A period of -1 turns the calls off: ten seconds pass on a bar with three left, it fills, and Lua
// hears nothing.
TEST_F(NumberWidgets, TimedBarWithoutPeriodOrLengthCallsNothingAndNeverDivides) {
    UIProgress* bar = Bar();
    world.Tick();
    bar->TimeValue(3, 5, -1, lua.GetFunction("f"));
    world.Frames(600);
    EXPECT_EQ(Got(), "");
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1);
    // A countdown of no length shows an empty bar (no division by zero).
    bar->TimeValue(0, 0, 1, lua.GetFunction("f"));
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0);
    EXPECT_EQ(label->text(), "00:00:00");
    world.Frames(120);
    EXPECT_EQ(Got(), "");
    // A period without a function to call is logged at each call.
    bar->TimeValue(2, 2, 1, {});
    // Just over one second, enough for the first period of 1 s to end and trigger one attempted
    // call.
    world.Frames(62);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "no Lua function"));
    // Asked for more left than the total, the count is held at the total.
    bar->TimeValue(-5, 10, -1, {});
    // The elapsed count would be 10 - (-5) = 15, but it is limited to 10, so the fill is 10 / 10 =
    // 1.
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1);
}

TEST_F(NumberWidgets, ModesSetTheFillDirectlyOrEaseTowardTheTarget) {
    UIProgress* bar = Bar();
    world.Tick();
    bar->SetFillAmount(0.25f);
    EXPECT_EQ(bar->type, ProgressType::Normal);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.25f);
    // Sets a target and leaves the fill alone. Each tick then covers a tenth of the gap: 0.25 +
    // 0.1 * 0.75 = 0.325, then 0.325 + 0.1 * 0.675 = 0.3925.
    bar->LerpValue(1);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.25f);  // not at once
    world.Tick();
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.325f);  // 10 % of the remaining distance per frame
    world.Tick();
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.3925f);
    world.Frames(200);
    // Easing approaches its target by ever smaller steps, so the check allows a tolerance. After
    // 200 more frames the remaining gap is far below it.
    EXPECT_NEAR(fill->fillAmount(), 1, 1e-4);
    // Leaving Lerp mode stops the easing.
    bar->SetFillAmount(0);
    // Five eased frames toward the old target of 1 would have raised the fill to about 0.41, so a
    // value of 0 shows that the easing has ended.
    world.Frames(5);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0);
    // A Time-mode call leaves the mode until another mode call.
    bar->Value(0.5f);
    EXPECT_EQ(bar->type, ProgressType::Normal);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.5f);
}

// A hidden bar is not updated, so the new target waits while the fill stays at 0.1. Activation
// applies it in full, before any tick.
TEST_F(NumberWidgets, BarEasedWhileHiddenJumpsToItsTargetWhenShown) {
    UIProgress* bar = Bar();
    world.Tick();
    bar->SetFillAmount(0.1f);
    bar->gameObject()->SetActive(false);
    bar->LerpValue(0.8f);
    world.Frames(3);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.1f);
    bar->gameObject()->SetActive(true);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.8f);
    // A bar given no value yet keeps its fill when shown.
    UIProgress* fresh = Bar();
    // `fill` now belongs to the second bar. Showing that bar must not write a default target over
    // the 0.3 set here.
    fill->SetFillAmount(0.3f);
    fresh->gameObject()->SetActive(false);
    fresh->gameObject()->SetActive(true);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.3f);
}

// The copy's references must lead to its own children. One second left of four gives it a fill of
// 3 / 4 = 0.75, while the original keeps its initial full fill and empty text.
TEST_F(NumberWidgets, ACopiedBarDrivesItsOwnFillAndText) {
    UIProgress* bar = Bar();
    GameObject* copy = GameObject::Instantiate(bar->gameObject());
    auto* copied = copy->GetComponent<UIProgress>();
    ASSERT_NE(copied, nullptr);
    copied->TimeValue(1, 4, -1, {});
    auto* copyFill = copy->transform()->GetChild(0)->gameObject()->GetComponent<Engine::Image>();
    auto* copyText = copy->transform()->GetChild(1)->gameObject()->GetComponent<Engine::Text>();
    EXPECT_FLOAT_EQ(copyFill->fillAmount(), 0.75f);
    EXPECT_EQ(copyText->text(), "00:00:01");
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1);
    EXPECT_EQ(label->text(), "");
}

// A sprite named `name`, `width` texels wide.
std::shared_ptr<Engine::Sprite> Glyph(const std::string& name, float width) {
    // The width is stored as the third entry of the rectangle. Giving each glyph a different width
    // lets a row check cover the character's size as well as its sprite.
    Engine::SpriteData data;
    data.rect[2] = width, data.rect[3] = 20;
    return std::make_shared<Engine::Sprite>(name, data);
}

// The row's active characters as sprite names and widths ("3:13").
std::string Row(const SpriteNumber& number) {
    std::string row;
    // `items` and `images` run in parallel, so one index addresses a character's object and its
    // image. Hidden characters are skipped, and an image without a sprite is written as "-".
    for (size_t i = 0; i < number.items.size(); ++i) {
        if (!number.items[i].Get()->activeSelf()) continue;
        const Engine::Image* image = number.images[i].Get();
        auto* rect = static_cast<const Engine::RectTransform*>(image->transform());
        row += (row.empty() ? "" : " ") + (image->sprite() ? image->sprite()->name() : std::string("-")) + ":" +
               std::to_string(int(rect->sizeDelta().x));
    }
    return row;
}

TEST_F(NumberWidgets, SpriteRowDrawsDigitsAndExtrasAndReusesItsCharacters) {
    GameObject* node = Node("hit");
    node->AddComponent<Engine::HorizontalLayoutGroup>();
    auto* fitter = node->AddComponent<Engine::ContentSizeFitter>();
    auto* number = node->AddComponent<SpriteNumber>();
    // A digit's sprite sits at the index equal to the digit and is 10 + d wide, so 3 appears as
    // "3:13".
    for (int d = 0; d < 10; ++d) number->sprites.push_back(Glyph(std::to_string(d), float(10 + d)));
    // One entry can serve several characters: both "+" and "-" draw the sign sprite.
    number->extends = {{"+-", Glyph("sign", 8)}, {"%", Glyph("pct", 12)}};
    world.Tick();
    EXPECT_EQ(fitter->horizontalFit(), Engine::ContentSizeFitter::FitMode::PreferredSize);
    EXPECT_EQ(fitter->verticalFit(), Engine::ContentSizeFitter::FitMode::PreferredSize);
    EXPECT_EQ(node->GetComponent<Engine::HorizontalLayoutGroup>()->childAlignment(),
              Engine::TextAnchor::MiddleCenter);
    ASSERT_EQ(node->transform()->childCount(), 1);  // the template made for a row with no children
    struct Case {
        std::string value;
        std::string row;
        int objects;
    };
    // The cases share one row and depend on their order. "-305" needs four objects, and the
    // template counts as one of them. "7%" hides two of the four, and "+12%9" adds a fifth. "?x"
    // then shows slots 0 and 1 with what they last drew, the sign and the 1.
    const Case cases[] = {
        {"-305", "sign:8 3:13 0:10 5:15", 4},
        {"7%", "7:17 pct:12", 4},  // the others are kept, hidden
        {"", "", 4},
        {"+12%9", "sign:8 1:11 2:12 pct:12 9:19", 5},
        // An unknown character keeps the sprite its image had.
        {"?x", "sign:8 1:11", 5},
    };
    for (const Case& c : cases) {
        number->SetValue(c.value);
        EXPECT_EQ(Row(*number), c.row) << c.value;
        EXPECT_EQ(node->transform()->childCount(), c.objects) << c.value;
    }
}

// A row that already has children uses those, so two characters leave the child count at 2 and no
// template is added.
TEST_F(NumberWidgets, SpriteRowUsesAuthoredChildrenFadesAndLogsAMissingDigit) {
    GameObject* node = Node("hit");
    for (const char* name : {"a", "b"}) Node(name, node)->AddComponent<Engine::Image>();
    auto* number = node->AddComponent<SpriteNumber>();
    number->sprites = {Glyph("0", 10), Glyph("1", 11)};
    // A rebuild before the first frame initialises first.
    number->SetValue("10");
    EXPECT_EQ(Row(*number), "1:11 0:10");
    EXPECT_EQ(node->transform()->childCount(), 2);
    number->SetValue("12");  // no sprite for 2: the slot keeps its sprite
    EXPECT_EQ(Row(*number), "1:11 0:10");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "no sprite for digit 2"));
    // The test adds no canvas group to the node, so finding one shows that the widget supplied it.
    // Fades are read through its alpha.
    auto* group = node->GetComponent<Engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    // A duration of 0 applies the alpha at once, without a tick.
    number->DOColor({1, 0, 0, 0.25f}, 0);
    EXPECT_FLOAT_EQ(group->alpha, 0.25f);
    number->DOColor({0, 0, 0, 1}, 0.5f);
    // Fifteen frames are 0.25 s, half of the fade, so the alpha lies strictly between its ends.
    // Twenty more pass the 0.5 s mark.
    world.Frames(15);
    EXPECT_GT(group->alpha, 0.25f);
    EXPECT_LT(group->alpha, 1);
    world.Frames(20);
    EXPECT_FLOAT_EQ(group->alpha, 1);
}

TEST(NumberWidgetsFormat, TimesShowHoursMinutesAndSecondsWithTwoDigitsEach) {
    struct Case {
        double seconds;
        std::string text;
    };
    // Hours may grow past two digits, and each part carries its own sign because division
    // truncates toward zero: -61 is 0 hours, -1 minute and -1 second. The sign does not count
    // toward the two digits.
    const Case cases[] = {
        {0, "00:00:00"},       {59, "00:00:59"},       {3661, "01:01:01"},
        {86399, "23:59:59"},   {360000, "100:00:00"},  {-61, "00:-01:-01"},
        {-3600, "-01:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UITimer::Format(int64_t(c.seconds)), c.text) << c.seconds;
        EXPECT_EQ(UIProgress::S2S(float(c.seconds)), c.text) << c.seconds;
    }
    // The bar's form truncates fractions and shows unreadable numbers as zero.
    EXPECT_EQ(UIProgress::S2S(59.9f), "00:00:59");
    EXPECT_EQ(UIProgress::S2S(std::numeric_limits<float>::quiet_NaN()), "00:00:00");
    EXPECT_EQ(UIProgress::S2S(std::numeric_limits<float>::infinity()), "00:00:00");
    // The smallest 64-bit value has no positive counterpart, so negating it before the division
    // would overflow. Its remainder after whole hours is -1808 seconds, or -30 minutes and -8
    // seconds.
    EXPECT_EQ(UITimer::Format(std::numeric_limits<int64_t>::min()), "-2562047788015215:-30:-08");
}

// Init takes the current time, the end time, the value handed to the function and the function
// itself. The text shows end minus current: 4661 - 1000 = 3661 seconds, or 01:01:01.
TEST_F(NumberWidgets, TimerCountsDownThenCallsLuaEverySecondUntilInitAgain) {
    GameObject* node = Node("timer");
    auto* text = node->AddComponent<Engine::Text>();
    auto* timer = node->AddComponent<UITimer>();
    world.Tick();
    timer->Init(1000, 4661, 7, {});
    EXPECT_EQ(text->text(), "01:01:01");
    timer->Init(1000, 1002, 7, lua.GetFunction("f"));
    EXPECT_EQ(text->text(), "00:00:02");
    struct Step {
        int frames;
        std::string text;
        std::string got;
    };
    // Reaching zero does not call yet. With two seconds to go, the text is 00:00:00 after 122
    // frames, the first call comes with the third second, and two more follow in the next 120
    // frames. The extra two frames absorb rounding in the summed frame times.
    const Step steps[] = {
        {62, "00:00:01", ""},
        {60, "00:00:00", ""},
        {60, "00:00:00", "7"},
        {120, "00:00:00", "7,7,7"},
    };
    for (const Step& s : steps) {
        world.Frames(s.frames);
        EXPECT_EQ(text->text(), s.text);
        EXPECT_EQ(Got(), s.got);
    }
    timer->Init(0, 100, 3, {});
    // Four seconds pass, so 100 becomes 96, shown as 00:01:36. The earlier function is no longer
    // called, because Init replaced the countdown.
    world.Frames(242);
    EXPECT_EQ(Got(), "7,7,7");
    EXPECT_EQ(text->text(), "00:01:36");
    // An end before the server time shows a negative time and calls from the first second on.
    timer->Init(10, 5, 2, lua.GetFunction("f"));
    EXPECT_EQ(text->text(), "00:00:-05");
    world.Frames(62);
    EXPECT_EQ(Got(), "7,7,7,2");
}

// The text is added only after Init, so the timer has to look for it again at a later update. The
// first second brings the count to 0 without a call, and the next one attempts a call into the
// closed state.
TEST_F(NumberWidgets, TimerWithoutTextTakesOneAddedLaterAndADeadFunctionIsSkipped) {
    GameObject* node = Node("timer");
    auto* timer = node->AddComponent<UITimer>();
    world.Tick();
    timer->Init(0, 1, 1, lua.GetFunction("f"));
    auto* text = node->AddComponent<Engine::Text>();
    world.Frames(62);
    EXPECT_EQ(text->text(), "00:00:00");
    lua.Close();
    world.Frames(62);  // the call is refused with a log line, nothing runs
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "its Lua state is closed"));
}

TEST_F(NumberWidgets, BadgeViewNamesItsPathAndBindsThroughTheNodeTypeWord) {
    GameObject* node = Node("redpoint_mail");
    auto* badge = node->AddComponent<UIRedPoint>();
    badge->link = "main/mail";
    RedLinkItem* view = badge;
    EXPECT_EQ(view->Link(), "main/mail");
    view->RedPointEnable();
    view->RedPointDisable();
    // Looking up the node by its own name must yield the badge component, not just the transform.
    EXPECT_EQ(UINodeSingleton::GetUINodeType(node->transform(), "redpoint_mail").component(), badge);
    auto* copy = GameObject::Instantiate(node)->GetComponent<UIRedPoint>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Link(), "main/mail");
}

}  // namespace
