#pragma once
// A window's opening animation as one authored mode, started each time it is enabled: transform
// entries (anchored position, scale, local rotation) with their own ease and play style (Loop
// restarts without end, PingPong starts the swapped copy at each completion), and fades stepped
// every frame, always once. Pending fades stay when disabled and resume when enabled again.
// Nothing starts `closeMode`.
#include <memory>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "ui/widgets/TweenMode.h"

namespace Corvane {

class WindowTween : public Engine::MonoBehaviour {
public:
    TweenMode openMode;
    TweenMode closeMode;
    std::vector<TempTweene> tempTweenes;  // the running fades, in order of start

    WindowTween() = default;
    WindowTween(const WindowTween& other);

    // The mode's transform entries (each target's tweens killed just before), then its alpha
    // entries.
    void StartMode(const TweenMode& mode);
    void SpringItemTransform(const TransformMode& mode);
    void SpringItemAlpha(const AlphaMode& mode);

    void OnEnable() override;
    void Update() override;

    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<WindowTween>(*this); }
};

}  // namespace Corvane
