#pragma once
// The immediate-mode GUI's automatic layout, called from OnGUI: each control is placed below the
// ones laid out before it in the same pass, at the screen's left edge, sized to its content. The
// frame's GUI pass (GuiPass) records what was laid out. Main thread.
#include <string_view>

namespace Engine {

class GUILayout {
public:
    // The size of the GUI's text when no size tag says otherwise (pixels).
    static constexpr int kFontSize = 14;

    // A text label in the Default font, with rich text (so "<size=50>" sets a 50-pixel size), as
    // wide as its widest line and as tall as its lines. Outside a GUI pass it is refused with an
    // error line.
    static void Label(std::string_view text);
};

}  // namespace Engine
