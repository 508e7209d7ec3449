/*
 * Exercises calls between C++ and Lua in both directions: values crossing over, paths resolved to
 * functions, errors and exceptions, and what happens to held functions when a state closes. The
 * fixture loads one script into its state, and tests add further globals with Run and read them
 * back with Eval. Calls report a status and a list of values, and refused or failed ones are also
 * checked against the captured log. Several tests end by checking that the Lua stack is empty,
 * since a value left behind would pile up over repeated calls.
 */
#include <gtest/gtest.h>

#include "LuaTestSupport.h"
#include "engine/lua/LuaClass.h"

using Engine::LuaCallStatus;
using Engine::LuaFunction;
using Engine::LuaState;
using Engine::LuaValue;

namespace {

class LuaCallTest : public LuaTest::BindingTest {
protected:
    // A failed ASSERT here keeps the test body from running, so tests can rely on the Calls table
    // being there.
    void SetUp() override { ASSERT_TRUE(state.DoFile("Calls.lua").Ok()); }
};

// The script describes the value it receives as type and text, so the check is on what Lua saw and
// not on a round trip. The expected texts of the first two cases are rounded, so 2^53 and 2^53 - 1
// show the same digits; exact passage of the limit is checked in the next test.
TEST_F(LuaCallTest, ValuesCrossTheBoundaryAsTheirLuaTypes) {
    struct Case {
        LuaValue value;
        const char* want;
    };
    const Case cases[] = {
        {LuaValue(int64_t(9007199254740992)), "number:9.007199254741e+15"},  // 64-bit integers become numbers
        {LuaValue(int64_t(-9007199254740991)), "number:-9.007199254741e+15"},
        {LuaValue(int32_t(-7)), "number:-7"},
        {LuaValue(2.5f), "number:2.5"},
        {LuaValue(true), "boolean:true"},
        {LuaValue("text"), "string:text"},
        {LuaValue(), "nil:nil"},
        {LuaValue(std::vector<LuaValue>{1, "b", false}), "array:1,b,false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        // Views the single value as a one-element span, with no copy into an array.
        auto r = state.CallArgs("Calls.Describe", std::span<const LuaValue>(&c.value, 1));
        ASSERT_TRUE(r.Ok()) << r.error;
        ASSERT_EQ(r.values.size(), 1u);
        EXPECT_EQ(r.values[0].AsString(), c.want);
    }
}

// Lua numbers are doubles here, and above 2^53 a double cannot hold every integer: 2^53 + 1 would
// silently become 2^53. Such arguments must stop the call before any Lua code runs.
TEST_F(LuaCallTest, IntegersBeyondTwoToThe53AreRefusedInsteadOfRounded) {
    // Take counts its calls, which later proves that the refused ones never reached it.
    Run("Received = 0 function Take(...) Received = Received + 1 return ... end");
    constexpr int64_t kLimit = int64_t(1) << 53;
    // Covers both signs, an unsigned value too large for int64_t, and a value nested in an array,
    // which must be found as well.
    const LuaValue tooLarge[] = {LuaValue(kLimit + 1), LuaValue(-kLimit - 1), LuaValue(~uint64_t(0)),
                                 LuaValue(std::vector<LuaValue>{1, kLimit + 1})};
    LuaFunction take = state.GetFunction("Take");
    for (const LuaValue& value : tooLarge) {
        log.Clear();
        // The first argument is fine and the second is not, so the log has to name argument 2.
        const LuaValue args[] = {1, value};
        EXPECT_EQ(state.CallArgs("Take", args).status, LuaCallStatus::Refused);
        EXPECT_EQ(take.Call(std::span<const LuaValue>(args)).status, LuaCallStatus::Refused);
        EXPECT_TRUE(log.Has("integer argument 2 ("));
        EXPECT_TRUE(log.Has("is beyond 2^53"));
    }
    static const Engine::LuaPath kTake("Take");
    // The variadic forms take their arguments by another route than the spans above, so text
    // paths, split paths, vectors and held functions are each tried.
    EXPECT_EQ(state.Call("Take", 1, kLimit + 1).status, LuaCallStatus::Refused);
    EXPECT_EQ(state.Call(kTake, uint64_t(kLimit) + 1).status, LuaCallStatus::Refused);
    EXPECT_EQ(state.Call("Take", std::vector<int64_t>{-kLimit - 1}).status, LuaCallStatus::Refused);
    EXPECT_EQ(take.Call(1, kLimit + 1).status, LuaCallStatus::Refused);
    EXPECT_TRUE(log.Has("(9007199254740993)"));
    EXPECT_EQ(Eval("tostring(Received)"), "0");  // nothing was called
    // The good first argument of a refused call must not stay on the stack either.
    EXPECT_EQ(lua_gettop(state.L()), 0);

    // The limit itself crosses exactly, and comes back the same.
    auto r = state.Call("Take", kLimit, -kLimit);
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.values.at(0).AsNumber(), double(kLimit));
    EXPECT_EQ(r.values.at(1).AsNumber(), -double(kLimit));

    // A bound function's result beyond the limit raises a Lua error in the script that asked.
    Engine::PushFunction(state.L(), "Huge", [](int64_t v) { return v; });
    // PushFunction leaves the function on the stack; lua_setglobal takes it off and gives it a
    // name scripts can use.
    lua_setglobal(state.L(), "Huge");
    // -2^53 goes in as an argument and out as a result, so the limit is accepted both ways.
    Run("HugeOk, HugeValue = pcall(Huge, -2^53)");
    EXPECT_EQ(Eval("tostring(HugeOk) .. ' ' .. tostring(HugeValue == -2^53)"), "true true");
    // Takes no arguments, so the error can only come from converting the result 2^53 + 1.
    Engine::PushFunction(state.L(), "Above", [] { return (int64_t(1) << 53) + 1; });
    lua_setglobal(state.L(), "Above");
    Run("AboveOk, AboveError = pcall(Above)");
    EXPECT_EQ(Eval("tostring(AboveOk)"), "false");
    EXPECT_NE(Eval("tostring(AboveError)").find("integer 9007199254740993 is beyond 2^53"), std::string::npos);
}

TEST_F(LuaCallTest, ResultsComeBackInOrderWithByteStringsIntact) {
    // The length is given because the text contains a zero byte, at which a plain literal would
    // end.
    std::string bytes("a\0b\xff", 4);
    auto r = state.Call("Calls.Echo", 3, bytes, true, nullptr);
    ASSERT_TRUE(r.Ok());
    ASSERT_EQ(r.values.size(), 4u);
    EXPECT_EQ(r.values[0].AsNumber(), 3);
    EXPECT_EQ(r.values[1].AsString(), bytes);
    EXPECT_TRUE(r.values[2].AsBool());
    // The trailing nil still counts as a result, hence the size of 4 above.
    EXPECT_TRUE(r.values[3].IsNil());

    // A table returned from Lua is a reference into the state that pushes back as the same table.
    auto t = state.DoString("Shared = {} function IsShared(x) return rawequal(x, Shared) end return Shared");
    ASSERT_EQ(t.values.size(), 1u);
    ASSERT_NE(t.values[0].AsRef(), nullptr);
    // The script compares with rawequal, so only the very same table passes; a copy with equal
    // contents would not.
    auto same = state.CallArgs("IsShared", std::span<const LuaValue>(t.values.data(), 1));
    EXPECT_TRUE(same.values.at(0).AsBool());
}

// The paths break in different places: a missing table, a missing member, a member that is no
// function, a step into a function, an empty path and an empty key in the middle. All must end as
// Missing and not as a Lua error.
TEST_F(LuaCallTest, PathsThatDoNotLeadToAFunctionCallNothingAndAreLogged) {
    Run("Called = false; function Marker() Called = true end");
    for (const char* path : {"NoSuchModule.Start", "Calls.NoSuchFunction", "Calls.notAFunction",
                             "Calls.Echo.deeper", "", "Calls..Echo"}) {
        SCOPED_TRACE(path);
        // Cleared in each round, so that the message found belongs to this path and not to an
        // earlier one.
        log.Clear();
        auto r = state.Call(path, 1);
        EXPECT_EQ(r.status, LuaCallStatus::Missing);
        EXPECT_TRUE(r.values.empty());
        EXPECT_TRUE(log.Has("not found"));
    }
    EXPECT_EQ(lua_gettop(state.L()), 0);
}

// Each load of the script raises the version by one, so the number returned shows which module
// table the call reached. A function kept from an earlier lookup would give the old number.
TEST_F(LuaCallTest, PathsAreResolvedAtEachCall) {
    ASSERT_TRUE(state.DoFile("Game/Reloaded.lua").Ok());
    EXPECT_EQ(state.Call("Reloaded.Version").values.at(0).AsNumber(), 1);
    ASSERT_TRUE(state.DoFile("Game/Reloaded.lua").Ok());  // a new module table replaces the old one
    EXPECT_EQ(state.Call("Reloaded.Version").values.at(0).AsNumber(), 2);

    // A path split once where it is called from still looks its keys up at each call, in whichever
    // state it is called.
    static const Engine::LuaPath kVersion("Reloaded.Version");
    EXPECT_EQ(state.Call(kVersion).values.at(0).AsNumber(), 2);
    ASSERT_TRUE(state.DoFile("Game/Reloaded.lua").Ok());
    EXPECT_EQ(state.Call(kVersion).values.at(0).AsNumber(), 3);
    Run("Reloaded = nil");
    // The split path outlives the table it once led to, and must then report Missing instead of
    // calling the old function.
    EXPECT_EQ(state.Call(kVersion).status, LuaCallStatus::Missing);
    {
        LuaState other;
        ASSERT_TRUE(other.DoString("Reloaded = { Version = function() return 'other' end }").Ok());
        EXPECT_EQ(other.Call(kVersion).values.at(0).AsString(), "other");
    }
    // Loading the script again brings the same path object back to life, now with version 4.
    ASSERT_TRUE(state.DoFile("Game/Reloaded.lua").Ok());
    EXPECT_EQ(state.Call(kVersion).values.at(0).AsNumber(), 4);

    // Many paths by text, deep ones included, each reaching its own function.
    Run("Deep = {a={b={c={d={e={f={g={h={i=function() return 'deep' end}}}}}}}}} "
        "for i = 1, 80 do _G['F' .. i] = { Get = function() return i end } end");
    EXPECT_EQ(state.Call("Deep.a.b.c.d.e.f.g.h.i").values.at(0).AsString(), "deep");
    static const Engine::LuaPath kDeep("Deep.a.b.c.d.e.f.g.h.i");
    EXPECT_EQ(state.Call(kDeep).values.at(0).AsString(), "deep");
    // The second round repeats all 80 paths after the others have been used, so a mix-up between
    // remembered paths would return the wrong number.
    for (int round = 0; round < 2; ++round) {
        for (int i = 1; i <= 80; ++i) {
            auto r = state.Call("F" + std::to_string(i) + ".Get");
            ASSERT_EQ(r.values.at(0).AsNumber(), i);
        }
    }
    EXPECT_EQ(lua_gettop(state.L()), 0);
}

// The metatable raises an error for any undefined global. The lookup happens outside a script, so
// an unprotected error there would reach Lua's panic handler and end the process. It must come
// back as Missing instead.
TEST_F(LuaCallTest, GlobalsBehindAStrictMetatableAreLookedUpUnderProtection) {
    Run("setmetatable(_G, { __index = function(_, k) error('undefined global ' .. tostring(k)) end })");
    EXPECT_EQ(state.Call("Undefined.Thing").status, LuaCallStatus::Missing);
    // Calls is really present in _G, so __index is not consulted and the call works as before.
    EXPECT_TRUE(state.Call("Calls.Version").Ok());
}

// The error text must carry the message, the traceback and the script's name, since the Lua stack
// is already unwound when the caller reads it.
TEST_F(LuaCallTest, LuaErrorsReachTheCallerWithTheirTracebackAndLeaveTheStateUsable) {
    auto r = state.Call("Calls.Fail", "broken on purpose");
    EXPECT_EQ(r.status, LuaCallStatus::Error);
    EXPECT_NE(r.error.find("broken on purpose"), std::string::npos);
    EXPECT_NE(r.error.find("stack traceback"), std::string::npos);
    EXPECT_NE(r.error.find("Calls.lua"), std::string::npos);
    EXPECT_TRUE(log.Has("stack traceback"));
    EXPECT_EQ(lua_gettop(state.L()), 0);
    EXPECT_TRUE(state.Call("Calls.Version").Ok());

    // A non-string error object is described, not lost.
    auto t = state.DoString("error({})");
    EXPECT_NE(t.error.find("table value"), std::string::npos);
}

// An exception must not travel through Lua's C frames, so the binding turns it into a Lua error.
// The name given to PushFunction goes into the message.
TEST_F(LuaCallTest, CppExceptionsBecomeLuaErrorsAtTheBoundary) {
    lua_State* L = state.L();
    Engine::PushFunction(L, "Throws", [](int n) -> int {
        if (n > 0) throw std::runtime_error("bad count");
        return n;
    });
    lua_setglobal(L, "Throws");
    // Caught by the script itself: the exception arrives as an ordinary Lua error naming the member.
    Run("local ok, err = pcall(Throws, 1) Caught = (not ok) and err");
    EXPECT_EQ(Eval("Caught"), "C++ exception: Throws: bad count");
    // Uncaught: reported to the C++ caller, and the state goes on working.
    auto r = state.DoString("Throws(2)");
    EXPECT_EQ(r.status, LuaCallStatus::Error);
    EXPECT_NE(r.error.find("C++ exception: Throws: bad count"), std::string::npos);
    // 0 does not throw, so this shows that the same function still works after two failures.
    EXPECT_EQ(Eval("tostring(Throws(0))"), "0");
    // A Lua error raised inside a bound function (a failed argument check) is not swallowed.
    r = state.DoString("Throws('x')");
    EXPECT_NE(r.error.find("bad argument #1 to 'Throws' (integer in range expected, got string)"),
              std::string::npos);
}

// A held function may outlive its state. It must notice that and refuse, because the Lua memory
// behind it is gone.
TEST_F(LuaCallTest, HeldFunctionsAreRefusedOnceTheirStateIsClosed) {
    LuaFunction echo = state.GetFunction("Calls.Echo");
    ASSERT_TRUE(echo.IsAlive());
    EXPECT_EQ(echo.Call(5).values.at(0).AsNumber(), 5);

    LuaFunction moved = std::move(echo);  // move-only: the source holds nothing afterwards
    EXPECT_TRUE(echo.Empty());
    EXPECT_TRUE(moved.IsAlive());

    state.Close();
    log.Clear();
    auto r = moved.Call(5);
    EXPECT_EQ(r.status, LuaCallStatus::Refused);
    EXPECT_TRUE(log.Has("refused"));
    EXPECT_FALSE(moved.IsAlive());
    // A closed state answers Refused and not Missing: the path is not even looked up.
    EXPECT_EQ(state.Call("Calls.Echo").status, LuaCallStatus::Refused);

    // A fresh state does not revive references of the old one.
    LuaState fresh;
    EXPECT_EQ(moved.Call(5).status, LuaCallStatus::Refused);
    // Push reports failure by its result, so callers have to check it before they rely on a value
    // being on the stack.
    EXPECT_FALSE(moved.Push(fresh.L()));
}

TEST_F(LuaCallTest, AReferenceIsNeverPushedIntoAnotherState) {
    LuaFunction echo = state.GetFunction("Calls.Echo");
    LuaState other;
    EXPECT_FALSE(echo.Push(other.L()));
    // Nothing is pushed at all, not even a nil, so the other state's stack stays balanced.
    EXPECT_EQ(lua_gettop(other.L()), 0);
}

// The script closes its own host and then goes on to fill a table. Freeing the state at that
// moment would pull the stack from under the running code, so the close takes effect only once the
// outermost call has returned.
TEST_F(LuaCallTest, ClosingDuringACallWaitsUntilTheCallReturns) {
    lua_State* L = state.L();
    LuaState* host = &state;
    Engine::PushFunction(L, "CloseHost", [host]() { host->Close(); });
    lua_setglobal(L, "CloseHost");
    LuaFunction held = state.GetFunction("Calls.Echo");
    Run("function CloseAndGoOn() CloseHost() local t = {} for i = 1, 100 do t[i] = i end return #t end");
    auto r = state.Call("CloseAndGoOn");
    EXPECT_TRUE(r.Ok());
    // The result is 100, so the script ran to its end and its value was read before the state went
    // away.
    EXPECT_EQ(r.values.at(0).AsNumber(), 100);
    EXPECT_FALSE(state.IsOpen());
    EXPECT_EQ(held.Call().status, LuaCallStatus::Refused);
}

// Covers two ways to get a std::function from Lua: passing a plain Lua function where one is
// expected, and wrapping it first with a registered delegate name.
TEST_F(LuaCallTest, DelegatesWrapLuaFunctionsAndDieWithTheirState) {
    lua_State* L = state.L();
    std::function<bool(int)> checker;
    // The setters store into locals of this test by reference, so they must not be called after it
    // ends.
    Engine::PushFunction(L, "SetChecker", [&checker](std::function<bool(int)> f) { checker = std::move(f); });
    lua_setglobal(L, "SetChecker");
    state.RegisterDelegate<void()>("CallBack");
    std::function<void()> callback;
    Engine::PushFunction(L, "SetCallBack", [&callback](std::function<void()> f) { callback = std::move(f); });
    lua_setglobal(L, "SetCallBack");

    Run("Hits = 0 SetChecker(function(n) return n > 2 end) SetCallBack(CallBack(function() Hits = Hits + 1 "
        "end))");
    ASSERT_TRUE(checker && callback);
    EXPECT_TRUE(checker(3));
    EXPECT_FALSE(checker(1));
    callback();
    callback();
    EXPECT_EQ(Eval("tostring(Hits)"), "2");
    Run("SetChecker(nil)");
    // Passing nil yields an empty std::function, not one that fails when called.
    EXPECT_FALSE(checker);

    Run("SetChecker(function() error('checker failed') end)");
    EXPECT_FALSE(checker(5));  // an error yields the default result, logged
    EXPECT_TRUE(log.Has("checker failed"));

    // This function would return true, so the false expected after Close can only come from the
    // closed state.
    Run("SetChecker(function() return true end)");
    state.Close();
    EXPECT_FALSE(checker(5));
    // With no result to fall back on, a void delegate simply has to return without touching the
    // closed state.
    EXPECT_NO_FATAL_FAILURE(callback());
}

}  // namespace
