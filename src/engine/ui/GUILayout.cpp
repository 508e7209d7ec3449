/*
 * Measures a label's text with the world's shared generator, then adds it to the open GUI pass as
 * a rectangle under the previous one. No cursor is stored: the pass's own list of placed labels
 * serves as one.
 */
#include "engine/ui/GUILayout.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/PerWorld.h"
#include "engine/ui/TextGenerator.h"

namespace Engine {

void GUILayout::Label(std::string_view text) {
    World* world = World::Current();
    if (world == nullptr || !world->gui().open()) {
        Log::Error("GUILayout.Label: GUI functions can only be called from OnGUI");
        return;
    }
    TextGenerationSettings settings;
    settings.font = Font::Default();
    settings.fontSize = kFontSize;
    settings.richText = true;
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    // One generator per world: measuring reuses its scratch instead of allocating per label.
    TextGenerator& generator = OfCurrentWorld<TextGenerator>();
    const float width = generator.GetPreferredWidth(text, settings);
    const float height = generator.GetPreferredHeight(text, settings);
    const auto& placed = world->gui().current();
    // The first label starts at 0; if it ends at y 16, the next one starts at 16.
    const float top = placed.empty() ? 0.0f : placed.back().position.yMax();
    world->gui().AddLabel(Rect{0, top, width, height}, std::string(text));
}

}  // namespace Engine
