#pragma once
// A battle role: a fixed-point actor with 32 integer attributes, skill groups, carried effects,
// action states and passives. The kinds (HeroRole, PetRole, SummonRole, GhostRole) build it in two
// phases through their Create functions: the C++ constructor makes the containers and defaults,
// then Construct runs the steps that call the kind's overridable operations, in the original
// order. Roles are shared: whoever still holds a removed or disposed role holds a safe, inert
// object. The battle's thread only (roster roles: the main thread).
#include <any>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "battle/CampType.h"
#include "battle/LTimer.h"
#include "battle/OrderedMap.h"
#include "battle/RoleBaseData.h"
#include "battle/items/EquipRunes.h"
#include "battle/items/Equipments.h"
#include "battle/items/ExclusiveEquip.h"
#include "battle/items/IEquipWearer.h"
#include "battle/roles/ActionType.h"
#include "battle/roles/ActorObject.h"
#include "battle/roles/CombatFace.h"
#include "battle/roles/PassiveFace.h"
#include "battle/skills/IEffectRole.h"
#include "battle/roles/RoleStateType.h"
#include "battle/skills/SkillGroupInfo.h"
#include "framework/config/ConstDefine.h"
#include "framework/config/HeroConfigMap.h"
#include "math/LFloat.h"
#include "math/LVector3.h"

