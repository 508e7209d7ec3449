/*
 * Runs battles for the view and passes their events on to Lua. Entering a battle creates ctrl,
 * after which a per-frame hook turns frame time and play speed into fixed logic steps. Handlers on
 * the event bus feed the stored Lua functions, the big-skill pause flag and an optional hit
 * record. The trial battle adds its own monsters, kept in two lists by slot and put back after
 * they are beaten. Clear ends a battle and drops the Lua functions, so they must be set again for
 * the next one; Dispose also empties the formations and releases the instance.
 */
#include "battle_view/BattleManager.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "battle/BattleDataInfo.h"
#include "battle/BattleError.h"
#include "battle/GameCtrl.h"
#include "battle/TeamData.h"
#include "battle/TimerMgr.h"
#include "battle/roles/HeroPlayer.h"
#include "battle/roles/HeroRole.h"
#include "battle/rules/BattleCtrl.h"
#include "battle/rules/RoleCtrl.h"
#include "battle/skills/BattleEffectInfo.h"
#include "battle/skills/SkillEffect.h"
#include "battle/skills/SkillInfo.h"
#include "battle_view/ArrayArmyManager.h"
#include "battle_view/BattleMapManager.h"
#include "battle_view/RoleManager.h"
#include "battle_view/SimulateManager.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "framework/config/ConfigMap.h"
#include "framework/config/ConstDefine.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/EventManager.h"
#include "framework/core/LDebug.h"
#include "framework/core/LocalSave.h"
#include "framework/core/TimerManager.h"
#include "framework/core/Util.h"
#include "framework/lua/LuaHelper.h"
#include "framework/sound/SoundManager.h"
#include "framework/startup/GameSceneManager.h"

namespace Corvane {

namespace {

constexpr float kStartSkip = 2.0f;        // real seconds counted before the first logic frame
constexpr float kBattleOverDelay = 0.1f;  // global-timer delay of the battle-over call
constexpr float kRespawnDelay = 2.0f;     // global-timer delay of the trial monsters' respawn
constexpr int32_t kTrialLeadId = 100000001;
constexpr int32_t kTrialSecondId = 100000002;
constexpr int32_t kTrialHeroId = 100000000;
constexpr int32_t kTrialFixedUnid = 20099987;
// Used both for the first line-up and for the respawn, so the monsters come back to the slots they
// started in.
constexpr int32_t kTrialSlots[] = {2, 3, 4};

// Null when the carrier is empty or is not a HeroPlayer, so callers must test the result.
HeroPlayer* RoleOf(const std::shared_ptr<IEffectCarrier>& carrier) { return dynamic_cast<HeroPlayer*>(carrier.get()); }

// A null role gives an empty list, which lets a hit without an attacker or target still be
// recorded. Each entry is a buff id followed by its current stack.
std::vector<std::array<int32_t, 2>> BuffsOf(const HeroPlayer* role) {
    std::vector<std::array<int32_t, 2>> buffs;
    if (role == nullptr) return buffs;
    for (const auto& [key, effect] : role->effectMap) {
        if (effect) buffs.push_back({effect->BuffId, effect->CurrStack});
    }
    return buffs;
}

// A handler's failure (a bad payload, a full disk) is logged where it happened: the battle
// event that raised it, and with it the logic frame, completes.
template <class Body>
void Guarded(const char* handler, Body&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("BattleManager.") + handler + ": " + e.what());
    }
}

template <class T>
const T* PayloadAs(const std::any& payload, const char* handler) {
    // The pointer form of any_cast gives null on a mismatch instead of throwing. The type must
    // match exactly: an int32_t payload is not accepted as int64_t.
    const T* value = std::any_cast<T>(&payload);
    if (value == nullptr) Engine::Log::Error(std::string("BattleManager.") + handler + ": unexpected payload");
    return value;
}

nlohmann::ordered_json AttrJson(const HeroPlayer& role) {
    nlohmann::ordered_json values = nlohmann::ordered_json::array();
    for (int32_t value : role.attributes) values.push_back(value);
    return values;
}

}  // namespace

// ---- the per-hit record ----

