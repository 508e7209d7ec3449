#pragma once
// Screen capture into a texture of the screen's current size. As on a device, the screen is only
// complete at the end of a frame: a capture asked elsewhere is refused with an error line. Every
// capture is counted, so tests see how many were taken.
#include <memory>

#include "engine/assets/Texture2D.h"

namespace Engine {

class ScreenCapture {
public:
    static std::shared_ptr<Texture2D> CaptureScreenshotAsTexture();
    // Captures taken in the current world.
    static int captureCount();
};

}  // namespace Engine
