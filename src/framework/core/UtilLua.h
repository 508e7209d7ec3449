#pragma once
// The framework's utility: data folder and packaged-content paths, stored version files,
// hashing, clocks, the frame-rate rule, script-call shortcuts and node lookups. Main thread.
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"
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
    // Counts the loads asked for above: whoever holds a module's table found by name finds it
    // again once this changes.
    static uint64_t Loads() { return loads_; }

    // One line to the engine log at info, warning or error level.
    static void Log(std::string_view msg);
    static void LogWarning(std::string_view msg);
    static void LogError(std::string_view msg);

    // UTC milliseconds since 1970-01-01, truncated (the engine's clock).
    static int64_t GetTime();
    // The date-time 1970-01-01 08:00 plus `timeStamp` seconds (a wall time without zone).
    static std::chrono::local_seconds GetTime(uint32_t timeStamp);
    // Whole seconds from 1970-01-01 00:00 UTC, seen in the local time zone, to the given wall
    // time.
    static int64_t GetTime(std::chrono::local_seconds time);

    // The writable data folder, ending in '/'. Phones: the persistent data path + "/Tessivanor/".
    // Elsewhere: in debug mode the application data path + "/StreamingAssets/"; in the macOS
    // editor the folder holding the application data folder + "/Tessivanor/"; otherwise the
    // persistent data path + "/Tessivanor/".
    static std::string DataPath();
    // The stored package version: "version.txt" of the data folder, trimmed, or
    // AppConstLua::CurrVersion when absent. The setter replaces the file atomically.
    static std::string CurrVersion();
    static void SetCurrVersion(std::string_view value);
    // The same with "preversion.txt" and AppConstLua::PreVersion.
    static std::string PreVersion();
    static void SetPreVersion(std::string_view value);
    // "langversion.txt" of the data folder: a JSON object of language id (decimal text) to
    // version. The stored value for `type`; else AppConstLua::LangVersion when `type` is the
    // entered language; else "1.0.0". An absent, null or corrupt file (logged) counts as empty.
    static std::string GetLangVersion(int32_t type);
    // Stores the version of one language, replacing the file atomically.
    static void SetLangVersion(int32_t type, std::string_view value);
    // The same for AppConstLua::TempLanguageType.
    static std::string LangVersion();
    static void SetLangVersion(std::string_view value);

    // MD5 of the text's UTF-8 bytes as 32 lowercase hex digits.
    static std::string md5(std::string_view text);
    // MD5 of bytes, of a file, or of a file read as a stream (also giving its length), as 32
    // lowercase hex digits. A file that cannot be read throws std::runtime_error
    // "md5file() fail, error:" followed by the cause.
    static std::string md5file(std::span<const uint8_t> bytes);
    static std::string md5file(const std::string& file);
    static std::string md5file(const std::string& file, int64_t& size);
    static std::string MD5File(const std::string& file);
    // The middle 8 bytes (4 to 11) of the text's MD5 as 16 uppercase hex digits.
    static std::string MD5String(std::string_view text);
    // Base64 of HMAC-SHA1 over the text, keyed with the key.
    static std::string HmacSha1Sign(std::string_view text, std::string_view key);

    // The stored target frame rate. The first read stores the device rule: 40 with less than
    // 2000 MB of memory, a processor below 1800 MHz and fewer than 6 cores; else 60. The setter
    // only stores (the engine's target rate is not changed here).
    static int32_t GameFrameRate();
    static void SetGameFrameRate(int32_t value);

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
    // (random x in [range.x, range.y], 0, random z in [range.z, range.w]).
    static Engine::Vector3 RandomVector3Yzero(Engine::Vector4 range);

    // Numeric conversions of a script value: nil is 0, a boolean 0 or 1, a number rounds to
    // the nearest integer (ties to even), a text is read as a decimal number. Nothing, logged,
    // for an object, unreadable text or a value outside the target type. Float rounds to 2
    // decimals, ties to even.
    static std::optional<int32_t> Int(const ScriptValue& value);
    static std::optional<int64_t> Long(const ScriptValue& value);
    static std::optional<float> Float(const ScriptValue& value);

    // The whole text of a file; empty (logged) when it cannot be read.
    static std::string GetFileText(const std::string& path);

    // Frees the engine's unused loaded objects, then runs a full collection of the script state
    // when a script host is registered.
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

private:
    static inline uint64_t loads_ = 0;
};

}  // namespace Corvane
