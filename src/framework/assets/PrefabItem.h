#pragma once
// One entry of the pool: the idle copies of one name, last returned taken first.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Handle.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Corvane {

// Also the number of idle copies a dispose keeps.
enum class PoolDisposeLevel : int { Clear = 0, Cut = 1 };

class PrefabItem {
public:
    static constexpr int kMaxIdle = 5;

    PrefabItem(std::string name, Engine::Transform* parent);

    // Takes the top live idle object; with `reserve`, taking the last one leaves a copy of it
    // as the spare. Null when nothing live is idle.
    Engine::GameObject* Dequeue(bool reserve);
    // Parks an object; a double return is refused (logged, false), the sixth idle object
    // destroyed.
    bool Enqueue(Engine::GameObject* go, bool reserve);
    // Destroys idle objects down to `level`; Clear with nothing in use also returns the bundle
    // references the entry holds. Answers the number of objects popped.
    int Dispose(PoolDisposeLevel level);

    bool IsHave() const { return !objList.empty(); }
    int CacheCount() const { return int(objList.size()); }
    int64_t StandbyTime(int64_t currTime) const { return currTime - LastUseTime; }

    // A load by a take on a miss took one bundle reference for this entry.
    void HoldBundleReference() { ++bundleReferences; }
    // Objects handed out that their users destroyed instead of returning are no longer in use.
    void ForgetDestroyed();

    std::vector<Engine::Handle<Engine::GameObject>> objList;
    std::string name;
    Engine::Handle<Engine::Transform> parent;
    // Ids of the objects idle in objList: a return of one of them is a double return.
    std::vector<Engine::ObjectId> ids;
    int64_t LastUseTime = 0;
    bool IsSingle = true;
    int32_t UsedCount = 0;
    int32_t limitAmount = 0;
    // Bundle references this entry returns when it is cleared with nothing in use: one per
    // load made on a miss, or the one handed over with objects parked by another loader.
    int32_t bundleReferences = 0;
    // The objects handed out and not returned: how the entry learns of their destruction.
    std::vector<Engine::Handle<Engine::GameObject>> out;

private:
    void ForgetId(Engine::ObjectId id);
};

}  // namespace Corvane
