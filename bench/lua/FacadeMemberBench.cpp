// Facade members called from Lua through the binding layer, each beside a hand-written
// lua_CFunction doing the same work on the same inputs: a forwarding function returning a text, and
// an array property built into a new Lua table on every read. Every result is consumed in Lua.
//
// The members are the facade's own (ZEL_IOSUtils.ZEL_GetSdkClient and ZEL_CurrTeam, registered by
// the script bridge); the baselines reach the same network manager and the same role manager slots.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "PairedRounds.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestWorld.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"
#include "framework/core/SingletonState.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/ManagerName.h"
#include "framework/lua/LuaHelper.h"
#include "battle/roles/HeroRole.h"
#include "battle_view/RoleManager.h"
#include "net/NetworkManager.h"
#include "script_bridge/ScriptFacade.h"

namespace {

constexpr int kInner = 1000;

// The current team's ids, slot by slot (0 for an empty slot), placed in the role manager's slots.
constexpr std::array<int64_t, 6> kTeam = {1001, 0, 2000000000001, 0, 5, 9007199254740991};

Corvane::NetworkManager& Net() {
    auto* net = Corvane::LuaHelper::GetNetManager();
    if (net == nullptr) throw std::runtime_error("no network manager");
    return *net;
}

std::string SdkClient() { return Net().GetSdkClient(); }

// ---- The baselines: what a careful hand-writer binds, exceptions kept out of Lua ----

int PlainGetSdkClient(lua_State* L) {
    char message[256];
    try {
        const std::string client = SdkClient();
        lua_pushlstring(L, client.data(), client.size());
        return 1;
    } catch (const std::exception& e) {
        std::strncpy(message, e.what(), sizeof message - 1);
        message[sizeof message - 1] = '\0';
    }
    return luaL_error(L, "%s", message);
}

// __index of the plain static table: the one property by name, nil for any other key.
int PlainStaticIndex(lua_State* L) {
    size_t size = 0;
    const char* key = lua_tolstring(L, 2, &size);
    if (key == nullptr || size != 12 || std::memcmp(key, "ZEL_CurrTeam", 12) != 0) return 0;
    Corvane::RoleManager* roles = Corvane::RoleManager::Instance();
    if (roles == nullptr) return luaL_error(L, "no role manager");
    const auto& slots = roles->CurrTeam;
    lua_createtable(L, int(slots.size()), 0);
    for (size_t i = 0; i < slots.size(); ++i) {
        lua_pushnumber(L, lua_Number(slots[i] ? slots[i]->Id : 0));
        lua_rawseti(L, -2, int(i + 1));
    }
    return 1;
}

// One state with the bound facade members, the plain ones beside them, and the network manager the
// forwarding member reaches.
class Facade {
public:
    Facade() {
        Corvane::SingletonState::ResetAll();  // each run's world holds its own managers
        world_.emplace();
        net_ = Engine::GameObject::Create("NetworkManager")->AddComponent<Corvane::NetworkManager>();
        Corvane::AppFacade::Instance().AddManager(Corvane::ManagerName::Network, net_);
        Corvane::RoleManager* roles = Corvane::RoleManager::Instance();
        if (roles == nullptr) throw std::runtime_error("no role manager");
        for (size_t i = 0; i < kTeam.size(); ++i)
            roles->CurrTeam[i] = kTeam[i] != 0 ? Corvane::HeroRole::Create(kTeam[i]) : nullptr;
        state_.Start();
        // The facade's groups that hold the two members, in the start-up's order.
        Corvane::ScriptFacade::RegisterBattleRecords(state_);
        Corvane::ScriptFacade::RegisterSdkFacade(state_);
        Corvane::ScriptFacade::RegisterRolesFacade(state_);
        lua_State* L = state_.L();
        lua_newtable(L);
        lua_pushcfunction(L, PlainGetSdkClient);
        lua_setfield(L, -2, "ZEL_GetSdkClient");
        lua_newtable(L);
        lua_pushcfunction(L, PlainStaticIndex);
        lua_setfield(L, -2, "__index");
        lua_setmetatable(L, -2);
        lua_setglobal(L, "Plain");
        // Each loop consumes every result: the text's length, every slot of every table.
        state_.DoString(R"(
            function SdkBound(n) local k = 0 for i = 1, n do k = k + #ZEL_IOSUtils.ZEL_GetSdkClient() end return k end
            function SdkPlain(n) local k = 0 for i = 1, n do k = k + #Plain.ZEL_GetSdkClient() end return k end
            function TeamBound(n)
              local k = 0
              for i = 1, n do local t = ZEL_IOSUtils.ZEL_CurrTeam for s = 1, #t do k = k + t[s] end end
              return k
            end
            function TeamPlain(n)
              local k = 0
              for i = 1, n do local t = Plain.ZEL_CurrTeam for s = 1, #t do k = k + t[s] end end
              return k
            end)");
    }
    ~Facade() {
        state_.Close();
        Corvane::AppFacade::Instance().RemoveManager(Corvane::ManagerName::Network);
        world_->Tick();
    }
    double Run(const char* loop) {
        auto r = state_.Call(loop, kInner);
        return r.Ok() && !r.values.empty() ? r.values[0].AsNumber() : -1;
    }

private:
    std::optional<Engine::TestWorld> world_;
    Corvane::NetworkManager* net_ = nullptr;
    Engine::LuaState state_;
};

void Loop(benchmark::State& s, const char* loop) {
    Facade facade;
    double sum = 0;
    for (auto _ : s) sum += facade.Run(loop);
    if (sum < 0) s.SkipWithError("the loop failed");
    s.SetItemsProcessed(s.iterations() * kInner);
    benchmark::DoNotOptimize(sum);
}

// Ours and its baseline in alternating rounds of one run (PairedRounds.h).
void Paired(benchmark::State& s, const char* ours, const char* baseline) {
    Facade facade;
    double sum = 0;
    Bench::PairedRounds(
        s, kInner, [&] { sum += facade.Run(ours); }, [&] { sum += facade.Run(baseline); });
    benchmark::DoNotOptimize(sum);
}

}  // namespace

BENCHMARK_CAPTURE(Loop, PlainGetSdkClient, "SdkPlain");
BENCHMARK_CAPTURE(Loop, BoundGetSdkClient, "SdkBound");
BENCHMARK_CAPTURE(Loop, PlainCurrTeam, "TeamPlain");
BENCHMARK_CAPTURE(Loop, BoundCurrTeam, "TeamBound");
BENCHMARK_CAPTURE(Paired, GetSdkClient, "SdkBound", "SdkPlain");
BENCHMARK_CAPTURE(Paired, CurrTeam, "TeamBound", "TeamPlain");
