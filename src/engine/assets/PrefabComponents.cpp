#include "engine/assets/PrefabComponents.h"

#include <limits>
#include <map>

#include "engine/core/Log.h"

namespace Engine {

namespace {

std::map<std::string, PrefabComponents::Factory>& factories() {
    static std::map<std::string, PrefabComponents::Factory> f;
    return f;
}

const nlohmann::json* Field(const nlohmann::json& fields, const char* key) {
    if (!fields.is_object()) return nullptr;
    auto it = fields.find(key);
    return it == fields.end() ? nullptr : &*it;
}

void WrongType(const char* key) { Log::Error(std::string("Prefab: field ") + key + " has the wrong type"); }

template <class Int>
void ReadInt(const nlohmann::json& fields, const char* key, Int& out) {
    const nlohmann::json* v = Field(fields, key);
    if (!v) return;
    if (v->is_number_integer()) {
        if (v->is_number_unsigned()) {
            const uint64_t u = v->get<uint64_t>();
            if (u <= uint64_t(std::numeric_limits<Int>::max())) {
                out = Int(u);
                return;
            }
        } else {
            const int64_t i = v->get<int64_t>();
            if (i >= int64_t(std::numeric_limits<Int>::min()) &&
                i <= int64_t(std::numeric_limits<Int>::max())) {
                out = Int(i);
                return;
            }
        }
    }
    WrongType(key);
}

}  // namespace

void PrefabComponents::Register(const std::string& type, Factory factory) {
    factories()[type] = std::move(factory);
}

const PrefabComponents::Factory* PrefabComponents::Find(const std::string& type) {
    auto it = factories().find(type);
    return it == factories().end() ? nullptr : &it->second;
}

void PrefabComponents::Read(const nlohmann::json& fields, const char* key, std::string& out) {
    if (const nlohmann::json* v = Field(fields, key)) {
        if (v->is_string())
            out = v->get<std::string>();
        else
            WrongType(key);
    }
}

void PrefabComponents::Read(const nlohmann::json& fields, const char* key, bool& out) {
    if (const nlohmann::json* v = Field(fields, key)) {
        if (v->is_boolean())
            out = v->get<bool>();
        else
            WrongType(key);
    }
}

void PrefabComponents::Read(const nlohmann::json& fields, const char* key, int32_t& out) {
    ReadInt(fields, key, out);
}
void PrefabComponents::Read(const nlohmann::json& fields, const char* key, int64_t& out) {
    ReadInt(fields, key, out);
}

void PrefabComponents::Read(const nlohmann::json& fields, const char* key, float& out) {
    if (const nlohmann::json* v = Field(fields, key)) {
        if (v->is_number())
            out = v->get<float>();
        else
            WrongType(key);
    }
}

}  // namespace Engine
