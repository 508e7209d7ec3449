#pragma once
// The result of a load through the facade: the caller's parameter, handed back unchanged, and
// the loaded object (or nothing).
#include <any>
#include <memory>
#include <typeinfo>

#include "engine/assets/Asset.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Asset {

struct AssetBundleInfo {
    std::any param;
    std::shared_ptr<Engine::Asset> target;

    // Nothing when there is no target; the target when it is a T; std::bad_cast otherwise.
    template <class T>
    std::shared_ptr<T> Require() const {
        if (!target) return nullptr;
        auto typed = std::dynamic_pointer_cast<T>(target);
        if (!typed) throw std::bad_cast();
        return typed;
    }
    // In bundle mode and for a live target, a new copy of it in the world, which must be a
    // prefab (std::bad_cast otherwise); otherwise nothing.
    Engine::GameObject* Instantiate(Engine::Transform* parent = nullptr) const;
};

}  // namespace Asset
