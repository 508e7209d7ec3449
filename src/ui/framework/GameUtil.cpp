/*
 * Helpers for UI code, covering icon loading, greying and restoring objects, toggles, text
 * fitting, time conversion and parsing. Greying and restoring work as a pair through a colour
 * cache held per world: the first stores each text's colour and the second puts it back and drops
 * the entry. Materials, the canvas camera, asset loading and delayed calls depend on managers that
 * may be absent, in which case that step is skipped or falls back. Most functions taking an object
 * or component accept null and then do nothing.
 */
#include "ui/framework/GameUtil.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/DeviceInfo.h"
#include "engine/core/UtcClock.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/ParticleSystemRenderer.h"
#include "engine/ui/PerWorld.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/TimerManager.h"
#include "engine/ui/Utf8.h"
#include "framework/assets/AssetBundleManager.h"
#include "framework/core/UtilLua.h"
#include "ui/framework/XUIManager.h"
#include "ui/widgets/ToggleWidgets.h"

namespace Corvane {

namespace {

// Folder and name of an icon: cut at its first '.', split at '/' (parts after the second ignored).
bool IconParts(std::string_view icon, std::string& folder, std::string& name) {
    // Example: "bag/sword.png" becomes "bag/sword", giving folder "bag" and name "sword";
    // "bag/a/b" gives name "a". Since the cut is at the first dot, a dot in the folder would lose
    // the slash and be refused.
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
    // Time zero is used, not the present, so the result ignores later changes to the zone's
    // offset. A zone eight hours ahead of UTC gives 28800.
    const std::time_t zero = 0;
    std::tm local{};
    localtime_r(&zero, &local);
    return local.tm_gmtoff;
}

// Accepts ASCII letters, digits, the underscore and the CJK ideographs from 0x4E00 to 0x9FA5.
bool NameCharacter(char32_t cp) {
    return (cp >= 0x4E00 && cp <= 0x9FA5) || cp == '_' || (cp >= 'a' && cp <= 'z') ||
           (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9');
}

// Returns 0 and logs unless the whole part is one finite number. "1.5" parses; "1.5f", " 1.5" and
// "+1.5" do not, since `from_chars` takes neither leading spaces nor a plus sign and the end must
// be reached. A null part stands for a missing element.
float ParseFloat(const std::string* part, size_t index) {
    float value = 0;
    if (part) {
        const char* end = part->data() + part->size();
        const auto [ptr, ec] = std::from_chars(part->data(), end, value);
        if (ec == std::errc() && ptr == end && std::isfinite(value)) return value;
    }
    Engine::Log::Error("GameUtil.ParseVector3: element " + std::to_string(index) + " \"" +
                       (part ? *part : std::string("<missing>")) + "\" is not a number");
    return 0;
}

// Packs the index into the high 32 bits and the generation into the low ones: index 3, generation
// 2 gives 0x300000002. Components that share an index but differ in generation thus get separate
// cache entries.
uint64_t TextKey(const Engine::Text* text) {
    const Engine::ComponentId id = text->id();
    return uint64_t(id.index) << 32 | id.generation;
}

// The grey material of `type` (1 or 2); null for other types or without a UI manager.
const std::string* GreyMaterial(int type) {
    // The returned pointer refers to the manager's own string, so use it at once and do not store
    // it.
    const XUIManager* ui = XUIManager::Instance();
    if (!ui) return nullptr;
    if (type == 1) return &ui->GrayscaleMat;
    if (type == 2) return &ui->GrayscaleMat2;
    return nullptr;
}

// True for an image that carries the default mask material, which greying and restoring must not
// replace. An unset `MaskDefault` masks nothing; without that test, images with no material would
// match it. Callers that walk a tree pass the manager in to avoid a lookup per image.
bool Masked(const Engine::Image* image, const XUIManager* ui = XUIManager::Instance()) {
    return ui && !ui->MaskDefault.empty() && image->material() == ui->MaskDefault;
}

void SetOutline(Engine::Text* text, bool enabled) {
    if (auto* outline = text->gameObject()->GetComponent<Engine::Outline>()) outline->SetEnabled(enabled);
}

void SetToggleColor(Engine::GameObject* object, bool enabled) {
    if (auto* colour = object->GetComponent<ToggleColor>()) colour->SetEnabled(enabled);
}

Engine::Toggle* ToggleOf(Engine::GameObject* object) {
    return object ? object->GetComponent<Engine::Toggle>() : nullptr;
}

// Switches the whole object of the check graphic, so anything below it is hidden too.
void SetCheckShown(Engine::Toggle* toggle, bool shown) {
    if (Engine::Graphic* check = toggle->graphic()) check->gameObject()->SetActive(shown);
}

// Box side treated as unlimited, and also the width at which widening stops. From width 0, steps
// of 20 reach it after 500 rounds at most.
constexpr float kUnboundedBox = 10000;
constexpr float kWidenStep = 20;

int LineCount(Engine::TextGenerator& generator, const Engine::Text* text, std::string_view str, Engine::Vector2 box) {
    // Invalidated first so that the count comes from a new layout. The generator keeps the lines
    // of this last call, and `SetStrByLine` reads them afterwards.
    generator.Invalidate();
    generator.Populate(str, text->GetGenerationSettings(box));
    return generator.lineCount();
}

}  // namespace

void GameUtil::CallLua(std::string_view funcFullPath, std::span<const ScriptValue> args) {
    (void)UtilLua::CallMethod(funcFullPath, args);
}

std::string GameUtil::DeviceUniqueId() {
    // A non-empty `DeviceId_Qz` takes the place of the system's identifier.
    return AppConstLua::DeviceId_Qz.empty() ? Engine::SystemInfo::deviceUniqueIdentifier() : AppConstLua::DeviceId_Qz;
}

int64_t GameUtil::GetTime() { return Engine::UtcClock::NowMilliseconds() / 1000; }

GameUtil::DateTime GameUtil::GetTime(uint32_t timeStamp) {
    // Shifts the stamp to UTC+8 whatever the machine's zone, so stamp 0 reads as 08:00 on
    // 1970-01-01. The sum is made in 64 bits, so even the largest stamp cannot wrap.
    return DateTime{std::chrono::seconds(int64_t(8) * 3600 + int64_t(timeStamp))};
}

// Takes the time as one of the machine's zone. In a zone eight hours ahead, 08:00 on 1970-01-01
// gives 28800 - 28800 = 0.
int64_t GameUtil::GetTime(DateTime time) { return time.time_since_epoch().count() - EpochZoneOffset(); }

int32_t GameUtil::GetWeek(DateTime time) {
    // Sunday is 0 and Saturday 6, so 1970-01-01, a Thursday, gives 4. `floor` also keeps times
    // before 1970 on the right day, where truncation would move them forward.
    return int32_t(std::chrono::weekday(std::chrono::floor<std::chrono::days>(time)).c_encoding());
}

// The result says only that the icon name could be split, not that a sprite was found.
// "bag/sword.png" asks for "sword" in "sa_bag.spriteatlas".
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
    // "bag/sword.png" gives "common/bag.atlas/sword.texture" with `isAtlas` and
    // "common/bag/sword.texture" without.
    const std::string key = isAtlas ? "common/" + folder + ".atlas/" + name + ".texture"
                                    : "common/" + folder + "/" + name + ".texture";
    if (auto* assets = Asset::AssetBundleManager::Instance()) assets->SetRawImage(image, key);
    return true;
}

Engine::Vector2 GameUtil::ScreenPointToLocalPointInRectangle(Engine::Transform* transform, Engine::Vector3 screen) {
    auto* rect = dynamic_cast<Engine::RectTransform*>(transform);
    const XUIManager* ui = XUIManager::Instance();
    Engine::Vector2 local;
    // A missing or non-rect transform and a failed conversion all answer (0, 0), which callers
    // cannot tell from a real hit on the origin.
    if (!rect || !Engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                     rect, {screen.x, screen.y}, ui ? ui->UICamera.Get() : nullptr, local))
        return {0, 0};
    return local;
}

