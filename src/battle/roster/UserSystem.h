#pragma once
// The roster of the player's heroes as battle roles, held by the player's Team. Four source lists
// (own, lent, temporary and formation heroes) and the merged list the rest of the game reads; the
// merged list changes only on Sort, so callers add a hero and then sort when they want it shown.
// The lists share their heroes: a hero removed from a source list stays a safe, inert object for
// whoever still holds it (the merged list until the next Sort, say). Main thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/items/BagManager.h"

namespace Corvane {

class HeroPlayer;

class UserSystem : public IHeroRoster {
public:
    using RoleList = std::vector<std::shared_ptr<HeroPlayer>>;

    UserSystem();
    ~UserSystem() override;

    int32_t totalCombat = 0;   // combat power of the own heroes, as of the last UpdateCombat
    RoleList players;          // merged roster: own, lent, temporary, formation heroes (last Sort)
    RoleList basePlayers;      // the player's own heroes
    RoleList tempPlayers;      // temporary heroes (a dungeon's)
    RoleList leasePlayers;     // lent heroes
    RoleList arrayArmyPlayer;  // heroes created for a formation

    void AddPlayer(const std::shared_ptr<HeroPlayer>& hero);
    // Disposes and drops the first own hero with that id; the merged list keeps it until Sort.
    void RemovePlayer(int64_t heroId);
    void AddLeasePlayer(const std::shared_ptr<HeroPlayer>& hero);
    void RemoveLeasePlayers();
    void AddTempPlayer(const std::shared_ptr<HeroPlayer>& hero);
    void RemoveTempPlayers();
    void AddArrayArmyPlayer(const std::shared_ptr<HeroPlayer>& hero);
    // Nothing at all when the formation list is empty (no Sort either).
    void RemoveArrayArmyPlayers();
    // Rebuilds the merged list: own, lent, temporary, formation heroes, each list in its order.
    void Sort();
    // The sum of the own heroes' combat power, in wrapping 32-bit arithmetic.
    int32_t UpdateCombat();
    // Forgets the own, temporary and lent lists without disposing their heroes, then disposes and
    // forgets the merged list; the formation list stays as it is.
    virtual void Dispose();

    // A hero an item brings: a new attacking hero role of the record, added as an own hero, then
    // the lists merged.
    void AddHero(const std::shared_ptr<RoleBaseData>& role) override;

private:
    static void Append(RoleList& list, const std::shared_ptr<HeroPlayer>& hero, const char* where);
    static void DisposeAll(RoleList& list);
};

}  // namespace Corvane
