#pragma once
#include <cstdint>

namespace Corvane {

// What a UIButtonSound plays for.
enum class ClickType : int32_t { Button = 0, Toggle = 1, None = -1 };

}  // namespace Corvane
