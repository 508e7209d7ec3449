#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/lua/LuaState.h"

namespace Engine {

// Engine objects reach Lua as handles: once the object or component is destroyed, its userdata reads
// as destroyed ("attempt to use destroyed Engine.GameObject"), never as a dangling pointer.
template <class T>
T* LuaResolve(const Handle<T>& handle) {
    return handle.Get();
}

// The engine classes the binding layer binds itself: "Engine.GameObject" (name, activeSelf,
// SetActive, transform), "Engine.Component" (gameObject, transform, name) and "Engine.Transform"
// (a Component; childCount, parent).
class LuaEngineBindings {
public:
    static void Register(LuaState& state);
    static void Push(lua_State* L, GameObject* object);
    static void Push(lua_State* L, Component* component);
};

}  // namespace Engine
