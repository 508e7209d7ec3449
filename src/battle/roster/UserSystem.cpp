#include "battle/roster/UserSystem.h"

#include <algorithm>
#include <string>

#include "battle/BattleLog.h"
#include "battle/RoleBaseData.h"
#include "battle/roles/HeroRole.h"
#include "math/Wrap.h"

namespace Corvane {

UserSystem::UserSystem() = default;
UserSystem::~UserSystem() = default;

void UserSystem::AddPlayer(const std::shared_ptr<HeroPlayer>& hero) {
    Append(basePlayers, hero, "AddPlayer");
}

void UserSystem::RemovePlayer(int64_t heroId) {
    auto it = std::find_if(basePlayers.begin(), basePlayers.end(),
                           [&](const std::shared_ptr<HeroPlayer>& h) { return h && h->Id == heroId; });
    if (it == basePlayers.end()) return;
    const std::shared_ptr<HeroPlayer> hero = *it;
    // The hero's clean-up raises its destroy event, whose listeners may change the own list:
    // search again and erase the hero only if it is still there.
    hero->Dispose();
    auto again = std::find(basePlayers.begin(), basePlayers.end(), hero);
    if (again != basePlayers.end()) basePlayers.erase(again);
}

void UserSystem::AddLeasePlayer(const std::shared_ptr<HeroPlayer>& hero) {
    Append(leasePlayers, hero, "AddLeasePlayer");
}

void UserSystem::RemoveLeasePlayers() {
    DisposeAll(leasePlayers);
    Sort();
}

void UserSystem::AddTempPlayer(const std::shared_ptr<HeroPlayer>& hero) {
    Append(tempPlayers, hero, "AddTempPlayer");
}

void UserSystem::RemoveTempPlayers() {
    DisposeAll(tempPlayers);
    Sort();
}

void UserSystem::AddArrayArmyPlayer(const std::shared_ptr<HeroPlayer>& hero) {
    Append(arrayArmyPlayer, hero, "AddArrayArmyPlayer");
}

void UserSystem::RemoveArrayArmyPlayers() {
    if (arrayArmyPlayer.empty()) return;
    DisposeAll(arrayArmyPlayer);
    Sort();
}

void UserSystem::Sort() {
    players.clear();
    for (const RoleList* list : {&basePlayers, &leasePlayers, &tempPlayers, &arrayArmyPlayer})
        players.insert(players.end(), list->begin(), list->end());
}

int32_t UserSystem::UpdateCombat() {
    int32_t sum = 0;
    for (const auto& hero : basePlayers)
        if (hero) sum = Wrap::Add(sum, hero->Combat);
    totalCombat = sum;
    return totalCombat;
}

void UserSystem::Dispose() {
    basePlayers.clear();
    tempPlayers.clear();
    leasePlayers.clear();
    DisposeAll(players);
}

void UserSystem::AddHero(const std::shared_ptr<RoleBaseData>& role) {
    if (!role) {
        BattleLog::Error("roster: an item brought a hero without a role record");
        return;
    }
    AddPlayer(HeroRole::Create(CampType::Atk, *role));
    Sort();
}

// Every look-up reads a hero's id, so a missing hero is refused where it would enter.
void UserSystem::Append(RoleList& list, const std::shared_ptr<HeroPlayer>& hero, const char* where) {
    if (!hero) {
        BattleLog::Error(std::string("roster: ") + where + " without a hero");
        return;
    }
    list.push_back(hero);
}

// A hero's clean-up may reach back into the roster, so the list is walked by a copy and cleared
// once every hero of it is disposed.
void UserSystem::DisposeAll(RoleList& list) {
    const RoleList heroes = list;
    for (const auto& hero : heroes)
        if (hero) hero->Dispose();
    list.clear();
}

}  // namespace Corvane
