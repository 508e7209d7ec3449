#pragma once
// The registry between the player's heroes, the battle simulation and the role views: role
// data handed over by Lua, the current teams of the running battle, a view for every role the
// simulation announces, and hero portraits for UI pages. Main thread.
#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector3.h"
#include "engine/ui/Color.h"
#include "framework/core/Singleton.h"

namespace Engine {
class AnimationState;
class GameObject;
class SkeletonAnimation;
class Transform;
}  // namespace Engine

namespace Corvane {

class Entity;
class HeroPlayer;
class RoleBaseData;
class RoleControl;
class TeamData;
class UserSystem;

class RoleManager : public Singleton<RoleManager> {
public:
    static constexpr int32_t kSlots = 6;
    // How many of the strongest levels the idle battle's monster level averages.
    static constexpr size_t kMeanCount = 7;
    static constexpr int32_t kDropDataId = 90000011;
    // A portrait's texture side at quality 0, and the largest one.
    static constexpr int32_t kPortraitBase = 256;
    static constexpr int32_t kPortraitMax = 2048;
    static constexpr const char* kIdle = "Idle";
    static constexpr const char* kPortraitSkin = "skin_weapon_2";

    using TeamSlots = std::array<std::shared_ptr<HeroPlayer>, kSlots>;
    using Roles = std::vector<RoleBaseData>;

    void Initialise() override;
    using Singleton<RoleManager>::Dispose;

    // Role data.
    // Indexes the roles by hero id (an id already stored ends the call, logged), computes
    // MeanLevels and listens to new and dead roles (once, however often it runs).
    void Init(const TeamData& data);
    void AddRoles(const Roles& args);
    void RemoveRoles(const std::vector<int64_t>& ids);
    void AddLeaseRoles(const Roles& args);
    void AddTempRoles(const Roles& args);
    void RemoveTempRoles();
    void RemoveLeaseRoles();
    std::shared_ptr<RoleBaseData> GetRoleBaseData(int64_t id) const;
    // From the roster (all heroes, or the own ones), else built from the stored role data and
    // added to the roster; null for an unknown id.
    std::shared_ptr<HeroPlayer> GetHeroPlayer(int64_t id, bool all);
    // Negative values keep the role's current ones.
    void UpdateRoleInfo(int64_t uid, int32_t quality, int32_t lv, int32_t exclusiveLv);
    void UpdateRole(const std::shared_ptr<HeroPlayer>& hero);
    void AddUpdateRole(const std::shared_ptr<HeroPlayer>& hero);
    // The first formation team (0..2) holding that hero, else -1.
    int32_t IsUpArray(int64_t id);

    // Battle roles.
    // Empties the three current teams and the views of the running battle.
    void ClearBattleRoles();
    // BATTLE_NEW_ROLE: the role's slot in its team and a view for it.
    void OnCreateRole(const std::any& data);
    // BATTLE_ONDIED: out of its team; the idle battle's or the stage battle's bookkeeping.
    void OnRoleDead(const std::any& data);
    // The view registered under the role's id, or null.
    RoleControl* GetRoleEntity(const HeroPlayer& target);
    // That view's transform, or null.
    Engine::Transform* GetEntity(const HeroPlayer& target);
    // A model holder with the role's view; null (logged) when the model cannot be had.
    RoleControl* CreateEntity(const std::shared_ptr<HeroPlayer>& player, bool forBattle, bool cache);
    void CreateEntityAsync(const std::shared_ptr<HeroPlayer>& player, std::function<void(RoleControl*)> callback,
                           bool forBattle);
    // Stores or replaces the view under its player's id.
    void CacheEntity(RoleControl* view);

    // UI models and portraits.
    // A holder named after the model, filled over the next frames; with `target`, shown through
    // the target's camera into its raw image. `go`, `Pos` and `activeExclusive` are not used.
    Engine::GameObject* CreateHeroEntity(int32_t modelid, Engine::GameObject* go, Engine::Vector3 Pos,
                                         Engine::GameObject* target, int32_t quality, bool forward,
                                         bool activeExclusive);
    void DestroyHeroEntity(Engine::GameObject* go);
    // Plays `name` (or "Idle" looping when the skeleton lacks it) on the first skeletal animation
    // under `go`; with `autoIdle`, "Idle" follows each completion.
    Engine::SkeletonAnimation* PlayAnim(Engine::GameObject* go, const std::string& name, bool loop, bool autoIdle);
    // The skill's cast animation and its cast effect.
    void PlaySkillAnim(Engine::GameObject* go, int32_t id, bool loop);
    // The colour on "_TestColor" of the animation's renderer.
    void SkFlicker(Engine::SkeletonAnimation* sk, Engine::Color color);
    // Enables every behaviour under `go` and stops the first hit jolt.
    void EnableModelComponents(Engine::GameObject* go);

    TeamSlots CurrNeutralTeam{};
    TeamSlots CurrTeam{};
    TeamSlots CurrHostileTeam{};
    int32_t MeanLevels = 1;
    std::map<int64_t, std::shared_ptr<RoleBaseData>> roledatas;
    std::vector<int32_t> dropIds;
    Engine::Handle<Entity> playSkillEffect;
    std::map<int64_t, Engine::Handle<RoleControl>> entitys;

protected:
    void Dispose(bool disposing) override;

private:
    Engine::Routine PortraitRoutine(Engine::Handle<Engine::GameObject> holder, std::string rootModel,
                                    Engine::Handle<Engine::GameObject> target, int32_t quality, bool forward);
    Engine::Routine SkillEffectRoutine(Engine::Handle<Engine::GameObject> go, int32_t id);
    Engine::Routine CreateEntityRoutine(std::shared_ptr<HeroPlayer> player,
                                        std::function<void(RoleControl*)> callback);
    void RegistHandlers(bool on);
    // The model row's root model of `modelid`; empty (logged) when there is none.
    static std::string RootModel(int32_t modelid);
    // The view of the role's type on the holder, with its role; null for a type without a view.
    RoleControl* AddView(Engine::GameObject* holder, const std::shared_ptr<HeroPlayer>& player, bool forBattle);
    bool handlersRegistered_ = false;
    // The completion handler that restarts "Idle", one per animation state.
    struct AutoIdle {
        Engine::ComponentId owner;
        uint64_t listener = 0;
    };
    std::map<const Engine::AnimationState*, AutoIdle> autoIdle_;
};

}  // namespace Corvane
