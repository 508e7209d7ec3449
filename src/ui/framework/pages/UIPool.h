#pragma once
// A pool of window objects under its own root "uipool": windows taken by page name and given
// back by their window.
#include <string>

#include "framework/assets/PoolBase.h"

namespace Corvane {
class XUIBaseWindow;
}  // namespace Corvane

namespace Corvane::Pages {

class UIPool : public PoolBase {
public:
    explicit UIPool(GamePoolManager* manager) : PoolBase(manager) { Init("uipool"); }

    // The window of "<name>.ui" from this pool; null when the asset is missing or carries none.
    XUIBaseWindow* GetUIToCache(const std::string& name, bool isSelf);
    // Deactivates the window's object and parks it under its name (not as a reserve).
    void RetrunToCache(XUIBaseWindow* window);
    using PoolBase::RetrunToCache;
};

}  // namespace Corvane::Pages
