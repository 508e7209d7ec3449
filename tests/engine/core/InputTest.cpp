/*
 * Checks that injected input is queued and takes effect at the Input phase of the next frame. The
 * tests inject pointer, key or axis events, call Tick, and read the state back through the static
 * Input functions. Down and up flags and the event lists last for a single frame, while held
 * buttons, the pointer position and axis values persist. The state belongs to the current world,
 * so a nested world neither sees nor disturbs the outer one's.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"

using namespace Engine;

namespace {

// The pointer state as one line: position, then held/down/up of buttons 0 and 1.
std::string Pointer() {
    const Vector2 p = Input::mousePosition();
    std::string s = std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
    // Each button gives three characters, with a dash for a flag that is off: "HD-" means held and
    // pressed this frame, "-DU" pressed and released within it.
    for (int b = 0; b < 2; ++b)
        s += std::string(" ") + (Input::GetMouseButton(b) ? "H" : "-") + (Input::GetMouseButtonDown(b) ? "D" : "-") +
             (Input::GetMouseButtonUp(b) ? "U" : "-");
    return s;
}

TEST(Input, InjectedPointerIsAppliedAtTheNextInputPhaseBeforeItsHooks) {
    TestWorld world;
    std::vector<std::string> seen;
    world->AddFrameHook(FramePhase::Input, [&] { seen.push_back(Pointer()); });
    Input::InjectPointerMove({5, 6});
    Input::InjectPointerDown({10, 20});
    EXPECT_EQ(Pointer(), "0,0 --- ---");  // nothing before the frame
    world.Tick();
    Input::InjectPointerDown({30, 40}, 1);
    world.Tick();
    world.Tick();
    // A press and release in one frame: down and up, not held; the last event places the pointer.
    Input::InjectPointerUp({11, 21});
    Input::InjectPointerDown({12, 22});
    Input::InjectPointerUp({13, 23});
    Input::InjectPointerUp({14, 24}, 1);
    world.Tick();
    // Frame 1 ends at the press, not the earlier move. Frame 2 adds button 1 while button 0 stays
    // held without a new down. Frame 3 has no events, so only the held flags remain. In frame 4
    // button 0 goes up, down and up again, which sets both edge flags but leaves it not held.
    EXPECT_EQ(seen, (std::vector<std::string>{"10,20 HD- ---", "30,40 H-- HD-", "30,40 H-- H--",
                                              "14,24 -DU --U"}));
    ASSERT_EQ(Input::pointerEvents().size(), 4u);
    EXPECT_EQ(Input::pointerEvents()[0].kind, PointerEventKind::Up);
    EXPECT_EQ(Input::pointerEvents()[3].button, 1);
    // Sequence numbers grow in the order of injection, so a reader can put events in order.
    EXPECT_LT(Input::pointerEvents()[0].sequence, Input::pointerEvents()[3].sequence);
    world.Tick();
    EXPECT_EQ(Pointer(), "14,24 --- ---");
    EXPECT_TRUE(Input::pointerEvents().empty());

    // Buttons out of range are refused; reading them answers false.
    LogCapture log;
    Input::InjectPointerDown({1, 1}, 3);
    Input::InjectPointerUp({1, 1}, -1);
    world.Tick();
    // One error for each refused call; neither event reaches the list, so the frame sees no
    // pointer events.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no mouse button 3"));
    EXPECT_TRUE(Input::pointerEvents().empty());
    EXPECT_FALSE(Input::GetMouseButton(7) || Input::GetMouseButtonDown(-1) || Input::GetMouseButtonUp(3));
}

TEST(Input, KeysCountForTheirFrameAndAxesKeepTheLastValue) {
    TestWorld world;
    Input::InjectKeyDown(KeyCode::Return);
    Input::InjectKeyEvent({KeyEventType::KeyUp, KeyCode::Escape, 0});
    Input::SetAxisRaw("Horizontal", 0.5f);
    // Set twice before the frame: the later value wins, and until the Tick the axis still reads 0.
    Input::SetAxisRaw("Horizontal", -1.0f);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    world.Tick();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));  // only released
    // The list holds releases as well as presses, in the order injected, so the Escape release is
    // second although GetKeyDown ignores it.
    ASSERT_EQ(Input::keyEvents().size(), 2u);
    EXPECT_EQ(Input::keyEvents()[1].event.keyCode, KeyCode::Escape);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);

    LogCapture log;
    Input::SetAxisRaw("Horizontal", std::nanf(""));
    Input::SetAxisRaw("Vertical", INFINITY);
    world.Tick();
    // NaN and infinity are refused with an error each, so Horizontal keeps its -1 and Vertical its
    // initial 0.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));  // the next frame has no key events
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);  // kept until set again
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
}

TEST(Input, EachWorldHasItsOwn) {
    TestWorld first;
    Input::InjectPointerDown({3, 4});
    first.Tick();
    {
        TestWorld second;
        // The outer world holds button 0 at this point, but the newly made world is current and
        // starts with none.
        EXPECT_FALSE(Input::GetMouseButton(0));
        Input::InjectKeyDown(KeyCode::Tab);
        second.Tick();
        EXPECT_TRUE(Input::GetKeyDown(KeyCode::Tab));
        EXPECT_TRUE(Input::pointerEvents().empty());
    }
    // Once the inner world is gone the outer one answers again, with its button still held and
    // without the inner world's Tab.
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), (Vector2{3, 4}));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Tab));
}

}  // namespace
