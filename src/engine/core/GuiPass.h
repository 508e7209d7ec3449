#pragma once
// The record of the immediate-mode GUI. Once per frame the world runs one GUI pass, in which every
// enabled, started behaviour's OnGUI lays its controls out by calling the GUI functions
// (GUILayout, engine/ui). Nothing is drawn headless: a pass records its labels, and the last
// complete pass stays readable until the next one ends. Main thread.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"

namespace Engine {

struct GuiLabel {
    // GUI space: pixels from the screen's top-left corner, y growing downwards.
    Rect position;
    std::string text;
    friend bool operator==(const GuiLabel&, const GuiLabel&) = default;
};

class GuiPass {
public:
    // Opens a pass; the labels of the one before stay readable until End.
    void Begin();
    // Closes the open pass: its labels become the last pass.
    void End();
    bool open() const { return open_; }
    // Adds a label to the open pass; false (nothing recorded) when no pass is open.
    bool AddLabel(Rect position, std::string text);
    // The labels of the open pass so far, in call order (what a layout places the next one after).
    const std::vector<GuiLabel>& current() const { return current_; }
    // The labels of the last complete pass, in call order.
    const std::vector<GuiLabel>& lastPass() const { return last_; }
    // Complete passes so far.
    uint64_t passCount() const { return passes_; }

private:
    bool open_ = false;
    std::vector<GuiLabel> current_;
    std::vector<GuiLabel> last_;
    uint64_t passes_ = 0;
};

}  // namespace Engine
