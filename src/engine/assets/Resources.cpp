#include "engine/assets/Resources.h"

#include "engine/assets/AssetBundle.h"

namespace Engine {

size_t Resources::UnloadUnusedAssets() { return AssetBundle::DropUnusedObjects(); }

}  // namespace Engine
