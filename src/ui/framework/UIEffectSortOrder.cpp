/*
 * Offsets an effect's renderers by a base order and moves its objects between two layers on a
 * mask's command. Enabling finds the mask, records the object tree and registers; the mask then
 * calls SetState, which works on that recorded list. SetBaseOrder is independent of the mask and
 * works on the authored renderer list.
 */
#include "ui/framework/UIEffectSortOrder.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Renderer.h"
#include "ui/framework/UIEffectMask.h"

namespace Corvane {

namespace {

// Lists the object before its children, depth first. The list is a snapshot: objects added below
// later are not in it until it is recorded again.
void Record(Engine::GameObject* object, std::vector<Engine::Handle<Engine::GameObject>>& out) {
    out.emplace_back(object);
    for (Engine::Transform* child : object->transform()->children()) Record(child->gameObject(), out);
}

void SetRendererOrder(Engine::Component* renderer, int32_t order) {
    if (auto* r = dynamic_cast<Engine::Renderer*>(renderer)) r->SetSortingOrder(order);
}

}  // namespace

// The mask, handles and recorded objects are left empty, so the copy finds its own on its first
// enable.
UIEffectSortOrder::UIEffectSortOrder(const UIEffectSortOrder& other)
    : Engine::MonoBehaviour(other), baseOrder(other.baseOrder) {
    const Engine::Transform* root = other.gameObject() ? other.transform() : nullptr;
    for (const UIRendererInfo& info : other.uiNodeArray)
        uiNodeArray.push_back({info.renderer.ForCopy(root), info.order});
}

const std::vector<UIRendererInfo>& UIEffectSortOrder::GetUiNodeArray() {
    // References are resolved against this effect's own tree before anyone reads them.
    for (UIRendererInfo& info : uiNodeArray) info.renderer.Resolve(transform());
    return uiNodeArray;
}

void UIEffectSortOrder::SetBaseOrder(int32_t value) {
    baseOrder = value;
    // The stored orders stay unchanged, so a new base replaces the old one: order 3 gives 1003
    // with base 1000, then 2003 with base 2000.
    for (const UIRendererInfo& info : GetUiNodeArray())
        SetRendererOrder(info.renderer.component(), int32_t(int64_t(info.order) + value));
}

void UIEffectSortOrder::SetState(bool shown) {
    const int layer = shown ? UI_LAYER : OUTUI_LAYER;
    for (const auto& handle : childList) {
        if (Engine::GameObject* object = handle.Get()) object->SetLayer(layer);
    }
}

void UIEffectSortOrder::OnEnable() {
    if (!tf.Get()) tf = Engine::Handle<Engine::Transform>(transform());
    if (!go.Get()) go = Engine::Handle<Engine::GameObject>(gameObject());
    UIEffectMask* mask = effectMask.Get();
    // While the recorded mask is still at or above the effect, the earlier object list is kept
    // too.
    if (!mask || !mask->IsAtOrAbove(gameObject())) {
        mask = GetComponentInParent<UIEffectMask>();
        effectMask = Engine::Handle<UIEffectMask>(mask);
        childList.clear();
        Record(gameObject(), childList);
        childCount = int(childList.size());
    }
    if (mask) mask->Regist(this);
}

void UIEffectSortOrder::OnDisable() {
    // Leaves the mask it joined, even if the effect has since been moved under another.
    if (UIEffectMask* mask = effectMask.Get()) mask->UnRegist(this);
}

}  // namespace Corvane
