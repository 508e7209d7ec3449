// Developer aid placed in test scenes; nothing in the game's flow calls it.
#include "devtools/Test.h"

#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "framework/assets/AssetManager.h"
#include "ui/framework/EventListener.h"
#include "ui/framework/XUIManager.h"

namespace Corvane {

namespace {

// The new turn stands on the left of the product, which applies it about the world's z axis; on
// the right it would turn about the object's own.
void TurnAboutWorldZ(Engine::Transform* t, float degrees) {
    t->SetRotation(Engine::Quaternion::Euler(0, 0, degrees) * t->rotation());
}

}  // namespace

// The input is not in degrees of turn: a quarter turn has a quaternion z of about 0.707, so f is
// about 127.3 and the reading about 21.2. For f = -90 it is 45.
float Test::NumOf(float f) {
    if (f > 0 && f <= 180) return f / 180 * 30;
    if (f >= -180 && f < 0) return f / -180 * 30 + 30;
    return 0;
}

void Test::Start() {
    EventListener* listener = EventListener::Get(gameObject());
    if (!listener) return;
    // The callbacks are stored in the listener, so they carry a handle rather than a bare pointer
    // to this component.
    const Engine::Handle<Test> self(this);
    listener->onPress = [self](Engine::GameObject* go, bool state) {
        self.Call([&](Test& t) { t.OnPress(go, state); });
    };
    listener->onPointerExit = [self](Engine::GameObject* go) { self.Call([&](Test& t) { t.OnPointerExit(go); }); };
}

void Test::OnPress(Engine::GameObject* /*go*/, bool state) { onPress = state; }

// Leaving the object ends the turning even with the button still held; coming back does not resume
// it without a new press.
void Test::OnPointerExit(Engine::GameObject* /*go*/) { onPress = false; }

void Test::Update() {
    if (!onPress) return;
    auto* rect = dynamic_cast<Engine::RectTransform*>(transform());
    if (!rect) {
        Engine::Log::Error("Test: \"" + gameObject()->name() + "\" has no rect transform");
        // Clearing the flag keeps this to one error line per press instead of one per frame.
        onPress = false;
        return;
    }
    // Without a UI manager or camera the rect is taken as a screen-space overlay's.
    XUIManager* ui = XUIManager::Instance();
    const Engine::Camera* camera = ui ? ui->UICamera.Get() : nullptr;
    const Engine::Vector2 mouse = Engine::Input::mousePosition();
    // The conversion has to come first, since it writes `temp`, which the rect test then reads.
    // When either fails the object is not turned, but `num` is still refreshed below.
    if (Engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, mouse, camera, temp) &&
        rect->rect().Contains(temp)) {
        deltaY = -10 * Engine::Input::GetAxisRaw("Mouse X");
        deltaX = 10 * Engine::Input::GetAxisRaw("Mouse Y");
        // Both turns are about the same axis, so they add up. With the mouse at (400, 600) and raw
        // axes of 0.5 and 0.2, deltaY is -5 and deltaX is 2, a net turn of -3 degrees; at (300,
        // 400) the same movement gives +3.
        TurnAboutWorldZ(rect, mouse.x < kSplitX ? -deltaX : deltaX);
        TurnAboutWorldZ(rect, mouse.y < kSplitY ? -deltaY : deltaY);
    }
    num = NumOf(rect->rotation().z * 180);
}

void Test::OnBtnClick1() { PlayEffect("eff_danding_admission"); }
void Test::OnBtnClick2() { PlayEffect("eff_danding_skill2_cast"); }
void Test::OnBtnClick3() { PlayEffect("eff_danding_att_cast"); }

void Test::PlayEffect(const std::string& name) {
    if (Engine::GameObject* shown = effectGo.Get()) Engine::Object::Destroy(shown);
    // Emptied before the lookup, so that the early return below does not leave the handle on the
    // destroyed effect.
    effectGo.Reset();
    Asset::AssetManager* store = Asset::AssetManager::Instance();
    const std::shared_ptr<Engine::Prefab> prefab = store ? store->Instantiate(name) : nullptr;
    Engine::GameObject* copy = prefab ? prefab->Instantiate() : nullptr;
    if (!copy) {
        Engine::Log::Error("Test: no effect " + name);
        return;
    }
    effectGo = copy;
}

}  // namespace Corvane
