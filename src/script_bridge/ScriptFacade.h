#pragma once
// The scripts' door to the system: the static classes ZEL_IOSUtils and ZEL_Component and the
// record classes scripts construct, registered in every state the Lua host builds. Each group of
// members has its own file pair (the members, then their binding); this file only orders the
// registrations. Bind once at start-up; again does nothing more. Main thread.
namespace Engine {
class LuaState;
}

namespace Corvane::ScriptFacade {

// Adds one binder to the Lua host that runs the registrations below, in this order.
void Bind();

// Battle set-up records: BattleDataInfo, TeamData, RoleBaseData, ItemData, WearInfo
// (BattleRecordsBinding.cpp).
void RegisterBattleRecords(Engine::LuaState& state);
// LocalSave, TransformEx, ServerInfo (FrameworkRecordsBinding.cpp).
void RegisterFrameworkRecords(Engine::LuaState& state);
// ZEL_IOSUtils: versions and the web view, the SDK, network, settings record, text and logs
// (FacadeSdkBinding.cpp).
void RegisterSdkFacade(Engine::LuaState& state);
// ZEL_IOSUtils: scene and pages, idle battle and listeners, downloads, sound, language, loading,
// the helper library, UI helpers (FacadeUiBinding.cpp).
void RegisterUiFacade(Engine::LuaState& state);
// ZEL_IOSUtils: formation and roles (FacadeRolesBinding.cpp).
void RegisterRolesFacade(Engine::LuaState& state);
// ZEL_IOSUtils: battle and drops (FacadeBattleBinding.cpp).
void RegisterBattleFacade(Engine::LuaState& state);
// ZEL_Component (ZEL_ComponentBinding.cpp).
void RegisterComponentFacade(Engine::LuaState& state);

}  // namespace Corvane::ScriptFacade
