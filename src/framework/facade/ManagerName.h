/*
 * Holds the text keys that both sides of a registration or a message must share. Base passes the
 * manager names to GetManager, and AppFacade uses START_UP both to register its command and to
 * send it. The constants are string views, so a caller that needs a std::string builds one, as
 * AppFacade does.
 */
#pragma once
#include <string_view>

namespace Corvane {

// Names under which the framework managers are registered with the facade.
struct ManagerName {
    static constexpr std::string_view Lua = "LuaManager";
    static constexpr std::string_view Game = "GameManager";
    // The text differs from the constant's name: a lookup by literal must use "TimeManager".
    static constexpr std::string_view Timer = "TimeManager";
    static constexpr std::string_view Sound = "SoundManager";
    static constexpr std::string_view Panel = "PanelManager";
    static constexpr std::string_view Network = "NetworkManager";
    static constexpr std::string_view Resource = "ResourceManager";
    static constexpr std::string_view Thread = "ThreadManager";
    static constexpr std::string_view ObjectPool = "ObjectPoolManager";
    static constexpr std::string_view Download = "DownloadManager";
};

// Names of the facade's messages.
struct NotiConst {
    static constexpr std::string_view START_UP = "StartUp";
    static constexpr std::string_view DISPATCH_MESSAGE = "DispatchMessage";
    static constexpr std::string_view UPDATE_MESSAGE = "UpdateMessage";
    static constexpr std::string_view UPDATE_EXTRACT = "UpdateExtract";
    static constexpr std::string_view UPDATE_DOWNLOAD = "UpdateDownload";
    static constexpr std::string_view UPDATE_PROGRESS = "UpdateProgress";
    static constexpr std::string_view UPDATE_ERROR = "UpdateError";
};

}  // namespace Corvane
