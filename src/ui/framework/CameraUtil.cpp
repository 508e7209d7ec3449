/*
 * Converts world points into UI coordinates and adjusts a camera when it is created. The scales
 * and the centre-relative conversion all draw on one screen size, cached per world, so they agree
 * with each other within a world.
 */
#include "ui/framework/CameraUtil.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Camera.h"
#include "engine/ui/PerWorld.h"
#include "engine/ui/RenderTexture.h"
#include "ui/framework/GameUtil.h"
#include "ui/framework/XUIManager.h"

namespace Corvane {

namespace {

constexpr float kDesignWidth = 720;
constexpr float kDesignHeight = 1280;
constexpr float kDesignAspect = 0.5625f;  // 9:16

// `kept` tells a stored size from the zeros of a fresh cache.
struct ScreenCache {
    bool kept = false;
    int32_t width = 0, height = 0;
};

bool Capturing() {
    // With no UI manager, no capture is assumed and the size may be kept.
    const XUIManager* ui = XUIManager::Instance();
    return ui && ui->waitScreenshot;
}

ScreenCache ScreenSize() {
    ScreenCache& cache = Engine::OfCurrentWorld<ScreenCache>();
    // Tested before the capture check, so a size kept earlier is still the answer during a
    // capture.
    if (cache.kept) return cache;
    const ScreenCache live{false, Engine::Screen::width(), Engine::Screen::height()};
    if (Capturing()) return live;
    cache = live;
    cache.kept = true;
    return cache;
}

}  // namespace

int32_t CameraUtil::ScreenWidth() { return ScreenSize().width; }
int32_t CameraUtil::ScreenHeight() { return ScreenSize().height; }
float CameraUtil::WidthScale() { return kDesignWidth / float(ScreenWidth()); }
float CameraUtil::HeightScale() { return kDesignHeight / float(ScreenHeight()); }

Engine::Vector2 CameraUtil::WorldToScreenPoint(Engine::Vector3 position) {
    const Engine::Camera* camera = Engine::Camera::main();
    if (!camera) return {position.x, position.y};
    const Engine::Vector3 p = camera->WorldToScreenPoint(position);
    // The larger scale wins. On 1080x2400 the scales are about 0.667 and 0.533, so 0.667 applies
    // to both axes and the right edge, 540 pixels from the centre, lands at 360.
    const float scale = std::max(WidthScale(), HeightScale());
    return {(p.x - float(ScreenWidth() / 2)) * scale, (p.y - float(ScreenHeight() / 2)) * scale};
}

Engine::Vector2 CameraUtil::WorldToUiPoint(Engine::Vector3 position) {
    const Engine::Camera* camera = Engine::Camera::main();
    if (!camera) return {position.x, position.y};
    const Engine::Vector3 p = camera->WorldToScreenPoint(position);
    const XUIManager* ui = XUIManager::Instance();
    return GameUtil::ScreenPointToLocalPointInRectangle(ui ? ui->canvasTrans.Get() : nullptr, p);
}

void CameraOrthographicSize::Awake() {
    auto* camera = gameObject()->GetComponent<Engine::Camera>();
    if (!camera) return;
    // Saved before any change, so the authored size stays readable.
    m_OrthographicSize = camera->orthographicSize;
    const float aspect = camera->aspect();
    if (aspect < kDesignAspect) camera->orthographicSize = aspect / kDesignAspect * m_OrthographicSize;
    camera->allowMSAA = false;
    camera->allowHDR = false;
}

void CameraOrthographicSize::OnDestroy() {
    auto* camera = gameObject()->GetComponent<Engine::Camera>();
    // Expects any target texture still set at this point to have come from the temporary pool.
    if (camera && camera->targetTexture) Engine::RenderTexture::ReleaseTemporary(camera->targetTexture);
}

}  // namespace Corvane
