/*
 * Slash-separated paths become a linked tree of nodes, and lighting, clearing and view attachment
 * go to the node a path names. Lookups use one map keyed by full path; a miss builds the absent
 * prefixes and looks again. Detaching looks without creating.
 */
#include "ui/widgets/RedPointManager.h"

#include "engine/core/Log.h"
#include "ui/widgets/RedLinkItem.h"

namespace Corvane {

void RedPointManager::AddLink(const std::string& link) { Node(link).Enable(); }

void RedPointManager::ClearLink(const std::string& link) { Node(link).Disable(); }

void RedPointManager::Regist(RedLinkItem* item) {
    if (item == nullptr) {
        Engine::Log::Error("RedPointManager.Regist: no view");
        return;
    }
    // Link is read again when detaching, so it must still give the same path then, or the
    // listeners stay on this node.
    Node(item->Link()).AddItem(item);
}

void RedPointManager::UnRegist(RedLinkItem* item) {
    if (item == nullptr) return;
    auto it = linkMap.find(item->Link());
    if (it != linkMap.end()) it->second->RemoveItem(item);
}

void RedPointManager::InitLink(const std::string& link) {
    std::vector<std::string> nodes;
    size_t from = 0;
    for (size_t slash = link.find('/'); slash != std::string::npos; slash = link.find('/', from)) {
        nodes.push_back(link.substr(from, slash - from));
        from = slash + 1;
    }
    nodes.push_back(link.substr(from));
    InitLink(nodes, static_cast<int32_t>(nodes.size()), 1);
}

void RedPointManager::InitLink(const std::vector<std::string>& nodes, int32_t len, int32_t count) {
    if (len < 0 || static_cast<size_t>(len) > nodes.size() || count < 1) {
        Engine::Log::Error("RedPointManager.InitLink: segments " + std::to_string(len) + " from " +
                           std::to_string(count) + " outside the " + std::to_string(nodes.size()) + " given");
        return;
    }
    // Shorter prefixes come first so that "a" exists when "a/b" looks for its parent. Nodes are
    // linked only on creation, so a count above 1 needs the shorter prefixes in place.
    for (int32_t n = count; n <= len; ++n) {
        std::string prefix = nodes[0];
        for (int32_t i = 1; i < n; ++i) prefix += "/" + nodes[static_cast<size_t>(i)];
        if (linkMap.contains(prefix)) continue;
        auto node = std::make_unique<RedLinkGroup>(prefix);
        if (!node->parentName.empty()) {
            auto parent = linkMap.find(node->parentName);
            if (parent != linkMap.end()) {
                node->parent = parent->second.get();
                parent->second->childs.push_back(node.get());
            }
        }
        // Moving the owner leaves the node's address unchanged, so the raw parent and child
        // pointers stay valid, even when the map rehashes.
        linkMap.emplace(std::move(prefix), std::move(node));
    }
}

RedLinkGroup& RedPointManager::Node(const std::string& link) {
    auto it = linkMap.find(link);
    if (it != linkMap.end()) return *it->second;
    InitLink(link);
    // Splitting and rejoining at "/" reproduces the link exactly, so this lookup finds the new
    // node.
    return *linkMap.at(link);
}

}  // namespace Corvane
