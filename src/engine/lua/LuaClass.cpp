/*
 * Builds the Lua side of bound C++ classes and keeps an inventory of what was bound. BeginClass
 * makes one metatable per class and state, kept in the registry under the ClassInfo's address, so
 * a ClassInfo must not move while a state uses it. The builders then fill the method, getter and
 * setter tables inside it with function sets, closures that pick an overload at call time. SetBase
 * chains these tables to the base's, so the base has to be registered first. Registrations are
 * also recorded per state, for Inventory and InventoryRows to list.
 */
#include "engine/lua/LuaClass.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <tuple>

#include "engine/lua/LuaLog.h"

namespace Engine {

namespace {

// Only the addresses of these three serve as registry keys. This one finds the metatable that a
// state's function sets share.
char functionSetKey;
char classNamesKey;  // registry key of the table: class name -> its ClassInfo (light userdata)
char inventoryKey;   // registry key of the state's StateInventory (a userdata collected with the state)

// What the builders registered in one state. Members are keyed by their Lua table ("statics",
// "methods", "sgetters" for static properties, "getters" for instance ones) and name, so a second
// builder that replaces a member replaces its record too.
struct StateInventory {
    struct Class {
        std::string name;
        std::string base;
        bool delegate = false;
        std::map<std::pair<std::string, std::string>, InventoryMember> members;
    };
    // Keyed by address, so two ClassInfos with one name get separate records; Inventory merges
    // them.
    std::map<const ClassInfo*, Class> classes;
};

// The userdata holds a pointer, cleared once freed: a collector called again (a script can reach the
// registry through the debug library) frees nothing twice.
int CollectInventory(lua_State* L) {
    auto** slot = static_cast<StateInventory**>(lua_touserdata(L, 1));
    if (slot != nullptr && lua_objlen(L, 1) == sizeof(StateInventory*)) {
        delete *slot;
        *slot = nullptr;
    }
    return 0;
}

// The state's inventory, made on first use.
StateInventory& InventoryOf(lua_State* L) {
    lua_pushlightuserdata(L, &inventoryKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto** slot = static_cast<StateInventory**>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    if (slot == nullptr || *slot == nullptr) {
        lua_pushlightuserdata(L, &inventoryKey);
        // The slot is null and has its __gc before the inventory is allocated, so a Lua error
        // while the metatable is built leaks nothing.
        slot = static_cast<StateInventory**>(lua_newuserdata(L, sizeof(StateInventory*)));
        *slot = nullptr;
        lua_createtable(L, 0, 2);
        lua_pushcfunction(L, CollectInventory);
        lua_setfield(L, -2, "__gc");
        lua_pushliteral(L, "bound inventory");
        lua_setfield(L, -2, "__metatable");
        lua_setmetatable(L, -2);
        *slot = new StateInventory();
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    return **slot;
}

// The name is copied from info once, while the record has none. The reference stays valid when
// other classes are added to the map.
StateInventory::Class& RecordOf(lua_State* L, const ClassInfo& info) {
    StateInventory::Class& record = InventoryOf(L).classes[&info];
    if (record.name.empty()) record.name = info.name;
    return record;
}

// Gives a key other than a string as its type name, since lua_tostring would turn a number into a
// string in place and return null for a table.
const char* KeyText(lua_State* L, int index) {
    return lua_type(L, index) == LUA_TSTRING ? lua_tostring(L, index) : luaL_typename(L, index);
}

int CollectBox(lua_State* L) {
    auto* header = static_cast<Detail::BoxHeader*>(lua_touserdata(L, 1));
    if (header != nullptr && header->box != nullptr) {
        BoundBox* box = header->box;
        // Cleared before the destructor runs, so a second call does nothing. Only the destructor
        // is called, as Lua frees the userdata's memory itself.
        header->box = nullptr;
        box->~BoundBox();
    }
    return 0;
}

// The __tostring of instances, with the class name as upvalue 1. A null box and a null object
// pointer both print as "Foo: destroyed".
int BoxToString(lua_State* L) {
    BoundBox* box = Detail::ToBox(L, 1);
    const char* name = lua_tostring(L, lua_upvalueindex(1));
    void* p = box != nullptr ? box->Get() : nullptr;
    if (p == nullptr) {
        lua_pushfstring(L, "%s: destroyed", name);
    } else {
        lua_pushfstring(L, "%s: %p", name, p);
    }
    return 1;
}

// __newindex of instances: upvalues (setters, getters, class name).
int InstanceNewIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    // Not a raw lookup: setter tables reach those of the base through their metatables, so
    // inherited setters are found too.
    lua_gettable(L, lua_upvalueindex(1));
    if (!lua_isnil(L, -1)) {
        lua_pushvalue(L, 1);
        lua_pushvalue(L, 3);
        lua_call(L, 2, 0);
        return 0;
    }
    lua_pushvalue(L, 2);
    // Without a setter, a getter of that name means the property is read-only; otherwise the
    // member is unknown.
    lua_gettable(L, lua_upvalueindex(2));
    const char* cls = lua_tostring(L, lua_upvalueindex(3));
    if (!lua_isnil(L, -1)) return luaL_error(L, "property '%s' of %s is read-only", KeyText(L, 2), cls);
    return luaL_error(L, "%s has no member '%s'", cls, KeyText(L, 2));
}

// __newindex of class tables: upvalues (static setters, static getters, class name). A new key that
// is not a property is stored in the table, as in any Lua table.
int StaticNewIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    lua_gettable(L, lua_upvalueindex(1));
    if (!lua_isnil(L, -1)) {
        lua_pushvalue(L, 3);
        lua_call(L, 1, 0);
        return 0;
    }
    lua_pushvalue(L, 2);
    lua_gettable(L, lua_upvalueindex(2));
    if (!lua_isnil(L, -1)) {
        return luaL_error(L, "property '%s' of %s is read-only", KeyText(L, 2),
                          lua_tostring(L, lua_upvalueindex(3)));
    }
    // Drops the two failed lookups so that key and value are on top for rawset, which stores
    // without calling this metamethod again.
    lua_settop(L, 3);
    lua_rawset(L, 1);
    return 0;
}

// Class.New(...) and Class(...) of a class scripts cannot construct: upvalue 1 is the class name.
int RefuseConstruction(lua_State* L) {
    return luaL_error(L, "%s cannot be constructed by scripts", lua_tostring(L, lua_upvalueindex(1)));
}

// Fills the getter slot of a property that has only a setter, so that reading it raises an error
// instead of giving nil. Upvalues: property name, class name.
int WriteOnlyGetter(lua_State* L) {
    return luaL_error(L, "property '%s' of %s is write-only", lua_tostring(L, lua_upvalueindex(1)),
                      lua_tostring(L, lua_upvalueindex(2)));
}

// Class(...) -> Class.New(...): upvalue 1 is the class table.
int CallNew(lua_State* L) {
    lua_getfield(L, lua_upvalueindex(1), "New");
    // Class(a, b) arrives as class, a, b. New takes the place of the class, and 3 - 1 = 2
    // arguments are passed on.
    lua_replace(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// Member lookup of instances, written in Lua so that the JIT compiles it with the caller: a method,
// else a property getter, else nil. Method and getter tables chain to those of the base class.
constexpr char kInstanceIndex[] = R"(
local methods, getters = ...
return function(self, key)
  local m = methods[key]
  if m ~= nil then return m end
  local g = getters[key]
  if g ~= nil then return g(self) end
  return nil
end)";

// A class without a constructor answers "New" with a function that refuses, so that a script's
// Class.New(...) names the class instead of failing on a nil value.
constexpr char kStaticIndex[] = R"(
local getters, refuse = ...
return function(t, key)
  local g = getters[key]
  if g ~= nil then return g() end
  if key == "New" then return refuse end
  return nil
end)";

// Pushes the closure the chunk returns for the `nup` values on top of the stack (which it consumes).
void PushIndexClosure(lua_State* L, const char* chunk, size_t size, int nup) {
    luaL_loadbuffer(L, chunk, size, "=bound index");
    // Moves the chunk below its arguments, where lua_call expects the function: with nup 2 it goes
    // from the top to index -3.
    lua_insert(L, -nup - 1);
    lua_call(L, nup, 1);
}

// Sets __newindex of the table at `target`: `newIndex` over the setters, the getters and the class name.
void SetNewIndex(lua_State* L, int mt, int target, lua_CFunction newIndex, const char* setters,
                 const char* getters, std::string_view name) {
    // The push order gives the upvalue numbers the __newindex functions read: 1 setters, 2
    // getters, 3 class name. mt and target must be absolute indexes, as each push shifts relative
    // ones.
    lua_getfield(L, mt, setters);
    lua_getfield(L, mt, getters);
    lua_pushlstring(L, name.data(), name.size());
    lua_pushcclosure(L, newIndex, 3);
    lua_setfield(L, target, "__newindex");
}

// Sets __index (the chunk's closure over the tables `indexParts` of `mt`) and __newindex (`newIndex`
// over the setters, the getters and the class name) on the table at `target`.
void SetAccessors(lua_State* L, int mt, int target, std::initializer_list<const char*> indexParts,
                  const char* chunk, size_t size, lua_CFunction newIndex, const char* setters,
                  const char* getters, std::string_view name) {
    for (const char* part : indexParts) lua_getfield(L, mt, part);
    PushIndexClosure(L, chunk, size, int(indexParts.size()));
    lua_setfield(L, target, "__index");
    SetNewIndex(L, mt, target, newIndex, setters, getters, name);
}

// ClassInfos of classes begun by name, kept for the life of the process and shared by its states.
// Their addresses stay fixed, as registry keys must; std::less<> lets find take a string_view.
std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>>& StaticInfos() {
    static std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> infos;
    return infos;
}

// Leaves the table at the dotted path `name` of the globals, creating the missing tables.
void PushTablePath(lua_State* L, std::string_view name) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    size_t start = 0;
    // For "UI.Button" the first pass finds or makes UI in the globals, the second Button in UI.
    // Each pass leaves one table on the stack, the parent of the next.
    while (start <= name.size()) {
        size_t dot = name.find('.', start);
        std::string_view segment =
            name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        lua_pushlstring(L, segment.data(), segment.size());
        lua_rawget(L, -2);
        // A value that is not a table, nil included, is replaced by a new table.
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, segment.data(), segment.size());
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        }
        lua_remove(L, -2);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
}

}  // namespace

