/*
 * Places chapter map windows over world points and fills them in: a node label with optional stage
 * markers, and a line stretched towards the next node. Both SetData methods convert the target's
 * world position to a screen point and use it as the window's anchored position. For a line,
 * SetData also stores `width`, `height` and `currLine`, which ToNext and its coroutine Reveal
 * read, so a SetData with a destination comes before ToNext. Image references are resolved again
 * at each use, and a missing part is logged or skipped.
 */
#include "ui/widgets/ChapterWidgets.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/framework/CameraUtil.h"

namespace Corvane {

namespace {

// Fills the handle again once it no longer yields an object, so the cache cannot hand out a dead
// one.
Engine::GameObject* CachedObject(Engine::Handle<Engine::GameObject>& cache, Engine::GameObject* own) {
    if (!cache.Get()) cache = own;
    return cache.Get();
}

void PlaceOver(XUIBaseWindow& window, Engine::Transform* target) {
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(window.transform()))
        rect->SetAnchoredPosition(CameraUtil::WorldToScreenPoint(target->position()));
}

// The first `count` children of `row` active, the rest inactive.
void ShowFirst(Engine::Transform* row, int32_t count) {
    // A count of zero or less hides the whole row, and one above the child count shows all of it
    // without error.
    for (int i = 0; i < row->childCount(); ++i) row->GetChild(i)->gameObject()->SetActive(i < count);
}

void SetActive(Engine::Transform* t, bool value) {
    if (t) t->gameObject()->SetActive(value);
}

// The unsigned angle in degrees between `d` and the x axis, negated below it; 0 for a direction
// too short to normalise.
float SignedAngleFromX(Engine::Vector2 d) {
    const float length = std::hypot(d.x, d.y);
    if (length <= 1e-5f) return 0;
    // For (3, 4) the length is 5 and acos(0.6) is about 53.13 degrees; (3, -4) gives -53.13. The
    // clamp keeps a rounding error just past 1 from making acos return NaN.
    const float angle = std::acos(std::clamp(d.x / length, -1.0f, 1.0f)) * 180.0f / std::numbers::pi_v<float>;
    return d.y < 0 ? -angle : angle;
}

}  // namespace

Engine::GameObject* UIChapterFriend::Go() { return CachedObject(mGo, gameObject()); }

void UIChapterFriend::Enable(bool value) {
    if (Engine::GameObject* go = Go()) go->SetActive(value);
}

void UIChapterFriend::SetData(Engine::Transform* target, const std::string& node_name, int32_t min, int32_t max) {
    if (!target) {
        Engine::Log::Error("UIChapterFriend.SetData: no target for " + node_name);
        return;
    }
    PlaceOver(*this, target);
    Engine::Transform* container = transform()->Find("container");
    Engine::Transform* picture = transform()->Find("Image");
    Engine::Transform* bg = container ? container->Find("bg") : nullptr;
    Engine::Transform* fg = container ? container->Find("fg") : nullptr;
    Engine::Transform* quality = container ? container->Find("quality") : nullptr;
    Engine::Transform* textNode = container ? container->Find("Text") : nullptr;
    if (!container || !picture || !bg || !fg || !quality || !textNode)
        Engine::Log::Error("UIChapterFriend.SetData: " + Name() + " lacks some of its label parts");
    if (auto* text = textNode ? textNode->gameObject()->GetComponent<Engine::Text>() : nullptr)
        text->SetText(node_name);
    // Either number alone is enough to show the markers. With min 2 and max 5, five background and
    // two foreground children are active; a missing part does not stop the others from being set.
    const bool markers = min != 0 || max != 0;
    if (markers) {
        if (bg) ShowFirst(bg, max);
        if (fg) ShowFirst(fg, min);
    }
    SetActive(bg, markers);
    SetActive(fg, markers);
    SetActive(quality, markers);
    if (container) container->SetLocalPosition({0, markers ? 15.0f : 5.0f, 0});
    if (picture) {
        const float scale = markers ? 1.0f : 0.2f;
        picture->SetLocalScale({scale, scale, scale});
    }
    ShowWindow(nullptr);
}

