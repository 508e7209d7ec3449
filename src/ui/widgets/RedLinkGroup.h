#pragma once
// One node of the badge tree. Lighting a node lights it and every ancestor; clearing it clears
// it and then each ancestor left without a lit child. Its badge views listen to its
// REDPOINT_ENABLE and REDPOINT_DISABLE events. The tree owns its nodes; main thread only.
#include <string>
#include <vector>

#include "framework/core/EventBehaviour.h"

namespace Corvane {

class RedLinkItem;

class RedLinkGroup : public EventBehaviour<RedLinkGroup> {
public:
    explicit RedLinkGroup(std::string path);

    std::string name;        // the full path
    std::string parentName;  // up to the last "/" when that is not the first character; else empty
    bool active = false;     // lit
    RedLinkGroup* parent = nullptr;
    std::vector<RedLinkGroup*> childs;  // in creation order
    std::vector<RedLinkItem*> items;    // stays empty: views are attached as listeners

    // The view's RedPointEnable listens to REDPOINT_ENABLE, its RedPointDisable to
    // REDPOINT_DISABLE. Attaching twice makes it hear each event twice; removing takes one pair.
    void AddItem(RedLinkItem* item);
    void RemoveItem(RedLinkItem* item);
    // Lights this node, then each ancestor up to the root, notifying each (lit ones again).
    void Enable();
    // Clears this node, then walks up while the parent has no lit child, clearing each. Lit
    // descendants of a cleared node stay lit.
    void Disable();
};

}  // namespace Corvane
