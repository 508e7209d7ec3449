#pragma once
// Static helpers shared by the whole system: script calls by dotted path, the wall clock in
// whole seconds and its date forms, and images set from "folder/name" icons.
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "framework/core/ScriptHost.h"

namespace Engine {
class Image;
class RawImage;
}  // namespace Engine

namespace Corvane {

class GameUtil {
public:
    // A wall-clock date and time without a zone.
    using DateTime = std::chrono::local_seconds;

    // Calls the script function at the dotted path; the result is dropped, nothing happens
    // without a script host.
    static void CallLua(std::string_view funcFullPath, std::span<const ScriptValue> args);
    // Seconds since 1970-01-01 00:00 UTC by the engine's clock, the fraction truncated.
    static int64_t GetTime();
    // 1970-01-01 08:00:00 plus timeStamp seconds (a fixed UTC+8 wall clock).
    static DateTime GetTime(uint32_t timeStamp);
    // Seconds from 1970-01-01 00:00 UTC, in the machine's time zone, to the given wall clock.
    static int64_t GetTime(DateTime time);
    // Sunday 0 to Saturday 6.
    static int32_t GetWeek(DateTime time);
    // The icon "folder/name[.ext]": the sprite `name` of the atlas "sa_<folder>.spriteatlas".
    // False (logged), with the image untouched, for an icon without a folder.
    static bool SetImage(Engine::Image* image, std::string_view icon);
    // The texture "common/<folder>.atlas/<name>.texture", or "common/<folder>/<name>.texture"
    // without isAtlas.
    static bool SetRawImage(Engine::RawImage* image, std::string_view icon, bool isAtlas);
};

}  // namespace Corvane
