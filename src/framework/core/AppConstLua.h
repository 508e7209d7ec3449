#pragma once
// The one settings record of the client: run modes, versions, language, debug switches,
// publishing area, server key, SDK switch, device information, the current login and the
// addresses derived from it. Filled by the launch component, the login reply, the SDK bridge
// and the scripts; read everywhere. Main thread, except `Debug`, which the headless battle
// thread reads too.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane {

// How the launch settings have the client find its resources.
enum class RunType : int32_t { LocalResource = 0, LocalAssetBundle = 1, RemoteAssetBundle = 2 };

class AppConstLua {
public:
    static inline bool UpdateMode = false;
    static inline bool DebugMode = true;
    static inline bool LuaBundleMode = false;
    static inline int32_t CompileType = 0;  // a CompileConditions value of the asset core
    static inline int32_t ResType = 0;      // a ResType value of the asset core
    static inline bool CheckState = false;
    // The resource server of the current login; a local development endpoint until then.
    static inline std::string WebUrl = "http://127.0.0.1:8080";
    static inline std::string AccountId;
    static inline int32_t SocketPort = 0;
    static inline std::string SocketAddress;
    static inline std::string Token;
    static inline int32_t ServerId = 0;
    static inline std::string ServerName;
    static inline bool RecordBattle = false;
    static inline bool DebugSkillRange = false;
    static inline std::string PreVersion = "p1.0.0";
    static inline std::string CurrVersion = "1.0.0";
    static inline int32_t LangType = 1;
    static inline std::string LangVersion = "1.0.0";
    static inline std::atomic<bool> Debug{true};
    static inline bool AccessSdk = true;
    static inline std::string Server = "1";
    static inline std::string ChannelId_Qz = "brelin";
    static inline bool IsSupportSwitch = true;
    static inline std::string UserId;
    static inline std::string UserName;
    static inline std::string SdkVersion;
    static inline std::string DeviceId_Qz;
    static inline std::string DeviceId;
    static inline std::string DeviceModel;
    static inline std::string DeviceMemory;
    static inline std::string DeviceOS;
    // Access key of the signed requests. Secrets: read from the build settings
    // (ReadBuildSettings), empty by default, never logged.
    static inline std::string SecretId;
    static inline std::string SecretKey;
    // The login requests' signing key, shared with the login service. A secret like the two
    // above: from the build settings, empty by default, never logged.
    static inline std::string LoginKey;
    // The developer server of the frame-rate overlay's version probe, "host" or "host:port" (port
    // 8080 when none is given); from the build settings. Empty, as release builds leave it: no probe.
    static inline std::string DevHost;
    static inline std::string NetWorkType = "None";
    static inline std::string AreaId = "0_0";
    static inline std::string AppId = "0";
    static inline std::string TpUid = "0";
    static inline std::string OpenId;
    static inline std::string MacAddr;
    static inline std::vector<std::string> ParamList;
    static inline int32_t Area = 1;  // publishing area number, 1 to 18
    static inline std::string Algorithm = "QZ-HMAC-SHA256";
    static inline std::string Ip;
    static inline std::string AFId;
    static inline std::string PackageUrl;
    static inline std::string FBUrl;
    static inline bool IsFixMode = false;
    static inline int32_t TempLanguageType = 1;
    static inline std::string CountryCode = "CN";
    static inline std::string AppSign;

    static constexpr bool LuaByteMode = false;
    static constexpr int TimerInterval = 1;
    static constexpr int GameFrameRate = 60;
    static constexpr int HeartInterval = 10;
    static constexpr std::string_view AppName = "Tessivanor";
    static constexpr std::string_view LuaTempDir = "Lua/";
    static constexpr std::string_view AppPrefix = "Tessivanor_";
    static constexpr std::string_view ExtName = ".orbix3d";
    static constexpr std::string_view FestExtName = ".manifest";
    static constexpr std::string_view AssetDir = "StreamingAssets";
    static constexpr std::string_view VQlogin = "VQlogin";

    // Sets the mode fields for a RunType value; any other value changes nothing.
    static void SetRunType(int32_t v);

    // Reads the settings of the build: "CORVANE_WEB_URL" (WebUrl), "CORVANE_SECRET_ID",
    // "CORVANE_SECRET_KEY", "CORVANE_LOGIN_KEY" and "CORVANE_DEV_HOST" (DevHost). An unset or empty
    // variable leaves the field as it is.
    using SettingLookup = std::function<const char*(const char* name)>;
    static void ReadBuildSettings(const SettingLookup& lookup);
    static void ReadBuildSettings();  // from the process environment

    static bool IsEditor() { return false; }
    // The application data path + "/Corvane", and + "/Script/LuaScripts".
    static std::string FrameworkRoot();
    static std::string ProjectLuaRoot();
    // The platform code sent to servers: in publishing area 3 the device's operating-system
    // text; otherwise "2" on iOS and "1" everywhere else.
    static std::string OS();
    // WebUrl up to its last '/' (exclusive), then "/headimg/".
    static std::string HeadImgUrl();
    static std::string HotUpdateUrl();
    static std::string BackgroundDownloadUrl();
    static std::string LanguageDownloadUrl();
};

}  // namespace Corvane
