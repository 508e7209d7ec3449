#pragma once
// The login request's reader of the SDK's login data, fed outside bytes: the first byte picks the
// publishing area, the rest is the data. A list that is built starts with the server id and can
// be written as JSON. Shared by the libFuzzer target and the corpus test of the normal suite.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/core/AppConstLua.h"
#include "net/NetworkManagerHttp.h"

namespace Corvane::FuzzLoginParams {

inline void Run(const uint8_t* data, size_t size) {
    if (size == 0) return;
    // Every way the areas read the data except area 3's stored account kind.
    constexpr int32_t kAreas[] = {1, 2, 5, 6, 16};
    AppConstLua::Area = kAreas[data[0] % std::size(kAreas)];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string error;
    const auto params = NetworkManagerHttp::BuildLoginParams("0", text, 7, error);
    if (!params) {
        if (error.empty()) std::abort();
        return;
    }
    if (!params->is_array() || params->empty() || params->front() != "0") std::abort();
    params->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace Corvane::FuzzLoginParams
