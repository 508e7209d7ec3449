#pragma once
// The small pooled pages that float over the battle field: a hero's head bar (UIHud), the rising
// hit number (UIHurt), the state mark (UIState) and the role info card (UIRoleInfo). Role views
// take them with XUIManager::GetBattleUI("ui_hud" / "ui_hurt" / "ui_state", true); each page
// follows a world point and goes back to the object pool when done. Main thread.
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/CampType.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"
#include "engine/ui/Color.h"
#include "ui/framework/TreeRef.h"
#include "ui/framework/XUIBaseWindow.h"

namespace Engine {
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace Engine

namespace Corvane {

class HeroPlayer;
class SpriteNumber;

// The kinds of hit numbers; 0 is a kind without a name (shown only with a row for it).
enum class HurtType : int32_t { None = 0, Normal = 1, Crit = 2, Heal = 3, Energy = 4, Bleed = 5, Vene = 6, Burn = 7 };

// The marks shown over roles.
enum class StateType : int32_t {
    Kill = -1,
    PAtk = 3,
    MAtk = 4,
    PDef = 5,
    MDef = 6,
    Quicken = 9,
    Dodge = 108,
    Immune = 115,
    Absorb = 117,
};

// One hit-number kind's look, set on the "ui_hurt" page.
struct BattleUIHurtParam {
    HurtType hurtType = HurtType::Normal;
    float duration = 2;  // seconds until Recover runs
    float posOffset = 0;
    float flyDistance = 60;
    float flySpeed = 5;  // interpolation rate per second
    std::vector<float> springTimes{0.3f, 0.1f, 0.1f, 0.1f};
    std::vector<float> springScales{1.2f, 0.7f, 1, 0.7f};
};

// One state type's look, set on the "ui_state" pages.
struct BattleUIStateParam {
    StateType type = StateType::Kill;
    float duration = 2;
    float posOffset = 0;
    float flyInterval = 1;  // seconds before the sideways flight
    float flyDistance = 60;
    float flySpeed = 5;
    std::vector<float> springTimes{0.3f, 0.1f, 0.1f, 0.1f};
    std::vector<float> springScales{1.2f, 0.7f, 1, 0.7f};
};

// A number abbreviation: values from `number` up are divided by `dividend` and get `sign`.
struct NumberSign {
    int32_t number = 0;
    int32_t dividend = 1;
    std::string sign;
};

// A hero's head bar: HP, delayed HP, rage, shield, boss sign and buff icons.
class UIHud : public XUIBaseWindow {
public:
    UIHud() = default;
    UIHud(const UIHud& other);
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<UIHud>(*this); }

    // camp Atk shows "List/hp/hp1", Def "List/hp/hp2", Neutral neither (logged; its HP updates
    // are ignored); "bossSign" shown exactly when isBoss. The page follows tf every frame.
    void SetTarget(CampType camp, Engine::Transform* tf, bool isBoss);
    // Shows or hides the page; a hidden bar ignores updates and buff changes.
    void SetActive(bool value);
    // type a RoleAttrType number (1 HP, 13 rage, 20 shield); value a fill fraction. HP sets its
    // fill at once and the delayed fill after 0.2 s over 0.5 s (the latest update only).
    void UpdateAttr(int32_t type, float value);
    // One icon copy per call, named `icon`, showing "buff_icon/" + icon.
    void AddBuff(const std::string& icon);
    // The first icon of that name leaves the container at once and is destroyed at the frame's
    // end.
    void RemoveBuff(const std::string& icon);
    // After SetTarget: the buff icons destroyed, the target dropped, the page back to the pool.
    void Recover();
    // Global events USE_BIGSKILL and USED_BIGSKILL while enabled.
    virtual void UseBigskill(const std::any& obj);
    virtual void UsedBigskill(const std::any& obj);
    void OnDarken(bool state);