CheckData CheckData::Of(const BattleEffectInfo& hit) {
    CheckData data;
    const HeroPlayer* attacker = RoleOf(hit.activeTarget);
    const HeroPlayer* target = RoleOf(hit.passiveTarget);
    data.atkId = attacker ? attacker->Id : 0;
    data.atkBuffs = BuffsOf(attacker);
    data.defId = target ? target->Id : 0;
    data.defBuffs = BuffsOf(target);
    data.value = static_cast<int32_t>(hit.damage);
    data.shieldValue = hit.useShield;
    data.effType = hit.skillEffect ? hit.skillEffect->eff_type : 0;
    data.effId = hit.skillEffect ? hit.skillEffect->id : 0;
    // A hit without a skill gets -1 here, while absent roles and effects get 0.
    data.subId = hit.skill ? hit.skill->Id() : -1;
    data.skillId = hit.skillGroupId;
    data.miss = hit.miss;
    data.crit = hit.crit;
    // Modifiers of other kinds are not copied; without kind 1 the field keeps its default.
    if (const BattleEffectInfo::Modifier* kind1 = hit.modify.Find(1)) data.modify = *kind1;
    data.isAtk = attacker != nullptr && attacker->camp == CampType::Atk;
    return data;
}

std::string CheckData::ToJson() const {
    // ordered_json keeps insertion order, so the order of these assignments is the order of the
    // keys in the text.
    nlohmann::ordered_json json;
    json["atkId"] = atkId;
    json["atkBuffs"] = atkBuffs;
    json["defId"] = defId;
    json["defBuffs"] = defBuffs;
    json["value"] = value;
    json["shieldValue"] = shieldValue;
    json["ranIndex"] = ranIndex;
    json["effType"] = effType;
    json["effId"] = effId;
    json["subId"] = subId;
    json["skillId"] = skillId;
    json["miss"] = miss;
    json["crit"] = crit;
    json["modify"] = modify;
    json["isAtk"] = isAtk;
    if (atkBuffs.empty()) json["atkBuffs"] = nlohmann::ordered_json::array();
    if (defBuffs.empty()) json["defBuffs"] = nlohmann::ordered_json::array();
    return json.dump();
}

// ---- life cycle ----

void BattleManager::Initialise() {
    Singleton<BattleManager>::Initialise();
    // Both flags are read from the save once, here; a later change in the save does not reach
    // these fields by itself.
    showBattleTips = GetSavedFlag("ShowBattleTips");
    showHp = GetSavedFlag("ShowHp");
    RegisterHandlers(true);
}

bool BattleManager::GetSavedFlag(const std::string& key) { return LocalSave::IsOn(key); }

namespace {

using Handler = EventManager::Handler;
struct HandlerRow {
    B_EventType type;
    Handler (*bind)(BattleManager*);
};
// Taking the method as a template argument makes each instantiation a plain function, whose
// address fits in a table row.
template <void (BattleManager::*Method)(const std::any&)>
Handler BindTo(BattleManager* self) {
    return Handler::Bind<Method>(self);
}

}  // namespace

// The nine handlers in the order they are registered.
static const HandlerRow kHandlerRows[] = {
    {B_EventType::USE_BIGSKILL, &BindTo<&BattleManager::UseBigskill>},
    {B_EventType::USED_BIGSKILL, &BindTo<&BattleManager::UsedBigskill>},
    {B_EventType::CHECK_BATTLE, &BindTo<&BattleManager::OnBattle>},
    {B_EventType::AFTER_BATTLE, &BindTo<&BattleManager::OnAfterBattle>},
    {B_EventType::BATTLE_OVER, &BindTo<&BattleManager::OnBattleOver>},
    {B_EventType::UPDATE_HERO, &BindTo<&BattleManager::UpNewHero>},
    {B_EventType::UPDATE_NEWROUND, &BindTo<&BattleManager::OnNewRound>},
    {B_EventType::MOVE_DEST, &BindTo<&BattleManager::OnMoveDest>},
    {B_EventType::BATTLE_ONATTRCHANGED, &BindTo<&BattleManager::OnAttrChanged>},
};

std::vector<B_EventType> BattleManager::HandlerOrder() {
    std::vector<B_EventType> order;
    for (const HandlerRow& row : kHandlerRows) order.push_back(row.type);
    return order;
}

void BattleManager::RegisterHandlers(bool add) {
    // Makes repeated calls harmless: Dispose and OnDestroy may both ask for removal, and only the
    // first one touches the bus.
    if (add == handlersRegistered) return;
    handlersRegistered = add;
    for (const HandlerRow& row : kHandlerRows) {
        if (add)
            EventManager::Regist(row.type, row.bind(this));
        else
            EventManager::UnRegist(row.type, row.bind(this));
    }
}

