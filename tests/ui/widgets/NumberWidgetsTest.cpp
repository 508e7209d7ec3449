#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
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
        EXPECT_TRUE(lua.DoString("got = {} function f(v) got[#got + 1] = tostring(v) end").Ok());
    }
    GameObject* Node(const std::string& name, GameObject* parent = nullptr) {
        return GameObject::CreateWith<Engine::RectTransform>(name, parent ? parent->transform() : nullptr);
    }
    // A bar with its fill image and time text as children.
    UIProgress* Bar() {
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
    world.Frames(62);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "no Lua function"));
    // Asked for more left than the total, the count is held at the total.
    bar->TimeValue(-5, 10, -1, {});
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1);
}

TEST_F(NumberWidgets, ModesSetTheFillDirectlyOrEaseTowardTheTarget) {
    UIProgress* bar = Bar();
    world.Tick();
    bar->SetFillAmount(0.25f);
    EXPECT_EQ(bar->type, ProgressType::Normal);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.25f);
    bar->LerpValue(1);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.25f);  // not at once
    world.Tick();
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.325f);  // 10 % of the remaining distance per frame
    world.Tick();
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.3925f);
    world.Frames(200);
    EXPECT_NEAR(fill->fillAmount(), 1, 1e-4);
    // Leaving Lerp mode stops the easing.
    bar->SetFillAmount(0);
    world.Frames(5);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0);
    // A Time-mode call leaves the mode until another mode call.
    bar->Value(0.5f);
    EXPECT_EQ(bar->type, ProgressType::Normal);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.5f);
}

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
    fill->SetFillAmount(0.3f);
    fresh->gameObject()->SetActive(false);
    fresh->gameObject()->SetActive(true);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.3f);
}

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

TEST(NumberWidgetsFormat, TimesShowHoursMinutesAndSecondsWithTwoDigitsEach) {
    struct Case {
        double seconds;
        std::string text;
    };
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
    EXPECT_EQ(UITimer::Format(std::numeric_limits<int64_t>::min()), "-2562047788015215:-30:-08");
}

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
    world.Frames(242);
    EXPECT_EQ(Got(), "7,7,7");
    EXPECT_EQ(text->text(), "00:01:36");
    // An end before the server time shows a negative time and calls from the first second on.
    timer->Init(10, 5, 2, lua.GetFunction("f"));
    EXPECT_EQ(text->text(), "00:00:-05");
    world.Frames(62);
    EXPECT_EQ(Got(), "7,7,7,2");
}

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
    EXPECT_EQ(UINodeSingleton::GetUINodeType(node->transform(), "redpoint_mail").component(), badge);
    auto* copy = GameObject::Instantiate(node)->GetComponent<UIRedPoint>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Link(), "main/mail");
}

}  // namespace
