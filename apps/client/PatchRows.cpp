// demo_patch_rows: changes single values of config rows, for the demo's hot-update set.
//   demo_patch_rows <changes-file> <table-folder>
// Each line of the changes file (blank lines and '#' comments aside) is
//   <table file> <row id> <JSON pointer into the row> <JSON value>
// e.g. "hero.conf 10001 /attrs/3 30000". The tables are the config text of one JSON row per line
// ("<id>": {...}, ...), rewritten in place with every other line and member order kept. Any
// change that does not apply (no table, no row, no member at the pointer, a bad value) fails the
// whole run with a message and leaves the tables untouched.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

bool ReadLines(const std::filesystem::path& path, std::vector<std::string>& lines) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return true;
}

// The row of `id` in `lines` changed at `pointer`; false with `error` when it does not apply.
bool Change(std::vector<std::string>& lines, const std::string& id, const std::string& pointer, const Json& value,
            std::string& error) {
    const std::string prefix = "\"" + id + "\":";
    for (std::string& line : lines) {
        if (line.rfind(prefix, 0) != 0) continue;
        std::string rest = line.substr(prefix.size());
        const bool comma = !rest.empty() && rest.back() == ',';
        if (comma) rest.pop_back();
        Json row = Json::parse(rest, nullptr, false);
        if (!row.is_object()) return error = "row " + id + " is not one JSON object on its line", false;
        try {
            const Json::json_pointer at(pointer);
            if (!row.contains(at)) return error = "row " + id + " has nothing at " + pointer, false;
            row[at] = value;
        } catch (const Json::exception& e) {
            return error = "row " + id + ": " + e.what(), false;
        }
        line = prefix + " " + row.dump() + (comma ? "," : "");
        return true;
    }
    return error = "no row " + id, false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: demo_patch_rows <changes-file> <table-folder>\n");
        return 2;
    }
    std::vector<std::string> changes;
    if (!ReadLines(argv[1], changes)) {
        std::fprintf(stderr, "demo_patch_rows: %s cannot be read\n", argv[1]);
        return 1;
    }
    const std::filesystem::path folder = argv[2];
    std::map<std::string, std::vector<std::string>> tables;
    int number = 0;
    for (const std::string& change : changes) {
        ++number;
        if (change.empty() || change[0] == '#') continue;
        std::istringstream fields(change);
        std::string table, id, pointer, valueText;
        fields >> table >> id >> pointer;
        std::getline(fields >> std::ws, valueText);
        const Json value = Json::parse(valueText, nullptr, false);
        std::string error;
        if (table.empty() || table.find('/') != std::string::npos || id.empty() || pointer.empty() ||
            value.is_discarded()) {
            error = "not \"<table> <row id> <pointer> <JSON value>\"";
        } else if (!tables.contains(table) && !ReadLines(folder / table, tables[table])) {
            error = "no table " + table;
        } else {
            Change(tables[table], id, pointer, value, error);
        }
        if (!error.empty()) {
            std::fprintf(stderr, "demo_patch_rows: %s line %d: %s: %s\n", argv[1], number, table.c_str(), error.c_str());
            return 1;
        }
    }
    for (const auto& [table, lines] : tables) {
        std::ofstream out(folder / table, std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines) out << line << '\n';
        if (!out) {
            std::fprintf(stderr, "demo_patch_rows: %s cannot be written\n", (folder / table).c_str());
            return 1;
        }
    }
    return 0;
}
