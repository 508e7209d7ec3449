/*
 * Copies the limits on waking only: later changes to these fields do not reach the manager, and
 * without a manager nothing is copied.
 */
#include "framework/assets/SerializeManagerField.h"

#include "framework/assets/GamePoolManager.h"

namespace Corvane {

void SerializeManagerField::Awake() {
    GamePoolManager* pools = GamePoolManager::Instance();
    if (!pools) return;
    pools->maxUnusedTime = poolMgr_MaxUnusedTime;
    pools->maxHomeStandbyTimeCount = poolMgr_MaxHomeStandbyTimeCount;
    pools->maxTimeCount = poolMgr_MaxTimeCount;
}

}  // namespace Corvane
