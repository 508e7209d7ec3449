/*
 * Forwards each preference call to one shared PrefsStore, which Store() opens on first use. The
 * path is worked out again on every call, so a changed data folder takes effect at the next read
 * or write without any explicit reopening.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <memory>
#include <mutex>

#include "engine/core/Application.h"
#include "engine/prefs/PrefsStore.h"

namespace Engine {

namespace {
std::mutex storeMutex;
std::unique_ptr<PrefsStore> store;

PrefsStore& Store() {
    // Guards the check and the replacement of the store together, so two first callers cannot both
    // open it.
    std::lock_guard lock(storeMutex);
    const std::filesystem::path wanted =
        std::filesystem::path(Application::persistentDataPath()) / "prefs.dat";
    // Keeping the store while the path is unchanged avoids rereading the file on every call.
    if (!store || store->file() != wanted) store = std::make_unique<PrefsStore>(wanted);
    return *store;
}
}  // namespace

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}
int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) {
    return Store().GetInt(key, defaultValue);
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}
bool PlayerPrefs::HasKey(std::string_view key) { return Store().HasKey(key); }
bool PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    return Store().SetString(key, value);
}
bool PlayerPrefs::SetInt(std::string_view key, int32_t value) { return Store().SetInt(key, value); }
bool PlayerPrefs::SetFloat(std::string_view key, float value) { return Store().SetFloat(key, value); }
bool PlayerPrefs::DeleteKey(std::string_view key) { return Store().DeleteKey(key); }
bool PlayerPrefs::DeleteAll() { return Store().DeleteAll(); }
bool PlayerPrefs::Save() { return Store().Save(); }
std::filesystem::path PlayerPrefs::file() { return Store().file(); }

}  // namespace Engine
