/*
 * Exposes game objects, components and transforms to Lua through handles, so a script's reference
 * does not own the object. Getters return small wrapper structs, whose LuaStack specializations
 * route the result to the Push overloads, and these create the handle userdata or nil. Register
 * must run on a state first, because a handle of an unregistered class is pushed as nil.
 */
#include "engine/lua/LuaEngineBindings.h"

#include "engine/core/Transform.h"

namespace Engine {

namespace {
// Bound getters answer engine objects by handle; null becomes nil.
struct ObjectRef {
    // A raw pointer is enough here, since it lives only from the getter's return to the push that
    // follows.
    GameObject* object;
};
struct ComponentRef {
    Component* component;
};
}  // namespace

// Marks the wrapper as a value type so that PushAny accepts it. It serves results only: Is refuses
// every argument, so the argument check raises before Get could run.
template <>
struct LuaStack<ObjectRef> {
    static constexpr bool isValue = true;
    static const char* Expected() { return "Engine.GameObject"; }
    static bool Is(lua_State*, int) { return false; }
    static ObjectRef Get(lua_State*, int) { return {nullptr}; }
    static void Push(lua_State* L, ObjectRef r) { LuaEngineBindings::Push(L, r.object); }
};

template <>
struct LuaStack<ComponentRef> {
    static constexpr bool isValue = true;
    static const char* Expected() { return "Engine.Component"; }
    static bool Is(lua_State*, int) { return false; }
    static ComponentRef Get(lua_State*, int) { return {nullptr}; }
    static void Push(lua_State* L, ComponentRef r) { LuaEngineBindings::Push(L, r.component); }
};

void LuaEngineBindings::Register(LuaState& state) {
    state.BeginClass<GameObject>("Engine.GameObject")
        .Property(
            "name", [](const GameObject& o) { return o.name(); },
            [](GameObject& o, std::string n) { o.SetName(std::move(n)); })
        .ReadOnly("activeSelf", [](const GameObject& o) { return o.activeSelf(); })
        .ReadOnly("transform", [](const GameObject& o) { return ComponentRef{o.transform()}; })
        .Method("SetActive", [](GameObject& o, bool active) { o.SetActive(active); });
    state.BeginClass<Component>("Engine.Component")
        .ReadOnly("gameObject", [](const Component& c) { return ObjectRef{c.gameObject()}; })
        .ReadOnly("transform", [](const Component& c) { return ComponentRef{c.transform()}; })
        .ReadOnly("name", [](const Component& c) { return c.name(); });
    // Comes after Component, whose members must be registered before a derived class names it as
    // base. A Transform then also answers gameObject and name.
    state.BeginClass<Transform>("Engine.Transform")
        .Base<Component>()
        .ReadOnly("childCount", [](const Transform& t) { return int(t.children().size()); })
        .ReadOnly("parent", [](const Transform& t) { return ComponentRef{t.parent()}; });
}

void LuaEngineBindings::Push(lua_State* L, GameObject* object) {
    if (object == nullptr) return lua_pushnil(L);
    PushHandle<GameObject>(L, Handle<GameObject>(object));
}

void LuaEngineBindings::Push(lua_State* L, Component* component) {
    if (component == nullptr) return lua_pushnil(L);
    // The userdata's class is fixed when it is pushed, so the dynamic type is tested here; pushed
    // as a plain Component, a Transform would lack childCount and parent in scripts.
    if (auto* transform = dynamic_cast<Transform*>(component)) {
        PushHandle<Transform>(L, Handle<Transform>(transform));
        return;
    }
    PushHandle<Component>(L, Handle<Component>(component));
}

}  // namespace Engine
