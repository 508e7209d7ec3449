/*
 * Runs a battle from its data record to the reported result. EnterBattle loads the mode and scene
 * rows, builds the battle mode with its states and starts the clock; Update then counts the time
 * down and, in timed battles, releases waves. Completion checks, damage and timeouts lead to
 * OnAfterBattle, which books a result and either has NextRound schedule SetUpRound or sends the
 * results. startTimer marks a round as open, while PlayPause and BattlePause halt the clock.
 * EnterBattle must come first, since the rows and the seeded random source are set there.
 */
#include "battle/rules/BattleCtrl.h"

#include <chrono>
#include <mutex>

#include "battle/BattleDataInfo.h"
#include "battle/BattleError.h"
#include "battle/BattleLog.h"
#include "battle/BattleMgr.h"
#include "battle/combat/ICombatRole.h"
#include "battle/skills/BattleEffectInfo.h"
#include "battle/roles/HeroPlayer.h"
#include "battle/rules/BattleMode.h"
#include "battle/rules/BattleState.h"
#include "battle/rules/BulletWorld.h"
#include "battle/rules/RoleCtrl.h"
#include "battle/skills/ConfigTables.h"
#include "framework/config/CampHaloConfigMap.h"
#include "framework/config/MapMapModelConfigMap.h"
#include "framework/config/SceneConfigMap.h"
#include "framework/core/EventManager.h"
#include "math/LMath.h"

