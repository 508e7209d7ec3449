#pragma once
// ZEL_IOSUtils, versions, the web view, the publisher SDK, network, the settings record, text and
// logs: the members scripts reach through the facade. Most forward to one manager (SdkManager,
// the network manager, AppConstLua, UtilLua); a missing target raises an error naming the member
// and the target, thrown for the binding layer to hand to the script. Main thread.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/lua/LuaFunction.h"
#include "framework/startup/LaunchLog.h"

namespace Corvane {
class ByteBuffer;
struct ServerInfo;
}  // namespace Corvane

namespace Corvane::ZEL_IOSUtils {

// ---- Versions, disposal, the native web view ----

int32_t ZEL_Version();         // the script interface version
std::string ZEL_CurrVersion();  // the installed resource version
// The seconds the scripts count as paused; the launch log's session time leaves them out.
inline int32_t& ZEL_Pause = LaunchLog::scriptPausedSeconds;
void ZEL_DisposeMgr();
// Disposes the object pool's entry of that name at level Clear, when there is one; gc is unused.
void ZEL_DisposeObject(const std::string& name, bool gc);
// Opens the native web view on url; a failing native call is raised to the caller.
void ZEL_OpenUrl(const std::string& url);

// ---- Publisher SDK (SdkManager) ----

void ZEL_GouMai(const std::string& name, const std::string& id, int32_t amount, int64_t count,
                const std::string& order);
void ZEL_GouMai(const std::string& name, const std::string& id, int32_t amount, int64_t count,
                const std::string& order, int32_t lv, int32_t vip, const std::string& uname,
                const std::string& backUrl, const std::string& sign, const std::string& orderid);
void ZEL_CollectData(int32_t type, int32_t lv);
void ZEL_CollectData(int32_t type, int32_t lv, int32_t vip);
// Area 3: the game's account switch; area 16: the area's own; elsewhere the SDK's.
void ZEL_ChangeAccount(int32_t type);
// Area 3: the game's account switch; elsewhere the SDK's.
void GameToSwitchAccount(int32_t type);
void ZEL_Login(int32_t type);
void ZEL_Logout();
void ZEL_Exit();
// The SDK keeps nothing of the callback and never calls it.
void ZEL_Advert(Engine::LuaFunction callback);
void ZEL_VQEnterGame(int32_t lv, int32_t vipLv);
// Note the order: vipLv first; each value reaches the parameter of its own name.
void ZEL_Service(int32_t vipLv, int32_t lv);
void ZEL_Center(int32_t vipLv, int32_t lv);
bool ZEL_GetPushState(int32_t type);
void ZEL_SetPushState(int32_t type, bool state);
void ZEL_Ta(const std::string& name, const std::string& json);
// Analytics from a JSON object text, its members in document order, each logged: FB takes the
// parsed values, AF their plain texts, FBAndAF both (FB first). An empty text does nothing; a
// text that is not a JSON object raises an error and sends nothing.
void ZEL_FBAndAF(const std::string& name, const std::string& json);
void ZEL_AF(const std::string& name, const std::string& json);
void ZEL_FB(const std::string& name, const std::string& json);
void ZEL_NAVERSDK();
void ZEL_Agree(int32_t type);
void ZEL_Consume();
int32_t ZEL_LogType();
void ZEL_JumpAPP(int32_t type, const std::string& url);
void ZEL_FireBase(const std::string& type, const std::string& json);
void ZEL_KQAIHelper(int32_t lv);
// Area 16: the SDK's answer; every other area: false.
bool ZEL_BindState(int32_t type);
// Area 3: the server's bind request (the network manager answers function once); elsewhere the
// SDK's account link (SdkManager answers it once).
void ZEL_StartBind(int32_t type, Engine::LuaFunction function);
// Area 16: the SDK's unlink, answered once; elsewhere nothing, function never called.
void ZEL_DeleteBind(int32_t type, Engine::LuaFunction function);

// ---- Network and reconnection (the network manager) ----

bool ZEL_IsLoginIn();
void ZEL_SendMessage(ByteBuffer& buffer);
void ZEL_SendConnect();
void ZEL_CloseNetworkConnect();
void ZEL_ShowConnectPage(int32_t type);
// The reconnection window exists and its object is active in the hierarchy.
bool ZEL_GetReconState();
void ZEL_ReSend();
void ZEL_ReLogin(const std::string& serverId, int32_t languageType);
void ZEL_GetServerList(Engine::LuaFunction callback);
void ZEL_GetNotice(Engine::LuaFunction callback);
void ZEL_Report(const std::string& content);
void ZEL_ClickLog(int32_t creatTime, int32_t vip, int32_t lv, int32_t id, int32_t steps,
                  const std::string& name);
void ZEL_Guid(int32_t id, const std::string& name);
void ZEL_PostLaunch(int32_t id, const std::string& name);
int32_t ZEL_GetRunPlatform();
std::string ZEL_GetSdkClient();

// ---- The current server record (the launch component's) ----

// Both raise an error when there is no current record.
std::string ZEL_GetSysUrl();
ServerInfo& ZEL_ServerInfo();
// What a script's ServerInfo object of ZEL_ServerInfo resolves through: the current record, or
// null (the object reads as destroyed) once there is none.
struct CurrentServerRecord {};
ServerInfo* LuaResolve(const CurrentServerRecord&);

// ---- Settings record (AppConstLua) ----

std::string ZEL_VQlogin();
std::string ZEL_AccountId();
std::string ZEL_Token();
std::string ZEL_DeviceModel();
std::string ZEL_DeviceMemory();
std::string ZEL_MacAddr();
std::string ZEL_NetWorkType();
std::string ZEL_AreaId();
std::string ZEL_AppId();
std::string ZEL_TpUid();
std::string ZEL_OpenId();
std::string ZEL_FBUrl();
std::string ZEL_CountryCode();
std::string ZEL_AFId();
std::string ZEL_IP();
std::string ZEL_OS();
std::string ZEL_HeadImgUrl();
std::vector<std::string> ZEL_ParamList();
int32_t ZEL_Area();
bool ZEL_CheckState();
bool ZEL_IsSupportSwitch();
bool ZEL_IsEditor();
void ZEL_UserId(const std::string& value);
void ZEL_UserName(const std::string& value);
void ZEL_IsFixMode(bool value);

// ---- Text, bytes, logs ----

// UTF-8; ill-formed sequences are taken as U+FFFD, one per maximal ill-formed part.
std::vector<uint8_t> ZEL_GetBytes(const std::string& content);
std::string ZEL_GetString(const std::vector<uint8_t>& bytes);
std::string ZEL_MD5(const std::string& content);
void ZEL_Log(const std::string& str);
void ZEL_LogWarning(const std::string& str);
void ZEL_LogError(const std::string& str);

}  // namespace Corvane::ZEL_IOSUtils
