#pragma once
// The node-naming rules of page assets: which nodes of a page belong to its node table, the key
// each gets and what each binds. They are applied when a page is authored (BuildNodeArray); at
// run time the stored node list is read as it is.
#include <string>
#include <string_view>
#include <vector>

#include "ui/framework/UINodeInfo.h"

namespace Engine {
class Object;
class Transform;
}  // namespace Engine

namespace Corvane {

class UINodeSingleton {
public:
    static constexpr std::string_view NAMEFLAG1 = "@_";
    static constexpr std::string_view NAMEFLAG2 = "$_";

    static UINodeSingleton& Instance();

    // The nodes of the root's table, depth first, the root and inactive nodes included. A node
    // below a "$_" node belongs to that node's own table.
    std::vector<Engine::Transform*> AllFlagTrans(Engine::Transform* root) const;
    // The name without its prefix ("$_" first, else "@_"; every occurrence); empty without one.
    static std::string GetUINodeKey(std::string_view name);
    // The part of the key before its first '_' (the whole key without one).
    static std::string GetUINodeTypeNmae(std::string_view key);
    // What the node binds by the key's type word; empty for an unknown word or a missing
    // component (an empty word is logged).
    static TreeRef GetUINodeType(Engine::Transform* trans, std::string_view key);

    // The authoring step: one entry per collected node. Nodes without a key or without a bound
    // object are logged and left out.
    std::vector<UINodeInfo> BuildNodeArray(Engine::Transform* root) const;

    // The names of the transform and its ancestors from the topmost down, joined by '/'.
    static std::string PathOf(const Engine::Transform* trans);

private:
    UINodeSingleton() = default;
    // The keyed nodes with their bound objects (BuildNodeArray's pass, which also logs).
    std::vector<UINodeInfo> Collect(Engine::Transform* root) const;
};

}  // namespace Corvane
