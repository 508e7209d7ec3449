#include "battle_view/BattleHud.h"

namespace Corvane {

// ---- head bar ----------------------------------------------------------------------------------

UIHud::UIHud(const UIHud& other) : XUIBaseWindow(other), halfColor(other.halfColor) {}

void UIHud::SetTarget(CampType, Engine::Transform*, bool) {}
void UIHud::SetActive(bool value) { IsActive = value; }
void UIHud::UpdateAttr(int32_t, float) {}
void UIHud::AddBuff(const std::string&) {}
void UIHud::RemoveBuff(const std::string&) {}
void UIHud::Recover() {}
void UIHud::UseBigskill(const std::any&) {}
void UIHud::UsedBigskill(const std::any&) {}
void UIHud::OnDarken(bool) {}
void UIHud::AwakeImpl() {}
void UIHud::OnEnableImpl() {}
void UIHud::OnDisableImpl() {}
void UIHud::UpdateImpl() {}

// ---- hit number --------------------------------------------------------------------------------

UIHurt::UIHurt(const UIHurt& other)
    : XUIBaseWindow(other), hurtParams(other.hurtParams), list(other.list), numberSigns(other.numberSigns) {}

void UIHurt::SetHurt(int32_t, int32_t, Engine::Vector3) {}
std::string UIHurt::FormatNumber(int32_t value) const { return std::to_string(value); }
void UIHurt::Recover() {}
void UIHurt::UpdateImpl() {}

// ---- state mark --------------------------------------------------------------------------------

UIState::UIState(const UIState& other) : XUIBaseWindow(other), hurtParams(other.hurtParams), list(other.list) {}

void UIState::SetState(CampType, int32_t type, int32_t, Engine::Vector3) { Type = StateType(type); }
void UIState::Recover() { IsShow = false; }
void UIState::UpdateImpl() {}
void UIState::OnDestroyImpl() {}

// ---- role info ---------------------------------------------------------------------------------

UIRoleInfo::UIRoleInfo(const UIRoleInfo& other) : XUIBaseWindow(other) {}

void UIRoleInfo::SetTarget(int32_t, Engine::Transform*, const std::shared_ptr<HeroPlayer>&) {}
void UIRoleInfo::Recover() {}
void UIRoleInfo::UpdateImpl() {}

}  // namespace Corvane
