/*
 * Exposes the scroll list widgets to Lua: a base class, two list classes, and a delegate type for
 * the yes-or-no check a MyScrollList can hold. Register describes these classes to a Lua state,
 * and Push hands a component over as its concrete list type. Simple members are bound as typed
 * lambdas, while members with optional arguments, callbacks or object results read the Lua stack
 * themselves. Their usual path is to check the receiver, then the argument count, then the
 * arguments, and to enter the widget through GuardCall. Script functions cross over as ScriptRef
 * values made by UiScriptBridge.
 */
#include "script_bridge/ScrollListBinding.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/lua/GuardCall.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaEngineBindings.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "script_bridge/UiScriptBridge.h"
#include "ui/widgets/MyScrollList.h"
#include "ui/widgets/NormalScrollList.h"
#include "ui/widgets/UITweener.h"

namespace Corvane {

namespace {

using Checker = std::function<bool()>;
using CheckerDelegate = Engine::LuaDelegate<bool()>;

// Arguments after self.
int ArgCount(lua_State* L) { return lua_gettop(L) - 1; }

// The exact text, without a position prefix.
int Invalid(lua_State* L, const char* cls, const char* member) {
    lua_pushfstring(L, "invalid arguments to method: %s.%s", cls, member);
    // lua_error does not return; the int result only lets a binding write "return Invalid(...)" in
    // one statement.
    return lua_error(L);
}

// A function argument held for the list: a live Lua function, or none.
ScriptRef FunctionArg(lua_State* L, int index) {
    // Anything but a function, including nil or a missing argument, becomes a null ref instead of
    // a Lua error, so scripts can pass nil for "no callback".
    return lua_isfunction(L, index) ? UiScriptBridge::Hold(L, index) : nullptr;
}

// Raises a Lua error for a missing or non-numeric argument, so a caller that treats the argument
// as optional must test the count first.
int IntArg(lua_State* L, int index) { return int(luaL_checkinteger(L, index)); }

// Answers 1, the number of Lua results, so a binding can return this call directly; PushComponent
// does the same.
int PushObject(lua_State* L, Engine::GameObject* o) {
    Engine::LuaEngineBindings::Push(L, o);
    return 1;
}
int PushComponent(lua_State* L, Engine::Component* c) {
    Engine::LuaEngineBindings::Push(L, c);
    return 1;
}

// ---- BaseScrollList ----

int Base_PlayAnim(lua_State* L) {
    BaseScrollList* self = Engine::CheckBound<BaseScrollList>(L, 1, "PlayAnim");
    const int n = ArgCount(L);
    // The count excludes self, so argument k sits at stack index k + 1: with n == 2 the optional
    // isLast is at index 3.
    if (n < 1 || n > 2) return Invalid(L, "BaseScrollList", "PlayAnim");
    Engine::Transform* item = Engine::CheckBound<Engine::Transform>(L, 2, "PlayAnim");
    // Follows Lua truth: every value except nil and false counts as true, so passing 0 here means
    // isLast.
    const bool isLast = n == 2 && lua_toboolean(L, 3);
    return Engine::GuardCall(L, [&] {
        self->PlayAnim(item, isLast);
        return 0;
    });
}

// A list field as a table in order (a gone entry reads as nil), and a table taken back (entries
// that are not of the list's kind are left empty).
template <class T>
T* Entry(lua_State* L, int index) {
    // A GameObject is bound as its own kind, while the other entry types are read as a Component
    // and then downcast. A component of the wrong class therefore gives null, not an error.
    if constexpr (std::is_same_v<T, Engine::GameObject>)
        return Engine::ToBound<Engine::GameObject>(L, index);
    else
        return dynamic_cast<T*>(Engine::ToBound<Engine::Component>(L, index));
}
// The field is a template argument because a plain Lua C function has no room for a captured
// member pointer; each instantiation serves exactly one field.
template <class Self, class T, std::vector<Engine::Handle<T>> Self::*Field>
int GetList(lua_State* L) {
    // Scripts receive a fresh table, not a view. Adding to or removing from it leaves the widget's
    // list alone until the table is assigned back to the property.
    const auto& list = Engine::CheckBound<Self>(L, 1, "list")->*Field;
    lua_createtable(L, int(list.size()), 0);
    for (size_t i = 0; i < list.size(); ++i) {
        Engine::LuaEngineBindings::Push(L, list[i].Get());
        // Lua arrays start at 1, hence i + 1. The call pops the pushed value, so the table is on
        // top again for the next round. A gone entry leaves a hole, and the table's # is then not
        // reliable: {a, nil, c} may report 1 or 3.
        lua_rawseti(L, -2, int(i + 1));
    }
    return 1;
}
template <class Self, class T, std::vector<Engine::Handle<T>> Self::*Field>
int SetList(lua_State* L) {
    Self* self = Engine::CheckBound<Self>(L, 1, "list");
    // A property setter gets self at index 1 and the assigned value at index 2. Assigning nil
    // raises an error here; an empty table is the way to clear the list.
    luaL_checktype(L, 2, LUA_TTABLE);
    std::vector<Engine::Handle<T>> taken;
    // This is the raw length, which ends at a nil. A list read as {a, b, nil} because its last
    // entry is gone comes back with two entries, not three.
    const int count = int(lua_objlen(L, 2));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, 2, i);
        // An unsuitable entry still takes its place as an empty handle, so later entries keep
        // their index: in a list of game objects, {go1, label, go2} gives three handles with the
        // middle one empty.
        taken.emplace_back(Entry<T>(L, -1));
        // Popping in each round keeps the stack at a constant height, however long the table is.
        lua_pop(L, 1);
    }
    // The field is replaced only once the whole table has been read, so an error raised part way
    // leaves the old list in place.
    self->*Field = std::move(taken);
    return 0;
}