void BattleManager::Dispose(bool disposing) {
    Singleton<BattleManager>::Dispose(disposing);
    // The handlers go first, so events raised by the teardown below no longer reach this object.
    RegisterHandlers(false);
    DisposeTrialMonsters();
    timer.RemoveAll();
    if (TimerManager* global = TimerManager::Instance()) global->RemoveAll();
    Clear();
    // -1 marks the value as unread, so the next EarlyAttack call goes back to the config.
    earlyAttack = -1;
    formations.clear();
    defFormations.clear();
    isFirst = true;
    SetInstance(nullptr);
    TimerMgr::Clear();
}

void BattleManager::OnDestroy() {
    // The bus must not keep handlers of a destroyed component.
    RegisterHandlers(false);
    Singleton<BattleManager>::OnDestroy();
}

// Emptying both lists also makes the next request for a trial monster build a new set through
// InitTempMonster.
void BattleManager::DisposeTrialMonsters() {
    for (const std::shared_ptr<HeroPlayer>& role : tempMonsterRoles) {
        if (role) role->Dispose();
    }
    tempMonsterRoles.clear();
    tempMonsterDatas.clear();
}

void BattleManager::OnEnable() {
    Singleton<BattleManager>::OnEnable();
    // 0 stands for no hook, so enabling twice cannot make FrameStep run twice in a frame.
    if (frameHook == 0)
        frameHook = gameObject()->world()->AddFrameHook(Engine::FramePhase::Input, [this] { FrameStep(); });
}

void BattleManager::OnDisable() {
    if (frameHook != 0) gameObject()->world()->RemoveFrameHook(frameHook);
    frameHook = 0;
    Singleton<BattleManager>::OnDisable();
}

void BattleManager::FrameStep() {
    const float frameTime = Engine::Time::deltaTime();
    // timeCount has two uses: here it adds up the start-up wait, later the time owed to logic
    // steps. It is reset in between so the wait is not paid out as steps.
    if (isFirst) {
        timeCount += frameTime;
        if (timeCount > kStartSkip) {
            timeCount = 0;
            isFirst = false;
        }
        return;
    }
    LDebug::Update();
    if (BattlePause) return;
    // The battle timer gets scaled time and none during BattlePause, so at speed 2 a one-second
    // delay ends after half a second of frame time.
    timer.Update(frameTime * playSpeed);
    // At speed 0 the step is infinite: no time is owed to a later speed.
    if (!std::isfinite(fixedFrame)) return;
    timeCount += frameTime;
    if (timeCount < fixedFrame) return;
    // Only one batch runs per frame and the rest is carried over. A 0.2 s frame at speed 1 runs
    // one step and leaves 0.15 s for the following frames.
    timeCount -= fixedFrame;
    for (int32_t i = 0; i < frameRunCount; ++i) TimerMgr::Update();
}

void BattleManager::LateUpdate() { timer.LateUpdate(); }

// Runs on the battle timer, so the delay follows play speed and pause, and Clear drops it if it is
// still waiting.
int32_t BattleManager::DelayCall(float seconds, CallBack handler) { return timer.DelayCall(seconds, std::move(handler)); }

// ---- properties ----

void BattleManager::SetAutoSkill(bool value) {
    // The choice is stored even when no battle is running; Clear sets it back to false.
    autoSkill = value;
    if (BattleCtrl* battle = BattleCtrl::Of(ctrl.get())) battle->SetAutoSkill(value);
}

void BattleManager::SetPlaySpeed(float value) {
    // Zero is allowed and stops the logic steps; negative, infinite and NaN values would break the
    // step arithmetic below.
    if (!std::isfinite(value) || value < 0) {
        Engine::Log::Error("BattleManager: play speed refused: " + std::to_string(value));
        return;
    }
    if (value == playSpeed) return;
    playSpeed = value;
    // Logic runs 20 steps per second times the speed. Above 40 steps they are grouped so that
    // fewer frames have to trigger them. Speed 1 gives one step every 0.05 s, speed 2 one every
    // 0.025 s, and speed 4 has n = 80, so two steps every 0.025 s.
    const int32_t n = static_cast<int32_t>(value * 20);
    frameRunCount = n > 40 ? n / 40 : 1;
    fixedFrame = (0.05f / value) * static_cast<float>(frameRunCount);
}

void BattleManager::SetChapterId(int32_t value) {
    // There is no test for an unchanged value: setting the same chapter again also resets the idle
    // map.
    _chapterId = value;
    if (SimulateManager* idle = SimulateManager::Instance()) idle->ResetMap();
}

