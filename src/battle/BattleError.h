#pragma once
// The failure a battle raises where its rules say an operation cannot go on (a duplicate key,
// an index out of range, a missing constant row). The message names what was wrong.
#include <stdexcept>
#include <string>

namespace Corvane {

class BattleError : public std::runtime_error {
public:
    explicit BattleError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace Corvane
