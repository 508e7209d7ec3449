/*
 * Hands out a blank record with the screen's size as the screenshot, and keeps a count per world.
 */
#include "engine/ui/ScreenCapture.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/PerWorld.h"

namespace Engine {

namespace {
struct Captures {
    int count = 0;
};
}  // namespace

std::shared_ptr<Texture2D> ScreenCapture::CaptureScreenshotAsTexture() {
    World* world = World::Current();
    // Without a current world there is no frame to be at the end of, so that is refused too, and
    // refusals leave the count unchanged.
    if (!world || !world->inEndOfFrame()) {
        Log::Error("CaptureScreenshotAsTexture: the screen can be read only at the end of a frame");
        return nullptr;
    }
    ++OfCurrentWorld<Captures>().count;
    return std::make_shared<Texture2D>("screenshot", TextureData{Screen::width(), Screen::height()});
}

int ScreenCapture::captureCount() { return OfCurrentWorld<Captures>().count; }

}  // namespace Engine
