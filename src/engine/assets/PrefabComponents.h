#pragma once
// The component types a prefab may name, each with the function that adds it to an object and
// sets its fields from the prefab's JSON. A library registers its own types once at start-up.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace Engine {

class Component;
class GameObject;

class PrefabComponents {
public:
    // Adds the component to `go` and sets its fields; null when it could not be added.
    using Factory = std::function<Component*(GameObject& go, const nlohmann::json& fields)>;

    static void Register(const std::string& type, Factory factory);
    static const Factory* Find(const std::string& type);

    // Field readers: the value when the field is present with the right type; a wrong type is
    // logged and leaves `out` unchanged.
    static void Read(const nlohmann::json& fields, const char* key, std::string& out);
    static void Read(const nlohmann::json& fields, const char* key, bool& out);
    static void Read(const nlohmann::json& fields, const char* key, int32_t& out);
    static void Read(const nlohmann::json& fields, const char* key, int64_t& out);
    static void Read(const nlohmann::json& fields, const char* key, float& out);
};

}  // namespace Engine
