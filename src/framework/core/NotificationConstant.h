/*
 * Holds the texts that serve as notification names. ObserverManager looks a name up by its exact
 * text, case included, so senders and handlers meet only when both use the same spelling. Using
 * these constants on both sides keeps them in agreement.
 */
#pragma once
// Names of the notifications sent through ObserverManager.
#include <string_view>

namespace Corvane {

struct NotificationConstant {
    // The text is lower case, unlike the constant's name; code that writes the name as a literal
    // must use the text.
    static constexpr std::string_view GAME_LUASTARTED = "game_luastarted";
    static constexpr std::string_view BeginGame = "BeginGame";
    static constexpr std::string_view Game_District_Changeed = "Game_District_Changeed";
    static constexpr std::string_view Game_Battlefield_Changeed = "Game_Battlefield_Changeed";
    // The text has an "On" that the constant's name lacks.
    static constexpr std::string_view Battle_SkillChantStart = "Battle_OnSkillChantStart";
    static constexpr std::string_view Battle_OnSkillNeedPreUse = "Battle_OnSkillNeedPreUse";
    static constexpr std::string_view Battle_OnSkillNeedPreUseClear = "Battle_OnSkillNeedPreUseClear";
    static constexpr std::string_view Game_SkillexpChange = "Game_SkillexpChange";
    static constexpr std::string_view Game_SkillLevelChange = "Game_SkillLevelChange";
    static constexpr std::string_view Battle_OnSkillEquipChange = "Battle_OnSkillEquipChange";
    static constexpr std::string_view Game_OnEquipUpChange = "Game_OnEquipUpChange";
    static constexpr std::string_view Game_OnEquipDownChange = "Game_OnEquipDownChange";
    static constexpr std::string_view Game_BagPagePutIn = "Game_BagPagePutIn";
    static constexpr std::string_view Game_BagPageRemove = "Game_BagPageRemove";
    static constexpr std::string_view Game_MatchingStart = "Game_MatchingStart";
    static constexpr std::string_view Game_MatchingCancel = "Game_MatchingCancel";
};

}  // namespace Corvane
