/*
 * Constructs an actor whose raw size of 1000 thousandths means 1.0.
 */
#include "battle/roles/ActorObject.h"

namespace Corvane {

ActorObject::ActorObject() : tween(this), size_(true, 1000) {}

ActorObject::~ActorObject() = default;

}  // namespace Corvane
