#pragma once
// The presentation side's owner of one battle at a time: enters battles, keeps the formations
// per battle type, sets play speed and pause, passes the battle's notable moments to Lua, and
// steps the simulation once per engine frame in fixed logic frames. Main thread.
#include <any>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/BattleType.h"
#include "battle/RoleBaseData.h"
#include "engine/lua/LuaFunction.h"
#include "framework/core/B_EventType.h"
#include "framework/core/CallBack.h"
#include "framework/core/Singleton.h"
#include "framework/core/XTimer.h"

namespace Corvane {

class BattleDataInfo;
class BattleEffectInfo;
class GameCtrl;
class HeroPlayer;
struct MapModelConfig;

// The per-hit record handed to Lua as JSON text, its keys in this order.
struct CheckData {
    int64_t atkId = 0;
    std::vector<std::array<int32_t, 2>> atkBuffs;  // [BuffId, CurrStack] per effect of the attacker
    int64_t defId = 0;
    std::vector<std::array<int32_t, 2>> defBuffs;
    int32_t value = 0;  // the damage narrowed to 32 bits
    int32_t shieldValue = 0;
    int32_t ranIndex = 0;
    int32_t effType = 0;
    int32_t effId = 0;
    int32_t subId = -1;  // the skill's id, -1 without a skill
    int32_t skillId = 0;  // the skill group id
    bool miss = false;
    bool crit = false;
    std::array<int32_t, 3> modify{};  // modifier kind 1, zeros when absent
    bool isAtk = false;

    static CheckData Of(const BattleEffectInfo& hit);
    std::string ToJson() const;
};

class BattleManager : public Singleton<BattleManager> {
public:
    // One team of a formation table: hero ids of the six places, 0 = empty.
    using Team = std::array<int64_t, 6>;
    using FormationTable = std::map<int32_t, std::vector<Team>>;

    static constexpr int32_t kTrialType = 999;
    static constexpr int32_t kEarlyAttackRow = 90000006;
    static constexpr int32_t kTrialMonsterRow = 90000163;

    // Big skills of the attackers cast automatically; also passed to the running battle.
    bool AutoSkill() const { return autoSkill; }
    void SetAutoSkill(bool value);

    // A battle entered through EnterBattle runs (false for the idle battle).
    bool InDungeon = false;
    // Real seconds that build up before one batch of logic frames runs.
    float fixedFrame = 0.05f;
    // Logic frames per batch.
    int32_t frameRunCount = 1;

    float PlaySpeed() const { return playSpeed; }
    // Derives the step; nothing when the value is the current speed. NaN, infinite or negative
    // values are refused with a log line.
    void SetPlaySpeed(float value);

    // At least one big skill plays.
    bool PlayPause = false;
    // The battle is paused: the frame driver steps nothing.
    bool BattlePause = false;

    int32_t chapterId() const { return _chapterId; }
    // Stores the id and tells the idle battle to reset its map.
    void SetChapterId(int32_t value);

    // The nine Lua callbacks, in registration order.
    Engine::LuaFunction updateHeroFunc;
    Engine::LuaFunction checkBattleFunc;
    Engine::LuaFunction afterBattleFunc;
    Engine::LuaFunction battleOverFunc;
    Engine::LuaFunction newRoundFunc;
    Engine::LuaFunction useBigSkillFunc;
    Engine::LuaFunction moveDestFunc;
    Engine::LuaFunction oneMonsterDiedFunc;
    Engine::LuaFunction oneRoleAttrChanged;

    // Real-time accumulator of the frame driver (also the start-skip clock).
    float timeCount = 0;
    FormationTable formations;
    FormationTable defFormations;
    std::shared_ptr<const MapModelConfig> mapModelConfig;
    int32_t usebigskillCout = 0;
    // Cached EarlyAttack; -1 = not read yet.
    float earlyAttack = -1;
    bool showHp = true;
    bool showBattleTips = true;
    BattleType type = BattleType::Chapter;
    // The battle view timer: play speed, stopped while paused.
    XTimer timer;
    std::optional<std::vector<int32_t>> _trialMonsterIds;
    // Trial monsters, slots 2..5 used; empty = dropped (rebuilt on the next read).
    std::vector<RoleBaseData> tempMonsterDatas;
    std::vector<std::shared_ptr<HeroPlayer>> tempMonsterRoles;
    std::shared_ptr<GameCtrl> ctrl;
    std::string recordFile;
    // The 2-second start skip has not passed yet.
    bool isFirst = true;
    int32_t tryPlayHeroQuality = 0;
    int32_t tryPlayHeroLv = 0;
    // A trial monster respawn is scheduled.
    bool waitCreate = false;
    // The frame driver's hook in the world's input phase; 0 while disabled.
    uint64_t frameHook = 0;

