#pragma once
// The line layout of the config tables parsed on demand: "{", one row per line
// ("id": {...},), "}". Only ids are read here; each row's JSON stays raw text until a lookup
// asks for it. A function from bytes to a result, so it can be fuzzed.
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/config/ConfigStatus.h"

namespace Corvane {

// A row's text as a range of the file text. Files are limited to 4 GiB.
struct ConfigRowSpan {
    uint32_t offset = 0;
    uint32_t length = 0;
};

struct ConfigRow {
    int32_t id = 0;
    ConfigRowSpan span;
};

struct ConfigRows {
    std::vector<ConfigRow> rows;                  // in file order
    std::unordered_map<int32_t, uint32_t> index;  // id -> position in `rows`
    ConfigStatus status;                          // not ok: the load of this table stops here
};

class ConfigLineParser {
public:
    // Lines end at "\n" with an optional "\r" before it. Each line is trimmed; lines starting
    // with '{' or '}' and lines without an id before a ':' are skipped. The id is the text before
    // the first ':' with every '"' removed, read as a signed 32-bit decimal; the row is the text
    // after that ':' cut after its last '}' (empty when it holds none). A bad or repeated id fails.
    static ConfigRows Parse(std::string_view text);

    // The id rule alone: optional surrounding white space, an optional sign, decimal digits,
    // within the signed 32-bit range.
    static std::optional<int32_t> ParseId(std::string_view text);
};

}  // namespace Corvane
