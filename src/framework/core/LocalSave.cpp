#include "framework/core/LocalSave.h"

#include "engine/prefs/PlayerPrefs.h"

namespace Corvane {

std::string LocalSave::Get(std::string_view key, std::string_view defaultValue) {
    return Engine::PlayerPrefs::GetString(key, defaultValue);
}

int32_t LocalSave::GetInt(std::string_view key, int32_t defaultValue) {
    return Engine::PlayerPrefs::GetInt(key, defaultValue);
}

// The store logs a write that failed and keeps the value for its next write.
void LocalSave::Set(std::string_view key, std::string_view value) {
    Engine::PlayerPrefs::SetString(key, value);
}

void LocalSave::SetInt(std::string_view key, int32_t value) { Engine::PlayerPrefs::SetInt(key, value); }

bool LocalSave::HasKey(std::string_view key) { return Engine::PlayerPrefs::HasKey(key); }

void LocalSave::DeleteKey(std::string_view key) { Engine::PlayerPrefs::DeleteKey(key); }

bool LocalSave::IsOn(std::string_view key) {
    const std::string value = Get(key, "");
    return value.empty() || value == "1";
}

}  // namespace Corvane
