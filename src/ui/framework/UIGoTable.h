#pragma once
// The node table of a page or a pooled item: the authored node list, turned on demand into one
// script table (a field per node, then "gameObject", "transform" and "layer"), kept for the life
// of the component so a pooled page keeps its table across takes. Every button of the list is
// routed to the script global CsCallLuaBtnClick(table, buttonObject). Graphics of the page that
// can never be hit are kept out of the canvas's raycast registry. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "ui/framework/UILayer.h"
#include "ui/framework/UINodeInfo.h"
#include "ui/framework/UiScript.h"

namespace Engine {
class Canvas;
class Graphic;
class GraphicRaycaster;
struct PointerEventData;
}  // namespace Engine

namespace Corvane {

class UIGoTable : public Engine::MonoBehaviour {
public:
    UIGoTable() = default;
    // A copy refers to the nodes of its own tree and holds no table yet.
    UIGoTable(const UIGoTable& other);

    UILayer Layer = UILayer::Full;
    // Authored with the page; never changed at run time.
    std::vector<UINodeInfo> uiNodeArray;
    ScriptRef goTable;
    // Shared by every table: the script function CsCallLuaBtnClick and the state it came from.
    static inline ScriptRef luaOnBtnClick;
    static inline ScriptRef luaState;
    Engine::Handle<Engine::Canvas> _currCanvas;
    std::vector<Engine::Handle<Engine::Graphic>> _allGraphics;
    int _allGraphicsLength = 0;
    std::vector<Engine::Handle<Engine::GraphicRaycaster>> graphicRaycasters;
    bool autoSetExistMask = true;  // kept for the scripts
    bool ExistMask = false;

    // Builds the table when no live one is held, binds the clicks, answers the table (null when
    // no script state is open).
    ScriptRef CreateLuaGoTable();
    void BindClick();
    void OnBtnClick(Engine::GameObject* obj, const Engine::PointerEventData* data);
    // Sets the table's "_onclick" to nil; nothing without a table.
    void Clear();
    // Key to bound object for every node entry; a repeated key throws std::invalid_argument.
    std::map<std::string, TreeRef> GetUiDic();
    static std::string GetPath(const Engine::Transform* trans);
    void SetLuaGoTable(ScriptRef table) { goTable = std::move(table); }
    const ScriptRef& GetLuaGoTable() const { return goTable; }
    const std::vector<UINodeInfo>& GetUiNodeArray();
    void AddTrans() {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<UIGoTable>(*this); }

    // The bound object of an entry as the script value it becomes.
    static UiValue ValueOf(const TreeRef& ref);

private:
    void ResolveNodes();
};

}  // namespace Corvane
