#pragma once
// Small components that page assets put on UI objects to show something: a blurred copy of the
// screen, an image with a polygon hit area, an image read from the packaged data, a sprite mask
// sized to its rect, and a switch that hides objects outside the build's publishing areas.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Camera.h"
#include "engine/ui/ICanvasRaycastFilter.h"
#include "engine/ui/Image.h"
#include "engine/ui/RenderTexture.h"
#include "framework/core/FieldAttributes.h"
#include "ui/framework/TreeRef.h"

namespace Engine {
class CanvasGroup;
class Material;
class PolygonCollider2D;
class RawImage;
class Texture2D;
}  // namespace Engine

namespace Corvane {

// Shows a blurred copy of the current screen in a raw image. Enabling asks the UI manager for a
// screenshot (at most once a second); the answer is down-sampled and blurred in four-tap passes
// through one shared material, "UI/Material/BlurEffectMat" of the built-in resources, loaded on
// first use. The object is transparent while its capture is pending.
class BlurTextureMaker : public Engine::MonoBehaviour {
public:
    static constexpr const char* kMaterialPath = "UI/Material/BlurEffectMat";
    static constexpr float kMinInterval = 1.0f;  // real seconds between captures

    BlurTextureMaker() = default;
    BlurTextureMaker(const BlurTextureMaker& other);

    TreeRef rawImage;  // the raw image that shows the result
    int32_t iterations = 3;
    float blurSpread = 0.1f;
    std::shared_ptr<Engine::RenderTexture> mRT;  // the held result
    bool isScreenshot = false;                     // a capture is pending
    float time = 0;                                // real time of the last capture
    Engine::Handle<Engine::CanvasGroup> canvasGroup;

    // The blurred copy of `texture` in a temporary texture of an eighth of the screen, now held
    // in mRT (a held one is given back first); `texture` itself when the blur shader cannot run
    // here. The screenshot stays its owner's: every request of one capture shares it.
    std::shared_ptr<Engine::Texture2D> Generate(const std::shared_ptr<Engine::Texture2D>& texture);
    // Down-samples `source` to an eighth in a four-tap pass, blurs it `iterations` times with
    // spreading taps, and copies the result into `destination`.
    void RenderImage(const std::shared_ptr<Engine::Texture2D>& source,
                     const std::shared_ptr<Engine::RenderTexture>& destination);
    // Gives back a temporary texture; nothing for null.
    void Destroy(const std::shared_ptr<Engine::RenderTexture>& texture);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // A held result goes back to the pool with the maker.
    void OnDestroy() override;
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<BlurTextureMaker>(*this); }

private:
    void Captured(const std::shared_ptr<Engine::Texture2D>& texture);
};

// An image that takes pointer hits only inside the polygon collider of its object.
class PolygonImage : public Engine::Image, public Engine::ICanvasRaycastFilter {
public:
    PolygonImage() = default;
    PolygonImage(const PolygonImage& other) : Engine::Image(other) {}

    // The screen point goes through the event camera into the world when there is one; without a
    // camera (or without a collider) the point is used as it is.
    bool IsRaycastLocationValid(Engine::Vector2 screen, const Engine::Camera* eventCamera) override;
    // The editor's add or reset step: a full redraw, and the collider's outline becomes the rect's
    // four corners (top-right, bottom-right, bottom-left, top-left).
    void Reset();

    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<PolygonImage>(*this); }

private:
    Engine::PolygonCollider2D* Polygon();
    Engine::Handle<Engine::PolygonCollider2D> polygon_;  // fetched on first use
};

// Shows an image file of the packaged data in the raw image of its object. The first image loaded
// is shared by every later instance for the rest of the run (the current world), whatever their
// names; a load that failed keeps nothing, so a later instance tries again.
class ReadLocalImage : public Engine::MonoBehaviour {
public:
    // How an Android build reads a packaged file (the SDK bridge binds it); empty answer: none.
    using Reader = std::function<std::optional<std::vector<uint8_t>>(const std::string& path)>;
    // Until one is bound, Android reads the packaged folder as the other platforms do.
    static void SetAndroidReader(Reader reader);

    std::string imageName = "Login_screen_bg.jpg";
    int32_t width = 1024;
    int32_t height = 1024;
    Engine::Handle<Engine::RawImage> rawImage;

    // The texture of the PNG or JPEG file at `path` below the packaged data folder, of the image's
    // own size, stored as the shared texture; null after "Load:" and the reason at error level. A
    // path that leaves the folder (absolute, or with a ".." part) is refused so.
    std::shared_ptr<Engine::Texture2D> GetTexrture2DFromPath(const std::string& path);
    // The shared texture of the current world; null before the first load.
    static std::shared_ptr<Engine::Texture2D> SharedTexture();

    void Awake() override;
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<ReadLocalImage>(*this); }
};

// Sizes a world-space sprite mask to cover its UI rect: the object's scale is the rect's size
// times `scale` (z 0). Runs when its rect changes size and on the editor's validation.
class UISpriteMask : public Engine::MonoBehaviour {
public:
    float scale = 1;

    void Set();
    void OnValidate() { Set(); }
    // The editor's add or reset step: with a sprite on the object's mask, `scale` is 100 over the
    // sprite's pixel width; then Set.
    void Reset();

    void OnRectTransformDimensionsChange() override { Set(); }
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<UISpriteMask>(*this); }
};

// Hides its object when enabled unless the build's publishing area is in `mask` (area 1 is bit 0).
// An area outside 1-32 is never in it.
class VC_Display : public Engine::MonoBehaviour {
public:
    int32_t mask = 0;
    static constexpr MaskAttr kMaskAttr{"显示版本", PublishingAreas::kDisplayNames};  // bit n - 1: area n

    void OnEnable() override;
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<VC_Display>(*this); }
};

}  // namespace Corvane
