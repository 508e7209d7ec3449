#include "framework/assets/AssetWrap.h"

#include "engine/core/Log.h"

namespace Asset {

void AssetWrap::Dispose() {
    if (disposedValue) return;
    disposedValue = true;
    Count = 0;
    if (Bundle) Bundle->Unload(true);
    Bundle.reset();
    pairs.clear();
    Dependencies.clear();
}

void AssetWrap::NoteMiss(const std::string& name) const {
    Engine::Log::Warning("AssetManager: no asset " + name + " in bundle " + BundleName);
}

}  // namespace Asset
