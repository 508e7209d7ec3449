#pragma once
// The simple sibling of the recycling list, for short lists: one item object per data item, the
// content sized to hold them all, a script function called once per item, and a gradual reveal.
// In a vertically scrolling view the first line's items and the two after them show at once and
// the rest one per frame; a list whose items all fit in one line can instead scale its items in
// one after another. Items are named by the position at which they were made and re-used there.
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "ui/framework/UiScript.h"
#include "ui/widgets/BaseScrollList.h"

namespace Engine {
class GridLayoutGroup;
class RectTransform;
class ScrollRect;
class Transform;
}  // namespace Engine

namespace Corvane {

class NormalScrollList : public BaseScrollList {
public:
    // Set on the page asset.
    Engine::Handle<Engine::GridLayoutGroup> content;
    Engine::Handle<Engine::Transform> tempItem;  // copied when the pool is not used
    bool order = false;                          // scale in one after another when one line holds all
    float delay = 0.1f;                          // seconds between the starts of two scale-ins
    float duration = 0.2f;                       // seconds of one scale-in
    // Found when the component is created.
    Engine::Handle<Engine::ScrollRect> scroll;
    Engine::Handle<Engine::RectTransform> scrollTrans;
    Engine::Handle<Engine::RectTransform> root;
    // Every item this list made, by the position it was made at.
    std::vector<Engine::Handle<Engine::Transform>> items;

    // Resets the list and reveals `count` items, calling `funcName`(item transform, number) for each.
    void StartUpdataDragInfo(int count, ScriptRef funcName);
    // With the pool in use: every live made item goes back, and both lists are emptied.
    void RetrunToCache() override;
    // Stops the running reveal; the items shown so far stay.
    void Reset();

    std::unique_ptr<Engine::Component> Clone() const override;

protected:
    void Create() override;

private:
    Engine::Routine Reveal(int count, ScriptRef funcName);
    // The item at position i: the one made there, else a new one.
    Engine::Transform* ItemAt(int i, int made);
    int LineLength();
};

}  // namespace Corvane
