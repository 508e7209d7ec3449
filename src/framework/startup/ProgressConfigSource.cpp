/*
 * Forwards each table load to the bundle store, then reports it as progress whether or not text
 * came back.
 */
#include "framework/startup/ProgressConfigSource.h"

#include "framework/startup/StartUpFunnel.h"

namespace Corvane {

std::optional<std::string> ProgressConfigSource::LoadText(std::string_view bundle, std::string_view asset) {
    std::optional<std::string> text = bundles_.LoadText(bundle, asset);
    StartUpFunnel::Progress(++done_, total_, asset);
    return text;
}

}  // namespace Corvane
