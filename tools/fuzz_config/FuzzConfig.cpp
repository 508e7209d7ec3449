// libFuzzer target for the config table readers: the same bytes as a table parsed on demand
// (line split, ids, every row converted) and as tables parsed whole.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/config/CampConfigMap.h"
#include "framework/config/ConfigLog.h"
#include "framework/config/HeroQualityUpMap.h"
#include "framework/config/SceneConfigMap.h"
#include "framework/config/SkillConfigMap.h"
#include "math/Wrap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Corvane;
    ConfigLog::SetSink([](ConfigLog::Channel, ConfigLog::Level, std::string_view) {});
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    SkillConfigMap skills;
    HeroQualityUpMap growth(1);
    if (skills.Initialize(text) && growth.Initialize(text)) {
        for (const ConfigRow& row : ConfigLineParser::Parse(text).rows) {
            skills.GetConfig(row.id);
            growth.GetAttrUp(0, Wrap::Sub(row.id, HeroQualityUpMap::KeyOffset(1)));
            growth.GetAttrUpAdd(0, Wrap::Sub(row.id, HeroQualityUpMap::KeyOffset(1)));
        }
    }
    CampConfigMap camps;
    camps.Initialize(text);
    SceneConfigMap scenes;
    scenes.Initialize(text);
    return 0;
}
