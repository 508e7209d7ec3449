#pragma once
// The badge tree: nodes by slash-separated path ("a/b/c" makes a, a/b and a/b/c, each the child
// of the one before), created on first mention by any call. A component singleton; main thread
// only.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/core/Singleton.h"
#include "ui/widgets/RedLinkGroup.h"

namespace Corvane {

class RedLinkItem;

class RedPointManager : public Singleton<RedPointManager> {
public:
    // Full path -> node. A node never goes away while the manager lives.
    std::unordered_map<std::string, std::unique_ptr<RedLinkGroup>> linkMap;

    // Lights the path's node (and its ancestors).
    void AddLink(const std::string& link);
    // Clears the path's node (and each ancestor left without a lit child).
    void ClearLink(const std::string& link);
    // Attaches the view to the node of its Link; twice attaches twice.
    void Regist(RedLinkItem* item);
    // Detaches the view when the node of its Link exists; otherwise nothing.
    void UnRegist(RedLinkItem* item);
    // Creates the nodes of every prefix of the path that are missing. Splits at every "/", so a
    // leading slash gives a node for the empty first segment and a node "/x" without parent.
    void InitLink(const std::string& link);
    // Creates the nodes of the prefixes of the first `count` to `len` segments. A `len` outside
    // the segments or a `count` below 1 is refused with a log line.
    void InitLink(const std::vector<std::string>& nodes, int32_t len, int32_t count);

private:
    RedLinkGroup& Node(const std::string& link);
};

}  // namespace Corvane
