/*
 * Registers objects by path in code and instantiates them by that path, checking that each call
 * builds a separate tree, under the given parent or at the root. A path with no object and a path
 * whose object is not a prefab both give null and a warning.
 */
#include <gtest/gtest.h>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/core/Transform.h"

using namespace Engine;

namespace {

TEST(ResourcesInstantiate, BuiltInObjectsByNameEachAFreshTree) {
    TestWorld world;
    LogCapture log;
    PrefabNodeData root;
    root.name = "fx_glow";
    PrefabNodeData spark;
    spark.name = "spark";
    spark.layer = 3;
    root.children.push_back(spark);
    Resources::Register("Effect/fx_glow", std::make_shared<Prefab>("fx_glow", root));
    // This path does resolve, so its failure below comes from the object's kind, not from a
    // missing name.
    Resources::Register("Effect/not_a_prefab",
                        std::make_shared<TextAsset>("t", AssetKind::Text, std::vector<uint8_t>{}));
    auto* parent = GameObject::Create("holder");

    GameObject* first = Resources::Instantiate("Effect/fx_glow", parent->transform());
    GameObject* second = Resources::Instantiate("Effect/fx_glow");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->transform()->parent(), parent->transform());
    EXPECT_EQ(second->transform()->parent(), nullptr);
    // Stops the test before GetChild(0) could be asked for a child that is not there.
    ASSERT_EQ(first->transform()->childCount(), 1);
    EXPECT_EQ(first->transform()->GetChild(0)->gameObject()->layer(), 3);

    EXPECT_EQ(Resources::Instantiate("Effect/missing"), nullptr);
    EXPECT_EQ(Resources::Instantiate("Effect/not_a_prefab"), nullptr);
    // One warning for each failed call, and none from the two that worked.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Effect/missing"));
    // Registrations are not tied to the world, so without this they would stay for later tests in
    // the process.
    Resources::Reset();
}

}  // namespace
