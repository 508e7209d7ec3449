/*
 * Decides from object names alone which nodes enter a page's table. Collect does the work for both
 * AllFlagTrans and BuildNodeArray: it walks the tree from the root, drops nodes that lie under
 * another table's node, strips the prefix to get the key, and asks GetUINodeType to bind what the
 * key's first word names. The singleton holds no state, so a result depends only on the tree
 * passed in.
 */
#include "ui/framework/UINodeSingleton.h"

#include <functional>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/widgets/NumberWidgets.h"
#include "ui/widgets/ToggleWidgets.h"

namespace Corvane {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    // substr clamps to the text's length, so a text shorter than the prefix simply compares
    // unequal.
    return text.substr(0, prefix.size()) == prefix;
}

std::string RemoveAll(std::string_view text, std::string_view part) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        // `part` must not be empty, as a match of length zero would never advance `at`. With "$_",
        // the name "$_btn_$_x" becomes "btn_x".
        if (text.substr(at, part.size()) == part) {
            at += part.size();
        } else {
            out.push_back(text[at++]);
        }
    }
    return out;
}

template <class T>
TreeRef ComponentOf(Engine::GameObject* go) {
    T* c = go->GetComponent<T>();
    // A missing component gives an empty reference, which Collect then reports with the node's
    // path.
    return c ? TreeRef(static_cast<Engine::Component*>(c)) : TreeRef();
}

using Binder = TreeRef (*)(Engine::GameObject*);

// The type words, matched exactly. "myscroll" names a widget type this build does not have yet:
// it binds nothing.
struct TypeWord {
    std::string_view word;
    // Null for a word that is known but binds nothing; GetUINodeType tests it before the call.
    Binder bind;
};
const TypeWord kTypeWords[] = {
    {"btn", &ComponentOf<Engine::Button>},
    {"text", &ComponentOf<Engine::Text>},
    {"image", &ComponentOf<Engine::Image>},
    {"rawimage", &ComponentOf<Engine::RawImage>},
    {"toggle", &ComponentOf<Engine::Toggle>},
    {"togobj", &ComponentOf<ToggleObject>},
    {"slider", &ComponentOf<Engine::Slider>},
    {"input", &ComponentOf<Engine::InputField>},
    {"myscroll", nullptr},
    {"redpoint", &ComponentOf<UIRedPoint>},
    {"evetrigger", &ComponentOf<Engine::EventTrigger>},
    {"canvs", &ComponentOf<Engine::Canvas>},
    {"obj", [](Engine::GameObject* go) { return TreeRef(go); }},
    {"trans",
     [](Engine::GameObject* go) { return TreeRef(static_cast<Engine::Component*>(go->transform())); }},
};

}  // namespace

UINodeSingleton& UINodeSingleton::Instance() {
    static UINodeSingleton instance;
    return instance;
}

std::string UINodeSingleton::GetUINodeKey(std::string_view name) {
    if (StartsWith(name, NAMEFLAG2)) return RemoveAll(name, NAMEFLAG2);
    if (StartsWith(name, NAMEFLAG1)) return RemoveAll(name, NAMEFLAG1);
    return {};
}

std::string UINodeSingleton::GetUINodeTypeNmae(std::string_view key) {
    // Without a '_' find returns npos and substr takes the whole key. "btn_close" gives "btn",
    // while "_close" gives an empty word.
    return std::string(key.substr(0, key.find('_')));
}

TreeRef UINodeSingleton::GetUINodeType(Engine::Transform* trans, std::string_view key) {
    if (!trans) return {};
    const std::string word = GetUINodeTypeNmae(key);
    if (word.empty()) {
        Engine::Log::Error("[class]UINodeSingleton [fun]GetUINodeType [des]ui node get type is empty");
        return {};
    }
    for (const TypeWord& t : kTypeWords) {
        if (t.word == word) return t.bind ? t.bind(trans->gameObject()) : TreeRef();
    }
    return {};
}

std::string UINodeSingleton::PathOf(const Engine::Transform* trans) {
    std::string path;
    for (const Engine::Transform* t = trans; t; t = t->parent()) {
        // Each ancestor is put in front, so the climb from leaf to top yields a path that reads
        // from the top down.
        path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
    }
    return path;
}

std::vector<Engine::Transform*> UINodeSingleton::AllFlagTrans(Engine::Transform* root) const {
    std::vector<Engine::Transform*> nodes;
    // This is the full collecting pass, so nodes that bind nothing are missing here too, and their
    // errors are logged again on each call.
    for (UINodeInfo& info : Collect(root)) {
        nodes.push_back(static_cast<Engine::Transform*>(info.gameObject.object()->transform()));
    }
    return nodes;
}

std::vector<UINodeInfo> UINodeSingleton::BuildNodeArray(Engine::Transform* root) const {
    return Collect(root);
}

std::vector<UINodeInfo> UINodeSingleton::Collect(Engine::Transform* root) const {
    std::vector<UINodeInfo> out;
    if (!root) return out;
    const std::string& rootName = root->gameObject()->name();
    // A std::function, because the lambda has to call itself by name.
    std::function<void(Engine::Transform*)> visit = [&](Engine::Transform* node) {
        const std::string& name = node->gameObject()->name();
        if (StartsWith(name, NAMEFLAG1) || StartsWith(name, NAMEFLAG2)) {
            bool nested = false;
            for (Engine::Transform* t = node; t; t = t->parent()) {
                const std::string& at = t->gameObject()->name();
                // The root test comes before the prefix test: a root that is itself named "$_..."
                // must not count as a foreign table, or its own nodes would all be dropped.
                if (at == rootName) break;
                // The node's own prefix is exempt. With Root/$_obj_item/@_text_name, "$_obj_item"
                // reaches Root and is collected, while "@_text_name" meets "$_obj_item" on the way
                // up and is left out.
                if (t != node && StartsWith(at, NAMEFLAG2)) {
                    nested = true;
                    break;
                }
            }
            if (!nested) {
                std::string key = GetUINodeKey(name);
                if (key.empty()) {
                    Engine::Log::Error("[class]UIGoTable 无法获取类型Key [name]" + name);
                } else if (TreeRef bound = GetUINodeType(node, key); bound.alive()) {
                    // Keys are not compared with earlier ones, so two nodes of the same name give
                    // two entries.
                    out.push_back({std::move(key), std::move(bound), TreeRef(node->gameObject())});
                } else {
                    Engine::Log::Error("无法从节点正确获取指定组件:" + PathOf(node));
                }
            }
        }
        // Children are visited whatever became of the node, so one that failed to bind does not
        // hide those below it.
        for (Engine::Transform* child : node->children()) visit(child);
    };
    visit(root);
    return out;
}

}  // namespace Corvane
