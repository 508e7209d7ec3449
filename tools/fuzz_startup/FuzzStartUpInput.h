#pragma once
// The readers of the start-up's outside bytes, fed the same input: the server table, and the
// language list and pack as a data asset's fields. Shared by the libFuzzer target and the corpus
// test of the normal suite.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/assets/AssetDecoder.h"
#include "framework/language/LanguageConfig.h"
#include "framework/language/LanguagePack.h"
#include "framework/startup/ServerInfo.h"

namespace Corvane::FuzzStartUp {

inline void Run(const uint8_t* data, size_t size) {
    std::string error;
    ServerInfo::ParseTable(std::string_view(reinterpret_cast<const char*>(data), size), error);
    std::optional<nlohmann::json> fields = Engine::AssetDecoder::Data(std::span(data, size), error);
    if (!fields) return;
    if (auto pack = LanguagePack::FromFields(*fields, error)) {
        pack->InitData();
        for (const LanConfig& entry : pack->configs) pack->GetConfigById(entry.id);
    }
    if (auto list = LanguageConfig::FromFields(*fields, error)) list->GetNameByID(0);
}

}  // namespace Corvane::FuzzStartUp
