#pragma once
// Per canvas, the graphics a raycast can hit: the enabled graphics that are raycast targets.
// Registering twice or unregistering one that is not there changes nothing, so the result never
// depends on the order of enable hooks.
#include <vector>

namespace Engine {

class Canvas;
class Graphic;

class GraphicRegistry {
public:
    static void RegisterGraphicForCanvas(Canvas* canvas, Graphic* graphic);
    static void UnregisterGraphicForCanvas(Canvas* canvas, Graphic* graphic);
    // The live registered graphics in draw order: the hierarchy order below the canvas. Worked
    // out again only after a registration change or a change of the world's tree.
    static std::vector<Graphic*> GetGraphicsForCanvas(const Canvas* canvas);
    // The same list, borrowed: valid until the next registration change or tree change.
    static const std::vector<Graphic*>& GraphicsInDrawOrder(const Canvas* canvas);
};

}  // namespace Engine