// Text colours from before greying, keyed by `TextKey`. `GrayscaleObject` adds entries and
// `NormalObject` removes them.
std::unordered_map<uint64_t, Engine::Color>& GameUtil::cacheTextColor() {
    return Engine::OfCurrentWorld<std::unordered_map<uint64_t, Engine::Color>>();
}

void GameUtil::NormalImage(Engine::Image* image) {
    if (image && !Masked(image)) image->SetMaterial({});
}

void GameUtil::GrayscaleImage(Engine::Image* image, int type) {
    const std::string* grey = GreyMaterial(type);
    if (image && grey && !Masked(image)) image->SetMaterial(*grey);
}

void GameUtil::GrayscaleRawImage(Engine::RawImage* image, int type) {
    const std::string* grey = GreyMaterial(type);
    if (image && grey) image->SetMaterial(*grey);
}

// An unknown type, or no UI manager, leaves the images alone, but texts, outlines and the toggle
// colour are still changed.
void GameUtil::GrayscaleObject(Engine::GameObject* object, int type) {
    if (!object) return;
    // The manager and the material are looked up once for the whole tree.
    if (const std::string* grey = GreyMaterial(type)) {
        const XUIManager* ui = XUIManager::Instance();
        for (Engine::Image* image : object->GetComponentsInChildren<Engine::Image>(true))
            if (!Masked(image, ui)) image->SetMaterial(*grey);
        for (Engine::RawImage* raw : object->GetComponentsInChildren<Engine::RawImage>(true)) raw->SetMaterial(*grey);
    }
    auto& cache = cacheTextColor();
    for (Engine::Text* text : object->GetComponentsInChildren<Engine::Text>(true)) {
        // `try_emplace` keeps an existing entry. Greying a red text twice therefore still
        // remembers red, where overwriting would store the grey. It must run before `SetColor` for
        // the same reason.
        cache.try_emplace(TextKey(text), text->color());
        SetOutline(text, false);
        text->SetColor({0.5f, 0.5f, 0.5f, 1});
    }
    SetToggleColor(object, false);
}

