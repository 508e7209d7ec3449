#pragma once
// Base of the pooled list widgets: the slot list of item objects, items taken from and given back
// to the object pool, the list's entrance tweens played on each placed item, and the raycast
// blocking of the items' canvas group while they play.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"

namespace Engine {
class CanvasGroup;
class GameObject;
class Transform;
}  // namespace Engine

namespace UITween {
class UITweener;
}  // namespace UITween

namespace Corvane {

class BaseScrollList : public Engine::MonoBehaviour {
public:
    // Set on the page asset.
    std::string prefabName;  // pool key: prefabName + ".prefab" to take, prefabName to give back
    bool isGetByPool = false;
    bool isAutoRecovery = false;

    // The slots in slot order; entries may be empty.
    std::vector<Engine::Handle<Engine::GameObject>> Items;
    bool over = false;  // the entrance phase is over
    std::vector<Engine::Handle<UITween::UITweener>> tweeners;
    bool haveAnim = false;
    Engine::Handle<Engine::CanvasGroup> canvasGroup;

    // An item from the object pool, without keeping a spare; null when the pool has none.
    Engine::GameObject* GetObj();
    // With the pool in use: every live item's node tables are cleared and the item goes back to
    // the pool; then the slot list is emptied.
    virtual void RetrunToCache();
    // Plays the list's tweeners on the item while the entrance phase lasts; with `isLast` the end
    // of each tween gives touch back to the items.
    void PlayAnim(Engine::Transform* item, bool isLast = false);
    // Stops the tweeners' running tweens without completing them.
    void KillAnim();
    void EnableHandle(bool state);

    void Awake() override;
    void OnDisable() override;

protected:
    BaseScrollList() = default;
    BaseScrollList(const BaseScrollList& other);
    // Finds the canvas group (added when missing) and the tweeners; NormalScrollList skips it.
    virtual void Create();
    // Gives one item back to the pool under `prefabName`, its node tables cleared first.
    void ReturnOne(Engine::GameObject* item);
};

// The number a list item's name holds, or nothing (logged with `who`) when the name is no number.
bool ItemNumber(const Engine::GameObject* item, const char* who, int& out);

}  // namespace Corvane