// ---- MyScrollList ----

MyScrollList* List(lua_State* L, const char* fn) { return Engine::CheckBound<MyScrollList>(L, 1, fn); }

// (datacount, up[, _prefPath[, _jumpIndex[, _AfterSetContentSize]]])
int List_Start(lua_State* L) {
    MyScrollList* self = List(L, "StartUpdataDragInfo");
    const int n = ArgCount(L);
    // Optional arguments are positional: to give a later one, the script must fill the earlier
    // ones. The call (10, fn, nil, 3) has n == 4 and means an empty path with a jump to 3.
    if (n < 2 || n > 5) return Invalid(L, "MyScrollList", "StartUpdataDragInfo");
    const int count = IntArg(L, 2);
    ScriptRef up = FunctionArg(L, 3);
    // lua_isstring also accepts numbers, so 12 arrives as "12". Nil or any other type falls back
    // to the empty path without an error.
    std::string path = n >= 3 && lua_isstring(L, 4) ? lua_tostring(L, 4) : "";
    // Unlike the path, a nil passed explicitly here raises an error, because the argument counts
    // as given and must then be a number.
    const int jump = n >= 4 ? IntArg(L, 5) : 0;
    CallBack after = n >= 5 ? Engine::LuaStack<CallBack>::Get(L, 6) : CallBack{};
    return Engine::GuardCall(L, [&] {
        // The lambda captures by reference and moves the locals out, so it has to run once and
        // before this function returns.
        self->StartUpdataDragInfo(count, std::move(up), std::move(path), jump, std::move(after));
        return 0;
    });
}

// () or (dataCount)
int List_RefreshAllShowItem(lua_State* L) {
    MyScrollList* self = List(L, "RefreshAllShowItem");
    const int n = ArgCount(L);
    if (n > 1) return Invalid(L, "MyScrollList", "RefreshAllShowItem");
    // The count, not the value, picks the overload: RefreshAllShowItem(nil) has one argument and
    // raises an error here instead of falling back to the form without a count.
    const int count = n == 1 ? IntArg(L, 2) : 0;
    return Engine::GuardCall(L, [&] {
        if (n == 1)
            self->RefreshAllShowItem(count);
        else
            self->RefreshAllShowItem();
        return 0;
    });
}

// (ind[, amendment[, offectTime]])
int List_ResetItemListShow(lua_State* L) {
    MyScrollList* self = List(L, "ResetItemListShow");
    const int n = ArgCount(L);
    if (n < 1 || n > 3) return Invalid(L, "MyScrollList", "ResetItemListShow");
    const int ind = IntArg(L, 2);
    // Left-out trailing numbers become 0, but a nil given in their place is an error, as
    // luaL_checknumber accepts only numbers and numeric strings.
    const float amendment = n >= 2 ? float(luaL_checknumber(L, 3)) : 0;
    const float time = n >= 3 ? float(luaL_checknumber(L, 4)) : 0;
    return Engine::GuardCall(L, [&] {
        self->ResetItemListShow(ind, amendment, time);
        return 0;
    });
}

