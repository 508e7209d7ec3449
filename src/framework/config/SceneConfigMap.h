#pragma once
// Battle scene points ("scene.conf"), parsed whole and keyed by scene type. The file holds
// fixed-point raw values (thousandths); they are stored unscaled.
#include <array>
#include <cstdint>
#include <memory>

#include "framework/config/WholeFileConfig.h"
#include "math/LFloat.h"
#include "math/LVector3.h"

namespace Corvane {

// Row of "scene.conf" as written: fixed-point raw values; points are [x, y, z].
struct TempSceneConfig {
    int32_t type = 0;
    IntArray2 leftbirthList;
    IntArray2 leftarryList;
    IntArray2 rightbirthList;
    IntArray2 rightarryhList;
    IntArray2 neutralList;
    IntArray center;
    int32_t baseY = 0;
    IntArray side;

    static const ConfigFieldList<TempSceneConfig>& Fields();
};

// The stored scene row: six points per list, the centre, the ground height and four sides.
struct ScenePointConfig {
    static constexpr std::size_t kPointCount = 6;
    using PointList = std::array<LVector3, kPointCount>;

    int32_t type = 0;
    PointList leftbirthList{};
    PointList leftarryList{};
    PointList rightbirthList{};
    PointList rightarryhList{};
    PointList neutralList{};
    LVector3 center{};
    LFloat baseY{};
    std::array<LFloat, 4> side{};
};

class SceneConfigMap : public WholeFileConfig<TempSceneConfig, ScenePointConfig> {
public:
    // The points of scene `id`; nothing, without a message, when there is none.
    std::shared_ptr<const ScenePointConfig> GetConfig(int32_t id) const { return Find(id); }

protected:
    // A row with fewer than six points in a list, or a point, centre or side list that is too
    // short, is logged and refused; the rest of the file loads.
    ConfigStatus Add(std::string_view name, TempSceneConfig&& row, std::size_t line) override;
};

}  // namespace Corvane
