#pragma once
#include <cstdint>
#include <memory>

#include "engine/assets/AssetBundle.h"

namespace Corvane {

// A bundle with a reference count, for script-side bundle bookkeeping.
struct LuaAssetBundleInfo {
    explicit LuaAssetBundleInfo(std::shared_ptr<Engine::AssetBundle> bundle)
        : m_AssetBundle(std::move(bundle)) {}

    std::shared_ptr<Engine::AssetBundle> m_AssetBundle;
    int32_t m_ReferencedCount = 0;
};

}  // namespace Corvane
