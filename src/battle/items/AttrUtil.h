#pragma once
// The attribute arithmetic shared by items, equipment sets and roles: combat power of an
// attribute array, and the evaluation of attribute rows [id, kind, value] (kind 1 flat, kind 2
// value per 10000 of the role's base attribute).
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "framework/config/ConfigJson.h"
#include "framework/config/ConstDefine.h"

namespace Corvane {

class IEquipWearer;

class AttrUtil {
public:
    // Combat-power weights, one per attribute id; zero until the attribute table is loaded.
    static std::array<int64_t, ConstDefine::AttrCount> attrCombat;

    // Copies the attribute table's weights (the table calls this after each load).
    static void Init(std::span<const int32_t> weights);
    // The same from the loaded attribute table of the config tables.
    static void Init();
    // Installs Init as the attribute table's load hook (BattleBinding::Bind does, at start-up).
    static void BindConfig();

    // The sum over all ids of value x weight (64-bit), divided by 10000.
    static int32_t FormatAttrCombat(const AttrRow& attrs);
    static int32_t FormatSkillCombat(const IEquipWearer* role, const IntArray& skills) {
        (void)role;
        (void)skills;
        return 0;
    }
    // Evaluates rows of exactly three entries against role's base attributes; other rows and
    // kinds are skipped. An attribute id outside 0..31 raises a BattleError.
    static AttrRow FormatScaleAttr(const IEquipWearer* role, const IntArray2& rows);
    // Splits at '*' and reads each piece as a decimal 32-bit integer; a piece that is not one
    // raises a BattleError.
    static IntArray ToIntArray(std::string_view text);
};

}  // namespace Corvane
