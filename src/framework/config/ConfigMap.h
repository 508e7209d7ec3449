#pragma once
// Holder of every config table, loaded in one synchronous pass from the bundle
// "battle_config" and looked up by the battle and the views.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/assets/SpriteAtlasConfigMap.h"
#include "framework/config/AttributeConfigMap.h"
#include "framework/config/CampConfigMap.h"
#include "framework/config/CampHaloConfigMap.h"
#include "framework/config/ConfigStatus.h"
#include "framework/config/ConfigTextSource.h"
#include "framework/config/DiscreteDataConfigMap.h"
#include "framework/config/EquipConfigMap.h"
#include "framework/config/ExclusiveConfigMap.h"
#include "framework/config/GameLevelMap.h"
#include "framework/config/HeroAttrConfigMap.h"
#include "framework/config/HeroConfigMap.h"
#include "framework/config/HeroQualityUpMap.h"
#include "framework/config/ItemConfigMap.h"
#include "framework/config/MapMapModelConfigMap.h"
#include "framework/config/ModelConfigMap.h"
#include "framework/config/PassiveActionConfigMap.h"
#include "framework/config/QualityConfigMap.h"
#include "framework/config/SceneConfigMap.h"
#include "framework/config/SkillConfigMap.h"
#include "framework/config/SkillEffectConfigMap.h"
#include "framework/config/SkillGroupConfigMap.h"
#include "framework/config/WarAddConfigMap.h"
#include "framework/core/MSingleton.h"

namespace Corvane {

// A plain singleton: ConfigMap::Instance() creates it on first use and runs Initialise once.
class ConfigMap : public MSingleton<ConfigMap> {
public:
    static constexpr const char* kBundle = "battle_config";

    ConfigMap() = default;
    ConfigMap(const ConfigMap&) = delete;
    ConfigMap& operator=(const ConfigMap&) = delete;

    // Fills the load list: the 24 (file, table) pairs in load order.
    void Initialise() override;

    // Loads every table of the load list in order from `source`, then gives back each bundle
    // reference the pass took. A table that fails stops the load there: the failure names the
    // file and the line, the tables after it are not loaded and the references taken so far are
    // still given back.
    ConfigStatus InitializeConfData(ConfigTextSource& source);

    // Disposes every table of the load list, in order.
    void Dispose();

    AttributeConfigMap attributeConfigMap;
    HeroAttrConfigMap heroAttrConfigMap{1};
    HeroAttrConfigMap monsterAttrConfigMap{2};
    HeroAttrConfigMap deviceAttrConfigMap{3};
    HeroConfigMap heroConfigMap{1};
    HeroConfigMap monsterConfigMap{2};
    HeroQualityUpMap heroQualityUpMap{1};
    HeroQualityUpMap deviceQualityUpMap{3};
    ModelConfigMap modelConfigMap;
    GameLevelMap levelConfigMap;
    SkillGroupConfigMap skillGroupConfigMap;
    PassiveActionConfigMap passiveActionConfigMap;
    SkillConfigMap skillConfigMap;
    SkillEffectConfigMap skillEffectConfigMap;
    ItemConfigMap itemConfigMap;
    EquipConfigMap equipConfigMap;
    ExclusiveConfigMap exclusiveConfigMap;
    WarAddConfigMap warAddConfigMap;
    QualityConfigMap qualityConfigMap;
    CampConfigMap campConfigMap;
    CampHaloConfigMap campHaloConfigMap;
    DiscreteDataConfigMap discreteDataConfigMap;
    MapMapModelConfigMap mapMapModelConfigMap;
    SceneConfigMap sceneConfigMap;
    // The bundle store's atlas table; loaded by the start-up, not by the load list.
    SpriteAtlasConfigMap spriteAtlasConfigMap;

    std::vector<std::pair<std::string, BaseConfig*>> configList;
    int32_t configCount = 0;
};

}  // namespace Corvane
