/*
 * Converts between C++ values and Lua stack values through one variant whose active alternative
 * decides every conversion. Push turns what cannot cross into nil without reporting it, so a
 * caller has to ask Exact first and refuse the call, with RefuseInexactInteger writing the log
 * line. FromStack copies booleans, numbers and strings out of the state and holds other types by
 * shared reference.
 */
#include "engine/lua/LuaValue.h"

#include "engine/lua/Lua.h"
#include "engine/lua/LuaLog.h"

namespace Engine {

LuaValue LuaValue::FromPusher(Pusher pusher) {
    LuaValue v;
    // An empty pusher leaves the value nil, so Push never invokes an empty std::function, which
    // would throw.
    if (pusher) v.data_ = std::move(pusher);
    return v;
}

bool LuaValue::AsBool() const {
    if (auto* b = std::get_if<bool>(&data_)) return *b;
    // As in Lua, 0, an empty string and an empty array all count as true.
    return !IsNil();
}

double LuaValue::AsNumber(double fallback) const {
    if (auto* n = std::get_if<double>(&data_)) return *n;
    return fallback;
}

std::string_view LuaValue::AsString() const {
    if (auto* s = std::get_if<std::string>(&data_)) return *s;
    return {};
}

const LuaRef* LuaValue::AsRef() const {
    if (auto* r = std::get_if<std::shared_ptr<const LuaRef>>(&data_)) return r->get();
    return nullptr;
}

const std::vector<LuaValue>* LuaValue::AsArray() const { return std::get_if<std::vector<LuaValue>>(&data_); }

bool LuaValue::Exact(std::string* text) const {
    if (auto* big = std::get_if<TooLargeInteger>(&data_)) {
        if (text != nullptr) *text = big->text;
        return false;
    }
    if (auto* items = AsArray()) {
        // Arrays may nest, so the check recurses and stops at the first offender, whose text is
        // the one reported.
        for (const auto& item : *items)
            if (!item.Exact(text)) return false;
    }
    return true;
}

namespace Detail {
std::string RefuseInexactInteger(std::string_view what, int argument, std::string_view value) {
    std::string line = "Lua call '";
    line.append(what)
        .append("' refused: integer argument ")
        .append(std::to_string(argument))
        .append(" (")
        .append(value)
        .append(") is beyond 2^53, which a Lua number cannot hold exactly");
    LuaLog::Error(line);
    return line;
}
}  // namespace Detail

void LuaValue::Push(lua_State* L) const {
    // GetKind casts the variant's index, so the order of Kind and of the alternatives in data_
    // must stay the same.
    switch (GetKind()) {
        case Kind::Nil:
            lua_pushnil(L);
            break;
        case Kind::Boolean:
            lua_pushboolean(L, std::get<bool>(data_));
            break;
        case Kind::Number:
            lua_pushnumber(L, std::get<double>(data_));
            break;
        case Kind::String: {
            const auto& s = std::get<std::string>(data_);
            lua_pushlstring(L, s.data(), s.size());
            break;
        }
        case Kind::Ref: {
            const auto& ref = std::get<std::shared_ptr<const LuaRef>>(data_);
            // A reference from a closed (or another) state arrives as nil.
            if (!ref || !ref->Push(L)) lua_pushnil(L);
            break;
        }
        case Kind::Object:
            std::get<Pusher>(data_)(L);
            break;
        case Kind::TooLarge:  // calls refuse such a value before pushing anything
            lua_pushnil(L);
            break;
        case Kind::Array: {
            const auto& items = std::get<std::vector<LuaValue>>(data_);
            lua_createtable(L, int(items.size()), 0);
            for (size_t i = 0; i < items.size(); ++i) {
                // The item must add exactly one slot, because lua_rawseti then expects the table
                // at -2 and pops the item. Each nesting level holds one more slot: {{1}} peaks at
                // three.
                items[i].Push(L);
                lua_rawseti(L, -2, int(i + 1));
            }
            break;
        }
    }
}

LuaValue LuaValue::FromStack(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TNONE:
        case LUA_TNIL:
            return {};
        case LUA_TBOOLEAN:
            return LuaValue(lua_toboolean(L, index) != 0);
        case LUA_TNUMBER:
            return LuaValue(double(lua_tonumber(L, index)));
        case LUA_TSTRING: {
            size_t size = 0;
            const char* s = lua_tolstring(L, index, &size);
            // The explicit size keeps embedded zero bytes.
            return LuaValue(std::string(s, size));
        }
        default:
            return LuaValue(std::shared_ptr<const LuaRef>(std::make_shared<LuaRef>(L, index)));
    }
}

}  // namespace Engine
