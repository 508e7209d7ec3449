/*
 * Fills the gaps in the given settings with fixed values, so that test runs repeat, and then
 * builds the world from them. The temporary folder is made first because the default paths lie
 * inside it.
 */
#include "engine/core/TestWorld.h"

#include <stdlib.h>

#include <string>
#include <system_error>

namespace Engine {

namespace {
std::filesystem::path MakeTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "engine-world-XXXXXX").string();
    // mkdtemp writes the final name over the X's in the string itself. If it fails, the shared
    // temporary directory is used instead.
    if (!mkdtemp(pattern.data())) return std::filesystem::temp_directory_path();
    return pattern;
}
}  // namespace

TestWorld::TestWorld(WorldSettings settings) : folder_(MakeTempFolder()) {
    Log::SetEnabled(true);
    // Folders nobody else uses, and fixed device facts and clock unless the test gives its own.
    auto& app = settings.application;
    if (app.dataPath.empty()) app.dataPath = (folder_ / "data").string();
    if (app.persistentDataPath.empty()) app.persistentDataPath = (folder_ / "persistent").string();
    if (app.temporaryCachePath.empty()) app.temporaryCachePath = (folder_ / "cache").string();
    if (!settings.device) {
        settings.device =
            DeviceInfo{4096, 2400, 8, "TestDevice", "test-device", "test-device-id", "Linux test", "TestCPU", "Desktop"};
    }
    if (!settings.utcNow) settings.utcNow = [] { return kUtcNow; };
    if (!settings.zoneOffsetSeconds) settings.zoneOffsetSeconds = kZoneOffsetSeconds;
    // 0 counts as not set, so a test that asks for seed 0 gets 12345.
    if (settings.randomSeed == 0) settings.randomSeed = 12345;
    world_ = std::make_unique<World>(std::move(settings));
}

TestWorld::~TestWorld() {
    // The world goes first, while its folders still exist. The shared temporary directory is never
    // removed, and the error code keeps a failed removal from throwing.
    world_.reset();
    std::error_code ec;
    if (folder_ != std::filesystem::temp_directory_path()) std::filesystem::remove_all(folder_, ec);
}

}  // namespace Engine