void GameUtil::NormalObject(Engine::GameObject* object) {
    if (!object) return;
    for (Engine::Image* image : object->GetComponentsInChildren<Engine::Image>(true)) NormalImage(image);
    for (Engine::RawImage* raw : object->GetComponentsInChildren<Engine::RawImage>(true)) raw->SetMaterial({});
    auto& cache = cacheTextColor();
    for (Engine::Text* text : object->GetComponentsInChildren<Engine::Text>(true)) {
        SetOutline(text, true);
        // A text that was never greyed has no entry and keeps its colour. Erasing the entry lets
        // the next greying record whatever colour the text has by then.
        if (auto it = cache.find(TextKey(text)); it != cache.end()) {
            text->SetColor(it->second);
            cache.erase(it);
        }
    }
    SetToggleColor(object, true);
}

void GameUtil::GrayscaleToggle(Engine::GameObject* object) {
    Engine::Toggle* toggle = ToggleOf(object);
    if (!toggle) return;
    GrayscaleObject(object, 1);
    // Taken out of its group, so the greyed toggle no longer takes part in the group's choice;
    // `NormalToggle` puts it back.
    toggle->SetGroup(nullptr);
    SetCheckShown(toggle, false);
}

void GameUtil::NormalToggle(Engine::GameObject* object) {
    Engine::Toggle* toggle = ToggleOf(object);
    if (!toggle) return;
    NormalObject(object);
    // The group is searched for again from the object upwards; the one held before greying is not
    // remembered.
    toggle->SetGroup(object->GetComponentInParent<Engine::ToggleGroup>());
    SetCheckShown(toggle, true);
}

void GameUtil::SetToggleState(Engine::GameObject* object, bool isOn) {
    Engine::Toggle* toggle = ToggleOf(object);
    if (!toggle) return;
    // The group is joined before the state is set, so that the change happens with the group in
    // force.
    if (!toggle->group()) toggle->SetGroup(object->GetComponentInParent<Engine::ToggleGroup>());
    toggle->SetIsOn(isOn);
}

void GameUtil::ClearChildren(Engine::Transform* transform) {
    if (!transform) return;
    // Walking upwards by index relies on `Destroy` leaving the children in place for now. If they
    // were detached at once, every second child would be skipped.
    for (int i = 0; i < transform->childCount(); ++i) Engine::Object::Destroy(transform->GetChild(i)->gameObject());
}

void GameUtil::RebuildLayoutImmediate(Engine::Transform* transform) {
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(transform))
        Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}

void GameUtil::SetParticleSystemRendererMasking(Engine::GameObject* object, int type) {
    // Resolved before the object is looked at, so a bad type is logged even when the object is
    // null.
    const std::optional<Engine::SpriteMaskInteraction> interaction = Engine::SpriteMaskInteractionOf(type);
    if (!interaction) {
        Engine::Log::Error("GameUtil.SetParticleSystemRendererMasking: no mask interaction " + std::to_string(type));
        return;
    }
    if (!object) return;
    for (auto* renderer : object->GetComponentsInChildren<Engine::ParticleSystemRenderer>())
        renderer->SetMaskInteraction(*interaction);
}

void GameUtil::DelayCall(float dtime, CallBack handler) {
    // Without a timer manager the handler is dropped uncalled.
    if (TimerManager* timers = TimerManager::Instance()) timers->DelayCall(dtime, std::move(handler));
}