namespace Detail {

struct FunctionSet {
    std::string name;
    std::vector<std::unique_ptr<OverloadBase>> overloads;
};

namespace {
int CollectFunctionSet(lua_State* L) {
    auto* set = static_cast<FunctionSet*>(lua_touserdata(L, 1));
    // An empty name marks a set already collected. PushFunctionSet names unnamed sets "?", so a
    // live set does not look collected.
    if (set != nullptr && !set->name.empty()) {
        set->~FunctionSet();
        new (set) FunctionSet();  // an empty set (name cleared) stays safe if collected twice
    }
    return 0;
}

// Upvalue 1 is the set's userdata. A lone overload is invoked without asking Matches; several are
// tried in turn.
int CallFunctionSet(lua_State* L) {
    auto* set = static_cast<FunctionSet*>(lua_touserdata(L, lua_upvalueindex(1)));
    int n = lua_gettop(L);
    if (set->overloads.size() == 1) {
        // Arguments past the last parameter are refused unless nil, so a wrong count is not
        // silently taken for another call.
        const int arity = set->overloads[0]->Arity();
        // With arity 2, f(a, b, nil) passes and f(a, b, 5) fails with "2 expected, got 3". A
        // negative arity skips the check.
        for (int i = arity + 1; arity >= 0 && i <= n; ++i) {
            if (!lua_isnil(L, i))
                return luaL_error(L, "too many arguments to '%s' (%d expected, got %d)", set->name.c_str(), arity, n);
        }
        return set->overloads[0]->Invoke(L, set->name.c_str());
    }
    // The first match in the order of registration wins, so a narrower overload must be added
    // before a wider one. The count is exact, and f(a, nil) counts as two; a negative arity is
    // tried for any count.
    for (auto& overload : set->overloads) {
        if ((overload->Arity() == n || overload->Arity() < 0) && overload->Matches(L))
            return overload->Invoke(L, set->name.c_str());
    }
    return luaL_error(L, "no overload of '%s' takes these %d arguments", set->name.c_str(), n);
}
}  // namespace

// Leaves the callable closure on the stack and returns its still empty set for AddOverload. Lua
// owns the set: the closure's upvalue keeps it alive, and __gc destroys it.
FunctionSet* PushFunctionSet(lua_State* L, std::string_view name) {
    auto* set = new (lua_newuserdata(L, sizeof(FunctionSet))) FunctionSet();
    set->name.assign(name.empty() ? std::string_view("?") : name);
    lua_pushlightuserdata(L, &functionSetKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_createtable(L, 0, 2);
        lua_pushcfunction(L, CollectFunctionSet);
        lua_setfield(L, -2, "__gc");
        lua_pushliteral(L, "bound function");
        lua_setfield(L, -2, "__metatable");
        lua_pushlightuserdata(L, &functionSetKey);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_setmetatable(L, -2);
    lua_pushcclosure(L, CallFunctionSet, 1);
    return set;
}

void AddOverload(FunctionSet* set, std::unique_ptr<OverloadBase> overload) {
    set->overloads.push_back(std::move(overload));
}

// On true the metatable is left on the stack; on false nothing is, so callers pop only after true.
bool PushClassMetatable(lua_State* L, const ClassInfo& cls) {
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(&cls));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) return true;
    lua_pop(L, 1);
    LuaLog::Error("Lua binding: class " + (cls.name.empty() ? std::string("(unnamed)") : cls.name) +
                  " is not registered in this state");
    return false;
}

