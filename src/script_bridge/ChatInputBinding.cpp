/*
 * Publishes MyInputField to Lua under the class name "MyInputField". Members whose arguments and
 * results convert by type are bound through small lambdas. Three others read the Lua stack
 * themselves, because they accept optional tables or more than one argument type. Those raw
 * functions share one order: find the box, check the arguments with luaL_error, then call the box
 * inside GuardCall. Push is the way from C++ to scripts and hands a box out as a handle of the
 * same class.
 */
#include "script_bridge/ChatInputBinding.h"

#include <string>

#include "engine/lua/GuardCall.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaEngineBindings.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Utf8.h"
#include "ui/widgets/MyInputField.h"

namespace Corvane {

namespace {

// A number field of a table; `fallback` when it is absent or no number.
double NumberField(lua_State* L, int table, const char* key, double fallback) {
    // The table index is used just once, before anything is pushed, so a relative index such as -1
    // works here. The pop then leaves the stack as it was found.
    lua_getfield(L, table, key);
    // The test is on the exact Lua type, so a numeric string such as "1" counts as no number and
    // gives the fallback.
    const double value = lua_type(L, -1) == LUA_TNUMBER ? lua_tonumber(L, -1) : fallback;
    lua_pop(L, 1);
    return value;
}

// box:OnPointerClick(eventData): the pointer data as the UI events hand it to scripts (a table
// with "button", 0 left by default, and "position"), or nil for a left click.
int Box_OnPointerClick(lua_State* L) {
    MyInputField* self = Engine::CheckBound<MyInputField>(L, 1, "OnPointerClick");
    Engine::PointerEventData data;
    if (lua_istable(L, 2)) {
        // Button stays a double until it is checked: 1.5 is refused, where an early cast to int
        // would have turned it into 1.
        const double button = NumberField(L, 2, "button", 0);
        if (button != 0 && button != 1 && button != 2) luaL_error(L, "MyInputField.OnPointerClick: button must be 0, 1 or 2");
        data.button = Engine::InputButton(int(button));
        // A position that is no table leaves data.position at its default. In a table, a missing
        // coordinate becomes 0, so {x = 5} gives (5, 0). The pop runs in both cases to keep the
        // stack even.
        lua_getfield(L, 2, "position");
        if (lua_istable(L, -1)) data.position = {float(NumberField(L, -1, "x", 0)), float(NumberField(L, -1, "y", 0))};
        lua_pop(L, 1);
    } else if (!lua_isnoneornil(L, 2)) {
        luaL_error(L, "MyInputField.OnPointerClick: eventData must be a table or nil");
    }
    return Engine::GuardCall(L, [&] {
        self->OnPointerClick(data);
        return 0;
    });
}

// box:OnUpdateSelected(eventData): the event data is the box's own (scripts hold none to mark).
int Box_OnUpdateSelected(lua_State* L) {
    MyInputField* self = Engine::CheckBound<MyInputField>(L, 1, "OnUpdateSelected");
    return Engine::GuardCall(L, [&] {
        Engine::BaseEventData data;
        self->OnUpdateSelected(data);
        return 0;
    });
}

// box:InsertOne(c): the first character of a string, or a code point.
int Box_InsertOne(lua_State* L) {
    MyInputField* self = Engine::CheckBound<MyInputField>(L, 1, "InsertOne");
    char32_t c = 0;
    // Testing the type rather than convertibility keeps digits apart from code points: "7" inserts
    // the character 7, while the number 65 inserts A.
    if (lua_type(L, 2) == LUA_TNUMBER) {
        const double value = lua_tonumber(L, 2);
        // The negated condition also refuses NaN, for which both comparisons are false. It must
        // come before the cast, since converting an out-of-range double is undefined; a fraction
        // is cut, so 65.9 becomes 65.
        if (!(value >= 1 && value <= 0x10FFFF)) luaL_error(L, "MyInputField.InsertOne: no character %f", value);
        c = char32_t(value);
    } else {
        size_t size = 0;
        const char* text = luaL_checklstring(L, 2, &size);
        if (size == 0) luaL_error(L, "MyInputField.InsertOne: the string is empty");
        size_t pos = 0;
        c = Engine::Utf8::Next(std::string_view(text, size), pos);
    }
    return Engine::GuardCall(L, [&] {
        self->InsertOne(c);
        return 0;
    });
}

}  // namespace

// GetCharacterLength is a static function in C++ but a method for scripts, so its lambda takes a
// box and ignores it.
void ChatInputBinding::Register(Engine::LuaState& state) {
    state.BeginClass<MyInputField>("MyInputField")
        .Base<Engine::Component>()
        .Method("GetCharacterLength", [](MyInputField&, const std::string& str) { return MyInputField::GetCharacterLength(str); })
        .Method("CanInput", [](MyInputField& box, const std::string& str) { return box.CanInput(str); })
        .Method("AddNodeFace", [](MyInputField& box, int32_t faceId) { box.AddNodeFace(faceId); })
        .Method("Init", [](MyInputField& box) { box.Init(); })
        .Method("GetAc", [](MyInputField& box) { return box.GetAc(); })
        .Method("DelNodeFace", [](MyInputField& box) { return box.DelNodeFace(); })
        .Method("GetSendStr", [](MyInputField& box) { return box.GetSendStr(); })
        .Method("OnPointerClick", &Box_OnPointerClick)
        .Method("OnUpdateSelected", &Box_OnUpdateSelected)
        .Method("Clear", [](MyInputField& box) { box.Clear(); })
        .Method("DeleteOne", [](MyInputField& box) { box.DeleteOne(); })
        .Method("InsertOne", &Box_InsertOne)
        .Property("MaxFaceCount", &MyInputField::MaxFaceCount)
        .Property("currentPos", &MyInputField::currentPos)
        .Property("isAutoPos", &MyInputField::isAutoPos);
}

void ChatInputBinding::Push(lua_State* L, MyInputField* box) {
    // Null is answered before a handle is made, so scripts get a plain nil they can test for.
    if (!box) return lua_pushnil(L);
    Engine::PushHandle<MyInputField>(L, Engine::Handle<MyInputField>(box));
}

}  // namespace Corvane
