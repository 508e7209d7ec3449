/*
 * Shows numbers and times as a row of sprite images, a fill bar with a countdown label, or a
 * countdown clock. The sprite row is rebuilt whenever its value is set and grows by copying its
 * first image. Both countdowns add up frame time, advance by one each full second and redraw from
 * their counters through a shared hours, minutes and seconds format. The bar's mode decides
 * whether a new value is written at once or approached frame by frame, and whether the countdown
 * drives it. Copies of the bar and the clock take over the counters but not the script function.
 */
#include "ui/widgets/NumberWidgets.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenId.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Corvane {

// Pads to at least two digits and keeps the sign outside the padding: 7 gives 07, -5 gives -05 and
// 123 stays 123.
std::string TwoDigits(int64_t value) {
    // Negating as unsigned keeps the lowest int64_t value defined, since its positive counterpart
    // does not fit the signed type.
    const uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    std::string digits = std::to_string(magnitude);
    if (digits.size() < 2) digits.insert(0, 1, '0');
    return value < 0 ? "-" + digits : digits;
}

namespace {
std::string JoinTime(int64_t hours, int64_t minutes, int64_t seconds) {
    return TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds);
}
// Truncates toward zero; values that do not fit (or are not numbers) give 0.
int64_t Truncate(float value) {
    // The limit lies just under 2^63, about 9.223e18; converting a float outside the int64_t range
    // is undefined.
    return std::isfinite(value) && std::fabs(value) < 9.2e18f ? int64_t(value) : 0;
}
}  // namespace

// SpriteNumber

void SpriteNumber::SetValue(std::string text) {
    value = std::move(text);
    ReBuild();
}

void SpriteNumber::Start() { Init(); }

void SpriteNumber::Init() {
    if (isInit) return;
    // Set before the ReBuild at the end, which would otherwise come straight back here.
    isInit = true;
    Engine::Transform* trans = transform();
    mTrans = Engine::Handle<Engine::Transform>(trans);
    Engine::CanvasGroup* group = gameObject()->GetComponent<Engine::CanvasGroup>();
    if (!group) group = gameObject()->AddComponent<Engine::CanvasGroup>();
    canvasGroup = Engine::Handle<Engine::CanvasGroup>(group);
    if (group) group->alpha = 1;
    if (auto* layout = gameObject()->GetComponent<Engine::HorizontalLayoutGroup>()) {
        layout->SetChildAlignment(Engine::TextAnchor::MiddleCenter);
    }
    if (auto* fitter = gameObject()->GetComponent<Engine::ContentSizeFitter>()) {
        fitter->SetHorizontalFit(Engine::ContentSizeFitter::FitMode::PreferredSize);
        fitter->SetVerticalFit(Engine::ContentSizeFitter::FitMode::PreferredSize);
    }
    items.clear();
    images.clear();
    // Both lists grow in step, so one index means the same character in each; a child without an
    // Image still takes its position. An object with no children gets one Image, so that there is
    // a first entry to serve as the template.
    if (trans->childCount() == 0) {
        Engine::GameObject* go = Engine::GameObject::CreateWith<Engine::RectTransform>("Image", trans);
        items.emplace_back(go);
        images.emplace_back(go->AddComponent<Engine::Image>());
    } else {
        for (int i = 0; i < trans->childCount(); ++i) {
            Engine::GameObject* go = trans->GetChild(i)->gameObject();
            items.emplace_back(go);
            images.emplace_back(go->GetComponent<Engine::Image>());
        }
    }
    tempItem = images.front();
    ReBuild();
}

// Digits index `sprites` directly; other characters take the first `extends` entry whose key
// contains them. The pointer leads into those containers, so it must not be kept across a change
// to them. On null, ReBuild leaves the image's sprite as it was.
const std::shared_ptr<Engine::Sprite>* SpriteNumber::SpriteOf(char c) const {
    if (c >= '0' && c <= '9') {
        const size_t digit = size_t(c - '0');
        if (digit < sprites.size()) return &sprites[digit];
        Engine::Log::Error("SpriteNumber on " + gameObject()->name() + ": no sprite for digit " + c);
        return nullptr;
    }
    for (const ExtendNumber& e : extends) {
        if (e.key.find(c) != std::string::npos) return &e.sprite;
    }
    return nullptr;
}