// Pushes a userdata with a header and room for a box of `size` bytes, and returns that room. The
// box pointer stays null until SetBoxed.
void* NewBoxMemory(lua_State* L, size_t size) {
    auto* header = static_cast<Detail::BoxHeader*>(lua_newuserdata(L, Detail::kHeaderSize + size));
    header->mark = kBoxMark;
    header->box = nullptr;
    return header->storage;
}

// Expects the class metatable just below the new userdata and leaves only the userdata. Until the
// metatable is set here no __gc applies, so a box whose construction failed is not destroyed.
void SetBoxed(lua_State* L, BoundBox* box) {
    static_cast<Detail::BoxHeader*>(lua_touserdata(L, -1))->box = box;
    lua_pushvalue(L, -2);
    lua_setmetatable(L, -2);
    lua_remove(L, -2);
}

void RaiseArgument(lua_State* L, int index, const char* function, const char* expected) {
    BoundBox* box = ToBox(L, index);
    // A bound object is reported by its class, another value by its Lua type, such as "got
    // number".
    const char* got = box != nullptr ? box->cls->name.c_str() : luaL_typename(L, index);
    luaL_error(L, "bad argument #%d to '%s' (%s expected, got %s)", index, function, expected, got);
    std::abort();  // not reached: luaL_error does not return
}