// Read on first use and then kept. The config holds thousandths, so 1500 becomes 1.5. A missing
// row is kept as 0, which also means the error is logged once and not on each call.
float BattleManager::EarlyAttack() {
    if (earlyAttack == -1) {
        std::shared_ptr<const IntArray2> row = ConfigMap::Instance()->discreteDataConfigMap.GetConfig(kEarlyAttackRow);
        if (row && !row->empty() && !(*row)[0].empty()) {
            earlyAttack = static_cast<float>((*row)[0][0]) * 0.001f;
        } else {
            Engine::Log::Error("BattleManager: no early attack in row " + std::to_string(kEarlyAttackRow) + ", 0 used");
            earlyAttack = 0;
        }
    }
    return earlyAttack;
}

// The saved setting alone is not enough: outside a battle the bars stay off.
bool BattleManager::ShowHp() const { return showHp && InDungeon; }
bool BattleManager::ShowBattleTips() const { return showBattleTips; }

float BattleManager::PlayTimeCount() const {
    const BattleCtrl* battle = BattleCtrl::Of(ctrl.get());
    return battle ? battle->PlayTimeCount.ToFloat() : 0.0f;
}

// The first read is kept, even when the row is missing and the list is empty. Callers that index
// into it must check the size first, as RequireTrialMonsterIds does.
const std::vector<int32_t>& BattleManager::trialMonsterIds() {
    if (!_trialMonsterIds) {
        std::shared_ptr<const IntArray2> row = ConfigMap::Instance()->discreteDataConfigMap.GetConfig(kTrialMonsterRow);
        _trialMonsterIds = row && !row->empty() ? (*row)[0] : std::vector<int32_t>{};
    }
    return *_trialMonsterIds;
}

// ---- speed and pause ----

void BattleManager::SetSpeed(float value) {
    // Tested here as well as in SetPlaySpeed, which returns nothing: without this check the
    // listeners would be told a speed that was refused.
    if (!std::isfinite(value) || value < 0) {
        Engine::Log::Error("BattleManager.SetSpeed refused: " + std::to_string(value));
        return;
    }
    SetPlaySpeed(value);
    // Sent even if the speed did not change, so listeners may get the same value twice.
    EventManager::Notify(B_EventType::CHANGE_SPEED, std::any(value));
}

void BattleManager::OnPause(bool state) {
    // playSpeed stays as it is during a pause. Listeners hear 0 on pausing and the kept speed on
    // resuming.
    BattlePause = state;
    EventManager::Notify(B_EventType::CHANGE_SPEED, std::any(state ? 0.0f : playSpeed));
}

// ---- formations ----

void BattleManager::EnsureFormation(int32_t type) {
    // The two tables are always filled together, so a test on one covers both, and calling again
    // leaves stored ids alone. A type without a team count gets zero teams: storing then throws
    // and the getters return null.
    if (defFormations.count(type)) return;
    const auto count = ConstDefine::BattleTypeTeamCount.find(type);
    const std::size_t teams = count == ConstDefine::BattleTypeTeamCount.end() ? 0 : std::size_t(std::max(count->second, 0));
    formations[type] = std::vector<Team>(teams, Team{});
    defFormations[type] = std::vector<Team>(teams, Team{});
}

void BattleManager::InitFormation(int32_t type) { EnsureFormation(type); }

void BattleManager::StoreFormation(FormationTable& table, int32_t type, int32_t index, int64_t id) {
    std::vector<Team>& teams = table[type];
    // The index counts slots across all teams, six to a team: 13 is team 2, slot 1. Negative
    // values need their own test, because -1 / 6 is 0 and would pass as the first team.
    if (index < 0 || std::size_t(index / 6) >= teams.size())
        throw std::out_of_range("formation slot " + std::to_string(index) + " outside the " +
                                std::to_string(teams.size()) + " teams of battle type " + std::to_string(type));
    teams[std::size_t(index / 6)][std::size_t(index % 6)] = id;
}

void BattleManager::InitFormation(int32_t type, int32_t index, int64_t id) {
    EnsureFormation(type);
    StoreFormation(formations, type, index, id);
}

void BattleManager::InitDefFormation(int32_t type, int32_t index, int64_t id) {
    EnsureFormation(type);
    StoreFormation(defFormations, type, index, id);
}

