#pragma once
// Ids of the events raised on the global bus (EventManager) and on the simulation objects' own
// listener maps (EventBehaviour). The numbers are stable: scripts and recorded data use them.
#include <cstdint>

namespace Corvane {

enum class B_EventType : int32_t {
    BATTLE_ATTACK = 0,
    BATTLE_SHOOT = 1,
    BATTLE_ONDIED = 2,
    BATTLE_ONIDLE = 3,
    BATTLE_ONMOVE = 4,
    MOVE_DEST = 5,
    BATTLE_ONKILL = 6,
    BATTLE_ONDEATH = 7,
    BATTLE_ATTACK_EFFECT = 8,
    BATTLE_SKILL_EFFECT = 9,
    BATTLE_EFFECT_NEW = 10,
    BATTLE_EFFECT_DEL = 11,
    BATTLE_EFFECT_EFFECTIVE = 12,
    BATTLE_ONHPCHANGED = 13,
    DESTROY = 14,
    BATTLE_ONSHIFT = 15,
    BATTLE_ONRAGECHANGED = 16,
    BATTLE_ONFALLDOWN = 17,
    USE_BIGSKILL = 18,
    PAUSE_PLAY = 19,
    CHANGE_SPEED = 20,
    USED_BIGSKILL = 21,
    CLEAR_SCENE = 22,
    ITEM_UPDATE = 23,
    ITEM_REMOVE = 24,
    ITEM_NEW = 25,
    ATTR_ONCHANGE = 26,
    REDPOINT_ENABLE = 27,
    REDPOINT_DISABLE = 28,
    BATTLE_EFFECT_ADD = 29,
    UPDATE_OVER = 30,
    UPDATE_PROGRESS = 31,
    UPDATE_STATE = 32,
    SCENE_PRESS = 33,
    BATTLE_BUFFENDACTION = 34,
    BATTLE_ONHURT = 35,
    BATTLE_ONSHIELDCHANGED = 36,
    UPDATE_SUBMIT = 37,
    DEBUG_SKILL_RANGE = 38,
    INIT_LUA = 39,
    ConectError = 40,
    BATTLE_ONQUICKNESSCHANGED = 41,
    BATTLE_ONUSESHIELD = 42,
    BATTLE_ONROLEHURT = 43,
    BATTLE_RESETANIM = 44,
    BATTLE_NEW_ROLE = 45,
    BATTLE_SHOOT_OVER = 46,
    UPDATE_HERO = 47,
    CHECK_BATTLE = 48,
    AFTER_BATTLE = 49,
    TWEEN_COMPLETE = 50,
    BATTLE_SHAKESCENE = 51,
    UI_PAGECHANGED = 52,
    UPDATE_NEWROUND = 53,
    SKILL_COMPLETE = 54,
    BATTLE_OVER = 55,
    LoginError = 56,
    BATTLE_ONATTRCHANGED = 57,
    SDK_INIT_COMPLETED = 58,
    ON_SDK_LOGIN = 59,
    OnBack = 60,
};

// Number of ids; every valid id is below it.
inline constexpr int32_t kB_EventTypeCount = 61;

constexpr bool IsValidEventType(B_EventType type) {
    return static_cast<int32_t>(type) >= 0 && static_cast<int32_t>(type) < kB_EventTypeCount;
}

}  // namespace Corvane
