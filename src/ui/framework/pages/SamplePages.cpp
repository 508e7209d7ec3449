/*
 * Binds each page's controls and turns button clicks into page manager calls. The base's Awake
 * fills uiConfig, then runs OnAutoLoadedUIObj and after it _AwakeImpl, so listeners are attached
 * to handles that are already bound. A control that is not found leaves an empty handle, and the
 * page goes on without that button or slide. Closing the hero page goes through the manager to
 * OnCloseIng, where the exit slide holds the close back until its tween completes.
 */
#include "ui/framework/pages/SamplePages.h"

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "ui/framework/pages/UIComponet.h"
#include "ui/framework/pages/UIManager.h"

namespace Corvane::Pages {

namespace {

Engine::Transform* Control(const UIBaseComponent& page, std::string_view name) {
    const UIComponet* config = page.uiConfig.Get();
    Engine::GameObject* main = config ? config->_pageMain.Get() : nullptr;
    return main ? main->transform()->Find(name) : nullptr;
}

Engine::Handle<Engine::Button> ButtonOf(const UIBaseComponent& page, std::string_view name) {
    Engine::Transform* t = Control(page, name);
    return Engine::Handle<Engine::Button>(t ? t->gameObject()->GetComponent<Engine::Button>() : nullptr);
}

// The world x of `target` to `x`; the other axes stay as they are while it runs.
Engine::Tween MoveWorldX(Engine::Transform* target, float x, float duration) {
    // The tween runs on after this function returns, so its callbacks hold a handle and test it on
    // each call; a raw pointer could dangle once the transform is destroyed.
    const Engine::Handle<Engine::Transform> t(target);
    Engine::Tween tween = Engine::Tween::To(
        [t] { return t.Get() ? t.Get()->position().x : 0.0f; },
        [t](float value) {
            if (Engine::Transform* live = t.Get()) {
                Engine::Vector3 p = live->position();
                p.x = value;
                live->SetPosition(p);
            }
        },
        x, duration);
    tween.SetTarget(target);
    return tween;
}

}  // namespace

void ui_page_bg::OnAutoLoadedUIObj() { Btn_Login = ButtonOf(*this, "Btn_Login"); }

void ui_page_home::OnAutoLoadedUIObj() { Btn_Go = ButtonOf(*this, "Btn_Go"); }

void ui_page_home::_AwakeImpl() {
    if (Engine::Button* go = Btn_Go.Get()) {
        // Listeners already on the button are dropped first, so one click makes one ShowPage call.
        go->onClick.RemoveAllListeners();
        go->onClick.AddListener([this] { OnHeroMainBtnClick(); });
    }
}

void ui_page_home::OnHeroMainBtnClick() {
    if (UIManager* manager = UIManager::Instance()) manager->ShowPage("ui_page_heromain", nullptr, nullptr, false);
}

void ui_page_heromain::OnAutoLoadedUIObj() {
    Btn_Go = ButtonOf(*this, "Btn_Go");
    Engine::Transform* left = Control(*this, "Tran_Left");
    Tran_Left = Engine::Handle<Engine::Transform>(left);
}

void ui_page_heromain::_AwakeImpl() {
    if (Engine::Button* go = Btn_Go.Get()) {
        go->onClick.RemoveAllListeners();
        go->onClick.AddListener([this] { OnCliseBtnClick(); });
    }
}

void ui_page_heromain::OnCliseBtnClick() {
    if (UIManager* manager = UIManager::Instance()) manager->ClosePage("ui_page_heromain", nullptr, false);
}

void ui_page_heromain::PlayPageInAnim() {
    if (Engine::Transform* left = Tran_Left.Get()) MoveWorldX(left, kInX, kSlide);
}

void ui_page_heromain::PlayPageOutAnim(Action call) {
    Engine::Transform* left = Tran_Left.Get();
    if (!left) {
        // The qualified call picks the base version; an unqualified one would dispatch to this
        // class's override, which calls back here, and recurse without end.
        UIBaseComponent::OnCloseIng(std::move(call));
        return;
    }
    MoveWorldX(left, kOutX, kSlide).OnComplete([self = Engine::Handle<ui_page_heromain>(this), call] {
        if (ui_page_heromain* page = self.Get()) page->UIBaseComponent::OnCloseIng(call);
    });
}

}  // namespace Corvane::Pages