// (func[, duration[, jump]])
int List_Move(lua_State* L) {
    MyScrollList* self = List(L, "Move");
    const int n = ArgCount(L);
    if (n < 1 || n > 3) return Invalid(L, "MyScrollList", "Move");
    // The argument has to be present but may be nil: Move(nil) passes the count check and hands
    // the list a null callback, with duration 1 and jump 0.
    ScriptRef func = FunctionArg(L, 2);
    const float duration = n >= 2 ? float(luaL_checknumber(L, 3)) : 1;
    const int jump = n >= 3 ? IntArg(L, 4) : 0;
    return Engine::GuardCall(L, [&] {
        self->Move(std::move(func), duration, jump);
        return 0;
    });
}

// There is no count check here. The index and the duration are enforced by their own number
// checks, a missing function becomes a null ref, and extra arguments are ignored.
int List_JumpToIndexByMove(lua_State* L) {
    MyScrollList* self = List(L, "JumpToIndexByMove");
    const int jump = IntArg(L, 2);
    const float duration = float(luaL_checknumber(L, 3));
    ScriptRef func = FunctionArg(L, 4);
    return Engine::GuardCall(L, [&] {
        self->JumpToIndexByMove(jump, duration, std::move(func));
        return 0;
    });
}

// One getter and setter pair serves the callback fields CustomDrawListItem, UpItem and
// InitItemFinish, with the field chosen at compile time.
template <ScriptRef MyScrollList::*Field>
int List_GetRef(lua_State* L) {
    UiScriptBridge::PushHeld(L, List(L, "callback")->*Field);
    return 1;
}
template <ScriptRef MyScrollList::*Field>
int List_SetRef(lua_State* L) {
    MyScrollList* self = List(L, "callback");
    // Assigning nil, or any value that is not a function, clears the callback without an error.
    self->*Field = FunctionArg(L, 2);
    return 0;
}

// MyScrollList.RefreshKeepFirstItemShowRatioCheckerHandle(fn[, self]): with a self table the
// function is called as fn(self).
int Checker_New(lua_State* L) {
    // This is a static function, so there is no self: index 1 is the script's function and index 2
    // the optional table bound to it.
    luaL_checktype(L, 1, LUA_TFUNCTION);
    Checker checker;
    if (lua_isnoneornil(L, 2)) {
        checker = Engine::LuaStack<Checker>::Wrap(Engine::LuaFunction(L, 1));
    } else {
        luaL_checktype(L, 2, LUA_TTABLE);
        // The checker is called without arguments, so the self table has to be stored with the
        // function. This small chunk receives both and returns a closure that keeps them as
        // upvalues and passes on the result of f(s).
        static const char kBind[] = "local f, s = ... return function() return f(s) end";
        // The length leaves out the terminating zero byte of the array. On failure the loader has
        // left its message on the stack, and lua_error raises that message.
        if (luaL_loadbuffer(L, kBind, sizeof kBind - 1, "=checker") != 0) return lua_error(L);
        lua_pushvalue(L, 1);
        lua_pushvalue(L, 2);
        // Consumes the chunk and its two arguments and leaves only the closure, which is why the
        // next line wraps index -1.
        lua_call(L, 2, 1);
        checker = Engine::LuaStack<Checker>::Wrap(Engine::LuaFunction(L, -1));
        lua_pop(L, 1);
    }
    // The delegate goes to Lua as a shared object, unlike the lists, which are pushed as handles
    // to components.
    Engine::PushBound(L, std::make_shared<CheckerDelegate>(CheckerDelegate{std::move(checker)}));
    return 1;
}

// ---- NormalScrollList ----

int Normal_Start(lua_State* L) {
    NormalScrollList* self = Engine::CheckBound<NormalScrollList>(L, 1, "StartUpdataDragInfo");
    // Both arguments must be written out, though the function may be nil: (5, nil) is accepted
    // with a null callback, while (5) alone is refused.
    if (ArgCount(L) != 2) return Invalid(L, "NormalScrollList", "StartUpdataDragInfo");
    const int count = IntArg(L, 2);
    ScriptRef fn = FunctionArg(L, 3);
    return Engine::GuardCall(L, [&] {
        self->StartUpdataDragInfo(count, std::move(fn));
        return 0;
    });
}

}  // namespace

// Answers true with one value pushed, or false with the stack untouched, so the caller can still
// push the component another way. A null component, or one that is neither of these two list
// classes, gives false.
bool ScrollListBinding::Push(lua_State* L, Engine::Component* c) {
    if (auto* list = dynamic_cast<MyScrollList*>(c)) {
        Engine::PushHandle<MyScrollList>(L, Engine::Handle<MyScrollList>(list));
        return true;
    }
    if (auto* list = dynamic_cast<NormalScrollList*>(c)) {
        Engine::PushHandle<NormalScrollList>(L, Engine::Handle<NormalScrollList>(list));
        return true;
    }
    return false;
}

