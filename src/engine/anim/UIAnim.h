#pragma once
// Playing a UI skeletal animation by its object: what the script utilities and the battle's end
// page call, written once.
#include <memory>
#include <string_view>

#include "engine/anim/SkeletonGraphic.h"

namespace Engine {

class GameObject;

class UIAnim {
public:
    // The first skeleton graphic on `go` or its active children (`go` included); null for none.
    static SkeletonGraphic* Find(GameObject* go);
    // Plays `name` on track 0 of that graphic with `loop`; unless `isMix`, the skeleton first goes
    // back to its set-up pose and track 0 is cleared. Nothing (null) without a graphic or before
    // it has a state; an unknown name is logged by the state and answers null.
    static std::shared_ptr<TrackEntry> Play(GameObject* go, std::string_view name, bool loop, bool isMix);
    // Scrubs: sets the track time of track 0's current entry. Throws std::runtime_error without a
    // graphic with a state or without a current entry (the caller's error to report).
    static void SetTime(GameObject* go, float time);
};

}  // namespace Engine
