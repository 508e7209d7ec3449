#pragma once
// Where the config tables come from: text assets of a bundle. The bundle store answers it in
// the client; tests and tools answer it from memory or a folder.
#include <optional>
#include <string>
#include <string_view>

namespace Corvane {

class ConfigTextSource {
public:
    virtual ~ConfigTextSource() = default;
    // The text asset `asset` of bundle `bundle`, loaded synchronously; nothing when the bundle
    // or the asset is missing. Every call holds one reference on the bundle, found or not,
    // until a matching ReleaseBundle.
    virtual std::optional<std::string> LoadText(std::string_view bundle, std::string_view asset) = 0;
    // Gives back one reference taken by LoadText.
    virtual void ReleaseBundle(std::string_view bundle) = 0;
};

}  // namespace Corvane
