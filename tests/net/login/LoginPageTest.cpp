/*
 * Two login screens, one from the packed prefab and one built in code, are flattened to plain text
 * and compared. One form is a list of lines for the node tree, the other a map from reference name
 * to the node it points at, so a mismatch prints as readable paths. Type names come from typeid,
 * which is enough because both sides are described within the same run. A second test covers the
 * two ways of getting no page.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/assets/AssetDecoder.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPrefabComponents.h"
#include "net/login/GameLogin.h"
#include "net/login/LoginPage.h"
#include "ui/framework/UiPrefabTypes.h"
#include "ui/widgets/NumberWidgets.h"

using namespace Corvane;
using Engine::GameObject;

namespace {

// The page's name serves as both folder and file stem, giving
// content/demo/bundles/<name>/<name>.prefab beside the tests folder.
const std::filesystem::path kPackedPage = std::filesystem::path(CORVANE_TESTS_DIR) / ".." / "content" /
                                          "demo" / "bundles" / kLoginPageName /
                                          (std::string(kLoginPageName) + ".prefab");

// The component types are registered before decoding, as the prefab text refers to them. A
// decoding failure is recorded with its error and answers null, so callers assert on the result
// before using it.
std::shared_ptr<Engine::Prefab> PrefabOf(const std::string& text) {
    UiPrefabTypes::Register();
    Engine::UiPrefabComponents::Register();
    GameLogin::RegisterPrefabType();
    std::string error;
    auto data = Engine::AssetDecoder::Prefab(
        std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
    EXPECT_TRUE(data) << error;
    if (!data) return nullptr;
    return std::make_shared<Engine::Prefab>(kLoginPageName, std::move(*data));
}

// A file that cannot be opened gives an empty string and no failure of its own; the caller's check
// on the decoded prefab has to catch it. Binary mode keeps the bytes as stored.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The path of `go` under the page's root ("" for the root, "?" outside it).
std::string PathOf(const GameObject* go, const GameObject* root) {
    // A null object gets its own mark, apart from "?", so an unset reference can be told from one
    // that points outside the page.
    if (go == nullptr) return "-";
    std::string path;
    // Climbs from the node to the root, putting each parent's name in front: for c under b under
    // the root the path grows from "c" to "b/c". The root's own name is left out, so it plays no
    // part in the comparison.
    for (const Engine::Transform* t = go->transform(); t != nullptr; t = t->parent()) {
        if (t == root->transform()) return path;
        path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
    }
    return "?";
}

// Every node of the tree, one line each: its path, whether it is up, its components' types.
void Describe(const GameObject* go, const GameObject* root, std::vector<std::string>& out) {
    std::string line = PathOf(go, root) + (go->activeSelf() ? " on:" : " off:");
    // Components are listed in their order on the object, so the same set in another order counts
    // as a difference.
    for (size_t i = 0; i < go->componentCount(); ++i)
        line += std::string(" ") + typeid(*go->GetComponentAt(i)).name();
    out.push_back(line);
    // Each parent is written before its children, and the children in sibling order, so a moved or
    // reordered node changes the list.
    for (int i = 0; i < go->transform()->childCount(); ++i)
        Describe(go->transform()->GetChild(i)->gameObject(), root, out);
}

// A component's dynamic type follows its path, which separates two components of different types
// on one node. An unset handle gives just "-".
template <class T>
std::string Target(const Engine::Handle<T>& ref, const GameObject* root) {
    const T* target = ref.Get();
    if constexpr (std::is_same_v<T, GameObject>)
        return PathOf(target, root);
    else
        return target == nullptr ? "-" : PathOf(target->gameObject(), root) + " " + typeid(*target).name();
}

// The screen's references and those of its widgets, each as the path (and type) it names.
std::map<std::string, std::string> References(const GameLogin& l) {
    const GameObject* root = l.gameObject();
    // The keys are the field names, so a failed comparison names the field. mTrans is a plain
    // pointer and not a handle, hence its own null check.
    std::map<std::string, std::string> refs = {
        {"input", Target(l.input, root)},
        {"btn", Target(l.btn, root)},
        {"bgBtn", Target(l.bgBtn, root)},
        {"progress", Target(l.progress, root)},
        {"tips", Target(l.tips, root)},
        {"tipsprogress", Target(l.tipsprogress, root)},
        {"downprogress", Target(l.downprogress, root)},
        {"tipsPage", Target(l.tipsPage, root)},
        {"title", Target(l.title, root)},
        {"content", Target(l.content, root)},
        {"hava", Target(l.hava, root)},
        {"cancel", Target(l.cancel, root)},
        {"confirm", Target(l.confirm, root)},
        {"fb", Target(l.fb, root)},
        {"btnConfirm", Target(l.btnConfirm, root)},
        {"btnCancel", Target(l.btnCancel, root)},
        {"btnFb", Target(l.btnFb, root)},
        {"drop", Target(l.drop, root)},
        {"agreement", Target(l.agreement, root)},
        {"agreementok", Target(l.agreementok, root)},
        {"disagree", Target(l.disagree, root)},
        {"Visitor", Target(l.Visitor, root)},
        {"FB", Target(l.FB, root)},
        {"GP", Target(l.GP, root)},
        {"loginGO", Target(l.loginGO, root)},
        {"loadingGo", Target(l.loadingGo, root)},
        {"wobQuit", Target(l.wobQuit, root)},
        {"plonPanel", Target(l.plonPanel, root)},
        {"btnQQ", Target(l.btnQQ, root)},
        {"btnWX", Target(l.btnWX, root)},
        {"mTrans", l.mTrans == nullptr ? "-" : PathOf(l.mTrans->gameObject(), root)},
    };
    // The bar's inner reference is followed only when the bar itself is set; otherwise the key is
    // missing from the map, which also shows as a difference between the pages.
    if (const UIProgress* bar = l.progress.Get()) {
        const Engine::Component* fill = bar->_Fill.component();
        refs["progress._Fill"] =
            fill == nullptr ? "-" : PathOf(fill->gameObject(), root) + " " + typeid(*fill).name();
    }
    if (const Engine::Dropdown* list = l.drop.Get())
        refs["drop.captionText"] = Target(list->captionText, root);
    return refs;
}

}  // namespace

// The packed page is the built page: the same nodes up and down, the same components on each,
// every reference naming the same node.
TEST(LoginPage, PackedPageHasTheBuiltPagesTreeAndReferences) {
    // Capturing starts before either page is made, so the counts at the end cover decoding,
    // instantiating and building.
    Engine::LogCapture log;
    Engine::TestWorld world;
    auto prefab = PrefabOf(ReadFile(kPackedPage));
    ASSERT_TRUE(prefab) << kPackedPage;
    GameLogin* packed = InstantiateLoginPage(*prefab);
    ASSERT_NE(packed, nullptr);
    GameLogin* built = BuildLoginPage();

    std::vector<std::string> packedTree, builtTree;
    Describe(packed->gameObject(), packed->gameObject(), packedTree);
    Describe(built->gameObject(), built->gameObject(), builtTree);
    EXPECT_EQ(packedTree, builtTree);
    const std::map<std::string, std::string> packedRefs = References(*packed);
    EXPECT_EQ(packedRefs, References(*built));
    // Two pages that both lacked a reference would still compare equal, so each packed reference
    // except this one must also name something.
    for (const auto& [field, target] : packedRefs) {
        if (field == "input") continue;  // the screen does not use it
        EXPECT_NE(target, "-") << field;
    }
    // The tree lines hold no transform values, so this scale needs a check of its own.
    EXPECT_EQ(packed->transform()->Find("Tips")->localScale(), Engine::Vector3::zero());
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0u);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

// A page without the screen on its root is refused and leaves nothing behind; a package without
// the page answers none, so that the scene builds it.
TEST(LoginPage, PageWithoutTheScreenOrPackageWithoutThePageGivesNone) {
    Engine::LogCapture log;
    Engine::TestWorld world;
    // The text is a valid prefab whose nodes carry no components, so it decodes and the refusal
    // comes from InstantiateLoginPage.
    auto prefab =
        PrefabOf(R"({"name": "GameLogin", "rect": {}, "children": [{"name": "btn_login", "rect": {}}]})");
    ASSERT_TRUE(prefab);
    EXPECT_EQ(InstantiateLoginPage(*prefab), nullptr);
    // Finding no object by the root's name shows the refused tree was removed.
    EXPECT_EQ(GameObject::Find("GameLogin"), nullptr);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);

    EXPECT_EQ(LoadLoginPage(std::filesystem::path(CORVANE_TESTS_DIR) / "no-such-package"), nullptr);
    // Still the one error from the refused page: a missing package adds none.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
}
