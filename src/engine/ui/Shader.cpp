#include "engine/ui/Shader.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/ui/PerWorld.h"

namespace Engine {

namespace {
struct Shaders {
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> byName;
};
}  // namespace

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
    auto& shaders = OfCurrentWorld<Shaders>().byName;
    auto it = shaders.find(name);
    if (it == shaders.end()) {
        Log::Warning("Shader.Find: no shader \"" + name + "\"");
        return nullptr;
    }
    return it->second;
}

void Shader::Register(std::string name, bool supported) {
    auto shader = std::make_shared<Shader>(name, supported);
    OfCurrentWorld<Shaders>().byName[std::move(name)] = std::move(shader);
}

}  // namespace Engine