void SpriteNumber::ReBuild() {
    if (!isInit) return Init();  // initialising rebuilds
    const size_t m = items.size();
    // Only the items past the text go out: one shown again at once would only churn its graphic's
    // registrations (the end state is the same).
    for (size_t i = value.size(); i < m; ++i) {
        if (Engine::GameObject* go = items[i].Get()) go->SetActive(false);
    }
    Engine::Transform* trans = mTrans.Get();
    for (size_t i = 0; i < value.size(); ++i) {
        // `m` is the item count before this pass: with 2 items and the value 1234, positions 2 and
        // 3 append copies of the template. The copies stay in the lists, so later passes re-use
        // them.
        if (i >= m || i >= images.size()) {
            Engine::Image* original = tempItem.Get();
            if (!original || !trans) {
                Engine::Log::Error("SpriteNumber on " + gameObject()->name() + ": no template to copy");
                return;
            }
            Engine::GameObject* copy = Engine::Object::Instantiate(original->gameObject(), trans);
            items.emplace_back(copy);
            images.emplace_back(copy->GetComponent<Engine::Image>());
        }
        Engine::Image* image = images[i].Get();
        if (image) {
            if (const auto* sprite = SpriteOf(value[i])) image->SetSprite(*sprite);
        }
        // Brings back items that an earlier, shorter value had switched off.
        if (Engine::GameObject* go = items[i].Get()) go->SetActive(true);
        // Comes after the sprite is set, because the native size is taken from it.
        if (image) image->SetNativeSize();
    }
}

// Only the alpha of `color` is used. It goes to the canvas group, so all images fade together; a
// duration of zero or less applies it at once.
void SpriteNumber::DOColor(Engine::Color color, float duration) {
    Engine::CanvasGroup* group = canvasGroup.Get();
    if (!group) {
        Engine::Log::Error("SpriteNumber on " + gameObject()->name() + ": no canvas group to fade");
        return;
    }
    if (duration > 0) {
        Engine::DOFade(group, color.a, duration).SetId(Engine::IdOf(static_cast<const Engine::Component*>(this)));
    } else {
        group->alpha = color.a;
    }
}

// The item and image handles stay behind because they point at this object's children; the copy
// gathers its own when it initialises.
std::unique_ptr<Engine::Component> SpriteNumber::Clone() const {
    auto copy = std::make_unique<SpriteNumber>();
    copy->sprites = sprites, copy->extends = extends, copy->value = value;
    return copy;
}

// UIProgress

Engine::Image* UIProgress::Fill() {
    _Fill.Resolve(transform());
    return _Fill.As<Engine::Image>();
}

float UIProgress::fillAmount() {
    Engine::Image* fill = Fill();
    if (!fill) return 0;
    if (std::isnan(fill->fillAmount())) Value(0);
    return fill->fillAmount();
}

void UIProgress::SetFillAmount(float value) {
    // Leaving the other modes comes first: in Lerp mode Value would only store the target, and in
    // Time mode a later tick would overwrite the amount.
    type = ProgressType::Normal;
    Value(value);
}

void UIProgress::Value(float value) {
    // Kept in every mode: it is the target that Update approaches in Lerp mode and the amount that
    // OnEnable writes again.
    tempValue = value;
    if (type != ProgressType::Lerp) SetFill(value);
}

void UIProgress::LerpValue(float value) {
    type = ProgressType::Lerp;
    Value(value);
}

// `count` is the time already elapsed: 30 left of 120 gives 90, a fill of 0.75 and the label
// 00:00:30. The mode is set before Refresh, since a leftover Lerp mode would keep the amount from
// being written.
void UIProgress::TimeValue(float leftTime, float total, float period, Engine::LuaFunction function) {
    callTime = period;
    call = std::move(function);
    type = ProgressType::Time;
    count = total - leftTime;
    timeCount = total;
    frameCount = 0;
    Refresh();
}

// For 3725 seconds this gives 1 hour and a rest of 125, hence 2 minutes and 5 seconds: 01:02:05.
std::string UIProgress::S2S(float seconds) {
    const float rest = std::fmod(seconds, 3600.0f);
    return JoinTime(Truncate(seconds / 3600.0f), Truncate(rest / 60.0f), Truncate(std::fmod(rest, 60.0f)));
}

void UIProgress::Refresh() {
    // Elapsed time beyond the total would push the fill above 1 and the label below zero.
    if (count > timeCount) count = timeCount;
    // A countdown of no length has nothing to fill: 0, as an unreadable amount would be reset to.
    Value(timeCount != 0 ? count / timeCount : 0);
    text.Resolve(transform());
    if (auto* label = text.As<Engine::Text>()) label->SetText(S2S(timeCount - count));
}

