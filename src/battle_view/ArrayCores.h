#pragma once
// The formation set-up's slot tables: one core of six slots per side and team. The attacker core
// (the player's heroes) takes the drag steps and the team edits; the defender core shows the
// enemy team with its qualities; the neutral core shows neutral targets. Views are ordinary role
// views requested from the role registry outside battle: a slot holds its role at once and its
// view from the frame the view arrives. Main thread.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"
#include "engine/lua/LuaFunction.h"

namespace Corvane {

class ArrayArmyManager;
class HeroPlayer;
class RoleControl;
class TeamData;

// The fixed heroes of a set-up (unique ids for taps, config ids for Clear), or none.
using FixedIds = std::optional<std::vector<int64_t>>;

class ArrayCampSolt {
public:
    static constexpr int32_t kDeviceSlot = 5;

    explicit ArrayCampSolt(int32_t slot) : index(slot) {}

    // No view or no role: a pending slot (role set, view not yet here) counts as empty.
    bool IsNull() const;
    // No view and no role: a new hero may take it.
    bool IsFree() const;
    // Destroys the view (back to the pool) and empties the slot.
    void Clear();

    int32_t index;
    Engine::Handle<RoleControl> playerCtrl;
    std::shared_ptr<HeroPlayer> player;
    // The view request the role of this slot waits for (it moves with the role) and where its
    // view is to stand; a view of any other request goes back to the pool.
    uint64_t request = 0;
    Engine::Vector3 requestPosition;
};

class BaseArrayCore : public std::enable_shared_from_this<BaseArrayCore> {
public:
    static constexpr int32_t kSlots = 6;

    BaseArrayCore(ArrayArmyManager& manager, int32_t team);
    virtual ~BaseArrayCore() = default;
    BaseArrayCore(const BaseArrayCore&) = delete;
    BaseArrayCore& operator=(const BaseArrayCore&) = delete;

    // Sets the slot's role now and asks for its view; the view, when it arrives for a slot that
    // still waits for it, stands at `position` facing -x for the defending side and +x otherwise,
    // active only while this core's team is shown. Any other arrival goes back to the pool.
    virtual void CreateToSort(const std::shared_ptr<HeroPlayer>& player, ArrayCampSolt& solt, Engine::Vector3 position);
    // Shows or hides the views of the slots that hold one.
    virtual void SetActive(bool v);
    // `players` from the slots' roles.
    virtual void ResetTeam();
    // Empties every slot holding a role whose config id is not in `fixedAtkIds`.
    virtual void ClearArray(const FixedIds& fixedAtkIds);

    // The slot of that index; null (logged) out of 0..5.
    ArrayCampSolt* Slot(int32_t index);
    // The index of the slot whose role has that unique id; -1 when none.
    int32_t IndexOf(int64_t id) const;

    std::vector<ArrayCampSolt> heroList;
    std::array<std::shared_ptr<HeroPlayer>, kSlots> players{};
    int32_t mIndex;

    ArrayArmyManager& owner;

private:
    uint64_t nextRequest_ = 0;
};

class ArrayHeroCore : public BaseArrayCore {
public:
    using BaseArrayCore::BaseArrayCore;

    // Fills the slots from the saved formation of the set-up's type and this team.
    void Open();
    // Also refreshes the left halos and the team when shown.
    void SetActive(bool v) override;
    // Also calls haloChange.
    void ResetTeam() override;
    void ClearArray(const FixedIds& fixedAtkIds) override;

    // Team edits; each ends with the left halos and ResetTeam.
    // Adds the hero to the first free slot 0..4 when it is in no team, removes it when it is in
    // this one; a hero of another team stays.
    void CreatePlayerToArray(int64_t playerId);
    // The device slot 5: the same role stays; another goes; playerId > 0 places that hero.
    void CreateDeviceToArray(int64_t playerId);
    // Moves the hero (placed first when absent) to slot `index`, swapping with its occupant.
    void CreatePlayerToArrayIndex(int64_t playerId, int32_t index);
    // Empties the core and places up to six ids by slot.
    void CreatePlayersToArray(const std::vector<int64_t>& ids);
    // Destroys that hero's view and empties its slot (no refresh).
    void RemovePlayer(int64_t playerId);

    // Drag steps.
    bool IsDraging() const { return CurrentDragIndex >= 0; }
    void OnDragBegin(RoleControl* view);
    void OnEnterOtherSolt(int32_t index);
    void OnExitOtherSolt(int32_t index);
    void OnDragUp(bool isDrag);

    // The attacker point of a slot of this team (the second left row for a DeadRising team
    // other than 0); the origin when the scene has none.
    Engine::Vector3 AtkPoint(int32_t index) const;

    Engine::Handle<RoleControl> CurrentDragHero;
    int32_t CurrentDragIndex = -1;
    int32_t LastSelectIndex = -1;
    std::shared_ptr<const Engine::LuaFunction> haloChangeFunc;

private:
    // Places the hero found under that id in the slot at the attacker point; false (logged)
    // when no hero has the id.
    bool Place(int64_t playerId, ArrayCampSolt& solt, Engine::Vector3 position);
    // The first free slot 0..4, or null.
    ArrayCampSolt* FirstFree();
    void Refresh();
    // Turns the box colliders under the views of the filled slots on or off (but `except`).
    void SetColliders(bool enabled, const RoleControl* except);
};

class ArryDefCore : public BaseArrayCore {
public:
    using BaseArrayCore::BaseArrayCore;

    // Fills the slots from the enemy team (none: the slots stay empty); `qs` from their qualities.
    void Open(const TeamData* team);
    // Also the right halos from `qs` and the team when shown.
    void SetActive(bool v) override;

    std::array<int32_t, kSlots> qs{};
};

class ArrayNeutralCore : public BaseArrayCore {
public:
    using BaseArrayCore::BaseArrayCore;

    // Every id (at most six) becomes a neutral target in the slot of its position.
    void Open(const std::vector<int32_t>* ids);
};

}  // namespace Corvane
