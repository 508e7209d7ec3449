#pragma once
// The layout pass. A change that can move or resize laid-out rects marks its rect for rebuild;
// the mark climbs to the topmost rect above it that is still placed by an enabled layout group
// (the layout root), and is dropped when that root has no enabled layout controller (a disabled
// group places nothing). Marked roots are rebuilt once each in the frame's Layout phase, before
// the canvases rebuild their graphics, or at once by ForceRebuildLayoutImmediate.
//
// A rebuild of a root runs, in order: the horizontal input of every element of the tree, children
// before parents (descending only below layout groups, the only readers of their children's
// sizes); the controllers' horizontal pass, parents before children (on one object the
// self-sizing ones first); then the vertical input and the vertical pass the same way, so a size
// set horizontally is seen by the vertical input. Marks made inside the tree being rebuilt are
// dropped (the pass is already placing it); other marks wait for the next pass.
#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/LayoutElement.h"

namespace Engine {

class RectTransform;

class LayoutRebuilder {
public:
    static void MarkLayoutForRebuild(RectTransform* rect);
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
    // Rebuilds the current world's marked roots now (the Layout phase calls it).
    static void RebuildPending();
};

// Sizes of a rect as its layout elements report them. Among the participating elements of the
// object the highest priority answers; among equal priorities the largest value; a negative value
// is no answer. Axis 0 is horizontal, 1 vertical.
class LayoutUtility {
public:
    static float GetMinSize(const RectTransform* rect, int axis);
    // At least the minimum size.
    static float GetPreferredSize(const RectTransform* rect, int axis);
    static float GetFlexibleSize(const RectTransform* rect, int axis);
    // Whether a layout group leaves the rect out: an ignorer on it says so.
    static bool IsIgnored(const RectTransform* rect);
};

}  // namespace Engine
