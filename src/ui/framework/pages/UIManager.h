#pragma once
// The page manager of the page-component framework: keeps the loaded pages by name, shows,
// hides and closes them and orders their siblings by page order. A page is the pooled asset
// "<name>.ui" whose root carries a UIComponet and a UIBaseComponent. Separate from the script
// pages' UI manager (XUIManager). Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "framework/core/Singleton.h"

namespace Engine {
class GameObject;
}  // namespace Engine

namespace Corvane {
class EventParam;
}  // namespace Corvane

namespace Corvane::Pages {

class UIBaseComponent;

class UIManager : public Singleton<UIManager> {
public:
    using Action = std::function<void()>;

    std::map<std::string, Engine::Handle<UIBaseComponent>> m_WindowDict;
    std::vector<Engine::Handle<UIBaseComponent>> m_WindowList;
    Engine::Handle<Engine::GameObject> m_UIRootObject;  // pages are placed under it

    // Empty registry; the page root is the scene object "Canvas".
    void Initialise() override;
    void InitialiseComponents() {}
    // Replaces the root: the previous one goes (the installed root object, else the page root
    // itself); "<rootName>.ui" from the pool is placed at the origin and its
    // "Canvas/CenterPageNode" becomes the page root.
    void ChangeUIRoot(const std::string& rootName);
    // The name is lower-cased. A loaded page takes `param`, is shown when hidden (`onCompleted`
    // is not called then) and refreshed; any other is loaded and shown.
    void ShowPage(const std::string& pageName, std::shared_ptr<EventParam> param = nullptr,
                  Action onCompleted = nullptr, bool directly = false);
    // Loads the page; it takes `param`, then is refreshed when shown, else the pages are ordered
    // and it is shown with `onCompleted`. A failure there is logged and stops this show only.
    void LoadAndShowWindow(const std::string& pageName, std::shared_ptr<EventParam> param, Action onCompleted);
    // At once: a loaded page, else "<pageName>.ui" from the pool, registered and placed under
    // the page root. `callback` gets the page component, or null when the object has none (then
    // nothing is registered). Input is held off meanwhile.
    void LoadBaseWindowAsync(const std::string& pageName, const std::function<void(UIBaseComponent*)>& callback);
    // These take the name as given.
    void HidePage(const std::string& pageName, Action onCompleted = nullptr, bool directly = false);
    // Closes through the page's handshake, then forgets it and calls `onCompleted`.
    void ClosePage(const std::string& pageName, Action onCompleted = nullptr, bool directly = false);
    // Hides every loaded page but `exception`'s and those marked isSigleClose.
    void HideAllPage(const std::string& exception);
    void DisplayAllPage();
    // Forgets every page; no object is touched.
    void Clear();
    // Siblings by pageOrder; see PageOrder.h.
    void SetWidgetRenderLayer();

private:
    Engine::Handle<Engine::GameObject> installedRoot_;  // the object ChangeUIRoot placed
};

}  // namespace Corvane::Pages
