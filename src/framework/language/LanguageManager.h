#pragma once
// The current language and its text pack: text lookups by id for the pages, the login and
// connection texts and the scripts, the choice kept under the local-store key "Language", and an
// event for listeners when the language changes. The list of languages and the packs are data
// assets: "languageconfig.asset" in the bundle "languageconfig", and one pack per language, each
// "<name>.asset" in the bundle of its name. Both are read into objects of their own and their
// bundles released at once. Main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/Singleton.h"
#include "framework/language/LanguageConfig.h"
#include "framework/language/LanguagePack.h"

namespace Corvane {

// An event without arguments with any number of listeners, called in the order added.
class LanugageChange {
public:
    using Listener = std::function<void()>;
    // Returns the id that removes the listener.
    int Add(Listener listener);
    void Remove(int id);
    void Invoke() const;
    size_t Count() const { return listeners_.size(); }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

class LanguageManager : public Singleton<LanguageManager> {
public:
    static constexpr const char* kConfigKey = "languageconfig.asset";
    static constexpr const char* kConfigBundle = "languageconfig";
    static constexpr const char* kStoreKey = "Language";

    // The launch setting `useCacheLanguageType`, copied here by the launch component: whether
    // creation starts from the stored language.
    static inline bool useCacheLanguageType = true;

    // The stored "Language" as a language id; nothing when it is absent, empty or not a number
    // (a broken value counts as absent, here and at launch alike).
    static std::optional<int32_t> StoredLanguage();

    // Creation: the stored (or entered) language, the list, the pack. No change event.
    void Initialise() override;

    // The text of entry `id` of the current pack; "" when there is none (not logged).
    std::string Get(int32_t id) const;
    std::string GetLoadingText(int32_t id) const { return Get(id); }
    std::string GetLaunchText(int32_t id) const { return Get(id); }

    int32_t GetLanguage() const { return type; }
    // Another id: switches to it, loads its pack, fires the event. The current id: nothing.
    void SetLanguage(int32_t id);
    // Reads the list and the pack of `id` again (after a hot update replaced them); fires the event.
    void Reload(int32_t id);
    // Loads the pack of `type` (language 1's when `type` is not listed) and stores the id shown.
    // A pack that does not load keeps the previous one and stores nothing.
    bool SetLanguagePack();

    // The reason the last list or pack load failed; empty when it succeeded.
    const std::string& LoadError() const { return loadError; }

    int32_t type = 1;
    std::shared_ptr<LanguageConfig> languageConfig;
    std::shared_ptr<LanguagePack> languagePack;
    LanugageChange onLanugageChanged;

private:
    bool LoadConfig();
    void Fail(std::string message);
    std::string loadError;
};

}  // namespace Corvane