    bool IsActive = true;
    Engine::Handle<Engine::RectTransform> rectTrans;
    Engine::Handle<Engine::GameObject> mGo;
    Engine::Handle<Engine::Image> hp;
    Engine::Handle<Engine::Image> hp_di;
    Engine::Handle<Engine::Image> shield;
    Engine::Handle<Engine::Image> rage;
    Engine::Handle<Engine::Transform> target;
    Engine::Handle<Engine::Transform> buffContainer;
    Engine::Handle<Engine::Transform> tempBuff;
    bool isInit = false;
    int32_t usebigskillCout = 0;
    std::vector<Engine::Handle<Engine::Image>> images;
    bool darkenState = false;
    Engine::Color halfColor{0.5f, 0.5f, 0.5f, 1};

protected:
    void AwakeImpl() override;
    void OnEnableImpl() override;
    void OnDisableImpl() override;
    void UpdateImpl() override;

private:
    // The node lookup, once.
    void Init();
};

// The rising hit number.
class UIHurt : public XUIBaseWindow {
public:
    UIHurt() = default;
    UIHurt(const UIHurt& other);
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<UIHurt>(*this); }

    // type a HurtType number; value the shown amount (64 bits: the absolute value of the most
    // negative 32-bit damage fits); pos a world point.
    void SetHurt(int32_t type, int64_t value, Engine::Vector3 pos);
    std::string FormatNumber(int64_t value) const;
    void Recover();

    // Editor-set: seven rows by default, one per kind.
    std::vector<BattleUIHurtParam> hurtParams = std::vector<BattleUIHurtParam>(7);
    std::vector<TreeRef> list;  // SpriteNumber fonts of the page, by the kind's font index
    std::vector<NumberSign> numberSigns;
    std::map<HurtType, BattleUIHurtParam> paramMap;
    Engine::Handle<Engine::GameObject> mGo;
    Engine::Handle<Engine::RectTransform> rectTrans;
    Engine::Vector3 dest{};
    Engine::Handle<SpriteNumber> text;
    bool move = false;
    BattleUIHurtParam currParams;
    bool isInit = false;

protected:
    void UpdateImpl() override;

private:
    // Scale step `step` of the springs; past the last one the number rises.
    void Spring(size_t step);
    uint64_t recoverCall_ = 0;  // the scheduled Recover
};

// The state mark: attribute up and down, dodge, immune, absorb, kill count.
class UIState : public XUIBaseWindow {
public:
    UIState() = default;
    UIState(const UIState& other);
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<UIState>(*this); }

    // type a StateType number.
    void SetState(CampType camp, int32_t type, int32_t value, Engine::Vector3 pos);
    void Recover();

    // Editor-set: seven rows by default; a page may carry one per state type it shows.
    std::vector<BattleUIStateParam> hurtParams = std::vector<BattleUIStateParam>(7);
    std::vector<TreeRef> list;  // SpriteNumber fonts of the page; the first is used
    bool IsShow = false;
    StateType Type = StateType::Kill;
    std::map<StateType, BattleUIStateParam> paramMap;
    Engine::Handle<Engine::GameObject> mGo;
    Engine::Handle<Engine::RectTransform> rectTrans;
    Engine::Vector3 dest{};
    Engine::Handle<SpriteNumber> text;
    bool move = false;
    Engine::Color destColor{1, 1, 1, 0};
    BattleUIStateParam currParams;
    bool isInit = false;
    std::vector<int32_t> timeIds;

protected:
    void UpdateImpl() override;
    void OnDestroyImpl() override;

private:
    // The characters the mark's font draws for the type and value, by side.
    static std::string Glyphs(CampType camp, int32_t type, int32_t value);
    void Spring(size_t step);
    // The sideways flight once the timer `timerId` fired.
    void Fly(int32_t timerId);
    void CancelTimers();
    uint64_t recoverCall_ = 0;
};

// Combat power or level and faction icon of a role; nothing shows it.
class UIRoleInfo : public XUIBaseWindow {
public:
    UIRoleInfo() = default;
    UIRoleInfo(const UIRoleInfo& other);
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<UIRoleInfo>(*this); }

    // type a BattleType number.
    void SetTarget(int32_t type, Engine::Transform* tf, const std::shared_ptr<HeroPlayer>& player);
    void Recover();

    Engine::Handle<Engine::Transform> target;
    Engine::Handle<Engine::RectTransform> rectTrans;
    TreeRef combat;  // Text
    TreeRef lv;      // Text
    TreeRef image;   // Image

protected:
    void UpdateImpl() override;
};

}  // namespace Corvane
