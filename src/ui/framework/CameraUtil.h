#pragma once
// Screen size and scales against the 720x1280 design size, and world points put into design units
// or onto the UI canvas; plus the camera component that keeps tall screens showing the authored
// width.
#include <cstdint>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Vector3.h"
#include "engine/ui/Vector2.h"

namespace Engine {
class Camera;
}

namespace Corvane {

class CameraUtil {
public:
    // The screen in pixels, read on first use and kept for the world. A read during a screenshot
    // capture (the screen shrunk for it) answers the live size and keeps nothing.
    static int32_t ScreenWidth();
    static int32_t ScreenHeight();
    // 720 / ScreenWidth and 1280 / ScreenHeight.
    static float WidthScale();
    static float HeightScale();
    // The point relative to the screen centre in design units; (x, y) without a main camera.
    static Engine::Vector2 WorldToScreenPoint(Engine::Vector3 position);
    // The point as a local point of the UI canvas through the UI camera; (x, y) without a main
    // camera, (0, 0) when the conversion fails.
    static Engine::Vector2 WorldToUiPoint(Engine::Vector3 position);
};

// On creation, narrows the camera's orthographic size on screens narrower than 9:16 and turns
// multi-sampling and high dynamic range off; on destruction gives its target texture back to the
// temporary pool.
class CameraOrthographicSize : public Engine::MonoBehaviour {
public:
    float m_OrthographicSize = 0;

    void Awake() override;
    void OnDestroy() override;
    std::unique_ptr<Engine::Component> Clone() const override {
        return std::make_unique<CameraOrthographicSize>(*this);
    }
};

}  // namespace Corvane
