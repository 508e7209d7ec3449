#pragma once
// The login scene's page: builds the tree of the login screen (buttons, texts, the dialog, the
// consent panel, the login groups, the debug server list) under `parent` and a GameLogin on its
// root with every reference assigned. The login scene's builder and the tests use it.
#include "engine/core/Transform.h"
#include "net/login/GameLogin.h"

namespace Corvane {

GameLogin* BuildLoginPage(Engine::Transform* parent = nullptr);

}  // namespace Corvane
