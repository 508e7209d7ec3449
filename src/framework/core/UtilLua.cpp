/*
 * Builds the data and content paths, keeps the version files, and wraps script calls, hashing, the
 * frame-rate setting and node lookups as static functions. The version files go through DataFile,
 * which joins the name to DataPath and clears leftovers, and then through AtomicFile. All language
 * versions share one JSON file, so storing one reads the whole map, changes an entry and writes it
 * all back. A version file that cannot be read yields a default, while hashing an unreadable file
 * throws.
 */
#include "framework/core/UtilLua.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>

#include "engine/assets/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/DeviceInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/UtcClock.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Hex.h"
#include "engine/crypto/HmacSha1.h"
#include "engine/crypto/Md5.h"
#include "engine/files/AtomicFile.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/LocalSave.h"

namespace Corvane {

std::optional<ScriptValues> UtilLua::CallMethod(std::string_view module, std::string_view func,
                                                std::span<const ScriptValue> args) {
    // The 1 is for the dot: "XGame" and "DoFile" need 5 + 1 + 6 = 12 bytes. A path of exactly 128
    // still fits the buffer, because it is passed as a view with a length and needs no terminator.
    const size_t size = module.size() + 1 + func.size();
    char buffer[128];
    if (size <= sizeof buffer) {  // the usual short path: no allocation per call
        std::memcpy(buffer, module.data(), module.size());
        buffer[module.size()] = '.';
        std::memcpy(buffer + module.size() + 1, func.data(), func.size());
        return ScriptHost::Call(std::string_view(buffer, size), args);
    }
    std::string path;
    path.reserve(size);
    path.append(module).append(".").append(func);
    return CallMethod(path, args);
}

std::optional<ScriptValues> UtilLua::CallMethod(std::string_view funcFullPath,
                                                std::span<const ScriptValue> args) {
    return ScriptHost::Call(funcFullPath, args);
}

void UtilLua::RequireNew(std::string_view fileFullName) {
    // The call's result is dropped, so the load count rises even when no script host is
    // registered.
    const ScriptValue args[] = {std::string(fileFullName)};
    CallMethod("XGame", "RequireEx", args);
    ++loads_;  // after the load: a table found while it ran may be replaced by its end
}

void UtilLua::DoFile(std::string_view fileFullName) {
    const ScriptValue args[] = {std::string(fileFullName)};
    CallMethod("XGame", "DoFile", args);
    ++loads_;  // after the load: a table found while it ran may be replaced by its end
}

void UtilLua::Log(std::string_view msg) { Engine::Log::Info(msg); }
void UtilLua::LogWarning(std::string_view msg) { Engine::Log::Warning(msg); }
void UtilLua::LogError(std::string_view msg) { Engine::Log::Error(msg); }

int64_t UtilLua::GetTime() { return Engine::UtcClock::NowMilliseconds(); }

std::chrono::local_seconds UtilLua::GetTime(uint32_t timeStamp) {
    using namespace std::chrono;
    // The eight hours are fixed, whatever zone the device is in: 0 gives 1970-01-01 08:00 and
    // 86400 gives 1970-01-02 08:00.
    return local_seconds(local_days(year(1970) / 1 / 1)) + hours(8) + seconds(timeStamp);
}

int64_t UtilLua::GetTime(std::chrono::local_seconds time) {
    using namespace std::chrono;
    const time_t epoch = 0;
    std::tm local{};
    // tm_gmtoff is seconds east of UTC. In a zone 8 hours ahead it is 28800, so the wall time
    // 1970-01-01 08:00 gives 0. The offset is the one at the epoch, not at the given time, so
    // later daylight-saving changes are not taken into account.
    localtime_r(&epoch, &local);  // the zone's offset at the epoch
    const local_seconds epochSeenLocally =
        local_seconds(local_days(year(1970) / 1 / 1)) + seconds(local.tm_gmtoff);
    return (time - epochSeenLocally).count();
}

std::string UtilLua::DataPath() {
    using Engine::Application;
    const std::string app(AppConstLua::AppName);
    // The order of the checks matters: a phone uses its persistent path even in debug mode, and
    // debug mode wins over the macOS editor folder.
    if (Application::isMobilePlatform()) return Application::persistentDataPath() + "/" + app + "/";
    if (AppConstLua::DebugMode) return Application::dataPath() + "/StreamingAssets/";
    if (Application::platform() == Engine::RuntimePlatform::OSXEditor) {
        // parent_path drops the last element, so the folder lies beside the application data
        // folder, not inside it.
        return std::filesystem::path(Application::dataPath()).parent_path().string() + "/" + app + "/";
    }
    // The desktop folder is under the user's data directory, not a fixed drive path.
    return Application::persistentDataPath() + "/" + app + "/";
}

std::string UtilLua::AppContentPath() {
    using Engine::Application;
    switch (Application::platform()) {
        case Engine::RuntimePlatform::Android:
            // On Android the packaged content sits inside the application archive; the "!"
            // separates the archive's path from the path within it, so ordinary file functions
            // cannot open the result.
            return "jar:file://" + Application::dataPath() + "!/assets/";
        case Engine::RuntimePlatform::IPhonePlayer:
            return Application::dataPath() + "/Raw/";
        default:
            return Application::dataPath() + "/StreamingAssets/";
    }
}

std::string UtilLua::GetRelativePath() {
    using Engine::Application;
    if (Application::isEditor()) {
        std::string cwd = std::filesystem::current_path().string();
        // A file address needs forward slashes, while a Windows working directory comes with
        // backslashes.
        std::replace(cwd.begin(), cwd.end(), '\\', '/');
        return "file://" + cwd + "/Assets/StreamingAssets/";
    }
    if (Application::isMobilePlatform()) return "file:///" + DataPath();
    return "file://" + Application::streamingAssetsPath() + "/";
}

namespace {

std::string Trimmed(std::string text) {
    // The range from '\t' to '\r' also covers line feed, vertical tab and form feed, so a final
    // newline in a version file does not become part of the version.
    auto isSpace = [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    size_t b = 0, e = text.size();
    while (b < e && isSpace(text[b])) ++b;
    while (e > b && isSpace(text[e - 1])) --e;
    return text.substr(b, e - b);
}

// The path of a file of the data folder. Its first use in the run deletes the temporaries that a
// killed write left beside it, as the preferences do when they open.
std::string DataFile(const char* name) {
    std::string path = UtilLua::DataPath() + name;
    static std::mutex lock;
    static std::set<std::string> cleaned;
    std::lock_guard guard(lock);
    // insert reports true only for a path not seen before, so the clean-up runs once per path and
    // not on later reads and writes. The lock is held throughout, so another thread asking for the
    // same path gets it only after the clean-up is over.
    if (cleaned.insert(path).second) Engine::AtomicFile::RemoveLeftovers(path);
    return path;
}

std::string ReadVersionFile(const char* name, const std::string& fallback) {
    std::optional<std::string> text = Engine::AtomicFile::Read(DataFile(name));
    // Only a failed read takes the fallback; a file that exists but is blank gives an empty
    // version.
    return text ? Trimmed(std::move(*text)) : fallback;
}

void WriteDataFile(const char* name, std::string_view text) {
    std::string error;
    if (!Engine::AtomicFile::Write(DataFile(name), text, &error)) {
        UtilLua::LogError(std::string("cannot store ") + name + ": " + error);
    }
}

using LangVersions = nlohmann::ordered_json;
constexpr const char* kLangVersionFile = "langversion.txt";

// The stored language versions; an empty object when the file is absent, null or not an object
// of strings (logged: a broken file must not fail every start).
LangVersions ReadLangVersions() {
    std::optional<std::string> text = Engine::AtomicFile::Read(DataFile(kLangVersionFile));
    if (!text) return LangVersions::object();
    // With exceptions turned off, broken JSON comes back as a discarded value, which is not an
    // object and so ends in the logged case below. The text null is accepted silently as empty.
    LangVersions map = LangVersions::parse(*text, nullptr, false);
    if (map.is_null() && !map.is_discarded()) return LangVersions::object();
    bool valid = map.is_object();
    if (valid) {
        // One value that is not a text rejects the whole map: {"1":"1.0.0","2":3} reads as empty.
        // GetLangVersion relies on this when it takes an entry as a string without checking its
        // type.
        for (const auto& item : map.items()) valid = valid && item.value().is_string();
    }
    if (!valid) {
        UtilLua::LogError("langversion.txt is not an object of texts; read as absent");
        return LangVersions::object();
    }
    return map;
}

}  // namespace

std::string UtilLua::CurrVersion() { return ReadVersionFile("version.txt", AppConstLua::CurrVersion); }

void UtilLua::SetCurrVersion(std::string_view value) { WriteDataFile("version.txt", value); }

std::string UtilLua::PreVersion() { return ReadVersionFile("preversion.txt", AppConstLua::PreVersion); }

void UtilLua::SetPreVersion(std::string_view value) { WriteDataFile("preversion.txt", value); }

std::string UtilLua::GetLangVersion(int32_t type) {
    const LangVersions map = ReadLangVersions();
    // JSON object keys are texts, so the id 10 is looked up as "10"; SetLangVersion must build its
    // key the same way.
    auto it = map.find(std::to_string(type));
    if (it != map.end()) return it->get<std::string>();
    if (type == AppConstLua::LangType) return AppConstLua::LangVersion;
    return "1.0.0";
}

void UtilLua::SetLangVersion(int32_t type, std::string_view value) {
    // The entries of the other languages are read first so that the write keeps them. If the
    // stored file was unusable, the map starts empty and the new file holds this entry alone.
    LangVersions map = ReadLangVersions();
    map[std::to_string(type)] = std::string(value);
    WriteDataFile(kLangVersionFile, map.dump());
}

// The fallback in GetLangVersion compares with LangType, not TempLanguageType, so while the two
// differ a language without a stored entry gives "1.0.0".
std::string UtilLua::LangVersion() { return GetLangVersion(AppConstLua::TempLanguageType); }

void UtilLua::SetLangVersion(std::string_view value) { SetLangVersion(AppConstLua::TempLanguageType, value); }

std::string UtilLua::md5(std::string_view text) { return Engine::Md5::Hex(text); }

std::string UtilLua::md5file(std::span<const uint8_t> bytes) {
    return Engine::Md5::Hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string UtilLua::md5file(const std::string& file) {
    int64_t size = 0;
    return md5file(file, size);
}

std::string UtilLua::md5file(const std::string& file, int64_t& size) {
    Engine::Md5::FileResult result = Engine::Md5::OfFile(file);
    // The throw comes before size is assigned, so on failure the caller's value stays as it was.
    if (!result.ok) throw std::runtime_error("md5file() fail, error:" + result.error);
    size = result.size;
    return result.hex;
}

std::string UtilLua::MD5File(const std::string& file) { return md5file(file); }

std::string UtilLua::MD5String(std::string_view text) {
    // These bytes are hex digits 9 to 24 of what md5 returns for the same text, in upper case.
    return Engine::Hex::Encode(std::string_view(Engine::Md5::Digest(text)).substr(4, 8), true);
}

std::string UtilLua::HmacSha1Sign(std::string_view text, std::string_view key) {
    // Sign takes the key first, the reverse of this function's order. Both are views, so swapping
    // them would still compile and give a different signature.
    return Engine::Base64::Encode(Engine::HmacSha1::Sign(key, text));
}

int32_t UtilLua::GameFrameRate() {
    constexpr std::string_view key = "GameFrameRate";
    if (!LocalSave::HasKey(key)) {
        // All three limits must be undercut: 1500 MB and 1700 MHz with 8 cores still gives 60. The
        // result is stored, so the device is judged once and a value set through SetGameFrameRate
        // is not overwritten.
        const bool weak = Engine::SystemInfo::systemMemorySize() < 2000 &&
                          Engine::SystemInfo::processorFrequency() < 1800 &&
                          Engine::SystemInfo::processorCount() < 6;
        LocalSave::SetInt(key, weak ? 40 : 60);
    }
    return LocalSave::GetInt(key, AppConstLua::GameFrameRate);
}

void UtilLua::SetGameFrameRate(int32_t value) { LocalSave::SetInt("GameFrameRate", value); }

bool UtilLua::NetAvailable() {
    return Engine::Application::internetReachability() != Engine::NetworkReachability::NotReachable;
}

bool UtilLua::IsWifi() {
    return Engine::Application::internetReachability() ==
           Engine::NetworkReachability::ReachableViaLocalAreaNetwork;
}

int UtilLua::Random(int min, int max) { return Engine::Random::Range(min, max); }

float UtilLua::Random(float min, float max) { return Engine::Random::Range(min, max); }

std::string UtilLua::GetFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LogError("GetFileText: cannot read " + path);
        return {};
    }
    std::ostringstream text;
    // For an empty file this insertion writes nothing and sets the fail bit on text; str() still
    // returns an empty text, and nothing is logged.
    text << in.rdbuf();
    return text.str();
}

void UtilLua::ClearMemory() {
    Engine::Resources::UnloadUnusedAssets();
    if (IScriptHost* host = ScriptHost::Current()) host->CollectGarbage();
}

Engine::GameObject* UtilLua::Child(Engine::GameObject* node, std::string_view subnode) {
    if (node == nullptr) return nullptr;
    Engine::Transform* found = node->transform()->Find(subnode);
    return found ? found->gameObject() : nullptr;
}

Engine::GameObject* UtilLua::Peer(Engine::GameObject* node, std::string_view subnode) {
    if (node == nullptr) return nullptr;
    Engine::Transform* parent = node->transform()->parent();
    // A top-level node has no parent to search under, so it gives null even if another root has
    // that name.
    if (parent == nullptr) return nullptr;
    Engine::Transform* found = parent->Find(subnode);
    return found ? found->gameObject() : nullptr;
}

void UtilLua::ClearChild(Engine::GameObject* node) {
    if (node == nullptr) return;
    Engine::Transform* t = node->transform();
    // Counting down keeps the remaining indexes valid even if a destroyed child leaves the list at
    // once; counting up could then skip children.
    for (int i = t->childCount() - 1; i >= 0; --i) Engine::Object::Destroy(t->GetChild(i)->gameObject());
}

std::string UtilLua::Uid(std::string_view uid) {
    const size_t underscore = uid.rfind('_');
    // "a_b_17" gives "17", and "a_" gives an empty text.
    return std::string(underscore == std::string_view::npos ? uid : uid.substr(underscore + 1));
}

}  // namespace Corvane
