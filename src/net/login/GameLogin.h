#pragma once
// The login screen: the component of the login scene (engine scene 1). It asks for consent to the
// user agreement, offers the area's login buttons or logs in silently through the SDK bridge,
// shows the progress of the resource update, and turns connection errors, update questions and
// the back key into one dialog. It is driven by its buttons and by the bus events it registers
// when it starts (removed when it is destroyed). Main thread.
#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "framework/core/CallBack.h"
#include "framework/update/UpdateTypes.h"
#include "net/login/AgreementInfo.h"

namespace Engine {
class Button;
class Dropdown;
class InputField;
class Text;
class Transform;
}  // namespace Engine

namespace Corvane {

class ISdkHost;
class UIProgress;

class GameLogin : public Engine::MonoBehaviour {
public:
    // The two consent pages ("Group1/btn_agreement1", "Group1/btn_agreement2"): deployment settings.
    static inline std::string UserAgreementUrl;
    static inline std::string PrivacyUrl;
    // Reads a packaged text asset by key (the bundles' loader when unset); nothing when missing.
    using TextLoader = std::function<std::optional<std::string>(const std::string& key)>;
    static inline TextLoader textLoader;
    // The host the next created screen uses for logins, quitting and the browser (the engine's
    // when null). Not owned.
    static void UseHost(ISdkHost* host) { nextHost_ = host; }
    // Registers the prefab component type "GameLogin": each reference field above is a field of
    // the same name ({"ref": "<path>"}); the screen's transform is its own object's.
    static void RegisterPrefabType();

    // ---- Fields (the scene assigns every reference) ----
    Engine::Handle<Engine::InputField> input;  // not used
    Engine::Handle<Engine::Button> btn;
    Engine::Handle<Engine::Button> bgBtn;  // not used
    Engine::Handle<UIProgress> progress;
    Engine::Handle<Engine::Text> tips;
    Engine::Handle<Engine::Text> tipsprogress;
    Engine::Handle<Engine::Text> downprogress;
    Engine::Handle<Engine::GameObject> tipsPage;
    Engine::Handle<Engine::Text> title;
    Engine::Handle<Engine::Text> content;
    Engine::Handle<Engine::Text> hava;
    Engine::Handle<Engine::Text> cancel;
    Engine::Handle<Engine::Text> confirm;
    Engine::Handle<Engine::Text> fb;
    Engine::Handle<Engine::Button> btnConfirm;
    Engine::Handle<Engine::Button> btnCancel;
    Engine::Handle<Engine::Button> btnFb;
    Engine::Handle<Engine::Dropdown> drop;
    Engine::Handle<Engine::GameObject> agreement;
    Engine::Handle<Engine::Button> agreementok;
    Engine::Handle<Engine::Button> disagree;
    Engine::Handle<Engine::Button> Visitor;
    Engine::Handle<Engine::Button> FB;
    Engine::Handle<Engine::Button> GP;
    Engine::Handle<Engine::GameObject> loginGO;
    Engine::Handle<Engine::GameObject> loadingGo;
    Engine::Handle<Engine::Button> wobQuit;
    Engine::Handle<Engine::GameObject> plonPanel;
    Engine::Handle<Engine::Button> btnQQ;
    Engine::Handle<Engine::Button> btnWX;
    Engine::Transform* mTrans = nullptr;
    UpdateMsgType updateMsgType = UpdateMsgType::Extract;
    int64_t allSize = 0;
    float lastTime = 0;
    float lastProgress = 0;
    bool showAgreement = true;
    bool isQuitPage = false;
    bool isInitPage = false;
    std::array<std::string, 4> dotList = {"", ".", "..", "..."};
    int32_t checkCount = 0;

    bool IsAgree() const;
    void SdkLogin();
    void Reconnect();
    void ReInitSdk();
    void ReLoginSdk();
    void ConectError(int32_t code);
    // The dialog; a request while it shows is dropped (false).
    bool InitPage(const std::string& message, const std::string& confirmLabel, CallBack confirmCallback,
                  CallBack cancelCallback = nullptr);
    void PointAgreement();

    void OnSdkInitCompleted(bool ok);
    void OnLoginError(bool flag);
    void OnLogin();
    void OnBack();
    void OnInitLua();
    void OnUpdate(const UpdateMsg& msg);
    void OnUpdateOver() {}
    void OnUpdateProgress(const UpdateMsg& msg);
    void OnUpdateSubmit(const UpdateSubmitInfo& info);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

private:
    // Bus handlers: the payload checked, then the member above.
    void OnUpdateEvent(const std::any& data);
    void OnUpdateOverEvent(const std::any& data);
    void OnUpdateSubmitEvent(const std::any& data);
    void OnUpdateProgressEvent(const std::any& data);
    void OnInitLuaEvent(const std::any& data);
    void ConectErrorEvent(const std::any& data);
    void OnLoginErrorEvent(const std::any& data);
    void OnLoginEvent(const std::any& data);
    void OnBackEvent(const std::any& data);
    void OnSdkInitCompletedEvent(const std::any& data);
    void Listen(bool on, bool withInit);

    void SetUpServerList();
    void SetUpConsent();
    void SetUpLoginButtons();
    void VisitorLogin();
    std::optional<std::vector<AgreementInfo>> LoadAgreements();
    std::string Loading(int32_t id) const;
    Engine::Transform* Find(const char* path) const;
    void Quit();

    ISdkHost* host_ = nullptr;
    bool listening_ = false;
    bool listeningInit_ = false;
    static inline ISdkHost* nextHost_ = nullptr;
};

}  // namespace Corvane
