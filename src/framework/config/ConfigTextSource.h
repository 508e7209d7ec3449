#pragma once
// Where the config tables come from: text assets of a bundle. The bundle store answers it in
// the client; tests and tools answer it from memory or a folder.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Corvane {

// A table file's text handed on without a copy: `text` stays valid while `owner` is held.
struct ConfigText {
    std::shared_ptr<const void> owner;
    std::string_view text;
};

class ConfigTextSource {
public:
    virtual ~ConfigTextSource() = default;
    // The text asset `asset` of bundle `bundle`, loaded synchronously; nothing when the bundle
    // or the asset is missing. Every call holds one reference on the bundle, found or not,
    // until a matching ReleaseBundle.
    virtual std::optional<std::string> LoadText(std::string_view bundle, std::string_view asset) = 0;
    // The same load, the text shared with whoever already holds it. By default LoadText's
    // string, moved into a shared owner.
    virtual std::optional<ConfigText> LoadShared(std::string_view bundle, std::string_view asset) {
        std::optional<std::string> loaded = LoadText(bundle, asset);
        if (!loaded) return std::nullopt;
        auto owned = std::make_shared<const std::string>(std::move(*loaded));
        return ConfigText{owned, *owned};
    }
    // Gives back one reference taken by LoadText.
    virtual void ReleaseBundle(std::string_view bundle) = 0;
};

}  // namespace Corvane
