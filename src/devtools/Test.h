#pragma once
// A UI object turned about the screen's axis by dragging on it, with a reading of how far it has
// turned, and buttons that show effects. On its first frame it hears presses and pointer exits
// through its object's EventListener. Each frame while pressed, with the mouse inside its rect
// (as the UI camera sees it), the raw "Mouse X" and "Mouse Y" axes turn it about the world z axis,
// the sense chosen by which side of (368, 504) the mouse is on; then `num` is read from the z
// component of its rotation quaternion taken as an angle (z x 180), not from its turn angle.
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Vector2.h"

namespace Corvane {

class Test : public Engine::MonoBehaviour {
public:
    static constexpr float kSplitX = 368;
    static constexpr float kSplitY = 504;

    float num = 0;
    float deltaX = 0;
    float deltaY = 0;
    bool onPress = false;
    Engine::Vector2 temp = Engine::Vector2::zero();  // the mouse in the rect's local space
    Engine::Handle<Engine::GameObject> effectGo;

    // The reading for f = the rotation quaternion's z x 180: 0..30 over (0, 180], 30..60 over
    // [-180, 0), 0 otherwise.
    static float NumOf(float f);

    void OnPress(Engine::GameObject* go, bool state);
    void OnPointerExit(Engine::GameObject* go);
    void OnBtnClick1();
    void OnBtnClick2();
    void OnBtnClick3();
    // Destroys the effect shown before and shows a new copy of the named prefab (logged when the
    // store has none: then no effect is shown).
    void PlayEffect(const std::string& name);

protected:
    void Start() override;
    void Update() override;
};

}  // namespace Corvane
