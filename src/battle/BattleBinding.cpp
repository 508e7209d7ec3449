/*
 * Binds the rules, then the attribute arithmetic, and runs AttrUtil::Init at once only when combat
 * attribute rows are already loaded.
 */
#include "battle/BattleBinding.h"

#include "battle/items/AttrUtil.h"
#include "battle/rules/BattleRules.h"
#include "framework/config/ConfigMap.h"

namespace Corvane::BattleBinding {

void Bind() {
    BattleRules::Bind();
    AttrUtil::BindConfig();
    const ConfigMap* tables = ConfigMap::Instance();
    if (tables && !tables->attributeConfigMap.GetAttrCombat().empty()) AttrUtil::Init();
}

}  // namespace Corvane::BattleBinding