// Here the index is a team number, not a slot as in StoreFormation. The pointer leads into the
// table itself, so writes through it change the stored team, and it must not be used after Dispose
// has cleared the tables.
BattleManager::Team* BattleManager::TeamOf(FormationTable& table, int32_t type, int32_t index) {
    EnsureFormation(type);
    std::vector<Team>& teams = table[type];
    return index >= 0 && std::size_t(index) < teams.size() ? &teams[std::size_t(index)] : nullptr;
}

BattleManager::Team* BattleManager::GetFormation(int32_t type, int32_t index) { return TeamOf(formations, type, index); }
BattleManager::Team* BattleManager::GetDefFormation(int32_t type, int32_t index) {
    return TeamOf(defFormations, type, index);
}

// ---- battles ----

void BattleManager::EnterBattle(std::shared_ptr<BattleDataInfo> datainfo) {
    try {
        if (!datainfo) throw BattleError("no battle record");
        if (GameSceneManager* scenes = GameSceneManager::Instance()) scenes->SetScene("Battle", {});
        if (AppConstLua::RecordBattle) {
            const std::filesystem::path folder = std::filesystem::path(Engine::Application::dataPath()) / "2Record";
            std::filesystem::create_directories(folder);
            // Only the path is chosen here; RecordHit creates the file when the first hit is
            // written.
            recordFile = Engine::Application::dataPath() + "/2Record/" + std::to_string(Util::GetTime()) + ".txt";
        }
        InDungeon = true;
        type = BattleType(datainfo->exeClass);
        if (type == BattleType::Chapter) {
            // All six slots are zeroed first, since chapterFormation may name only some of them
            // and the others would keep ids from an earlier battle.
            for (int32_t slot = 0; slot < 6; ++slot) InitFormation(0, slot, 0);
            for (const auto& [index, id] : datainfo->chapterFormation) InitFormation(0, index, id);
        }
        mapModelConfig = ConfigMap::Instance()->mapMapModelConfigMap.GetMapModelConfig(datainfo->exeClass);
        if (BattleMapManager* map = BattleMapManager::Instance()) map->View(false);
        BattlePause = false;
        // The old battle must be disposed before Create runs; otherwise both would exist until the
        // assignment to ctrl.
        ClearBattle();
        // The results reach Lua through AFTER_BATTLE and BATTLE_OVER.
        ctrl = GameCtrl::Create(std::move(datainfo), [](const BattleResult&) {}, true);
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("进入战斗异常:") + e.what());
        // Logged and passed on, so callers must expect an exception when a battle cannot start.
        throw;
    }
}

// Six are needed because InitTempMonster reads the ids at index 2 to 5.
void BattleManager::RequireTrialMonsterIds() {
    const std::size_t count = trialMonsterIds().size();
    if (count < 6)
        throw BattleError("trial monster ids (discrete data row " + std::to_string(kTrialMonsterRow) + ") hold " +
                          std::to_string(count) + " values, 6 needed");
}

std::shared_ptr<BattleDataInfo> BattleManager::TrialBattleData(int32_t id, int32_t quality, int32_t lv,
                                                               int32_t heroExclusiveLv) {
    // Stored before any monster is built, because InitTempMonster takes the monsters' grade and
    // level from these two fields.
    tryPlayHeroQuality = quality;
    tryPlayHeroLv = lv;
    auto info = std::make_shared<BattleDataInfo>();
    info->exeClass = kTrialType;
    // The seed is the same for each trial battle.
    info->randIntSeed = 100;

    auto role = [quality, lv](int64_t heroId, int32_t heroUnid) {
        RoleBaseData data;
        data.heroId = heroId;
        data.heroUnid = heroUnid;
        data.HGradeClass = quality;
        data.RoleAttrType = {lv};
        return data;
    };
    RoleBaseData trial = role(kTrialHeroId, id);
    trial.heroExclusiveLv = heroExclusiveLv;
    std::shared_ptr<const HeroConfig> conf = ConfigMap::Instance()->heroConfigMap.GetHeroConfig(id);
    // A hero without a config row counts as not melee.
    const bool melee = conf && conf->is_melee == 1;

    TeamData attackers;
    auto place = [](TeamData& team, int32_t slot, RoleBaseData data) {
        // Copied out first, because data is moved from on the next line.
        const int64_t heroId = data.heroId;
        team.AddRole(std::move(data));
        team.AddPos(slot, heroId);
    };
    place(attackers, 0, role(kTrialLeadId, kTrialFixedUnid));
    // A melee hero stands in slot 1 right behind the lead's slot 0. Any other hero goes to slot 3,
    // and a second helper fills slot 1.
    if (melee) {
        place(attackers, 1, trial);
    } else {
        place(attackers, 1, role(kTrialSecondId, kTrialFixedUnid));
        place(attackers, 3, trial);
    }
    info->AddAtkTeam(attackers);

    // Rebuilt for this quality and level.
    tempMonsterDatas.clear();
    tempMonsterRoles.clear();
    TeamData defenders;
    // The first call finds the list empty and builds slots 2 to 5 in one go; slot 5 is built but
    // not placed.
    for (int32_t slot : kTrialSlots) place(defenders, slot, GetTempMonsterData(slot));
    info->AddDefTeam(defenders);
    return info;
}

