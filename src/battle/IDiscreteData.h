#pragma once
// Where the battle constants come from: the rows of the discrete-data table, id to a
// two-dimensional int array. The config tables provide it; tests give rows of their own.
#include <cstdint>
#include <memory>
#include <vector>

namespace Corvane {

class IDiscreteData {
public:
    virtual ~IDiscreteData() = default;
    using Rows = std::vector<std::vector<int32_t>>;
    // The row's arrays, or null when the table has no row with this id.
    virtual std::shared_ptr<const Rows> GetConfig(int32_t id) const = 0;
};

class DiscreteDataConfigMap;

// The discrete-data table of the config tables as the constants' source.
class ConfigDiscreteData : public IDiscreteData {
public:
    explicit ConfigDiscreteData(const DiscreteDataConfigMap& table) : table_(table) {}
    std::shared_ptr<const Rows> GetConfig(int32_t id) const override;

private:
    const DiscreteDataConfigMap& table_;
};

}  // namespace Corvane
