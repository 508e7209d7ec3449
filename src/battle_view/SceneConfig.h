#pragma once
// The configuration component of a formation-point scene: the rows of points, the bounds and
// the chapter points.
#include "engine/core/MonoBehaviour.h"

namespace Corvane {

class SceneConfig : public Engine::MonoBehaviour {};

}  // namespace Corvane
