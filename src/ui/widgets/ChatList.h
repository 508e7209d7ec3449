#pragma once
// A vertical chat record list on a scroll view. Items are pooled copies of a template, drawn by a
// script callback (item object, record index) and stacked from the content's top with a gap
// before each; new records join at the end, older ones are put in front of the shown ones. Hidden
// items are named "==" and left out of the layout. Pulling the view past its top asks the script
// once for older records until the state is set again.
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "ui/framework/UiScript.h"

namespace Engine {
class GameObject;
class RectTransform;
class ScrollRect;
}  // namespace Engine

namespace Corvane {

class ChatList : public Engine::MonoBehaviour {
public:
    // The rect of the list object's first child and the scroll view on the list's object, when
    // none is set on waking.
    Engine::Handle<Engine::RectTransform> content;
    Engine::Handle<Engine::ScrollRect> scroll;
    float space = 20;
    std::vector<Engine::Handle<Engine::RectTransform>> Items;
    std::vector<Engine::Handle<Engine::RectTransform>> pool;
    int Count = 0;
    ScriptRef luaFunc;
    ScriptRef luaFuncContentOver;
    bool isNoRecord = false;
    bool isCd = false;
    bool IsComplete = false;
    Engine::Handle<Engine::GameObject> Prefab;
    float originalY = 0;

    Engine::RectTransform* Content() const { return content.Get(); }
    Engine::ScrollRect* Scroll() const { return scroll.Get(); }

    // Starts over with `count` records drawn by `func`: one placed per frame from the next frame
    // on, then laid out with the view at the end. A negative count is logged and taken as 0.
    void Init(int count, ScriptRef func, bool isOver);
    // Hides every item in use and gives it to the pool.
    void Reset();
    void SetRecordState(bool state);
    // One new record at the end, then laid out with the view at the end.
    void AddLast();
    // `count` older records before the shown ones (renumbered), one per frame from now, then laid
    // out keeping the view on the records that were shown. A negative count is logged and ignored.
    void AddHead(int count);
    // The first live item of the pool, taken out of it; null when there is none.
    Engine::GameObject* GetItemFromPool();

    void Awake() override;
    void Update() override;

    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<ChatList>(*this); }

private:
    // Puts an item for `index` under the content, first or last among its siblings; null when
    // there is no content or template (logged).
    Engine::RectTransform* Place(int index, bool first, bool drawBeforeJoining);
    Engine::Routine Build();
    Engine::Routine PlaceHead(int count);
    Engine::Routine Layout(bool toEnd);
};

}  // namespace Corvane
