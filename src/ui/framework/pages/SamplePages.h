#pragma once
// Three sample pages of the page-component framework, binding their controls under the page's
// "panel_main" in code: a background page with a login button, a home page whose button opens
// the hero page, and the hero page whose button closes it, sliding its left panel in on start
// and out before it closes.
#include <memory>

#include "engine/core/Handle.h"
#include "ui/framework/pages/UIBaseComponent.h"

namespace Engine {
class Button;
class Transform;
}  // namespace Engine

namespace Corvane::Pages {

class ui_page_bg : public UIBaseComponent {
public:
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<ui_page_bg>(*this); }
    Engine::Handle<Engine::Button> Btn_Login;
    void OnAutoLoadedUIObj() override;
};

class ui_page_home : public UIBaseComponent {
public:
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<ui_page_home>(*this); }
    Engine::Handle<Engine::Button> Btn_Go;
    void OnAutoLoadedUIObj() override;
    void _AwakeImpl() override;
    // Shows "ui_page_heromain".
    void OnHeroMainBtnClick();
};

class ui_page_heromain : public UIBaseComponent {
public:
    static constexpr float kInX = -2.5f;  // world x of the left panel once slid in
    static constexpr float kOutX = -4.0f;
    static constexpr float kSlide = 0.2f;  // seconds

    std::unique_ptr<Engine::Component> Clone() const override {
        return std::make_unique<ui_page_heromain>(*this);
    }
    Engine::Handle<Engine::Button> Btn_Go;
    Engine::Handle<Engine::Transform> Tran_Left;
    void OnAutoLoadedUIObj() override;
    void _AwakeImpl() override;
    void _StartImpl() override { PlayPageInAnim(); }
    // Closes "ui_page_heromain".
    void OnCliseBtnClick();
    void PlayPageInAnim();
    // Slides the panel out, then lets the close go on; at once without the panel.
    void PlayPageOutAnim(Action call);
    void OnCloseIng(Action call) override { PlayPageOutAnim(std::move(call)); }
};

}  // namespace Corvane::Pages
