/*
 * Binds the SDK, network, settings and text functions to the script class ZEL_IOSUtils.
 * RegisterSdkFacade opens the class once and passes the same builder by reference through five
 * helpers, each of which adds one group of names. Parameterless getters are mostly bound as
 * read-only properties, single-value setters as write-only ones, and the rest as functions. The
 * current server record is the exception: it has a hand-written Lua function that pushes a handle
 * instead of a plain conversion of the return value.
 */
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"
#include "framework/startup/ServerInfo.h"
#include "net/ByteBuffer.h"
#include "script_bridge/FacadeSdk.h"
#include "script_bridge/ScriptFacade.h"

namespace Corvane::ScriptFacade {

namespace {

namespace Z = ZEL_IOSUtils;

// The current server record as a live object: the script's object follows the launch
// component's record and reads as destroyed once there is none.
int PushServerInfo(lua_State* L) {
    // Called for its error alone; the reference it returns is dropped. Without this line a script
    // would receive an object that already reads as destroyed instead of an error naming the
    // member.
    Z::ZEL_ServerInfo();  // raises when there is no record
    // The handle carries an empty tag, not an address. LuaResolve turns the tag into the current
    // record, so a replaced record is followed and no stale pointer is left in the script.
    Engine::PushHandle<ServerInfo>(L, Z::CurrentServerRecord{});
    // Tells Lua that one value, the handle pushed above, is the result.
    return 1;
}

// ZEL_Pause is the one property here that scripts can also write. It is a reference to the launch
// log's counter, so the two lambdas read and change that counter itself: after a script sets it to
// 12, the log sees 12 paused seconds.
void RegisterVersions(Engine::StaticClassBuilder& c) {
    c.StaticReadOnly("ZEL_Version", &Z::ZEL_Version)
        .StaticReadOnly("ZEL_CurrVersion", &Z::ZEL_CurrVersion)
        .StaticProperty("ZEL_Pause", [] { return Z::ZEL_Pause; }, [](int32_t value) { Z::ZEL_Pause = value; })
        .Function("ZEL_DisposeMgr", &Z::ZEL_DisposeMgr)
        .Function("ZEL_DisposeObject", &Z::ZEL_DisposeObject)
        .Function("ZEL_OpenUrl", &Z::ZEL_OpenUrl);
}

void RegisterSdk(Engine::StaticClassBuilder& c) {
    using GouMai5 = void (*)(const std::string&, const std::string&, int32_t, int64_t, const std::string&);
    using GouMai11 = void (*)(const std::string&, const std::string&, int32_t, int64_t, const std::string&, int32_t,
                              int32_t, const std::string&, const std::string&, const std::string&,
                              const std::string&);
    using Collect2 = void (*)(int32_t, int32_t);
    using Collect3 = void (*)(int32_t, int32_t, int32_t);
    // ZEL_GouMai and ZEL_CollectData are overloaded, so their bare address would be ambiguous; the
    // casts pick one signature each. Both overloads are registered under the same script name.
    // When a parameter in the header changes, the matching alias above must change with it or the
    // cast no longer compiles.
    c.Function("ZEL_GouMai", GouMai5(&Z::ZEL_GouMai))
        .Function("ZEL_GouMai", GouMai11(&Z::ZEL_GouMai))
        .Function("ZEL_CollectData", Collect2(&Z::ZEL_CollectData))
        .Function("ZEL_CollectData", Collect3(&Z::ZEL_CollectData))
        .Function("ZEL_ChangeAccount", &Z::ZEL_ChangeAccount)
        .Function("GameToSwitchAccount", &Z::GameToSwitchAccount)
        .Function("ZEL_Login", &Z::ZEL_Login)
        .Function("ZEL_Logout", &Z::ZEL_Logout)
        .Function("ZEL_Exit", &Z::ZEL_Exit)
        .Function("ZEL_Advert", &Z::ZEL_Advert)
        .Function("ZEL_VQEnterGame", &Z::ZEL_VQEnterGame)
        .Function("ZEL_Service", &Z::ZEL_Service)
        .Function("ZEL_Center", &Z::ZEL_Center)
        .Function("ZEL_GetPushState", &Z::ZEL_GetPushState)
        .Function("ZEL_SetPushState", &Z::ZEL_SetPushState)
        .Function("ZEL_Ta", &Z::ZEL_Ta)
        .Function("ZEL_FBAndAF", &Z::ZEL_FBAndAF)
        .Function("ZEL_AF", &Z::ZEL_AF)
        .Function("ZEL_FB", &Z::ZEL_FB)
        .Function("ZEL_NAVERSDK", &Z::ZEL_NAVERSDK)
        .Function("ZEL_Agree", &Z::ZEL_Agree)
        .Function("ZEL_Consume", &Z::ZEL_Consume)
        .Function("ZEL_LogType", &Z::ZEL_LogType)
        .Function("ZEL_JumpAPP", &Z::ZEL_JumpAPP)
        .Function("ZEL_FireBase", &Z::ZEL_FireBase)
        .Function("ZEL_KQAIHelper", &Z::ZEL_KQAIHelper)
        .Function("ZEL_BindState", &Z::ZEL_BindState)
        .Function("ZEL_StartBind", &Z::ZEL_StartBind)
        .Function("ZEL_DeleteBind", &Z::ZEL_DeleteBind);
}

// The binding kind does not follow from the name: ZEL_GetSysUrl and ZEL_IsLoginIn are properties,
// while ZEL_GetReconState and ZEL_GetRunPlatform are functions. Switching a member from one kind
// to the other changes how scripts must write its use.
void RegisterNetwork(Engine::StaticClassBuilder& c) {
    c.StaticReadOnly("ZEL_IsLoginIn", &Z::ZEL_IsLoginIn)
        .Function("ZEL_SendMessage", &Z::ZEL_SendMessage)
        .Function("ZEL_SendConnect", &Z::ZEL_SendConnect)
        .Function("ZEL_CloseNetworkConnect", &Z::ZEL_CloseNetworkConnect)
        .Function("ZEL_ShowConnectPage", &Z::ZEL_ShowConnectPage)
        .Function("ZEL_GetReconState", &Z::ZEL_GetReconState)
        .Function("ZEL_ReSend", &Z::ZEL_ReSend)
        .Function("ZEL_ReLogin", &Z::ZEL_ReLogin)
        .Function("ZEL_GetServerList", &Z::ZEL_GetServerList)
        .Function("ZEL_GetNotice", &Z::ZEL_GetNotice)
        .Function("ZEL_Report", &Z::ZEL_Report)
        .Function("ZEL_ClickLog", &Z::ZEL_ClickLog)
        .Function("ZEL_Guid", &Z::ZEL_Guid)
        .Function("ZEL_PostLaunch", &Z::ZEL_PostLaunch)
        .Function("ZEL_GetRunPlatform", &Z::ZEL_GetRunPlatform)
        .Function("ZEL_GetSdkClient", &Z::ZEL_GetSdkClient)
        .StaticReadOnly("ZEL_GetSysUrl", &Z::ZEL_GetSysUrl)
        .Function("ZEL_ServerInfo", &PushServerInfo);
}

// The last three entries are write-only and have no getter here, so values such as ZEL_UserId flow
// from the script to the settings and are not offered back. The others run their getter to fetch
// the value.
void RegisterSettings(Engine::StaticClassBuilder& c) {
    c.StaticReadOnly("ZEL_VQlogin", &Z::ZEL_VQlogin)
        .StaticReadOnly("ZEL_AccountId", &Z::ZEL_AccountId)
        .StaticReadOnly("ZEL_Token", &Z::ZEL_Token)
        .StaticReadOnly("ZEL_DeviceModel", &Z::ZEL_DeviceModel)
        .StaticReadOnly("ZEL_DeviceMemory", &Z::ZEL_DeviceMemory)
        .StaticReadOnly("ZEL_MacAddr", &Z::ZEL_MacAddr)
        .StaticReadOnly("ZEL_NetWorkType", &Z::ZEL_NetWorkType)
        .StaticReadOnly("ZEL_AreaId", &Z::ZEL_AreaId)
        .StaticReadOnly("ZEL_AppId", &Z::ZEL_AppId)
        .StaticReadOnly("ZEL_TpUid", &Z::ZEL_TpUid)
        .StaticReadOnly("ZEL_OpenId", &Z::ZEL_OpenId)
        .StaticReadOnly("ZEL_FBUrl", &Z::ZEL_FBUrl)
        .StaticReadOnly("ZEL_CountryCode", &Z::ZEL_CountryCode)
        .StaticReadOnly("ZEL_AFId", &Z::ZEL_AFId)
        .StaticReadOnly("ZEL_IP", &Z::ZEL_IP)
        .StaticReadOnly("ZEL_OS", &Z::ZEL_OS)
        .StaticReadOnly("ZEL_HeadImgUrl", &Z::ZEL_HeadImgUrl)
        .StaticReadOnly("ZEL_ParamList", &Z::ZEL_ParamList)
        .StaticReadOnly("ZEL_Area", &Z::ZEL_Area)
        .StaticReadOnly("ZEL_CheckState", &Z::ZEL_CheckState)
        .StaticReadOnly("ZEL_IsSupportSwitch", &Z::ZEL_IsSupportSwitch)
        .StaticReadOnly("ZEL_IsEditor", &Z::ZEL_IsEditor)
        .StaticWriteOnly("ZEL_UserId", &Z::ZEL_UserId)
        .StaticWriteOnly("ZEL_UserName", &Z::ZEL_UserName)
        .StaticWriteOnly("ZEL_IsFixMode", &Z::ZEL_IsFixMode);
}

// ZEL_GetBytes and ZEL_GetString exchange a vector of bytes with the script, so the text
// conversion happens on the C++ side.
void RegisterText(Engine::StaticClassBuilder& c) {
    c.Function("ZEL_GetBytes", &Z::ZEL_GetBytes)
        .Function("ZEL_GetString", &Z::ZEL_GetString)
        .Function("ZEL_MD5", &Z::ZEL_MD5)
        .Function("ZEL_Log", &Z::ZEL_Log)
        .Function("ZEL_LogWarning", &Z::ZEL_LogWarning)
        .Function("ZEL_LogError", &Z::ZEL_LogError);
}

}  // namespace

// Every helper must receive this same builder. A new member belongs in the helper for its group,
// and a new group needs a call here, otherwise its names never reach the scripts.
void RegisterSdkFacade(Engine::LuaState& state) {
    Engine::StaticClassBuilder c = Engine::BeginStaticClass(state.L(), "ZEL_IOSUtils");
    RegisterVersions(c);
    RegisterSdk(c);
    RegisterNetwork(c);
    RegisterSettings(c);
    RegisterText(c);
}

}  // namespace Corvane::ScriptFacade
