/*
 * Keeps two name tables with different lifetimes. Registered shaders belong to the current world,
 * while property ids live in one static table that does not depend on the world.
 */
#include "engine/ui/Shader.h"

#include <map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/PerWorld.h"

namespace Engine {

namespace {
struct Shaders {
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> byName;
};
struct PropertyIds {
    std::map<std::string, int, std::less<>> byName;
    // The entry at 0 keeps the vector's size equal to the next free id, so the first property gets
    // 1.
    std::vector<std::string> names{""};  // by id; 0 is none
};
PropertyIds& Ids() {
    static PropertyIds ids;
    return ids;
}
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
    // The name is copied here because the next line moves it into the map's key.
    auto shader = std::make_shared<Shader>(name, supported);
    OfCurrentWorld<Shaders>().byName[std::move(name)] = std::move(shader);
}

int Shader::PropertyToID(const std::string& property) {
    PropertyIds& ids = Ids();
    // A known name keeps its old id, and the size passed in is ignored.
    auto [it, added] = ids.byName.try_emplace(property, int(ids.names.size()));
    if (added) ids.names.push_back(property);
    return it->second;
}

std::string Shader::IdToProperty(int id) {
    const PropertyIds& ids = Ids();
    return id > 0 && size_t(id) < ids.names.size() ? ids.names[size_t(id)] : std::string();
}

}  // namespace Engine
