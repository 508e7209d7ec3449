#pragma once
// The engine's memory step for loaded objects.
#include <cstddef>

namespace Engine {

class Resources {
public:
    // Frees every object an open bundle has cached that nothing outside the bundle still holds; a
    // later load of it decodes it anew. Objects in use are kept. Answers how many were freed.
    static size_t UnloadUnusedAssets();
};

}  // namespace Engine
