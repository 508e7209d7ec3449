#include "engine/core/TestWorld.h"

#include <stdlib.h>

#include <string>
#include <system_error>

namespace Engine {

namespace {
std::filesystem::path MakeTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "engine-world-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return std::filesystem::temp_directory_path();
    return pattern;
}
}  // namespace

TestWorld::TestWorld(WorldSettings settings) : folder_(MakeTempFolder()) {
    Log::SetEnabled(true);
    world_ = std::make_unique<World>(std::move(settings));
}

TestWorld::~TestWorld() {
    world_.reset();
    std::error_code ec;
    if (folder_ != std::filesystem::temp_directory_path()) std::filesystem::remove_all(folder_, ec);
}

}  // namespace Engine
