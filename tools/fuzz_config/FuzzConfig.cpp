// libFuzzer target for the config table readers: the same bytes as the file of every table,
// and every row id looked up in every table.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/config/ConfigFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ConfigFuzz::ProbeTables(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
