/*
 * Drives small layout components in a test world and checks the scales, rotations, sizes and
 * positions they write. A test builds rect objects, sets a component's public fields, causes a run
 * through a frame, a size change, a layout pass or a direct call, and reads the transforms back.
 * When a component acts is tested as much as what it writes: some react at once, others only mark
 * themselves and write on the next frame. The place of world.Tick() between two checks is
 * therefore part of the test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TestWorld.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "ui/widgets/LayoutComponents.h"

using namespace Corvane;
using Engine::GameObject;
using Engine::RectTransform;
using Engine::Vector3;

namespace {

// Tolerance for results of a division or a fractional sum; sizes that are copied whole are
// compared exactly.
constexpr float kNear = 1e-4f;

// Creates the object with a RectTransform as its transform, which is what makes the static_cast
// here and in Rect valid. A null parent gives a root object.
GameObject* Node(const std::string& name, GameObject* parent, Engine::Vector2 size = {100, 100}) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent ? parent->transform() : nullptr);
    static_cast<RectTransform*>(go->transform())->SetSizeDelta(size);
    return go;
}

// The cast is unchecked, so pass only objects made with a RectTransform, not one from plain
// GameObject::Create.
RectTransform* Rect(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

float Z(GameObject* go) {
    float z = Engine::EulerAngles(go->transform()->localRotation()).z;
    return z > 180 ? z - 360 : z;
}

class LayoutComponentsTest : public testing::Test {
protected:
    Engine::TestWorld world;
};

TEST_F(LayoutComponentsTest, RotateListFansCollectedChildrenAroundTheMiddleOnceAndDisablesItself) {
    // The expected angles are 6.5 degrees apart and centred on zero. Three children give 6.5, 0,
    // -6.5; two give 3.25 and -3.25; a single one stays upright at 0.
    struct Case {
        int children;
        bool hideSecond;
        bool includeInactive;
        std::vector<float> angles;  // of every child in order
    };
    // An angle outside every expected fan, so a child that was skipped can be told from one that
    // was turned to 0.
    const float untouched = 99;
    const Case cases[] = {
        {1, false, false, {0}},
        {3, false, false, {6.5f, 0, -6.5f}},
        {3, true, false, {3.25f, untouched, -3.25f}},  // the inactive one is left out of the fan
        {3, true, true, {6.5f, 0, -6.5f}},
        {0, false, false, {}},
    };
    for (const Case& c : cases) {
        GameObject* list = Node("list", nullptr);
        auto* rotate = list->AddComponent<RotateList>();
        rotate->includeInactive = c.includeInactive;
        std::vector<GameObject*> kids;
        for (int i = 0; i < c.children; ++i) {
            kids.push_back(Node("c" + std::to_string(i), list));
            kids.back()->transform()->SetLocalRotation(Engine::Quaternion::Euler(0, 0, untouched));
        }
        // Needs at least two children; the cases that set hideSecond have three.
        if (c.hideSecond) kids[1]->SetActive(false);
        world.Tick();
        for (size_t i = 0; i < kids.size(); ++i) EXPECT_NEAR(Z(kids[i]), c.angles[i], 1e-3f) << c.children << " " << i;
        // Holds for the empty list as well: having nothing to turn still counts as the one run.
        EXPECT_FALSE(rotate->enabled());
        // Moving a child shows whether it lays out again: only after Rerotate(true).
        for (GameObject* k : kids) k->transform()->SetLocalRotation(Engine::Quaternion::Euler(0, 0, untouched));
        // With false the component stays idle, so the frame that follows must leave the children
        // at 99.
        rotate->Rerotate(false);
        world.Tick();
        if (!kids.empty()) {
            EXPECT_NEAR(Z(kids[0]), untouched, 1e-3f);
        }
        rotate->Rerotate(true);
        world.Tick();
        if (!kids.empty()) {
            EXPECT_NEAR(Z(kids[0]), c.angles[0], 1e-3f);
        }
        EXPECT_FALSE(rotate->enabled());
        // The world is shared by all cases of the test, so the list goes at once and cannot take
        // part in the next case's frames.
        Engine::Object::DestroyImmediate(list);
    }
}

TEST_F(LayoutComponentsTest, ScaleFitterMatchesTheParentsWidthOrHeightAndFallsToZero) {
    GameObject* parent = Node("parent", nullptr, {300, 200});
    GameObject* child = Node("child", parent, {100, 50});
    auto* fitter = child->AddComponent<ScaleFitter>();
    // 200 / 50 = 4: the parent's height over the child's own height, written without waiting for a
    // frame.
    EXPECT_NEAR(child->transform()->localScale().x, 4, kNear);  // Height by default, on enabling
    fitter->aspectType = ScaleFitter::AspectType::Width;
    Rect(child)->SetSizeDelta({150, 50});  // a change of its own size runs it again
    // 300 / 150 = 2. The height ratio would still be 4, so this also proves that the new aspect
    // type was used.
    EXPECT_NEAR(child->transform()->localScale().x, 2, kNear);
    EXPECT_NEAR(child->transform()->localScale().z, 2, kNear);
    EXPECT_EQ(Rect(child)->sizeDelta().x, 150);  // the size itself stays

    // Zero: an aspect outside the two, a zero own size on the fitted axis, a parent without a rect.
    fitter->aspectType = ScaleFitter::AspectType(7);
    // The size has not changed since the last run, so the fit has to be asked for directly.
    fitter->UpdateScale();
    EXPECT_EQ(child->transform()->localScale().x, 0);
    fitter->aspectType = ScaleFitter::AspectType::Height;
    // A ratio of 200 / 0 has no usable value; the scale becomes 0 instead of infinity.
    Rect(child)->SetSizeDelta({150, 0});
    EXPECT_EQ(child->transform()->localScale().y, 0);
    GameObject* plain = GameObject::Create("plain");
    GameObject* orphan = Node("orphan", plain, {10, 10});
    auto* underPlain = orphan->AddComponent<ScaleFitter>();
    EXPECT_EQ(underPlain->GetParentSize().x, 0);
    EXPECT_EQ(orphan->transform()->localScale().x, 0);
}

TEST_F(LayoutComponentsTest, UIControlSizeCopiesItsSizeWithOffsetsCappedWhenALayoutPassMarksIt) {
    struct Case {
        // width and height become the control flags, and validate adds a call of OnValidate after
        // the two layout calls.
        bool width, height, validate;
        Engine::Vector2 expected;  // the target's size after the frame
    };
    // Own size 120 x 80, offsets (10, 20), cap (125, 90).
    const Case cases[] = {
        {true, false, false, {125, 80}},   // 130 capped
        {false, true, false, {120, 90}},   // 100 capped
        {true, true, false, {125, 90}},
        {false, false, true, {120, 80}},   // both off: still capped, and 120 x 80 fits
        {false, false, false, {50, 50}},   // nothing marked: untouched
    };
    for (const Case& c : cases) {
        GameObject* own = Node("own", nullptr, {120, 80});
        GameObject* target = Node("target", own, {50, 50});
        auto* control = own->AddComponent<UIControlSize>();
        // TreeRef is given a Component pointer, hence the upcast. The Rect on the left is the
        // component's field, the one on the right the helper function above.
        control->Rect = TreeRef(static_cast<Engine::Component*>(Rect(target)));
        control->controlWidth = c.width;
        control->controlHeight = c.height;
        control->offestSize = {10, 20};
        control->maxSize = {125, 90};
        // Both setters run in every case. The last row shows that they mark nothing while both
        // flags are off, and the row before it that OnValidate marks regardless of the flags.
        control->SetLayoutHorizontal();
        control->SetLayoutVertical();
        if (c.validate) control->OnValidate();
        world.Tick();
        EXPECT_EQ(Rect(target)->sizeDelta().x, c.expected.x) << c.width << c.height;
        EXPECT_EQ(Rect(target)->sizeDelta().y, c.expected.y) << c.width << c.height;
        // The frame that copies the size also clears the mark, so later frames do not write the
        // target again.
        EXPECT_FALSE(control->isChange);
        Engine::Object::DestroyImmediate(own);
    }

    // Both flags off with a small cap: the cap holds on both axes.
    GameObject* own = Node("own", nullptr, {120, 80});
    GameObject* target = Node("target", own, {50, 50});
    auto* control = own->AddComponent<UIControlSize>();
    control->Rect = TreeRef(static_cast<Engine::Component*>(Rect(target)));
    // The offsets keep their defaults here: 120 x 80 against a cap of 40 x 30 gives exactly the
    // cap.
    control->maxSize = {40, 30};
    control->OnValidate();
    world.Tick();
    EXPECT_EQ(Rect(target)->sizeDelta().x, 40);
    EXPECT_EQ(Rect(target)->sizeDelta().y, 30);
}

TEST_F(LayoutComponentsTest, UIControlSizeIsMarkedByTheEnginesLayoutPass) {
    GameObject* own = Node("own", nullptr, {120, 80});
    GameObject* target = Node("target", nullptr, {50, 50});
    auto* control = own->AddComponent<UIControlSize>();
    control->Rect = TreeRef(static_cast<Engine::Component*>(Rect(target)));
    control->controlWidth = true;
    // Large enough that the cap cannot hide the copied width.
    control->maxSize = {1000, 1000};
    Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(Rect(own));
    // The layout pass only sets the mark; the target gets its width in the following frame.
    EXPECT_TRUE(control->isChange);
    world.Tick();
    EXPECT_EQ(Rect(target)->sizeDelta().x, 120);
}

TEST_F(LayoutComponentsTest, KeepScaleCounterScalesAndKeepsTheLastValueAtOneOrZero) {
    GameObject* target = Node("target", nullptr);
    GameObject* own = Node("own", target);
    auto* keep = own->AddComponent<KeepScale>();
    world.Tick();
    EXPECT_EQ(own->transform()->localScale().x, 1);  // no target: nothing
    keep->Target = target->transform();
    target->transform()->SetLocalScale({0.8f, 0.5f, 1});
    world.Tick();
    // 1 / 0.8 = 1.25. The y scale of 0.5 would give 2, so the next check tells a uniform scale
    // from one worked out per axis.
    EXPECT_NEAR(own->transform()->localScale().x, 1.25f, kNear);
    EXPECT_NEAR(own->transform()->localScale().y, 1.25f, kNear);  // uniform, from x
    // The scale of 1 would give a counter scale of 1, and 0 has no reciprocal. In both cases the
    // earlier 1.25 must survive.
    for (const Vector3 s : {Vector3{1, 1, 1}, Vector3{0, 0, 0}}) {
        target->transform()->SetLocalScale(s);
        world.Tick();
        EXPECT_NEAR(own->transform()->localScale().x, 1.25f, kNear);
    }
    // The component's object is a child of the target and goes with it, so the last frame runs
    // with both gone.
    Engine::Object::DestroyImmediate(target);  // a destroyed target (and object) is no fault
    world.Tick();
}

TEST_F(LayoutComponentsTest, SynContentSizeSumsEveryChildsHeightPastTheOneUnitThreshold) {
    GameObject* box = Node("box", nullptr, {200, 100});
    auto* syn = box->AddComponent<SynContentSize>();
    Node("a", box, {10, 40});
    Node("b", box, {10, 60.5f})->SetActive(false);  // inactive children count too
    world.Tick();
    EXPECT_EQ(Rect(box)->sizeDelta().y, 100);  // not the preferred-size mode: nothing
    syn->verticalFit = Engine::ContentSizeFitter::FitMode::PreferredSize;
    world.Tick();
    // 40 + 60.5 = 100.5. The sum is stored in height even though the box, only 0.5 away from it,
    // is not resized.
    EXPECT_NEAR(syn->height, 100.5f, kNear);
    EXPECT_EQ(Rect(box)->sizeDelta().y, 100);  // within 1
    Node("c", box, {10, 30});
    world.Tick();
    // 100.5 + 30 = 130.5 is 30.5 away from the current 100, so this time the box is resized; its
    // width is left alone.
    EXPECT_NEAR(Rect(box)->rect().height, 130.5f, kNear);
    EXPECT_EQ(Rect(box)->rect().width, 200);
}

TEST_F(LayoutComponentsTest, SynLayoutGroupStacksChildrenTopDownKeepingTheirX) {
    GameObject* group = Node("group", nullptr, {200, 300});
    group->AddComponent<SynLayoutGroup>();
    GameObject* a = Node("a", group, {10, 40});
    GameObject* b = Node("b", group, {10, 25});
    GameObject* c = Node("c", group, {10, 5});
    // An inactive child keeps its place in the stack: c lands at -(40 + 25) = -65, not at -40.
    b->SetActive(false);
    Rect(a)->SetAnchoredPosition({7, 99});
    Rect(c)->SetAnchoredPosition({-3, 0});
    world.Tick();
    EXPECT_EQ(Rect(a)->anchoredPosition().x, 7);
    // The 99 set before the frame is overwritten: only x belongs to the child, y belongs to the
    // group.
    EXPECT_EQ(Rect(a)->anchoredPosition().y, 0);
    EXPECT_EQ(Rect(b)->anchoredPosition().y, -40);
    EXPECT_EQ(Rect(c)->anchoredPosition().x, -3);
    EXPECT_EQ(Rect(c)->anchoredPosition().y, -65);
    // 40 + 25 + 5, with the inactive child counted.
    EXPECT_EQ(group->GetComponent<SynLayoutGroup>()->height, 70);
}

// Instantiating a tree must point the copied reference at the copied child. Only the copy is
// marked, so if its reference still led to the original target, that one would grow from 50 to
// 120.
TEST_F(LayoutComponentsTest, ACopyRefersToItsOwnTarget) {
    GameObject* own = Node("own", nullptr, {120, 80});
    GameObject* target = Node("target", own, {50, 50});
    auto* control = own->AddComponent<UIControlSize>();
    control->Rect = TreeRef(static_cast<Engine::Component*>(Rect(target)));
    control->maxSize = {1000, 1000};
    GameObject* copy = Engine::Object::Instantiate(own);
    copy->GetComponent<UIControlSize>()->OnValidate();
    world.Tick();
    EXPECT_EQ(Rect(target)->sizeDelta().x, 50);
    EXPECT_EQ(Rect(copy->transform()->children()[0]->gameObject())->sizeDelta().x, 120);
}

}  // namespace
