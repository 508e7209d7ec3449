/*
 * Closes a bundle record once, so the destructor after an explicit Dispose does nothing.
 */
#include "framework/assets/AssetWrap.h"

namespace Asset {

void AssetWrap::Dispose() {
    if (disposedValue) return;
    disposedValue = true;
    Count = 0;
    if (Bundle) Bundle->Unload(true);
    Bundle.reset();
    pairs.clear();
    Dependencies.clear();
}

}  // namespace Asset
