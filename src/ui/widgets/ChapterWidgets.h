#pragma once
// The two small windows drawn over the home chapter map: a node's label (its name and, for the
// current node, a row of stage markers) and the path segment from one node to the next, which can
// be revealed step by step when the player advances. Both are placed over world points of the map
// in screen space. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "ui/framework/TreeRef.h"
#include "ui/framework/XUIBaseWindow.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Corvane {

// A map node's label. Its object holds "Image" (the node picture) and "container" with "Text",
// the marker rows "bg" and "fg", and "quality".
class UIChapterFriend : public XUIBaseWindow {
public:
    UIChapterFriend() = default;
    UIChapterFriend(const UIChapterFriend& other) : XUIBaseWindow(other) {}
    std::unique_ptr<Engine::Component> Clone() const override {
        return std::make_unique<UIChapterFriend>(*this);
    }

    Engine::Handle<Engine::GameObject> mGo;  // cached on first use

    // The window's own object (the caller destroys it when the map is cleared).
    Engine::GameObject* Go();
    void Enable(bool value);
    // Places the label over `target`, shows `node_name`, and shows `max` background and `min`
    // foreground markers with the quality mark; (0, 0) hides the markers and shrinks the picture.
    // A missing target is logged and changes nothing.
    void SetData(Engine::Transform* target, const std::string& node_name, int32_t min, int32_t max);
};

// A path segment. Line type t shows images[t - 1]; the first image is also the one the reveal
// grows over the shown line.
class UIChapterLine : public XUIBaseWindow {
public:
    UIChapterLine() = default;
    // A copy refers to its own line images.
    UIChapterLine(const UIChapterLine& other);
    std::unique_ptr<Engine::Component> Clone() const override {
        return std::make_unique<UIChapterLine>(*this);
    }

    std::vector<TreeRef> images;  // Image components, one per line type
    int32_t unit = 13;            // the reveal's width step, in UI units
    int32_t height = 0;           // thickness of the current line
    int32_t width = 0;            // length of the current line
    Engine::Handle<Engine::GameObject> currLine;
    Engine::Handle<Engine::GameObject> mGo;  // cached on first use

    Engine::GameObject* Go();
    void Enable(bool value);
    // Shows the window over `target`; with a destination, turns it towards that point and shows
    // the line of `type` (1-based) stretched to it. A type with no image shows no line.
    void SetData(Engine::Transform* target, int32_t type, Engine::Transform* destTarget);
    // Grows the first image from nothing to the full length, `unit` per 0.1 s, then hides the
    // shown line and calls `action`. Deactivating or destroying the window drops the action.
    void ToNext(std::function<void()> action);

private:
    Engine::Routine Reveal(std::function<void()> action);
};

}  // namespace Corvane
