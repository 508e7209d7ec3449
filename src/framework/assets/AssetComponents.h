#pragma once
// Registers the component types that prefabs in bundles may carry: the engine UI's parts and
// this library's components. Idempotent; the asset core's registration calls it.
namespace Asset {

class AssetComponents {
public:
    static void Register();
};

}  // namespace Asset
