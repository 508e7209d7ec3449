#pragma once
// Alpha and interaction switches for an object and everything below it. The effect on an object
// is that of the enabled groups on it and above it, up to and including the first that ignores
// its parent groups: the alphas multiply, and any one group can turn interaction or raycast
// blocking off.
#include "engine/core/MonoBehaviour.h"

namespace Engine {

class CanvasGroup : public MonoBehaviour {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    static float EffectiveAlpha(const GameObject* object);
    static bool AllowsInteraction(const GameObject* object);
    static bool AllowsRaycasts(const GameObject* object);

    std::unique_ptr<Component> Clone() const override { return std::make_unique<CanvasGroup>(*this); }
};

}  // namespace Engine
