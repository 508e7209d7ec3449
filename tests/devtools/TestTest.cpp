#include <gtest/gtest.h>

#include <cmath>

#include "devtools/Test.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Camera.h"
#include "engine/ui/RectTransform.h"
#include "framework/assets/AssetsFixture.h"
#include "framework/core/SingletonState.h"
#include "ui/framework/EventListener.h"
#include "ui/framework/XUIManager.h"

using Corvane::EventListener;
using Engine::Input;
using Engine::Quaternion;
using Engine::Vector2;

namespace {

// A dial under a screen-space overlay (no UI camera): a rect of 4000 x 4000 centred on the
// screen, so the mouse stays inside however it is turned.
class Dial : public testing::Test {
protected:
    Dial() {
        Corvane::SingletonState::ResetAll();
        go = Engine::GameObject::CreateWith<Engine::RectTransform>("dial");
        rect = static_cast<Engine::RectTransform*>(go->transform());
        rect->SetSizeDelta({4000, 4000});
        rect->SetPosition({360, 640, 0});
        test = go->AddComponent<Corvane::Test>();
        world.Tick();
    }
    ~Dial() override { Corvane::SingletonState::ResetAll(); }

    void Press() { EventListener::Get(go)->onPress(go, true); }
    // One frame with the mouse at `at` and the raw axes set.
    void Frame(Vector2 at, float mouseX = 0, float mouseY = 0) {
        Input::InjectPointerMove(at);
        Input::SetAxisRaw("Mouse X", mouseX);
        Input::SetAxisRaw("Mouse Y", mouseY);
        world.Tick();
    }
    // The turn about z, in degrees, of the dial's rotation.
    float Turn() const { return 2 * std::asin(rect->rotation().z) * 180 / 3.14159265f; }

    Engine::TestWorld world;
    Engine::LogCapture log;
    Engine::GameObject* go = nullptr;
    Engine::RectTransform* rect = nullptr;
    Corvane::Test* test = nullptr;
};

TEST_F(Dial, PressAndPointerExitArriveThroughTheObjectsEventListener) {
    EventListener* listener = EventListener::Get(go);
    listener->onPress(go, true);
    EXPECT_TRUE(test->onPress);
    listener->onPress(go, false);
    EXPECT_FALSE(test->onPress);
    listener->onPress(go, true);
    listener->onPointerExit(go);
    EXPECT_FALSE(test->onPress);

    Engine::Object::DestroyImmediate(test);
    listener->onPress(go, true);  // the component is gone: the callback does nothing
    listener->onPointerExit(go);
    world.Tick();
    EXPECT_EQ(log.entries().size(), 0u);
}

TEST_F(Dial, NumReadsTheRotationQuaternionsZAsAnAngle) {
    struct Case {
        float f;  // the quaternion's z x 180
        float num;
    };
    const Case cases[] = {{90, 15}, {180, 30}, {-90, 45}, {-180, 60}, {0, 0}, {45, 7.5f}, {-45, 37.5f}};
    Press();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        const float z = c.f / 180;
        rect->SetRotation({0, 0, z, std::sqrt(1 - z * z)});
        Frame({360, 640});
        EXPECT_FLOAT_EQ(test->num, c.num);
    }
}

TEST_F(Dial, TheAxesTurnItAboutZWithTheSenseChosenBySideOfTheSplit) {
    struct Case {
        Vector2 mouse;
        float mouseX, mouseY;
        float turn;  // degrees
    };
    const Case cases[] = {
        {{100, 100}, 0, 1, -10},  // deltaX = 10, left of x = 368: turned by -deltaX
        {{600, 100}, 0, 1, 10},
        {{368, 100}, 0, 1, 10},   // the split itself counts as the right side
        {{100, 100}, 1, 0, 10},   // deltaY = -10, below y = 504: turned by -deltaY
        {{100, 900}, 1, 0, -10},
        {{100, 504}, 1, 0, -10},
        {{600, 900}, 1, 1, 0},    // +10 and -10
        {{100, 100}, 0.5f, 2, -15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mouse.x << ", " << c.mouse.y << " axes " << c.mouseX << ", " << c.mouseY);
        rect->SetRotation(Quaternion::identity());
        Press();
        Frame(c.mouse, c.mouseX, c.mouseY);
        EXPECT_FLOAT_EQ(test->deltaX, 10 * c.mouseY);
        EXPECT_FLOAT_EQ(test->deltaY, -10 * c.mouseX);
        EXPECT_NEAR(Turn(), c.turn, 1e-3f);
        EXPECT_FLOAT_EQ(test->num, Corvane::Test::NumOf(rect->rotation().z * 180));
        EXPECT_EQ(test->temp, (Vector2{c.mouse.x - 360, c.mouse.y - 640}));
    }
    // Not pressed: the axes turn nothing.
    test->OnPointerExit(go);
    rect->SetRotation(Quaternion::identity());
    Frame({100, 100}, 1, 1);
    EXPECT_EQ(rect->rotation(), Quaternion::identity());
}

