#pragma once
// The drop display: item icons scattered from a world point of the battle field in two hops
// beside a UI target that Lua registers, and after 1 s handed to a Lua function (or given back
// when none is set). Containers and icons are pooled in two queues and never destroyed. Nothing
// of the system starts a drop: Show is ready for a caller. Main thread.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Vector3.h"
#include "engine/lua/LuaFunction.h"
#include "framework/core/Singleton.h"

namespace Engine {
class Image;
class RectTransform;
class Transform;
}  // namespace Engine

namespace Corvane {

// One icon's flight: a first hop as wide as the spread and half as high, then a small second hop
// 0.3 of that width and 0.5 high, at `s` units per second; heights are shown doubled.
class DropItem {
public:
    // Sets the flight up from the icon's current local position and spread `X`, drawing the
    // start height's offset and the spread's jitter from the engine's random source.
    DropItem(Engine::Image* icon, float X);
    // One frame of `t` seconds.
    void Step(float t);

    Engine::Handle<Engine::Image> transform;
    Engine::Vector3 pos{};
    float s = 200;
    float x = 0;
    float y = 0;
    float a1 = 0;
    float c1 = 0;
    float a2 = 0;
    float c2 = 0.5f;
    float l = 0;
    float cl = 0;
    float bl = 0;
    bool isLeft = false;
    // The icon reached the ground after its second hop (or had no spread at all).
    bool landed = false;
};

class DropManager;

// One drop: its container and its icons' flights.
class DropControl : public std::enable_shared_from_this<DropControl> {
public:
    // A drop from `worldPos` with an icon per item config id beside the manager's target; null
    // without a target.
    static std::shared_ptr<DropControl> Create(Engine::Vector3 worldPos, const std::vector<int32_t>& items);
    // One frame of the drop step: the flights until 1 s has passed, then its end (handed to the
    // manager's function, or given back without one).
    void Step(float t, DropManager& manager);
    // Gives the container back (once).
    void Remove();
    // Gives every icon back and forgets them (once).
    void Return();

    std::vector<DropItem> DropItems;
    Engine::Handle<Engine::RectTransform> rectTrans;
    float addTime = 0;
    bool endMove = false;
    bool IsDel = false;
    bool IsReturn = false;
};

// On each container: gives its drop back shortly after the container is disabled.
class DropMono : public Engine::MonoBehaviour {
public:
    static constexpr float kReturnDelay = 0.01f;

    std::unique_ptr<Component> Clone() const override { return std::make_unique<DropMono>(*this); }

    std::weak_ptr<DropControl> dropControl;

protected:
    void OnDisable() override;
};

class DropManager : public Singleton<DropManager> {
public:
    static constexpr float kDropTime = 1;
    static constexpr float kSpread = 100;
    static constexpr float kIconSize = 30;

    // The UI node drops appear next to, and the Lua function finished drops go to.
    void Regist(Engine::Transform* ui, Engine::LuaFunction func);
    // Gives every live drop back at once and forgets the target and the function.
    void UnRegist();
    // A drop of the items (item config ids) from `worldPos`; nothing without a target.
    void Show(Engine::Vector3 worldPos, const std::vector<int32_t>& items);

    // An idle container or icon, or a copy of its template when none is idle.
    Engine::RectTransform* GetRectTrans();
    Engine::Image* GetImage();
    // Back under the manager (keeping the world position) and into the idle queue.
    void ReturnRectTrans(Engine::RectTransform* rect);
    void ReturnImage(Engine::Image* image);

    void Initialise() override;
    using Singleton<DropManager>::Dispose;
    void Update() override;

    Engine::Handle<Engine::Transform> Target;
    Engine::LuaFunction DropComplete;
    Engine::Handle<Engine::RectTransform> TempDropControl;
    Engine::Handle<Engine::Image> TempDropItem;
    std::vector<std::shared_ptr<DropControl>> drops;
    std::deque<Engine::Handle<Engine::RectTransform>> queue1;
    std::deque<Engine::Handle<Engine::Image>> queue2;

protected:
    void Dispose(bool disposing) override;

private:
    friend class DropControl;
    // One frame of the drop step.
    void StepDrops(float t);
    // Hands a finished drop to DropComplete; false when none is set. The function may
    // register or unregister meanwhile.
    bool CallComplete(const std::shared_ptr<DropControl>& drop);
    // Counts Regist and UnRegist, so a call knows whether the function changed during it.
    uint64_t registrations_ = 0;
};

}  // namespace Corvane
