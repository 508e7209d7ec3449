#pragma once
// A badge view: the component that shows or hides one badge (red point) of the badge tree. It
// names its node by path; the tree calls it when that node is lit or cleared.
#include <string>

#include "engine/core/MonoBehaviour.h"

namespace Corvane {

class RedLinkItem : public Engine::MonoBehaviour {
public:
    // The badge's slash-separated path, such as "a/b/c".
    virtual std::string Link() const = 0;
    // Show the badge.
    virtual void RedPointEnable() = 0;
    // Hide the badge.
    virtual void RedPointDisable() = 0;
};

}  // namespace Corvane
