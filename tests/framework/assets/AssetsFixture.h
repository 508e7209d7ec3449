#pragma once
// A fresh engine world with bundles packed for the test, the asset core in bundle mode, the
// store's per-frame update stepped by the world, and a check at the end that every bundle the
// test opened was closed again by the store's dispose.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFixture.h"
#include "engine/assets/SpriteAtlasManager.h"
#include "engine/core/Application.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "framework/assets/AppConst.h"
#include "framework/assets/AssetBundleCore.h"
#include "framework/assets/AssetManager.h"
#include "framework/core/SingletonState.h"
#include "framework/core/Util.h"

namespace TestAssets {

class AssetsTest : public ::testing::Test {
protected:
    AssetsTest() {
        Corvane::SingletonState::ResetAll();  // a fresh run: singletons of earlier cases are gone
        openAtStart = Engine::AssetBundle::OpenCount();
    }
    ~AssetsTest() override {
        if (Asset::AssetManager* s = Asset::AssetManager::Instance()) {
            // Balance: what a test opened it has released, except what stays open on purpose
            // (the manifest bundle, atlases opened at count 0 by late binding).
            for (const auto& [name, wrap] : s->_assets)
                if (name != Asset::AssetManager::kManifestBundle && wrap->Count != 0)
                    ADD_FAILURE() << "bundle " << name << " left with count " << wrap->Count;
            EXPECT_TRUE(s->m_LoadRequests.empty());
            EXPECT_TRUE(s->m_AssetBundleLoadingList.empty());
            s->Dispose();
        }
        EXPECT_EQ(Engine::AssetBundle::OpenCount(), openAtStart) << "a bundle stayed open";
        Engine::SpriteAtlasManager::Reset();
        Asset::AssetBundleCore::Register(Asset::CompileConditions::Editor, Asset::ResType::Resource);
    }

    // Packs the content written with files.File(...) into the package's bundle folder and
    // enters bundle mode.
    void Pack(bool bundleMode = true) {
        files.PackOrFail(uint32_t(Corvane::Util::AB_Offset), Engine::Application::streamingAssetsPath());
        Asset::AssetBundleCore::Register(
            bundleMode ? Asset::CompileConditions::Android : Asset::CompileConditions::Editor,
            bundleMode ? Asset::ResType::AB_MODE : Asset::ResType::Resource);
    }
    Asset::AssetManager& store() { return *Asset::AssetManager::Instance(); }
    using Counts = std::map<std::string, int>;
    // Counts of the named bundles, -1 for closed ones.
    Counts Of(std::initializer_list<const char*> names) {
        Counts m;
        for (const char* n : names) m[n] = Count(n);
        return m;
    }
    // The package's bundle file of that name.
    static std::filesystem::path Packed(const std::string& name) {
        return std::filesystem::path(Engine::Application::streamingAssetsPath()) / name;
    }
    // The reference count of an open bundle; -1 when it is not open.
    int Count(const std::string& name) {
        Asset::AssetWrap* w = store()._GetBundle(name);
        return w ? w->Count : -1;
    }

    Engine::TestWorld world;
    TestBundles::Folder files;
    Engine::LogCapture log;
    int openAtStart = 0;
};

}  // namespace TestAssets
