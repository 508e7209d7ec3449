#pragma once
// The formation set-up before a battle: three teams, each an attacker, a defender and a neutral
// core of six slots, shown on the battle map. The player arranges the heroes by touch (a press
// raised as SCENE_PRESS, rays through the engine's pointer, the slot markers' triggers): a drag
// onto another slot swaps, a tap removes; Lua adds heroes and reads the slots back, and hears of
// the player's changes through heroChange, defClick and haloChange. Also the roster's view of the
// attacker cores. Main thread.
#include <any>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "battle/RoleBaseData.h"
#include "battle/TeamData.h"
#include "battle/roster/IArrayArmyCores.h"
#include "battle_view/ArrayCores.h"
#include "engine/core/Handle.h"
#include "engine/lua/LuaFunction.h"
#include "framework/core/Singleton.h"

namespace Corvane {

class ObjDrag;
class RoleControl;

class ArrayArmyManager : public Singleton<ArrayArmyManager>, public IArrayArmyCores {
public:
    static constexpr int32_t kTeams = 3;
    static constexpr int32_t kChapterType = 0;
    static constexpr int32_t kTryPlayType = 999;
    static constexpr int32_t kDeadRisingType = 2;
    // The press ray's layer (11) and the neutral targets' shared id and quality.
    static constexpr int32_t kDragMask = 2048;
    static constexpr int64_t kNeutralHeroId = 100000002;
    static constexpr int32_t kNeutralQuality = 7;
    static constexpr const char* kChapterPoint = "scene_2d.prefab";
    static constexpr const char* kTryPlayScene = "scene_2d_motel_left.prefab";

    using Players = std::array<std::shared_ptr<HeroPlayer>, BaseArrayCore::kSlots>;

    void Initialise() override;
    using Singleton<ArrayArmyManager>::Dispose;
    void OnDestroy() override;

    // Opens the formation scene of battle `type` showing team `index`; failures are logged with
    // "布阵异常:" and raised again (an index outside 0..2 among them).
    void OpenArray(bool forbattle, int32_t type, const std::vector<TeamData>* teams, int32_t index,
                   const std::vector<RoleBaseData>* defaultAtk, FixedIds fixedAtkIds);

    int32_t HeroIndex() const { return heroIndex; }
    // Shows that team's three cores and hides the others; outside 0..2 refused with a log line.
    void SetHeroIndex(int32_t index);
    const Players& AtkPlayers() const;
    const Players& DefPlayers() const;
    // Six entries (a role or empty) for each team of the type, in team order.
    std::vector<std::shared_ptr<HeroPlayer>> AllAtkPlayers() const;
    ArrayHeroCore* CurrHeroCore() const;
    // Every team of the type has a filled attacker slot (true for a type of no teams).
    bool IsCompleteFormation() const;
    // The number of teams of the set-up's type (0 without an entry, at most 3).
    int32_t TeamCount() const;

    // Team edits; teamIndex -1 is the shown team, another index outside 0..2 is refused (logged).
    void CreatePlayerToArray(int64_t playerId, int32_t teamIndex);
    void CreateDeviceToArray(int64_t playerId, int32_t teamIndex);
    void CreatePlayerToArrayIndex(int64_t playerId, int32_t index);
    void CreatePlayersToArray(const std::vector<int64_t>& ids);
    void ClearArrayPlayer(int32_t index, int64_t playerId);
    // Empties the shown team, or all three, except the heroes whose config id is fixed.
    void Clear(bool all);
    // New attacker team i = old team newIndexs[i] - 1; anything but a permutation of 1, 2, 3 is
    // refused with a log line.
    void SwapTeam(const std::vector<int32_t>& newIndexs);
    // Ends the set-up; ReturnHome also clears the battle map.
    void ClearArray();
    void ReturnHome();

    // SCENE_PRESS: a boxed bool, press (true) or release (false).
    void OnPress(const std::any& obj);
    void OnDragUp(bool isDrag);
    void OnDragBegin(RoleControl* player);
    void OnEnterOtherSolt(int32_t index);
    void OnExitOtherSolt(int32_t index);

    void RegistHeroChange(Engine::LuaFunction func) { heroChange = std::move(func); }
    void RegistDefClick(Engine::LuaFunction func) { defClick = std::move(func); }
    // Stored on every attacker core.
    void RegistHaloChange(Engine::LuaFunction func);

    // The fixed heroes hold unique ids for taps and config ids for Clear (both 64-bit).
    bool IsFixedId(int64_t id) const;

    // IArrayArmyCores.
    int32_t SlotCount(int32_t team) const override;
    std::shared_ptr<HeroPlayer> SlotPlayer(int32_t team, int32_t slot) const override;

    std::array<std::shared_ptr<ArrayHeroCore>, kTeams> heroCore{};
    std::array<std::shared_ptr<ArryDefCore>, kTeams> defCore{};
    std::array<std::shared_ptr<ArrayNeutralCore>, kTeams> neutralCore{};
    Engine::LuaFunction heroChange;
    Engine::LuaFunction defClick;
    int32_t heroIndex = 0;
    bool Forbattle = true;
    int32_t Type = 0;
    FixedIds fixedAtkIds;
    Engine::Handle<ObjDrag> currDrag;
    Engine::Handle<RoleControl> currRole;

protected:
    void Dispose(bool disposing) override;

private:
    // The attacker core of a team (-1: the shown one); null (logged) out of range.
    ArrayHeroCore* TeamCore(int32_t teamIndex, const char* what) const;
    void BindPress(bool on);
    void OpenCores(const std::vector<TeamData>* teams);
    // The text defClick hears: config id, then the level in three digits.
    static std::string DefClickText(const HeroPlayer& role);
    bool pressBound_ = false;
};

}  // namespace Corvane
