#pragma once
// The length of an effect object in seconds (particles, animator clips, delayed parts, skeletal
// animations), which also scales the object.
namespace Engine {
class GameObject;
}

namespace Corvane {

class PSScale {
public:
    static float Reset(Engine::GameObject* effect, float psScaleFloat);
};

}  // namespace Corvane
