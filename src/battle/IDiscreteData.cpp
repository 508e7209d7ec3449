/*
 * Answers constant look-ups by passing the id straight to the config table.
 */
#include "battle/IDiscreteData.h"

#include "framework/config/DiscreteDataConfigMap.h"

namespace Corvane {

std::shared_ptr<const IDiscreteData::Rows> ConfigDiscreteData::GetConfig(int32_t id) const {
    return table_.GetConfig(id);
}

}  // namespace Corvane
