/*
 * Exercises a language manager that picks a language when its singleton is first created, loads
 * that language's pack from a bundle and answers text lookups by id. Each test writes the stored
 * setting and the static defaults first, then obtains the instance, because creation already reads
 * both. Results are judged through the looked-up text, the stored "Language" value, the error log
 * and the reference counts of the bundles.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "framework/assets/AssetsFixture.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/LocalSave.h"
#include "framework/language/LanguageManager.h"

using namespace Corvane;
using Engine::LogLevel;

namespace {

// Languages 1 and 2 with their packs, and a third listed language whose pack is malformed.
class LanguageManagerTest : public TestAssets::AssetsTest {
protected:
    // The default language and the cache switch are static, so their values are kept here and put
    // back by the destructor; otherwise one test's choice would leak into the next.
    LanguageManagerTest() {
        savedLangType = AppConstLua::LangType;
        savedUseCache = LanguageManager::useCacheLanguageType;
        // Language 1's pack repeats id 100 and gives the text "icon_a" to both 7 and 8, so lookups
        // in either direction have a duplicate to resolve.
        files.File("languageconfig", "languageconfig.asset",
                   R"({"types":[1,2,3],"names":["lang_one","lang_two","lang_bad"]})")
            .File("lang_one", "lang_one.asset",
                  R"({"configs":[{"id":100,"type":0,"text":"first"},{"id":7,"type":1,"text":"icon_a"},)"
                  R"({"id":100,"type":0,"text":"second"},{"id":8,"text":"icon_a"}]})")
            .File("lang_two", "lang_two.asset", R"({"configs":[{"id":100,"type":0,"text":"zwei"}]})")
            .File("lang_bad", "lang_bad.asset", R"({"configs":[{"id":"x"}]})");
    }
    ~LanguageManagerTest() override {
        AppConstLua::LangType = savedLangType;
        LanguageManager::useCacheLanguageType = savedUseCache;
    }
    // Packs the bundles before the first Instance() call, since creating the manager already loads
    // from them. Stored and entered languages must be set before calling this.
    LanguageManager& Create() {
        Pack();
        return *LanguageManager::Instance();
    }
    // The fallback text lets a missing key be told apart from a stored empty string.
    static std::string Stored() { return LocalSave::Get("Language", "(absent)"); }

    int32_t savedLangType = 1;
    bool savedUseCache = true;
};

}  // namespace

TEST_F(LanguageManagerTest, CreationTakesTheStoredOrEnteredLanguage) {
    struct Case {
        const char* name;
        bool useCache;
        // nullopt leaves the key deleted, while "" stores an empty value; both are expected to
        // fall back to the entered language.
        std::optional<std::string> stored;
        int32_t entered;
        int32_t wantType;
        const char* wantStored;
        const char* wantText;
    };
    // In the last row the stored 9 is kept as the current type, yet the text is "second" from
    // language 1 and the stored value becomes "1". Type and stored value can therefore differ.
    const Case cases[] = {
        {"first run stores the entered language", true, std::nullopt, 2, 2, "2", "zwei"},
        {"the stored language wins", true, "1", 2, 1, "1", "second"},
        {"an empty value counts as absent", true, "", 2, 2, "2", "zwei"},
        {"a value that is not a number counts as absent", true, "abc", 2, 2, "2", "zwei"},
        {"the cache off takes the entered language", false, "1", 2, 2, "2", "zwei"},
        {"an unlisted language shows language 1 and stores 1", true, "9", 2, 9, "1", "second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Dropping the singletons makes Create() build a new manager for each row; without it the
        // later rows would only see the first row's instance.
        Corvane::SingletonState::ResetAll();
        LocalSave::DeleteKey("Language");
        if (c.stored) LocalSave::Set("Language", *c.stored);
        LanguageManager::useCacheLanguageType = c.useCache;
        AppConstLua::LangType = c.entered;
        LanguageManager& lang = Create();
        EXPECT_EQ(lang.GetLanguage(), c.wantType);
        EXPECT_EQ(Stored(), c.wantStored);
        EXPECT_EQ(lang.Get(100), c.wantText);
        // The logged number is the type asked for, so the unlisted row expects 9 here and not 1.
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Lang Type:" + std::to_string(c.wantType)));
        EXPECT_TRUE(lang.LoadError().empty()) << lang.LoadError();
        // Both bundles are released at once; the pack outlives its bundle.
        EXPECT_EQ(Count("languageconfig"), -1);
        // Only one of the two packs is shown in a row, but both must read -1: the one used was
        // released and the other holds no reference.
        EXPECT_EQ(Count("lang_one"), -1);
        EXPECT_EQ(Count("lang_two"), -1);
        store().Dispose();
        // Several rows expect the same "Lang Type:2" line, so an uncleared log would let an
        // earlier row satisfy a later one.
        log.Clear();
    }
}

TEST_F(LanguageManagerTest, LookupsOfThePack) {
    LocalSave::Set("Language", "1");
    LanguageManager& lang = Create();
    EXPECT_EQ(lang.Get(100), "second");  // a pack listing id 100 twice answers with the second text
    EXPECT_EQ(lang.GetLoadingText(7), "icon_a");
    EXPECT_EQ(lang.GetLaunchText(100), "second");
    // An assertion that stops the test, because the next line dereferences the result.
    ASSERT_NE(lang.languagePack->GetConfigById(7), nullptr);
    EXPECT_EQ(lang.languagePack->GetConfigById(7)->type, LanType::Sprite);
    EXPECT_EQ(lang.languagePack->GetIdByValue("icon_a"), 7);  // the first in list order
    EXPECT_EQ(lang.languagePack->GetIdByValue("nothing"), std::nullopt);
    // Creation itself logs at error level, so the log is emptied before checking that a missing id
    // adds nothing.
    log.Clear();
    EXPECT_EQ(lang.Get(4242), "");
    EXPECT_TRUE(log.entries().empty());  // a missing text id is not logged
    // Id 55 is not in the list, and the name of language 1 is answered instead.
    EXPECT_EQ(lang.languageConfig->GetNameByID(55), "lang_one");
}

TEST_F(LanguageManagerTest, ChangesStoreTheLanguageBeforeTheEvent) {
    LocalSave::Set("Language", "1");
    LanguageManager& lang = Create();
    std::vector<std::string> seen;
    // The handler records storage and text at the moment of the event. "2:zwei" is only possible
    // if the new pack was in place and the id already saved when it fired.
    lang.onLanugageChanged.Add([&] { seen.push_back(Stored() + ":" + lang.Get(100)); });

    const int opens = Engine::AssetBundle::FileOpenCount();
    lang.SetLanguage(1);  // the current id: no load, no event
    EXPECT_EQ(Engine::AssetBundle::FileOpenCount(), opens);
    EXPECT_TRUE(seen.empty());

    lang.SetLanguage(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"2:zwei"}));

    // An unlisted id: type is the id asked for, the pack of language 1 is shown and stored.
    lang.Reload(7);
    EXPECT_EQ(lang.GetLanguage(), 7);
    EXPECT_EQ(seen.back(), "1:second");
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(Count("languageconfig"), -1);
}

TEST_F(LanguageManagerTest, ABrokenPackKeepsThePreviousOneAndStoresNothing) {
    LocalSave::Set("Language", "2");
    LanguageManager& lang = Create();
    int events = 0;
    lang.onLanugageChanged.Add([&] { ++events; });
    // Language 3 is listed, so the fallback to language 1 for unlisted ids does not apply; its
    // pack is found but refused for the id "x".
    lang.SetLanguage(3);
    EXPECT_EQ(lang.Get(100), "zwei");
    EXPECT_EQ(Stored(), "2");
    EXPECT_EQ(events, 1);  // the change was asked for; the event fires as for any change
    EXPECT_NE(lang.LoadError().find("lang_bad.asset: entry 0: \"id\" is not a 32-bit integer"), std::string::npos)
        << lang.LoadError();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "lang_bad.asset"));
    EXPECT_EQ(Count("lang_bad"), -1);
}

TEST_F(LanguageManagerTest, BadLanguageListsAreRefusedWithTheirReason) {
    struct Case {
        const char* name;
        const char* list;  // null: no bundle at all
        const char* reason;
    };
    // 4294967297 is 2^32 + 1 and would become 1 if cut to 32 bits, passing as the required
    // language 1, so the range has to be checked before narrowing.
    const Case cases[] = {
        {"no language 1", R"({"types":[2],"names":["lang_two"]})", "has no language 1"},
        {"lists of different lengths", R"({"types":[1,2],"names":["lang_one"]})", "\"types\" has 2 ids"},
        {"a name that is not text", R"({"types":[1],"names":[5]})", "name 0 is not a pack name"},
        {"an id out of range", R"({"types":[4294967297],"names":["lang_one"]})", "type 0 is not a 32-bit"},
        {"no bundle", nullptr, "languageconfig.asset: missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Corvane::SingletonState::ResetAll();
        // Create() is not used here, as it would pack the fixture's valid list; each row packs its
        // own folder.
        TestBundles::Folder folder;
        if (c.list) folder.File("languageconfig", "languageconfig.asset", c.list);
        folder.File("lang_one", "lang_one.asset", R"({"configs":[]})");
        // The row without a list writes no such bundle, so the one left by the row before would
        // still be found if it were not removed.
        std::filesystem::remove(Packed("languageconfig"));
        folder.PackOrFail(uint32_t(Corvane::Util::AB_Offset), Engine::Application::streamingAssetsPath());
        Asset::AssetBundleCore::Register(Asset::CompileConditions::Android, Asset::ResType::AB_MODE);
        LocalSave::Set("Language", "1");
        LanguageManager& lang = *LanguageManager::Instance();
        EXPECT_EQ(lang.languageConfig, nullptr);
        EXPECT_EQ(lang.languagePack, nullptr);
        EXPECT_EQ(lang.Get(1), "");
        // The reason may appear in LoadError() or in the log, and either place is accepted.
        const bool named = lang.LoadError().find(c.reason) != std::string::npos ||
                           log.Contains(LogLevel::Error, c.reason);
        EXPECT_TRUE(named) << lang.LoadError();
        EXPECT_EQ(Count("languageconfig"), -1);
        store().Dispose();
        log.Clear();
    }
}
