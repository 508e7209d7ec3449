#pragma once
// The rules controller of one battle: entry from the set-up record and placement of the teams,
// the extra attributes and halos, the battle's one random generator, the clock, rounds and timed
// waves, settlement by the mode row and the result. Every draw of a battle goes through Random,
// in call order.
#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "battle/BattleControllers.h"
#include "battle/CampType.h"
#include "battle/GameCtrl.h"
#include "battle/OrderedMap.h"
#include "battle/RoleBaseData.h"
#include "battle/combat/ICombatBattle.h"
#include "battle/roles/IRoleBattleInfo.h"
#include "battle/skills/IPassiveBattle.h"
#include "framework/config/ConstDefine.h"
#include "math/LFloat.h"
#include "math/LVector3.h"
#include "math/MyRandom.h"

namespace Corvane {

class BattleMode;
class BulletWorld;
class IBulletWorld;
class BattleState;
class RoleCtrl;
class StoryLevelBattle;
struct MapModelConfig;
struct ScenePointConfig;

// One role's line in a round's result.
struct BattleResultInfo {
    int32_t Cid = 0;
    int64_t Id = 0;
    bool IsDie = false;
    AttrRow Attrs{};
};

class BattleCtrl : public IBattleCtrl,
                   public IRoleBattleInfo,
                   public ICombatBattle,
                   public IPassiveBattle,
                   public std::enable_shared_from_this<BattleCtrl> {
public:
    using TeamMap = OrderedMap<int32_t, std::shared_ptr<HeroPlayer>>;
    using HaloMap = OrderedMap<int32_t, std::vector<AttrEntry>>;
    // Where temporary role ids start: UTC milliseconds since 1970 unless a test sets it.
    using Clock = std::function<int64_t()>;
    static Clock SetClock(Clock clock);

    explicit BattleCtrl(GameCtrl& ctrl);
    ~BattleCtrl() override;
    // The rules controller of a battle; null without a battle or when its rules are others.
    static BattleCtrl* Of(const GameCtrl* game);

    // ---- state (entry) ----
    bool autoSkill = false;
    int32_t DungeonId = -1;
    bool PlayPause = false;
    bool BattlePause = false;
    bool defSkillCast = false;  // set by nothing in the system
    LFloat PlayTimeCount;
    bool playOnly = false;
    std::shared_ptr<StoryLevelBattle> battle;
    BattleState* battleState = nullptr;
    bool startTimer = false;
    std::unique_ptr<MyRandom> random;
    std::shared_ptr<const MapModelConfig> mapModelConfig;  // the mode row of the battle type
    std::shared_ptr<const ScenePointConfig> sceneConfig;
    int32_t type = 0;
    int32_t usebigskillCout = 0;
    int64_t currTempHeroId = 0;

    // ---- state (clock, waves, settlement) ----
    bool timeCreate = false;
    LFloat timeCount;
    std::vector<int32_t> brushList;
    int32_t brushInterval = 0;
    BattleResult battleResult;
    int32_t winCount = 0;
    int32_t failCount = 0;
    OrderedMap<int32_t, int64_t> damageCount;

    // ---- entry and placement ----
    void EnterBattle(BattleDataInfo& info) override;
    void SetBattleState(const std::string& name);
    std::shared_ptr<StoryLevelBattle> CreateBattle(int32_t battleType) const;
    void ActiveAddTemp(bool resetTime);
    // The faction halo of one side's six slots: halo id to its rows, in faction order.
    HaloMap EnabledCampAttr(const std::array<std::shared_ptr<HeroPlayer>, 6>& players) const;
    void CreateHero(const std::shared_ptr<HeroPlayer>& role, int32_t index, bool fixedSolt, int32_t v);
    void CreateTeam(const TeamMap* team, bool fixedSolt, int32_t v);
    bool CreateFixedSoltHero(const std::shared_ptr<HeroPlayer>& role);
    void CreateNeutral(const std::vector<std::shared_ptr<HeroPlayer>>& roles);
    void UpNewHero(int32_t index);
    void OneUseBigskill(int64_t id);
    void OneUsedBigskill(int64_t id);
    void SetAutoSkill(bool value);
    void SetPlayOnly(bool value);
    bool PlayOnly() const override { return playOnly; }
    void SetAutoFight(bool value) { autoFight = value; }
    LVector3 CheckRolePoint(const LVector3& point) const;
    bool OnBattlefield(const LVector3& point, LFloat offset) const;
    int64_t GetTempHeroId();

    // ---- clock, settlement, rounds ----
    void Update(LFloat dt) override;
    void LateUpdate() override {}
    void Dispose() override {}
    void CheckComplete(HeroPlayer* role) override;
    void RecordResult(HeroPlayer* role, bool noStock);
    bool DeadAll(CampType side) const;
    void OnAfterBattle(bool win);
    bool NextRound(bool defaultCreateHostile);
    bool NextTimeTeam(bool defaultCreateHostile);
    // The rows of the current registry: attackers, then defenders, summoned roles left out.
    std::vector<BattleResultInfo> ResultRows() const;
    static std::string ResultJson(const std::vector<BattleResultInfo>& rows);

    // ---- what the roles and the combat code read ----
    int32_t GetBattleType() const override { return type; }
    const IRoleBattleInfo* RoleInfo() const override { return this; }
    ICombatBattle* CombatBattle() override { return this; }
    const IPassiveBattle* PassiveBattle() const override { return this; }
    bool InDungeon() const override { return inDungeon; }
    int32_t ChapterId() const override { return chapterId; }
    bool AutoFight() const override { return autoFight; }
    bool AutoSkill() const override { return autoSkill; }
    int32_t Random() override { return Draw("Random"); }
    int32_t Draw(const char* step) override;
    void OnBattle(const std::shared_ptr<BattleEffectInfo>& data) override;
    void ShakeScene() override;
    BattleType Type() const override { return BattleType(type); }
    int32_t ChapterStay() const override { return chapterStay; }
    bool IsPlay() const override { return Shown(); }
    bool DefSkillCast() const override { return defSkillCast; }
    int32_t BattleDungeonId() const override { return DungeonId; }
    // The x of the scene row's center; 0 before a scene is chosen.
    LFloat SceneCenterX() const override;
    // The field and services the projectiles of this battle's roles fly in.
    IBulletWorld& Bullets() const;

    // Every draw in call order with the step that took it, for tracing a battle's draws (null: off).
    std::function<void(int32_t value, const char* step)> drawTrace;
    int64_t DrawCount() const { return drawCount_; }
    BattleDataInfo* Data() const { return data_; }
    RoleCtrl* Roles() const;
    const MapModelConfig& Mode() const;
    const ScenePointConfig& Scene() const;

private:
    void SetUpRound(bool atkComes, bool defComes);
    void Schedule(LFloat delay, std::function<void(BattleCtrl&)> call);
    std::vector<AttrEntry> HaloRows(const std::array<std::shared_ptr<HeroPlayer>, 6>& players) const;
    bool Shown() const;

    bool autoFight = false;
    bool inDungeon = false;
    int32_t chapterId = 30000001;
    int32_t chapterStay = 0;
    std::unique_ptr<std::mt19937> sysRandom;
    BattleDataInfo* data_ = nullptr;
    int64_t drawCount_ = 0;
    std::unique_ptr<BulletWorld> bullets_;
};

}  // namespace Corvane
