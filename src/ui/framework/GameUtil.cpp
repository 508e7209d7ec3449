#include "ui/framework/GameUtil.h"

#include <ctime>

#include "engine/core/Log.h"
#include "engine/core/UtcClock.h"
#include "framework/assets/AssetBundleManager.h"
#include "framework/core/UtilLua.h"

namespace Corvane {

namespace {

// Folder and name of an icon: cut at its first '.', split at '/' (parts after the second ignored).
bool IconParts(std::string_view icon, std::string& folder, std::string& name) {
    icon = icon.substr(0, icon.find('.'));
    const size_t slash = icon.find('/');
    if (slash == std::string_view::npos) {
        Engine::Log::Error("GameUtil: the icon \"" + std::string(icon) + "\" has no folder");
        return false;
    }
    folder = std::string(icon.substr(0, slash));
    std::string_view rest = icon.substr(slash + 1);
    name = std::string(rest.substr(0, rest.find('/')));
    return true;
}

// The machine zone's offset from UTC at 1970-01-01 00:00 UTC, in seconds.
int64_t EpochZoneOffset() {
    const std::time_t zero = 0;
    std::tm local{};
    localtime_r(&zero, &local);
    return local.tm_gmtoff;
}

}  // namespace

void GameUtil::CallLua(std::string_view funcFullPath, std::span<const ScriptValue> args) {
    (void)UtilLua::CallMethod(funcFullPath, args);
}

int64_t GameUtil::GetTime() { return Engine::UtcClock::NowMilliseconds() / 1000; }

GameUtil::DateTime GameUtil::GetTime(uint32_t timeStamp) {
    return DateTime{std::chrono::seconds(int64_t(8) * 3600 + int64_t(timeStamp))};
}

int64_t GameUtil::GetTime(DateTime time) { return time.time_since_epoch().count() - EpochZoneOffset(); }

int32_t GameUtil::GetWeek(DateTime time) {
    return int32_t(std::chrono::weekday(std::chrono::floor<std::chrono::days>(time)).c_encoding());
}

bool GameUtil::SetImage(Engine::Image* image, std::string_view icon) {
    std::string folder, name;
    if (!IconParts(icon, folder, name)) return false;
    if (auto* assets = Asset::AssetBundleManager::Instance())
        assets->SetSpriteImage(image, "sa_" + folder + ".spriteatlas", name);
    return true;
}

bool GameUtil::SetRawImage(Engine::RawImage* image, std::string_view icon, bool isAtlas) {
    std::string folder, name;
    if (!IconParts(icon, folder, name)) return false;
    const std::string key = isAtlas ? "common/" + folder + ".atlas/" + name + ".texture"
                                    : "common/" + folder + "/" + name + ".texture";
    if (auto* assets = Asset::AssetBundleManager::Instance()) assets->SetRawImage(image, key);
    return true;
}

}  // namespace Corvane
