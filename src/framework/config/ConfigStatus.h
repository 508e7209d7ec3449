#pragma once
// Outcome of loading one config table: success, or the reason and the 1-based line of the
// file where the load stopped (0 when no line applies).
#include <cstddef>
#include <string>

namespace Corvane {

struct ConfigStatus {
    bool ok = true;
    std::size_t line = 0;
    std::string message;

    static ConfigStatus Ok() { return {}; }
    static ConfigStatus Fail(std::size_t line, std::string message) {
        return {false, line, std::move(message)};
    }
    explicit operator bool() const { return ok; }
};

}  // namespace Corvane
