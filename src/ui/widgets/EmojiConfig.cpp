/*
 * Turns the JSON fields of an emoji sheet into a sheet object and answers lookups by key on it.
 * Register hands the data record registry a reader that forwards to Read. Read builds the sheet
 * piece by piece, and the first field found bad fills the error text and ends the read with null,
 * so a half-read sheet is not handed out. GetDataByKey works on the finished list through an index
 * that it builds on demand.
 */
#include "ui/widgets/EmojiConfig.h"

#include <cmath>

#include "engine/core/Log.h"

namespace Corvane {

namespace {

using json = nlohmann::json;

// The type test has to come first: get<double>() throws on a string or an object.
bool Finite(const json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

// "[x, y]" of finite numbers.
bool ReadPair(const json& entry, const char* name, Engine::Vector2& out, std::string& error) {
    auto it = entry.find(name);
    if (it == entry.end() || !it->is_array() || it->size() != 2 || !Finite((*it)[0]) || !Finite((*it)[1])) {
        error = std::string(name) + " is not a pair of numbers";
        return false;
    }
    out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    return true;
}

bool ReadTexture(const json& fields, EmojiConfig& sheet, std::string& error) {
    auto it = fields.find("texture");
    if (it == fields.end() || !it->is_object()) {
        error = "texture is not an object";
        return false;
    }
    auto name = it->find("name");
    auto width = it->find("width");
    auto height = it->find("height");
    // Takes an iterator so that a missing field and a bad one fail alike, which is why the end
    // test precedes the dereference. 65536 passes; 65537, -1 and 512.0 do not. The bound also
    // keeps the casts to int below lossless.
    const auto size = [&](json::const_iterator v) {
        return v != it->end() && v->is_number_integer() && v->get<int64_t>() >= 0 &&
               v->get<int64_t>() <= 65536;
    };
    if (name == it->end() || !name->is_string() || !size(width) || !size(height)) {
        error = "texture needs a name and a width and height of 0 to 65536";
        return false;
    }
    sheet.texture = std::make_shared<Engine::Texture2D>(
        name->get<std::string>(),
        Engine::TextureData{int(width->get<int64_t>()), int(height->get<int64_t>())});
    return true;
}

bool ReadEntry(const json& entry, size_t index, EmojiConfig::Data& out, std::string& error) {
    const std::string where = "list[" + std::to_string(index) + "]: ";
    if (!entry.is_object()) {
        error = where + "not an object";
        return false;
    }
    auto key = entry.find("key");
    if (key == entry.end() || !key->is_string()) {
        error = where + "key is not a string";
        return false;
    }
    out.key = key->get<std::string>();
    // ReadPair knows only the field's name, so the place is put in front here: "list[2]: end is
    // not a pair of numbers" for the third entry.
    if (!ReadPair(entry, "start", out.start, error) || !ReadPair(entry, "end", out.end, error)) {
        error = where + error;
        return false;
    }
    // An absent scale keeps the default, but one that is present must be a number: an explicit
    // null fails the entry.
    if (auto scale = entry.find("scale"); scale != entry.end()) {
        if (!Finite(*scale)) {
            error = where + "scale is not a number";
            return false;
        }
        out.scale = scale->get<float>();
    }
    return true;
}

}  // namespace

const EmojiConfig::Data* EmojiConfig::GetDataByKey(const std::string& key) {
    // An empty index means it is not built yet. It is not refreshed when the list changes later,
    // so the list must be complete before the first lookup.
    if (dic.empty()) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (!dic.try_emplace(list[i].key, i).second) {
                Engine::Log::Error("EmojiConfig: key \"" + list[i].key + "\" is listed twice");
                return nullptr;
            }
        }
    }
    auto it = dic.find(key);
    if (it == dic.end()) {
        Engine::Log::Error("EmojiConfig: no entry \"" + key + "\"");
        return nullptr;
    }
    // Points into the list, so it is valid only until the list is resized or the sheet is gone.
    return &list[it->second];
}

std::shared_ptr<EmojiConfig> EmojiConfig::Read(const json& fields, std::string& error) {
    auto sheet = std::make_shared<EmojiConfig>();
    if (auto size = fields.find("size"); size != fields.end()) {
        if (!size->is_array() || size->size() != 2 || !(*size)[0].is_number_integer() ||
            !(*size)[1].is_number_integer()) {
            error = "size is not a pair of integers";
            return nullptr;
        }
        sheet->size = {int32_t((*size)[0].get<int64_t>()), int32_t((*size)[1].get<int64_t>())};
    }
    if (!ReadTexture(fields, *sheet, error)) return nullptr;
    auto list = fields.find("list");
    if (list == fields.end() || !list->is_array()) {
        error = "list is not an array";
        return nullptr;
    }
    // Sized up front so each entry is filled in place and keeps the index it has in the JSON.
    sheet->list.resize(list->size());
    for (size_t i = 0; i < list->size(); ++i)
        if (!ReadEntry((*list)[i], i, sheet->list[i], error)) return nullptr;
    return sheet;
}

void EmojiConfig::Register() {
    if (Engine::DataRecordRegistry::IsRegistered(kTypeName)) return;
    Engine::DataRecordRegistry::Register(
        kTypeName, [](const json& fields, std::string& error) -> std::shared_ptr<Engine::DataRecord> {
            return Read(fields, error);
        });
}

}  // namespace Corvane
