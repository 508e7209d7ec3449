#pragma once
// The 2-component vector and rectangle live in engine core (the pointer input uses them).
#include "engine/core/Vector2.h"
