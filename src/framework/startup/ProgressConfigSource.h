#pragma once
// The config tables from the bundle store, each load reported to the start-up funnel as
// progress ("3 of 24 tables, hero.conf").
#include "framework/config/BundleConfigSource.h"

namespace Corvane {

class ProgressConfigSource : public ConfigTextSource {
public:
    // A new load of `total` tables.
    void Restart(int total) {
        total_ = total;
        done_ = 0;
    }
    std::optional<std::string> LoadText(std::string_view bundle, std::string_view asset) override;
    void ReleaseBundle(std::string_view bundle) override { bundles_.ReleaseBundle(bundle); }

private:
    BundleConfigSource bundles_;
    int total_ = 0;
    int done_ = 0;
};

}  // namespace Corvane
