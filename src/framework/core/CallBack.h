#pragma once
// A callback without arguments (timer callbacks, completion hooks).
#include <functional>

namespace Corvane {

using CallBack = std::function<void()>;

}  // namespace Corvane
