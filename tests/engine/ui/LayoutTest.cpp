/*
 * Tests how layout groups, layout elements and size fitters turn their settings into child
 * rectangles, and when that happens in a frame. Most tests build a small tree, configure the
 * controllers, run one Tick and compare insets and sizes. Table-driven tests create a fresh world
 * for each case, so nothing carries over between them. The last tests look at the pass itself:
 * changes made through setters wait for the next pass, ForceRebuildLayoutImmediate lays out at
 * once, and the graphics are rebuilt from the finished rectangles.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

using namespace Engine;

namespace {

// The size delta equals the rect's size as long as both anchors are in one point; under stretched
// anchors it is an offset to the parent's size.
RectTransform* Ui(const std::string& name, Transform* parent, Vector2 size = {100, 100}) {
    auto* rect = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>(name, parent)->transform());
    rect->SetSizeDelta(size);
    return rect;
}

// A child's top-left corner measured from its parent's top-left corner, x right and y down.
Vector2 Inset(const RectTransform* child) {
    // Each rect is given relative to its own pivot, so adding the edges to the local position
    // makes the result independent of where the pivots are. A 30 x 30 child centred in a 100 x 100
    // parent gives (0 - 15 + 50, 50 - 15) = (35, 35). The parent has to be a RectTransform.
    const Engine::Rect own = child->rect();
    const Engine::Rect parent = static_cast<const RectTransform*>(child->parent())->rect();
    const Vector3 p = child->localPosition();
    return {p.x + own.xMin() - parent.xMin(), parent.yMax() - (p.y + own.yMax())};
}

// Their own size of 30 x 30 differs from the grids' cell sizes, so a child that was left alone can
// be told from a placed one.
std::vector<RectTransform*> Children(RectTransform* parent, int count, Vector2 size = {30, 30}) {
    std::vector<RectTransform*> out;
    for (int i = 0; i < count; ++i) out.push_back(Ui("c" + std::to_string(i), parent, size));
    return out;
}

// A component of -1 leaves that size unanswered; by default this holds for the flexible size on
// both axes.
LayoutElement* Sized(RectTransform* rect, Vector2 min, Vector2 preferred, Vector2 flexible = {-1, -1}) {
    auto* e = rect->gameObject()->AddComponent<LayoutElement>();
    e->SetMinWidth(min.x);
    e->SetMinHeight(min.y);
    e->SetPreferredWidth(preferred.x);
    e->SetPreferredHeight(preferred.y);
    e->SetFlexibleWidth(flexible.x);
    e->SetFlexibleHeight(flexible.y);
    return e;
}

std::shared_ptr<Sprite> SpriteOf(float width, float height) {
    SpriteData data;
    data.texture = "sheet";
    data.rect[2] = width;
    data.rect[3] = height;
    return std::make_shared<Sprite>("icon", data);
}

// Records a rect's size in LateUpdate: what the frame's updates see before the layout pass.
struct LateProbe : MonoBehaviour {
    // Must be set before the next Tick, because LateUpdate reads it unchecked.
    RectTransform* target = nullptr;
    std::vector<Vector2> seen;
    // The vector grows by one entry a frame, so back() is the size seen in the latest frame.
    void LateUpdate() override { seen.push_back(target->sizeDelta()); }
};

// A controller that is neither a group nor self-sizing: records each pass with its rect's width.
struct PassRecorder : MonoBehaviour, ILayoutController {
    std::vector<std::string> calls;
    void SetLayoutHorizontal() override { Note("H"); }
    void SetLayoutVertical() override { Note("V"); }
    // An entry joins the pass and the width as a whole number, so "H120" says that the rect was
    // already 120 wide when the horizontal pass arrived.
    void Note(const char* pass) {
        calls.push_back(pass + std::to_string(int(static_cast<RectTransform*>(transform())->rect().width)));
    }
};

using Cell = std::pair<int, int>;  // column, row

// Cells 100 x 50, spacing (10, 5), padding left 1, right 2, top 3, bottom 4.
GridLayoutGroup* PaddedGrid(RectTransform* rect) {
    auto* grid = rect->gameObject()->AddComponent<GridLayoutGroup>();
    grid->SetCellSize({100, 50});
    grid->SetSpacing({10, 5});
    grid->SetPadding({1, 2, 3, 4});
    return grid;
}

TEST(GridLayout, FillsCellsFromTheStartCornerAlongTheStartAxis) {
    using C = GridLayoutGroup::Corner;
    using A = GridLayoutGroup::Axis;
    using K = GridLayoutGroup::Constraint;
    struct Case {
        const char* name;
        C corner;
        A axis;
        K constraint;
        // One cell per child in child order, counted from the upper left of the filled block
        // whatever the start corner is.
        std::vector<Cell> cells;
    };
    // Five children in a 400 x 300 rect, cells 100 x 50, spacing (10, 5), padding 1/2/3/4: the
    // flexible grid fits 3 columns and 5 rows.
    const std::vector<Case> cases{
        {"upper left, rows", C::UpperLeft, A::Horizontal, K::Flexible, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
        {"upper right, rows", C::UpperRight, A::Horizontal, K::Flexible, {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}}},
        {"lower left, rows", C::LowerLeft, A::Horizontal, K::Flexible, {{0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}}},
        {"lower right, rows", C::LowerRight, A::Horizontal, K::Flexible, {{2, 1}, {1, 1}, {0, 1}, {2, 0}, {1, 0}}},
        {"upper left, columns", C::UpperLeft, A::Vertical, K::Flexible, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},
        {"lower right, columns", C::LowerRight, A::Vertical, K::Flexible, {{0, 4}, {0, 3}, {0, 2}, {0, 1}, {0, 0}}},
        {"2 columns, rows", C::UpperLeft, A::Horizontal, K::FixedColumnCount, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}},
        {"2 columns, columns", C::UpperLeft, A::Vertical, K::FixedColumnCount, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}}},
        {"2 columns, upper right", C::UpperRight, A::Horizontal, K::FixedColumnCount, {{1, 0}, {0, 0}, {1, 1}, {0, 1}, {1, 2}}},
        {"2 rows, rows", C::UpperLeft, A::Horizontal, K::FixedRowCount, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
        {"2 rows, columns", C::UpperLeft, A::Vertical, K::FixedRowCount, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}}},
        {"2 rows, columns, lower right", C::LowerRight, A::Vertical, K::FixedRowCount, {{2, 1}, {2, 0}, {1, 1}, {1, 0}, {0, 1}}},
        {"2 rows, lower left", C::LowerLeft, A::Horizontal, K::FixedRowCount, {{0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}}},
    };
    // The flexible counts come from the padded inside of 397 x 293: (397 + 10) / 110 gives 3 whole
    // columns and (293 + 5) / 55 gives 5 whole rows. For "2 rows, columns, lower right" five
    // children need three columns; filling starts at (2, 1), goes up to (2, 0), then moves one
    // column left, and the fifth child ends at (0, 1).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        RectTransform* root = Ui("grid", nullptr, {400, 300});
        GridLayoutGroup* grid = PaddedGrid(root);
        grid->SetStartCorner(c.corner);
        grid->SetStartAxis(c.axis);
        grid->SetConstraint(c.constraint);
        // Set in the flexible cases too, where the expected three columns show that it is not
        // used.
        grid->SetConstraintCount(2);
        const auto children = Children(root, 5);
        world.Tick();
        for (size_t i = 0; i < children.size(); ++i) {
            SCOPED_TRACE(i);
            const auto [col, row] = c.cells[i];
            // A step is the cell plus the spacing, 110 across and 55 down, and the padding is
            // added once: cell (2, 1) is at (221, 58).
            EXPECT_EQ(Inset(children[i]), (Vector2{1.0f + 110.0f * float(col), 3.0f + 55.0f * float(row)}));
            EXPECT_EQ(children[i]->rect().size(), (Vector2{100, 50}));
            // The group moves both anchors of a placed child to the parent's upper left corner.
            EXPECT_EQ(children[i]->anchorMin(), (Vector2{0, 1}));
            EXPECT_EQ(children[i]->anchorMax(), (Vector2{0, 1}));
        }
    }
}

TEST(GridLayout, AlignsTheFilledBlockAndSkipsIgnoredAndInactiveChildren) {
    struct Case {
        TextAnchor alignment;
        Vector2 first;  // the first cell's inset
    };
    // Block of 3 x 2 cells: 320 x 105 inside the padded 397 x 293.
    const std::vector<Case> cases{
        {TextAnchor::UpperLeft, {1, 3}},
        {TextAnchor::MiddleCenter, {39.5f, 97}},
        {TextAnchor::LowerRight, {78, 191}},
        {TextAnchor::UpperRight, {78, 3}},
        {TextAnchor::LowerLeft, {1, 191}},
    };
    // The space left over is 397 - 320 = 77 across and 293 - 105 = 188 down. Centred, half of each
    // is added to the padding: 1 + 38.5 = 39.5 and 3 + 94 = 97. Aligned to the lower right, all of
    // it is added: 78 and 191.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.alignment));
        TestWorld world;
        RectTransform* root = Ui("grid", nullptr, {400, 300});
        GridLayoutGroup* grid = PaddedGrid(root);
        grid->SetChildAlignment(c.alignment);
        // Two of the seven are taken out below, so five cells are filled: children 0, 2 and 4 in
        // the first row, 5 and 6 in the second.
        auto children = Children(root, 7);
        // Left out: one ignoring layout, one inactive; they keep their own size.
        children[1]->gameObject()->AddComponent<LayoutElement>()->SetIgnoreLayout(true);
        children[3]->gameObject()->SetActive(false);
        world.Tick();
        EXPECT_EQ(Inset(children[0]), c.first);
        // Child 2 moves up into the second cell; the skipped child 1 leaves no gap.
        EXPECT_EQ(Inset(children[2]), (Vector2{c.first.x + 110, c.first.y}));
        EXPECT_EQ(Inset(children[6]), (Vector2{c.first.x + 110, c.first.y + 55}));
        EXPECT_EQ(children[1]->rect().size(), (Vector2{30, 30}));
        EXPECT_EQ(children[3]->rect().size(), (Vector2{30, 30}));
    }
}

TEST(GridLayout, ReportsTheSizeItsCellsNeed) {
    using K = GridLayoutGroup::Constraint;
    struct Case {
        K constraint;
        int count;
        Vector2 preferred;
    };
    const std::vector<Case> cases{
        // 2 columns x 3 rows.
        {K::FixedColumnCount, 2, {3 + 2 * 110 - 10, 7 + 3 * 55 - 5}},
        // 2 rows x 3 columns.
        {K::FixedRowCount, 2, {3 + 3 * 110 - 10, 7 + 2 * 55 - 5}},
        // ceil(sqrt(5)) = 3 columns preferred; the height is of the rows in the width just set.
        {K::Flexible, 2, {3 + 3 * 110 - 10, 7 + 2 * 55 - 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.constraint));
        TestWorld world;
        // At this width a flexible grid has room for one column, which would make five rows. The
        // expected height of 112 belongs to two rows, so the new width has to be in place before
        // the height is worked out.
        RectTransform* root = Ui("grid", nullptr, {50, 50});
        GridLayoutGroup* grid = PaddedGrid(root);
        grid->SetConstraint(c.constraint);
        grid->SetConstraintCount(c.count);
        auto* fitter = root->gameObject()->AddComponent<ContentSizeFitter>();
        fitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
        fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
        Children(root, 5);
        world.Tick();
        EXPECT_EQ(root->rect().size(), c.preferred);
        // A flexible grid can shrink to a single column, 3 + 100 = 103, while a fixed count needs
        // the same width at minimum as it prefers.
        EXPECT_EQ(grid->minWidth(), c.constraint == K::Flexible ? 3 + 100 : c.preferred.x);
    }
}

TEST(GridLayout, DisabledGroupPlacesNothing) {
    TestWorld world;
    RectTransform* root = Ui("grid", nullptr, {400, 300});
    auto* grid = root->gameObject()->AddComponent<GridLayoutGroup>();
    grid->SetEnabled(false);
    auto children = Children(root, 3);
    // An odd position that no grid cell would produce, so any placement would show.
    children[1]->SetAnchoredPosition({7, 9});
    world.Tick();
    // The regular pass, an immediate rebuild and a marked rebuild must all leave the children of a
    // disabled group alone.
    LayoutRebuilder::ForceRebuildLayoutImmediate(root);
    LayoutRebuilder::MarkLayoutForRebuild(root);
    world.Tick();
    EXPECT_EQ(children[1]->anchoredPosition(), (Vector2{7, 9}));
    EXPECT_EQ(children[1]->rect().size(), (Vector2{30, 30}));

    // Enabled again it places its children in that frame's pass.
    grid->SetEnabled(true);
    world.Tick();
    // Nothing but the enabled flag was set on this grid, so the defaults show: cells of 100 x 100
    // without spacing or padding.
    EXPECT_EQ(Inset(children[1]), (Vector2{100, 0}));
    EXPECT_EQ(children[1]->rect().size(), (Vector2{100, 100}));
}

TEST(GridLayout, ACopyKeepsTheSettingsAndPlacesItsOwnChildren) {
    TestWorld world;
    RectTransform* root = Ui("grid", nullptr, {400, 300});
    GridLayoutGroup* grid = PaddedGrid(root);
    // Corner and alignment both differ from the default upper left, so a copy that lost either
    // setting would place its children elsewhere.
    grid->SetStartCorner(GridLayoutGroup::Corner::UpperRight);
    grid->SetChildAlignment(TextAnchor::UpperRight);
    Children(root, 2);
    world.Tick();
    GameObject* copy = Object::Instantiate(root->gameObject());
    auto* copyRect = static_cast<RectTransform*>(copy->transform());
    // Added to the copy only, which brings it to three children while the original keeps two.
    Ui("extra", copyRect, {30, 30});
    world.Tick();
    // Three cells now, from the right: 320 wide, 77 to spare on the left.
    ASSERT_EQ(copyRect->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The first child is in the rightmost cell, at 78 + 220 = 298, and the third at 78. The
        // first child of the original is at 298 as well, since both blocks end at the right
        // padding.
        EXPECT_EQ(Inset(static_cast<RectTransform*>(copyRect->GetChild(i))), (Vector2{78 + 110.0f * float(2 - i), 3}));
    }
    // The original still has its two.
    EXPECT_EQ(Inset(static_cast<RectTransform*>(root->GetChild(0))), (Vector2{78 + 110 + 110, 3}));
}

// --- rows and columns -----------------------------------------------------------------------

struct RowCase {
    const char* name;
    // The outer width of the row, padding included.
    float width;
    bool controlWidth;
    bool expandWidth;
    TextAnchor alignment;
    std::vector<Vector2> childSizes;  // size deltas, for the uncontrolled case
    std::vector<Vector2> flexible;    // of each child's layout element
    std::vector<float> x;             // expected insets
    std::vector<float> widths;        // expected widths
};

TEST(HorizontalLayout, SharesTheWidthByMinimumPreferredAndFlexibleSizes) {
    // No child states a flexible width, so a surplus is shared only where the group expands its
    // children.
    const std::vector<Vector2> none{{-1, -1}, {-1, -1}, {-1, -1}};
    // These widths matter where the group does not control the width; otherwise they are
    // overwritten.
    const std::vector<Vector2> sizes{{80, 30}, {60, 30}, {40, 30}};
    // Padding 10 each side, spacing 10, children min 50 and preferred 100 wide: total minimum 190,
    // total preferred 340.
    const std::vector<RowCase> cases{
        {"expand shares the surplus", 400, true, true, TextAnchor::UpperLeft, sizes, none, {10, 140, 270}, {120, 120, 120}},
        {"no flexibility: aligned left", 400, true, false, TextAnchor::UpperLeft, sizes, none, {10, 120, 230}, {100, 100, 100}},
        {"no flexibility: centred", 400, true, false, TextAnchor::MiddleCenter, sizes, none, {40, 150, 260}, {100, 100, 100}},
        {"no flexibility: aligned right", 400, true, false, TextAnchor::LowerRight, sizes, none, {70, 180, 290}, {100, 100, 100}},
        {"between minimum and preferred", 265, true, true, TextAnchor::UpperLeft, sizes, none, {10, 95, 180}, {75, 75, 75}},
        {"below the minimum", 100, true, true, TextAnchor::MiddleCenter, sizes, none, {10, 70, 130}, {50, 50, 50}},
        {"flexible weights", 400, true, false, TextAnchor::UpperLeft, sizes, {{1, -1}, {2, -1}, {0, -1}}, {10, 140, 290}, {120, 140, 100}},
        // Own widths 80, 60, 40 (total 220): each gets a cell of its width plus 60, aligned in it.
        {"uncontrolled, expanded, left", 400, false, true, TextAnchor::UpperLeft, sizes, none, {10, 160, 290}, {80, 60, 40}},
        {"uncontrolled, expanded, centred", 400, false, true, TextAnchor::MiddleCenter, sizes, none, {40, 190, 320}, {80, 60, 40}},
        {"uncontrolled, not expanded, right", 400, false, false, TextAnchor::UpperRight, sizes, none, {190, 280, 350}, {80, 60, 40}},
    };
    // At 400 wide, 60 is left over the preferred total of 340. Expanded, each child gets 20 of it;
    // with weights 1, 2 and 0 they get 20, 40 and nothing. At 265 the row is halfway between 190
    // and 340, so each child is halfway between 50 and 100, at 75. Below the minimum the children
    // keep 50 and run out past the right edge, starting at the left padding even when centred.
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        RectTransform* root = Ui("row", nullptr, {c.width, 100});
        auto* row = root->gameObject()->AddComponent<HorizontalLayoutGroup>();
        row->SetPadding({10, 10, 5, 5});
        row->SetSpacing(10);
        row->SetChildAlignment(c.alignment);
        // Without control the children keep their own widths. Expanded and centred, the first one
        // is in a cell of 80 + 60 = 140 and starts at 10 + 30 = 40; the next cell starts at 10 +
        // 140 + 10 = 160, its child 30 further at 190.
        row->SetChildControlWidth(c.controlWidth);
        row->SetChildForceExpandWidth(c.expandWidth);
        std::vector<RectTransform*> children;
        for (size_t i = 0; i < 3; ++i) {
            children.push_back(Ui("c" + std::to_string(i), root, c.childSizes[i]));
            // The elements are added in the uncontrolled cases too, where the expected widths show
            // that their minimum and preferred sizes are passed over.
            Sized(children[i], {50, 20}, {100, 40}, c.flexible[i]);
        }
        world.Tick();
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(Inset(children[i]).x, c.x[i]);
            EXPECT_FLOAT_EQ(children[i]->rect().width, c.widths[i]);
        }
    }
}

TEST(HorizontalLayout, PlacesChildrenAcrossByAlignmentAndExpansion) {
    struct Case {
        const char* name;
        bool control;
        bool expand;
        TextAnchor alignment;
        float y;
        float height;
    };
    // Height 100 with padding 5 top and bottom: 90 inside; children min 20, preferred 40 high.
    const std::vector<Case> cases{
        {"expanded fills the inside", true, true, TextAnchor::LowerCenter, 5, 90},
        {"preferred at the top", true, false, TextAnchor::UpperLeft, 5, 40},
        {"preferred in the middle", true, false, TextAnchor::MiddleRight, 30, 40},
        {"preferred at the bottom", true, false, TextAnchor::LowerLeft, 55, 40},
        {"own height in the middle", false, false, TextAnchor::MiddleCenter, 35, 30},
        {"own height at the bottom of an expanded cell", false, true, TextAnchor::LowerCenter, 65, 30},
    };
    // The top inset is the padding plus the share of the free height given by the alignment. A
    // height of 40 leaves 50 free: 5 + 25 = 30 in the middle, 5 + 50 = 55 at the bottom. A height
    // of 30 leaves 60 free, giving 35 and 65.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        RectTransform* root = Ui("row", nullptr, {400, 100});
        auto* row = root->gameObject()->AddComponent<HorizontalLayoutGroup>();
        row->SetPadding({10, 10, 5, 5});
        row->SetChildAlignment(c.alignment);
        row->SetChildControlHeight(c.control);
        row->SetChildForceExpandHeight(c.expand);
        // Its own height of 30 differs from both the minimum of 20 and the preferred 40, so the
        // result tells which of them was used.
        RectTransform* child = Ui("c", root, {30, 30});
        Sized(child, {50, 20}, {100, 40});
        world.Tick();
        EXPECT_FLOAT_EQ(Inset(child).y, c.y);
        EXPECT_FLOAT_EQ(child->rect().height, c.height);
    }
}

TEST(VerticalLayout, StacksTopDownAndAlignsTheColumn) {
    TestWorld world;
    RectTransform* root = Ui("column", nullptr, {100, 200});
    auto* column = root->gameObject()->AddComponent<VerticalLayoutGroup>();
    // The arguments run left, right, top, bottom, so only the top is padded here.
    column->SetPadding({0, 0, 10, 0});
    column->SetSpacing(5);
    column->SetChildAlignment(TextAnchor::LowerCenter);
    column->SetChildForceExpandHeight(false);
    column->SetChildForceExpandWidth(false);
    std::vector<RectTransform*> children;
    for (int i = 0; i < 3; ++i) {
        children.push_back(Ui("c" + std::to_string(i), root));
        // Preferred widths of 40, 50 and 60 make the horizontal centring differ from child to
        // child.
        Sized(children.back(), {10, 10}, {40 + 10.0f * float(i), 30});
    }
    world.Tick();
    // Preferred height 10 + 3 x 30 + 2 x 5 = 110: 90 to spare, all below the padding.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const RectTransform* c = children[size_t(i)];
        // Each child is centred on its own; the first, 40 wide, starts at 30. The stack begins at
        // 10 + 90 = 100 and moves on by 30 + 5, so the last child ends at 200, the lower edge.
        EXPECT_EQ(Inset(c), (Vector2{(100 - c->rect().width) / 2, 100 + 35.0f * float(i)}));
        EXPECT_EQ(c->rect().size(), (Vector2{40 + 10.0f * float(i), 30}));
    }
    EXPECT_EQ(column->preferredHeight(), 110);
    // Across the stacking direction the widest child decides; the widths are not added up.
    EXPECT_EQ(column->preferredWidth(), 60);
}

TEST(LayoutElements, HighestPriorityAnswersAndImagesPreferTheirSprite) {
    TestWorld world;
    RectTransform* root = Ui("row", nullptr, {400, 100});
    auto* row = root->gameObject()->AddComponent<HorizontalLayoutGroup>();
    // Without expansion the children get exactly their preferred sizes, which shows whose answer
    // was taken.
    row->SetChildForceExpandWidth(false);
    row->SetChildForceExpandHeight(false);
    RectTransform* icon = Ui("icon", root);
    auto* image = icon->gameObject()->AddComponent<Image>();
    image->SetSprite(SpriteOf(64, 32));
    RectTransform* both = Ui("both", root);
    both->gameObject()->AddComponent<Image>()->SetSprite(SpriteOf(64, 32));
    // The layout element answers the width; its unset height leaves the image's answer.
    auto* element = both->gameObject()->AddComponent<LayoutElement>();
    element->SetPreferredWidth(20);
    world.Tick();
    EXPECT_EQ(icon->rect().size(), (Vector2{64, 32}));
    EXPECT_EQ(Inset(both), (Vector2{64, 0}));
    EXPECT_EQ(both->rect().size(), (Vector2{20, 32}));
    // Axis 0 is the width.
    EXPECT_EQ(LayoutUtility::GetPreferredSize(both, 0), 20);

    // A lower priority than the image's: the image answers again, in the next pass.
    element->SetLayoutPriority(-1);
    // The setter only marks the layout; the rect keeps its old width until the next Tick.
    EXPECT_EQ(both->rect().width, 20);
    world.Tick();
    EXPECT_EQ(both->rect().width, 64);

    // A new sprite re-lays out; a minimum above the preferred size wins.
    image->SetSprite(SpriteOf(10, 10));
    // The sprite asks for 10 and the element for at least 15, so the icon becomes 15 wide; its
    // height of 10 still comes from the sprite.
    icon->gameObject()->AddComponent<LayoutElement>()->SetMinWidth(15);
    world.Tick();
    EXPECT_EQ(icon->rect().size(), (Vector2{15, 10}));
    EXPECT_EQ(Inset(both).x, 15);
}

// --- fitters, nesting and the pass ----------------------------------------------------------

TEST(ContentSizeFitter, SizesItsRectToTheMinimumOrPreferredSize) {
    using M = ContentSizeFitter::FitMode;
    struct Case {
        M horizontal;
        M vertical;
        Vector2 size;
        // The anchors span the parent's 200 across, so the delta is the size minus 200: 30 gives
        // -170, 80 gives -120, and the untouched 50 stands for 250. Vertically the anchors meet,
        // and delta and size are equal.
        Vector2 sizeDelta;
    };
    // Inside a 200 x 200 parent, stretched across its width; element min 30 x 10, preferred 80 x 40.
    const std::vector<Case> cases{
        {M::Unconstrained, M::Unconstrained, {250, 100}, {50, 100}},
        {M::MinSize, M::MinSize, {30, 10}, {-170, 10}},
        {M::PreferredSize, M::PreferredSize, {80, 40}, {-120, 40}},
        {M::Unconstrained, M::PreferredSize, {250, 40}, {50, 40}},
        {M::MinSize, M::Unconstrained, {30, 100}, {-170, 100}},
    };
    for (const Case& c : cases) {
        // Shows both modes as one number, the horizontal one in the tens.
        SCOPED_TRACE(int(c.horizontal) * 10 + int(c.vertical));
        TestWorld world;
        RectTransform* parent = Ui("parent", nullptr, {200, 200});
        RectTransform* rect = Ui("fitted", parent, {50, 100});
        rect->SetAnchorMin({0, 0.5f});
        rect->SetAnchorMax({1, 0.5f});
        // The element is on the same object as the fitter, which therefore fits the rect to its
        // own element and not to a child's.
        Sized(rect, {30, 10}, {80, 40});
        auto* fitter = rect->gameObject()->AddComponent<ContentSizeFitter>();
        fitter->SetHorizontalFit(c.horizontal);
        fitter->SetVerticalFit(c.vertical);
        world.Tick();
        EXPECT_EQ(rect->rect().size(), c.size);
        EXPECT_EQ(rect->sizeDelta(), c.sizeDelta);
    }
}

TEST(ContentSizeFitter, NestedGroupsReadTheirChildrenBeforeTheirParents) {
    TestWorld world;
    // A fitted column of two rows of two 50 x 20 cells each.
    RectTransform* root = Ui("column", nullptr, {10, 10});
    auto* column = root->gameObject()->AddComponent<VerticalLayoutGroup>();
    column->SetPadding({5, 5, 5, 5});
    column->SetSpacing(10);
    column->SetChildForceExpandWidth(false);
    column->SetChildForceExpandHeight(false);
    auto* fitter = root->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    // All cells are in one list across the rows: 0 and 1 belong to the first row, 2 to 4 to the
    // second.
    std::vector<RectTransform*> rows, cells;
    for (int r = 0; r < 2; ++r) {
        // Rows and cells start at 1 x 1, so the sizes checked later can only come from the layout.
        rows.push_back(Ui("row" + std::to_string(r), root, {1, 1}));
        auto* row = rows.back()->gameObject()->AddComponent<HorizontalLayoutGroup>();
        row->SetSpacing(5);
        row->SetChildForceExpandWidth(false);
        row->SetChildForceExpandHeight(false);
        // Two cells in the first row and three in the second, which makes the second row decide
        // the column's width.
        for (int i = 0; i < 2 + r; ++i) {
            cells.push_back(Ui("cell", rows.back(), {1, 1}));
            Sized(cells.back(), {0, 0}, {50, 20});
        }
    }
    world.Tick();
    // Rows: 105 and 160 wide, 20 high. Column: 10 + 160 wide, 10 + 20 + 10 + 20 high.
    EXPECT_EQ(root->rect().size(), (Vector2{170, 60}));
    // 2 x 50 + 5 = 105, and 3 x 50 + 2 x 5 = 160 for the other row. Each row keeps its own width
    // because the column does not expand its children.
    EXPECT_EQ(rows[0]->rect().size(), (Vector2{105, 20}));
    EXPECT_EQ(rows[1]->rect().size(), (Vector2{160, 20}));
    // The padding of 5, the first row's 20 and the spacing of 10 lie above it.
    EXPECT_EQ(Inset(rows[1]), (Vector2{5, 35}));
    // The third cell of its row comes after two steps of 50 + 5.
    EXPECT_EQ(Inset(cells[4]), (Vector2{110, 0}));
    EXPECT_EQ(cells[4]->rect().size(), (Vector2{50, 20}));

    // A cell growing re-lays out the whole tree in one pass, from the mark on the cell.
    cells[0]->gameObject()->GetComponent<LayoutElement>()->SetPreferredWidth(200);
    world.Tick();
    // 200 + 5 + 50 = 255, now wider than the second row's 160, so the root follows with 255 + 10 =
    // 265 while the height stays.
    EXPECT_EQ(rows[0]->rect().width, 255);
    EXPECT_EQ(root->rect().size(), (Vector2{265, 60}));
}

TEST(LayoutPass, RunsAfterTheFrameUpdatesAndBeforeTheGraphicsRebuild) {
    TestWorld world;
    auto* canvas = GameObject::Create("uiroot")->AddComponent<Canvas>();
    RectTransform* root = Ui("row", canvas->transform(), {300, 100});
    auto* row = root->gameObject()->AddComponent<HorizontalLayoutGroup>();
    row->SetChildForceExpandWidth(false);
    row->SetChildForceExpandHeight(false);
    RectTransform* icon = Ui("icon", root, {10, 10});
    auto* image = icon->gameObject()->AddComponent<Image>();
    image->SetSprite(SpriteOf(64, 32));
    // The probe is on an object of its own, outside the laid-out tree, and only watches the icon.
    auto* probe = GameObject::Create("probe")->AddComponent<LateProbe>();
    probe->target = icon;
    world.Tick();
    // LateUpdate saw the size before the pass; the mesh was built from the laid-out rect.
    ASSERT_EQ(probe->seen.size(), 1u);
    EXPECT_EQ(probe->seen[0], (Vector2{10, 10}));
    EXPECT_EQ(icon->rect().size(), (Vector2{64, 32}));
    ASSERT_EQ(image->mesh().vertices.size(), 4u);
    // Half of 64 x 32 from the pivot; a mesh built from the earlier 10 x 10 rect would have its
    // corner at (5, 5).
    EXPECT_EQ(image->mesh().vertices[2].position, (Vector3{32, 16, 0}));

    // An immediate rebuild places at once; a mark waits for the frame's pass.
    auto* element = icon->gameObject()->AddComponent<LayoutElement>();
    element->SetPreferredWidth(40);
    // Nothing has moved yet; the new preferred width is only marked.
    EXPECT_EQ(icon->rect().width, 64);
    LayoutRebuilder::ForceRebuildLayoutImmediate(root);
    EXPECT_EQ(icon->rect().width, 40);
    element->SetPreferredWidth(50);
    world.Tick();
    // LateUpdate still saw the 40 of the immediate rebuild, because the mark for 50 was served
    // later in the same frame.
    EXPECT_EQ(probe->seen.back(), (Vector2{40, 32}));
    EXPECT_EQ(icon->rect().width, 50);

    // Deactivating a placed graphic re-lays out its group without it; marks on rects that no
    // controller places are dropped.
    RectTransform* second = Ui("second", root, {10, 10});
    second->gameObject()->AddComponent<Image>()->SetSprite(SpriteOf(20, 20));
    world.Tick();
    // Right behind the icon, whose width is 50 by now.
    EXPECT_EQ(Inset(second).x, 50);
    icon->gameObject()->SetActive(false);
    world.Tick();
    EXPECT_EQ(Inset(second).x, 0);
    RectTransform* loose = Ui("loose", nullptr, {10, 10});
    LayoutRebuilder::MarkLayoutForRebuild(loose);
    // Marking null is accepted and has no effect on the next pass.
    LayoutRebuilder::MarkLayoutForRebuild(nullptr);
    world.Tick();
    EXPECT_EQ(loose->rect().size(), (Vector2{10, 10}));
}

TEST(LayoutPass, FittersRunBeforeOtherControllersAndOnlyGroupsHearTheirChildren) {
    TestWorld world;
    RectTransform* root = Ui("root", nullptr, {10, 10});
    auto* recorder = root->gameObject()->AddComponent<PassRecorder>();
    // The element prefers a width of 120 while the rect starts at 10, which makes the order of the
    // controllers visible.
    Sized(root, {0, 0}, {120, 30});
    auto* fitter = root->gameObject()->AddComponent<ContentSizeFitter>();
    // The recorder was added before the fitter, yet it must see the fitted width: "H10" would mean
    // that the order of adding decides. The vertical fit keeps its default.
    fitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    RectTransform* child = Ui("child", root);
    auto* element = Sized(child, {0, 0}, {50, 50});
    world.Tick();
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"H120", "V120"}));

    // The child's change climbs to no group: the recorder's tree is not rebuilt.
    element->SetPreferredWidth(70);
    world.Tick();
    // Still the two entries of the first frame; the parent's fitter and recorder do not listen to
    // a child's change the way a group does.
    EXPECT_EQ(recorder->calls.size(), 2u);
    LayoutRebuilder::MarkLayoutForRebuild(root);
    world.Tick();
    // A mark on the root itself does rebuild it, adding one horizontal and one vertical call.
    EXPECT_EQ(recorder->calls.size(), 4u);
}

}  // namespace
