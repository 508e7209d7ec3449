/*
 * Chooses each folder at the time of the call, so an override set later applies from the next call
 * on.
 */
#include "framework/lua/LuaHostPaths.h"

#include "engine/core/Application.h"

namespace Corvane {

std::string LuaHostPaths::ProjectLuaRoot() {
    return projectLuaRoot.empty() ? Engine::Application::dataPath() + "/Script/LuaScripts" : projectLuaRoot;
}

std::string LuaHostPaths::FrameworkRoot() {
    return frameworkRoot.empty() ? Engine::Application::dataPath() + "/Corvane" : frameworkRoot;
}

}  // namespace Corvane