void BattleManager::EnterBattle(int32_t id, int32_t quality, int32_t lv, int32_t heroExclusiveLv) {
    tryPlayHeroQuality = quality;
    tryPlayHeroLv = lv;
    if (ArrayArmyManager* formation = ArrayArmyManager::Instance())
        formation->OpenArray(true, kTrialType, nullptr, 0, nullptr, std::nullopt);
    // Throws on a short config row before the other EnterBattle changes the scene or ends the
    // running battle.
    RequireTrialMonsterIds();
    EnterBattle(TrialBattleData(id, quality, lv, heroExclusiveLv));
}

void BattleManager::InitTempMonster() {
    RequireTrialMonsterIds();
    const std::vector<int32_t>& ids = trialMonsterIds();
    // Six entries let the slot number serve as the index. Slots 0 and 1 keep an empty record and a
    // null role.
    tempMonsterDatas.assign(6, RoleBaseData{});
    tempMonsterRoles.assign(6, nullptr);
    for (int32_t slot = 2; slot <= 5; ++slot) {
        RoleBaseData& data = tempMonsterDatas[std::size_t(slot)];
        // Adding the slot keeps the four ids apart even though they share one clock reading: at
        // time 1000 they are 1002 to 1005.
        data.heroId = Util::GetTime() + slot;
        data.heroUnid = ids[std::size_t(slot)];
        data.HGradeClass = tryPlayHeroQuality;
        data.RoleAttrType = {tryPlayHeroLv};
        tempMonsterRoles[std::size_t(slot)] = HeroRole::Create(CampType::Def, data);
    }
}

// The reference points into tempMonsterDatas and ends when that list is cleared, by
// DisposeTrialMonsters or the next TrialBattleData, so copy it if it must last.
const RoleBaseData& BattleManager::GetTempMonsterData(int32_t slot) {
    if (tempMonsterDatas.empty()) InitTempMonster();
    if (slot < 0 || slot >= 6) throw std::out_of_range("trial monster slot " + std::to_string(slot));
    return tempMonsterDatas[std::size_t(slot)];
}

// Slots 0 and 1 are in range but give null, so the result needs a test.
std::shared_ptr<HeroPlayer> BattleManager::GetTempMonsterRole(int32_t slot) {
    if (tempMonsterRoles.empty()) InitTempMonster();
    if (slot < 0 || slot >= 6) throw std::out_of_range("trial monster slot " + std::to_string(slot));
    return tempMonsterRoles[std::size_t(slot)];
}

void BattleManager::ClearBattle() {
    if (!ctrl) return;
    // ctrl is emptied before Dispose runs, so code called from there finds no current battle and a
    // nested ClearBattle returns at once. The local pointer keeps the object alive until Dispose
    // is done.
    std::shared_ptr<GameCtrl> running = std::move(ctrl);
    ctrl.reset();
    running->Dispose();
}

void BattleManager::Clear() {
    timer.RemoveAll();
    InDungeon = false;
    // Comes before ClearBattle so that the running battle still gets the change.
    SetAutoSkill(false);
    usebigskillCout = 0;
    PlayPause = false;
    BattlePause = false;
    // Dropped before the speed event and the battle's disposal below, so nothing raised there
    // calls into Lua.
    for (Engine::LuaFunction* func : {&updateHeroFunc, &checkBattleFunc, &afterBattleFunc, &battleOverFunc, &newRoundFunc,
                                      &useBigSkillFunc, &moveDestFunc, &oneMonsterDiedFunc, &oneRoleAttrChanged})
        *func = Engine::LuaFunction();
    SetSpeed(1);
    if (BattleMapManager* map = BattleMapManager::Instance()) map->Clear();
    if (RoleManager* roles = RoleManager::Instance()) roles->ClearBattleRoles();
    ClearBattle();
    // A respawn pending for the battle just ended would otherwise land in the next one.
    if (waitCreate) {
        if (TimerManager* global = TimerManager::Instance()) global->Remove(respawnTimer);
        waitCreate = false;
    }
}

