/*
 * References that survive the copying of a tree. ForCopy turns a live target into a position:
 * levels to climb, child places to descend and, for a component, its rank among those of its exact
 * type. Resolve later walks that position from the copy's root and fills the handles. In between
 * the reference is pending and answers null.
 */
#include "ui/framework/TreeRef.h"

#include <algorithm>
#include <optional>

#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace Corvane {

namespace {

// The child places from `root` down to `at`; empty when `at` is not at or below `root`.
std::optional<std::vector<int>> PathFrom(const Engine::Transform* root, const Engine::Transform* at) {
    std::vector<int> path;
    // Climbs from the target, so the places come out deepest first and are reversed below. A
    // target equal to `root` gives an empty path, which is not the same as nullopt.
    for (; at && at != root && at->parent(); at = at->parent()) {
        const auto& siblings = at->parent()->children();
        path.push_back(int(std::find(siblings.begin(), siblings.end(), at) - siblings.begin()));
    }
    if (at != root) return std::nullopt;
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

TreeRef TreeRef::ForCopy(const Engine::Transform* originalRoot) const {
    TreeRef copy = *this;
    Engine::GameObject* target = object();
    // A pending reference also answers null here, so its copy keeps the recorded place and stays
    // pending.
    if (!target || !originalRoot) return copy;
    std::optional<std::vector<int>> path = PathFrom(originalRoot, target->transform());
    int up = 0;
    if (!path) {
        // Beside the holder: placed against the root of the tree being copied, if it is inside.
        const Engine::World* world = Engine::World::Current();
        const Engine::Transform* copied = world ? world->copyingRoot() : nullptr;
        const std::optional<std::vector<int>> holder = copied ? PathFrom(copied, originalRoot) : std::nullopt;
        if (holder) path = PathFrom(copied, target->transform());
        if (!path) return copy;  // outside the copied tree: the copy refers to the same target
        // With the holder at {0, 2} and the target at {0, 3} under the copied root, `up` is 2:
        // Resolve climbs two levels, then descends 0 and 3.
        up = int(holder->size());
    }
    copy.up_ = up;
    copy.path_ = std::move(*path);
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
    // Cleared before the search, so a failed walk is not repeated; with the handles reset too, it
    // leaves null rather than the original's target.
    pending_ = false;
    object_.Reset();
    component_.Reset();
    const Engine::Transform* at = copyRoot;
    for (int i = 0; i < up_ && at; ++i) at = at->parent();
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
        // Slots count from 0: slot 1 is the second component of exactly this type.
        if (slot++ == slot_) {
            component_ = Engine::Handle<Engine::Component>(other);
            return;
        }
    }
}

}  // namespace Corvane
