#pragma once
#include <cstdint>
#include <memory>

// Lua types and API stay out of this header: code that only holds or calls references needs no
// Lua header.
struct lua_State;

namespace Engine {

// Shared by a state and every reference taken from it. Once the state closes, `alive` is false and
// the references refuse every use; a new state gets a new token, so old references stay dead.
struct LuaStateToken {
    lua_State* L = nullptr;  // the main thread of the state; null once closed
    bool alive = true;
    int depth = 0;              // protected calls into the state now running
    bool closePending = false;  // closed while a call ran: the last call to return closes it
    int tracebackRef = -2;      // the registry's message handler of protected calls (LUA_NOREF until set)
    // The token of an open state, or null for a state this layer did not create.
    static std::shared_ptr<LuaStateToken> Of(lua_State* L);
    static void Attach(lua_State* L, const std::shared_ptr<LuaStateToken>& token);
};

// A move-only reference to one Lua value (a table, a function, a userdata...) kept in the registry of
// the state it came from, released when the reference goes.
class LuaRef {
public:
    LuaRef() = default;
    // References the value at `index`; nil (or a state unknown to this layer) gives an empty reference.
    LuaRef(lua_State* L, int index);
    LuaRef(LuaRef&& other) noexcept;
    LuaRef& operator=(LuaRef&& other) noexcept;
    LuaRef(const LuaRef&) = delete;
    LuaRef& operator=(const LuaRef&) = delete;
    ~LuaRef() { Release(); }

    bool Empty() const { return ref_ == kNoRef; }
    // Held, and its state still open.
    bool IsAlive() const { return !Empty() && token_ && token_->alive; }
    // The Lua type of the value when it was taken (LUA_TNIL, 0, for an empty reference).
    int Type() const { return type_; }
    // The main thread of its state while that state is open, else null.
    lua_State* State() const { return IsAlive() ? token_->L : nullptr; }
    // Pushes the value onto L, which must belong to the same open state; false, with nothing pushed,
    // otherwise.
    bool Push(lua_State* L) const;
    void Release();

protected:
    std::shared_ptr<LuaStateToken> token_;
    static constexpr int kNoRef = -2;  // LUA_NOREF
    int ref_ = kNoRef;
    int type_ = 0;  // LUA_TNIL
};

// A reference to a Lua table (a module table, a page's node table).
class LuaTable : public LuaRef {
public:
    LuaTable() = default;
    LuaTable(lua_State* L, int index) : LuaRef(L, index) {}
};

}  // namespace Engine
