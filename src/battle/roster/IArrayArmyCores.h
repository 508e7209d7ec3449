#pragma once
// The formation set-up's attacker cores, one per team 0, 1, 2, as the roster's look-ups read them
// (they change nothing). The presentation's formation manager answers once it is bound; unbound,
// every team's core has no slots. Main thread.
#include <cstdint>
#include <memory>

namespace Corvane {

class HeroPlayer;

class IArrayArmyCores {
public:
    static constexpr int32_t TeamCount = 3;

    virtual ~IArrayArmyCores() = default;
    // The number of slots of team t's attacker core; 0 for a team without one.
    virtual int32_t SlotCount(int32_t team) const = 0;
    // The hero placed in slot s of team t's attacker core, or null for an empty slot.
    virtual std::shared_ptr<HeroPlayer> SlotPlayer(int32_t team, int32_t slot) const = 0;

    // The bound cores, or null; Bind(nullptr) unbinds. Not owned: the binder outlives its use.
    static const IArrayArmyCores* Get();
    static void Bind(const IArrayArmyCores* cores);
};

}  // namespace Corvane
