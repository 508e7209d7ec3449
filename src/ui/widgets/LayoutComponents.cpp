/*
 * Reads rects and child lists through the transform and writes back a rotation, scale, size or
 * position. The components share no state and meet only in the small helpers at the top, which
 * turn a transform into a rect or null. Some work at once in their hook, while UIControlSize
 * splits the job: layout calls only set a mark, and LateUpdate does the copy. References to other
 * objects are resolved against the component's own transform before each use.
 */
#include "ui/widgets/LayoutComponents.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace Corvane {

namespace {

// The type flag is checked before the static_cast, so a null or plain transform gives null and
// callers need just one test.
Engine::RectTransform* RectOf(Engine::Transform* t) {
    return t && t->isRectTransform() ? static_cast<Engine::RectTransform*>(t) : nullptr;
}

// Gives the copy constructors the source's own transform for ForCopy, or null while the source is
// not attached to an object.
const Engine::Transform* RootOf(const Engine::Component& c) { return c.gameObject() ? c.transform() : nullptr; }

// The rect's height; 0 for a child that is not a rect.
float HeightOf(Engine::Transform* t) {
    const Engine::RectTransform* r = RectOf(t);
    return r ? r->rect().height : 0;
}

}  // namespace

// --- RotateList ----------------------------------------------------------------------------------

void RotateList::Rerotate(bool value) {
    if (value) SetEnabled(true);
}

void RotateList::Update() {
    std::vector<Engine::Transform*> laid;
    for (Engine::Transform* child : transform()->children())
        if (includeInactive || child->gameObject()->activeSelf()) laid.push_back(child);
    const float n = float(laid.size());
    // The first child gets half the total spread and each next one turns back by `angle`: three
    // children at 6.5 get 6.5, 0 and -6.5 degrees, four get 9.75, 3.25, -3.25 and -9.75.
    for (size_t i = 0; i < laid.size(); ++i)
        laid[i]->SetLocalRotation(Engine::Quaternion::Euler(0, 0, angle / 2 * (n - 1) - angle * float(i)));
    SetEnabled(false);
}

// --- ScaleFitter ---------------------------------------------------------------------------------

Engine::Vector2 ScaleFitter::GetParentSize() const {
    const Engine::RectTransform* parent = RectOf(transform()->parent());
    return parent ? parent->rect().size() : Engine::Vector2{0, 0};
}

// The factor is parent size over own size on the chosen axis, so a parent 300 high and an own
// height of 200 give 1.5 on x, y and z.
void ScaleFitter::UpdateScale() {
    const Engine::RectTransform* own = RectOf(transform());
    if (!own) return;
    const Engine::Vector2 parent = GetParentSize();
    const Engine::Vector2 size = own->rect().size();
    float s = 0;
    if (aspectType == AspectType::Width && size.x != 0) {
        s = parent.x / size.x;
    } else if (aspectType == AspectType::Height && size.y != 0) {
        s = parent.y / size.y;
    }
    transform()->SetLocalScale({s, s, s});
}

// --- UIControlSize -------------------------------------------------------------------------------

UIControlSize::UIControlSize(const UIControlSize& other)
    : Engine::MonoBehaviour(other),
      Rect(other.Rect.ForCopy(RootOf(other))),
      controlHeight(other.controlHeight),
      controlWidth(other.controlWidth),
      maxSize(other.maxSize),
      offestSize(other.offestSize),
      isChange(other.isChange) {}

void UIControlSize::SetLayoutHorizontal() {
    if (controlWidth) isChange = true;
}

void UIControlSize::SetLayoutVertical() {
    if (controlHeight) isChange = true;
}

void UIControlSize::OnValidate() {
    Rect.Resolve(transform());
    if (Rect.alive()) isChange = true;
}

void UIControlSize::LateUpdate() {
    if (!isChange) return;
    Rect.Resolve(transform());
    Engine::RectTransform* target = Rect.As<Engine::RectTransform>();
    const Engine::RectTransform* own = RectOf(transform());
    if (!target || !own) return;  // the mark waits for a target
    // The flags gate only the offsets; both axes are copied. With an own size of (200, 50),
    // offsets (20, 10), controlWidth alone and a cap of (210, 100), the target gets (210, 50).
    // Since this is a sizeDelta, it equals the target's real size only when its anchors coincide.
    Engine::Vector2 size = own->rect().size();
    if (controlHeight) size.y += offestSize.y;
    if (controlWidth) size.x += offestSize.x;
    target->SetSizeDelta({std::min(size.x, maxSize.x), std::min(size.y, maxSize.y)});
    isChange = false;
}

// --- KeepScale -----------------------------------------------------------------------------------

KeepScale::KeepScale(const KeepScale& other) : Engine::MonoBehaviour(other), Target(other.Target.ForCopy(RootOf(other))) {}

void KeepScale::Update() {
    Target.Resolve(transform());
    const Engine::GameObject* target = Target.object();
    if (!target) return;
    const Engine::Vector3 s = target->transform()->localScale();
    // The zero test also guards the division below.
    if ((s.x == 1 && s.y == 1 && s.z == 1) || s.x == 0) return;
    const float inverse = 1 / s.x;
    transform()->SetLocalScale({inverse, inverse, inverse});
}

// --- SynContentSize, SynLayoutGroup -------------------------------------------------------------

void SynContentSize::LateUpdate() {
    if (verticalFit != Engine::ContentSizeFitter::FitMode::PreferredSize) return;
    Engine::RectTransform* own = RectOf(transform());
    if (!own) return;
    float sum = 0;
    for (Engine::Transform* child : transform()->children()) sum += HeightOf(child);
    height = sum;
    const Engine::Vector2 size = own->rect().size();
    // Adding the difference, not writing the sum, keeps stretched anchors right: a height of 300
    // with a delta of -100 and a sum of 350 gives a delta of -50, hence a height of 350.
    if (std::fabs(sum - size.y) > 1) own->SetSizeDelta({own->sizeDelta().x, own->sizeDelta().y + (sum - size.y)});
}

// Heights of 40, 60 and 30 put the children at 0, -40 and -100 and leave `height` at 130. A child
// without a rect is skipped and takes no room.
void SynLayoutGroup::LateUpdate() {
    float y = 0;
    for (Engine::Transform* child : transform()->children()) {
        Engine::RectTransform* r = RectOf(child);
        if (!r) continue;
        r->SetAnchoredPosition({r->anchoredPosition().x, -y});
        y += r->rect().height;
    }
    height = y;
}

}  // namespace Corvane
