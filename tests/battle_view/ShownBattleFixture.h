#pragma once
// What the shown-battle tests and the shown-battle benchmark share: the battle result as the bus
// announces it, and the fixture config set patched into a folder of its own (with a model for
// every role: hero and monster rows show model 1, whose root model is the packed fixture role).
#include <unistd.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/GameCtrl.h"
#include "battle/FixtureBattles.h"
#include "framework/core/EventManager.h"

namespace Corvane::ShownBattle {

// The battle's result as the bus announces it.
class ResultListener {
public:
    ResultListener() { EventManager::Regist(B_EventType::BATTLE_OVER, Handler()); }
    ~ResultListener() { EventManager::UnRegist(B_EventType::BATTLE_OVER, Handler()); }
    ResultListener(const ResultListener&) = delete;
    ResultListener& operator=(const ResultListener&) = delete;
    std::optional<BattleResult> result;

private:
    EventManager::Handler Handler() { return EventManager::Handler::Bind<&ResultListener::On>(this); }
    void On(const std::any& payload) { result = std::any_cast<BattleResult>(payload); }
};

using Table = nlohmann::ordered_json;
using Changes = std::vector<std::pair<std::string, std::function<void(Table&)>>>;

inline std::filesystem::path ConfigFolder(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("battle_view_" + name + "_" + std::to_string(getpid()));
}

// The fixture config set copied to a folder of its own, with changes to some tables (a table
// the set lacks starts empty).
inline std::filesystem::path PatchedConfig(const std::string& name, const Changes& changes) {
    const std::filesystem::path dir = ConfigFolder(name);
    std::filesystem::create_directories(dir);
    for (const auto& entry : std::filesystem::directory_iterator(FixtureBattles::kFolder / "config"))
        std::filesystem::copy_file(entry.path(), dir / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    for (const auto& [file, change] : changes) {
        Table table = std::filesystem::exists(dir / file) ? Table::parse(FixtureBattles::Read(dir / file)) : Table::object();
        change(table);
        // One row per line, as the tables are read.
        std::ofstream out(dir / file);
        out << "{\n";
        const char* separator = "";
        for (const auto& [key, row] : table.items()) {
            out << separator << Table(key).dump() << ": " << row.dump();
            separator = ",\n";
        }
        out << "\n}\n";
    }
    return dir;
}

// The root model every shown role uses; the pool holds it once the packed fixture is parked.
constexpr const char* kRoleModel = "fixture_role";

// The fixture set with model 1 for every hero and monster, in the folder of `name`.
inline std::filesystem::path ShownConfig(const std::string& name) {
    auto image = [](Table& t) {
        for (auto& [key, row] : t.items()) row["image"] = 1;
    };
    return PatchedConfig(name, {{"hero.conf", image},
                                {"monster.conf", image},
                                {"model.conf", [](Table& t) {
                                     t["1"] = Table::parse(R"({"id":1,"name":"fixture_role","rootModel":"fixture_role"})");
                                 }}});
}

}  // namespace Corvane::ShownBattle
