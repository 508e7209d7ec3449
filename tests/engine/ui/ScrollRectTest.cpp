#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/TestWorld.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

using namespace Engine;

namespace {

// A 200 x 300 scroll view (its own rect is the viewport) with a content anchored and pivoted at
// its top-left corner, sitting at the view's top-left corner.
struct ScrollFixture {
    TestWorld world;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<Vector2> heard;

    explicit ScrollFixture(Vector2 contentSize = {400, 1000}) {
        auto* view = GameObject::CreateWith<RectTransform>("scroll", nullptr);
        static_cast<RectTransform*>(view->transform())->SetSizeDelta({200, 300});
        scroll = view->AddComponent<ScrollRect>();
        auto* node = GameObject::CreateWith<RectTransform>("content", view->transform());
        content = static_cast<RectTransform*>(node->transform());
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({0, 1});
        content->SetPivot({0, 1});
        content->SetSizeDelta(contentSize);
        content->SetAnchoredPosition({0, 0});
        scroll->SetContent(content);
        scroll->onValueChanged.AddListener([this](Vector2 p) { heard.push_back(p); });
    }
};

// Moves the content in Update, before the scroll view's LateUpdate of the same frame.
struct Mover : MonoBehaviour {
    RectTransform* target = nullptr;
    std::vector<Vector2> steps;
    void Update() override {
        for (Vector2 p : steps) target->SetAnchoredPosition(p);
        steps.clear();
    }
};

TEST(ScrollRect, NormalisedPositionsFollowTheContentBounds) {
    struct Case {
        Vector2 contentSize;
        Vector2 anchored;
        Vector2 normalized;
    };
    const std::vector<Case> cases{
        {{400, 1000}, {0, 0}, {0, 1}},         // at the start: left and top
        {{400, 1000}, {-100, 350}, {0.5f, 0.5f}},
        {{400, 1000}, {-200, 700}, {1, 0}},    // at the end: right and bottom
        {{400, 1000}, {-300, 875}, {1.5f, -0.25f}},  // past the end
        {{100, 100}, {0, 0}, {0, 1}},          // smaller, at the top-left
        {{100, 100}, {100, -200}, {1, 0}},     // smaller, at the bottom-right
        {{200, 300}, {0, -50}, {0, 0}},        // exactly the view's size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.anchored.x << "," << c.anchored.y);
        ScrollFixture f(c.contentSize);
        f.content->SetAnchoredPosition(c.anchored);
        EXPECT_FLOAT_EQ(f.scroll->horizontalNormalizedPosition(), c.normalized.x);
        EXPECT_FLOAT_EQ(f.scroll->verticalNormalizedPosition(), c.normalized.y);

        // Setting the same position from elsewhere puts the content back here.
        if (c.contentSize.x != 200) {
            f.content->SetAnchoredPosition({37, -41});
            f.scroll->SetNormalizedPosition(c.normalized);
            EXPECT_NEAR(f.content->anchoredPosition().x, c.anchored.x, 1e-3f);
            EXPECT_NEAR(f.content->anchoredPosition().y, c.anchored.y, 1e-3f);
        }
    }
}

TEST(ScrollRect, PositionsAreMeasuredInTheViewportsSpace) {
    ScrollFixture f;
    // A viewport of the view's area at twice the scale: the content (placed in the view's space)
    // is 200 x 500 viewport units, 350 of them hidden vertically.
    auto* viewport = GameObject::CreateWith<RectTransform>("viewport", f.scroll->transform());
    auto* viewRect = static_cast<RectTransform*>(viewport->transform());
    viewRect->SetSizeDelta({100, 150});
    viewRect->SetLocalScale({2, 2, 1});
    f.scroll->SetViewport(viewRect);
    EXPECT_EQ(f.scroll->viewport(), viewRect);
    f.scroll->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(f.content->anchoredPosition().y, 700);
    f.scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(f.content->anchoredPosition().y, 350);
    f.content->SetAnchoredPosition({-100, 0});
    EXPECT_FLOAT_EQ(f.scroll->horizontalNormalizedPosition(), 0.5f);
}

TEST(ScrollRect, ValueChangedIsHeardOnceAfterTheFrameUpdatesWhenTheContentMoved) {
    ScrollFixture f;
    auto* mover = GameObject::Create("mover")->AddComponent<Mover>();
    mover->target = f.content;
    f.world.Tick();
    EXPECT_TRUE(f.heard.empty());  // nothing moved

    // Moved twice in one frame's Update: heard once, in that frame, with the last place.
    mover->steps = {{0, 100}, {-100, 350}};
    f.world.Tick();
    ASSERT_EQ(f.heard.size(), 1u);
    EXPECT_FLOAT_EQ(f.heard[0].x, 0.5f);
    EXPECT_FLOAT_EQ(f.heard[0].y, 0.5f);

    // Moved away and back within a frame: nothing to tell.
    mover->steps = {{0, 0}, {-100, 350}};
    f.world.Tick();
    EXPECT_EQ(f.heard.size(), 1u);

    // Moved between frames, or set through a normalised position: heard in the next frame.
    f.scroll->SetVerticalNormalizedPosition(0);
    EXPECT_EQ(f.heard.size(), 1u);
    f.world.Tick();
    ASSERT_EQ(f.heard.size(), 2u);
    EXPECT_FLOAT_EQ(f.heard[1].y, 0);

    // The content growing changes the bounds too.
    f.content->SetSizeDelta({400, 1300});
    f.world.Tick();
    ASSERT_EQ(f.heard.size(), 3u);
    EXPECT_FLOAT_EQ(f.heard[2].y, 0.3f);

    // Without a content nothing is heard, and one set anew starts from where it is.
    f.scroll->SetContent(nullptr);
    f.world.Tick();
    f.content->SetAnchoredPosition({0, 0});
    f.scroll->SetContent(f.content);
    f.world.Tick();
    EXPECT_EQ(f.heard.size(), 3u);
}

TEST(ScrollRect, InertiaCarriesTheContentByTheVelocityAndDecelerationRate) {
    struct Case {
        const char* name;
        bool inertia;
        bool horizontal;
        float rate;
        Vector2 velocity;
        Vector2 moved;          // after one frame of 1/60 s
        Vector2 velocityAfter;  // after it
    };
    const float keep = std::pow(0.135f, TestWorld::kFrame);
    const std::vector<Case> cases{
        {"decelerating", true, true, 0.135f, {-120, 600}, {-120 * keep / 60, 600 * keep / 60}, {-120 * keep, 600 * keep}},
        {"no inertia", false, true, 0.135f, {-120, 600}, {0, 0}, {0, 0}},
        {"rate 0 stops at once", true, true, 0, {-120, 600}, {0, 0}, {0, 0}},
        {"a locked axis", true, false, 0.135f, {-120, 600}, {0, 600 * keep / 60}, {0, 600 * keep}},
        {"below 1 per second", true, true, 0.135f, {0.5f, 1.01f}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollFixture f;
        f.scroll->SetMovementType(ScrollRect::MovementType::Unrestricted);
        f.scroll->SetInertia(c.inertia);
        f.scroll->SetHorizontal(c.horizontal);
        f.scroll->SetDecelerationRate(c.rate);
        f.scroll->SetVelocity(c.velocity);
        f.world.Tick();
        EXPECT_NEAR(f.content->anchoredPosition().x, c.moved.x, 1e-4f);
        EXPECT_NEAR(f.content->anchoredPosition().y, c.moved.y, 1e-4f);
        EXPECT_NEAR(f.scroll->velocity().x, c.velocityAfter.x, 1e-3f);
        EXPECT_NEAR(f.scroll->velocity().y, c.velocityAfter.y, 1e-3f);
    }

    ScrollFixture f;
    f.scroll->SetVelocity({0, 600});
    f.scroll->StopMovement();
    f.world.Tick();
    EXPECT_EQ(f.content->anchoredPosition(), (Vector2{0, 0}));
    EXPECT_EQ(f.scroll->velocity(), (Vector2{0, 0}));
}

TEST(ScrollRect, ClampedViewsKeepTheContentInside) {
    struct Case {
        ScrollRect::MovementType type;
        Vector2 contentSize;
        Vector2 put;
        Vector2 after;
    };
    using M = ScrollRect::MovementType;
    const std::vector<Case> cases{
        {M::Clamped, {400, 1000}, {-250, 900}, {-200, 700}},
        {M::Clamped, {400, 1000}, {30, -20}, {0, 0}},
        {M::Clamped, {400, 1000}, {-50, 200}, {-50, 200}},
        {M::Clamped, {100, 100}, {60, -90}, {0, 0}},  // smaller: held at the top-left
        {M::Elastic, {400, 1000}, {-250, 900}, {-250, 900}},
        {M::Unrestricted, {400, 1000}, {30, -20}, {30, -20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << ": " << c.put.x << "," << c.put.y);
        ScrollFixture f(c.contentSize);
        f.scroll->SetMovementType(c.type);
        f.content->SetAnchoredPosition(c.put);
        f.world.Tick();
        EXPECT_EQ(f.content->anchoredPosition(), c.after);
    }

    // Inertia into the end stops there, the velocity dropped on that axis.
    ScrollFixture f;
    f.scroll->SetMovementType(M::Clamped);
    f.content->SetAnchoredPosition({0, 695});
    f.scroll->SetVelocity({0, 600});
    f.world.Tick();
    EXPECT_EQ(f.content->anchoredPosition(), (Vector2{0, 700}));
    EXPECT_EQ(f.scroll->velocity(), (Vector2{0, 0}));
}

}  // namespace