// The measured `width` and `height`, `currLine` and `mGo` keep their defaults, so a copy needs its
// own SetData before a reveal.
UIChapterLine::UIChapterLine(const UIChapterLine& other) : XUIBaseWindow(other), unit(other.unit) {
    const Engine::Transform* root = other.gameObject() ? other.transform() : nullptr;
    images.reserve(other.images.size());
    for (const TreeRef& r : other.images) images.push_back(r.ForCopy(root));
}

Engine::GameObject* UIChapterLine::Go() { return CachedObject(mGo, gameObject()); }

void UIChapterLine::Enable(bool value) {
    if (Engine::GameObject* go = Go()) go->SetActive(value);
}

namespace {

Engine::Image* LineImage(std::vector<TreeRef>& images, size_t index, const Engine::Component& owner) {
    if (index >= images.size()) return nullptr;
    images[index].Resolve(owner.transform());
    return images[index].As<Engine::Image>();
}

}  // namespace

void UIChapterLine::SetData(Engine::Transform* target, int32_t type, Engine::Transform* destTarget) {
    if (!target) {
        Engine::Log::Error("UIChapterLine.SetData: no target on " + Name());
        return;
    }
    ShowWindow(nullptr);
    PlaceOver(*this, target);
    // Without a destination the window is shown and placed, but its rotation and stored line stay
    // as they were.
    if (!destTarget) return;
    auto* rect = dynamic_cast<Engine::RectTransform*>(transform());
    // Read after PlaceOver, so it is the start point just set and `d` runs from there to the
    // destination, both in screen coordinates.
    const Engine::Vector2 from = rect ? rect->anchoredPosition() : Engine::Vector2::zero();
    const Engine::Vector2 d = CameraUtil::WorldToScreenPoint(destTarget->position()) - from;
    if (images.empty()) Engine::Log::Error("UIChapterLine.SetData: " + Name() + " has no line images");
    // The test for values below 1 comes first, because a negative type cast to size_t would become
    // huge.
    if (type < 1 || size_t(type) > images.size()) return;
    // The whole window turns, so the line image needs only a length along its own x axis.
    transform()->SetLocalRotation(Engine::Quaternion::Euler(0, 0, SignedAngleFromX(d)));
    Engine::Image* line = LineImage(images, size_t(type - 1), *this);
    if (!line) {
        Engine::Log::Error("UIChapterLine.SetData: line image " + std::to_string(type) + " of " + Name() + " is gone");
        return;
    }
    Engine::RectTransform* lineRect = line->rectTransform();
    height = int32_t(lineRect->sizeDelta().y);
    // For d = (120, 50) the length is 130 and the angle about 22.6 degrees. Fractions are cut off,
    // as the reveal counts in whole units.
    width = int32_t(std::hypot(d.x, d.y));
    lineRect->SetSizeDelta({float(width), float(height)});
    line->gameObject()->SetActive(true);
    currLine = line->gameObject();
}

void UIChapterLine::ToNext(std::function<void()> action) {
    Engine::Image* first = LineImage(images, 0, *this);
    if (!first) {
        Engine::Log::Error("UIChapterLine.ToNext: " + Name() + " has no line to reveal");
        // Runs the action even with nothing to reveal, so that a caller waiting for it still goes
        // on.
        if (action) action();
        return;
    }
    first->rectTransform()->SetSizeDelta({0, float(height)});
    first->gameObject()->SetActive(true);
    StartCoroutine(Reveal(std::move(action)));
}

Engine::Routine UIChapterLine::Reveal(std::function<void()> action) {
    // A width of 130 with unit 13 gives 10 steps, or about one second. A zero unit skips the
    // division and the loop, and the line appears at full length at once.
    const int32_t steps = unit == 0 ? 0 : width / unit;
    for (int32_t i = 0; i < steps; ++i) {
        // Fetched anew in each step, since the image may disappear during the wait.
        if (Engine::Image* first = LineImage(images, 0, *this))
            first->rectTransform()->SetSizeDelta({float(i * unit), float(height)});
        co_await Engine::WaitForSeconds{0.1f};
    }
    // Covers what the steps leave out: with width 135 and unit 13 the loop ends at 117, and this
    // sets the full 135.
    if (Engine::Image* first = LineImage(images, 0, *this))
        first->rectTransform()->SetSizeDelta({float(width), float(height)});
    if (Engine::GameObject* line = currLine.Get()) line->SetActive(false);
    if (action) action();
}

}  // namespace Corvane
