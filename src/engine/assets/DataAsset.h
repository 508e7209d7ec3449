#pragma once
// A data object from a bundle (a language list, a language pack): one JSON object of its fields.
// Its reader builds its own object from the fields, so what it built outlives the bundle. A typed
// data object (its fields name a registered type under "$type") also holds the record built
// from them when it was loaded.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/assets/DataRecord.h"

namespace Engine {

class DataAsset : public Asset {
public:
    DataAsset(std::string name, nlohmann::json fields, std::string typeName = {},
              std::shared_ptr<DataRecord> record = nullptr)
        : Asset(std::move(name), AssetKind::Data),
          fields_(std::move(fields)),
          typeName_(std::move(typeName)),
          record_(std::move(record)) {}
    const nlohmann::json& fields() const { return fields_; }
    // Empty for an untyped object.
    const std::string& typeName() const { return typeName_; }
    const std::shared_ptr<DataRecord>& record() const { return record_; }
    // The record as `T`; null when untyped or of another type.
    template <class T>
    std::shared_ptr<T> As() const {
        return std::dynamic_pointer_cast<T>(record_);
    }
    static bool OfKind(AssetKind k) { return k == AssetKind::Data; }

private:
    nlohmann::json fields_;
    std::string typeName_;
    std::shared_ptr<DataRecord> record_;
};

}  // namespace Engine
