/*
 * Checks that a screenshot is refused with an error outside the end of a frame, and that one taken
 * there has the screen size in force at that moment.
 */
#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "engine/core/Screen.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/ScreenCapture.h"

using namespace Engine;

namespace {

struct Host : MonoBehaviour {};

TEST(ScreenCapture, OnlyAtTheEndOfAFrameAtTheCurrentScreenSize) {
    TestWorld world;
    LogCapture log;
    EXPECT_FALSE(ScreenCapture::CaptureScreenshotAsTexture());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "end of a frame"));
    EXPECT_EQ(ScreenCapture::captureCount(), 0);

    Screen::SetResolution(1080, 2340);
    std::shared_ptr<Texture2D> shot;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    // The output address is passed as a parameter because the coroutine keeps its parameters,
    // while a captured pointer would be gone with the temporary lambda before the tick resumes it.
    host->StartCoroutine([](std::shared_ptr<Texture2D>* out) -> Routine {
        Screen::SetResolution(135, 292);
        co_await WaitForEndOfFrame{};
        *out = ScreenCapture::CaptureScreenshotAsTexture();
        Screen::SetResolution(1080, 2340);
    }(&shot));
    world.Tick();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 135);
    EXPECT_EQ(shot->height(), 292);
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(ScreenCapture::captureCount(), 1);
}

}  // namespace
