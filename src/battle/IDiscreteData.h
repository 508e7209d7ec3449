#pragma once
// Where the battle constants come from: the rows of the discrete-data table, id to a
// two-dimensional int array. The config tables provide it; tests give rows of their own.
#include <cstdint>
#include <vector>

namespace Corvane {

class IDiscreteData {
public:
    virtual ~IDiscreteData() = default;
    // The row's arrays, or null when the table has no row with this id.
    virtual const std::vector<std::vector<int32_t>>* GetConfig(int32_t id) const = 0;
};

}  // namespace Corvane