void RaiseDestroyed(lua_State* L, const ClassInfo& cls, int index, const char* function) {
    // "?" is the label of unnamed function sets, so it is treated like no name.
    if (function != nullptr && std::strcmp(function, "?") != 0)
        luaL_error(L, "attempt to use destroyed %s (argument #%d to '%s')", cls.name.c_str(), index, function);
    luaL_error(L, "attempt to use destroyed %s", cls.name.c_str());
    std::abort();  // not reached
}

// Builds the class's tables on the first call in a state. Later calls only set the name and make
// sure of the inventory record, so existing members stay. The stack ends as it began.
void BeginClass(lua_State* L, ClassInfo& info, std::string_view name) {
    info.name.assign(name);
    RecordOf(L, info);
    lua_pushlightuserdata(L, &info);
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool known = lua_istable(L, -1);
    lua_pop(L, 1);
    if (known) return;

    lua_createtable(L, 0, 16);  // the instances' metatable
    int mt = lua_gettop(L);
    lua_pushlstring(L, name.data(), name.size());
    // Makes getmetatable in scripts return the class name instead of this table.
    lua_setfield(L, mt, "__metatable");
    for (const char* part : {"__methods", "__getters", "__setters", "__sgetters", "__ssetters"}) {
        lua_newtable(L);
        lua_setfield(L, mt, part);
    }
    SetAccessors(L, mt, mt, {"__methods", "__getters"}, kInstanceIndex, sizeof kInstanceIndex - 1,
                 InstanceNewIndex, "__setters", "__getters", name);
    // Until the class (or a base) has a property, members are looked up in the method table itself,
    // which the JIT follows without a call.
    lua_getfield(L, mt, "__index");
    // Kept aside for UsePropertyIndex, which makes it __index once a property appears.
    lua_setfield(L, mt, "__propertyIndex");
    lua_getfield(L, mt, "__methods");
    lua_setfield(L, mt, "__index");
    lua_pushcfunction(L, CollectBox);
    lua_setfield(L, mt, "__gc");
    lua_pushlstring(L, name.data(), name.size());
    lua_pushcclosure(L, BoxToString, 1);
    lua_setfield(L, mt, "__tostring");

    // The class table scripts see, with its static properties behind its own metatable.
    PushTablePath(L, name);
    int cls = lua_gettop(L);
    lua_pushvalue(L, cls);
    lua_setfield(L, mt, "__class");
    lua_createtable(L, 0, 3);
    int cmt = lua_gettop(L);
    lua_getfield(L, mt, "__sgetters");
    lua_pushlstring(L, name.data(), name.size());
    lua_pushcclosure(L, RefuseConstruction, 1);
    // One copy goes to __call; the other stays above the static getters as the index chunk's
    // second argument.
    lua_pushvalue(L, -1);
    lua_setfield(L, cmt, "__call");  // replaced by EnableCall when the class gets a constructor
    PushIndexClosure(L, kStaticIndex, sizeof kStaticIndex - 1, 2);
    lua_setfield(L, cmt, "__index");
    SetNewIndex(L, mt, cmt, StaticNewIndex, "__ssetters", "__sgetters", name);
    lua_pushvalue(L, cmt);
    lua_setfield(L, mt, "__classmeta");
    // The path may lead to an existing table, such as UI made earlier for "UI.Button"; its
    // contents stay and it gains this metatable.
    lua_setmetatable(L, cls);
    lua_pop(L, 1);

    // Stored only when the metatable is complete, since this entry makes later calls return early.
    lua_pushlightuserdata(L, &info);
    lua_pushvalue(L, mt);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pop(L, 1);

    lua_pushlightuserdata(L, &classNamesKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushlightuserdata(L, &classNamesKey);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_pushlstring(L, name.data(), name.size());
    lua_pushlightuserdata(L, &info);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// Pushes one table of the class: "statics" is the class table scripts see, another part is a
// metatable field, so "getters" gives "__getters". The class must have been begun in this state,
// or Lua raises an error for indexing nil.
void PushClassPart(lua_State* L, const ClassInfo& info, const char* part) {
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(&info));
    lua_rawget(L, LUA_REGISTRYINDEX);
    std::string key = std::string(part) == "statics" ? "__class" : std::string("__") + part;
    lua_getfield(L, -1, key.c_str());
    lua_remove(L, -2);
}

// Makes `base` the parent of `info`. If the base is not registered in this state, the class is
// left without one and the result is false. Static members are not chained.
bool SetBase(lua_State* L, ClassInfo& info, const ClassInfo& base) {
    if (!PushClassMetatable(L, base)) {
        info.base = nullptr;
        info.toBase = nullptr;
        RecordBase(L, info, nullptr);
        return false;
    }
    lua_getfield(L, -1, "__index");
    lua_getfield(L, -2, "__methods");
    // A base without properties has its method table as __index, so a difference means it has
    // some, its own or inherited, and this class must search getters too. This is decided from the
    // base as it stands at this call.
    bool baseHasProperties = !lua_rawequal(L, -1, -2);
    lua_pop(L, 3);
    if (baseHasProperties) UsePropertyIndex(L, info);
    info.base = &base;
    RecordBase(L, info, &base);
    for (const char* part : {"methods", "getters", "setters"}) {
        PushClassPart(L, info, part);
        // Each table gets a metatable whose __index is the base's table of the same part, so a
        // failed lookup climbs from class to base.
        lua_createtable(L, 0, 1);
        PushClassPart(L, base, part);
        lua_setfield(L, -2, "__index");
        lua_setmetatable(L, -2);
        lua_pop(L, 1);
    }
    return true;
}

// Switches instance lookup from the method table to the closure that also searches getters.
// Calling it again changes nothing.
void UsePropertyIndex(lua_State* L, const ClassInfo& info) {
    if (!PushClassMetatable(L, info)) return;
    lua_getfield(L, -1, "__propertyIndex");
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
}

void EnableCall(lua_State* L, const ClassInfo& info) {
    PushClassPart(L, info, "classmeta");
    PushClassPart(L, info, "statics");
    // CallNew looks New up in this table at each call, so a replaced New takes effect at once.
    lua_pushcclosure(L, CallNew, 1);
    lua_setfield(L, -2, "__call");
    lua_pop(L, 1);
}

void PushWriteOnlyGetter(lua_State* L, const ClassInfo& info, std::string_view name) {
    lua_pushlstring(L, name.data(), name.size());
    lua_pushstring(L, info.name.c_str());
    lua_pushcclosure(L, WriteOnlyGetter, 2);
}

// `fresh` means a new function took the name, so the count restarts at 1; otherwise an overload
// joined the same set.
void RecordFunction(lua_State* L, const ClassInfo& info, const char* part, std::string_view name, bool fresh) {
    InventoryMember& member = RecordOf(L, info).members[{part, std::string(name)}];
    member.name.assign(name);
    member.kind = std::string_view(part) == "methods" ? InventoryMember::Kind::Method : InventoryMember::Kind::Function;
    member.overloads = fresh ? 1 : member.overloads + 1;
}

void RecordProperty(lua_State* L, const ClassInfo& info, bool isStatic, std::string_view name, bool readable,
                    bool writable) {
    // Filed under the getter part even when write-only, so a property has one record.
    InventoryMember& member = RecordOf(L, info).members[{isStatic ? "sgetters" : "getters", std::string(name)}];
    member.name.assign(name);
    member.kind = InventoryMember::Kind::Property;
    member.isStatic = isStatic;
    member.readable = readable;
    member.writable = writable;
}

void RecordBase(lua_State* L, const ClassInfo& info, const ClassInfo* base) {
    RecordOf(L, info).base = base != nullptr ? base->name : std::string();
}

void RecordDelegate(lua_State* L, const ClassInfo& info) { RecordOf(L, info).delegate = true; }

}  // namespace Detail

