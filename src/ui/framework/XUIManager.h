#pragma once
// The UI manager: owns the UI root with its named nodes and camera, and gives the scripts their
// page operations. A page is the pooled asset "<name>.ui", placed under the page root (or the
// battle node), given a base sort order that stacks it above the page placed before it, and
// handed to the scripts as its node table. The page root's children are the page stack; each
// page's base lives in its UISortOrder. A masked page announces its base (UI_PAGECHANGED) when
// placed and, when given back, the base of the topmost remaining masked page. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/ui/Vector2.h"
#include "framework/core/Singleton.h"
#include "ui/framework/UiScript.h"
#include "ui/widgets/WindowLayer.h"

namespace Engine {
class Camera;
class IHttpClient;
class RawImage;
class Texture2D;
class Transform;
}  // namespace Engine

namespace Corvane {

class EventParam;
class UIGoTable;
class XUIBaseWindow;

class XUIManager : public Singleton<XUIManager> {
public:
    static constexpr float kParkX = 3000;  // where a two-frame page waits, off the view

    // The packaged materials of the grey-out helpers, by resource path (the engine keeps no
    // material records yet).
    std::string GrayscaleMat, GrayscaleMat2, MaskDefault;
    std::map<std::string, Engine::Handle<XUIBaseWindow>> m_WindowDict;
    std::vector<Engine::Handle<XUIBaseWindow>> m_WindowList;
    Engine::Handle<Engine::Transform> canvasTrans;
    Engine::Handle<Engine::Transform> uiRoot;
    Engine::Handle<Engine::GameObject> m_UIRootObject;
    Engine::Handle<Engine::Transform> battleUIRoot;
    Engine::Handle<Engine::GameObject> battleRootObject;
    Engine::Handle<Engine::Camera> UICamera;
    Engine::Handle<Engine::Transform> root;
    std::map<std::string, std::shared_ptr<Engine::Texture2D>> userHeadMap;
    std::vector<std::string> patterns;
    Engine::Handle<Engine::Transform> TopRoot;
    bool clickEffect = true;
    int32_t Layer_UI = 5;
    int32_t Layer_OutUI = 12;
    std::vector<std::function<void(const std::shared_ptr<Engine::Texture2D>&)>> screenshotCallback;
    bool waitScreenshot = false;
    std::queue<WindowLayer> windowLayers;  // nothing fills it

    // Reads "ClickEffect", finds the scene's "Canvas", the materials and layers, and gives the
    // pool its UI services.
    void Initialise() override;
    // Installs the UI root "<rootName>.ui" once; a second call does nothing.
    void ChangeUIRoot(const std::string& rootName);
    // Raises SCENE_PRESS with the flag.
    void OnPress(Engine::GameObject* obj, bool pressed);

    // The page's node table, or null (logged "no find ui:" and the name).
    ScriptRef LoadUI(const std::string& pageName, bool isSelf);
    ScriptRef LoadBattleUI(const std::string& pageName, bool isSelf);
    // Over two frames; `fn` gets the node table, or nil when the page is missing. Without the
    // target root `fn` is never called.
    void LoadUI(const std::string& pageName, const ScriptRef& fn, bool isSelf);
    void LoadBattleUI(const std::string& pageName, const ScriptRef& fn, bool isSelf);
    ScriptRef GetUITable(const std::string& pageName, Engine::Transform* targetRoot, bool isSelf);
    Engine::Coroutine GetUITable(const std::string& pageName, Engine::Transform* targetRoot,
                                 const ScriptRef& fn, bool isSelf);
    // Gives the page back to the pool one frame later.
    void ReturnUI(Engine::GameObject* pageObject);
    // Drops the pool entry of that name at the end of the next frame; `gc` is not used.
    void ClearUI(const std::string& name, bool gc);
    // Every page of the battle node, the page root and the top node goes: given back, then its
    // pool entry cleared, so the copies end destroyed and the bundle is released.
    void ReturnAllUI();
    // The pointer in the page root's local coordinates.
    Engine::Vector2 GetClickPosition();
    void ActiveBattleRoot(bool active);

    // An effect from the pool aligned with the sort order of the page above `root`.
    Engine::GameObject* SyncLoadUIEffect(const std::string& name, Engine::GameObject* root, bool isSelf);

    // The base of the topmost page under the page root whose table has ExistMask; 0 when none.
    int32_t TopMaskedBase() const;

