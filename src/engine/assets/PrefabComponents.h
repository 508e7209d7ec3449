#pragma once
// The component types a prefab may name, each with the function that adds it to an object and
// sets its fields from the prefab's JSON. A library registers its own types once at start-up.
//
// A field may name an object of the same prefab, or a component on one: {"ref": "<path>"}, the
// path of names from the prefab's root separated by '/' (empty: the root itself; the first child
// of a name at each level). Such fields are bound once the whole tree is built, before any of it
// wakes; one whose object or component is missing is logged and left empty.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/AssetDecoder.h"
#include "engine/core/GameObject.h"

namespace Engine {

class PrefabComponents {
public:
    // Adds the component to `go` and sets its fields; null when it could not be added.
    using Factory = std::function<Component*(GameObject& go, const nlohmann::json& fields)>;

    static void Register(const std::string& type, Factory factory);
    // Registers a factory that adds a T and hands it to `read(T&, fields)` to set its fields.
    template <class T, class Read>
    static void RegisterType(const std::string& type, Read read) {
        Register(type, [read](GameObject& go, const nlohmann::json& fields) -> Component* {
            T* c = go.AddComponent<T>();
            if (c) read(*c, fields);
            return c;
        });
    }
    static const Factory* Find(const std::string& type);

    // Gives a node with a rect its rect transform (the UI registers it); none registered: the
    // node keeps a plain transform and a warning is logged.
    using RectBuilder = std::function<void(GameObject& go, const PrefabRectData& rect)>;
    static void RegisterRectTransform(RectBuilder builder);
    static const RectBuilder* FindRectTransform();

    // A reference field of type T (GameObject or a component type): `set` is called with the
    // target once the tree is built, and not at all when it is missing. A field that is absent or
    // null is no reference; one of another shape is logged.
    template <class T>
    static void ReadReference(const nlohmann::json& fields, const char* key, std::function<void(T*)> set) {
        ReadReferenceTo(fields, key, [set = std::move(set)](GameObject& target) {
            if constexpr (std::is_same_v<T, GameObject>) {
                set(&target);
                return true;
            } else {
                T* component = target.GetComponent<T>();
                if (component) set(component);
                return component != nullptr;
            }
        });
    }

    // A reference waiting for its tree: `bind` answers false when the target lacks what it needs.
    struct PendingReference {
        std::string field;
        std::string path;
        std::function<bool(GameObject&)> bind;
    };
    // Runs `build` (the building of one prefab's tree) and answers the references its factories
    // read; builds may nest.
    static std::vector<PendingReference> CollectReferences(const std::function<void()>& build);
    static void ReadReferenceTo(const nlohmann::json& fields, const char* key,
                                std::function<bool(GameObject&)> bind);

    // Field readers: the value when the field is present with the right type; a wrong type is
    // logged and leaves `out` unchanged.
    static void Read(const nlohmann::json& fields, const char* key, std::string& out);
    static void Read(const nlohmann::json& fields, const char* key, bool& out);
    static void Read(const nlohmann::json& fields, const char* key, int32_t& out);
    static void Read(const nlohmann::json& fields, const char* key, int64_t& out);
    static void Read(const nlohmann::json& fields, const char* key, float& out);
    // An array of exactly `count` numbers (a vector, a colour).
    static void ReadNumbers(const nlohmann::json& fields, const char* key, float* out, size_t count);
    // The entries of an array field (none when absent or null); another shape is logged and
    // gives none.
    static const nlohmann::json& Entries(const nlohmann::json& fields, const char* key);
};

}  // namespace Engine