TEST_F(Dial, TheMouseIsPlacedInTheRectThroughTheUICamera) {
    // A UI camera looking at (1000, 0) from the screen's centre; a small dial there is under the
    // mouse only as that camera sees it.
    Engine::GameObject* cameraObject = Engine::GameObject::Create("ui camera");
    cameraObject->transform()->SetPosition({1000, 0, -10});
    auto* camera = cameraObject->AddComponent<Engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 640;
    rect->SetSizeDelta({100, 100});
    rect->SetPosition({1000, 0, 0});
    Press();
    Frame({360, 640}, 0, 1);
    EXPECT_NEAR(Turn(), 0, 1e-3f);  // as an overlay the dial lies far from the mouse

    Corvane::XUIManager::Instance()->UICamera = camera;
    rect->SetRotation(Quaternion::identity());
    Frame({360, 640}, 0, 1);
    EXPECT_NEAR(Turn(), -10, 1e-3f);  // left of the split
    EXPECT_NEAR(test->temp.x, 0, 1e-3f);
    EXPECT_NEAR(test->temp.y, 0, 1e-3f);
}

TEST(TestComponent, AnObjectWithoutARectLogsOnceAndTheFrameGoesOn) {
    Corvane::SingletonState::ResetAll();
    Engine::TestWorld world;
    Engine::LogCapture log;
    Engine::GameObject* go = Engine::GameObject::Create("plain");
    auto* test = go->AddComponent<Corvane::Test>();
    world.Tick();
    test->OnPress(go, true);
    world.Frames(3);
    EXPECT_EQ(log.entries().size(), 1u);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Test: \"plain\" has no rect transform"));
    EXPECT_FALSE(test->onPress);
    Corvane::SingletonState::ResetAll();
}

class TestEffects : public TestAssets::AssetsTest {
protected:
    TestEffects() {
        files.File("eff_danding_admission", "eff_danding_admission.prefab", R"({"name":"admission"})")
            .File("eff_danding_skill2_cast", "eff_danding_skill2_cast.prefab", R"({"name":"skill2"})");
        Pack();
        test = Engine::GameObject::Create("host")->AddComponent<Corvane::Test>();
    }
    Corvane::Test* test = nullptr;
};

TEST_F(TestEffects, EachButtonReplacesTheShownEffectAndAMissingOneLogsAndShowsNone) {
    test->OnBtnClick1();
    Engine::GameObject* first = test->effectGo.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "admission");
    const Engine::Handle<Engine::GameObject> firstHandle(first);

    test->OnBtnClick2();
    world.Tick();
    EXPECT_FALSE(firstHandle);  // the one shown before is destroyed
    ASSERT_TRUE(test->effectGo);
    EXPECT_EQ(test->effectGo.Get()->name(), "skill2");
    const Engine::Handle<Engine::GameObject> second = test->effectGo;

    log.Clear();
    test->OnBtnClick3();  // no such bundle
    world.Tick();
    EXPECT_FALSE(second);
    EXPECT_FALSE(test->effectGo);
    size_t own = 0;
    for (const auto& e : log.entries()) own += e.message.rfind("Test: ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(own, 1u);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Test: no effect eff_danding_att_cast"));

    test->OnBtnClick1();  // still usable
    EXPECT_EQ(test->effectGo.Get()->name(), "admission");

    // Each load took a reference on its bundle; the test hands them back for the balance check.
    store().UnLoadBundle("eff_danding_admission");
    store().UnLoadBundle("eff_danding_admission");
    store().UnLoadBundle("eff_danding_skill2_cast");
}

}  // namespace
