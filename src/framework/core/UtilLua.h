#pragma once
// The framework's utility: data folder and packaged-content paths, stored version files,
// hashing, clocks, the frame-rate rule, script-call shortcuts and node lookups. Main thread.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "framework/core/ScriptHost.h"

namespace Corvane {

class UtilLua {
public:
    // Script calls through the registered script host; nullopt (and nothing called) when none
    // is registered.
    static std::optional<ScriptValues> CallMethod(std::string_view module, std::string_view func,
                                                  std::span<const ScriptValue> args);
    static std::optional<ScriptValues> CallMethod(std::string_view funcFullPath,
                                                  std::span<const ScriptValue> args);
    // Asks the scripts to load a module anew (XGame.RequireEx) or to run a file (XGame.DoFile).
    static void RequireNew(std::string_view fileFullName);
    static void DoFile(std::string_view fileFullName);

    // One line to the engine log at info, warning or error level.
    static void Log(std::string_view msg);
    static void LogWarning(std::string_view msg);
    static void LogError(std::string_view msg);

    // UTC milliseconds since 1970-01-01, truncated (the engine's clock).
    static int64_t GetTime();

    // The writable data folder, ending in '/'. Phones: the persistent data path + "/Tessivanor/".
    // Elsewhere: in debug mode the application data path + "/StreamingAssets/"; in the macOS
    // editor the folder holding the application data folder + "/Tessivanor/"; otherwise the
    // persistent data path + "/Tessivanor/".
    static std::string DataPath();
    // Root of the packaged content.
    static std::string AppContentPath();
    // "file://" address of the content.
    static std::string GetRelativePath();

    // Network reachability: at all, and through a local-area (Wi-Fi) connection.
    static bool NetAvailable();
    static bool IsWifi();

    // The engine's random range; the integer form excludes `max`.
    static int Random(int min, int max);
    static float Random(float min, float max);

    // The whole text of a file; empty (logged) when it cannot be read.
    static std::string GetFileText(const std::string& path);

    // Collects the script state's garbage when a script host is registered.
    static void ClearMemory();

    // The object at the relative path under the node, or under the node's parent; null when
    // missing.
    static Engine::GameObject* Child(Engine::GameObject* node, std::string_view subnode);
    static Engine::GameObject* Peer(Engine::GameObject* node, std::string_view subnode);
    // The component T of the object at the path; null when the node or the child is missing.
    template <class T>
    static T* Get(Engine::GameObject* node, std::string_view subnode) {
        Engine::GameObject* child = Child(node, subnode);
        return child ? child->GetComponent<T>() : nullptr;
    }
    // Destroys every component T of the object (at the end of the frame), then adds a new one.
    template <class T>
    static T* Add(Engine::GameObject* node) {
        if (node == nullptr) return nullptr;
        for (T* old : node->GetComponents<T>()) Engine::Object::Destroy(old);
        return node->AddComponent<T>();
    }
    // Destroys every child object, last to first; nothing when the node is null.
    static void ClearChild(Engine::GameObject* node);

    // The text after the last '_' (the whole text when there is none).
    static std::string Uid(std::string_view uid);
    // Editor checks: never the editor here.
    static int32_t CheckRuntimeFile() { return 0; }
    static bool CheckEnvironment() { return true; }

    static inline std::vector<std::string> luaPaths;
};

}  // namespace Corvane
