#pragma once
// Hero and monster rows ("hero.conf", type 1; "monster.conf", type 2), parsed on demand.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/config/OnDemandConfig.h"

namespace Corvane {

// Row of "hero.conf" and "monster.conf": one role's config.
struct HeroConfig {
    int32_t id = 0;     // role config id
    int32_t image = 0;  // id of the role's model row
    int32_t type = 0;
    int32_t hero_type = 0;  // 1 marks a device
    int32_t camp = 0;       // camp number
    int32_t quality = 0;    // quality grade
    int32_t ord_skill = 0;  // skill group added after skillArray
    IntArray skillArray;    // skill group ids
    IntArray pet_follow;    // config ids of the role's pets
    int32_t time_dur = 0;   // lifetime of a summoned role, fixed-point raw (thousandths of a second)
    int32_t role_type = 0;  // role class matched by exclusive equipment
    int32_t equip_one = 0;  // exclusive equipment id
    int32_t level = 0;
    IntArray attrs;  // per attribute, a factor per 10000 on the level row
    int32_t is_melee = 0;
    int32_t main_location = 0;  // location key of a battle's extra attributes
    int32_t boss = 0;
    int32_t sex = 0;
    int32_t admission_type = 0;  // entrance kind
    int32_t admission_time = 0;
    std::string admission_effects;  // entrance effect asset
    int32_t mode_size = 0;          // model scale in thousandths

    static const ConfigFieldList<HeroConfig>& Fields();
};

class HeroConfigMap : public OnDemandConfig<HeroConfig> {
public:
    explicit HeroConfigMap(int32_t type) : type(type) {}

    // The row of `id`, converted at its first lookup and kept; nothing when there is none.
    std::shared_ptr<const HeroConfig> GetHeroConfig(int32_t id) { return Lookup(id); }

    int32_t type;  // 1 heroes, 2 monsters
};

}  // namespace Corvane
