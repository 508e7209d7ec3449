/*
 * Describes a hero or monster row by pairing each field name with the HeroConfig member that holds
 * it. Both tables share this one list, since the table type plays no part in it.
 */
#include "framework/config/HeroConfigMap.h"

namespace Corvane {

const ConfigFieldList<HeroConfig>& HeroConfig::Fields() {
    // Built once, at the first call, then handed out by reference. Each entry names its member
    // explicitly, so its string and its member must be changed as a pair.
    static const ConfigFieldList<HeroConfig> fields = {
        {"id", &HeroConfig::id},
        {"image", &HeroConfig::image},
        {"type", &HeroConfig::type},
        {"hero_type", &HeroConfig::hero_type},
        {"camp", &HeroConfig::camp},
        {"quality", &HeroConfig::quality},
        {"ord_skill", &HeroConfig::ord_skill},
        {"skillArray", &HeroConfig::skillArray},
        {"pet_follow", &HeroConfig::pet_follow},
        {"time_dur", &HeroConfig::time_dur},
        {"role_type", &HeroConfig::role_type},
        {"equip_one", &HeroConfig::equip_one},
        {"level", &HeroConfig::level},
        {"attrs", &HeroConfig::attrs},
        {"is_melee", &HeroConfig::is_melee},
        {"main_location", &HeroConfig::main_location},
        {"boss", &HeroConfig::boss},
        {"sex", &HeroConfig::sex},
        {"admission_type", &HeroConfig::admission_type},
        {"admission_time", &HeroConfig::admission_time},
        {"admission_effects", &HeroConfig::admission_effects},
        {"mode_size", &HeroConfig::mode_size},
    };
    return fields;
}

}  // namespace Corvane
