/*
 * Produces the login screen as a tree of objects with a GameLogin on its root, either assembled
 * node by node in code or instantiated from a packed prefab. In the coded path, small helpers
 * create each node under a parent that already exists, and the references the screen needs are
 * stored in GameLogin as handles while the root is inactive. In the packed path, LoadLoginPage
 * opens the bundle and hands its prefab to InstantiateLoginPage, which checks the root and hides
 * the hint. Nodes without a field in GameLogin can be reached only through their names, so names
 * and nesting must agree between the two trees.
 */
#include "net/login/LoginPage.h"

#include <string>
#include <system_error>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/Util.h"
#include "ui/widgets/NumberWidgets.h"

namespace Corvane {

namespace {

using Engine::GameObject;

// Each node gets a RectTransform as its transform, so it can be laid out as UI. A null parent is
// passed on as a null parent transform.
GameObject* Node(const std::string& name, GameObject* parent) {
    return GameObject::CreateWith<Engine::RectTransform>(name, parent ? parent->transform() : nullptr);
}

Engine::Text* Label(const std::string& name, GameObject* parent) {
    return Node(name, parent)->AddComponent<Engine::Text>();
}

// A button with its label below it; answers the button.
Engine::Button* LabelledButton(const std::string& name, GameObject* parent, Engine::Text** label = nullptr) {
    GameObject* go = Node(name, parent);
    auto* button = go->AddComponent<Engine::Button>();
    Engine::Text* text = Label("Text", go);
    // The label is handed back only on request, since most buttons here need no reference to their
    // text.
    if (label != nullptr) *label = text;
    return button;
}

}  // namespace

// There is no failing path here: the answer is the component on the finished, active root. To
// remove the page, destroy that component's object, not just the component.
GameLogin* BuildLoginPage(Engine::Transform* parent) {
    GameObject* root = GameObject::CreateWith<Engine::RectTransform>("GameLogin", parent);
    root->SetActive(false);  // the screen starts once every reference is set
    auto* login = root->AddComponent<GameLogin>();
    login->mTrans = root->transform();

    login->btn = Engine::Handle<Engine::Button>(LabelledButton("btn_login", root));
    login->bgBtn = Engine::Handle<Engine::Button>(Node("bg", root)->AddComponent<Engine::Button>());

    GameObject* bar = Node("Progress", root);
    auto* progress = bar->AddComponent<UIProgress>();
    progress->_Fill = TreeRef(Node("Fill", bar)->AddComponent<Engine::Image>());
    login->progress = Engine::Handle<UIProgress>(progress);
    login->tips = Engine::Handle<Engine::Text>(Label("tips", root));
    login->tipsprogress = Engine::Handle<Engine::Text>(Label("tipsprogress", root));
    login->downprogress = Engine::Handle<Engine::Text>(Label("downprogress", root));

    GameObject* dialog = Node("TipsPage", root);
    login->tipsPage = Engine::Handle<GameObject>(dialog);
    login->title = Engine::Handle<Engine::Text>(Label("title", dialog));
    login->content = Engine::Handle<Engine::Text>(Label("content", dialog));
    login->hava = Engine::Handle<Engine::Text>(Label("hava", dialog));
    // One variable serves all three dialog buttons. Each call overwrites it, so the handle for a
    // label has to be taken before the next button is built.
    Engine::Text* text = nullptr;
    login->btnConfirm = Engine::Handle<Engine::Button>(LabelledButton("btnConfirm", dialog, &text));
    login->confirm = Engine::Handle<Engine::Text>(text);
    login->btnCancel = Engine::Handle<Engine::Button>(LabelledButton("btnCancel", dialog, &text));
    login->cancel = Engine::Handle<Engine::Text>(text);
    login->btnFb = Engine::Handle<Engine::Button>(LabelledButton("btnFb", dialog, &text));
    login->fb = Engine::Handle<Engine::Text>(text);

    GameObject* list = Node("drop", root);
    auto* drop = list->AddComponent<Engine::Dropdown>();
    drop->captionText = Engine::Handle<Engine::Text>(Label("Label", list));
    login->drop = Engine::Handle<Engine::Dropdown>(drop);

    GameObject* consent = Node("Agreement", root);
    login->agreement = Engine::Handle<GameObject>(consent);
    GameObject* image = Node("Image", consent);
    Label("Text", image);
    // The entry sits at Agreement/Image/Group/Item and has no field in GameLogin, so code that
    // needs it depends on this exact path. It starts inactive.
    GameObject* item = Node("Item", Node("Group", image));
    item->AddComponent<Engine::Button>();
    Label("Text", item);
    item->SetActive(false);
    login->agreementok = Engine::Handle<Engine::Button>(LabelledButton("agree", consent));
    login->disagree = Engine::Handle<Engine::Button>(LabelledButton("disagree", consent));
    consent->SetActive(false);

    GameObject* group1 = Node("Group1", root);
    // These four have no field either; they are found by path, such as Group1/btn_agreement1, so
    // renaming one here breaks its lookup.
    for (const char* name : {"btn_agreement", "btn_agreement1", "btn_agreement2", "btn_kefu"})
        LabelledButton(name, group1);

    GameObject* logins = Node("loginGO", root);
    login->loginGO = Engine::Handle<GameObject>(logins);
    login->Visitor = Engine::Handle<Engine::Button>(LabelledButton("Visitor", logins));
    login->FB = Engine::Handle<Engine::Button>(LabelledButton("FB", logins));
    login->GP = Engine::Handle<Engine::Button>(LabelledButton("GP", logins));
    logins->SetActive(false);

    GameObject* loading = Node("loading", root);
    loading->SetActive(false);
    login->loadingGo = Engine::Handle<GameObject>(loading);
    login->wobQuit = Engine::Handle<Engine::Button>(LabelledButton("wobQuit", root));
    GameObject* panel = Node("plonPanel", root);
    login->plonPanel = Engine::Handle<GameObject>(panel);
    login->btnQQ = Engine::Handle<Engine::Button>(LabelledButton("btnQQ", panel));
    login->btnWX = Engine::Handle<Engine::Button>(LabelledButton("btnWX", panel));

    GameObject* versions = Node("VersionGroup", root);
    Label("Text1", versions);
    Label("Text2", versions);
    Node("AgeTips", root)->AddComponent<Engine::Button>();
    // The zero scale hides the hint while its object stays active. InstantiateLoginPage looks up
    // the same name to do this for the packed tree.
    Node("Tips", root)->transform()->SetLocalScale(Engine::Vector3::zero());

    // Only the root is switched on; the consent panel, the login group and the loading node were
    // switched off on their own nodes.
    root->SetActive(true);
    return login;
}

GameLogin* InstantiateLoginPage(const Engine::Prefab& page, Engine::Transform* parent) {
    GameObject* root = page.Instantiate(parent);
    if (root == nullptr) return nullptr;
    auto* login = root->GetComponent<GameLogin>();
    if (login == nullptr) {
        Engine::Log::Error("Login page: " + page.name() + " has no GameLogin on its root");
        // Destroyed at once and not at a later point, so the rejected tree is already gone when
        // the caller gets null and builds its own page.
        Engine::Object::DestroyImmediate(root);
        return nullptr;
    }
    // Prefabs carry no scale: the hint starts hidden, as the tween that shows it expects.
    if (Engine::Transform* hint = root->transform()->Find("Tips"))
        hint->SetLocalScale(Engine::Vector3::zero());
    return login;
}

GameLogin* LoadLoginPage(const std::filesystem::path& packageFolder, Engine::Transform* parent) {
    const std::filesystem::path file = packageFolder / kLoginPageName;
    std::error_code error;
    // The error_code overload makes a missing or unreadable path answer false instead of throwing,
    // so an absent package is an ordinary null result.
    if (!std::filesystem::is_regular_file(file, error)) return nullptr;
    std::shared_ptr<Engine::AssetBundle> bundle = Engine::AssetBundle::LoadFromFile(file, Util::AB_Offset);
    if (!bundle) {
        Engine::Log::Error("Login page: bundle " + file.string() + " could not be opened");
        return nullptr;
    }
    GameLogin* login = nullptr;
    // The prefab is looked up under the same name as the bundle file, so the two must be renamed
    // together.
    if (std::shared_ptr<Engine::Prefab> page = bundle->LoadAsset<Engine::Prefab>(kLoginPageName)) {
        login = InstantiateLoginPage(*page, parent);
    } else {
        Engine::Log::Error(std::string("Login page: bundle ") + kLoginPageName + " holds no page");
    }
    // Reached with or without a page, and only after the instance has been made from the prefab.
    bundle->Unload(false);
    return login;
}

}  // namespace Corvane
