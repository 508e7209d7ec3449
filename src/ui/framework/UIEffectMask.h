#pragma once
// Hides a page's effects (and shows its own image) while another masked page is on top. A mask
// with no mask above it listens to the page-changed announcements of the UI manager from the end
// of its enable frame: for an announced base b it shows when |b - CurrLayer| < 50 and hides
// otherwise, moving its registered effects to the UI layer or to the hidden one. When it starts
// listening it applies the last base announced so far at once, so a page taken again does not
// miss its own announcement. A mask under another mask never listens and keeps its image off.
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Routine.h"

namespace Engine {
class Canvas;
class Graphic;
}  // namespace Engine

namespace Corvane {

class UIEffectSortOrder;

class UIEffectMask : public Engine::MonoBehaviour {
public:
    UIEffectMask() = default;
    // A copy starts without caches or registrations.
    UIEffectMask(const UIEffectMask& other) : Engine::MonoBehaviour(other) {}

    Engine::Handle<Engine::Canvas> canvas;
    Engine::Handle<Engine::Graphic> image;
    bool noParentMask = false;
    std::vector<Engine::Handle<UIEffectSortOrder>> childList;

    // The sorting order of the nearest canvas at or above the mask.
    int CurrLayer();
    Engine::Graphic* Image();

    void Regist(UIEffectSortOrder* effect);
    // Removes the first registration of the effect.
    void UnRegist(UIEffectSortOrder* effect);
    // The handler of the page-changed event; a payload that is no 32-bit integer is logged and
    // ignored.
    void OnPageChanged(const std::any& payload);
    bool IsAtOrAbove(const Engine::GameObject* object) const;

    // The last base announced in this run; empty before the first.
    static std::optional<int32_t> LastAnnouncedBase();

    void OnEnable() override;
    void OnDisable() override;

    std::unique_ptr<Engine::Component> Clone() const override {
        return std::make_unique<UIEffectMask>(*this);
    }

private:
    Engine::Routine StartListening();
    void Apply(int32_t base, int layer);
    bool listening_ = false;
};

}  // namespace Corvane
