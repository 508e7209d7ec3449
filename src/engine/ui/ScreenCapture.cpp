#include "engine/ui/ScreenCapture.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"

namespace Engine {

namespace {
struct Counter {
    uint32_t world = 0;
    int count = 0;
};

Counter& CounterOfCurrentWorld() {
    static Counter counter;
    World* world = World::Current();
    const uint32_t serial = world ? world->serial() : 0;
    if (counter.world != serial) counter = {serial, 0};
    return counter;
}
}  // namespace

std::shared_ptr<Texture2D> ScreenCapture::CaptureScreenshotAsTexture() {
    World* world = World::Current();
    if (!world || !world->inEndOfFrame()) {
        Log::Error("CaptureScreenshotAsTexture: the screen can be read only at the end of a frame");
        return nullptr;
    }
    ++CounterOfCurrentWorld().count;
    return std::make_shared<Texture2D>("screenshot", TextureData{Screen::width(), Screen::height()});
}

int ScreenCapture::captureCount() { return CounterOfCurrentWorld().count; }

}  // namespace Engine
