#pragma once
// Widgets that show numbers and time: a fill bar (direct, timed countdown, eased approach), an
// hours:minutes:seconds countdown text, and the badge view of page assets.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/lua/LuaFunction.h"
#include "ui/framework/TreeRef.h"
#include "ui/widgets/RedLinkItem.h"

#include "engine/ui/Color.h"

namespace Engine {
class CanvasGroup;
class Image;
class Sprite;
class Text;
class Transform;
}  // namespace Engine

namespace Corvane {

// A number with at least two digits, the sign before them: 5 -> "05", -1 -> "-01".
std::string TwoDigits(int64_t value);

// A sprite for characters other than digits: `key` lists the characters it draws.
struct ExtendNumber {
    std::string key;
    std::shared_ptr<Engine::Sprite> sprite;
};

// A string shown as a row of sprites (digits, and `extends` for other characters), faded through
// its canvas group. The row grows to the longest string shown and its objects are reused.
class SpriteNumber : public Engine::MonoBehaviour {
public:
    std::vector<std::shared_ptr<Engine::Sprite>> sprites;  // index = digit
    std::vector<ExtendNumber> extends;
    std::string value;
    // Run-time: the character objects and their images, same order; the template cloned for new
    // characters.
    std::vector<Engine::Handle<Engine::GameObject>> items;
    std::vector<Engine::Handle<Engine::Image>> images;
    Engine::Handle<Engine::Transform> mTrans;
    Engine::Handle<Engine::Image> tempItem;
    Engine::Handle<Engine::CanvasGroup> canvasGroup;
    bool isInit = false;

    const std::string& Value() const { return value; }
    // Stores the string and rebuilds.
    void SetValue(std::string text);
    void ReBuild();
    // Fades the canvas group to the colour's alpha over `duration` (at once when not > 0).
    void DOColor(Engine::Color color, float duration);

    void Start() override;

    std::unique_ptr<Engine::Component> Clone() const override;

private:
    void Init();
    // The sprite of one character; null to keep the image's own.
    const std::shared_ptr<Engine::Sprite>* SpriteOf(char c) const;
};

enum class ProgressType { Normal = 0, Time = 1, Lerp = 2 };

class UIProgress : public Engine::MonoBehaviour {
public:
    TreeRef text;  // optional Text: the remaining time in Time mode
    TreeRef _Fill;  // the fill Image
    ProgressType type = ProgressType::Normal;
    float tempValue = -1;  // the last value given; -1: none
    float count = 0;       // elapsed seconds (Time mode)
    float timeCount = 1;   // total seconds (Time mode)
    float frameCount = 0;  // frame time toward the next whole second
    float callTime = -1;   // Lua call period in Time mode; -1: none
    Engine::LuaFunction call;

    // The fill image's amount; a bar whose amount is not a number is reset to 0 first.
    float fillAmount();
    // Switches to Normal and sets the value.
    void SetFillAmount(float value);
    // Stores the value; outside Lerp mode also sets the fill at once.
    void Value(float value);
    // Eases the fill toward `value`, 10 % of the remaining distance per frame.
    void LerpValue(float value);
    // Counts down `leftTime` of `timeCount` seconds, one second at a time, calling `call` with the
    // seconds left whenever they are a multiple of `callTime` (when that is > 0).
    void TimeValue(float leftTime, float timeCount, float callTime, Engine::LuaFunction call);
    static std::string S2S(float seconds);

    void OnEnable() override;
    void Update() override;

    std::unique_ptr<Engine::Component> Clone() const override;

private:
    void Refresh();
    Engine::Image* Fill();
    void SetFill(float amount);
};

class UITimer : public Engine::MonoBehaviour {
public:
    int64_t serverTime = 0;
    int64_t endTime = 0;
    int64_t totalTime = 0;  // endTime - serverTime
    int64_t time = 0;       // seconds elapsed since Init
    Engine::Handle<Engine::Text> text;  // its object's; a copy takes its own
    Engine::LuaFunction func;  // called with `dest` every second once the end has passed
    int32_t dest = -1;
    float frameCount = 0;

    void Init(int64_t serverTime, int64_t endTime, int32_t index, Engine::LuaFunction func);
    // Shows the time left.
    void Refresh();
    static std::string Format(int64_t time);

    void Start() override;
    void Update() override;

    std::unique_ptr<Engine::Component> Clone() const override;

private:
    void TakeText();
};

// The badge view of page assets: it names its badge path; showing and hiding is left to pages.
class UIRedPoint : public RedLinkItem {
public:
    std::string link;

    std::string Link() const override { return link; }
    void RedPointEnable() override {}
    void RedPointDisable() override {}

    std::unique_ptr<Engine::Component> Clone() const override;
};

}  // namespace Corvane
