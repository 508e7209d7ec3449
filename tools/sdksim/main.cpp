// sdksim <scenario.json> [--area N] [--login KIND] [--read-folder DIR] [--frames N]
// Runs the SDK bridge over the simulator with the SDK switch on: the start-up's channel id, then
// a login of KIND (default -1, the stored kind), then N frames (default 5). Prints every call the
// bridge made, every message the simulator sent, and what the bridge asked of the rest of the
// client (the network manager, the scenes, the scripts), one per line.
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "SdkSimulator.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestWorld.h"
#include "framework/core/AppConstLua.h"
#include "net/sdk/SdkManager.h"

namespace {

int Usage() {
    std::cerr << "usage: sdksim <scenario.json> [--area N] [--login KIND] [--read-folder DIR] [--frames N]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    int32_t area = 1, login = -1, frames = 5;
    std::string readFolder;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string_view flag = argv[i];
        const char* value = argv[i + 1];
        if (flag == "--area")
            area = std::atoi(value);
        else if (flag == "--login")
            login = std::atoi(value);
        else if (flag == "--frames")
            frames = std::atoi(value);
        else if (flag == "--read-folder")
            readFolder = value;
        else
            return Usage();
    }
    std::string error;
    auto scenario = Corvane::SdkSimulator::LoadScenario(argv[1], error);
    if (!scenario) {
        std::cerr << "sdksim: " << error << "\n";
        return 1;
    }
    Corvane::AppConstLua::Area = area;
    Corvane::AppConstLua::AccessSdk = true;
    // A world of its own with a temporary folder: nothing of a real installation is touched.
    Engine::TestWorld world;
    Corvane::SdkSimulator simulator(std::move(*scenario), readFolder);
    Engine::Android::AndroidJava::Bind(&simulator);
    Corvane::RecordingSdkHost host;
    Corvane::SdkManager::UseHost(&host);
    auto* sdk = Engine::GameObject::Create(std::string(Corvane::SdkManager::kObjectName))
                    ->AddComponent<Corvane::SdkManager>();
    simulator.Start();
    world.Tick();
    sdk->OnLogin(login);
    world.Frames(frames);
    for (const std::string& line : simulator.Lines()) std::cout << "call " << line << "\n";
    for (const std::string& line : simulator.Sent()) std::cout << "sent " << line << "\n";
    for (const std::string& line : host.calls) std::cout << "host " << line << "\n";
    Corvane::SdkManager::UseHost(nullptr);
    Engine::Android::AndroidJava::Bind(nullptr);
    return 0;
}
