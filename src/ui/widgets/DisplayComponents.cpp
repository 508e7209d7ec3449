/*
 * Implements five independent display components. The blur maker runs from OnEnable through an
 * asynchronous screenshot to Captured, which generates the texture and shows it; mRT and the time
 * of the last capture decide when a result is reused or given back. The local image reader turns
 * packaged bytes into a texture kept once per world, as is the blur material. The others derive a
 * hit area, a scale or visibility from their object's current state.
 */
#include "ui/widgets/DisplayComponents.h"

#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/assets/Material.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/ImageHeader.h"
#include "engine/ui/PerWorld.h"
#include "engine/ui/PolygonCollider2D.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteMask.h"
#include "framework/core/AppConstLua.h"
#include "ui/framework/XUIManager.h"

namespace Corvane {

namespace {

using Engine::RenderTexture;

constexpr int kDownSample = 8;

// The loaded flag is separate from the pointer so that a failed load is remembered too and not
// repeated on each request.
struct BlurShared {
    bool loaded = false;
    std::shared_ptr<Engine::Material> material;
};

const std::shared_ptr<Engine::Material>& BlurMaterial() {
    BlurShared& shared = Engine::OfCurrentWorld<BlurShared>();
    if (!shared.loaded) {
        shared.loaded = true;
        shared.material = Engine::Resources::Load<Engine::Material>(BlurTextureMaker::kMaterialPath);
    }
    return shared.material;
}

// Four sample offsets on the diagonals, o away from the centre on both axes; a larger o blurs
// wider.
std::vector<Engine::Vector2> Taps(float o) { return {{-o, -o}, {-o, o}, {o, o}, {o, -o}}; }

void SetAlpha(const Engine::Handle<Engine::CanvasGroup>& group, float alpha) {
    if (Engine::CanvasGroup* g = group.Get()) g->alpha = alpha;
}

}  // namespace

// --- BlurTextureMaker ----------------------------------------------------------------------------

BlurTextureMaker::BlurTextureMaker(const BlurTextureMaker& other)
    : Engine::MonoBehaviour(other),
      rawImage(other.rawImage.ForCopy(other.gameObject() ? other.transform() : nullptr)),
      iterations(other.iterations),
      blurSpread(other.blurSpread) {}

void BlurTextureMaker::Awake() { canvasGroup = Engine::Handle<Engine::CanvasGroup>(GetComponent<Engine::CanvasGroup>()); }

void BlurTextureMaker::OnEnable() {
    rawImage.Resolve(transform());
    if (!rawImage.alive() || isScreenshot) return;
    const float now = Engine::Time::realtimeSinceStartup();
    // Within a second of the last capture the image keeps the texture it has.
    if (now - time < kMinInterval) return;
    // A missing manager returns before the flag and time are set, so the next enabling can try
    // again.
    XUIManager* ui = XUIManager::Instance();
    if (!ui) {
        Engine::Log::Error("BlurTextureMaker: no UI manager to capture the screen");
        return;
    }
    // The state is set before the request, because Captured undoes it: if the answer came during
    // the call, setting it afterwards would leave the object transparent and pending.
    isScreenshot = true;
    time = now;
    SetAlpha(canvasGroup, 0);
    ui->CaptureScreenshot([self = Engine::Handle<BlurTextureMaker>(this)](const std::shared_ptr<Engine::Texture2D>& t) {
        self.Call([&](BlurTextureMaker& maker) { maker.Captured(t); });
    });
}

void BlurTextureMaker::Captured(const std::shared_ptr<Engine::Texture2D>& texture) {
    rawImage.Resolve(transform());
    auto* image = rawImage.As<Engine::RawImage>();
    if (!image) return;
    image->SetTexture(Generate(texture));
    SetAlpha(canvasGroup, 1);
    isScreenshot = false;
}

void BlurTextureMaker::OnDisable() {
    // A result less than a second old is kept, since enabling again within that second makes no
    // new capture. Captured at 10.0 and disabled at 10.4, it is still there at 10.6; disabled at
    // 12.0, it is released, and time 0 lets a later enabling capture at once.
    if (isScreenshot || Engine::Time::realtimeSinceStartup() - time < kMinInterval) return;
    isScreenshot = false;
    time = 0;
    Destroy(mRT);
    mRT.reset();
}

void BlurTextureMaker::OnDestroy() {
    Destroy(mRT);
    // Clearing the pointer after the release keeps the same texture from being given back twice;
    // after OnDisable has released it, this method finds null.
    mRT.reset();
}

std::shared_ptr<Engine::Texture2D> BlurTextureMaker::Generate(const std::shared_ptr<Engine::Texture2D>& texture) {
    const std::shared_ptr<Engine::Material>& material = BlurMaterial();
    // These cases return the input as it is, even null, and leave a held result in place.
    if (!material || !material->shaderSupported() || !texture) return texture;
    Destroy(mRT);
    mRT = RenderTexture::GetTemporary(Engine::Screen::width() / kDownSample, Engine::Screen::height() / kDownSample, 0);
    RenderImage(texture, mRT);
    return mRT;
}

void BlurTextureMaker::RenderImage(const std::shared_ptr<Engine::Texture2D>& source,
                                   const std::shared_ptr<RenderTexture>& destination) {
    const std::shared_ptr<Engine::Material>& material = BlurMaterial();
    if (!source || !material) return;
    const int w = source->width() / kDownSample;
    const int h = source->height() / kDownSample;
    // The sizes come from the source by integer division: 1920 x 1080 becomes 240 x 135. The final
    // Blit bridges a difference from the destination's screen-based size.
    std::shared_ptr<RenderTexture> a = RenderTexture::GetTemporary(w, h, 0);
    Engine::Graphics::BlitMultiTap(source, a, material, Taps(1));
    for (int32_t i = 0; i < iterations; ++i) {
        std::shared_ptr<RenderTexture> b = RenderTexture::GetTemporary(w, h, 0);
        // With blurSpread 0.1 and three passes the offsets are 0.5, 0.6 and 0.7. Each pass reads a
        // and writes b, then a is released and b takes its place, so no more than two temporaries
        // are held; with no iterations the down-sampled copy goes straight to the destination.
        Engine::Graphics::BlitMultiTap(a, b, material, Taps(blurSpread * float(i) + 0.5f));
        RenderTexture::ReleaseTemporary(a);
        a = std::move(b);
    }
    Engine::Graphics::Blit(a, destination);
    RenderTexture::ReleaseTemporary(a);
}

void BlurTextureMaker::Destroy(const std::shared_ptr<RenderTexture>& texture) {
    if (texture) RenderTexture::ReleaseTemporary(texture);
}

// --- PolygonImage --------------------------------------------------------------------------------

Engine::PolygonCollider2D* PolygonImage::Polygon() {
    // Looks again while the handle is empty or dead, so a collider added later is still found.
    if (!polygon_.Get()) polygon_ = Engine::Handle<Engine::PolygonCollider2D>(GetComponent<Engine::PolygonCollider2D>());
    return polygon_.Get();
}

bool PolygonImage::IsRaycastLocationValid(Engine::Vector2 screen, const Engine::Camera* eventCamera) {
    Engine::Vector2 point = screen;
    if (eventCamera) {
        const Engine::Vector3 world = eventCamera->ScreenToWorldPoint({screen.x, screen.y, 0});
        point = {world.x, world.y};
    }
    const Engine::PolygonCollider2D* polygon = Polygon();
    // Without a collider no point counts as inside, so the image takes no hits.
    return polygon && polygon->OverlapPoint(point);
}

void PolygonImage::Reset() {
    SetAllDirty();
    Engine::PolygonCollider2D* polygon = Polygon();
    const Engine::RectTransform* rect = rectTransform();
    if (!polygon || !rect) return;
    const Engine::Vector2 size = rect->rect().size();
    const float w = size.x / 2, h = size.y / 2;
    // The corners lie around the local origin: a 200 x 100 rect gives (100, 50), (100, -50),
    // (-100, -50), (-100, 50).
    polygon->points = {{w, h}, {w, -h}, {-w, -h}, {-w, h}};
}

// --- ReadLocalImage ------------------------------------------------------------------------------

namespace {

struct LocalImageShared {
    std::shared_ptr<Engine::Texture2D> texture;
};

// One reader for the whole process, unlike the texture, which belongs to a world. As a local
// static it exists from the first call, however early that comes.
ReadLocalImage::Reader& AndroidReader() {
    static ReadLocalImage::Reader reader;
    return reader;
}

// The local time as "yyyy-MM-dd hh:mm:ss:ffff" (the hour on the 12-hour dial, as that pattern
// writes it; ten-thousandths from the millisecond count).
std::string LocalStamp() {
    const int64_t ms = Engine::LocalClock::NowMilliseconds();
    // Division rounds towards zero, so times before the epoch need a correction to round down: -1
    // ms becomes second -1 with 999 ms left.
    const std::time_t seconds = std::time_t(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    const int64_t rest = ((ms % 1000) + 1000) % 1000;
    std::tm tm{};
    // The milliseconds are already local time, so the UTC conversion is used; a local one would
    // apply the zone offset twice.
    gmtime_r(&seconds, &tm);
    const int hour = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d:%04d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, hour, tm.tm_min, tm.tm_sec, int(rest * 10));
    return text;
}

std::vector<uint8_t> ReadPackaged(const std::string& path) {
    const std::filesystem::path relative(path);
    if (path.empty() || relative.is_absolute()) throw std::runtime_error("no packaged path: " + path);
    // The test is per path part and comes before either source is read: "a/../b" is refused even
    // though it stays inside the folder, while "a..b" passes.
    for (const auto& part : relative)
        if (part == "..") throw std::runtime_error("no packaged path: " + path);
    if (Engine::Application::platform() == Engine::RuntimePlatform::Android && AndroidReader()) {
        // The bound reader receives the path relative to the packaged data, not joined to a
        // folder.
        std::optional<std::vector<uint8_t>> bytes = AndroidReader()(path);
        if (!bytes) throw std::runtime_error("no bytes for " + path);
        return std::move(*bytes);
    }
    const std::string file = Engine::Application::streamingAssetsPath() + "/" + path;
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Binding an empty reader brings back reading from the folder.
void ReadLocalImage::SetAndroidReader(Reader reader) { AndroidReader() = std::move(reader); }

std::shared_ptr<Engine::Texture2D> ReadLocalImage::SharedTexture() {
    return Engine::OfCurrentWorld<LocalImageShared>().texture;
}

std::shared_ptr<Engine::Texture2D> ReadLocalImage::GetTexrture2DFromPath(const std::string& path) {
    Engine::Log::Error("GetTexrture2DFromPath start: " + LocalStamp());
    try {
        const std::vector<uint8_t> bytes = ReadPackaged(path);
        std::string reason;
        // The image size is taken from the file's header, and the texture is created with that
        // width and height.
        const std::optional<Engine::ImageSize> size = Engine::ImageHeader::Read(bytes, reason);
        if (!size) throw std::runtime_error(reason);
        auto texture = std::make_shared<Engine::Texture2D>(path, Engine::TextureData{size->width, size->height});
        // Stored after the steps that can throw, so a failed load leaves an earlier shared texture
        // in place. A direct call does not consult the shared texture first; it reads the file and
        // replaces it.
        Engine::OfCurrentWorld<LocalImageShared>().texture = texture;
        Engine::Log::Error("GetTexrture2DFromPath end: " + LocalStamp());
        return texture;
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("Load:") + e.what());
        return nullptr;
    }
}

void ReadLocalImage::Awake() {
    rawImage = Engine::Handle<Engine::RawImage>(GetComponent<Engine::RawImage>());
    std::shared_ptr<Engine::Texture2D> texture = SharedTexture();
    // The name matters just while nothing is shared yet. If the load fails, the raw image is given
    // a null texture.
    if (!texture) texture = GetTexrture2DFromPath(imageName);
    if (Engine::RawImage* image = rawImage.Get()) {
        image->SetTexture(std::move(texture));
    } else {
        Engine::Log::Error("ReadLocalImage: no raw image on " + gameObject()->name());
    }
}

// --- UISpriteMask, VC_Display --------------------------------------------------------------------

void UISpriteMask::Set() {
    const Engine::Transform* t = transform();
    if (!t->isRectTransform()) return;
    const Engine::Vector2 size = static_cast<const Engine::RectTransform*>(t)->rect().size();
    // The same factor applies to both axes: a 200 x 100 rect with scale 0.5 gives (100, 50, 0).
    transform()->SetLocalScale({size.x * scale, size.y * scale, 0});
}

void UISpriteMask::Reset() {
    const Engine::SpriteMask* mask = GetComponent<Engine::SpriteMask>();
    // A sprite 50 pixels wide gives scale 2. The zero test avoids a division by zero and keeps the
    // present scale.
    if (mask && mask->sprite() && mask->sprite()->rect()[2] != 0) scale = 100 / mask->sprite()->rect()[2];
    Set();
}

void VC_Display::OnEnable() {
    const int32_t area = AppConstLua::Area;
    // Mask 5 has bits 0 and 2 set, so areas 1 and 3 are shown. The range test comes first because
    // a shift by a negative count or by 32 and more is undefined, and the unsigned cast lets area
    // 32 use the sign bit.
    const bool shown = mask != 0 && area >= 1 && area <= 32 && (uint32_t(mask) >> uint32_t(area - 1) & 1u) != 0;
    // Nothing here switches the object back on; if it is activated again, the test runs again.
    if (!shown) gameObject()->SetActive(false);
}

}  // namespace Corvane
