#pragma once
// A data object from a bundle (a language list, a language pack): one JSON object of its fields.
// Its reader builds its own object from the fields, so what it built outlives the bundle.
#include <nlohmann/json.hpp>

#include "engine/assets/Asset.h"

namespace Engine {

class DataAsset : public Asset {
public:
    DataAsset(std::string name, nlohmann::json fields)
        : Asset(std::move(name), AssetKind::Data), fields_(std::move(fields)) {}
    const nlohmann::json& fields() const { return fields_; }
    static bool OfKind(AssetKind k) { return k == AssetKind::Data; }

private:
    nlohmann::json fields_;
};

}  // namespace Engine
