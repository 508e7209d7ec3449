#pragma once
// The script and interface version: the version path element of the update addresses, the
// server-list request's "ver", the launch log's gate. The scripts read it as LuaUtil.version.
#include <cstdint>

namespace Corvane {

inline constexpr int32_t kScriptVersion = 8;

}  // namespace Corvane
