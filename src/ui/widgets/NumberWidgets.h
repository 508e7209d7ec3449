#pragma once
// Widgets that show numbers and time: a fill bar (direct, timed countdown, eased approach), an
// hours:minutes:seconds countdown text, and the badge view of page assets.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/lua/LuaFunction.h"
#include "ui/framework/TreeRef.h"
#include "ui/widgets/RedLinkItem.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

namespace Corvane {

// A number with at least two digits, the sign before them: 5 -> "05", -1 -> "-01".
std::string TwoDigits(int64_t value);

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
