/*
 * Keeps one set of hooks for the whole process, built on first use.
 */
#include "framework/assets/PoolUiServices.h"

namespace Corvane {

PoolUiServices& PoolUiServices::Current() {
    static PoolUiServices services;
    return services;
}

}  // namespace Corvane
