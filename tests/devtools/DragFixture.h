#pragma once
// A test scene for the drag components: an orthographic main camera at (0, 0, -10) looking along
// +z whose screen pixel is one world unit (the screen's centre, (360, 640), over the origin),
// boxes placed on named layers, and the mouse driven frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Camera.h"

namespace DevtoolsScene {

inline constexpr int kGroundLayer = 8;  // the layer of MouseDrag's default mask
inline constexpr int kCubeLayer = 9;

inline Engine::WorldSettings Settings() {
    Engine::WorldSettings settings;
    settings.fixedDeltaTime = Engine::TestWorld::kFrame;  // one physics step per test frame
    settings.layerNames = {{kGroundLayer, "Ground"}, {kCubeLayer, "Cube"}};
    return settings;
}

// Screen points map to world units through float steps: positions agree within a thousandth.
inline testing::AssertionResult Near(Engine::Vector3 got, Engine::Vector3 want) {
    if (std::abs(got.x - want.x) < 1e-3f && std::abs(got.y - want.y) < 1e-3f && std::abs(got.z - want.z) < 1e-3f)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << got.x << ", " << got.y << ", " << got.z << ") is not (" << want.x
                                       << ", " << want.y << ", " << want.z << ")";
}

class Scene {
public:
    explicit Scene(bool withCamera = true) {
        if (withCamera) AddCamera();
    }

    static Engine::Camera* AddCamera() {
        Engine::GameObject* go = Engine::GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetPosition({0, 0, -10});
        auto* camera = go->AddComponent<Engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 640;
        return camera;
    }
    static Engine::GameObject* Box(const char* name, Engine::Vector3 at, int layer,
                                   Engine::Vector3 size = Engine::Vector3::one(), Engine::Transform* parent = nullptr) {
        Engine::GameObject* go = Engine::GameObject::Create(name, parent);
        go->SetLayer(layer);
        go->transform()->SetPosition(at);
        go->AddComponent<Engine::BoxCollider>()->SetSize(size);
        return go;
    }
    static Engine::Vector2 ScreenOf(Engine::Vector3 world) { return {world.x + 360, world.y + 640}; }

    void Press(Engine::Vector2 screen) {
        Engine::Input::InjectPointerDown(screen);
        world.Tick();
    }
    void MoveTo(Engine::Vector2 screen) {
        Engine::Input::InjectPointerMove(screen);
        world.Tick();
    }
    void Release(Engine::Vector2 screen) {
        Engine::Input::InjectPointerUp(screen);
        world.Tick();
    }

    // Lines of the log that contain `text`.
    size_t Lines(std::string_view text) const {
        size_t n = 0;
        for (const auto& e : log.entries()) n += e.message.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    Engine::TestWorld world{Settings()};
    Engine::LogCapture log;
};

}  // namespace DevtoolsScene
