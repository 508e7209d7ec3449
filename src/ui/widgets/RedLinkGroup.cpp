/*
 * Nodes pass a lit or cleared state upward through their parent links, setting the flag and
 * dispatching the matching event at each step, while views take part only as delegates bound to
 * their two virtual methods.
 */
#include "ui/widgets/RedLinkGroup.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "ui/widgets/RedLinkItem.h"

namespace Corvane {

namespace {

Delegate<> EnableOf(RedLinkItem* item) { return Delegate<>::Bind<&RedLinkItem::RedPointEnable>(item); }
Delegate<> DisableOf(RedLinkItem* item) { return Delegate<>::Bind<&RedLinkItem::RedPointDisable>(item); }

}  // namespace

RedLinkGroup::RedLinkGroup(std::string path) : name(std::move(path)) {
    // "a/b/c" gives "a/b"; "a" and "/x" give no parent name.
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos && slash > 0) parentName = name.substr(0, slash);
}

void RedLinkGroup::AddItem(RedLinkItem* item) {
    if (item == nullptr) {
        Engine::Log::Error("RedLinkGroup.AddItem: no view for \"" + name + "\"");
        return;
    }
    AddEventListener(B_EventType::REDPOINT_ENABLE, EnableOf(item));
    AddEventListener(B_EventType::REDPOINT_DISABLE, DisableOf(item));
}

void RedLinkGroup::RemoveItem(RedLinkItem* item) {
    if (item == nullptr) return;
    RemoveEventListener(B_EventType::REDPOINT_ENABLE, EnableOf(item));
    RemoveEventListener(B_EventType::REDPOINT_DISABLE, DisableOf(item));
}

void RedLinkGroup::Enable() {
    for (RedLinkGroup* node = this; node != nullptr; node = node->parent) {
        // The flag is set before the event goes out, so a listener reading it sees the new state.
        node->active = true;
        node->DispatchEvent(B_EventType::REDPOINT_ENABLE);
    }
}

void RedLinkGroup::Disable() {
    for (RedLinkGroup* node = this; node != nullptr; node = node->parent) {
        node->active = false;
        node->DispatchEvent(B_EventType::REDPOINT_DISABLE);
        // This node is already cleared, so only a lit sibling stops the walk: with a/b and a/c
        // lit, clearing a/b leaves a lit, and clearing a/c then clears a.
        if (node->parent == nullptr) return;
        const auto& siblings = node->parent->childs;
        if (std::any_of(siblings.begin(), siblings.end(), [](const RedLinkGroup* c) { return c->active; })) return;
    }
}

}  // namespace Corvane
