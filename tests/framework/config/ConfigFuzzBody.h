#pragma once
// What the config fuzz target does with one input, shared with the corpus test of the normal
// suite: the bytes as the file of every one of the 24 tables, loaded as the start-up loads them
// (the text shared, without padding behind it), then every row id the line parser finds looked
// up in every table. Any input must end here without a crash or a sanitizer report.
#include <memory>
#include <string_view>
#include <vector>

#include "framework/config/ConfigLineParser.h"
#include "framework/config/ConfigLog.h"
#include "framework/config/ConfigMap.h"
#include "math/Wrap.h"

namespace ConfigFuzz {

inline void LookUp(Corvane::ConfigMap& m, int32_t id) {
    using namespace Corvane;
    using Wrap::Sub;
    m.heroAttrConfigMap.GetHeroAttr(Sub(id, HeroAttrConfigMap::KeyOffset(1)));
    m.monsterAttrConfigMap.GetHeroAttr(Sub(id, HeroAttrConfigMap::KeyOffset(2)));
    m.deviceAttrConfigMap.GetHeroAttr(Sub(id, HeroAttrConfigMap::KeyOffset(3)));
    m.heroConfigMap.GetHeroConfig(id);
    m.monsterConfigMap.GetHeroConfig(id);
    m.heroQualityUpMap.GetAttrUp(0, Sub(id, HeroQualityUpMap::KeyOffset(1)));
    m.heroQualityUpMap.GetAttrUpAdd(0, Sub(id, HeroQualityUpMap::KeyOffset(1)));
    m.deviceQualityUpMap.GetAttrUp(0, Sub(id, HeroQualityUpMap::KeyOffset(3)));
    m.deviceQualityUpMap.GetAttrUpAdd(0, Sub(id, HeroQualityUpMap::KeyOffset(3)));
    m.modelConfigMap.GetModelConfig(id);
    m.levelConfigMap.GetLevelConfig(id);
    m.levelConfigMap.GetChapterList(id);
    m.skillGroupConfigMap.GetConfig(id);
    m.passiveActionConfigMap.GetConfig(id);
    m.skillConfigMap.GetConfig(id);
    m.skillEffectConfigMap.GetConfig(id);
    m.itemConfigMap.GetConfig(id);
    m.equipConfigMap.GetConfig(id);
    m.exclusiveConfigMap.GetConfig(id);
    m.warAddConfigMap.GetConfig(id);
    m.qualityConfigMap.GetConfig(id);
    m.campConfigMap.GetConfig(id);
    m.campHaloConfigMap.GetConfig(id);
    m.discreteDataConfigMap.GetConfig(id);
    m.mapMapModelConfigMap.GetMapModelConfig(id);
    m.sceneConfigMap.GetConfig(id);
}

// Returns the number of tables (of 24) that loaded the bytes.
inline int ProbeTables(std::string_view bytes) {
    using namespace Corvane;
    ConfigLog::SetSink([](ConfigLog::Channel, ConfigLog::Level, std::string_view) {});
    // An exact-size heap copy: a read past the text is a sanitizer report.
    auto exact = std::make_shared<const std::vector<char>>(bytes.begin(), bytes.end());
    const ConfigText shared{exact, std::string_view(exact->data(), exact->size())};
    int loaded = 0;
    ConfigMap map;
    map.Initialise();
    for (auto& [file, table] : map.configList) loaded += table->InitializeShared(shared) ? 1 : 0;
    for (const ConfigRow& row : ConfigLineParser::Parse(shared.text).rows) LookUp(map, row.id);
    for (int32_t key = -1; key <= 8; ++key) LookUp(map, key);  // the keys of the whole-file tables
    map.attributeConfigMap.GetAttrCombat();
    map.Dispose();
    ConfigLog::SetSink({});
    return loaded;
}

}  // namespace ConfigFuzz