// Lists the state's classes sorted by name. Records that share a name are merged: their flags are
// combined, their members joined, and a non-empty base replaces an earlier one.
std::vector<InventoryClass> Inventory(lua_State* L) {
    std::map<std::string, InventoryClass> byName;
    if (L == nullptr) return {};
    for (const auto& [info, record] : InventoryOf(L).classes) {
        InventoryClass& cls = byName[record.name];
        cls.name = record.name;
        if (!record.base.empty()) cls.base = record.base;
        cls.delegate = cls.delegate || record.delegate;
        for (const auto& [key, member] : record.members) {
            // A constructor sets a flag on the class instead of being listed as a member.
            if (key.first == "statics" && member.name == "New") {
                cls.constructible = true;
                continue;
            }
            cls.members.push_back(member);
        }
    }
    std::vector<InventoryClass> out;
    out.reserve(byName.size());
    for (auto& [name, cls] : byName) {
        std::sort(cls.members.begin(), cls.members.end(), [](const InventoryMember& a, const InventoryMember& b) {
            return std::tie(a.kind, a.name) < std::tie(b.kind, b.name);
        });
        out.push_back(std::move(cls));
    }
    return out;
}

// Gives one line per class and member, such as "Foo - class new base=Bar", "Foo Run method 2" or
// "Foo size property rw".
std::vector<std::string> InventoryRows(const std::vector<InventoryClass>& classes) {
    std::vector<std::pair<std::pair<std::string, std::string>, std::string>> rows;
    for (const InventoryClass& cls : classes) {
        std::string head = cls.name + " - " + (cls.delegate ? "delegate" : "class");
        if (cls.constructible) head += " new";
        if (!cls.base.empty()) head += " base=" + cls.base;
        // "-" sorts before letters, digits and the underscore, so a class's head row comes ahead
        // of its members.
        rows.push_back({{cls.name, "-"}, std::move(head)});
        for (const InventoryMember& m : cls.members) {
            std::string row = cls.name + " " + m.name + " ";
            switch (m.kind) {
                case InventoryMember::Kind::Function: row += "function " + std::to_string(m.overloads); break;
                case InventoryMember::Kind::Method: row += "method " + std::to_string(m.overloads); break;
                case InventoryMember::Kind::Property:
                    row += std::string("property ") + (m.readable ? "r" : "") + (m.writable ? "w" : "");
                    break;
            }
            rows.push_back({{cls.name, m.name}, std::move(row)});
        }
    }
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> out;
    out.reserve(rows.size());
    for (auto& row : rows) out.push_back(std::move(row.second));
    return out;
}

