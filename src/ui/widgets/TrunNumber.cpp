/*
 * Shows a non-negative number, at once or by rolling each decimal place to its digit. Both ways
 * hide the existing items, then walk the places from the units up, reusing or making an item,
 * putting its strip at rest and filling its two slots. A roll then queues one short move of the
 * strip per digit step; the end of each move snaps the strip back and advances the slots, so two
 * slots are enough for a long roll.
 */
#include "ui/widgets/TrunNumber.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Corvane {

namespace {

// Exact powers of ten for the places of a 32-bit number.
constexpr int64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// `place` counts from 0 at the units and must stay below 10, the size of the table. Digit(5559, 1)
// is 5559 / 10 = 555, then 555 % 10 = 5; a place beyond the number's length gives 0.
int Digit(int32_t value, size_t place) { return int((value / kPow10[place]) % 10); }

// 0 has one place, so zero still shows a digit. A minus sign would count as a place, hence the
// callers refuse negatives first.
size_t Places(int32_t value) { return std::to_string(value).size(); }

// More steps than this in one place are refused: no roll has a use for them.
constexpr int64_t kMaxSteps = 100000;

}  // namespace

// `items`, `height` and `isInit` keep their defaults, so a copy measures its own template and
// makes its own items instead of driving the original's.
TrunNumber::TrunNumber(const TrunNumber& other)
    : MonoBehaviour(other),
      prefab(other.prefab.ForCopy(other.gameObject() ? other.transform() : nullptr)),
      isImage(other.isImage),
      sprites(other.sprites),
      timeCurve(other.timeCurve),
      time(other.time),
      loops(other.loops),
      delayTime(other.delayTime) {}

void TrunNumber::Init() {
    // ValueTo calls this too, since a roll may be asked for before Start.
    if (isInit) return;
    isInit = true;
    prefab.Resolve(transform());
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(prefab.object() ? prefab.object()->transform() : nullptr)) {
        height = rect->rect().height * 0.5f;
    }
}

void TrunNumber::HideAll() {
    for (auto& item : items) {
        if (Engine::GameObject* go = item.Get()) go->SetActive(false);
    }
}

Engine::GameObject* TrunNumber::Item(size_t place) {
    while (items.size() <= place) {
        prefab.Resolve(transform());
        Engine::GameObject* original = prefab.object();
        if (!original) {
            Engine::Log::Error("TrunNumber on " + gameObject()->name() + ": no digit template");
            return nullptr;
        }
        items.emplace_back(Engine::Object::Instantiate(original, transform()));
    }
    return items[place].Get();
}

Engine::Transform* TrunNumber::Ready(Engine::GameObject* item) {
    // Callers go from the units up, so the highest place ends up as the first sibling.
    item->transform()->SetSiblingIndex(0);
    item->SetActive(true);
    if (item->transform()->childCount() == 0) return nullptr;
    Engine::Transform* strip = item->transform()->GetChild(0);
    strip->SetLocalPosition({0, 0, 0});
    return strip;
}

void TrunNumber::Show(Engine::GameObject* item, int slot0, int slot1) {
    if (!item || item->transform()->childCount() == 0) return;
    Engine::GameObject* strip = item->transform()->GetChild(0)->gameObject();
    const int digits[] = {slot0, slot1};
    if (isImage) {
        auto slots = strip->GetComponentsInChildren<Engine::Image>(true);
        for (size_t s = 0; s < 2 && s < slots.size(); ++s) {
            // A missing sprite leaves its slot as it is.
            if (size_t(digits[s]) < sprites.size()) slots[s]->SetSprite(sprites[size_t(digits[s])]);
        }
    } else {
        auto slots = strip->GetComponentsInChildren<Engine::Text>(true);
        for (size_t s = 0; s < 2 && s < slots.size(); ++s) slots[s]->SetText(std::to_string(digits[s]));
    }
}

void TrunNumber::Value(int32_t value) {
    if (value < 0) {
        Engine::Log::Error("TrunNumber on " + gameObject()->name() + ": refused negative " + std::to_string(value));
        return;
    }
    HideAll();
    for (size_t p = 0; p < Places(value); ++p) {
        Engine::GameObject* item = Item(p);
        if (!item) return;
        const int d = Digit(value, p);
        Ready(item);
        Show(item, d, (d + 1) % 10);
    }
}

void TrunNumber::ValueTo(int32_t start, int32_t end) {
    if (start < 0 || end < 0) {
        Engine::Log::Error("TrunNumber on " + gameObject()->name() + ": refused negative roll " +
                           std::to_string(start) + " -> " + std::to_string(end));
        return;
    }
    Init();
    HideAll();
    const Engine::Handle<TrunNumber> self(this);
    for (size_t p = 0; p < Places(end); ++p) {
        Engine::GameObject* item = Item(p);
        if (!item) return;
        const int now = Digit(start, p);
        const int target = Digit(end, p);
        Engine::Transform* strip = Ready(item);
        // The 10 gives at least one step when `loops` is not negative, even from 9 to 0. Rolling
        // 369 to 5559 without loops takes 10 steps for the units (9 to 9), 9 for the tens (6 to
        // 5), 12 for the hundreds and 15 for the thousands, which start at 0.
        const int64_t steps = int64_t(loops) * 10 + target - now + 10;
        Show(item, now, (now + 1) % 10);
        if (!strip || steps < 1 || steps > kMaxSteps) {
            Engine::Log::Error("TrunNumber on " + gameObject()->name() + ": cannot roll place " + std::to_string(p) +
                               " in " + std::to_string(steps) + " steps");
            Show(item, target, isImage ? target : (target + 1) % 10);
            continue;
        }
        // The callbacks run later, when the widget or the item may be gone, so they hold handles.
        const Engine::Handle<Engine::GameObject> itemRef(item);
        const Engine::Handle<Engine::Transform> stripRef(strip);
        Engine::Sequence sequence;
        float previous = 0;
        for (int64_t k = 1; k <= steps; ++k) {
            const float c = timeCurve.Evaluate(float(k) / float(steps));
            if (!isImage) Engine::Log::Error(std::to_string(c));
            const int current = int((now + k) % 10);
            // Only the curve's gain since the last step is timed, so the durations add up to its
            // value at 1 times `time`.
            sequence.Append(Engine::DOLocalMove(strip, {0, height, 0}, (c - previous) * time)
                                .SetEase(Engine::Ease::Linear)
                                .OnComplete([self, itemRef, stripRef, current] {
                                    // Snapping back and showing the next pair happen together, so
                                    // the digit that scrolled in stays in view as slot 0.
                                    if (Engine::Transform* s = stripRef.Get()) s->SetLocalPosition({0, 0, 0});
                                    self.Call([&](TrunNumber& t) { t.Show(itemRef.Get(), current, (current + 1) % 10); });
                                }));
            previous = c;
        }
        // Units start at once, hundreds after twice `delayTime`.
        sequence.SetDelay(delayTime * float(p));
        sequence.SetId(Engine::IdOf(gameObject()));
        sequence.OnComplete([self, itemRef, target] {
            self.Call([&](TrunNumber& t) {
                t.Show(itemRef.Get(), target, t.isImage ? target : (target + 1) % 10);
            });
        });
    }
}

}  // namespace Corvane
