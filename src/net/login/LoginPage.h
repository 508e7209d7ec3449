#pragma once
// The login scene's page: builds the tree of the login screen (buttons, texts, the dialog, the
// consent panel, the login groups, the debug server list) under `parent` and a GameLogin on its
// root with every reference assigned. The login scene's builder and the tests use it. The packed
// page (bundle kLoginPageName, a prefab of the same name) carries the same tree; the login scene
// takes it from the package when there, the built one otherwise.
#include <filesystem>

#include "engine/core/Transform.h"
#include "net/login/GameLogin.h"

namespace Engine {
class Prefab;
}

namespace Corvane {

inline constexpr const char* kLoginPageName = "ui_page_login";

GameLogin* BuildLoginPage(Engine::Transform* parent = nullptr);
// The packed page's tree under `parent`; null (nothing left in the world) when its root has no
// GameLogin. Needs the prefab types of the UI and GameLogin::RegisterPrefabType.
GameLogin* InstantiateLoginPage(const Engine::Prefab& page, Engine::Transform* parent = nullptr);
// The packed page of the package folder's bundle; null when the package has none (nothing
// logged: the caller builds the page) or the bundle holds no such page (logged).
GameLogin* LoadLoginPage(const std::filesystem::path& packageFolder, Engine::Transform* parent = nullptr);

}  // namespace Corvane