// Null when L is null, no class was begun in this state, or the name is unknown, as lua_touserdata
// gives null for nil.
const ClassInfo* FindClass(lua_State* L, std::string_view name) {
    if (L == nullptr) return nullptr;
    lua_pushlightuserdata(L, &classNamesKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const ClassInfo* info = nullptr;
    if (lua_istable(L, -1)) {
        lua_pushlstring(L, name.data(), name.size());
        lua_rawget(L, -2);
        info = static_cast<const ClassInfo*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return info;
}

// sets_ belongs to this builder: its first overload for a name makes a new function set that
// replaces what the table held, and later ones join that set.
void StaticClassBuilder::AddTo(const char* part, std::string_view name,
                               std::unique_ptr<Detail::OverloadBase> overload) {
    std::string key = std::string(part) + "/" + std::string(name);
    auto it = sets_.find(key);
    bool fresh = false;
    if (it == sets_.end()) {
        Detail::PushClassPart(L_, *info_, part);
        lua_pushlstring(L_, name.data(), name.size());
        std::string label = info_->name + "." + std::string(name);
        Detail::FunctionSet* set = Detail::PushFunctionSet(L_, label);
        lua_rawset(L_, -3);
        lua_pop(L_, 1);
        it = sets_.emplace(std::move(key), set).first;
        fresh = true;
    }
    Detail::AddOverload(it->second, std::move(overload));
    // Getters and setters are left out here because AddProperty records them together as one
    // property.
    if (std::string_view(part) == "statics" || std::string_view(part) == "methods")
        Detail::RecordFunction(L_, *info_, part, name, fresh);
}

void StaticClassBuilder::SetRaw(const char* part, std::string_view name, lua_CFunction function) {
    Detail::PushClassPart(L_, *info_, part);
    lua_pushlstring(L_, name.data(), name.size());
    lua_pushcfunction(L_, function);
    lua_rawset(L_, -3);
    lua_pop(L_, 1);
    // Forgets the builder's set for this name, so a later AddTo starts a new one instead of adding
    // to a function no longer in the table.
    sets_.erase(std::string(part) + "/" + std::string(name));
    Detail::RecordFunction(L_, *info_, part, name, true);
}

void StaticClassBuilder::AddProperty(bool isStatic, std::string_view name,
                                     std::unique_ptr<Detail::OverloadBase> getter,
                                     std::unique_ptr<Detail::OverloadBase> setter) {
    const char* getters = isStatic ? "sgetters" : "getters";
    // Noted before the moves below, which leave both pointers null.
    const bool readable = getter != nullptr;
    const bool writable = setter != nullptr;
    if (!isStatic) Detail::UsePropertyIndex(L_, *info_);
    if (getter) {
        AddTo(getters, name, std::move(getter));
    } else {
        Detail::PushClassPart(L_, *info_, getters);
        lua_pushlstring(L_, name.data(), name.size());
        Detail::PushWriteOnlyGetter(L_, *info_, name);
        lua_rawset(L_, -3);
        lua_pop(L_, 1);
    }
    if (setter) AddTo(isStatic ? "ssetters" : "setters", name, std::move(setter));
    Detail::RecordProperty(L_, *info_, isStatic, name, readable, writable);
}

// Reuses the ClassInfo of a known name across calls and states, so a repeated name keeps its
// registry key and its members.
StaticClassBuilder BeginStaticClass(lua_State* L, std::string_view name) {
    auto& infos = StaticInfos();
    auto it = infos.find(name);
    if (it == infos.end()) it = infos.emplace(std::string(name), std::make_unique<ClassInfo>()).first;
    Detail::BeginClass(L, *it->second, name);
    return StaticClassBuilder(L, *it->second);
}

}  // namespace Engine
