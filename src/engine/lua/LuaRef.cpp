/*
 * Keeps Lua values reachable from C++ through slots in the Lua registry, guarded by a token shared
 * per state. Attach stores a co-owning holder in the registry, Of finds it again from any
 * coroutine of that state, and a reference checks the token before it touches Lua.
 */
#include "engine/lua/LuaRef.h"

#include <new>
#include <utility>

#include "engine/lua/Lua.h"

namespace Engine {

static_assert(LUA_NOREF == -2 && LUA_TNIL == 0, "the reference constants follow the Lua API");

namespace {
// Address used as the registry key of the state's token.
char tokenKey;

using TokenHolder = std::shared_ptr<LuaStateToken>;

// Leaves an empty holder behind, so that a collector called twice (through the debug library)
// releases the token once.
int CollectTokenHolder(lua_State* L) {
    auto* holder = static_cast<TokenHolder*>(lua_touserdata(L, 1));
    if (holder != nullptr) holder->reset();
    return 0;
}
}  // namespace

void LuaStateToken::Attach(lua_State* L, const std::shared_ptr<LuaStateToken>& token) {
    // A userdata in the registry co-owns the token; the state's close collects it.
    lua_pushlightuserdata(L, &tokenKey);
    // Lua hands out raw memory and frees it without running a destructor, so the shared_ptr is
    // constructed in place and given up in __gc.
    new (lua_newuserdata(L, sizeof(TokenHolder))) TokenHolder(token);
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, CollectTokenHolder);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

std::shared_ptr<LuaStateToken> LuaStateToken::Of(lua_State* L) {
    if (L == nullptr) return nullptr;
    lua_pushlightuserdata(L, &tokenKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* holder = static_cast<TokenHolder*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    // The pointer outlives the pop because the registry still holds the userdata. A closing state
    // is answered like an unknown one.
    if (holder == nullptr || !*holder || !(*holder)->alive) return nullptr;
    return *holder;
}

LuaRef::LuaRef(lua_State* L, int index) {
    if (L == nullptr || lua_isnone(L, index) || lua_isnil(L, index)) return;
    token_ = LuaStateToken::Of(L);
    if (!token_) return;
    type_ = lua_type(L, index);
    lua_pushvalue(L, index);
    // luaL_ref pops the copy, which leaves the caller's stack as it was.
    ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
}

LuaRef::LuaRef(LuaRef&& other) noexcept
    : token_(std::move(other.token_)),
      ref_(std::exchange(other.ref_, kNoRef)),
      type_(std::exchange(other.type_, LUA_TNIL)) {}

LuaRef& LuaRef::operator=(LuaRef&& other) noexcept {
    if (this != &other) {
        // The old slot is freed while its own token is still here. Without the self-check, this
        // would release the value about to be moved.
        Release();
        token_ = std::move(other.token_);
        ref_ = std::exchange(other.ref_, kNoRef);
        type_ = std::exchange(other.type_, LUA_TNIL);
    }
    return *this;
}

void LuaRef::Release() {
    // Once the state is closed its registry is gone, so just the fields are reset.
    if (ref_ != kNoRef && token_ && token_->alive) luaL_unref(token_->L, LUA_REGISTRYINDEX, ref_);
    ref_ = kNoRef;
    type_ = LUA_TNIL;
    token_.reset();
}

bool LuaRef::Push(lua_State* L) const {
    if (!IsAlive() || L == nullptr) return false;
    // L may be a coroutine, which differs from the main thread but finds the same token. In
    // another state the slot number would mean an unrelated value.
    if (L != token_->L && LuaStateToken::Of(L) != token_) return false;
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    return true;
}

}  // namespace Engine
