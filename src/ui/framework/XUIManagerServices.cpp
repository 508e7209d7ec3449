// The UI manager's services besides pages: pooled effects, head images, screenshots, the
// per-frame click effect, and the few members only scripts reach.
#include <exception>
#include <string_view>

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/http/HttpTexture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/ScreenCapture.h"
#include "framework/assets/AssetBundleManager.h"
#include "framework/assets/AssetManager.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/core/AppConstLua.h"
#include "ui/framework/UIEffectSortOrder.h"
#include "ui/framework/UISortOrder.h"
#include "ui/framework/XUIManager.h"
#include "ui/widgets/ScreenClickEffect.h"

namespace Corvane {

namespace {

GameObjectPool* Pool() { return GamePoolManager::CurrentObjPool(); }

// The index fills the high 32 bits and the generation the low 32, so index 3 with generation 2
// gives 0x300000002. The cast comes first so that the shift runs in 64 bits and keeps the index.
// An id that reuses an index with a new generation gets a different key.
uint64_t KeyOf(Engine::ComponentId id) { return uint64_t(id.index) << 32 | id.generation; }

// Puts the screen back and ends the capture however the routine ends: done, failed or stopped.
struct CaptureScope {
    // Held as a handle because the routine may be torn down after the manager is gone; the
    // destructor then restores the resolution and skips the flag.
    Engine::Handle<XUIManager> manager;
    int width;
    int height;
    ~CaptureScope() {
        Engine::Screen::SetResolution(width, height);
        if (XUIManager* m = manager.Get()) m->waitScreenshot = false;
    }
};

}  // namespace

// Either pointer may be null. Nothing is changed unless a page order is found from `root` and the
// effect carries its own sort order component.
void XUIManager::AlignEffect(Engine::GameObject* effect, Engine::GameObject* root) {
    const UISortOrder* page = root ? root->GetComponentInParent<UISortOrder>() : nullptr;
    if (auto* order = effect ? effect->GetComponent<UIEffectSortOrder>() : nullptr; page && order)
        order->SetBaseOrder(page->BaseOrder());
}

void XUIManager::AsyncLoadUIEffect(const std::string& name, Engine::GameObject* root, const ScriptRef& fn,
                                   bool isSelf) {
    // The root is kept as a handle, since it may be destroyed during the wait or the load. The
    // lambdas capture no `this`: they use only their copies and static functions.
    WaitFrameDo(1, [name, at = Engine::Handle<Engine::GameObject>(root), fn, isSelf] {
        GameObjectPool* pool = Pool();
        if (!pool) return;
        pool->GetToCacheAsync(
            name,
            [at, fn](Engine::GameObject* effect) {
                // A root that has gone skips the alignment alone; the effect is still handed to
                // `fn`.
                if (Engine::GameObject* rootObj = at.Get(); rootObj && !rootObj->isDestroyed())
                    AlignEffect(effect, rootObj);
                UiScript::Call(fn, effect);
            },
            isSelf);
    });
}

void XUIManager::ReturnUIEffect(Engine::GameObject* effect, const std::string& key) {
    if (GameObjectPool* pool = Pool(); pool && effect) pool->RetrunToCache(effect, key, false);
}

Engine::Coroutine XUIManager::WaitFrameDo(int frameCount, std::function<void()> callback) {
    return StartCoroutine(FramesThen(frameCount, std::move(callback)));
}

// Both parameters are taken by value because the routine outlives the call that started it. A
// count of 2 waits for two ends of frames; 0 or less skips the loop and goes straight to the
// callback.
Engine::Routine XUIManager::FramesThen(int frameCount, std::function<void()> callback) {
    for (int i = 0; i < frameCount; ++i) co_await Engine::WaitForEndOfFrame{};
    if (callback) callback();
}

void XUIManager::DelayFrameDo(int frameCount, const ScriptRef& fn) {
    WaitFrameDo(frameCount, [fn] { UiScript::Call(fn); });
}

void XUIManager::SetTexture(Engine::RawImage* image, const std::string& url) {
    if (!image) return;
    // Hidden before anything else, so the previous head image is not on view while the new one is
    // being fetched.
    image->SetEnabled(false);
    const uint64_t key = KeyOf(Engine::IdOf(image));
    if (url.empty()) {
        // Forgetting the wanted URL makes a download still running for this image fill the cache
        // without showing its texture.
        headWanted_.erase(key);
        return;
    }
    if (auto cached = userHeadMap.find(url); cached != userHeadMap.end()) {
        // An older download may still be running for this image; without this erase it would
        // replace the cached texture when it ends.
        headWanted_.erase(key);
        image->SetTexture(cached->second);
        image->SetEnabled(true);
        return;
    }
    GetTexture(image, url);
}

Engine::Coroutine XUIManager::GetTexture(Engine::RawImage* image, const std::string& url) {
    // Recorded before the routine starts, because Download compares against it when it ends. If an
    // image asks for A and then B, A's end finds B here, leaves the entry alone and only caches;
    // B's end matches and is shown. A null image records nothing, yet its download still runs.
    if (image) headWanted_[KeyOf(Engine::IdOf(image))] = url;
    return StartCoroutine(Download(Engine::Handle<Engine::RawImage>(image), url));
}

Engine::Routine XUIManager::Download(Engine::Handle<Engine::RawImage> image, std::string url) {
    const std::string address = AppConstLua::HeadImgUrl() + url;
    std::shared_ptr<Engine::TextureOperation> request;
    // Without a client nothing is awaited and `request` stays empty. That is reported further
    // down, after the image's wanted entry has been settled.
    if (headHttp_) {
        request = Engine::GetTexture(*headHttp_, address);
        co_await request;
    }
    // The image follows this download only while it is the last one the image asked for.
    const uint64_t key = KeyOf(image.id());
    // Settled before the failure exits below, so a failed download leaves no entry of its own
    // behind. An entry holding another URL belongs to a later request and is kept.
    bool current = false;
    if (auto wanted = headWanted_.find(key); wanted != headWanted_.end() && wanted->second == url) {
        headWanted_.erase(wanted);
        current = true;
    }
    if (!request) {
        Engine::Log::Error("head image " + address + ": no HTTP client");
        co_return;
    }
    const std::shared_ptr<Engine::Texture2D> texture = request->texture();
    if (!texture) {
        Engine::Log::Error("head image " + address + ": " + request->error());
        co_return;
    }
    // Cached even when the image no longer wants it, so a later request for this URL needs no
    // download. When two downloads of one URL overlap, the first texture stays in the cache.
    userHeadMap.try_emplace(url, texture);
    // Resolved only now, since the image may have been destroyed while the download ran.
    Engine::RawImage* shown = image.Get();
    if (!current || !shown) co_return;
    shown->SetTexture(texture);
    shown->SetEnabled(true);
}

// This only queues; Update starts the capture, or one already under way answers the request if it
// is still working through the queue.
void XUIManager::CaptureScreenshot(ScreenshotCallback callback) { screenshotCallback.push_back(std::move(callback)); }

Engine::Coroutine XUIManager::Screenshot() {
    if (waitScreenshot) return {};
    return StartCoroutine(Capture());
}

Engine::Routine XUIManager::Capture() {
    waitScreenshot = true;
    // The current size must be read before the next line shrinks the screen, as the scope's
    // destructor restores exactly these values.
    const CaptureScope scope{Engine::Handle<XUIManager>(this), Engine::Screen::width(), Engine::Screen::height()};
    // Integer division: a 1920 by 1080 screen is captured at 240 by 135.
    Engine::Screen::SetResolution(scope.width / kScreenshotDivisor, scope.height / kScreenshotDivisor);
    co_await Engine::WaitForEndOfFrame{};
    // Screenshot can be called with nothing queued. Leaving here still restores the screen through
    // `scope`.
    if (screenshotCallback.empty()) co_return;
    const std::shared_ptr<Engine::Texture2D> texture = Engine::ScreenCapture::CaptureScreenshotAsTexture();
    // One at a time off the front: requests added by a callback are answered too, and a callback
    // that throws leaves only the unanswered ones queued.
    while (!screenshotCallback.empty()) {
        // Moved out and erased before the call, because a callback may queue another request and
        // make the vector reallocate. The one texture is shared by the callbacks answered in this
        // loop.
        ScreenshotCallback callback = std::move(screenshotCallback.front());
        screenshotCallback.erase(screenshotCallback.begin());
        if (callback) callback(texture);
    }
}

void XUIManager::Update() {
    Engine::EventSystem* events = Engine::EventSystem::current();
    if (clickEffect && events && events->GetMouseButtonDown()) {
        const Engine::Vector2 at = GetClickPosition();
        ScreenClickEffect("ui_dianji.prefab", kClickEffectLife, canvasTrans.Get(), {at.x, at.y, 0});
    }
    // The flag keeps later frames from starting a second capture while one is waiting. Requests
    // left over by a capture that failed are picked up here once its scope has cleared the flag.
    if (!screenshotCallback.empty() && !waitScreenshot) Screenshot();
}

const std::vector<std::string>& XUIManager::Patterns() {
    if (patternsLoaded_) return patterns;
    // Set before the load, so a missing file is tried and logged once; later calls return the list
    // as it stands.
    patternsLoaded_ = true;
    std::shared_ptr<Engine::TextAsset> text;
    if (Asset::AssetBundleManager* loader = Asset::AssetBundleManager::Instance())
        text = std::dynamic_pointer_cast<Engine::TextAsset>(loader->LoadAssetSync("chatpatterns.lua").target);
    // The bundle is unloaded whether or not the text was found, so the early return below leaves
    // nothing to release.
    if (Asset::AssetManager* store = Asset::AssetManager::Instance()) store->UnLoadBundle("chatpatterns");
    if (!text) {
        Engine::Log::Error("chatpatterns.lua: missing");
        return patterns;
    }
    patterns.clear();
    const std::string all = text->text();
    // Splits at each newline and drops carriage returns. The piece after the last newline is kept
    // too, so "a\r\nb\n" gives "a", "b" and an empty entry, and an empty text gives one empty
    // entry.
    for (size_t begin = 0;;) {
        const size_t end = all.find('\n', begin);
        std::string line = all.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        std::erase(line, '\r');
        patterns.push_back(std::move(line));
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    return patterns;
}

void XUIManager::OpenUrl(const std::string&, const ScriptRef&, const ScriptRef&) {
    Engine::Transform* top = TopRoot.Get();
    Engine::GameObject* page = Engine::Resources::Instantiate("ui_page_web", top);
    if (!page) return;
    page->transform()->SetLocalPosition(Engine::Vector3::zero());
    page->transform()->SetLocalScale(Engine::Vector3::one());
}

}  // namespace Corvane
