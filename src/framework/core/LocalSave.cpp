/*
 * Passes reads and writes straight to the engine's preferences and keeps no copy here, so each
 * read sees what the preferences currently hold.
 */
#include "framework/core/LocalSave.h"

#include "engine/prefs/PlayerPrefs.h"

namespace Corvane {

std::string LocalSave::Get(std::string_view key, std::string_view defaultValue) {
    return Engine::PlayerPrefs::GetString(key, defaultValue);
}

int32_t LocalSave::GetInt(std::string_view key, int32_t defaultValue) {
    return Engine::PlayerPrefs::GetInt(key, defaultValue);
}

bool LocalSave::Set(std::string_view key, std::string_view value) {
    return Engine::PlayerPrefs::SetString(key, value);
}

bool LocalSave::SetInt(std::string_view key, int32_t value) {
    return Engine::PlayerPrefs::SetInt(key, value);
}

bool LocalSave::HasKey(std::string_view key) { return Engine::PlayerPrefs::HasKey(key); }

bool LocalSave::DeleteKey(std::string_view key) { return Engine::PlayerPrefs::DeleteKey(key); }

bool LocalSave::IsOn(std::string_view key) {
    // The empty default makes an absent key look like a stored empty text, so both count as on.
    // Stored text other than "1", such as "0", is off.
    const std::string value = Get(key, "");
    return value.empty() || value == "1";
}

}  // namespace Corvane
