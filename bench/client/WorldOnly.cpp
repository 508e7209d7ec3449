// The boot benchmark's baseline: a process that creates the engine world with the client's
// folders, steps one frame and exits.
#include <cstdio>
#include <string>

#include "engine/core/World.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: corvane_world_only <data-folder> <package-folder>\n");
        return 2;
    }
    Engine::WorldSettings settings;
    settings.application.persistentDataPath = argv[1];
    settings.application.streamingAssetsPath = argv[2];
    settings.application.dataPath = argv[2];
    Engine::World world(settings);
    world.Tick(1.0f / 60.0f);
    return 0;
}
