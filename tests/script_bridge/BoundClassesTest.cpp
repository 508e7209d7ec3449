// The page and widget classes, the facade's component class and the framework records as the
// scripts see them: each class offers exactly its members (its bound base's included) with their
// kinds, only the constructible ones construct, and the delegate types sit where scripts look.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "engine/assets/Sprite.h"
#include "engine/lua/LuaClass.h"
#include "script_bridge/LuaHostFixture.h"
#include "ui/widgets/NumberWidgets.h"
#include "ui/widgets/TrunNumber.h"

namespace Corvane {
namespace {

using Members = std::map<std::string, std::string>;  // name -> "method", "static", "r", "w", "rw"

// Reads the members of a bound class out of its Lua metatables, so the tests compare what scripts
// can really reach instead of the registration code.
class BoundClassesTest : public LuaHostFixture {
protected:
    // Every member a class offers, its bound bases' included (the engine's own classes left out),
    // and whether scripts may construct it.
    Members Offered(const char* name, bool* constructible = nullptr) {
        // An unknown class fails here and then yields an empty map, because the loop below does
        // not start.
        const Engine::ClassInfo* info = Engine::FindClass(L(), name);
        EXPECT_NE(info, nullptr) << name;
        Members out;
        std::map<std::string, int> access;  // 1 read, 2 write
        // Walks from the class to its bases and stops at the first whose name starts with
        // "Engine."; rfind with position 0 is a prefix test. Emplace keeps the first entry, so a
        // derived class's kind wins over its base's.
        for (const Engine::ClassInfo* c = info; c != nullptr && c->name.rfind("Engine.", 0) != 0; c = c->base) {
            if (!Engine::Detail::PushClassMetatable(L(), *c)) break;
            const int mt = lua_gettop(L());
            Each(mt, "__methods", [&](const std::string& key) { out.emplace(key, "method"); });
            // Instance and static accessors are merged. A name found among getters gets bit 1 and
            // among setters bit 2, so one found in both ends at 3, which becomes "rw".
            for (const char* part : {"__getters", "__sgetters"})
                Each(mt, part, [&](const std::string& key) { access[key] |= 1; });
            for (const char* part : {"__setters", "__ssetters"})
                Each(mt, part, [&](const std::string& key) { access[key] |= 2; });
            // Static members are collected for the class asked about, not for its bases. New is no
            // member but the sign that scripts may construct the class, and entries that are not
            // functions, such as nested delegate types, are left out.
            if (c == info) {
                Each(mt, "__class", [&](const std::string& key) {
                    if (key == "New") {
                        if (constructible) *constructible = true;
                    } else if (lua_isfunction(L(), -1)) {
                        out.emplace(key, "static");
                    }
                });
            }
            // Drops the metatable, so the stack has the same height at the start of each step.
            lua_settop(L(), mt - 1);
        }
        // A name already recorded as a method or static keeps that kind, since emplace does not
        // overwrite.
        for (const auto& [key, bits] : access) out.emplace(key, bits == 3 ? "rw" : bits == 1 ? "r" : "w");
        return out;
    }
    // Calls `fn(key)` for each string key of the raw table mt[part], its value on the stack top.
    template <class F>
    void Each(int mt, const char* part, F fn) {
        // The caller passes an absolute index for the metatable; a relative one would point
        // elsewhere once this push has happened.
        lua_getfield(L(), mt, part);
        const int t = lua_gettop(L());
        if (lua_istable(L(), t)) {
            lua_pushnil(L());
            while (lua_next(L(), t) != 0) {
                // The key's type is checked first because lua_tostring turns a number key into a
                // string in place, which would confuse the next lua_next.
                if (lua_type(L(), -2) == LUA_TSTRING) fn(std::string(lua_tostring(L(), -2)));
                // Removes the value and leaves the key, from which lua_next goes on. For the same
                // reason `fn` must leave the stack as it found it.
                lua_pop(L(), 1);
            }
        }
        // Also cleans up when the part is missing and a non-table was pushed.
        lua_settop(L(), t - 1);
    }
    // The members a row lists: words grouped by kind, "method: a b rw: c d".
    static Members Listed(const std::string& text) {
        // The current kind holds until the next word ending in a colon: "method: a b rw: c" gives
        // a and b as methods and c as "rw". A name listed twice keeps its first kind and raises no
        // complaint.
        Members out;
        std::istringstream words(text);
        std::string word, kind;
        while (words >> word) {
            if (word.back() == ':') {
                kind = word.substr(0, word.size() - 1);
            } else {
                out.emplace(word, kind);
            }
        }
        return out;
    }
};

TEST_F(BoundClassesTest, EachClassOffersExactlyItsMembersWithTheirKinds) {
    // One class with the members it adds itself; inherited ones come from the row that `base`
    // names.
    struct Row {
        const char* name;
        const char* base;  // a bound base whose members it offers too
        bool constructible;
        const char* members;
    };
    const Row rows[] = {
        {"UIGoTable", nullptr, false,
         "method: AddTrans SetLuaGoTable GetLuaGoTable GetUiNodeArray GetUiDic CreateLuaGoTable BindClick GetPath "
         "Clear rw: Layer goTable luaOnBtnClick autoSetExistMask ExistMask"},
        {"UIEvent", nullptr, true,
         "static: AddButtonClick ClearButtonClick AddToggleClick ClearToggleClick RegistPress AddSliderValueChanged "
         "ClearSliderValueChanged AddScrollRectValueChanged ClearScrollRectValueChanged ClearAll rw: togs sliders"},
        {"BaseScrollList", nullptr, false,
         "method: GetObj RetrunToCache PlayAnim KillAnim EnableHandle "
         "rw: prefabName isGetByPool isAutoRecovery Items over tweeners haveAnim"},
        {"MyScrollList", "BaseScrollList", false,
         "method: NowShowIndex StartUpdataDragInfo IsInShowItem GetItem RefreshAddKeep RefreshSingle "
         "ResetAllActiveItem ResetItemListShow SetItemPosition SortItemSiblingIndex RefreshAllShowItem SetDataCount "
         "Jump2SpercialIndex GetScrollViewMaxIndex GetScrollViewMinIndex Move JumpToIndexByMove "
         "static: CurrentTimeMillis "
         "rw: ItemSortIsInverse CustomDrawListItem itemPref UpItem InitItemFinish FirstInitItemFinish "
         "alwaysEnableScroll IsInitNotDrag RefreshKeepFirstItemShowRatio RefreshKeepFirstItemShowRatioChecker "
         "FirstItemShowRatio ItemLoadType loopcount r: NowIndex DataCount ItemPref View Grid wcount"},
        {"NormalScrollList", "BaseScrollList", false,
         "method: StartUpdataDragInfo RetrunToCache Reset rw: content tempItem order delay duration items"},
        {"MyInputField", nullptr, false,
         "method: GetCharacterLength CanInput AddNodeFace Init GetAc DelNodeFace GetSendStr OnPointerClick "
         "OnUpdateSelected Clear DeleteOne InsertOne rw: MaxFaceCount currentPos isAutoPos"},
        {"Card", nullptr, false,
         "method: PlayAnim Init AppendInterval Append Join OnComplete SetDelay StartMove StartScale Set "
         "rw: front back cardQuality"},
        {"TrunNumber", nullptr, false,
         "method: Value ValueTo rw: prefab isImage sprites timeCurve time loops delayTime"},
        {"RedLinkItem", nullptr, false, "method: RedPointEnable RedPointDisable r: Link"},
        {"UIRedPoint", "RedLinkItem", false, "method: RedPointDisable RedPointEnable rw: link r: Link"},
        {"ZEL_Component", nullptr, true,
         "static: ZEL_UIHandler_AddBeginDragEvent ZEL_UIHandler_AddDragEvent ZEL_UIHandler_AddEndDragEvent "
         "ZEL_UIHandler_AddPointerClick ZEL_UIHandler_AddPointerDownEvent ZEL_UIHandler_AddPointerEnterEvent "
         "ZEL_UIHandler_AddPointerExitEvent ZEL_UIHandler_AddPointerUpEvent ZEL_EventTriggerCsListener_AddTriggerEntry "
         "ZEL_EventTriggerCsListener_ReMove ZEL_TrunNumber_Value ZEL_TrunNumber_ValueTo ZEL_SpriteNumber_Value "
         "ZEL_UIProgress_LerpValue ZEL_UIProgress_TimeValue ZEL_UIProgress_fillAmount ZEL_UITimer_Init "
         "ZEL_CharacterCheck_CharacterLimit ZEL_SText_AddClickEvent ZEL_SText_RemoveClickEvent "
         "ZEL_CaptureText_SetText ZEL_FollowTarget_SetTarget ZEL_Fly_Play ZEL_RotateList_Rerotate "
         "ZEL_PoolGet_LoadPrefab ZEL_PlayVideo"},
        {"LocalSave", nullptr, true, "static: Set SetInt HasKey Get GetInt DeleteKey"},
        {"TransformEx", nullptr, false, "static: Reset Find"},
        {"ServerInfo", nullptr, true,
         "rw: Id Name LoginUrl LoginApi ClickUrl ServerListApi SysUrl LaunchApi GuidApi FeedbackApi NoticeApi "
         "NoticeMainApi PlatformAndroid ChannelIdAndroid PlatformIos ChannelIdIos FBUrl LogAK LogSK AppId "
         "PackageName SysUrl2 BindUrl BindApi PayVQApi"},
    };
    // Filled as the rows go by, so a base's row has to stand above the rows that name it, as
    // BaseScrollList does for MyScrollList. Otherwise the lookup would create an empty entry and
    // the inherited members would be missing from the expectation.
    std::map<std::string, Members> listed;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Members expected = Listed(row.members);
        // Insert skips names already present, so members that a derived row repeats, such as Link
        // in UIRedPoint, count once.
        if (row.base) expected.insert(listed[row.base].begin(), listed[row.base].end());
        listed[row.name] = expected;
        // Offered sets this to true or leaves it alone, so it has to start as false for each row.
        bool constructible = false;
        // Comparing whole maps catches a missing member, an additional one and a changed kind
        // alike.
        EXPECT_EQ(Offered(row.name, &constructible), expected);
        EXPECT_EQ(constructible, row.constructible);
        // Only a constructible class answers a call of its table.
        EXPECT_EQ(Eval(std::string("pcall(function() return ") + row.name + "() end)"),
                  row.constructible ? "true" : "false");
    }
}

TEST_F(BoundClassesTest, TheDelegateTypesAndTheCloseAgentAreWhereScriptsLook) {
    // The delegate type is a table that is called with a Lua function and returns a userdata
    // wrapping it.
    EXPECT_EQ(Eval("type(CallBack)"), "table");
    Do("heard = 0 cb = CallBack(function() heard = heard + 1 end)");
    EXPECT_EQ(Eval("type(cb)"), "userdata");
    // Inside the list's table, not a global of its own.
    EXPECT_EQ(Eval("type(rawget(MyScrollList, 'RefreshKeepFirstItemShowRatioCheckerHandle'))"), "table");
    // Rawget looks at the global table alone, so a name with a dot stored there as one key would
    // be found.
    EXPECT_EQ(Eval("rawget(_G, 'MyScrollList.RefreshKeepFirstItemShowRatioCheckerHandle')"), "nil");
    EXPECT_EQ(Eval("type(MyScrollList.RefreshKeepFirstItemShowRatioCheckerHandle(function() return true end))"),
              "userdata");
    EXPECT_EQ(Offered("C2LuaDelege"), (Members{{"Call", "method"}}));
}

// Reads a number's fields from Lua, hands them to a second number, replaces them with values
// written in the script, and then tries bad values.
TEST_F(BoundClassesTest, TheRollingNumbersTemplateSpritesAndCurveAreReadAndReplaced) {
    Engine::GameObject* node = Engine::GameObject::Create("number");
    Engine::GameObject* item = Engine::GameObject::Create("digit", node->transform());
    auto* number = node->AddComponent<TrunNumber>();
    number->prefab = TreeRef(item);
    for (const char* name : {"zero", "one"})
        number->sprites.push_back(std::make_shared<Engine::Sprite>(name, Engine::SpriteData{}));
    // A key is time, value, incoming and outgoing tangent. The first key's outgoing 2 and the
    // second key's incoming 0.5 give the 2.5 checked below, so swapped tangents would be noticed.
    number->timeCurve = Engine::AnimationCurve({{0, 0, 0, 2}, {1, 1, 0.5f, 0}});
    Engine::PushHandle<TrunNumber>(L(), Engine::Handle<TrunNumber>(number));
    lua_setglobal(L(), "number");
    auto* other = Engine::GameObject::Create("other")->AddComponent<TrunNumber>();
    Engine::PushHandle<TrunNumber>(L(), Engine::Handle<TrunNumber>(other));
    lua_setglobal(L(), "other");

    EXPECT_EQ(Eval("number.prefab.name"), "digit");
    EXPECT_EQ(Eval("#number.sprites"), "2");
    EXPECT_EQ(Eval("number.timeCurve[1].outTangent + number.timeCurve[2].inTangent"), "2.5");
    // Another number takes all three as they are read.
    Do("other.prefab = number.prefab other.sprites = number.sprites other.timeCurve = number.timeCurve");
    // Both numbers now refer to the same template object; nothing was cloned. The sprites are
    // compared by pointer in the same way.
    EXPECT_EQ(other->prefab.object(), item);
    ASSERT_EQ(other->sprites.size(), 2u);
    EXPECT_EQ(other->sprites[1], number->sprites[1]);
    ASSERT_EQ(other->timeCurve.keys().size(), 2u);
    EXPECT_FLOAT_EQ(other->timeCurve.keys()[0].outTangent, 2);
    // Time 1 is the last key, so the curve must return that key's value, 1.
    EXPECT_FLOAT_EQ(other->timeCurve.Evaluate(1), 1);
    // A curve from a script: tangents may be left out.
    Do("other.timeCurve = {{time = 0, value = 1}, {time = 2, value = 3}} other.prefab = nil");
    ASSERT_EQ(other->timeCurve.keys().size(), 2u);
    EXPECT_FLOAT_EQ(other->timeCurve.keys()[1].value, 3);
    // The script gave no tangents, and a missing one is read as 0. Time and value have no such
    // default, as the bad curve with a lone time shows.
    EXPECT_FLOAT_EQ(other->timeCurve.keys()[1].inTangent, 0);
    EXPECT_EQ(other->prefab.object(), nullptr);

    // A bad entry anywhere leaves the field as it was.
    for (const char* bad : {"other.sprites = {number.sprites[1], 5}", "other.sprites = 'x'",
                            "other.timeCurve = {{time = 0, value = 0}, {time = 1}}",
                            "other.timeCurve = {{time = 0, value = 0, inTangent = 'steep'}}",
                            "other.timeCurve = {5}", "other.prefab = 5"}) {
        SCOPED_TRACE(bad);
        // Several of these start with a good entry, such as a real sprite followed by 5, so the
        // whole table has to be converted before the field is replaced.
        EXPECT_FALSE(host->State()->DoString(bad).Ok());
    }
    // Still the two sprites taken over and the script's curve ending at value 3.
    EXPECT_EQ(other->sprites.size(), 2u);
    EXPECT_FLOAT_EQ(other->timeCurve.keys()[1].value, 3);
}

}  // namespace
}  // namespace Corvane
