#pragma once
// A fresh world for tests of any library: made current on construction, with its own temporary
// folder for the application paths, and frames stepped explicitly with a fixed dt (tests never
// sleep). Unless the settings say otherwise: application folders inside that temporary folder,
// fixed device facts, a fixed UTC clock and zone offset and a fixed random seed. The folder is
// removed, and the previous world restored, on destruction.
//
//   Engine::TestWorld world;
//   auto* probe = Engine::GameObject::Create("probe");
//   world.Tick();        // one frame of 1/60 s
//   world.Frames(10);    // ten more
#include <filesystem>
#include <memory>

#include "engine/core/World.h"

namespace Engine {

class TestWorld {
public:
    static constexpr float kFrame = 1.0f / 60.0f;
    // The fixed wall clock of a test world (2026-01-01 00:00:00 UTC) unless settings give one.
    static constexpr int64_t kUtcNow = 1767225600000;
    // The fixed zone of a test world's local clock (UTC) unless settings give one.
    static constexpr int32_t kZoneOffsetSeconds = 0;

    explicit TestWorld(WorldSettings settings = {});
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    World& world() { return *world_; }
    World* operator->() { return world_.get(); }
    void Tick(float deltaTime = kFrame) { world_->Tick(deltaTime); }
    void Frames(int count, float deltaTime = kFrame) {
        for (int i = 0; i < count; ++i) world_->Tick(deltaTime);
    }
    // A temporary folder owned by this world.
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    std::unique_ptr<World> world_;
};

}  // namespace Engine
