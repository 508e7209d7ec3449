#pragma once
// A window's opening animation, played each time it is enabled: the transform entries (anchored
// position and scale, the tween package's default ease, played once) and the alpha entries
// (fades stepped every frame; Loop starts the entry again, PingPong its swapped copy). Disabling
// kills the tweens of every transform target and drops the pending fades.
#include <memory>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "ui/widgets/TweenMode.h"

namespace Corvane {

class WindowOpenMode : public Engine::MonoBehaviour {
public:
    std::vector<TransformMode> transformModes;
    std::vector<AlphaMode> alphaModes;
    std::vector<TempTweene> tempTweenes;  // the running fades, in order of start

    WindowOpenMode() = default;
    WindowOpenMode(const WindowOpenMode& other);

    // Start one entry; Rotate entries do nothing.
    void SpringItemTransform(const TransformMode& mode);
    void SpringItemAlpha(const AlphaMode& mode);

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<WindowOpenMode>(*this); }
};

}  // namespace Corvane
