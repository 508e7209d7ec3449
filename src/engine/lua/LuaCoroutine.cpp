/*
 * Keeps suspended Lua coroutines in a queue and resumes them as frames pass. A Lua chunk adds
 * start, wait, step and stop to the coroutine table and returns a function that advances the queue
 * by one frame. Register runs the chunk and stores that function in the registry; Tick fetches it
 * and calls it with the frame time, so waits move only after Register.
 */
#include "engine/lua/LuaCoroutine.h"

#include "engine/lua/LuaLog.h"

namespace Engine {

namespace {

constexpr char kTickKey[] = "corvane.coroutine.tick";

// The tick swaps in a fresh pending list before walking the old one, so a coroutine that waits
// again when resumed is first counted on the next tick. With a dt of 0.02, wait(0.05) leaves 0.03,
// 0.01, then -0.01 and resumes on the third tick. Stopping only marks an entry dead; the next pass
// drops it.
constexpr char kSupport[] = R"(
local report = ...
local create, resume, running, yield = coroutine.create, coroutine.resume, coroutine.running, coroutine.yield
local traceback = debug.traceback
local pending = {}
local waiting = {}

local function run(co, ...)
  local ok, err = resume(co, ...)
  if not ok then report(traceback(co, tostring(err))) end
end

local function suspend(co, entry, what)
  co = co or running()
  if not co then error(what .. " must be called inside a coroutine", 3) end
  entry.co = co
  waiting[co] = entry
  pending[#pending + 1] = entry
  return yield()
end

function coroutine.start(f, ...)
  local co = create(f)
  run(co, ...)
  return co
end

function coroutine.wait(seconds, co)
  return suspend(co, { seconds = tonumber(seconds) or 0 }, "coroutine.wait")
end

function coroutine.step(frames, co)
  return suspend(co, { frames = tonumber(frames) or 1 }, "coroutine.step")
end

function coroutine.stop(co)
  local entry = waiting[co]
  if entry then entry.dead = true; waiting[co] = nil end
end

return function(dt)
  local list = pending
  pending = {}
  for i = 1, #list do
    local e = list[i]
    if not e.dead then
      local due
      if e.frames then
        e.frames = e.frames - 1
        due = e.frames <= 0
      else
        e.seconds = e.seconds - dt
        due = e.seconds <= 0
      end
      if due then
        waiting[e.co] = nil
        run(e.co)
      else
        pending[#pending + 1] = e
      end
    end
  end
end
)";

int Report(lua_State* L) {
    const char* text = lua_tostring(L, 1);
    LuaLog::Error(std::string("Lua coroutine error: ") + (text ? text : "(no message)"));
    return 0;
}

int Install(lua_State* L) {
    if (luaL_loadbuffer(L, kSupport, sizeof kSupport - 1, "=coroutine support") != 0) return lua_error(L);
    lua_pushcfunction(L, Report);
    // Report becomes the chunk's `...`, and the one result is the tick function stored below.
    lua_call(L, 1, 1);
    lua_setfield(L, LUA_REGISTRYINDEX, kTickKey);
    return 0;
}

}  // namespace

void LuaCoroutine::Register(LuaState& state) {
    lua_State* L = state.L();
    if (L == nullptr) return;
    // The protected call turns a Lua error raised in Install into a status, with the message left
    // on the stack to log and pop.
    if (lua_cpcall(L, Install, nullptr) != 0) {
        LuaLog::Error(std::string("Lua coroutine support failed: ") + lua_tostring(L, -1));
        lua_pop(L, 1);
    }
}

void LuaCoroutine::Tick(LuaState& state, float deltaTime) {
    lua_State* L = state.L();
    if (L == nullptr) return;
    lua_getfield(L, LUA_REGISTRYINDEX, kTickKey);
    // Taken before the pop, while the function is still at the top of the stack.
    LuaFunction tick(L, -1);
    lua_pop(L, 1);
    if (!tick.Empty()) tick.Call(deltaTime);
}

}  // namespace Engine
