#pragma once
// Typed data objects. A data entry whose JSON object has a string member "$type" is a record of
// the type registered under that name: the type's reader builds the record from the entry's
// fields when the entry is loaded. The engine knows no types of its own; the code that owns a
// record type registers its reader (before the first load of such an entry).
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace Engine {

// Base of every typed record.
class DataRecord {
public:
    virtual ~DataRecord() = default;
};

class DataRecordRegistry {
public:
    // Builds the record from the entry's fields (the whole object, "$type" included); null with
    // `error` set when the fields do not make one.
    using Reader =
        std::function<std::shared_ptr<DataRecord>(const nlohmann::json& fields, std::string& error)>;

    // Registers (or replaces) the reader of a type name.
    static void Register(std::string typeName, Reader reader);
    static bool IsRegistered(std::string_view typeName);
    // The record of a registered type; null with `error` set for an unknown type or bad fields.
    static std::shared_ptr<DataRecord> Read(std::string_view typeName, const nlohmann::json& fields,
                                            std::string& error);
};

}  // namespace Engine
