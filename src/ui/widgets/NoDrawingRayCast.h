#pragma once
// A graphic that takes pointer hits and draws nothing: its mesh is always empty. Used as an
// invisible hit area (the press catcher of ButtonScale).
#include <memory>

#include "engine/ui/Graphic.h"

namespace Corvane {

class NoDrawingRayCast : public Engine::Graphic {
public:
    std::unique_ptr<Engine::Component> Clone() const override {
        return std::make_unique<NoDrawingRayCast>(*this);
    }

protected:
    void OnPopulateMesh(Engine::VertexHelper& vh) override { vh.Clear(); }
};

}  // namespace Corvane