namespace Corvane {

namespace {

struct ClockBinding {
    std::mutex lock;
    BattleCtrl::Clock clock;
};

// A function-local static, so the binding is built at its first use, whichever caller comes first.
ClockBinding& BoundClock() {
    static ClockBinding binding;
    return binding;
}

int64_t Now() {
    BattleCtrl::Clock clock;
    {
        // The clock is copied under the lock and called after it is released, so a clock that
        // itself calls SetClock cannot deadlock.
        std::lock_guard guard(BoundClock().lock);
        clock = BoundClock().clock;
    }
    if (clock) return clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// LFloat(true, raw) takes a raw value in units of 1 / Precision, hence the multiplication; a very
// large count of seconds wraps.
LFloat Seconds(int32_t seconds) { return LFloat(true, Wrap::Mul(seconds, LFloat::Precision)); }

constexpr int32_t kFaction6 = 6;
constexpr int32_t kTryPlay = int32_t(BattleType::TryPlay);
constexpr int32_t kIdle = int32_t(BattleType::Simulate);

}  // namespace

// Returns the clock that was bound before, so a caller can put it back later. Binding an empty
// clock returns Now to the system time.
BattleCtrl::Clock BattleCtrl::SetClock(Clock clock) {
    std::lock_guard guard(BoundClock().lock);
    std::swap(BoundClock().clock, clock);
    return clock;
}

// Temporary hero ids start from the current time in milliseconds and count up from there.
BattleCtrl::BattleCtrl(GameCtrl& ctrl) : currTempHeroId(Now()), bullets_(std::make_unique<BulletWorld>(*this)) {
    Ctrl = &ctrl;
}

BattleCtrl::~BattleCtrl() = default;

// Gives null both for a null game and for a game whose controller is of another type.
BattleCtrl* BattleCtrl::Of(const GameCtrl* game) {
    return game ? dynamic_cast<BattleCtrl*>(game->BattleCtrl.get()) : nullptr;
}

RoleCtrl* BattleCtrl::Roles() const { return Ctrl ? dynamic_cast<RoleCtrl*>(Ctrl->RoleCtrl.get()) : nullptr; }

const MapModelConfig& BattleCtrl::Mode() const {
    if (!mapModelConfig) throw BattleError("BattleCtrl: no mode row for battle type " + std::to_string(type));
    return *mapModelConfig;
}

const ScenePointConfig& BattleCtrl::Scene() const {
    if (!sceneConfig) throw BattleError("BattleCtrl: no scene row for battle type " + std::to_string(type));
    return *sceneConfig;
}

bool BattleCtrl::Shown() const { return Ctrl && Ctrl->IsPlay; }

// ---- entry ----

void BattleCtrl::EnterBattle(BattleDataInfo& data) {
    data_ = &data;
    DungeonId = type = data.exeClass;
    inDungeon = type != kIdle;
    ConfigMap& tables = ConfigTables();
    mapModelConfig = tables.mapMapModelConfigMap.GetMapModelConfig(DungeonId);
    const MapModelConfig& row = Mode();
    data.SetRoundInterval(row.time);
    data.SetRoundTeamInterval(row.small_time);
    // A mode without a quit button is play-only, which also forces the automatic skills on.
    SetPlayOnly(row.quit_button == 0);
    timeCreate = row.timetable == 1;
    if (timeCreate) {
        // The list is a copy that gets used up: intervals 10, 20 make 10 the current interval and
        // leave 20 for the next wave.
        brushList = BattleMgr::DeadRisingPushInterval;
        if (brushList.empty()) throw BattleError("BattleCtrl: a timed battle needs at least one wave interval");
        brushInterval = brushList.front();
        brushList.erase(brushList.begin());
    }
    if (type == int32_t(BattleType::Chapter)) {
        chapterStay = data.chapterStay;
        chapterId = data.chapterId;
    }
    // Types 26, 27 and Simulate have a scene row of their own; the others share row 0.
    const int32_t sceneType = (type == 26 || type == 27 || type == kIdle) ? type : 0;
    sceneConfig = tables.sceneConfigMap.GetConfig(sceneType);
    (void)Scene();
    battle = CreateBattle(type);
    battle->Ctrl = Ctrl;
    battle->battleData = &data;
    SetBattleState("Birth");
    random = std::make_unique<MyRandom>(data.randIntSeed, 0, 10000);
    BattlePause = false;
    // This must run before UpNewHero, which stays silent while startTimer is off.
    ActiveAddTemp(true);
    CreateNeutral(data.neutrals);
    UpNewHero(-1);
}

// The current state is left before the new name is looked up, and an unknown name throws.
void BattleCtrl::SetBattleState(const std::string& name) {
    if (battleState) battleState->Eixt();
    if (!battle) throw BattleError("BattleCtrl.SetBattleState: no battle mode");
    auto it = battle->mapList.find(name);
    if (it == battle->mapList.end()) throw BattleError("BattleCtrl.SetBattleState: no state named " + name);
    battleState = it->second.get();
    battleState->Enter(*battle);
}

// The type is ignored: each battle type gets the same battle mode.
std::shared_ptr<StoryLevelBattle> BattleCtrl::CreateBattle(int32_t) const { return std::make_shared<StoryLevelBattle>(); }

std::vector<AttrEntry> BattleCtrl::HaloRows(const std::array<std::shared_ptr<HeroPlayer>, 6>& players) const {
    std::vector<AttrEntry> rows;
    for (const auto& e : EnabledCampAttr(players)) rows.insert(rows.end(), e.value.begin(), e.value.end());
    return rows;
}

// Opens the round's clock and hands the slotted roles of both sides their halo rows. With
// resetTime false the remaining time is kept, as when a substitute joins in the middle of a round.
void BattleCtrl::ActiveAddTemp(bool resetTime) {
    if (resetTime) PlayTimeCount = Seconds(Mode().time_battle);
    PlayPause = false;
    startTimer = true;
    RoleCtrl* roles = Roles();
    if (!roles || !battle) return;
    // Each side's rows come from its own line-up alone, and each role of that side gets the full
    // set.
    const std::vector<AttrEntry> atk = HaloRows(roles->CurrTeam);
    const std::vector<AttrEntry> def = HaloRows(roles->CurrHostileTeam);
    for (std::size_t i = 0; i < RoleCtrl::kSlotCount; ++i) {
        if (const auto role = roles->CurrTeam[i]) battle->TrySetAdd(*role, &atk);
        if (const auto role = roles->CurrHostileTeam[i]) battle->TrySetAdd(*role, &def);
    }
}

// Counts the roles of each faction and picks the halo tiers they reach. Empty slots count for
// nothing.
BattleCtrl::HaloMap BattleCtrl::EnabledCampAttr(const std::array<std::shared_ptr<HeroPlayer>, 6>& players) const {
    OrderedMap<int32_t, int32_t> counts;
    for (const auto& role : players)
        if (role) ++counts.GetOrAdd(role->Camp());
    HaloMap result;
    const CampHaloConfigMap& halos = ConfigTables().campHaloConfigMap;
    // A halo row's rows are [attribute, kind, value]; anything else is logged and left out.
    auto rowsOf = [](const CampHaloConfig& halo, std::size_t tier) {
        std::vector<AttrEntry> rows;
        if (tier >= halo.buff.size()) {
            BattleLog::Error("camphalo " + std::to_string(halo.id) + ": no buff for tier " + std::to_string(tier));
            return rows;
        }
        for (const auto& r : halo.buff[tier]) {
            if (r.size() != 3) {
                BattleLog::Error("camphalo " + std::to_string(halo.id) + ": a buff row is not [attr, kind, value]");
                continue;
            }
            rows.push_back(AttrEntry{r[0], r[1], r[2]});
        }
        return rows;
    };
    // Six different factions need all six slots filled, one role each. Then only the first tier of
    // the faction 6 row applies, and the per-faction tiers are not looked at.
    if (counts.Count() == 6) {
        if (const auto halo = halos.GetConfig(kFaction6)) result.Set(halo->id, rowsOf(*halo, 0));
        return result;
    }
    for (const auto& e : counts) {
        if (e.key == kFaction6) continue;
        const auto halo = halos.GetConfig(e.key);
        if (!halo) continue;
        // Walks from the last tier down, so the thresholds must rise for the best tier to win.
        // With thresholds 2 and 4, three roles fail the 4, pass the 2 and get buff 0. One role
        // passes neither and adds no entry.
        for (std::size_t j = halo->number.size(); j-- > 0;) {
            if (e.value >= halo->number[j]) {
                result.Set(halo->id, rowsOf(*halo, j));
                break;
            }
        }
    }
    return result;
}

// Attackers enter facing right and defenders facing left. A role of another camp is ignored here;
// neutrals go through CreateNeutral. Only the defence call receives v.
void BattleCtrl::CreateHero(const std::shared_ptr<HeroPlayer>& role, int32_t index, bool fixedSolt, int32_t v) {
    if (!role || !battle) return;
    if (role->camp == CampType::Def)
        battle->CreateDefPlayerToBattle(role, index, LVector3::left, fixedSolt, v);
    else if (role->camp == CampType::Atk)
        battle->CreatePlayerToBattle(role, index, LVector3::right, fixedSolt);
}

void BattleCtrl::CreateTeam(const TeamMap* team, bool fixedSolt, int32_t v) {
    if (!team) return;
    for (const auto& e : *team) CreateHero(e.value, e.key, fixedSolt, v);
}

bool BattleCtrl::CreateFixedSoltHero(const std::shared_ptr<HeroPlayer>& role) {
    RoleCtrl* roles = Roles();
    if (!role || !roles) return false;
    const int32_t slot = roles->GetHeroBattlePoint(role->camp);
    // A negative slot means the role was not placed; the false result lets CheckComplete keep the
    // substitute for a later try.
    if (slot < 0) return false;
    CreateHero(role, slot, true, 0);
    return true;
}

// The position in the list is also the slot and the index into the scene's neutral points. A null
// entry is skipped without moving the others up, so entry 2 still stands at point 2.
void BattleCtrl::CreateNeutral(const std::vector<std::shared_ptr<HeroPlayer>>& roles) {
    RoleCtrl* registry = Roles();
    if (!registry || !battle) return;
    for (std::size_t i = 0; i < roles.size(); ++i) {
        const auto& role = roles[i];
        if (!role) continue;
        if (i >= RoleCtrl::kSlotCount) {
            BattleLog::Error("CreateNeutral: neutral " + std::to_string(i) + " has no slot; at most six fit");
            break;
        }
        role->Index = int32_t(i);
        role->Ctrl = Ctrl;
        role->set_forward(LVector3::right);
        role->set_position(Scene().neutralList[i]);
        battle->TrySetAdd(*role, nullptr);
        role->SetStartState();
        role->SetIsToDest(true);
        registry->AddBattleRole(role, int32_t(i));
    }
}

void BattleCtrl::UpNewHero(int32_t index) {
    if (startTimer && Shown()) EventManager::Notify(B_EventType::UPDATE_HERO, std::any(index));
}

// Big skills may overlap, so they are counted. With two running, the first to end lowers the count
// to 1 and the clock stays stopped; the second brings it to 0 and the clock runs again.
void BattleCtrl::OneUseBigskill(int64_t) {
    PlayPause = true;
    ++usebigskillCout;
}

void BattleCtrl::OneUsedBigskill(int64_t) {
    // The floor of 0 keeps a surplus end from making the count negative, which would let a later
    // skill end the pause too early.
    usebigskillCout = std::max(0, usebigskillCout - 1);
    if (usebigskillCout == 0) PlayPause = false;
}

void BattleCtrl::SetAutoSkill(bool value) {
    // Play-only battles keep automatic skills on, so a change is refused. The check on roles runs
    // only when the value really changes.
    if (playOnly || value == autoSkill) return;
    autoSkill = value;
    if (RoleCtrl* roles = Roles()) roles->CheckBigSkill();
}

void BattleCtrl::SetPlayOnly(bool value) {
    playOnly = value;
    if (value) autoSkill = true;
}

// Inside a dungeon the numbers come from the seeded generator, so the same seed and the same order
// of draws give the same values; one draw added or dropped shifts all that follow. Outside, a
// generator seeded from the device gives 0 to 9999.
int32_t BattleCtrl::Draw(const char* step) {
    int32_t value = 0;
    if (inDungeon) {
        if (!random) throw BattleError("Dungeon Not Set Random Seed!!!");
        value = random->NextInt();
    } else {
        if (!sysRandom) sysRandom = std::make_unique<std::mt19937>(std::random_device{}());
        value = int32_t(std::uniform_int_distribution<int32_t>(0, 9999)(*sysRandom));
    }
    // Both sources are counted and traced, so a trace shows the full order of draws with the step
    // that asked for each.
    ++drawCount_;
    if (drawTrace) drawTrace(value, step);
    return value;
}

// The scene's side array holds the z limits at 0 and 1 and the x limits at 2 and 3. The height of
// the point is dropped for the scene's base height.
LVector3 BattleCtrl::CheckRolePoint(const LVector3& point) const {
    const ScenePointConfig& scene = Scene();
    LVector3 p = point;
    p.x(LMath::Clamp(point.x(), scene.side[2], scene.side[3]));
    p.z(LMath::Clamp(point.z(), scene.side[0], scene.side[1]));
    p.y(scene.baseY);
    return p;
}

// The limits are inclusive and widened by offset on each side: with x limits -10 and 10 and an
// offset of 2, x = 12 is still on the field. Height is not tested.
bool BattleCtrl::OnBattlefield(const LVector3& point, LFloat offset) const {
    const ScenePointConfig& scene = Scene();
    return scene.side[2] - offset <= point.x() && point.x() <= scene.side[3] + offset &&
           scene.side[0] - offset <= point.z() && point.z() <= scene.side[1] + offset;
}

void BattleCtrl::ShakeScene() { EventManager::Notify(B_EventType::BATTLE_SHAKESCENE); }

int64_t BattleCtrl::GetTempHeroId() { return ++currTempHeroId; }

// Gives zero while no scene row is loaded, where Scene would throw.
LFloat BattleCtrl::SceneCenterX() const { return sceneConfig ? sceneConfig->center.x() : LFloat(); }

IBulletWorld& BattleCtrl::Bullets() const { return *bullets_; }

// ---- clock, settlement, rounds ----

void BattleCtrl::Update(LFloat dt) {
    if (!inDungeon || !startTimer || BattlePause || PlayPause) return;
    PlayTimeCount -= dt;
    if (PlayTimeCount <= LFloat()) {
        // Clamped to exactly zero before the result is booked, because OnAfterBattle reads the
        // remaining time to decide whether another round may follow.
        PlayTimeCount = LFloat();
        const IntArray& cs = Mode().condition_settlement;
        if (cs.empty()) throw BattleError("BattleCtrl: condition_settlement of mode " + std::to_string(type) + " is empty");
        OnAfterBattle(cs[0] == 0);
    }
    if (battleState) battleState->Update(float(dt.ToInt()));
    if (timeCreate) {
        timeCount += dt;
        if (timeCount >= Seconds(brushInterval)) {
            // Subtracting keeps the overshoot: with an interval of 10, a count of 10.5 goes on
            // from 0.5. It has to happen before NextTimeTeam, which may replace brushInterval. At
            // most one wave is released per update.
            timeCount -= Seconds(brushInterval);
            NextTimeTeam(true);
        }
    }
}

bool BattleCtrl::NextTimeTeam(bool defaultCreateHostile) {
    // Once the list is used up, the last interval stays in force for the waves that follow.
    if (!brushList.empty()) {
        brushInterval = brushList.front();
        brushList.erase(brushList.begin());
    }
    return NextRound(defaultCreateHostile);
}

// Brings in a waiting substitute if the mode allows it, may pull the next timed wave forward, and
// only then tests for a result.
void BattleCtrl::CheckComplete(HeroPlayer* role) {
    if (type == kTryPlay || !data_) return;
    const MapModelConfig& row = Mode();
    if (row.support_type == 2 && !data_->atkSubs.empty()) {
        // The shared pointer is copied first, because the erase below destroys the list's own
        // reference.
        const std::shared_ptr<HeroPlayer> sub = data_->atkSubs.front();
        if (CreateFixedSoltHero(sub)) {
            data_->atkSubs.erase(data_->atkSubs.begin());
            ActiveAddTemp(false);
            UpNewHero(-1);
        }
    }
    bool noStock = true;
    if (timeCreate) {
        RoleCtrl* roles = Roles();
        // An empty hostile side calls the next wave early, unless that wave is due soon anyway.
        // With an interval of 20 and a time_span of 5, this happens up to second 15.
        if (roles && roles->CurrHostileTeamIndex.Empty() &&
            timeCount + Seconds(row.time_span) <= Seconds(brushInterval)) {
            timeCount = LFloat();
            if (NextTimeTeam(false)) return;
        }
        // In a timed battle a beaten defence is final only when no wave is left. Elsewhere noStock
        // stays true, and the remaining teams are brought by the next round.
        noStock = data_->playersDef.empty();
    }
    RecordResult(role, noStock);
}

// The second settlement entry is the highest rule to test, and the lower ones are tested as well:
// 3 means rules 1, 2 and 3 in turn. Several may hold at once, but the first result closes the
// round and later calls to OnAfterBattle return at once.
void BattleCtrl::RecordResult(HeroPlayer* role, bool noStock) {
    const MapModelConfig& row = Mode();
    const IntArray& cs = row.condition_settlement;
    if (cs.size() < 2)
        throw BattleError("BattleCtrl: condition_settlement of mode " + std::to_string(type) + " needs two entries");
    for (int32_t k = 1; k <= cs[1]; ++k) {
        if (k == 2) {
            int64_t sum = 0;
            for (int32_t cid : row.link_Target)
                if (const int64_t* d = damageCount.Find(cid)) sum = Wrap::Add64(sum, *d);
            // The total must exceed take_damage; reaching it exactly does not settle the round.
            if (sum > row.take_damage) OnAfterBattle(cs[0] == 0);
        } else if (k == 3) {
            if (row.role_spe.empty())
                throw BattleError("BattleCtrl: role_spe of mode " + std::to_string(type) + " is empty");
            // The role in question decides by its camp: a defender gives a win, any other camp a
            // loss. Callers that pass null skip this rule.
            if (role && role->Cid() == row.role_spe[0]) OnAfterBattle(role->camp == CampType::Def);
        } else {
            // The attackers are tested first, so when both sides are down together the first
            // settlement entry decides the outcome.
            if (DeadAll(CampType::Atk) || (timeCreate && DeadAll(CampType::Neutral))) {
                OnAfterBattle(cs[0] == 0);
                return;
            }
            if (DeadAll(CampType::Def) && noStock) {
                OnAfterBattle(true);
                return;
            }
        }
    }
}

// A side stands while it has a ghost, or a hero whose config row is not of hero_type 1. Summons do
// not keep it standing, and a missing registry or map counts as dead.
bool BattleCtrl::DeadAll(CampType side) const {
    const RoleCtrl* roles = Roles();
    if (!roles) return true;
    const RoleCtrl::RoleMap* map = roles->MapOf(side);
    if (!map) return true;
    for (const auto& e : *map) {
        const HeroPlayer* role = e.value.get();
        if (!role) continue;
        const bool hero = role->Type == RoleType::HERO && !(role->conf && role->conf->hero_type == 1);
        if (hero || role->Type == RoleType::Ghost) return false;
    }
    return true;
}

void BattleCtrl::OnBattle(const std::shared_ptr<BattleEffectInfo>& data) {
    if (!data) return;
    const IntArray& cs = Mode().condition_settlement;
    // Damage is tallied only when the mode's highest rule is exactly 2. The key is the target's
    // config id, so targets sharing one add to the same sum.
    if (data->skillEffect && data->skillEffect->eff_type == 1 && cs.size() >= 2 && cs[1] == 2) {
        int32_t cid = 0;
        if (const auto* target = dynamic_cast<const ICombatRole*>(data->passiveTarget.get()))
            cid = target->Cid();
        else if (const auto* hero = dynamic_cast<const HeroPlayer*>(data->passiveTarget.get()))
            cid = hero->Cid();
        int64_t& sum = damageCount.GetOrAdd(cid);
        sum = Wrap::Add64(sum, data->damage);
        RecordResult(nullptr, !data_ || data_->playersDef.empty());
    }
    if (Shown()) EventManager::Notify(B_EventType::CHECK_BATTLE, std::any(data));
}

void BattleCtrl::OnAfterBattle(bool win) {
    // A closed round takes no second result, however many rules or callers report one.
    if (!startTimer) return;
    startTimer = false;
    autoFight = false;
    PlayPause = true;
    if (win)
        ++winCount;
    else
        ++failCount;
    battleResult.push_back(win);
    // The rows are read now because the next round may dispose the roles they come from.
    if (Shown()) {
        std::vector<std::any> payload{std::any(win), std::any(ResultJson(ResultRows()))};
        EventManager::Notify(B_EventType::AFTER_BATTLE, std::any(payload));
    }
    const MapModelConfig& row = Mode();
    // After a timeout, further rounds are possible only in modes with two or more teams.
    if (PlayTimeCount > LFloat() || row.num_team >= 2) {
        // With fun_settlement 2, a score of 1 to 1 plays on and 2 to 0 stops here. fightall 0 then
        // still plays on while teams remain. Results are sent only when no round was scheduled.
        if (winCount < row.fun_settlement && failCount < row.fun_settlement && NextRound(false)) return;
        if (row.fightall == 0 && NextRound(false)) return;
    }
    if (Ctrl) Ctrl->SendResult(battleResult);
}

// Decides which sides get a new team and schedules their arrival; false means that nobody is left
// to come.
bool BattleCtrl::NextRound(bool defaultCreateHostile) {
    if (!data_) return false;
    const MapModelConfig& row = Mode();
    RoleCtrl* roles = Roles();
    bool atk = false;
    bool def = false;
    // With refresh_squad 1 only an empty side is refilled, though defaultCreateHostile sends
    // defenders in beside those still standing. With 0, each side that has a team waiting gets it.
    // Any other value brings nobody.
    if (row.refresh_squad == 1) {
        atk = row.support_type != 2 && roles && roles->CurrTeamIndex.Empty() && !data_->players.empty();
        def = (defaultCreateHostile || (roles && roles->CurrHostileTeamIndex.Empty())) && !data_->playersDef.empty();
    } else if (row.refresh_squad == 0) {
        atk = !data_->players.empty();
        def = !data_->playersDef.empty();
    }
    if (!atk && !def) return false;
    if (row.reset_location == 1 && roles) roles->Reposition();
    const LFloat wait = timeCreate ? LFloat() : Seconds(data_->GetRoundInterval());
    Schedule(wait, [atk, def](BattleCtrl& self) { self.SetUpRound(atk, def); });
    return true;
}

void BattleCtrl::Schedule(LFloat delay, std::function<void(BattleCtrl&)> call) {
    if (!Ctrl || !Ctrl->Timer) throw BattleError("BattleCtrl: the battle timer does not exist yet");
    // The timer holds only a weak reference, so a call that comes due after the controller is gone
    // does nothing. The controller must therefore be owned by a shared pointer, or no scheduled
    // call would run.
    std::weak_ptr<BattleCtrl> weak = weak_from_this();
    Ctrl->Timer->DelayCall(delay, [weak, call = std::move(call)] {
        if (const std::shared_ptr<BattleCtrl> self = weak.lock()) call(*self);
    });
}

void BattleCtrl::SetUpRound(bool atkComes, bool defComes) {
    if (!data_) return;
    const MapModelConfig& row = Mode();
    EventManager::Notify(B_EventType::UPDATE_NEWROUND);
    if (row.refresh_squad == 0) {
        // With refresh_squad 0 the old roles must go before the new teams are created, or the
        // clean-up would take the newcomers too.
        if (RoleCtrl* roles = Roles()) roles->Dispose();
    }
    if (atkComes && !data_->players.empty()) {
        // Moved out before the pop, which destroys the queue's front element.
        const TeamMap team = std::move(data_->players.front());
        data_->players.pop_front();
        CreateTeam(&team, !timeCreate, 0);
    }
    std::size_t waves = 0;
    if (defComes) {
        const std::vector<int32_t>* given = data_->GetRoundTeamInterval();
        // A record without delay arrays brings one team without delay; an array asking for more
        // teams than remain brings those that remain.
        const std::vector<int32_t> delays = given ? *given : std::vector<int32_t>{0};
        // Counts the delays asked for, not the teams that came: three delays with one team left
        // still give 3.
        waves = delays.size();
        for (std::size_t i = 0; i < delays.size() && !data_->playersDef.empty(); ++i) {
            const TeamMap team = std::move(data_->playersDef.front());
            data_->playersDef.pop_front();
            CreateTeam(&team, !timeCreate && delays.size() < 2, delays[i]);
        }
    }
    if (!timeCreate) {
        // Several delayed teams reopen the round with the remaining time and no new halo pass. A
        // single team gets a full clock and fresh halos. A timed battle changes neither here.
        if (defComes && waves >= 2) {
            startTimer = true;
            autoFight = true;
            PlayPause = false;
        } else {
            ActiveAddTemp(true);
            UpNewHero(-1);
        }
    }
    // A check one second later settles the round without waiting for another event; its null role
    // leaves rule 3 out.
    Schedule(Seconds(1), [](BattleCtrl& self) { self.CheckComplete(nullptr); });
}

// Lists attackers, then defenders, dead ones included while they are still registered. Summons and
// neutrals are left out.
std::vector<BattleResultInfo> BattleCtrl::ResultRows() const {
    std::vector<BattleResultInfo> rows;
    const RoleCtrl* roles = Roles();
    if (!roles) return rows;
    for (const RoleCtrl::RoleMap* map : {&roles->CurrTeamIndex, &roles->CurrHostileTeamIndex}) {
        for (const auto& e : *map) {
            const HeroPlayer* role = e.value.get();
            if (!role || role->Type == RoleType::SUMMON) continue;
            rows.push_back(BattleResultInfo{role->Cid(), role->Id, role->isDie, role->attributes});
        }
    }
    return rows;
}

// Only numbers and booleans are written, so nothing needs escaping. A dead role with Cid 7, Id 9
// and attributes 1, 2 gives [{"Cid":7,"Id":9,"IsDie":true,"Attrs":[1,2]}], and no rows give [].
std::string BattleCtrl::ResultJson(const std::vector<BattleResultInfo>& rows) {
    std::string out = "[";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const BattleResultInfo& r = rows[i];
        if (i) out += ',';
        out += "{\"Cid\":" + std::to_string(r.Cid) + ",\"Id\":" + std::to_string(r.Id) +
               ",\"IsDie\":" + (r.IsDie ? "true" : "false") + ",\"Attrs\":[";
        for (std::size_t a = 0; a < r.Attrs.size(); ++a) {
            if (a) out += ',';
            out += std::to_string(r.Attrs[a]);
        }
        out += "]}";
    }
    return out + "]";
}

}  // namespace Corvane