    // Windows from the pool and registered-window pages
    using WindowCompletion = std::function<void()>;
    // The window of "<name>.ui" from the pool; null when the asset is missing ("no find ui:") or
    // carries no window (logged; the object goes back to the pool).
    XUIBaseWindow* GetUIToCache(const std::string& name, bool isSelf);
    // A HUD window under the battle node (`battleRoot`) or the page root, reset and enabled.
    // "ui_state" is taken as "ui_state" plus the current language number.
    XUIBaseWindow* GetBattleUI(const std::string& pageName, bool battleRoot);
    // A window on the top node, reset and active.
    XUIBaseWindow* ShowTips(const std::string& pageName);
    // Registered windows, by page name. ShowPage lower-cases the name; the others take it as is.
    virtual void ShowPage(const std::string& pageName, std::shared_ptr<EventParam> param = nullptr,
                          WindowCompletion completion = nullptr, bool directly = false);
    virtual void HidePage(const std::string& pageName, WindowCompletion completion = nullptr,
                          bool directly = false);
    // Closes through the window's handshake, then gives its object back to the pool and forgets it.
    virtual void ClosePage(const std::string& pageName, WindowCompletion completion = nullptr,
                           bool directly = false);
    // Hides every registered window but `exceptName`'s and those marked isSigleClose.
    void HideAllPage(const std::string& exceptName);
    void DisplayAllPage();
    void Clear();
    // Loads the page anew and registers it; sets the parameters, then refreshes a shown window
    // or orders the windows and shows it.
    void LoadAndShowWindow(const std::string& pageName, std::shared_ptr<EventParam> param,
                           WindowCompletion completion);
    // At once: takes "<pageName>.ui" from the pool, registers its window under the name (a name
    // registered before keeps one entry), places it under the page root and calls `callback`.
    void LoadBaseWindowAsync(const std::string& pageName, const std::function<void(XUIBaseWindow*)>& callback);
    XUIBaseWindow* GetGameIngWindow(const std::string& pageName) const;
    // Siblings by pageOrder: isLastSibling windows end last, ignoreOrger windows keep their place.
    void SetWidgetRenderLayer();

    // Effects, head images, screenshots and the per-frame step
    using ScreenshotCallback = std::function<void(const std::shared_ptr<Engine::Texture2D>&)>;
    static constexpr int kScreenshotDivisor = 8;
    static constexpr float kClickEffectLife = 1.0f;  // seconds
    // The client head images are downloaded through; none: a download fails with a log line.
    static void SetHttpClient(Engine::IHttpClient* client) { headHttp_ = client; }
    // Gives `effect` the base order of the page above `root` (when both have one).
    static void AlignEffect(Engine::GameObject* effect, Engine::GameObject* root);
    // After the end of this frame takes the effect (loading it when no copy is idle), aligns it
    // with the page above `root` while that root lives, and calls `fn` with it while `fn` lives.
    // A failed load is logged by the pool and calls nothing.
    void AsyncLoadUIEffect(const std::string& name, Engine::GameObject* root, const ScriptRef& fn, bool isSelf);
    // Back to the pool under `key`, or under the object's name when `key` is empty.
    void ReturnUIEffect(Engine::GameObject* effect, const std::string& key);
    // Calls `callback` after `frameCount` ends of frames; at once for 0 or less.
    Engine::Coroutine WaitFrameDo(int frameCount, std::function<void()> callback);
    void DelayFrameDo(int frameCount, const ScriptRef& fn);
    // Hides the image, then shows the head image of `url` (from the run's cache or downloaded
    // from the head-image address). An image shows only the URL it asked for last.
    void SetTexture(Engine::RawImage* image, const std::string& url);
    // The download of SetTexture: fills the cache and shows the texture on `image`.
    Engine::Coroutine GetTexture(Engine::RawImage* image, const std::string& url);
    // Queues a request; one capture at an eighth of the screen answers every pending request.
    void CaptureScreenshot(ScreenshotCallback callback);
    // Starts the capture of the pending requests; none while one is under way.
    Engine::Coroutine Screenshot();
    // The click effect at a press, then the pending screenshots.
    void Update() override;
    // The chat patterns, one per line of "chatpatterns.lua", loaded on first read.
    const std::vector<std::string>& Patterns();
    // Shows the packaged web page "ui_page_web" on the Top node; the arguments are not used.
    void OpenUrl(const std::string& url, const ScriptRef& onOpen, const ScriptRef& onClose);
    void InitialiseComponents() {}

private:
    Engine::Routine FramesThen(int frameCount, std::function<void()> callback);
    Engine::Routine Download(Engine::Handle<Engine::RawImage> image, std::string url);
    Engine::Routine Capture();
    static inline Engine::IHttpClient* headHttp_ = nullptr;
    // The URL each image asked for last while its download runs, by the image's id.
    std::unordered_map<uint64_t, std::string> headWanted_;
    bool patternsLoaded_ = false;

private:
    Engine::Routine WaitOneFrame();
    Engine::Coroutine waitFrame_;

    Engine::GameObject* Take(const std::string& pageName, bool isSelf);
    // Clears the screen for a Full page and builds the node table.
    ScriptRef BuildTable(UIGoTable* table);
    void ApplyLayerRule(Engine::GameObject* page);
    static void SetBase(Engine::GameObject* page, int32_t base);
    static void Announce(int32_t base);
    Engine::Routine InnerOrder(Engine::Handle<Engine::GameObject> page);
    Engine::Routine TwoFrameLoad(std::string pageName, Engine::Handle<Engine::Transform> target, ScriptRef fn,
                                 bool isSelf);
    Engine::Routine ReturnLater(Engine::Handle<Engine::GameObject> page);
    Engine::Routine ClearLater(std::string name);
};

}  // namespace Corvane
