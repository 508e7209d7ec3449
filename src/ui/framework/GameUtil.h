#pragma once
// Static helpers shared by the whole system: script calls by dotted path, the wall clock in
// whole seconds and its date forms, images set from "folder/name" icons, the player-name check,
// MD5 digests and small vector helpers.
#include <chrono>
#include <cstdint>
#include <unordered_map>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"
#include "engine/ui/Color.h"
#include "engine/ui/Vector2.h"
#include "framework/core/ScriptHost.h"
#include "framework/core/XTimer.h"

namespace Engine {
class GameObject;
class Image;
class RawImage;
class Text;
class Transform;
}  // namespace Engine

namespace Corvane {

class GameUtil {
public:
    // A wall-clock date and time without a zone.
    using DateTime = std::chrono::local_seconds;

    // Calls the script function at the dotted path; the result is dropped, nothing happens
    // without a script host.
    static void CallLua(std::string_view funcFullPath, std::span<const ScriptValue> args);
    // The device id: the SDK's (AppConstLua::DeviceId_Qz) when it gave one, else the engine's
    // unique device identifier.
    static std::string DeviceUniqueId();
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
    // Texts' colours from before they were greyed, by the text's id (index and generation), for
    // the current world; an entry lives until its text is restored.
    static std::unordered_map<uint64_t, Engine::Color>& cacheTextColor();
    // Grey-out of images (grey material 1 or 2 of the UI manager; other types do nothing) and
    // back to the default material. Images carrying the UI mask material are never re-materialed;
    // a null image is a no-op.
    static void NormalImage(Engine::Image* image);
    static void GrayscaleImage(Engine::Image* image, int type);
    static void GrayscaleRawImage(Engine::RawImage* image, int type);
    // Greys every image, raw image and text under the object (inactive ones included): a text's
    // colour is cached unless it already is, its outline is disabled, and it turns grey. The
    // object's own ToggleColor is disabled. NormalObject undoes each step.
    static void GrayscaleObject(Engine::GameObject* object, int type);
    static void NormalObject(Engine::GameObject* object);
    // With a toggle on the object: greys it (type 1), takes the toggle out of its group and hides
    // its check graphic's object; NormalToggle restores it, joining the group found on the object
    // or its parents, and shows the check graphic's object.
    static void GrayscaleToggle(Engine::GameObject* object);
    static void NormalToggle(Engine::GameObject* object);
    // With a toggle on the object: a toggle without a group joins the one found on the object or
    // its parents; then its on state is set (listeners told).
    static void SetToggleState(Engine::GameObject* object, bool isOn);
    // Destroys every child's object at the end of the frame.
    static void ClearChildren(Engine::Transform* transform);
    // Rebuilds the layout of the rect now; other transforms are ignored.
    static void RebuildLayoutImmediate(Engine::Transform* transform);
    // Every active particle renderer under the object gets the mask interaction of `type`
    // (0 none, 1 inside, 2 outside); other types are logged and change nothing.
    static void SetParticleSystemRendererMasking(Engine::GameObject* object, int type);
    // The handler runs after dtime seconds of frame time (the global frame timer).
    static void DelayCall(float dtime, CallBack handler);
    // Breaks `str` into at most `maxline` lines for the text: laid out in `normalSize`, widened
    // by 20 (up to the 10000 box) until it fits, then a line feed goes before each wrapped line
    // (none after an explicit one). Text that has more lines even unbounded is set unchanged.
    static void SetStrByLine(Engine::Text* text, std::string_view str, int maxline, Engine::Vector2 normalSize);
    // The width of `str` outside its "<...>" tags in the text's font, size and style; a glyph the
    // font lacks after a render request counts half the font size. Logged as "w:" and the sum.
    static float CalcStingInLabelLength(std::string_view str, Engine::Text* text);
    // The screen point's x and y as a local point of the transform's rect, through the UI
    // manager's UI camera; (0, 0) when the conversion fails or the transform is not a rect.
    static Engine::Vector2 ScreenPointToLocalPointInRectangle(Engine::Transform* transform,
                                                              Engine::Vector3 screen);
    // True when the UTF-8 text is one or more CJK ideographs (U+4E00 to U+9FA5), underscores,
    // ASCII letters or digits; one final line feed is also accepted.
    static bool VerificationName(std::string_view text);
    // MD5 of a file as 32 lower-case hex digits; throws "md5file() fail, error:" and the cause.
    static std::string MD5File(const std::string& path);
    // Bytes 4 to 11 of the text's MD5 as 16 upper-case hex digits.
    static std::string MD5String(std::string_view text);
    // Frees the assets nothing holds any more, then runs a full script collection.
    static void ClearMemory();
    // (uniform in [range.x, range.y], 0, uniform in [range.z, range.w]) from the engine's random.
    static Engine::Vector3 RandomVector3Yzero(Engine::Vector4 range);
    // center + right * off.x + up * off.y + forward * off.z.
    static Engine::Vector3 Vect3ToOff(Engine::Vector3 center, Engine::Vector3 forward,
                                      Engine::Vector3 right, Engine::Vector3 up, Engine::Vector3 off);
    // Each of the first three elements read as a float; a missing element or one that is not a
    // number reads as 0, logged.
    static Engine::Vector3 ParseVector3(std::span<const std::string> parts);
};

}  // namespace Corvane
