#pragma once
// How the UI manager clears and sorts a page (see XUIManager).
#include <cstdint>

namespace Corvane {

enum class UILayer : int32_t { Item = -1, Inner = 0, Full = 1, Half = 2, Pop = 3, Tips = 4 };

}  // namespace Corvane
