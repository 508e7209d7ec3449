#include "ui/framework/TreeRef.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace Corvane {

TreeRef TreeRef::ForCopy(const Engine::Transform* originalRoot) const {
    TreeRef copy = *this;
    Engine::GameObject* target = object();
    if (!target || !originalRoot) return copy;
    std::vector<int> path;
    const Engine::Transform* at = target->transform();
    for (; at && at != originalRoot && at->parent(); at = at->parent()) {
        const auto& siblings = at->parent()->children();
        path.push_back(int(std::find(siblings.begin(), siblings.end(), at) - siblings.begin()));
    }
    if (at != originalRoot) return copy;  // outside the tree: the copy refers to the same target
    std::reverse(path.begin(), path.end());
    copy.path_ = std::move(path);
    copy.pending_ = true;
    if (Engine::Component* c = component()) {
        copy.type_ = typeid(*c);
        copy.slot_ = 0;
        for (size_t i = 0; i < target->componentCount(); ++i) {
            Engine::Component* other = target->GetComponentAt(i);
            if (other == c) break;
            if (other && typeid(*other) == copy.type_) ++copy.slot_;
        }
    }
    return copy;
}

void TreeRef::Resolve(const Engine::Transform* copyRoot) {
    if (!pending_) return;
    pending_ = false;
    object_.Reset();
    component_.Reset();
    const Engine::Transform* at = copyRoot;
    for (int place : path_) {
        if (!at || place < 0 || size_t(place) >= at->children().size()) return;
        at = at->children()[size_t(place)];
    }
    if (!at) return;
    Engine::GameObject* target = at->gameObject();
    object_ = Engine::Handle<Engine::GameObject>(target);
    if (!isComponent_) return;
    int slot = 0;
    for (size_t i = 0; i < target->componentCount(); ++i) {
        Engine::Component* other = target->GetComponentAt(i);
        if (!other || typeid(*other) != type_) continue;
        if (slot++ == slot_) {
            component_ = Engine::Handle<Engine::Component>(other);
            return;
        }
    }
}

}  // namespace Corvane
