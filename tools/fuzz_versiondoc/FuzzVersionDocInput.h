#pragma once
// The reader of version documents fed outside bytes: it never fails hard, a refusal always says
// why, and a document it accepts, written again, reads back to the same fields. Shared by the
// libFuzzer target and the corpus test of the normal suite.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "framework/update/HotupdateInfo.h"

namespace Corvane::FuzzVersionDoc {

inline void Run(const uint8_t* data, size_t size) {
    std::string error;
    const auto first = ParseHotupdateInfo(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (!first) {
        if (error.empty()) std::abort();
        return;
    }
    const nlohmann::json written = {{"version", first->version}, {"packageUrl", first->packageUrl},
                                    {"size", first->size},       {"appUrl", first->appUrl},
                                    {"fbUrl", first->fbUrl}};
    // The reader accepts only valid UTF-8 texts, so writing them cannot fail.
    const auto again = ParseHotupdateInfo(written.dump());
    if (!again || again->version != first->version || again->packageUrl != first->packageUrl ||
        again->size != first->size || again->appUrl != first->appUrl || again->fbUrl != first->fbUrl)
        std::abort();
}

}  // namespace Corvane::FuzzVersionDoc
