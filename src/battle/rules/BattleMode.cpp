/*
 * Places the roles of a battle and gives them their extra attributes and skills. Entering the
 * birth state takes the first attacking team and one defending team per delay out of the set-up
 * record, sends each role through Place, and then switches the rules controller to "Fighting".
 * Place fills in the role's position, destination and index before it registers the role.
 * TrySetAdd gathers the record's rows for the role's side, class and id and hands the sum to the
 * role.
 */
#include "battle/rules/BattleMode.h"

#include "battle/BattleDataInfo.h"
#include "battle/BattleError.h"
#include "battle/BattleLog.h"
#include "battle/GameCtrl.h"
#include "battle/roles/HeroPlayer.h"
#include "battle/rules/BattleCtrl.h"
#include "battle/rules/BattleState.h"
#include "battle/rules/RoleCtrl.h"
#include "framework/config/MapMapModelConfigMap.h"
#include "framework/config/SceneConfigMap.h"

namespace Corvane {

namespace {

// Turns a missing rules controller into an exception, so callers use the reference without a null
// test.
BattleCtrl& RulesOf(GameCtrl* ctrl) {
    BattleCtrl* rules = BattleCtrl::Of(ctrl);
    if (!rules) throw BattleError("BattleMode: the battle has no rules controller");
    return *rules;
}

// Appends the list stored under key, keeping its order; a key the map lacks adds nothing.
template <class Map, class Key>
void Append(const Map& map, const Key& key, auto& into) {
    if (const auto* found = map.Find(key)) into.insert(into.end(), found->begin(), found->end());
}

}  // namespace

// Halo rows come first, then the rows under key 0, which go to the whole side, then those of the
// role's class and id. Neutral roles take nothing from the record but the neutral skills.
void BattleMode::TrySetAdd(HeroPlayer& player, const std::vector<AttrEntry>* campAttrs) {
    if (!battleData) return;
    const BattleDataInfo& data = *battleData;
    std::vector<AttrEntry> rows;
    if (campAttrs) rows = *campAttrs;
    std::vector<int32_t> skills;
    const int32_t roleClass = player.conf ? player.conf->main_location : 0;
    const int32_t cid = player.Cid();
    switch (player.camp) {
        case CampType::Neutral: skills.insert(skills.end(), data.addNeutralSkill.begin(), data.addNeutralSkill.end()); break;
        case CampType::Def:
            Append(data.addDefAttr, 0, rows);
            Append(data.addDefSkill, 0, skills);
            Append(data.addDefAttr, roleClass, rows);
            Append(data.addDefAttr, cid, rows);
            Append(data.addDefSkill, roleClass, skills);
            break;
        case CampType::Atk: {
            Append(data.addAttr, 0, rows);
            Append(data.addSkill, 0, skills);
            // The mode row's extra skills go to attackers alone, between the side's common skills
            // and those of the role's class. Until a mode row is chosen there are none to add.
            if (Ctrl) {
                const BattleCtrl& rules = RulesOf(Ctrl);
                if (rules.mapModelConfig) {
                    const IntArray& extra = rules.mapModelConfig->addition_buff;
                    skills.insert(skills.end(), extra.begin(), extra.end());
                }
            }
            Append(data.addAttr, roleClass, rows);
            Append(data.addAttr, cid, rows);
            Append(data.addSkill, roleClass, skills);
            break;
        }
    }
    // Skills are handed over on both paths; without attribute rows SetTemp gets null in place of a
    // block of zeros.
    if (rows.empty()) {
        player.SetTemp(nullptr, &skills);
        return;
    }
    AttrRow extra{};
    for (const AttrEntry& row : rows) {
        const int32_t attr = row[0];
        // The id indexes the fixed attribute array, so a row outside it is logged and passed over
        // while the remaining rows still count.
        if (attr < 0 || attr >= ConstDefine::AttrCount) {
            BattleLog::Error("TrySetAdd: attribute id " + std::to_string(attr) + " is outside 0..31");
            continue;
        }
        int32_t& slot = extra[std::size_t(attr)];
        // Kind 1 adds a flat amount and kind 2 a share of the base in ten-thousandths; a row of
        // another kind adds nothing.
        if (row[1] == 1) {
            slot = Wrap::Add(slot, row[2]);
        } else if (row[1] == 2) {
            // The share is taken from the base attribute and not from the running sum, so rows
            // don't compound: with a base of 2000, two rows of 1000 add 200 each, 400 in all. The
            // product is formed in 64 bits because it can pass the 32-bit range before the
            // division.
            const int64_t add = int64_t(row[2]) * player.GetBaseAttr(attr) / 10000;
            slot = Wrap::Add(slot, Wrap::Low32(add));
        }
    }
    player.SetTemp(&extra, &skills);
}

// The keys are the names SetBattleState is called with. The mode owns its states, and they point
// back to it without owning it.
StoryLevelBattle::StoryLevelBattle() {
    mapList.emplace("Birth", std::make_shared<StoryLeveStateBirth>(this));
    mapList.emplace("Fighting", std::make_shared<StoryLevelStateFighting>(this));
}

void StoryLevelBattle::CreatePlayerToBattle(const std::shared_ptr<HeroPlayer>& player, int32_t soltIndex,
                                            const LVector3& forward, bool fixedSolt) {
    Place(player, soltIndex, forward, fixedSolt, false);
}

void StoryLevelBattle::CreateDefPlayerToBattle(const std::shared_ptr<HeroPlayer>& player, int32_t soltIndex,
                                               const LVector3& forward, bool fixedSolt, int32_t teamInterval) {
    Place(player, soltIndex, forward, fixedSolt, true);
    // The constructor takes a raw fixed-point value, hence the scaling of whole seconds by
    // Precision. Without a controller Place has only logged, and the role gets no delay.
    if (player && Ctrl) player->DelayActiveTime = LFloat(true, Wrap::Mul(teamInterval, LFloat::Precision));
}

// A missing controller is logged and a null role is skipped, both leaving everything unchanged. A
// slot outside 0..5 throws, because it indexes the scene's point lists.
void StoryLevelBattle::Place(const std::shared_ptr<HeroPlayer>& player, int32_t soltIndex, const LVector3& forward,
                             bool fixedSolt, bool defender) {
    if (!Ctrl) {
        BattleLog::Error("Ctrl == null");
        return;
    }
    if (!player) return;
    if (soltIndex < 0 || soltIndex >= RoleCtrl::kSlotCount)
        throw BattleError("StoryLevelBattle: slot " + std::to_string(soltIndex) + " is outside 0..5");
    BattleCtrl& rules = RulesOf(Ctrl);
    const ScenePointConfig& scene = rules.Scene();
    const std::size_t slot = std::size_t(soltIndex);
    player->Ctrl = Ctrl;
    player->set_position(defender ? scene.rightbirthList[slot] : scene.leftbirthList[slot]);
    player->set_forward(forward);
    player->SetDest(defender ? scene.rightarryhList[slot] : scene.leftarryList[slot]);
    player->Index = soltIndex;
    RoleCtrl* roles = rules.Roles();
    if (!roles) throw BattleError("StoryLevelBattle: the battle has no role registry");
    // Registration comes last, since in a shown battle it announces the role to listeners, who
    // then find it with its position, destination and index set.
    if (fixedSolt) {
        roles->AddBattleRole(player, soltIndex);
    } else {
        TrySetAdd(*player, nullptr);
        roles->AddBattleRole(player);
    }
}

// Without a record or a controller it returns early, and the battle doesn't move on to "Fighting".
void StoryLeveStateBirth::Enter(BattleMode& mode) {
    auto& story = static_cast<StoryLevelBattle&>(mode);
    BattleDataInfo* data = mode.battleData;
    if (!data || !mode.Ctrl) return;
    BattleCtrl& rules = RulesOf(mode.Ctrl);
    (void)data->GetRoundInterval();
    if (!data->players.empty()) {
        // The team is moved out and its entry popped before any role is placed, so the record's
        // queue already starts at the next team.
        const BattleDataInfo::TeamMap team = std::move(data->players.front());
        data->players.pop_front();
        for (const auto& e : team) story.CreatePlayerToBattle(e.value, e.key, LVector3::right, true);
    }
    const std::vector<int32_t>* given = data->GetRoundTeamInterval();
    // A record that never received delay arrays places one team without delay.
    const std::vector<int32_t> delays = given ? *given : std::vector<int32_t>{0};
    // Each delay takes one defending team. Delays 0 and 5 place two teams, the second waiting 5
    // seconds, and neither takes fixed slots because they would compete for the same ones; a
    // single delay gives its team the slots.
    for (std::size_t i = 0; i < delays.size(); ++i) {
        if (data->playersDef.empty()) break;
        const BattleDataInfo::TeamMap team = std::move(data->playersDef.front());
        data->playersDef.pop_front();
        for (const auto& e : team)
            story.CreateDefPlayerToBattle(e.value, e.key, LVector3::left, delays.size() < 2, delays[i]);
    }
    rules.SetBattleState("Fighting");
}

}  // namespace Corvane
