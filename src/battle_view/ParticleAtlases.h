#pragma once
// Editor data of effect assets: the texture atlases their particle materials were packed into
// and the resources moved with them. Nothing at run time reads it.
#include <array>
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"

namespace Corvane {

class ParticleAtlases : public Engine::MonoBehaviour {
public:
    struct TextureItem {
        std::string Name;
        std::string ShaderName;
        std::array<float, 4> Color{1, 1, 1, 1};
        int32_t Index = 0;
        int32_t NumTilesX = 1;
        int32_t NumTilesY = 1;
        int32_t Depth = 0;
        std::string MatName;
    };
    struct Atlas {
        std::string EffName;
        std::vector<TextureItem> Textures;
        // Names of the materials made for the atlas.
        std::vector<std::string> Materials;
    };
    struct ConstRes {
        std::string EffName;
        std::vector<std::string> resPaths;
    };

    std::vector<Atlas> Atlases;
    std::vector<ConstRes> moveRes;
};

}  // namespace Corvane
