#pragma once
// The stand-in for the login page, the login reply and the resource start, until they are built:
// on the login scene it sets the login status and notice the demo settings give, then does what
// the resource start does (language reload, the Lua state with "Main.lua" and `Main`, the modules
// "Logic/Network" with `Network.Start` and "Game/XGame", UPDATE_OVER, "game_luastarted").
#include <cstdint>
#include <string>

#include "engine/core/MonoBehaviour.h"

namespace Corvane::Client {

class DemoLogin : public Engine::MonoBehaviour {
public:
    void Start() override;

    int32_t state = 0;
    std::string notice;
};

}  // namespace Corvane::Client
