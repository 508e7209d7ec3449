#include "battle/roles/BattleTween.h"

#include "battle/roles/ActorObject.h"

namespace Corvane {

void BattleTween::DOMove(const LVector3& position, LFloat duration, std::function<void()> onComplete) {
    if (duration._val <= 0) {
        moving_ = false;
        onComplete_ = nullptr;
        owner_->set_position(position);
        if (onComplete) onComplete();
        return;
    }
    moving_ = true;
    target_ = position;
    duration_ = duration;
    onComplete_ = std::move(onComplete);
}

void BattleTween::Reset() {
    moving_ = false;
    onComplete_ = nullptr;
}

}  // namespace Corvane
