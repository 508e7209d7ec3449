/*
 * Loads the list of languages, then the pack of the current one, and answers text lookups from
 * that pack. Each load builds a fresh object and swaps it in only after it has parsed, so a failed
 * load leaves the earlier list or pack in use. The list has to be there before a pack can be
 * chosen, since the pack's name comes from it. Changing the language sets the id first, loads
 * second and notifies listeners last.
 */
#include "framework/language/LanguageManager.h"

#include <algorithm>
#include <charconv>

#include "engine/assets/DataAsset.h"
#include "engine/core/Log.h"
#include "framework/assets/AssetBundleManager.h"
#include "framework/assets/AssetManager.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/LocalSave.h"

namespace Corvane {

int LanugageChange::Add(Listener listener) {
    // Ids count up and are not handed out again, so a late Remove with an old id does not hit a
    // newer listener.
    const int id = nextId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void LanugageChange::Remove(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

// Works on the list as it stood at the call: a listener removed by an earlier one is still called
// this time, and one added meanwhile waits for the next Invoke.
void LanugageChange::Invoke() const {
    // A copy: a listener may add or remove listeners.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners)
        if (listener) listener();
}

namespace {

// Accepts a whole decimal number and nothing around it: "2" gives 2, while "2x", " 2", "+2" and
// the out-of-range "99999999999" give nothing.
std::optional<int32_t> ParseLanguage(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// The data asset of `key`, loaded through the loading facade; its bundle is released by the
// caller. Null with `error` set when it is missing or of another kind.
std::shared_ptr<Engine::DataAsset> LoadData(const std::string& key, std::string& error) {
    Asset::AssetBundleManager* loader = Asset::AssetBundleManager::Instance();
    if (loader == nullptr) {
        error = key + ": the loading facade is gone";
        return nullptr;
    }
    std::shared_ptr<Engine::Asset> target = loader->LoadAssetSync(key).target;
    if (!target) {
        error = key + ": missing";
        return nullptr;
    }
    auto data = std::dynamic_pointer_cast<Engine::DataAsset>(target);
    if (!data) error = key + ": not a data asset";
    return data;
}

void Release(const std::string& bundle) {
    if (Asset::AssetManager* store = Asset::AssetManager::Instance()) store->UnLoadBundle(bundle);
}

}  // namespace

std::optional<int32_t> LanguageManager::StoredLanguage() {
    return ParseLanguage(LocalSave::Get(kStoreKey, ""));
}

void LanguageManager::Fail(std::string message) {
    loadError = std::move(message);
    Engine::Log::Error("LanguageManager: " + loadError);
}

bool LanguageManager::LoadConfig() {
    std::string error;
    std::shared_ptr<Engine::DataAsset> data = LoadData(kConfigKey, error);
    std::shared_ptr<LanguageConfig> config;
    if (data) {
        config = LanguageConfig::FromFields(data->fields(), error);
        if (!config) error = std::string(kConfigKey) + ": " + error;
    }
    // Runs whether or not the load worked, and after FromFields, which copies the ids and names
    // out of the asset.
    Release(kConfigBundle);
    if (!config) {
        Fail(error);
        return false;
    }
    languageConfig = std::move(config);
    loadError.clear();
    return true;
}

void LanguageManager::Initialise() {
    const std::optional<int32_t> entered =
        useCacheLanguageType ? StoredLanguage() : std::optional<int32_t>(AppConstLua::LangType);
    const bool listed = LoadConfig();
    if (entered) {
        type = *entered;
    } else {
        // With nothing usable stored, the launch value is taken and stored at once, so an id is
        // kept even if the pack then fails to load.
        type = AppConstLua::LangType;
        LocalSave::Set(kStoreKey, std::to_string(type));
    }
    Engine::Log::Error("Lang Type:" + std::to_string(type));
    if (listed) SetLanguagePack();
}

bool LanguageManager::SetLanguagePack() {
    if (!languageConfig) {
        Fail("no language list is loaded");
        return false;
    }
    // An unlisted id shows language 1's pack; that is the id stored, so that the next start
    // does not repeat the fallback.
    const int32_t shown = languageConfig->Has(type) ? type : LanguageConfig::kFallbackLanguage;
    // GetNameByID falls back in the same way as the line above, so both refer to one language:
    // with ids 1 and 2 listed and type 7, the name is that of language 1 and `shown` is 1, while
    // type stays 7.
    const std::string name = languageConfig->GetNameByID(type);
    std::string error;
    std::shared_ptr<Engine::DataAsset> data = LoadData(name + ".asset", error);
    std::shared_ptr<LanguagePack> pack;
    if (data) {
        pack = LanguagePack::FromFields(data->fields(), error);
        if (!pack) error = name + ".asset: " + error;
    }
    Release(name);
    if (!pack) {
        Fail(error);
        return false;
    }
    // FromFields leaves the lookup map empty, so the pack is indexed before it replaces the old
    // one.
    pack->InitData();
    languagePack = std::move(pack);
    LocalSave::Set(kStoreKey, std::to_string(shown));
    loadError.clear();
    return true;
}

std::string LanguageManager::Get(int32_t id) const {
    if (!languagePack) return {};
    const LanConfig* entry = languagePack->GetConfigById(id);
    return entry ? entry->text : std::string();
}

void LanguageManager::SetLanguage(int32_t id) {
    if (id == type) return;
    type = id;
    SetLanguagePack();
    // Listeners are told even when the pack did not load; LoadError then holds the reason.
    onLanugageChanged.Invoke();
}

// Loads again even for the current id, which SetLanguage would ignore. If the list cannot be read
// it stops before the event, with `type` already set.
void LanguageManager::Reload(int32_t id) {
    type = id;
    if (!LoadConfig()) return;
    SetLanguagePack();
    onLanugageChanged.Invoke();
}

}  // namespace Corvane
