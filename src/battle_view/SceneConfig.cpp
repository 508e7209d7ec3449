/*
 * Reads a scene's battle bounds, chapter points and ground height from its child objects once the
 * component wakes; a missing child leaves the fields it would fill as they were.
 */
#include "battle_view/SceneConfig.h"

#include <charconv>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace Corvane {
namespace {

// The whole name as a decimal integer.
bool ParseId(const std::string& name, int32_t& id) {
    const char* end = name.data() + name.size();
    const auto [at, error] = std::from_chars(name.data(), end, id);
    // Parsing stops at the first character that is not a digit, so without the end check "12a"
    // would pass as 12.
    return error == std::errc() && at == end && !name.empty();
}

}  // namespace

void SceneConfig::Init() {
    Engine::Transform* self = transform();
    if (Engine::Transform* sides = self->Find("Side")) {
        auto local = [sides](const char* name, bool z, float& out) {
            if (Engine::Transform* t = sides->Find(name)) out = z ? t->localPosition().z : t->localPosition().x;
        };
        local("DownSide", true, side[0]);
        local("UpSide", true, side[1]);
        local("LeftSide", false, side[2]);
        local("RightSide", false, side[3]);
    }
    if (Engine::Transform* chapters = self->Find("ChapterList")) {
        for (Engine::Transform* child : chapters->children()) {
            int32_t id = 0;
            if (!ParseId(child->gameObject()->name(), id)) continue;
            // The first child with an id keeps it; a later duplicate is logged and dropped.
            if (!nodePoint.emplace(id, child).second) Engine::Log::Error("Exists Point Id:" + std::to_string(id));
        }
    }
    // World height, so it depends on where the map stands at this moment.
    if (center) baseY = center->position().y;
}

}  // namespace Corvane
