/*
 * Tests two chapter map widgets: a line that is placed at one point, turned and stretched towards
 * another and then revealed in steps, and a label that shows a name with rows of stage markers.
 * The fixtures build the object trees by hand, while one test loads the line window from page text
 * and copies it. For the line, SetData fixes position, angle, length and current image, and a
 * later ToNext grows the first image to that length, hides the current one and runs the caller's
 * action. Steps are timed by running frames of 1/60 s. Missing parts and targets are expected to
 * be logged, with the rest of the work still done where it can be.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/AssetDecoder.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Object.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPrefabComponents.h"
#include "ui/framework/UiPrefabTypes.h"
#include "ui/widgets/ChapterWidgets.h"

using namespace Corvane;
using Engine::GameObject;
using Engine::LogLevel;
using Engine::Transform;
using Engine::Vector2;
using Engine::Vector3;

namespace {

GameObject* UiNode(const std::string& name, Transform* parent = nullptr) {
    return GameObject::CreateWith<Engine::RectTransform>(name, parent);
}

// Targets are plain objects at a world position. Nothing parents or cleans them up within a test,
// so a new one is made for each call.
Transform* WorldPoint(Vector3 at) {
    Transform* t = GameObject::Create("point")->transform();
    t->SetPosition(at);
    return t;
}

// The z angle in degrees of a rotation about z only.
float ZAngle(Engine::Quaternion q) { return 2 * std::atan2(q.z, q.w) * 180 / std::numbers::pi_v<float>; }

class ChapterLineTest : public testing::Test {
protected:
    // Images are stored in the order of their types, so type 1 is index 0. They start inactive,
    // which makes it visible which of them SetData switches on. The height of 6.8 is deliberately
    // fractional: the widget keeps whole units, so the tests expect 6.
    ChapterLineTest() {
        GameObject* go = UiNode("ui_chapter_line");
        line = go->AddComponent<UIChapterLine>();
        for (int type = 1; type <= 3; ++type) {
            GameObject* image = UiNode("line" + std::to_string(type), go->transform());
            auto* img = image->AddComponent<Engine::Image>();
            img->rectTransform()->SetSizeDelta({50, 6.8f});
            image->SetActive(false);
            line->images.push_back(TreeRef(img));
        }
        world.Tick();
    }
    Engine::RectTransform* Rect(int index) { return line->images[index].As<Engine::Image>()->rectTransform(); }
    GameObject* Object(int index) { return line->images[index].As<Engine::Image>()->gameObject(); }
    Vector2 Anchored() { return static_cast<Engine::RectTransform*>(line->transform())->anchoredPosition(); }

    // Declared before the world, so the log capture is destroyed after it and still covers the
    // world's teardown.
    Engine::LogCapture log;
    Engine::TestWorld world;
    UIChapterLine* line = nullptr;
};

// All cases start from (10, 20). For "below" the offset is (30, -40), which gives a length of 50
// and an angle of atan2(-40, 30) = -53.13 degrees. The same point gives length 0 and angle 0, and
// still counts as shown.
TEST_F(ChapterLineTest, SetDataTurnsTowardsTheDestinationAndStretchesTheLineOfItsType) {
    struct Case {
        const char* name;
        Vector3 dest;
        int type;
        float angle;
        int width;
    };
    const Case cases[] = {
        {"right", {140, 20, 0}, 3, 0, 130},
        {"up", {10, 120, 0}, 2, 90, 100},
        {"below", {40, -20, 0}, 1, -53.1301f, 50},
        {"left and below", {-90, 20, 0}, 3, -180, 100},
        {"same point", {10, 20, 0}, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        line->SetData(WorldPoint({10, 20, 0}), c.type, WorldPoint(c.dest));
        EXPECT_EQ(Anchored(), (Vector2{10, 20}));
        // The size of the angle is compared first and its sign separately, because 180 and -180
        // degrees are the same rotation and either may come back. Zero has no sign to check.
        EXPECT_NEAR(std::fabs(ZAngle(line->transform()->localRotation())), std::fabs(c.angle), 1e-3f);
        if (c.angle != 0 && std::fabs(c.angle) != 180) {
            EXPECT_EQ(ZAngle(line->transform()->localRotation()) < 0, c.angle < 0);
        }
        EXPECT_EQ(line->width, c.width);
        EXPECT_EQ(line->height, 6);
        EXPECT_EQ(Rect(c.type - 1)->sizeDelta(), (Vector2{float(c.width), 6}));
        EXPECT_TRUE(Object(c.type - 1)->activeSelf());
        EXPECT_EQ(line->currLine.Get(), Object(c.type - 1));
        EXPECT_TRUE(line->isShown);
    }
}

// The first call sets up a known state: offset (30, 40), so length 50, with the third image
// current. Type 1 is then tried without a destination, and 0, -1 and 4 with one, so each rejected
// input has a single cause. Angle, width and current image have to survive all four.
TEST_F(ChapterLineTest, WithoutADestinationOrWithATypeOutsideTheImagesOnlyThePositionChanges) {
    line->SetData(WorldPoint({0, 0, 0}), 3, WorldPoint({30, 40, 0}));
    const Engine::Quaternion turned = line->transform()->localRotation();
    for (int type : {1, 0, -1, 4}) {
        SCOPED_TRACE(type);
        line->SetData(WorldPoint({7, 8, 0}), type, type == 1 ? nullptr : WorldPoint({100, -300, 0}));
        EXPECT_EQ(Anchored(), (Vector2{7, 8}));
        EXPECT_EQ(line->transform()->localRotation(), turned);
        EXPECT_EQ(line->width, 50);
        EXPECT_EQ(line->currLine.Get(), Object(2));
        EXPECT_FALSE(Object(0)->activeSelf());
        EXPECT_FALSE(Object(1)->activeSelf());
    }
    // A later reveal still grows the first image to the last set length.
    bool called = false;
    // The reveal uses the first image whatever the current type is, so image 0 grows here although
    // type 3 was set, and image 2 is hidden at the end.
    line->ToNext([&] { called = true; });
    world.Frames(60);
    EXPECT_TRUE(called);
    EXPECT_EQ(Rect(0)->sizeDelta(), (Vector2{50, 6}));
    EXPECT_FALSE(Object(2)->activeSelf());
}

// With a length of 130 and steps of 13 the reveal takes ten steps of 0.1 s, about 60 frames. The
// loop runs 90 to leave room for late steps.
TEST_F(ChapterLineTest, RevealGrowsTheFirstImageOneUnitPerTenthOfASecond) {
    line->SetData(WorldPoint({0, 0, 0}), 3, WorldPoint({130, 0, 0}));
    // The action captures the loop's frame counter by reference and so records the frame in which
    // it runs. The value -1 remains if it is never called.
    int frame = 0, calledAt = -1;
    std::vector<std::pair<int, float>> widths;  // frame, width, at each change
    line->ToNext([&] { calledAt = frame; });
    // ToNext sets the starting width of 0 at once, before a frame has run, so this first entry
    // belongs to frame 0.
    widths.push_back({0, Rect(0)->sizeDelta().x});
    EXPECT_TRUE(Object(0)->activeSelf());
    // The old line stays visible behind the growing one until the reveal is complete.
    EXPECT_TRUE(Object(2)->activeSelf());
    for (frame = 1; frame <= 90; ++frame) {
        world.Tick();
        if (Rect(0)->sizeDelta().x != widths.back().second) widths.push_back({frame, Rect(0)->sizeDelta().x});
    }
    // 0, 13, ..., 117 (ten steps), then the full length and the action together.
    ASSERT_EQ(widths.size(), 11u);
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(widths[i].second, float(13 * i)) << i;
    EXPECT_EQ(widths[10].second, 130);
    for (size_t i = 1; i < widths.size(); ++i) {
        const int gap = widths[i].first - widths[i - 1].first;
        // A tenth of a second is six frames, but summed frame times may fall just short of it,
        // which moves a step to the seventh.
        EXPECT_TRUE(gap == 6 || gap == 7) << "step " << i << " after " << gap << " frames";
    }
    EXPECT_EQ(calledAt, widths[10].first);  // in the frame of the full length
    EXPECT_EQ(Rect(0)->sizeDelta().y, 6);
    EXPECT_FALSE(Object(2)->activeSelf());
}

// A length of 12 holds no full step of 13, and a unit of 0 cannot divide the length at all. Both
// skip the stepping: the full width, the hidden old line and the action are all in place when
// ToNext returns.
TEST_F(ChapterLineTest, ShortOrUnitlessLinesRevealAtOnce) {
    struct Case {
        float length;
        int unit;
    };
    for (Case c : {Case{12, 13}, Case{40, 0}}) {
        SCOPED_TRACE(c.length);
        line->unit = c.unit;
        line->SetData(WorldPoint({0, 0, 0}), 2, WorldPoint({c.length, 0, 0}));
        bool called = false;
        line->ToNext([&] { called = true; });
        EXPECT_TRUE(called);
        EXPECT_EQ(Rect(0)->sizeDelta(), (Vector2{c.length, 6}));
        EXPECT_FALSE(Object(1)->activeSelf());
    }
}

// The wait of 20 frames stops the reveal about a third of the way through. Switching the window
// off drops the action for good: enabling it again does not resume the reveal. The destroying pass
// has to come last, because the line is gone after it.
TEST_F(ChapterLineTest, DeactivatingOrDestroyingTheWindowDropsTheRevealsAction) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy);
        line->SetData(WorldPoint({0, 0, 0}), 3, WorldPoint({130, 0, 0}));
        bool called = false;
        line->ToNext([&] { called = true; });
        world.Frames(20);
        GameObject* go = line->Go();
        if (destroy) {
            Engine::Object::Destroy(go);
        } else {
            line->Enable(false);
            EXPECT_FALSE(go->activeSelf());
        }
        world.Frames(90);
        EXPECT_FALSE(called);
        if (!destroy) {
            line->Enable(true);
            world.Frames(90);
            EXPECT_FALSE(called);
        }
    }
}

// Without images there is nothing to grow, but ToNext still runs its action, so a caller waiting
// on it is not left hanging. A null target leaves the position from the call before, here (0, 0).
TEST_F(ChapterLineTest, MissingImagesOrTargetsAreLoggedAndShowNoLine) {
    line->images.clear();
    line->SetData(WorldPoint({0, 0, 0}), 1, WorldPoint({30, 0, 0}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no line images"));
    EXPECT_EQ(line->currLine.Get(), nullptr);
    EXPECT_EQ(line->width, 0);
    bool called = false;
    line->ToNext([&] { called = true; });
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no line to reveal"));
    EXPECT_TRUE(called);

    line->SetData(nullptr, 1, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no target"));
    EXPECT_EQ(Anchored(), (Vector2{0, 0}));
}

// Copying has to redirect the image references to the copy's own children. If they still pointed
// at the original, SetData on the copy would switch on the original's second image.
TEST_F(ChapterLineTest, ACopyRefersToItsOwnLineImages) {
    GameObject* copy = Engine::Object::Instantiate(line->gameObject());
    auto* copied = copy->GetComponent<UIChapterLine>();
    copied->SetData(WorldPoint({0, 0, 0}), 2, WorldPoint({30, 0, 0}));
    EXPECT_EQ(copied->currLine.Get(), copy->transform()->Find("line2")->gameObject());
    EXPECT_FALSE(Object(1)->activeSelf());
    EXPECT_EQ(copied->Go(), copy);
}

// The window as authored: its line images and step come from the asset, and a pooled copy grows
// its own line.
TEST(ChapterLineAsset, AnAuthoredLineWindowRevealsOnItsOwnImages) {
    Engine::LogCapture log;
    Engine::TestWorld world;
    UiPrefabTypes::Register();
    Engine::UiPrefabComponents::Register();
    const std::string text = R"({"name": "ui_chapter_line", "rect": {}, "components": [
        {"type": "UIChapterLine", "fields": {"unit": 10, "images": [{"ref": "l1"}, {"ref": "l2"}]}}],
      "children": [{"name": "l1", "rect": {}, "components": [{"type": "Image"}]},
                   {"name": "l2", "rect": {}, "components": [{"type": "Image"}]}]})";
    std::string error;
    auto data = Engine::AssetDecoder::Prefab(
        std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
    ASSERT_TRUE(data) << error;
    auto prefab = std::make_shared<Engine::Prefab>("ui_chapter_line", std::move(*data));
    GameObject* loaded = prefab->Instantiate();
    ASSERT_NE(loaded, nullptr);
    // The copy is made from a loaded instance and not from the asset, so the authored step and
    // image references have to pass through both instantiations.
    GameObject* copy = Engine::Object::Instantiate(loaded);
    world.Tick();
    auto* line = copy->GetComponent<UIChapterLine>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->unit, 10);
    // Straight down by 35 units: the angle is -90 degrees, and type 2 selects the second authored
    // image.
    line->SetData(WorldPoint({0, 0, 0}), 2, WorldPoint({0, -35, 0}));
    Transform* own = copy->transform()->Find("l2");
    EXPECT_EQ(line->currLine.Get(), own->gameObject());
    EXPECT_NEAR(ZAngle(copy->transform()->localRotation()), -90, 1e-3f);
    bool called = false;
    line->ToNext([&] { called = true; });
    world.Frames(30);  // three steps of 10 over 35 units, 0.1 s apart
    EXPECT_TRUE(called);
    EXPECT_EQ(static_cast<Engine::RectTransform*>(copy->transform()->Find("l1"))->sizeDelta(),
              (Vector2{35, float(line->height)}));
    EXPECT_FALSE(own->gameObject()->activeSelf());
    EXPECT_TRUE(loaded->transform()->Find("l2")->gameObject()->activeSelf());  // the original's untouched
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// The label is given no references, so it has to find its picture, text and marker rows in the
// tree built here; keep the names and nesting when changing it. Every second front marker starts
// inactive, so showing a count of two means switching markers both on and off.
class ChapterFriendTest : public testing::Test {
protected:
    ChapterFriendTest() {
        GameObject* go = UiNode("ui_chapter_friend");
        label = go->AddComponent<UIChapterFriend>();
        picture = UiNode("Image", go->transform())->transform();
        container = UiNode("container", go->transform())->transform();
        text = UiNode("Text", container)->AddComponent<Engine::Text>();
        bg = UiNode("bg", container)->transform();
        fg = UiNode("fg", container)->transform();
        quality = UiNode("quality", container);
        for (int i = 0; i < 6; ++i) {
            UiNode("b" + std::to_string(i), bg);
            UiNode("f" + std::to_string(i), fg)->SetActive(i % 2 == 0);
        }
        world.Tick();
    }
    // Also rejects gaps: on, on, off gives 2, while on, off, on gives -1, so an equal count with
    // the wrong markers lit does not pass.
    static int ActiveLead(Transform* row) {  // active children before the first inactive one
        int n = 0;
        while (n < row->childCount() && row->GetChild(n)->gameObject()->activeSelf()) ++n;
        for (int i = n; i < row->childCount(); ++i)
            if (row->GetChild(i)->gameObject()->activeSelf()) return -1;
        return n;
    }

    Engine::LogCapture log;
    Engine::TestWorld world;
    UIChapterFriend* label = nullptr;
    Transform *picture = nullptr, *container = nullptr, *bg = nullptr, *fg = nullptr;
    GameObject* quality = nullptr;
    Engine::Text* text = nullptr;
};

// The first count lights the front row and the second the back row. The label is switched off
// beforehand to show that SetData turns it on again.
TEST_F(ChapterFriendTest, SetDataShowsTheNameAndTheStageMarkers) {
    label->Enable(false);
    label->SetData(WorldPoint({-30, 40, 0}), "Harbour", 2, 5);
    EXPECT_EQ(static_cast<Engine::RectTransform*>(label->transform())->anchoredPosition(), (Vector2{-30, 40}));
    EXPECT_EQ(text->text(), "Harbour");
    EXPECT_EQ(ActiveLead(bg), 5);
    EXPECT_EQ(ActiveLead(fg), 2);
    EXPECT_TRUE(bg->gameObject()->activeSelf() && fg->gameObject()->activeSelf() && quality->activeSelf());
    // The container sits at 15 when the markers are shown and drops to 5 without them, together
    // with the picture's change from full size to 0.2.
    EXPECT_EQ(container->localPosition(), (Vector3{0, 15, 0}));
    EXPECT_EQ(picture->localScale(), (Vector3{1, 1, 1}));
    EXPECT_TRUE(label->Go()->activeSelf());
    EXPECT_TRUE(label->isShown);

    // A node that is not the current one: no markers, a small picture.
    label->SetData(WorldPoint({1, 2, 0}), "Cove", 0, 0);
    EXPECT_EQ(text->text(), "Cove");
    EXPECT_FALSE(bg->gameObject()->activeSelf() || fg->gameObject()->activeSelf() || quality->activeSelf());
    EXPECT_EQ(picture->localScale(), (Vector3{0.2f, 0.2f, 0.2f}));
    EXPECT_EQ(container->localPosition(), (Vector3{0, 5, 0}));

    // Counts beyond the rows show them whole; one side 0 still shows the markers.
    label->SetData(WorldPoint({1, 2, 0}), "Reef", 0, 9);
    // Nine is cut to the six markers that exist. The front count of 0 leaves its row without lit
    // markers, but the non-zero back count is enough for the large picture and the quality object.
    EXPECT_EQ(ActiveLead(bg), 6);
    EXPECT_EQ(ActiveLead(fg), 0);
    EXPECT_TRUE(quality->activeSelf());
    EXPECT_EQ(picture->localScale(), (Vector3{1, 1, 1}));
}

// A null target ends the call before the name is written, while missing parts do not: the picture
// is still scaled and the label still counts as shown.
TEST_F(ChapterFriendTest, MissingTargetOrPartsAreLogged) {
    label->SetData(nullptr, "Harbour", 1, 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no target"));
    EXPECT_EQ(text->text(), "");

    // This destroys the text, both rows and the quality object along with the container, so the
    // fixture's pointers to them must not be used from here on.
    Engine::Object::DestroyImmediate(container->gameObject());
    label->SetData(WorldPoint({3, 4, 0}), "Harbour", 1, 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "lacks some of its label parts"));
    EXPECT_EQ(picture->localScale(), (Vector3{1, 1, 1}));
    EXPECT_TRUE(label->isShown);
}

}  // namespace