    // ---- life cycle ----
    void Initialise() override;
    // LocalSave flag: absent or empty counts as on, otherwise only "1".
    static bool GetSavedFlag(const std::string& key);
    using Singleton<BattleManager>::Dispose;
    // The frame driver. It runs in the frame's input phase, ahead of every component's Update,
    // so a call a logic frame cancels on a view's timer is cancelled before that timer steps.
    void FrameStep();
    void OnEnable() override;
    void OnDisable() override;
    // Fires the view timer's due calls after the frame's updates.
    void LateUpdate() override;
    void OnDestroy() override;

    // Schedules on the battle view timer; the id cancels.
    int32_t DelayCall(float seconds, CallBack handler);

    // ---- battles ----
    // Enters a battle from the record; failures are logged and raised again.
    void EnterBattle(std::shared_ptr<BattleDataInfo> datainfo);
    // The trial battle of hero config `id` at that quality and level.
    void EnterBattle(int32_t id, int32_t quality, int32_t lv, int32_t heroExclusiveLv);
    // The record the trial battle enters with (its defenders rebuilt for this quality and level).
    std::shared_ptr<BattleDataInfo> TrialBattleData(int32_t id, int32_t quality, int32_t lv, int32_t heroExclusiveLv);
    // Ends the battle.
    void Clear();
    // Disposes and drops the battle root only.
    void ClearBattle();
    // A role of a battle entered through EnterBattle died.
    void CheckComplete(const std::shared_ptr<HeroPlayer>& role);
    // Schedules the trial monsters' respawn 2 s later (once while one is pending).
    void CreateMonster();
    void InitTempMonster();
    const RoleBaseData& GetTempMonsterData(int32_t slot);
    std::shared_ptr<HeroPlayer> GetTempMonsterRole(int32_t slot);

    // ---- speed and pause ----
    // Sets the play speed and raises CHANGE_SPEED with it.
    void SetSpeed(float value);
    // Pauses or resumes; raises CHANGE_SPEED with 0 when pausing, else the play speed.
    void OnPause(bool state);

    // ---- formations ----
    void InitFormation(int32_t type);
    // Store `id` at team index / 6, place index % 6; an index outside the tables throws
    // std::out_of_range.
    void InitFormation(int32_t type, int32_t index, int64_t id);
    void InitDefFormation(int32_t type, int32_t index, int64_t id);
    // Team `index` of the type, or null when the type has no such team.
    Team* GetFormation(int32_t type, int32_t index);
    Team* GetDefFormation(int32_t type, int32_t index);

    // ---- Lua callbacks ----
    void RegistUpdateHero(Engine::LuaFunction func) { updateHeroFunc = std::move(func); }
    void RegistCheckBattle(Engine::LuaFunction func) { checkBattleFunc = std::move(func); }
    void RegistAfterBattle(Engine::LuaFunction func) { afterBattleFunc = std::move(func); }
    void RegistBattleOver(Engine::LuaFunction func) { battleOverFunc = std::move(func); }
    void RegistNewRound(Engine::LuaFunction func) { newRoundFunc = std::move(func); }
    void RegistUseBigSkill(Engine::LuaFunction func) { useBigSkillFunc = std::move(func); }
    void RegistMoveDest(Engine::LuaFunction func) { moveDestFunc = std::move(func); }
    void RegistOneMonsterDied(Engine::LuaFunction func) { oneMonsterDiedFunc = std::move(func); }
    void RegistRoleAttrChanged(Engine::LuaFunction func) { oneRoleAttrChanged = std::move(func); }

    // ---- event handlers ----
    // The events of the nine handlers, in the order Initialise registers them.
    static std::vector<B_EventType> HandlerOrder();
    void UseBigskill(const std::any& payload);
    void UsedBigskill(const std::any& payload);
    void OnBattle(const std::any& payload);
    void OnAfterBattle(const std::any& payload);
    void OnBattleOver(const std::any& payload);
    void UpNewHero(const std::any& payload);
    void OnNewRound(const std::any& payload);
    void OnMoveDest(const std::any& payload);
    void OnAttrChanged(const std::any& payload);

    // ---- read by the views, the map, the role registry and Lua ----
    // Seconds by which the views fire effect callbacks early (0 without its row, logged).
    float EarlyAttack();
    bool ShowHp() const;
    bool ShowBattleTips() const;
    // The running battle's clock in seconds; 0 without a battle.
    float PlayTimeCount() const;
    // The trial monster config ids, read once (empty without their row).
    const std::vector<int32_t>& trialMonsterIds();

protected:
    void Dispose(bool disposing) override;

private:
    void RegisterHandlers(bool add);
    void EnsureFormation(int32_t type);
    static void StoreFormation(FormationTable& table, int32_t type, int32_t index, int64_t id);
    Team* TeamOf(FormationTable& table, int32_t type, int32_t index);
    void RecordHit(const BattleEffectInfo& hit);
    void SpawnTrialMonsters();
    void DisposeTrialMonsters();
    void RequireTrialMonsterIds();

    bool autoSkill = false;
    float playSpeed = 1;
    int32_t _chapterId = 30000001;
    int32_t respawnTimer = 0;
    bool handlersRegistered = false;  // the global timer's id of a pending trial respawn
};

}  // namespace Corvane
