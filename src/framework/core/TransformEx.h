#pragma once
// Transform helpers shared by the framework and the scripts.
#include <string_view>

#include "engine/core/GameObject.h"

namespace Corvane {

class TransformEx {
public:
    // Local position zero, local rotation identity, local scale one. Null does nothing.
    static void Reset(Engine::Transform* node);
    static void Reset(Engine::GameObject* node) { Reset(node ? node->transform() : nullptr); }
    // The object at path `name` under the top-level object named `rootName`; null when either
    // is missing.
    static Engine::GameObject* Find(std::string_view rootName, std::string_view name);
    // The top-level object of that name (active or not), or null.
    static Engine::GameObject* FindRoot(std::string_view rootName);
};

}  // namespace Corvane
