#pragma once
// Base of the asset core's managers: the same rules as Corvane::Singleton. (The holder objects
// are always kept across scene loads: the client always runs as a playing application.)
#include "framework/core/Singleton.h"

namespace Asset {

template <class T>
using AssetSingleton = Corvane::Singleton<T>;

}  // namespace Asset