void BattleManager::CheckComplete(const std::shared_ptr<HeroPlayer>& role) {
    if (!role) return;
    if (int32_t(type) == kTrialType) {
        const BattleCtrl* battle = BattleCtrl::Of(ctrl.get());
        const RoleCtrl* roles = battle ? battle->Roles() : nullptr;
        // In a trial, an empty hostile side brings a respawn and Lua is not told of this death.
        // While others still stand, the call goes on to the report below.
        if (roles != nullptr && roles->CurrHostileTeamIndex.Count() == 0) {
            CreateMonster();
            return;
        }
    }
    if (role->camp == CampType::Def && !oneMonsterDiedFunc.Empty()) oneMonsterDiedFunc.Call(role->Id);
}

void BattleManager::CreateMonster() {
    // Several calls may come before the respawn happens; the flag lets only the first one schedule
    // it.
    if (waitCreate) return;
    TimerManager* global = TimerManager::Instance();
    if (global == nullptr) return;
    waitCreate = true;
    // The callback captures nothing and looks up the instance when it fires, so a manager that has
    // gone in the meantime is not touched.
    respawnTimer = global->DelayCall(kRespawnDelay, [] {
        if (BattleManager* manager = BattleManager::Instance()) manager->SpawnTrialMonsters();
    });
}

void BattleManager::SpawnTrialMonsters() {
    // Reset before the checks, so an early return does not block later respawns.
    waitCreate = false;
    BattleCtrl* battle = BattleCtrl::Of(ctrl.get());
    // The battle may have ended or been replaced by another type during the delay.
    if (battle == nullptr || battle->type != kTrialType) return;
    Guarded("CreateMonster", [&] {
        for (int32_t slot : kTrialSlots) {
            // The same role objects are used again each time, which is why InitState runs before
            // CreateHero. An exception in one slot ends the loop, so the later slots stay empty.
            std::shared_ptr<HeroPlayer> role = GetTempMonsterRole(slot);
            if (!role) continue;
            role->InitState();
            battle->CreateHero(role, slot, true, 0);
            role->SetTemp(nullptr, nullptr);
        }
    });
}

// ---- event handlers ----

void BattleManager::UseBigskill(const std::any& payload) {
    // Counted even when Lua has no listener, because PlayPause depends on it. Two overlapping
    // skills take the count to 1, 2, 1, 0, and the pause ends only at 0.
    ++usebigskillCout;
    PlayPause = true;
    if (useBigSkillFunc.Empty()) return;
    if (const int64_t* id = PayloadAs<int64_t>(payload, "UseBigskill")) useBigSkillFunc.Call(*id);
}

void BattleManager::UsedBigskill(const std::any&) {
    --usebigskillCout;
    if (usebigskillCout <= 0) PlayPause = false;
}

void BattleManager::OnBattle(const std::any& payload) {
    if (!InDungeon) return;
    const auto* hit = PayloadAs<std::shared_ptr<BattleEffectInfo>>(payload, "OnBattle");
    if (hit == nullptr || !*hit) return;
    const BattleEffectInfo& data = **hit;
    if (!checkBattleFunc.Empty()) {
        // Without an effect row the hit counts as type 0, id 0.
        const int32_t effType = data.skillEffect ? data.skillEffect->eff_type : 0;
        // Lua hears only of effect types 1 and 2.
        if (effType != 1 && effType != 2) return;
        Guarded("OnBattle", [&] { checkBattleFunc.Call(CheckData::Of(data).ToJson()); });
    }
    if (AppConstLua::RecordBattle) Guarded("OnBattle record", [&] { RecordHit(data); });
}

