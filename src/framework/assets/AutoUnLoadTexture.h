#pragma once
// Put on an image's object by the facade's setters: the bundle whose reference the object
// holds, released 2 s after the object is destroyed. A copy of the object carries no claim:
// only the load that tagged the original took the reference.
#include <memory>
#include <string>

#include "engine/core/MonoBehaviour.h"

namespace Asset {

class AutoUnLoadTexture : public Engine::MonoBehaviour {
public:
    std::string abName;

    void OnDestroy() override;
    std::unique_ptr<Engine::Component> Clone() const override;
};

}  // namespace Asset