// BaseScrollList comes first because both list classes name it as their base. A handler that takes
// a lua_State works on the stack itself and returns its result count; the typed lambdas leave
// argument conversion to the class builder.
void ScrollListBinding::Register(Engine::LuaState& state) {
    lua_State* L = state.L();
    state.BeginClass<BaseScrollList>("BaseScrollList")
        .Base<Engine::Component>()
        .Method("GetObj",
                [](lua_State* L) -> int {
                    BaseScrollList* self = Engine::CheckBound<BaseScrollList>(L, 1, "GetObj");
                    return Engine::GuardCall(L, [&] { return PushObject(L, self->GetObj()); });
                })
        .Method("RetrunToCache", [](BaseScrollList& l) { l.RetrunToCache(); })
        .Method("PlayAnim", &Base_PlayAnim)
        .Method("KillAnim", [](BaseScrollList& l) { l.KillAnim(); })
        .Method("EnableHandle", [](BaseScrollList& l, bool state) { l.EnableHandle(state); })
        .Property("prefabName", &BaseScrollList::prefabName)
        .Property("isGetByPool", &BaseScrollList::isGetByPool)
        .Property("isAutoRecovery", &BaseScrollList::isAutoRecovery)
        .Property("over", &BaseScrollList::over)
        .Property("haveAnim", &BaseScrollList::haveAnim)
        .Property("Items", &GetList<BaseScrollList, Engine::GameObject, &BaseScrollList::Items>,
                  &SetList<BaseScrollList, Engine::GameObject, &BaseScrollList::Items>)
        .Property("tweeners", &GetList<BaseScrollList, UITween::UITweener, &BaseScrollList::tweeners>,
                  &SetList<BaseScrollList, UITween::UITweener, &BaseScrollList::tweeners>);

    // Two properties differ only in the case of their first letter: itemPref can be assigned and
    // goes through SetItemPref, while ItemPref is read-only. Both read the same ItemPref() value.
    state.BeginClass<MyScrollList>("MyScrollList")
        .Base<BaseScrollList>()
        .Method("StartUpdataDragInfo", &List_Start)
        .Method("RefreshAllShowItem", &List_RefreshAllShowItem)
        .Method("SetDataCount", [](MyScrollList& l, int32_t n) { l.SetDataCount(n); })
        .Method("RefreshSingle", [](MyScrollList& l, int32_t i) { l.RefreshSingle(i); })
        .Method("ResetAllActiveItem", [](MyScrollList& l) { l.ResetAllActiveItem(); })
        .Method("RefreshAddKeep", [](MyScrollList& l, int32_t count, int32_t inc) { l.RefreshAddKeep(count, inc); })
        .Method("ResetItemListShow", &List_ResetItemListShow)
        .Method("Jump2SpercialIndex", [](MyScrollList& l, int32_t n, int32_t sel) { l.Jump2SpercialIndex(n, sel); })
        .Method("IsInShowItem", [](MyScrollList& l, int32_t i) { return int32_t(l.IsInShowItem(i)); })
        .Method("GetItem",
                [](lua_State* L) -> int {
                    // Written against the raw stack because the result is a component, which has
                    // to go through PushComponent.
                    MyScrollList* self = List(L, "GetItem");
                    const int i = IntArg(L, 2);
                    return PushComponent(L, self->GetItem(i));
                })
        .Method("NowShowIndex", [](MyScrollList& l) { return int32_t(l.NowShowIndex()); })
        .Method("GetScrollViewMinIndex", [](MyScrollList& l) { return int32_t(l.GetScrollViewMinIndex()); })
        .Method("GetScrollViewMaxIndex", [](MyScrollList& l) { return int32_t(l.GetScrollViewMaxIndex()); })
        .Method("SetItemPosition",
                [](MyScrollList& l, Engine::Transform* item, int32_t k) { l.SetItemPosition(item, k); })
        .Method("SortItemSiblingIndex", [](MyScrollList& l, int32_t k) { l.SortItemSiblingIndex(k); })
        .Method("Move", &List_Move)
        .Method("JumpToIndexByMove", &List_JumpToIndexByMove)
        .Function("CurrentTimeMillis", [] { return double(MyScrollList::CurrentTimeMillis()); })
        .Property("ItemSortIsInverse", &MyScrollList::ItemSortIsInverse)
        .Property("CustomDrawListItem", &List_GetRef<&MyScrollList::CustomDrawListItem>,
                  &List_SetRef<&MyScrollList::CustomDrawListItem>)
        .Property(
            "itemPref", [](lua_State* L) -> int { return PushObject(L, List(L, "itemPref")->ItemPref()); },
            [](MyScrollList& l, Engine::GameObject* item) { l.SetItemPref(item); })
        .Property("UpItem", &List_GetRef<&MyScrollList::UpItem>, &List_SetRef<&MyScrollList::UpItem>)
        .Property("InitItemFinish", &List_GetRef<&MyScrollList::InitItemFinish>,
                  &List_SetRef<&MyScrollList::InitItemFinish>)
        .Property("FirstInitItemFinish", &MyScrollList::FirstInitItemFinish)
        .Property("alwaysEnableScroll", &MyScrollList::alwaysEnableScroll)
        .Property("IsInitNotDrag", &MyScrollList::IsInitNotDrag)
        .Property("RefreshKeepFirstItemShowRatio", &MyScrollList::RefreshKeepFirstItemShowRatio)
        .Property("RefreshKeepFirstItemShowRatioChecker", &MyScrollList::RefreshKeepFirstItemShowRatioChecker)
        .Property("FirstItemShowRatio", &MyScrollList::FirstItemShowRatio)
        .Property(
            "ItemLoadType", [](const MyScrollList& l) { return int32_t(l.ItemLoadType()); },
            [](MyScrollList& l, int32_t type) {
                // The range is tested before the cast, so the enum never receives a number outside
                // 0 to 2: assigning 3 throws and leaves the current load type as it was.
                if (type < 0 || type > 2) throw std::invalid_argument("MyScrollList.ItemLoadType must be 0 to 2");
                l.SetItemLoadType(ScrollItemLoadType(type));
            })
        .Property("loopcount", &MyScrollList::loopcount)
        .ReadOnly("NowIndex", [](const MyScrollList& l) { return int32_t(l.NowIndex()); })
        .ReadOnly("DataCount", [](const MyScrollList& l) { return int32_t(l.DataCount()); })
        .ReadOnly("ItemPref", [](lua_State* L) -> int { return PushObject(L, List(L, "ItemPref")->ItemPref()); })
        .ReadOnly("View", [](lua_State* L) -> int { return PushComponent(L, List(L, "View")->View()); })
        .ReadOnly("Grid", [](lua_State* L) -> int { return PushComponent(L, List(L, "Grid")->Grid()); })
        .ReadOnly("wcount", [](MyScrollList& l) { return int32_t(l.wcount()); });

    // The delegate is what Checker_New pushes. New is registered as a Function rather than a
    // Method, which is why the script's function arrives at index 1.
    state.BeginClass<CheckerDelegate>("MyScrollList.RefreshKeepFirstItemShowRatioCheckerHandle")
        .Function("New", &Checker_New);
    Engine::Detail::EnableCall(L, Engine::ClassOf<CheckerDelegate>());
    Engine::Detail::RecordDelegate(L, Engine::ClassOf<CheckerDelegate>());

    // RetrunToCache is bound again with a NormalScrollList receiver, so the call resolves to that
    // class's member rather than going through the base binding. StartUpdataDragInfo shares its
    // name with the MyScrollList member but takes exactly two arguments.
    state.BeginClass<NormalScrollList>("NormalScrollList")
        .Base<BaseScrollList>()
        .Method("StartUpdataDragInfo", &Normal_Start)
        .Method("RetrunToCache", [](NormalScrollList& l) { l.RetrunToCache(); })
        .Method("Reset", [](NormalScrollList& l) { l.Reset(); })
        .Property(
            "content",
            [](lua_State* L) -> int {
                return PushComponent(L, Engine::CheckBound<NormalScrollList>(L, 1, "content")->content.Get());
            },
            [](NormalScrollList& l, Engine::Component* c) {
                // A component that is not a GridLayoutGroup is stored as null, so assigning the
                // wrong kind clears content without an error.
                l.content = dynamic_cast<Engine::GridLayoutGroup*>(c);
            })
        .Property(
            "tempItem",
            [](lua_State* L) -> int {
                // Reads the component through its handle at the moment of the call; the setter
                // below takes a Transform directly and needs no downcast.
                return PushComponent(L, Engine::CheckBound<NormalScrollList>(L, 1, "tempItem")->tempItem.Get());
            },
            [](NormalScrollList& l, Engine::Transform* t) { l.tempItem = t; })
        .Property("order", &NormalScrollList::order)
        .Property("delay", &NormalScrollList::delay)
        .Property("duration", &NormalScrollList::duration)
        .Property("items", &GetList<NormalScrollList, Engine::Transform, &NormalScrollList::items>,
                  &SetList<NormalScrollList, Engine::Transform, &NormalScrollList::items>);
}

}  // namespace Corvane
