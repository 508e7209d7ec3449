/*
 * Holds the table of component factories and the helpers they use to read fields from JSON.
 * Factories run inside CollectReferences, which points a global at a local list. ReadReferenceTo
 * appends to that list instead of resolving anything, and the list is handed back for binding when
 * the build is done. The plain readers write their output at once, or leave it as it was when the
 * field is absent or of the wrong type.
 */
#include "engine/assets/PrefabComponents.h"

#include <algorithm>
#include <limits>
#include <map>

#include "engine/core/Log.h"

namespace Engine {

namespace {

std::map<std::string, PrefabComponents::Factory>& factories() {
    static std::map<std::string, PrefabComponents::Factory> f;
    return f;
}

PrefabComponents::RectBuilder& rectBuilder() {
    static PrefabComponents::RectBuilder builder;
    return builder;
}

// The references of the prefab being built now; null outside a build.
std::vector<PrefabComponents::PendingReference>* pendingReferences = nullptr;

// Null means the field is absent or the fields are no object; a field holding JSON null still
// gives a pointer.
const nlohmann::json* Field(const nlohmann::json& fields, const char* key) {
    if (!fields.is_object()) return nullptr;
    auto it = fields.find(key);
    return it == fields.end() ? nullptr : &*it;
}

void WrongType(const char* key) { Log::Error(std::string("Prefab: field ") + key + " has the wrong type"); }

// The library keeps unsigned and signed integers apart, so each is range-checked in its own type
// before narrowing. For int32_t, 3000000000 exceeds 2147483647 and is logged as a wrong type,
// while -5 takes the signed branch and fits. A number such as 2.0 is stored as floating point and
// is refused too.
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

// The pointer leads into the map and stays valid as other types are added; registering the same
// type again changes the factory it points to.
const PrefabComponents::Factory* PrefabComponents::Find(const std::string& type) {
    auto it = factories().find(type);
    return it == factories().end() ? nullptr : &it->second;
}

void PrefabComponents::RegisterRectTransform(RectBuilder builder) { rectBuilder() = std::move(builder); }

// An empty std::function counts as none registered, so callers never get a builder that would
// throw when called.
const PrefabComponents::RectBuilder* PrefabComponents::FindRectTransform() {
    return rectBuilder() ? &rectBuilder() : nullptr;
}

// The previous list is saved and put back, so a factory that instantiates another prefab collects
// that one's references separately and then continues with its own. It is put back on an exception
// as well; otherwise the global would keep pointing at a destroyed local.
std::vector<PrefabComponents::PendingReference> PrefabComponents::CollectReferences(
    const std::function<void()>& build) {
    std::vector<PendingReference> collected;
    std::vector<PendingReference>* outer = pendingReferences;
    pendingReferences = &collected;
    try {
        build();
    } catch (...) {
        pendingReferences = outer;
        throw;
    }
    pendingReferences = outer;
    return collected;
}

void PrefabComponents::ReadReferenceTo(const nlohmann::json& fields, const char* key,
                                       std::function<bool(GameObject&)> bind) {
    const nlohmann::json* v = Field(fields, key);
    // An absent or null field is an ordinary empty reference and is not logged.
    if (!v || v->is_null()) return;
    const nlohmann::json* path = v->is_object() ? Field(*v, "ref") : nullptr;
    if (!path || !path->is_string()) {
        WrongType(key);
        return;
    }
    // With no build running, nobody would ever bind the reference, so it is logged and dropped.
    if (!pendingReferences) {
        Log::Error(std::string("Prefab: reference field ") + key + " read outside a prefab build");
        return;
    }
    // From here bind waits in the list until the tree is complete, so whatever it captures must
    // live that long.
    pendingReferences->push_back({key, path->get<std::string>(), std::move(bind)});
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

// Integers are accepted as well, so 1 and 1.0 both read as a float.
void PrefabComponents::Read(const nlohmann::json& fields, const char* key, float& out) {
    if (const nlohmann::json* v = Field(fields, key)) {
        if (v->is_number())
            out = v->get<float>();
        else
            WrongType(key);
    }
}

void PrefabComponents::ReadNumbers(const nlohmann::json& fields, const char* key, float* out, size_t count) {
    const nlohmann::json* v = Field(fields, key);
    if (!v) return;
    // Length and element types are checked before anything is written, so out is either filled
    // completely or left untouched: three numbers for a count of 4 change nothing.
    if (!v->is_array() || v->size() != count ||
        !std::all_of(v->begin(), v->end(), [](const nlohmann::json& n) { return n.is_number(); })) {
        WrongType(key);
        return;
    }
    for (size_t i = 0; i < count; ++i) out[i] = (*v)[i].get<float>();
}

// The result refers either into fields or to a shared empty array, so a caller can loop over it
// without a test but must keep fields alive meanwhile.
const nlohmann::json& PrefabComponents::Entries(const nlohmann::json& fields, const char* key) {
    static const nlohmann::json none = nlohmann::json::array();
    const auto it = fields.find(key);
    if (it == fields.end() || it->is_null()) return none;
    if (!it->is_array()) {
        Log::Error(std::string("prefab field \"") + key + "\" is no array");
        return none;
    }
    return *it;
}

}  // namespace Engine
