#pragma once
// Holds one reference to a scene object. Kept for the scripts' object model; the battle creates
// none.
#include "engine/core/Handle.h"

namespace Actor {

class ActorObject {
public:
    ActorObject() {}

    Engine::ObjectId obj;  // the scene object; null by default
};

}  // namespace Actor
