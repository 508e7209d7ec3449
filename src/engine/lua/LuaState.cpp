/*
 * Owns a Lua state: opens its libraries, limits where require finds modules, loads scripts, and
 * calls functions by dotted path. A path call finds the path's split form in a small cache, keeps
 * its keys interned in the registry, resolves the function above the traceback handler, and hands
 * over to the protected call. Native modules are opened between construction and Start, which sets
 * the searchers again and replaces dofile and loadfile. Closing marks the shared token dead at
 * once, but waits with lua_close while a call is running.
 */
#include "engine/lua/LuaState.h"

#include <cstring>
#include <optional>
#include <utility>

#include "engine/lua/LuaFileUtils.h"
#include "engine/lua/LuaLog.h"

namespace Engine {

namespace {

// Standard libraries and LuaJIT's "bit" and "jit"; "ffi" stays closed, so scripts cannot reach raw
// memory.
const luaL_Reg kLibraries[] = {
    {"", luaopen_base},
    {LUA_LOADLIBNAME, luaopen_package},
    {LUA_TABLIBNAME, luaopen_table},
    {LUA_IOLIBNAME, luaopen_io},
    {LUA_OSLIBNAME, luaopen_os},
    {LUA_STRLIBNAME, luaopen_string},
    {LUA_MATHLIBNAME, luaopen_math},
    {LUA_DBLIBNAME, luaopen_debug},
    {LUA_BITLIBNAME, luaopen_bit},
    {LUA_JITLIBNAME, luaopen_jit},
};

// Native libraries from disk and programs: the scripts are downloaded code.
const std::pair<const char*, const char*> kRemoved[] = {
    {LUA_LOADLIBNAME, "loadlib"}, {LUA_OSLIBNAME, "execute"}, {LUA_IOLIBNAME, "popen"}};

// Loads the script `name` through the current file utility: 0 with the chunk pushed, else 1 with a
// message pushed. Raises no Lua error.
int LoadScript(lua_State* L, const char* name) {
    std::optional<std::string> bytes;
    std::optional<std::string> normalized;
    if (const LuaFileUtils* files = LuaFileUtils::Instance()) {
        normalized = LuaFileUtils::NormalizeName(name);
        if (normalized) bytes = files->ReadFile(*normalized);
    }
    if (!bytes) {
        // The leading newline marks a plain miss; ScriptSearcher tells it from a compile error by
        // that character.
        lua_pushfstring(L, "\n\tno script '%s' in the search paths or bundles", name);
        return 1;
    }
    // With "@" in front, Lua treats the chunk name as a file name in messages and tracebacks.
    std::string chunkName = "@" + *normalized;
    return luaL_loadbuffer(L, bytes->data(), bytes->size(), chunkName.c_str()) == 0 ? 0 : 1;
}

// package.loaders entry: returns the chunk, or the reason it was not found.
int ScriptSearcher(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    int status = GuardCall(L, [&] { return LoadScript(L, name); });
    // A miss is returned as text, which require adds to its list of places tried. A script that
    // was found but does not compile raises at once, so the real cause is not buried in that list.
    if (status != 0 && lua_type(L, -1) == LUA_TSTRING && lua_tostring(L, -1)[0] != '\n') {
        return luaL_error(L, "error loading module '%s':\n\t%s", name, lua_tostring(L, -1));
    }
    return 1;
}

int LoadFileReplacement(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    if (GuardCall(L, [&] { return LoadScript(L, name); }) != 0) {
        lua_pushnil(L);
        // Puts nil below the message, giving loadfile's usual pair of nil and error text.
        lua_insert(L, -2);
        return 2;
    }
    return 1;
}

int DoFileReplacement(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    // Extra arguments are dropped so that the script's results start at index 2; the count
    // returned is then the top minus one.
    lua_settop(L, 1);
    if (GuardCall(L, [&] { return LoadScript(L, name); }) != 0) return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

// Runs as a C function under lua_pcall, with the table at 1 and the key at 2, so an error in
// __index cannot escape to the C++ caller.
int ProtectedGet(lua_State* L) {
    lua_gettable(L, 1);
    return 1;
}

// `require` finds preloaded modules and the scripts of the current file utility, nothing else: the
// searchers of Lua files and native modules on the process's paths are dropped, and the paths
// themselves are empty.
void InstallSearchers(lua_State* L) {
    int top = lua_gettop(L);
    lua_getglobal(L, LUA_LOADLIBNAME);
    if (lua_istable(L, -1)) {
        lua_pushliteral(L, "");
        lua_setfield(L, -2, "path");
        lua_pushliteral(L, "");
        lua_setfield(L, -2, "cpath");
        lua_getfield(L, -1, "loaders");
        if (lua_istable(L, -1)) {
            // The new list keeps the first entry of the old one. Running this again therefore
            // finds the preload searcher in the same place.
            lua_rawgeti(L, -1, 1);  // the preload searcher
            lua_createtable(L, 2, 0);
            lua_insert(L, -2);
            lua_rawseti(L, -2, 1);
            lua_pushcfunction(L, ScriptSearcher);
            lua_rawseti(L, -2, 2);
            // The new table lies above the old list, which itself lies above the package table,
            // hence -3.
            lua_setfield(L, -3, "loaders");
        }
    }
    lua_settop(L, top);
}

}  // namespace

LuaState::LuaState() : L_(luaL_newstate()), token_(std::make_shared<LuaStateToken>()) {
    if (L_ == nullptr) {
        LuaLog::Error("Lua state could not be created");
        // The object still exists without a state; its methods test for that and refuse or do
        // nothing.
        token_->alive = false;
        return;
    }
    token_->L = L_;
    LuaStateToken::Attach(L_, token_);
    lua_pushcfunction(L_, Detail::Traceback);
    // Made once and kept in the registry, where PushTraceback fetches it for later calls.
    token_->tracebackRef = luaL_ref(L_, LUA_REGISTRYINDEX);
    // The package library reads LUA_PATH and LUA_CPATH from the environment unless told not to.
    lua_pushboolean(L_, 1);
    lua_setfield(L_, LUA_REGISTRYINDEX, "LUA_NOENV");
    for (const auto& lib : kLibraries) {
        lua_pushcfunction(L_, lib.func);
        // The opener receives its library name as argument, as it would from require.
        lua_pushstring(L_, lib.name);
        lua_call(L_, 1, 0);
    }
    for (auto [table, field] : kRemoved) {
        lua_getglobal(L_, table);
        if (lua_istable(L_, -1)) {
            lua_pushnil(L_);
            lua_setfield(L_, -2, field);
        }
        lua_pop(L_, 1);
    }
    InstallSearchers(L_);
    lua_settop(L_, 0);
}

LuaState::~LuaState() { Close(); }

void LuaState::OpenLibs(lua_CFunction open) {
    if (L_ == nullptr) return;
    int top = lua_gettop(L_);
    lua_pushcfunction(L_, open);
    // The call is unprotected, so `open` must not raise an error. Whatever it returns is dropped.
    lua_call(L_, 0, LUA_MULTRET);
    lua_settop(L_, top);
}

void LuaState::OpenLoaded(lua_CFunction open, const char* name) {
    if (L_ == nullptr) return;
    int top = lua_gettop(L_);
    lua_getfield(L_, LUA_REGISTRYINDEX, "_LOADED");
    lua_pushcfunction(L_, open);
    lua_call(L_, 0, 1);
    // Stores the module under `name` in the table behind package.loaded, so a later require
    // returns it without searching.
    lua_setfield(L_, -2, name);
    lua_settop(L_, top);
}

void LuaState::Start() {
    if (L_ == nullptr) return;
    // Repeated because modules opened since the constructor may have changed package.loaders;
    // entries after the first are dropped.
    InstallSearchers(L_);
    lua_register(L_, "dofile", DoFileReplacement);
    lua_register(L_, "loadfile", LoadFileReplacement);
}

LuaCallResult LuaState::DoFile(std::string_view fileName) {
    if (L_ == nullptr || !token_->alive)
        return LuaCallResult{LuaCallStatus::Refused, {}, "Lua state is closed"};
    int base = lua_gettop(L_);
    // The handler goes in before the chunk, since ProtectedCall expects them at base + 1 and base
    // + 2.
    Detail::PushTraceback(L_, *token_);
    std::string name(fileName);
    if (LoadScript(L_, name.c_str()) != 0) {
        // A script that fails to compile is also reported as Missing. The message is copied before
        // the stack is reset.
        LuaCallResult result{LuaCallStatus::Missing, {}, lua_tostring(L_, -1) ? lua_tostring(L_, -1) : ""};
        lua_settop(L_, base);
        LuaLog::Error("Lua file '" + name + "' could not be loaded: " + result.error);
        return result;
    }
    return Detail::ProtectedCall(*token_, base, 0, name);
}

LuaCallResult LuaState::DoString(std::string_view chunk, std::string_view chunkName) {
    if (L_ == nullptr || !token_->alive)
        return LuaCallResult{LuaCallStatus::Refused, {}, "Lua state is closed"};
    int base = lua_gettop(L_);
    Detail::PushTraceback(L_, *token_);
    std::string name(chunkName);
    if (luaL_loadbuffer(L_, chunk.data(), chunk.size(), name.c_str()) != 0) {
        // Unlike DoFile, a chunk that does not compile gives Error, and its name is passed to Lua
        // without an added "@".
        LuaCallResult result{LuaCallStatus::Error, {}, lua_tostring(L_, -1) ? lua_tostring(L_, -1) : ""};
        lua_settop(L_, base);
        LuaLog::Error("Lua chunk " + name + " does not compile: " + result.error);
        return result;
    }
    return Detail::ProtectedCall(*token_, base, 0, name);
}

namespace {

// Pushes the value at the path whose keys `key(L, i)` pushes, i from 0 to count - 1: the globals'
// field for the first key, then the field of the table found so far. The tables passed through stay
// on the stack below the value (count - 1 of them), for the caller to drop. Lookups are raw; only a
// miss in a table with a metatable asks its __index, under protection. False when a key is missing
// or leads through something that is not a table; the caller resets the stack.
template <class Key>
bool ResolvePath(lua_State* L, int count, Key&& key, int* foundType) {
    for (int i = 0; i < count; ++i) {
        const bool first = i == 0;
        // Once the key is pushed, the table found in the round before lies at -2. For
        // "UI.Main.Open" the stack ends as UI, Main, Open.
        const int table = first ? LUA_GLOBALSINDEX : -2;
        key(L, i);
        lua_rawget(L, table);
        int type = lua_type(L, -1);
        if (type == LUA_TNIL && lua_getmetatable(L, table)) [[unlikely]] {
            // Drops the nil and the metatable, which brings the table back to the top for the
            // second lookup.
            lua_pop(L, 2);
            lua_pushcfunction(L, ProtectedGet);
            lua_pushvalue(L, first ? LUA_GLOBALSINDEX : -2);
            key(L, i);
            // An error raised by __index counts as a missing key; its message stays on the stack
            // for the caller to drop.
            if (lua_pcall(L, 2, 1, 0) != 0) return false;
            type = lua_type(L, -1);
        }
        if (i == count - 1) {
            if (type == LUA_TNIL) return false;
            if (foundType != nullptr) *foundType = type;
            return true;
        }
        if (type != LUA_TTABLE) return false;
    }
    return false;
}

// The keys of a path given as text, found as they are asked for (each key is asked for in order,
// at most twice in a row).
struct TextKeys {
    std::string_view path;
    size_t start = 0, length = 0;
    int at = -1;
    void operator()(lua_State* L, int i) {
        // Moves on when a new key is asked for; a repeated index gives the same slice. In "a.bc"
        // the first key has start 0 and length 1, the second start 2 and length 2.
        if (i != at) {
            if (at >= 0) start += length + 1;
            size_t dot = path.find('.', start);
            length = (dot == std::string_view::npos ? path.size() : dot) - start;
            at = i;
        }
        lua_pushlstring(L, path.data() + start, length);
    }
};

// One more than the number of dots: "a.b" has 2 keys and "a..b" has 3, the middle one empty. An
// empty path has none, which makes ResolvePath fail.
int KeyCount(std::string_view path) {
    if (path.empty()) return 0;
    int count = 1;
    for (char c : path) count += c == '.';
    return count;
}

}  // namespace

LuaPath::LuaPath(std::string_view path) : text_(path) {
    const int count = KeyCount(text_);
    // count_ then stays 0, which sends BeginPathCall to the text lookup instead.
    if (count > kMaxKeys) return;
    size_t start = 0;
    for (int i = 0; i < count; ++i) {
        size_t dot = text_.find('.', start);
        size_t end = dot == std::string::npos ? text_.size() : dot;
        // Offsets rather than views into the text: "UI.Main.Open" gives starts 0, 3 and 8 with
        // lengths 2, 4 and 4.
        start_[size_t(i)] = uint32_t(start);
        length_[size_t(i)] = uint32_t(end - start);
        start = end + 1;
    }
    count_ = count;
}

LuaPath::~LuaPath() { Release(); }

void LuaPath::Release() const {
    // The slots can be freed only in an open state; a closed one took its registry with it.
    if (internedIn_ && internedIn_->alive && internedIn_->L != nullptr) {
        for (int i = 0; i < count_; ++i) luaL_unref(internedIn_->L, LUA_REGISTRYINDEX, refs_[size_t(i)]);
    }
    internedIn_.reset();
}

bool LuaPath::Intern(const std::shared_ptr<LuaStateToken>& token) const {
    // Slot numbers mean nothing in another state. A new state has a new token, so the keys are
    // then interned afresh.
    if (internedIn_ == token) return true;
    Release();
    lua_State* L = token->L;
    // One stack slot is enough, as luaL_ref pops each key before the next is pushed.
    if (!lua_checkstack(L, 1)) return false;
    for (int i = 0; i < count_; ++i) {
        lua_pushlstring(L, text_.data() + start_[size_t(i)], length_[size_t(i)]);
        refs_[size_t(i)] = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    internedIn_ = token;
    return true;
}

bool LuaState::PushPath(lua_State* L, std::string_view path, int* foundType) {
    const int top = lua_gettop(L);
    const int count = KeyCount(path);
    if (!ResolvePath(L, count, TextKeys{path}, foundType)) {
        lua_settop(L, top);
        return false;
    }
    if (count > 1) {
        // Moves the value over the first table and cuts the rest, so the stack grows by exactly
        // one. With 3 keys the value goes from top + 3 to top + 1.
        lua_replace(L, top + 1);
        lua_settop(L, top + 1);
    }
    return true;
}

LuaFunction LuaState::GetFunction(std::string_view path, bool logMiss) {
    if (L_ == nullptr) return {};
    if (PushPath(L_, path)) {
        LuaFunction f(L_, -1);
        lua_pop(L_, 1);
        // A value that is not a function leaves the reference empty and is treated as a miss.
        if (!f.Empty()) return f;
    }
    if (logMiss) LuaLog::Error("Lua function '" + std::string(path) + "' not found");
    return {};
}

LuaTable LuaState::GetTable(std::string_view path) {
    if (L_ == nullptr || !PushPath(L_, path)) return {};
    // The reference is taken before the pop, while the value is still on the stack.
    LuaTable t = lua_istable(L_, -1) ? LuaTable(L_, -1) : LuaTable();
    lua_pop(L_, 1);
    return t;
}

const LuaPath* LuaState::ReplaceSplitPath(PathSlot& slot, std::string_view path, uint64_t head, uint64_t tail) {
    static_assert(kCallRoom + 1 + LuaPath::kMaxKeys <= LUA_MINSTACK,
                  "a call's start leaves room for a short argument list");
    // A path with too many keys is not cached, and the slot keeps what it had.
    if (KeyCount(path) > LuaPath::kMaxKeys) return nullptr;
    // A slot holds one path. The one replaced here frees its interned keys in its destructor.
    slot.path = std::make_unique<LuaPath>(path);
    slot.size = path.size();
    slot.head = head;
    slot.tail = tail;
    return slot.path.get();
}

inline const LuaPath* LuaState::SplitPath(std::string_view path) {
    const size_t size = path.size();
    if (size == 0) return nullptr;
    // The slot from the length and the first and last eight bytes.
    uint64_t head = 0, tail = 0;
    if (size >= 8) {
        // memcpy, because the text may start at an address not aligned for a 64-bit read.
        std::memcpy(&head, path.data(), 8);
        std::memcpy(&tail, path.data() + size - 8, 8);
    } else {
        // Short paths are packed into head alone: "ab" gives 0x6162 and tail stays 0.
        for (size_t i = 0; i < size; ++i) head = (head << 8) | uint8_t(path[i]);
    }
    const uint64_t hash = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ size;
    // The shift keeps the top five bits, 0 to 31, and the remainder brings them within the number
    // of slots.
    PathSlot& slot = paths_[size_t(hash >> 59) % paths_.size()];
    // The length with the first and last eight bytes cover a path of up to 16 bytes whole.
    const bool same = slot.path && slot.size == size && slot.head == head && slot.tail == tail &&
                      (size <= 16 || std::memcmp(slot.path->Text().data() + 8, path.data() + 8, size - 16) == 0);
    // Two paths can share a slot, so a hit needs equal text and not just an equal hash. At length
    // 20 the head covers bytes 0 to 7, the tail 12 to 19, and the comparison the 4 between.
    if (!same) [[unlikely]] return ReplaceSplitPath(slot, path, head, tail);
    return slot.path.get();
}

bool LuaState::BeginPathCall(std::string_view path, int& base, int& skip) {
    // An empty path or one with too many keys has no split form and is looked up from its text.
    if (const LuaPath* split = SplitPath(path)) return BeginPathCall(*split, base, skip);
    return BeginTextPathCall(path, base, skip);
}

bool LuaState::BeginTextPathCall(std::string_view path, int& base, int& skip) {
    if (L_ == nullptr || !token_->alive) return false;
    base = lua_gettop(L_);
    if (!Detail::HasCallRoom(L_, base)) return false;
    Detail::PushTraceback(L_, *token_);
    int type = LUA_TNIL;
    if (!PushPath(L_, path, &type) || type != LUA_TFUNCTION) {
        lua_settop(L_, base);
        return false;
    }
    // PushPath has already dropped the tables in between, so the function sits directly above the
    // handler.
    skip = 0;
    return true;
}

bool LuaState::BeginPathCall(const LuaPath& path, int& base, int& skip) {
    if (path.count_ == 0) return BeginTextPathCall(path.Text(), base, skip);
    // Interning comes after the alive test because it uses the token's state pointer. It leaves
    // the stack level, so base can be read afterwards.
    if (L_ == nullptr || !token_->alive || !path.Intern(token_)) return false;
    base = lua_gettop(L_);
    if (!Detail::HasCallRoom(L_, base)) return false;
    Detail::PushTraceback(L_, *token_);
    int type = LUA_TNIL;
    const auto* refs = path.refs_.data();
    auto key = [refs](lua_State* S, int i) { lua_rawgeti(S, LUA_REGISTRYINDEX, refs[i]); };
    // The type must be a function; a table that is callable through __call is reported as not
    // found.
    if (!ResolvePath(L_, path.count_, key, &type) || type != LUA_TFUNCTION) {
        lua_settop(L_, base);
        return false;
    }
    // For "UI.Main.Open" skip is 2 and the function lies at base + 4.
    skip = path.count_ - 1;  // the tables passed through stay between the handler and the function
    return true;
}

LuaCallResult LuaState::RefusedArguments(int base) const {
    lua_settop(L_, base);
    return LuaCallResult{LuaCallStatus::Refused, {}, "arguments refused"};
}

LuaCallResult LuaState::MissingResult(std::string_view path, bool logMiss) const {
    LuaCallResult result;
    // Tested first, so a closed state is reported as Refused and logged even when logMiss is
    // false.
    if (L_ == nullptr || !token_->alive) {
        result.status = LuaCallStatus::Refused;
        result.error = "Lua state is closed";
        LuaLog::Error("Lua call '" + std::string(path) + "' refused: the Lua state is closed");
        return result;
    }
    result.status = LuaCallStatus::Missing;
    result.error = "Lua function '" + std::string(path) + "' not found";
    if (logMiss) LuaLog::Error(result.error);
    return result;
}

LuaCallResult LuaState::CallArgs(std::string_view path, std::span<const LuaValue> args) {
    return CallWith(path, [&](lua_State* L) {
        std::string text;
        // Checked in full before pushing, so a refused call leaves no arguments behind. Positions
        // in the message count from 1.
        for (size_t i = 0; i < args.size(); ++i) {
            if (!args[i].Exact(&text)) {
                Detail::RefuseInexactInteger(path, int(i + 1), text);
                return -1;
            }
        }
        int pushed = 0;
        for (const auto& a : args) {
            // When the stack cannot grow, the call goes ahead with the arguments pushed so far.
            if (!lua_checkstack(L, 2)) break;
            a.Push(L);
            ++pushed;
        }
        return pushed;
    });
}

void LuaState::Collect() {
    if (L_ != nullptr) lua_gc(L_, LUA_GCCOLLECT, 0);
}

void LuaState::Close() {
    if (L_ == nullptr) return;
    // Marked dead before anything else, so references released by finalizers during the close no
    // longer touch the state.
    token_->alive = false;
    lua_State* L = L_;
    // Cleared before the depth test, which makes a second Close, such as the destructor's, return
    // at once.
    L_ = nullptr;
    if (token_->depth > 0) {
        // lua_close would free the stack the running call stands on. The token keeps its state
        // pointer, and the outermost ProtectedCallInline closes the state when depth is back at 0.
        token_->closePending = true;
        LuaLog::Warning("Lua state close deferred until the running Lua call returns");
        return;
    }
    token_->L = nullptr;
    lua_close(L);
}

}  // namespace Engine
