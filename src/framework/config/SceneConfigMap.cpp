/*
 * Turns raw scene rows into fixed-size records of fixed-point points. Add first has ShortField
 * check every list length, then builds the stored record with Point and FillList, which index
 * without checks of their own, and finally inserts it under the scene type. The order matters:
 * converting an unchecked row could read past the end of a list.
 */
#include "framework/config/SceneConfigMap.h"

#include <string>

#include "framework/config/ConfigLog.h"

namespace Corvane {

const ConfigFieldList<TempSceneConfig>& TempSceneConfig::Fields() {
    static const ConfigFieldList<TempSceneConfig> fields = {
        {"type", &TempSceneConfig::type},
        {"leftbirthList", &TempSceneConfig::leftbirthList},
        {"leftarryList", &TempSceneConfig::leftarryList},
        {"rightbirthList", &TempSceneConfig::rightbirthList},
        {"rightarryhList", &TempSceneConfig::rightarryhList},
        {"neutralList", &TempSceneConfig::neutralList},
        {"center", &TempSceneConfig::center},
        {"baseY", &TempSceneConfig::baseY},
        {"side", &TempSceneConfig::side},
    };
    return fields;
}

namespace {

// Null when every list is long enough, else the name of the first field that is not.
const char* ShortField(const TempSceneConfig& row) {
    // Holds pointers to the lists, so checking a row copies none of its points.
    const std::pair<const char*, const IntArray2*> lists[] = {{"leftbirthList", &row.leftbirthList},
                                                              {"leftarryList", &row.leftarryList},
                                                              {"rightbirthList", &row.rightbirthList},
                                                              {"rightarryhList", &row.rightarryhList},
                                                              {"neutralList", &row.neutralList}};
    for (const auto& [name, list] : lists) {
        // Tested before the loop below, which indexes the first six points; a list of five is
        // reported by name, and points after the sixth are neither checked nor used.
        if (list->size() < ScenePointConfig::kPointCount) return name;
        for (std::size_t k = 0; k < ScenePointConfig::kPointCount; ++k)
            if ((*list)[k].size() < 3) return name;
    }
    if (row.center.size() < 3) return "center";
    if (row.side.size() < 4) return "side";
    return nullptr;
}

// The leading true marks the numbers as raw, so 1500 is stored as it is and stands for 1.5. The
// caller guarantees at least three values.
LVector3 Point(const IntArray& raw) { return LVector3(true, raw[0], raw[1], raw[2]); }

// The loop runs over the output's size, so raw must hold at least that many points.
void FillList(ScenePointConfig::PointList& out, const IntArray2& raw) {
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = Point(raw[k]);
}

}  // namespace

ConfigStatus SceneConfigMap::Add(std::string_view name, TempSceneConfig&& row, std::size_t line) {
    if (const char* field = ShortField(row)) {
        ConfigLog::Error(TableName() + ": row " + std::string(name) + " (type " + std::to_string(row.type) +
                         ") field " + field + " has too few points or values; row refused");
        // Ok is returned although nothing was inserted, so that one bad row does not fail the
        // whole load.
        return ConfigStatus::Ok();
    }
    auto scene = std::make_shared<ScenePointConfig>();
    scene->type = row.type;
    scene->baseY = LFloat(true, row.baseY);
    scene->center = Point(row.center);
    // Reads four values, the minimum ShortField demands of side; further ones are dropped.
    for (std::size_t i = 0; i < scene->side.size(); ++i) scene->side[i] = LFloat(true, row.side[i]);
    FillList(scene->leftbirthList, row.leftbirthList);
    FillList(scene->leftarryList, row.leftarryList);
    FillList(scene->rightbirthList, row.rightbirthList);
    FillList(scene->rightarryhList, row.rightarryhList);
    FillList(scene->neutralList, row.neutralList);
    return Insert(row.type, std::move(scene), line);
}

}  // namespace Corvane