void BattleManager::RecordHit(const BattleEffectInfo& hit) {
    const HeroPlayer* attacker = RoleOf(hit.activeTarget);
    const HeroPlayer* target = RoleOf(hit.passiveTarget);
    nlohmann::ordered_json modifiers = nlohmann::ordered_json::object();
    for (const auto& [kind, values] : hit.modify) modifiers[std::to_string(kind)] = values;
    auto flag = [](bool value) { return value ? "True" : "False"; };
    // One tab-separated line per hit, ending with the attributes of attacker and target. A missing
    // attacker is written as [] and a missing target as an empty field.
    std::string line = std::to_string(hit.skillGroupId) + '\t' + std::to_string(hit.skill ? hit.skill->Id() : 0) + '\t' +
                       std::to_string(hit.skillEffect ? hit.skillEffect->id : 0) + '\t' +
                       std::to_string(hit.skillEffect ? hit.skillEffect->eff_type : 0) + '\t' + flag(hit.miss) + '\t' +
                       flag(hit.crit) + '\t' + std::to_string(hit.damage) + '\t' + modifiers.dump() + '\t' +
                       (attacker ? AttrJson(*attacker).dump() : "[]") + '\t' + (target ? AttrJson(*target).dump() : "") +
                       '\n';
    std::error_code ignored;
    // Must be tested before the stream opens, since append mode creates the file. The error_code
    // overloads keep a failed lookup from throwing.
    const bool fresh = !std::filesystem::exists(recordFile, ignored) || std::filesystem::file_size(recordFile, ignored) == 0;
    std::ofstream out(recordFile, std::ios::binary | std::ios::app);
    if (!out) throw std::runtime_error("cannot open the record file " + recordFile);
    // The UTF-8 byte order mark belongs only at the very start, so appended lines go without it.
    if (fresh) out << "\xEF\xBB\xBF";
    out << line;
    // Closing flushes the buffer, so the test after it also catches a write that fails only then.
    out.close();
    if (!out) throw std::runtime_error("cannot write the record file " + recordFile);
}

void BattleManager::OnAfterBattle(const std::any& payload) {
    // Sound effects are cleared whether or not Lua listens, so this stays above the early return.
    if (SoundManager* sound = LuaHelper::GetSoundManager()) sound->ClearSoundEffect();
    if (afterBattleFunc.Empty()) return;
    const auto* items = PayloadAs<std::vector<std::any>>(payload, "OnAfterBattle");
    // The list must start with a bool and then a std::string; further items are ignored.
    if (items == nullptr || items->size() < 2) return;
    const bool* win = std::any_cast<bool>(&(*items)[0]);
    const std::string* json = std::any_cast<std::string>(&(*items)[1]);
    if (win == nullptr || json == nullptr) {
        Engine::Log::Error("BattleManager.OnAfterBattle: unexpected payload");
        return;
    }
    afterBattleFunc.Call(*win, *json);
}

void BattleManager::OnBattleOver(const std::any& payload) {
    if (battleOverFunc.Empty()) return;
    const auto* results = PayloadAs<BattleResult>(payload, "OnBattleOver");
    TimerManager* global = TimerManager::Instance();
    if (results == nullptr || global == nullptr) return;
    nlohmann::ordered_json json = nlohmann::ordered_json::array();
    for (bool won : *results) json.push_back(won);
    // The results are turned into text now, so the delayed call owns its data and does not rely on
    // the payload. A win followed by a loss becomes [true,false].
    global->DelayCall(kBattleOverDelay, [text = json.dump()] {
        BattleManager* manager = BattleManager::Instance();
        // Tested again because Clear may have dropped the function during the delay.
        if (manager != nullptr && !manager->battleOverFunc.Empty()) manager->battleOverFunc.Call(text);
    });
}

void BattleManager::UpNewHero(const std::any& payload) {
    if (updateHeroFunc.Empty()) return;
    if (const int32_t* index = PayloadAs<int32_t>(payload, "UpNewHero")) updateHeroFunc.Call(*index);
}

void BattleManager::OnNewRound(const std::any&) {
    // Without a map config, or with refresh_squad at 0, the role views are cleared each round; any
    // other value keeps them. This happens before Lua hears of the new round.
    if (!mapModelConfig || mapModelConfig->refresh_squad == 0) {
        if (RoleManager* roles = RoleManager::Instance()) roles->ClearBattleRoles();
    }
    if (!newRoundFunc.Empty()) newRoundFunc.Call();
}

void BattleManager::OnMoveDest(const std::any&) {
    if (!moveDestFunc.Empty()) moveDestFunc.Call();
}

void BattleManager::OnAttrChanged(const std::any& payload) {
    if (oneRoleAttrChanged.Empty()) return;
    // The three values go to Lua as separate arguments, in their stored order.
    if (const AttrChange* change = PayloadAs<AttrChange>(payload, "OnAttrChanged"))
        oneRoleAttrChanged.Call((*change)[0], (*change)[1], (*change)[2]);
}

}  // namespace Corvane