namespace Corvane {

class Bullet;
class PlayerAction;
class SkillEffect;
class IRoleBattleInfo;

// The payload of BATTLE_ONATTRCHANGED: {role id, attribute, new value}.
using AttrChange = std::array<int64_t, 3>;

// The role is the carrier of its effects, the wearer of its gear and the combat turn's role; the
// turn's fields (target, running group, timers, speeds) are the role's own, through
// CombatTurnFields.
class HeroPlayer : public ActorObject,
                   public CombatFace,
                   public IEffectRole,
                   public PassiveFace,
                   public IEquipWearer,
                   public CombatTurnFields,
                   public std::enable_shared_from_this<HeroPlayer> {
public:
    using SkillGroup = std::shared_ptr<SkillGroupInfo>;
    using SkillList = std::vector<SkillGroup>;
    using IdList = std::vector<int32_t>;
    using StateMap = OrderedMap<ActionType, std::shared_ptr<PlayerAction>>;

    ~HeroPlayer() override;

    // The turn's field; the passives read it through PassiveFace.
    using CombatTurnFields::TimeCount;

    // ---- data model ----
    RoleType Type = RoleType::UNKNOWN;
    std::shared_ptr<Corvane::Equipments> Equipments;          // null for pets and id-only roles
    std::shared_ptr<Corvane::EquipRunes> EquipRunes;          // likewise
    std::shared_ptr<Corvane::ExclusiveEquip> ExclusiveEquip;  // likewise
    std::weak_ptr<HeroPlayer> parent;                         // a pet's owner or a summon's summoner
    std::vector<std::shared_ptr<HeroPlayer>> pets;            // a hero role's pets, owned by it
    int32_t Quality = 0;
    std::shared_ptr<const HeroConfig> conf;  // the role's config row; null when none was found
    int64_t Id = 0;
    CampType camp = CampType::Atk;
    StateMap allStateMap;                       // the action states of this kind
    std::shared_ptr<PlayerAction> State;        // current action state; switch with SetPlayerState
    SkillList skills;                           // every group, in adding order
    SkillList activeSkills;                     // active groups except normal attacks
    SkillList passiveSkills;                    // passive groups of the role's own skills
    // Passive groups by trigger kind; its keys change only in InitPassive and Dispose, each of
    // which moves PassiveEpoch (the registry counts the roles that hear its broadcasts by it).
    OrderedMap<int32_t, SkillList> passiveMap;
    std::array<SkillGroup, 2> _bigSkill;        // big-skill group per form (0 normal, 1 transformed)
    std::array<SkillGroup, 2> _normalSkill;     // normal-attack group per form
    int32_t Combat = 0;
    int32_t Index = 0;  // formation slot 0..5; a summon: its summoner's + 6
    bool isDie = false;
    std::vector<std::shared_ptr<SkillEffect>> skillEffects;
    LiveEffects liveEffects;  // the places in skillEffects of those not ended
    int32_t effectCount = 0;
    OrderedMap<int32_t, IdList> buffTypeMap;
    OrderedMap<int32_t, IdList> buffSubTypeMap;
    OrderedMap<int32_t, IdList> buffIdMap;
    OrderedMap<int32_t, std::shared_ptr<SkillEffect>> effectMap;
    std::vector<std::shared_ptr<SkillEffect>> shieldEffectList;
    LFloat moveSpeed;  // from the MoveSpeed attribute
    int32_t KillCount = 0;
    OrderedMap<int32_t, IdList> stateList;  // held state marks: kind to the effect ids holding it
    uint64_t stateMarks_ = 0;               // bit k: stateList holds kind k (kinds 0..63), asked every frame
    IdList immuneList;                      // immune kinds, duplicates allowed
    AttrRow attributes{};                   // current
    AttrRow fixedAttr{};                    // sum of the sources
    AttrRow baseAttr{};
    AttrRow passiveAttr{};
    AttrRow otherAddAttr{};                   // the record's extra attributes
    OrderedMap<int32_t, AttrRow> buffAttrs;   // buff rows by effect row id
    AttrRow addAttrs{};                       // the battle's extra row
    IdList addSkills;                         // battle's extra skill ids, then gear's
    SkillList addPassiveSkills;               // passive groups made from addSkills
    LTimer timer;                             // the role's own delayed calls
    std::vector<std::shared_ptr<SkillEffect>> tempSkillEffects;
    LVector3 destPoint;
    LVector3 shiftDir;
    bool MoveToBattle = false;
    int64_t percentageHp = 0;
    int64_t percentageRage = 0;
    bool isHero = false;
    std::vector<std::shared_ptr<Bullet>> bullets;
    OrderedMap<int32_t, int32_t> skillLvList;  // skill level by group id
    bool isDevice = false;
    bool isInitHp = false;

    // ---- kind operations (overridden by the kinds) ----
    virtual void Dispose();
    LFloat MoveSpeed() const override { return moveSpeed; }
    virtual void CreateData();
    virtual void Awake() {}
    virtual StateMap CreateStateAction() { return {}; }
    virtual void InitSkill(const std::vector<int32_t>& otherSkill);
    // The role's step and late step: the role's timer passes. Nothing once disposed.
    virtual void Update(LFloat dt);
    virtual void LateUpdate();
    virtual int32_t GetAttr(int32_t type) const;
    int32_t GetAttr(RoleAttrType type) const override { return GetAttr(int32_t(type)); }
    // The first action state of a role the battle places without a walk (pets: Follow, neutral
    // roles: Idle); nothing for the other kinds. Set by the simulation at placement, so a shown
    // battle and a headless one start alike: views do not set it.
    virtual void SetStartState() {}

    // ---- attributes ----
    void InitBaseAttr(const std::vector<int32_t>& attrs, const std::vector<AttrEntry>& otherAttr,
                      int64_t ratio);
    int32_t GetBaseAttr(int32_t type) const;
    int32_t GetBaseAttr(RoleAttrType type) const override { return GetBaseAttr(int32_t(type)); }
    int32_t GetFixedAttr(int32_t type) const;
    int32_t GetFixedAttr(RoleAttrType type) const { return GetFixedAttr(int32_t(type)); }
    void AddPassiveAttr(int32_t type, int32_t value) override;
    void RemovePassiveAttr() { passiveAttr = AttrRow{}; }
    void InitAttr();
    void RefreshAttr();
    void AddBuffAttr(int32_t id, const AttrRow& attrs, bool once) override;
    void RemoveBuffAttr(int32_t id) override;
    void UpdateAttr(RoleAttrType type, int32_t value) override;
    void UpdateAttr(int32_t type, int32_t value);
    // attrs: the battle's 32 extra values, or null to keep the current row; skills: extra skill ids.
    void SetTemp(const AttrRow* attrs, const std::vector<int32_t>* skills);
    void InitPassive();
    // Moves on every change of any role's passive triggers, in any battle.
    static uint64_t PassiveEpoch();
    void SetGuildBossAddBuff(int32_t count);
    // Refreshes a roster role from a newer record: quality, level (skills and base), exclusive
    // gear, each equipment slot, then the fixed and current attributes.
    void UpdateData(const RoleBaseData& data);
    // Refreshes one equipment slot from its record; an unchanged piece is kept. Slot 6 only takes
    // the open mark.
    void UpdateEquip(const WearInfo& data);
    // Whether the role has attribute rows (false: its config row was missing, or an id-only role).
    bool HasAttrRows() const { return hasAttrRows_; }

    // ---- state marks and immunities ----
    bool CheckState(RoleStateType type) const { return CheckState(int32_t(type)); }
    bool CheckState(int32_t type) const override {
        return type >= 0 && type < 64 ? (stateMarks_ >> type & 1) != 0 : stateList.ContainsKey(type);
    }
    void AddState(RoleStateType type, int32_t id) { AddState(int32_t(type), id); }
    void AddState(int32_t type, int32_t id) override;
    void RemoveState(int32_t type, int32_t id) override;
    bool CheckImmune(RoleStateType type) const { return CheckImmune(int32_t(type)); }
    bool CheckImmune(int32_t type) const;
    void AddImmune(int32_t type) override { immuneList.push_back(type); }
    void RemoveImmune(int32_t type) override;

    // ---- skills ----
    void AddSkill(int32_t id);
    SkillGroup GetSkill(int32_t id, bool isInit);
    static void SetPassiveMap(OrderedMap<int32_t, SkillList>& map, const SkillGroup& group);
    SkillGroup GetCurrSkill() override;

    // ---- properties ----
    int32_t Cid() const override;
    int32_t Camp() const override;  // the config row's faction number, not the battle side
    std::shared_ptr<const HeroConfig> Config() const override { return conf; }
    const SkillGroup& bigSkill() const;
    void SetBigSkill(const SkillGroup& group);
    const SkillGroup& normalSkill() const;
    void SetNormalSkill(const SkillGroup& group);
    bool IsDie() const override { return isDie; }
    void SetIsDie(bool value);
    bool isToDest() const { return _isToDest; }
    void SetIsToDest(bool value);
    bool CanSelect() const override;
    bool CanAttack() const override;
    LFloat Quicken() const { return _quicken; }
    void SetQuicken(LFloat value);
    LFloat SpeedScale() const { return speedScale; }
    void SetSpeedScale(LFloat value) override;
    LFloat Speed() const { return speedScale * _quicken; }
    int32_t PlayBigSkillCount() const { return playBigSkillCount; }
    void SetPlayBigSkillCount(int32_t value);
    bool UseBigskill() const { return useBigskill; }
    void SetUseBigskill(bool value);
    bool NoLockTarget() const { return !lockTarget || !lockTarget->CanSelect(); }
    std::shared_ptr<HeroPlayer> Parent() const { return parent.lock(); }

    // ---- action state, position, lifecycle ----
    void SetPlayerState(ActionType type, bool isInit);
    void SetDest(const LVector3& position);
    // Faces forward, then a straight move of duration 0 to position: ignored while a move runs
    // (the role ends that move where it was going), else placed and completed at once.
    void Transform(const LVector3& position, const LVector3& forward);
    void StopAttack() override;
    void ClearBullet() override;
    void InitState();

    // ---- steps other parts of the battle provide (through IRoleRules) ----
    bool Attack();
    void SubSkillOver() override;
    void Run(LFloat dt);
    void Shift(LFloat dt);
    void ExcutePassiveTrig(int32_t trig);
    bool ExcutePassiveCondition(SkillGroupInfo& group);

    // ---- the combat turn (the combat code's steps, on this role) ----
    bool CheckBigSkill(SkillGroup& skillGroupInfo);
    void UseSkill(const SkillGroup& skillGroup, bool check);
    std::shared_ptr<ICombatRole> CheckSkill(const SkillGroup& group, std::shared_ptr<SkillInfo> skill);
    void SearchEnemy();
    void ReleaseSkill(const std::shared_ptr<SkillInfo>& skill);
    void SpellSkill(const std::shared_ptr<BattleEffectInfo>& data, bool playAnim);
    void PlaySkill(const std::shared_ptr<BattleEffectInfo>& data, bool playAnim);
    void OneUseBigskill(int64_t id);
    void OneUsedBigskill(int64_t id);
    // Hit resolution on this role.
    void HitTargets(const std::shared_ptr<BattleEffectInfo>& data);
    void BeingSkilled(const std::shared_ptr<BattleEffectInfo>& data);
    void Effective(const std::shared_ptr<SkillEffect>& effect) override;
    void DoThorns(const std::shared_ptr<BattleEffectInfo>& data);
    void OnHurt(const std::shared_ptr<BattleEffectInfo>& data);

    // ---- the seams of effects, gear and combat ----
    bool IsImmune(int32_t effType) const override { return CheckImmune(effType); }
    void BuffState(SkillEffectState state, const std::shared_ptr<SkillEffect>& effect) override;
    std::shared_ptr<SkillEffect> AddSkillEffect(const std::shared_ptr<BattleEffectInfo>& data) override;
    int32_t DelayCall(LFloat delay, std::function<void()> call) override;
    CampType Side() const override { return camp; }
    LVector3 Position() const override { return get_position(); }
    LVector3 Forward() const override { return get_forward(); }
    int32_t ConfigType() const override { return conf ? conf->type : 0; }
    int32_t HeroType() const override { return conf ? conf->hero_type : 0; }
    void SetDie(bool die) override { SetIsDie(die); }
    int32_t OwnAttr(RoleAttrType type) const override { return HeroPlayer::GetAttr(int32_t(type)); }
    bool HasBuffType(int32_t buffType) const override { return buffTypeMap.ContainsKey(buffType); }
    bool HasBuffId(int32_t buffId) const override { return buffIdMap.ContainsKey(buffId); }
    bool HasBuffSubType(int32_t buffSubType) const override { return buffSubTypeMap.ContainsKey(buffSubType); }
    CombatRolePtr LockTarget() const override { return lockTarget; }
    const CombatRoleMaps* Maps() const override;
    ICombatBattle* Battle() const override;
    std::vector<std::shared_ptr<SkillEffect>>& ShieldEffects() override { return shieldEffectList; }
    void Passive(PassiveTrigger trigger, const std::shared_ptr<BattleEffectInfo>& data) override;
    void Passive(PassiveTrigType trigger, const std::shared_ptr<BattleEffectInfo>& data) override;
    void RaiseEvent(B_EventType type, const std::shared_ptr<BattleEffectInfo>& data) override;
    void RaiseEvent(B_EventType type) override { DispatchEvent(type); }
    void BackOff(LFloat distance, LFloat time) override;
    void TryAddState(const std::shared_ptr<SkillEffect>& effect) override;
    void EffectKind(const std::shared_ptr<SkillEffect>& effect) override;
    void AddKillCount() override { ++KillCount; }
    void SwitchToFail() override { SetPlayerState(ActionType::Fail, false); }
    CombatTurnFields& Turn() override { return *this; }
    LTimer& Timer() override { return timer; }
    RoleType Kind() const override { return Type; }
    void SetForward(const LVector3& forward) override { set_forward(forward); }
    bool IsShift() const override { return isShift; }
    bool HasState() const override { return State != nullptr; }
    void UpdateState(LFloat frameTime) override;
    ActionType StateType() const override;
    LFloat StateTimeCount() const override;
    void SwitchState(ActionType type) override { SetPlayerState(type, false); }
    std::vector<SkillGroupPtr>& Skills() override { return skills; }
    std::vector<SkillGroupPtr>& AddPassiveSkills() override { return addPassiveSkills; }
    const SkillGroupPtr& BigSkill() const override { return bigSkill(); }
    const SkillGroupPtr& NormalSkill() const override { return normalSkill(); }
    std::vector<std::shared_ptr<SkillEffect>>& TempSkillEffects() override { return tempSkillEffects; }
    void UpdateBullets(LFloat frameTime) override;
    void UpdateEffects(LFloat frameTime) override;
    void UpdateTween(LFloat frameTime) override;
    void Shoot(const std::shared_ptr<BattleEffectInfo>& data) override;
    // A new projectile of the role's battle at the role's position; null outside a battle.
    std::shared_ptr<Bullet> GetBullet();
    void RaiseIdEvent(B_EventType type, int64_t id) override;
    void RaiseGroupEvent(B_EventType type, const SkillGroupPtr& group) override;
    BuffFiles Files() override;
    // Whether an event with a payload has a listener chain on the role: a payload is built only
    // for a chain that runs.
    bool Listened(B_EventType type) const;
    std::shared_ptr<IEffectCarrier> Carrier() override { return shared_from_this(); }
    ICombatRole* AsCombatRole() override { return this; }
    IEffectRole* AsEffectRole() override { return this; }
    IPassiveRole* AsPassiveRole() override { return this; }
    ActorObject* AsActor() override { return this; }
    ActorObject& Actor() override { return *this; }
    void SetPlayerState(ActionType type) override { SetPlayerState(type, false); }
    void SetStateEffect(const std::shared_ptr<SkillEffect>& effect) override;
    int32_t CurrentSkillGroupId() const override { return currUseSkill ? currUseSkill->Id : -1; }
    void SetForceTarget(const std::shared_ptr<IEffectCarrier>& role) override;
    void RoleDelayCall(LFloat delay, std::function<void()> call) override { timer.DelayCall(delay, std::move(call)); }
    void DOMove(TweenType type, const LVector3& end, LFloat duration, LFloat arch) override;
    LVector3 CheckRolePoint(const LVector3& point) override;
    void OnRun(const std::shared_ptr<BattleEffectInfo>& data) override;
    void Summon(const std::shared_ptr<BattleEffectInfo>& data, const std::vector<int32_t>& p0,
                const std::vector<int32_t>& attrs, const std::optional<LVector3>& position) override;
    void Cast(const std::shared_ptr<BattleEffectInfo>& data, int32_t skillId) override;
    std::shared_ptr<const HeroConfig> HeroConf() const override { return conf; }
    OrderedMap<int32_t, PassiveGroupList>& PassiveMap() override { return passiveMap; }
    SkillGroup GetSkill(int32_t id) override { return GetSkill(id, false); }
    bool HasBuff(int32_t map, int32_t key) const override;
    void RaiseHurt(const std::shared_ptr<BattleEffectInfo>& data) override;
    PassiveRoleList GetRolesByType(int32_t type) override;
    PassiveRoleList FilterTarget(int32_t tarType, int32_t tarSubtype, int32_t tarParam, bool checkState,
                                 const std::shared_ptr<BattleEffectInfo>& data, bool isAtk) override;
    int32_t DungeonId() const override;
    LFloat SceneCenterX() const override;
    int32_t Random() override;
    void CastSkill(const std::shared_ptr<BattleEffectInfo>& data, int32_t skillId) override;
    std::shared_ptr<const SkillEffectConfig> EffectRow(int32_t id) override;

    // ---- notifications the action states raise ----
    void OnIdle();
    void OnMove();
    void OnDie();
    void OnFalldown();

    // The rule settings of the role's battle, or null (no battle, or its rules do not answer).
    const IRoleBattleInfo* BattleInfo() const;
    uint64_t LifeToken() const { return lifeToken_; }

protected:
    // Construction phase one: the containers and defaults, the actor, side and kind.
    HeroPlayer(CampType camp, RoleType roleType);
    // An id-only role: a key for look-ups by id; it never takes part in a battle.
    explicit HeroPlayer(int64_t uid);
    // Construction phase two, steps that call overridable operations, in the original order.
    void Construct(const RoleBaseData& data);

    int64_t RoleId() const override { return Id; }
    int32_t SlotIndex() const override { return Index; }
    int32_t CombatPower() const override { return Combat; }
    LFloat FieldTime() const override { return TimeCount; }

private:
    // Read on every attribute access: the checks inline, their errors out of line.
    static std::size_t AttrIndex(int32_t type, const char* where) {
        if (type < 0 || type >= ConstDefine::AttrCount) BadAttrIndex(type, where);
        return std::size_t(type);
    }
    void RequireRows(const char* where) const {
        if (!hasAttrRows_) NoAttrRows(where);
    }
    [[noreturn]] static void BadAttrIndex(int32_t type, const char* where);
    [[noreturn]] void NoAttrRows(const char* where) const;
    void AddSkill(int32_t id, std::vector<int32_t>& chain);
    void SetFormSlot(std::array<SkillGroup, 2>& slots, const SkillGroup& group);

    bool hasAttrRows_ = false;
    // Event payloads boxed once per role and rewritten for each event (attribute changes, hit
    // records); an event raised while one is being delivered gets a box of its own.
    struct BoxedPayload {
        std::any payload;
        bool delivering = false;
    };
    template <class T>
    void DispatchBoxed(B_EventType type, BoxedPayload& box, const T& value);
    BoxedPayload attrChange_;
    BoxedPayload recordEvent_;
    uint64_t lifeToken_;  // tells handlers bound to this role whether it still exists
};

// Handlers bound to a role (a summon listening to its summoner, say) are skipped once the role is
// destroyed, so a listener map never calls into a freed role.
bool IsRoleAlive(uint64_t token);

template <class T>
struct DelegateTargetLiveness<T, std::enable_if_t<std::is_base_of_v<HeroPlayer, T>>> {
    static constexpr bool kTracked = true;
    static uint64_t Token(const T* role) { return role->LifeToken(); }
    static bool Alive(uint64_t token) { return IsRoleAlive(token); }
};

}  // namespace Corvane
