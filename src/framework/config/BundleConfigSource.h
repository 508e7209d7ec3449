#pragma once
// The table files as text assets of the bundle store: "<bundle>.asset/<file>" loaded through the
// loading facade, released by bare bundle name. Outside bundle mode nothing loads.
#include <cstdint>

#include "framework/config/ConfigTextSource.h"

namespace Corvane {

class BundleConfigSource : public ConfigTextSource {
public:
    std::optional<std::string> LoadText(std::string_view bundle, std::string_view asset) override;
    // The text asset's own bytes, kept alive by the asset.
    std::optional<ConfigText> LoadShared(std::string_view bundle, std::string_view asset) override;
    // Releases a reference only when a load took one: a load that found no bundle took none,
    // and releasing for it would drop a reference someone else holds.
    void ReleaseBundle(std::string_view bundle) override;

private:
    int32_t held = 0;
};

}  // namespace Corvane