// Finds a width at which the text fits in `maxline` lines, then writes that layout's wraps into
// the text as line feeds. The text component itself is not resized.
void GameUtil::SetStrByLine(Engine::Text* text, std::string_view str, int maxline, Engine::Vector2 normalSize) {
    if (!text) return;
    Engine::TextGenerator generator;
    // Too many lines even in the unbounded box means the text's own line feeds exceed the limit.
    // No width could help, so it is set unchanged.
    if (LineCount(generator, text, str, {kUnboundedBox, kUnboundedBox}) > maxline) {
        text->SetText(std::string(str));
        return;
    }
    // The start width is brought into the unbounded box, so the widening always ends.
    Engine::Vector2 box{std::isnan(normalSize.x) ? 0 : std::clamp(normalSize.x, 0.0f, kUnboundedBox), normalSize.y};
    // Each round lays the text out again. A start width of 90 that fits only at 130 is tried at
    // 90, 110 and 130.
    while (LineCount(generator, text, str, box) > maxline && box.x < kUnboundedBox)
        box.x = std::min(box.x + kWidenStep, kUnboundedBox);
    // Decoded because line starts count characters, while the UTF-8 text is indexed by bytes.
    std::u32string chars = Engine::Utf8::Decode(str);
    size_t inserted = 0;
    // Starts at 1, since the first line needs no break before it.
    for (size_t i = 1; i < generator.lines().size(); ++i) {
        // Earlier insertions push later positions along. With "abcdef" and line starts 0, 2 and 4,
        // breaks go in at 2 and then at 4 + 1 = 5, giving "ab", "cd" and "ef".
        const size_t at = size_t(generator.lines()[i].startCharIdx) + inserted;
        // Skips a line that already follows a line feed, which would otherwise be doubled. The
        // range tests come first because they protect the `chars[at - 1]` read.
        if (at == 0 || at > chars.size() || chars[at - 1] == U'\n') continue;
        chars.insert(chars.begin() + std::ptrdiff_t(at), U'\n');
        ++inserted;
    }
    text->SetText(Engine::Utf8::Encode(chars));
}

// Adds up the advances of the characters at the text's font, size and style, as if on a single
// line. Anything from '<' to the next '>' counts as a tag with no width, so "a<b>c" measures "a"
// and "c", and an unclosed '<' drops the rest.
float GameUtil::CalcStingInLabelLength(std::string_view str, Engine::Text* text) {
    if (!text || !text->font()) return 0;
    Engine::Font& font = *text->font();
    const int size = text->fontSize();
    const Engine::FontStyle style = text->fontStyle();
    float width = 0;
    bool inTag = false;
    for (size_t at = 0; at < str.size();) {
        const char32_t cp = Engine::Utf8::Next(str, at);
        if (cp == U'<') inTag = true;
        if (inTag) {
            if (cp == U'>') inTag = false;
            continue;
        }
        Engine::CharacterInfo info;
        if (!font.GetCharacterInfo(cp, info, size, style)) {
            // Requests the whole string, so characters further on are likely to be found at the
            // first try. One still missing counts as half the font size, 12 at size 24.
            font.RequestCharactersInTexture(str, size, style);
            if (!font.GetCharacterInfo(cp, info, size, style)) {
                width += float(size) / 2;
                continue;
            }
        }
        width += float(info.advance);
    }
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, width).ptr;
    Engine::Log::Error("w:" + std::string(digits, end));
    return width;
}

bool GameUtil::VerificationName(std::string_view text) {
    // The end anchor of the name pattern also matches before one final line feed.
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    // Tested after the line feed is cut, so a lone line feed is refused like an empty name. Only
    // one is cut: a name ending in two still fails in the loop.
    if (text.empty()) return false;
    for (size_t at = 0; at < text.size();)
        if (!NameCharacter(Engine::Utf8::Next(text, at))) return false;
    return true;
}

std::string GameUtil::MD5File(const std::string& path) { return UtilLua::MD5File(path); }

std::string GameUtil::MD5String(std::string_view text) { return UtilLua::MD5String(text); }

void GameUtil::ClearMemory() { UtilLua::ClearMemory(); }

// `range` holds two intervals: x and y bound the result's x, z and w bound its z.
Engine::Vector3 GameUtil::RandomVector3Yzero(Engine::Vector4 range) {
    const float x = Engine::Random::Range(range.x, range.y);
    const float z = Engine::Random::Range(range.z, range.w);
    return {x, 0, z};
}

Engine::Vector3 GameUtil::Vect3ToOff(Engine::Vector3 center, Engine::Vector3 forward, Engine::Vector3 right,
                                     Engine::Vector3 up, Engine::Vector3 off) {
    // The axes are used as given, not normalised, so an axis of length 2 doubles that part of the
    // offset.
    return center + right * off.x + up * off.y + forward * off.z;
}

Engine::Vector3 GameUtil::ParseVector3(std::span<const std::string> parts) {
    // Elements are judged one by one: {"1", "x"} gives (1, 0, 0) and two log lines, one for "x"
    // and one for the missing third. Elements after the third are ignored.
    auto at = [&](size_t i) { return ParseFloat(i < parts.size() ? &parts[i] : nullptr, i); };
    const float x = at(0), y = at(1), z = at(2);
    return {x, y, z};
}

}  // namespace Corvane