void UIProgress::SetFill(float amount) {
    if (Engine::Image* fill = Fill()) fill->SetFillAmount(amount);
}

void UIProgress::OnEnable() {
    // A negative `tempValue` leaves the fill as it stands.
    if (tempValue >= 0) SetFill(tempValue);
}

void UIProgress::Update() {
    if (type == ProgressType::Time) {
        frameCount += Engine::Time::deltaTime();
        if (frameCount < 1) return;
        // Subtracting keeps the fraction: 1.3 leaves 0.3 for the next second. A frame makes one
        // tick at most, so the surplus of a long frame is worked off over the following ones.
        frameCount -= 1;
        if (count >= timeCount) return;
        count += 1;
        const float left = timeCount - count;
        // The period is measured on the time left: starting with 60 left and a period of 10, the
        // function runs at 50, 40 and so on down to 0. A period of zero or less turns the calls
        // off.
        if (callTime > 0 && std::fmod(left, callTime) == 0) {
            if (call.Empty()) {
                Engine::Log::Error("UIProgress on " + gameObject()->name() + ": no Lua function to call");
            } else {
                call.Call(left);
            }
        }
        Refresh();
    } else if (type == ProgressType::Lerp) {
        if (Engine::Image* fill = Fill()) {
            const float from = fill->fillAmount();
            // Covers a tenth of the remaining distance each frame: from 0 towards 1 the fill goes
            // 0.1, 0.19, 0.271, slowing as it nears the target.
            fill->SetFillAmount(from + (tempValue - from) * 0.1f);
        }
    }
}

std::unique_ptr<Engine::Component> UIProgress::Clone() const {
    auto copy = std::make_unique<UIProgress>();
    // A component not attached to an object has no transform to ask for, so the references are
    // then copied with a null root.
    const Engine::Transform* root = gameObject() ? transform() : nullptr;
    copy->text = text.ForCopy(root), copy->_Fill = _Fill.ForCopy(root), copy->type = type, copy->tempValue = tempValue;
    copy->count = count, copy->timeCount = timeCount, copy->frameCount = frameCount;
    copy->callTime = callTime;
    return copy;
}

// UITimer

void UITimer::Init(int64_t server, int64_t end, int32_t index, Engine::LuaFunction function) {
    serverTime = server;
    endTime = end;
    dest = index;
    frameCount = 0;
    // Only the difference between the two times drives the clock; `time` counts the seconds
    // elapsed since this call.
    totalTime = end - server;
    time = 0;
    func = std::move(function);
    Refresh();
}

void UITimer::TakeText() { text = Engine::Handle<Engine::Text>(gameObject()->GetComponent<Engine::Text>()); }

void UITimer::Refresh() {
    // Init may run before Start, so the label is fetched on demand.
    if (!text.Get()) TakeText();
    if (Engine::Text* label = text.Get()) label->SetText(Format(totalTime - time));
}

// Hours do not wrap into days: 90000 seconds give 25:00:00.
std::string UITimer::Format(int64_t value) {
    const int64_t rest = value % 3600;
    return JoinTime(value / 3600, rest / 60, rest % 60);
}

void UITimer::Start() { TakeText(); }

void UITimer::Update() {
    frameCount += Engine::Time::deltaTime();
    if (frameCount < 1) return;
    frameCount -= 1;
    // With a `totalTime` of 2, the first two ticks count and redraw; the third finds nothing left
    // to count and calls the function with `dest`.
    if (time < totalTime) {
        ++time;
        Refresh();
    } else if (!func.Empty()) {
        func.Call(double(dest));
    }
}

// The copy continues from the same elapsed second and fraction; it looks up its own label, and
// needs an Init to get a function.
std::unique_ptr<Engine::Component> UITimer::Clone() const {
    auto copy = std::make_unique<UITimer>();
    copy->serverTime = serverTime, copy->endTime = endTime, copy->totalTime = totalTime, copy->time = time;
    copy->dest = dest, copy->frameCount = frameCount;
    return copy;
}

// UIRedPoint

std::unique_ptr<Engine::Component> UIRedPoint::Clone() const {
    auto copy = std::make_unique<UIRedPoint>();
    copy->link = link;
    return copy;
}

}  // namespace Corvane
