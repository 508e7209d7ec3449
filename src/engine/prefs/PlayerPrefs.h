#pragma once
// The engine's preferences, as the system calls them: one PrefsStore in the file "prefs.dat" of
// Application::persistentDataPath() (reopened when that folder changes, e.g. with a new world).
// Every set and delete is durable when it returns.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

class PlayerPrefs {
public:
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static bool HasKey(std::string_view key);
    static bool SetString(std::string_view key, std::string_view value);
    static bool SetInt(std::string_view key, int32_t value);
    static bool SetFloat(std::string_view key, float value);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();
    static bool Save();

    // The file the current store uses.
    static std::filesystem::path file();
};

}  // namespace Engine
