#pragma once
// The UI framework's component types as page prefabs name them: node tables with their node
// lists, sort orders with their canvases and renderers, effect masks, the event components.
// References into the page are {"ref": "<path>"} fields, bound before the page wakes.
namespace Corvane {

class UiPrefabTypes {
public:
    // Registers every type once; again does nothing more.
    static void Register();
};

}  // namespace Corvane
