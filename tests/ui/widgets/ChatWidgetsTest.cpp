/*
 * These tests build small scenes of rects in a test world, change texts, sizes or records, run
 * frames by hand and check the geometry that results. The first part covers the callback on a
 * fitted text's size, then the width limits of a chat line, then the bubble that grows around a
 * message. The rest drives the chat list through a fake script that plays the drawing callback and
 * records its calls. Much of the work under test happens during a frame, so whether a check stands
 * before or after a tick is part of what it proves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../FakeUiScript.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "ui/widgets/ChatItem.h"
#include "ui/widgets/ChatList.h"
#include "ui/widgets/ChatText.h"
#include "ui/widgets/ContentSizeFitterEvent.h"

using namespace Corvane;
using Engine::ContentSizeFitter;
using Engine::GameObject;
using Engine::LogLevel;
using Engine::RectTransform;
using Engine::Vector2;
using FitMode = Engine::ContentSizeFitter::FitMode;

namespace {

// The cast is unchecked, so the object must have been created with a RectTransform, as NewRect
// does.
RectTransform* Rect(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

// A null parent makes the rect a root of the scene; the size is set only after the rect has been
// parented.
RectTransform* NewRect(const std::string& name, Engine::Transform* parent, Vector2 size) {
    RectTransform* rect = Rect(GameObject::CreateWith<RectTransform>(name, parent));
    rect->SetSizeDelta(size);
    return rect;
}

}  // namespace

// The callback lives in a component that ChangeCallBack puts on the fitter's own object. A second
// call has to find that component and swap its callback; a second component would leave both
// callbacks answering one change.
TEST(ContentSizeFitterEvent, TheCallbackHearsEachSizeChangeAndALaterOneReplacesIt) {
    Engine::TestWorld world;
    Engine::LogCapture log;
    RectTransform* rect = NewRect("text", nullptr, {10, 10});
    auto* fitter = rect->gameObject()->AddComponent<ContentSizeFitter>();
    std::vector<std::string> heard;

    ContentSizeFitterExtensions::ChangeCallBack(fitter, [&](Vector2 s) {
        heard.push_back("a" + std::to_string(int(s.x)) + "x" + std::to_string(int(s.y)));
    });
    auto* event = rect->gameObject()->GetComponent<ContentSizeFitterEvent>();
    ASSERT_NE(event, nullptr);
    rect->SetSizeDelta({300, 40});
    rect->SetSizeDelta({300, 40});  // no change, nothing heard
    ContentSizeFitterExtensions::ChangeCallBack(
        fitter, [&](Vector2 s) { heard.push_back("b" + std::to_string(int(s.y))); });
    EXPECT_EQ(rect->gameObject()->GetComponent<ContentSizeFitterEvent>(), event);  // the same component
    rect->SetSizeDelta({300, 60});
    EXPECT_EQ(heard, (std::vector<std::string>{"a300x40", "b60"}));

    // The fitter's own sizing is heard too: a fitted text reports its new size.
    heard.clear();
    // Four letters at 10 pixels each bring the width from 300 to 40 while the height stays 60,
    // because only the horizontal fit is on. The single "b60" shows that the fitter's resize is
    // reported once, and to the later callback alone.
    auto* text = rect->gameObject()->AddComponent<Engine::Text>();
    text->SetFontSize(20);
    fitter->SetHorizontalFit(FitMode::PreferredSize);
    text->SetText("aaaa");
    world.Tick();
    EXPECT_EQ(heard, (std::vector<std::string>{"b60"}));
    EXPECT_FLOAT_EQ(rect->size().x, 40);

    // A null fitter is reported in the log and the call returns normally.
    ContentSizeFitterExtensions::ChangeCallBack(nullptr, [](Vector2) {});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no size fitter"));
}

TEST(ChatText, ClampsTheFittedWidthBetweenItsLimits) {
    // Default font at size 20: an "a" advances 10 pixels.
    struct Case {
        // True puts the 720 maximum to the test, false the 406 minimum. It is set before the first
        // frame, so the component never measures with another value.
        bool normal;
        int letters;
        float width;
        FitMode fit;
    };
    // The unlimited width is letters times 10: 90 letters want 900 and are cut to 720, 30 letters
    // want 300 and are raised to 406. In both cases the fitter has to be Unconstrained, or it
    // would size the rect back to 900 or 300. The 72-letter row pins the comparison as strict,
    // since exactly 720 stays fitted.
    const std::vector<Case> cases{
        {true, 90, 720, FitMode::Unconstrained},   // wider than the maximum: fixed there
        {true, 50, 500, FitMode::PreferredSize},   // within: the fitter sizes it
        {true, 72, 720, FitMode::PreferredSize},   // at the maximum: still fitted
        {false, 30, 406, FitMode::Unconstrained},  // narrower than the minimum: fixed there
        {false, 50, 500, FitMode::PreferredSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.normal << " " << c.letters);
        Engine::TestWorld world;
        RectTransform* rect = NewRect("line", nullptr, {100, 33});
        auto* text = rect->gameObject()->AddComponent<Engine::Text>();
        text->SetFontSize(20);
        text->SetText(std::string(size_t(c.letters), 'a'));
        auto* fitter = rect->gameObject()->AddComponent<ContentSizeFitter>();
        fitter->SetHorizontalFit(FitMode::PreferredSize);
        auto* chat = rect->gameObject()->AddComponent<ChatText>();
        chat->IsNormal = c.normal;
        world.Frames(2);
        // The test never assigns this field: the component finds the Text on its own object.
        EXPECT_EQ(chat->text.Get(), text);
        EXPECT_FLOAT_EQ(rect->size().x, c.width);
        EXPECT_FLOAT_EQ(rect->size().y, 33);  // height kept
        EXPECT_EQ(fitter->horizontalFit(), c.fit);
    }
}

// Going back to a fitted width needs the component to turn the fitter on again, as nothing else in
// the test does. The decision has to come from the width the text wants, not from the rect: a rect
// already held at 720 looks within the limit, and judging by it would release the width again.
TEST(ChatText, AShorterTextIsFittedAgainAfterBeingFixed) {
    Engine::TestWorld world;
    RectTransform* rect = NewRect("line", nullptr, {100, 30});
    auto* text = rect->gameObject()->AddComponent<Engine::Text>();
    text->SetFontSize(20);
    text->SetText(std::string(90, 'a'));
    auto* fitter = rect->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->SetHorizontalFit(FitMode::PreferredSize);
    rect->gameObject()->AddComponent<ChatText>();
    world.Frames(3);
    EXPECT_FLOAT_EQ(rect->size().x, 720);  // stays fixed frame after frame
    text->SetText(std::string(50, 'a'));
    world.Frames(2);
    EXPECT_FLOAT_EQ(rect->size().x, 500);
    EXPECT_EQ(fitter->horizontalFit(), FitMode::PreferredSize);
}

namespace {

// A chat item: the item rect holding a title line and a bubble, and a fitted message text.
struct Bubble {
    // Members are built in the order they are declared, so the world exists before the objects and
    // a parent before its children. Moving a rect above its parent would pass an uninitialised
    // pointer to NewRect.
    Engine::TestWorld world;
    Engine::LogCapture log;
    RectTransform* base = NewRect("item", nullptr, {600, 10});
    RectTransform* root = NewRect("root", base, {600, 10});
    RectTransform* title = NewRect("title", root, {200, 30});
    RectTransform* bg = NewRect("bg", root, {10, 10});
    RectTransform* message = NewRect("message", bg, {10, 10});
    ContentSizeFitter* fitter = message->gameObject()->AddComponent<ContentSizeFitter>();
    ChatItem* item = base->gameObject()->AddComponent<ChatItem>();

    Bubble() {
        item->content = fitter;
        item->bg = bg;
        item->baseTf = base;
        item->titleName = title;
        item->root = root;
    }
};

}  // namespace

TEST(ChatItem, TheBubbleItemHeightAndRootFollowTheText) {
    struct Case {
        Vector2 text;
        Vector2 bubble;
        float height;
        float rootY;
    };
    // The bubble is the text plus 40 in width and 30 in height. The item is the title's 30 plus
    // the bubble, but at least 140: 30 + 70 = 100 is raised to 140, while 30 + 230 = 260 stands.
    // The root's y in these rows equals half the item height minus 50, so 260 gives 130 - 50 = 80.
    const std::vector<Case> cases{
        {{300, 40}, {340, 70}, 140, 20},    // below the least height
        {{300, 200}, {340, 230}, 260, 80},  // title 30 + bubble 230
        {{10, 80}, {50, 110}, 140, 20},     // exactly the least height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text.x << "x" << c.text.y);
        Bubble b;
        b.world.Tick();  // the first frame registers the callback
        b.message->SetSizeDelta(c.text);
        EXPECT_FLOAT_EQ(b.bg->size().x, c.bubble.x);
        EXPECT_FLOAT_EQ(b.bg->size().y, c.bubble.y);
        EXPECT_FLOAT_EQ(b.base->size().x, 600);  // width kept
        EXPECT_FLOAT_EQ(b.base->size().y, c.height);
        EXPECT_FLOAT_EQ(b.root->anchoredPosition().x, 0);
        EXPECT_FLOAT_EQ(b.root->anchoredPosition().y, c.rootY);
    }
}

// The bubble's width stays 10 to the end, which also shows that registering on the first frame
// does not apply the 300 x 40 set before it. Later the message outlives the destroyed item, and
// its size change must no longer reach the bubble.
TEST(ChatItem, ChangesBeforeTheFirstFrameOrAfterTheItemGoesMoveNothing) {
    Bubble b;
    b.message->SetSizeDelta({300, 40});  // not yet watching
    EXPECT_FLOAT_EQ(b.bg->size().x, 10);
    b.world.Tick();
    Engine::Object::DestroyImmediate(b.item);
    b.message->SetSizeDelta({300, 80});
    EXPECT_FLOAT_EQ(b.bg->size().x, 10);

    // Missing rects are logged, not followed.
    Bubble broken;
    // The reference is cleared before the first tick, so the item meets the gap when it starts up.
    broken.item->root = {};
    broken.world.Tick();
    broken.message->SetSizeDelta({300, 40});
    EXPECT_TRUE(broken.log.Contains(LogLevel::Error, "missing"));
}

namespace {

// A 400 x 300 scroll view whose first child is the content (anchored and pivoted at the top),
// and an inactive item template 400 x 100. The drawing callback sizes each item from `heights`
// (by record index) and notes the names of the items in use when it runs.
struct ListFixture {
    Engine::TestWorld world;
    Engine::LogCapture log;
    Testing::FakeUiScript script;
    RectTransform* view = NewRect("chat", nullptr, {400, 300});
    RectTransform* content = NewRect("content", view, {400, 0});
    Engine::ScrollRect* scroll = view->gameObject()->AddComponent<Engine::ScrollRect>();
    RectTransform* prefab = NewRect("item", nullptr, {400, 100});
    ChatList* list = nullptr;
    std::vector<float> heights;
    std::vector<size_t> itemsWhenDrawn;

    ListFixture() {
        // With anchor and pivot at the top left, a content y of 0 shows the start of the list, a
        // positive y is scrolled down and a negative y is pulled below the top. The position
        // checks below rely on this.
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({0, 1});
        content->SetPivot({0, 1});
        scroll->SetContent(content);
        prefab->gameObject()->SetActive(false);
        list = view->gameObject()->AddComponent<ChatList>();
        list->Prefab = prefab->gameObject();
        script.globals = {"draw", "older"};
        // The lambda holds the fixture's address, so a fixture must stay where it was built and
        // not be copied or moved. Calls to "older" are recorded by the script but leave the
        // drawing notes alone.
        script.onCall = [this](const Testing::FakeUiScript::CallRecord& call) {
            if (call.function != "draw") return;
            auto* go = std::get<GameObject*>(call.args[0]);
            const auto index = size_t(std::get<double>(call.args[1]));
            // An index past the end of `heights` keeps the template's height of 100, which tests
            // that set no heights depend on.
            if (index < heights.size()) Rect(go)->SetSizeDelta({400, heights[index]});
            itemsWhenDrawn.push_back(list->Items.size());
        };
    }
    ScriptRef Function(const char* name) { return script.GetFunction(script.CurrentState(), name); }
    std::vector<std::string> Children() const {
        std::vector<std::string> names;
        for (int i = 0; i < content->childCount(); ++i)
            names.push_back(content->GetChild(i)->gameObject()->name());
        return names;
    }
    std::vector<double> Drawn() const {
        std::vector<double> indices;
        for (const auto& call : script.calls)
            if (call.function == "draw") indices.push_back(std::get<double>(call.args[1]));
        return indices;
    }
    // The number is a position among the content's children, hidden ones included, and not an
    // index into Items.
    float Y(int child) const {
        return static_cast<RectTransform*>(content->GetChild(child))->anchoredPosition().y;
    }
};

}  // namespace

TEST(ChatList, FindsItsContentAndScrollView) {
    ListFixture f;
    EXPECT_EQ(f.list->Content(), f.content);
    EXPECT_EQ(f.list->Scroll(), f.scroll);
}

// Placing and layout are separate steps: a tick places one record, and the tick that places the
// last one also runs the layout. Positions are therefore checked only once IsComplete is true.
TEST(ChatList, InitPlacesOneRecordPerFrameThenLaysThemOutAtTheEnd) {
    ListFixture f;
    f.heights = {100, 60, 100};
    f.list->Init(3, f.Function("draw"), false);
    EXPECT_TRUE(f.list->Items.empty());  // the first record waits a frame
    f.world.Tick();
    EXPECT_EQ(f.Children(), (std::vector<std::string>{"0"}));
    EXPECT_FALSE(f.list->IsComplete);
    f.world.Tick();
    EXPECT_EQ(f.Drawn(), (std::vector<double>{0, 1}));
    EXPECT_FALSE(f.list->IsComplete);
    f.world.Tick();
    EXPECT_EQ(f.Children(), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(f.itemsWhenDrawn, (std::vector<size_t>{1, 2, 3}));  // drawn once in use
    ASSERT_TRUE(f.list->IsComplete);
    // A gap of 20 stands before each item and none after the last: -20, then -20 - 100 - 20 =
    // -140, then -140 - 60 - 20 = -220. The content ends at 220 + 100 = 320, which is 20 more than
    // the 300 high view, hence the content's y of 20 at the end.
    EXPECT_FLOAT_EQ(f.Y(0), -20);
    EXPECT_FLOAT_EQ(f.Y(1), -140);
    EXPECT_FLOAT_EQ(f.Y(2), -220);
    EXPECT_FLOAT_EQ(f.content->size().y, 320);
    EXPECT_FLOAT_EQ(f.content->size().x, 400);
    EXPECT_FLOAT_EQ(f.scroll->verticalNormalizedPosition(), 0);  // the view at the end
    EXPECT_FLOAT_EQ(f.content->anchoredPosition().y, 20);
    for (int i = 0; i < 3; ++i) {
        auto* item = static_cast<RectTransform*>(f.content->GetChild(i));
        EXPECT_TRUE(item->gameObject()->activeSelf());  // the template is inactive; the layout shows them
        EXPECT_EQ(item->anchorMin(), (Vector2{0, 1}));
        EXPECT_EQ(item->anchorMax(), (Vector2{0, 1}));
    }
    // The layout writes this line at error level even when the build succeeds, so a check that the
    // log holds no errors would fail here.
    EXPECT_TRUE(f.log.Contains(LogLevel::Error, "originalY:0"));
}

TEST(ChatList, AddLastDrawsBeforeJoiningAndAddHeadKeepsTheViewOnTheShownRecords) {
    ListFixture f;
    f.heights = {100, 60, 100, 80};
    f.list->Init(2, f.Function("draw"), false);
    f.world.Frames(2);
    ASSERT_TRUE(f.list->IsComplete);
    EXPECT_FLOAT_EQ(f.content->size().y, 200);  // the two-item example: 100 + 60 and two gaps

    // AddLast creates and draws the item within the call and leaves only the layout to the next
    // frame. The callback sees two items here, whereas during Init it already counts the one being
    // drawn.
    f.list->AddLast();
    EXPECT_EQ(f.list->Count, 3);
    EXPECT_FALSE(f.list->IsComplete);
    EXPECT_EQ(f.itemsWhenDrawn.back(), 2u);  // drawn before it joins the items in use
    EXPECT_EQ(f.list->Items.size(), 3u);
    f.world.Tick();
    EXPECT_TRUE(f.list->IsComplete);
    EXPECT_FLOAT_EQ(f.Y(2), -220);
    EXPECT_FLOAT_EQ(f.content->size().y, 320);
    EXPECT_FLOAT_EQ(f.scroll->verticalNormalizedPosition(), 0);

    // Two older records: the shown ones are renumbered, the new ones put in front, 1 then 0.
    f.script.calls.clear();
    // Only records 0 and 1 are drawn from here on. The shown records keep the sizes they have, so
    // their heights need not be listed again.
    f.heights = {50, 70};
    f.list->AddHead(2);
    // The content height before the insertion is remembered at once, because the layout later
    // needs it to work out how far the old records moved.
    EXPECT_FLOAT_EQ(f.list->originalY, 320);
    EXPECT_EQ(f.list->Count, 5);
    // The old items 0, 1 and 2 are renamed 2, 3 and 4, and the first new record is placed within
    // the call, not a frame later as with Init. Building from 1 down to 0 lets each new item
    // simply go to the front.
    EXPECT_EQ(f.Children(), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(f.Drawn(), (std::vector<double>{1}));
    f.world.Tick();
    EXPECT_EQ(f.Children(), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(f.Drawn(), (std::vector<double>{1, 0}));
    ASSERT_TRUE(f.list->IsComplete);
    // The new records take 50 and 70, so the first old one starts at 20 + 50 + 20 + 70 + 20 = 180.
    // The full height is 380 of items plus five gaps of 20, which makes 480.
    EXPECT_FLOAT_EQ(f.Y(0), -20);
    EXPECT_FLOAT_EQ(f.Y(1), -90);
    EXPECT_FLOAT_EQ(f.Y(2), -180);
    EXPECT_FLOAT_EQ(f.content->size().y, 480);
    EXPECT_FLOAT_EQ(f.content->anchoredPosition().y, 160);  // 480 - 320: the old records stay in view
    EXPECT_TRUE(f.log.Contains(LogLevel::Error, "originalY:320"));
}

// Reset hides and renames the items but does not destroy them, so the pointers saved in `used` can
// still be compared after it. The pool is a queue: the item put in first comes out first.
TEST(ChatList, ResetPoolsItemsThatTheNextInitReusesFromTheFront) {
    ListFixture f;
    f.list->Init(3, f.Function("draw"), false);
    f.world.Frames(3);
    std::vector<GameObject*> used;
    for (const auto& item : f.list->Items) used.push_back(item.Get()->gameObject());

    f.list->Reset();
    EXPECT_TRUE(f.list->Items.empty());
    ASSERT_EQ(f.list->pool.size(), 3u);
    for (GameObject* go : used) {
        EXPECT_FALSE(go->activeSelf());
        EXPECT_EQ(go->name(), "==");
    }
    EXPECT_EQ(f.list->GetItemFromPool(), used[0]);
    EXPECT_EQ(f.list->pool.size(), 2u);

    // A new build: the pooled items first, then a copy; hidden pooled items stay out of the layout.
    f.list->Init(1, f.Function("draw"), true);
    EXPECT_TRUE(f.list->isNoRecord);
    ASSERT_EQ(f.list->pool.size(), 2u);  // the item taken above stays out, hidden under the content
    f.world.Tick();
    EXPECT_EQ(f.list->Items[0].Get()->gameObject(), used[1]);
    // The three children are the item taken out by hand, the one in use and the one still pooled,
    // so no new copy was made. Only the one in use counts for the height: 20 + 100 = 120.
    EXPECT_EQ(f.content->childCount(), 3);
    EXPECT_FLOAT_EQ(f.content->size().y, 120);
    EXPECT_FLOAT_EQ(f.list->Items[0].Get()->anchoredPosition().y, -20);
}

// A request goes out only if the content's y is below 0, the layout is complete, older records may
// exist, none is pending and a callback is set. Apart from the two rows on the y itself, each
// refusing row breaks just one of these.
TEST(ChatList, PullingPastTheTopAsksForOlderRecordsOnceUntilTheStateIsSet) {
    struct Case {
        const char* name;
        bool noRecord;
        bool pending;
        bool complete;
        float pull;  // the content's y: below 0 pulls past the top
        bool asked;
    };
    const std::vector<Case> cases{
        {"pulled", false, false, true, -50, true},
        {"not pulled", false, false, true, 10, false},
        {"at the top", false, false, true, 0, false},
        {"no older records", true, false, true, -50, false},
        {"request pending", false, true, true, -50, false},
        {"layout running", false, false, false, -50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListFixture f;
        // No Init runs here, so the content gets its height by hand, twice that of the view, and
        // IsComplete is set directly below.
        f.content->SetSizeDelta({400, 600});
        f.list->luaFuncContentOver = f.Function("older");
        f.list->isNoRecord = c.noRecord;
        f.list->isCd = c.pending;
        f.list->IsComplete = c.complete;
        f.content->SetAnchoredPosition({0, c.pull});
        // Two frames pass with the content pulled, yet one call is expected: the first request
        // sets isCd, which holds back the second frame.
        f.world.Frames(2);
        EXPECT_EQ(f.script.calls.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_TRUE(f.script.calls[0].args.empty());
            EXPECT_TRUE(f.list->isCd);
            f.list->SetRecordState(false);  // the answer came: the next pull asks again
            EXPECT_FALSE(f.list->isCd);
            f.world.Tick();
            EXPECT_EQ(f.script.calls.size(), 2u);
        }
    }
    ListFixture unset;  // no callback set: nothing to ask
    unset.content->SetSizeDelta({400, 600});
    unset.list->IsComplete = true;
    unset.content->SetAnchoredPosition({0, -50});
    unset.world.Frames(2);
    // Without a callback no request is marked as pending, since no answer would come to clear it.
    EXPECT_FALSE(unset.list->isCd);
}

// Bad input must still let a build finish, because a list that never completes would also stop
// asking for older records.
TEST(ChatList, BadInputIsLoggedAndPlacesNothing) {
    ListFixture f;
    f.list->Prefab = {};
    f.list->Init(2, f.Function("draw"), false);
    f.world.Frames(3);
    EXPECT_TRUE(f.list->Items.empty());
    EXPECT_TRUE(f.log.Contains(LogLevel::Error, "no item template"));
    EXPECT_TRUE(f.list->IsComplete);

    ListFixture g;
    g.list->Init(-4, nullptr, false);
    // The count of -4 is logged and taken as 0, and AddHead(-1) leaves it there, so the AddLast
    // below numbers its item from 0.
    EXPECT_EQ(g.list->Count, 0);
    EXPECT_TRUE(g.log.Contains(LogLevel::Error, "negative record count"));
    g.list->AddHead(-1);
    EXPECT_EQ(g.list->Count, 0);
    g.world.Frames(2);
    EXPECT_TRUE(g.list->IsComplete);  // an empty build still lays out
    g.list->AddLast();                // no callback: the item is placed undrawn
    g.world.Tick();
    EXPECT_EQ(g.Children(), (std::vector<std::string>{"0"}));
}
