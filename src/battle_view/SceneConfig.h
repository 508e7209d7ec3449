#pragma once
// The configuration component of a formation-point scene: the rows of points (set in the scene
// asset), the battle bounds and ground height, and the chapter points by id.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/MonoBehaviour.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Corvane {

class SceneConfig : public Engine::MonoBehaviour {
public:
    // Reads the bounds from the child "Side", the chapter points from "ChapterList" and the
    // ground height from `center`. Runs when the component wakes.
    void Init();

    Engine::GameObject* obj = nullptr;
    // Each formation entry's first child is the point object carrying a Grid3D.
    std::vector<Engine::Transform*> leftbirthList;
    std::vector<Engine::Transform*> leftarryList;
    std::vector<Engine::Transform*> leftarryList2;
    std::vector<Engine::Transform*> rightbirthList;
    std::vector<Engine::Transform*> rightarryhList;
    std::vector<Engine::Transform*> leftbattleList;
    std::vector<Engine::Transform*> rightbattleList;
    std::vector<Engine::Transform*> neutralList;
    Engine::Transform* center = nullptr;
    // [0] lower z, [1] upper z, [2] lower x, [3] upper x.
    std::array<float, 4> side{};
    std::map<int32_t, Engine::Transform*> nodePoint;
    float baseY = 0;

protected:
    void Awake() override { Init(); }
};

}  // namespace Corvane
