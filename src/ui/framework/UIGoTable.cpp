/*
 * Turns a page's authored node list into a script table and routes its button clicks to one shared
 * script function. CreateLuaGoTable fills the table if needed and then calls BindClick; a click
 * later comes back through OnBtnClick with the table and the button. Separately, Awake records the
 * canvas, graphics and raycasters of the page, and the enable, disable and destroy steps work from
 * those records. The script state and click function are static, so all tables share them.
 */
#include "ui/framework/UIGoTable.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/GraphicRegistry.h"
#include "ui/framework/GraphicRaycasterEx.h"
#include "ui/framework/UIControls.h"
#include "ui/framework/UINodeSingleton.h"

namespace Corvane {

// The canvas, graphics and raycaster lists are left out on purpose: they would point into the
// source's tree, and Awake fills them for the copy.
UIGoTable::UIGoTable(const UIGoTable& other)
    : Engine::MonoBehaviour(other),
      Layer(other.Layer),
      autoSetExistMask(other.autoSetExistMask),
      ExistMask(other.ExistMask) {
    const Engine::Transform* root = other.gameObject() ? other.transform() : nullptr;
    uiNodeArray.reserve(other.uiNodeArray.size());
    for (const UINodeInfo& info : other.uiNodeArray) {
        uiNodeArray.push_back({info.KeyName, info.Obj.ForCopy(root), info.gameObject.ForCopy(root)});
    }
}

// Called at the start of each method that reads the nodes, so none depends on another having run
// first.
void UIGoTable::ResolveNodes() {
    for (UINodeInfo& info : uiNodeArray) {
        info.Obj.Resolve(transform());
        info.gameObject.Resolve(transform());
    }
}

const std::vector<UINodeInfo>& UIGoTable::GetUiNodeArray() {
    ResolveNodes();
    return uiNodeArray;
}

UiValue UIGoTable::ValueOf(const TreeRef& ref) {
    if (ref.isComponent()) return ref.component();
    return ref.object();
}

ScriptRef UIGoTable::CreateLuaGoTable() {
    ResolveNodes();
    IUiScript* script = UiScript::Current();
    // A live table is returned as it is: its fields are not filled again, and only the clicks are
    // bound anew.
    if (!IsAlive(goTable)) {
        if (!script) {
            Engine::Log::Error("UIGoTable: no script state for the node table of " + gameObject()->name());
            return nullptr;
        }
        // The shared state is fetched again only once the held one is dead.
        if (!IsAlive(luaState)) luaState = script->CurrentState();
        goTable = script->NewTable(luaState);
        if (!IsAlive(goTable)) {
            Engine::Log::Error("UIGoTable: no script state for the node table of " + gameObject()->name());
            goTable = nullptr;
            return nullptr;
        }
        // An entry whose object is gone gets no field, so the script reads nil for its key.
        for (const UINodeInfo& info : uiNodeArray) {
            if (info.Obj.alive()) script->SetField(goTable, info.KeyName, ValueOf(info.Obj));
        }
        // Written after the nodes, so these three win over a node keyed "gameObject", "transform"
        // or "layer".
        script->SetField(goTable, "gameObject", gameObject());
        script->SetField(goTable, "transform", static_cast<Engine::Component*>(transform()));
        script->SetField(goTable, "layer", double(int32_t(Layer)));
    }
    BindClick();
    return goTable;
}

void UIGoTable::BindClick() {
    ResolveNodes();
    std::vector<std::string> buttons;
    std::vector<std::string> toggles;
    // Compares object names, not entry keys. An object listed twice, say once for its image and
    // once for its button, is therefore wired once; a second object with the same name is passed
    // over as well.
    const auto seen = [](const std::vector<std::string>& names, const std::string& name) {
        for (const std::string& n : names)
            if (n == name) return true;
        return false;
    };
    for (const UINodeInfo& info : uiNodeArray) {
        Engine::GameObject* node = info.gameObject.object();
        if (!info.Obj.alive() || !node) continue;
        if (auto* click = UIControls::ButtonClick(node); click && !seen(buttons, node->name())) {
            // Keeps repeated binding from calling the script twice per click. It also drops
            // listeners put on by UIEvent, so add those after the table has been created.
            click->RemoveAllListeners();
            buttons.push_back(node->name());
            // Handles let a click that arrives after the table component is gone do nothing.
            const Engine::Handle<UIGoTable> self(this);
            const Engine::Handle<Engine::GameObject> button(node);
            click->AddListener([self, button] {
                if (UIGoTable* table = self.Get()) table->OnBtnClick(button.Get(), nullptr);
            });
        }
        if (auto* changed = UIControls::ToggleValueChanged(node); changed && !seen(toggles, node->name())) {
            toggles.push_back(node->name());
            changed->AddListener([](bool) {});
        }
    }
    // Fetched once and reused while alive. It needs the shared state, which CreateLuaGoTable sets;
    // until the function is found, clicks are ignored.
    if (!IsAlive(luaOnBtnClick)) {
        IUiScript* script = UiScript::Current();
        luaOnBtnClick =
            script && IsAlive(luaState) ? script->GetFunction(luaState, "CsCallLuaBtnClick") : nullptr;
    }
}

void UIGoTable::OnBtnClick(Engine::GameObject* obj, const Engine::PointerEventData*) {
    if (!IsAlive(luaOnBtnClick)) return;
    // Reads goTable at click time, so a table given through SetLuaGoTable is used without binding
    // again.
    UiScript::Call(luaOnBtnClick, goTable, obj);
}

void UIGoTable::Clear() {
    if (!goTable) return;
    // Clears just this field; the table and its node fields stay in place for the next use.
    if (IUiScript* script = UiScript::Current()) script->SetField(goTable, "_onclick", std::monostate{});
}

// Unlike the script table, this also includes entries whose object is gone.
std::map<std::string, TreeRef> UIGoTable::GetUiDic() {
    ResolveNodes();
    std::map<std::string, TreeRef> dic;
    for (const UINodeInfo& info : uiNodeArray) {
        if (!dic.emplace(info.KeyName, info.Obj).second) {
            throw std::invalid_argument("UIGoTable.GetUiDic: the key \"" + info.KeyName + "\" is repeated");
        }
    }
    return dic;
}

std::string UIGoTable::GetPath(const Engine::Transform* trans) { return UINodeSingleton::PathOf(trans); }

void UIGoTable::Awake() {
    ResolveNodes();
    _currCanvas.Reset();
    // Climbs from the page itself and takes the first active and enabled canvas, passing over
    // disabled ones on the way.
    for (Engine::Transform* t = transform(); t; t = t->parent()) {
        Engine::Canvas* found = nullptr;
        for (Engine::Canvas* c : t->gameObject()->GetComponents<Engine::Canvas>()) {
            if (c->isActiveAndEnabled()) {
                found = c;
                break;
            }
        }
        if (found) {
            _currCanvas = Engine::Handle<Engine::Canvas>(found);
            break;
        }
    }
    _allGraphics.clear();
    // The argument true includes inactive children. Graphics created after this point are not in
    // the list.
    for (Engine::Graphic* g : GetComponentsInChildren<Engine::Graphic>(true)) _allGraphics.emplace_back(g);
    _allGraphicsLength = int(_allGraphics.size());
    graphicRaycasters.clear();
    for (Engine::GraphicRaycaster* r : GetComponentsInChildren<Engine::GraphicRaycaster>(true))
        graphicRaycasters.emplace_back(r);
}

// Relies on the canvas and graphics recorded by Awake. Graphics that accept raycasts are left
// registered.
void UIGoTable::OnEnable() {
    Engine::Canvas* canvas = _currCanvas.Get();
    for (const auto& handle : _allGraphics) {
        Engine::Graphic* g = handle.Get();
        if (g && !g->raycastTarget()) Engine::GraphicRegistry::UnregisterGraphicForCanvas(canvas, g);
    }
}

// Takes out every recorded graphic, whatever its raycast setting, as a disabled page must not be
// hit.
void UIGoTable::OnDisable() {
    Engine::Canvas* canvas = _currCanvas.Get();
    for (const auto& handle : _allGraphics) {
        if (Engine::Graphic* g = handle.Get()) Engine::GraphicRegistry::UnregisterGraphicForCanvas(canvas, g);
    }
}

void UIGoTable::OnDestroy() {
    // The test lowers the unsigned index before use: three entries are visited as 2, 1, 0, and an
    // empty list ends at once without wrapping.
    for (size_t i = graphicRaycasters.size(); i-- > 0;) {
        GraphicRaycasterEx::ClearRaycastResults(graphicRaycasters[i].Get());
    }
}

}  // namespace Corvane
