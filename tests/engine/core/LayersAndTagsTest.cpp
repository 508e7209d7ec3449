/*
 * Checks layer names, tags, and the replacement of an object's Transform by a subclass. Layer
 * names come from WorldSettings when the world is built and are added to a fixed set, so the tests
 * pass settings to TestWorld and look names up through LayerMask. The UpgradeTransform tests build
 * a small tree, swap the transform in the middle, and check that pose, parent, children, sibling
 * place and existing handles all carry over to the new one.
 */
#include <gtest/gtest.h>

#include "engine/core/LayerMask.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"

using namespace Engine;

namespace {

WorldSettings WithLayers() {
    WorldSettings settings;
    // The first three entries take free layers. "NotUI" asks for layer 5, which already has a
    // fixed name, and 40 is out of range, so neither name can be looked up later.
    settings.layerNames = {{8, "Land"}, {9, "Cube"}, {13, "Custom13"}, {5, "NotUI"}, {40, "Far"}};
    return settings;
}

TEST(Layers, NamesAndNumbersBothWays) {
    TestWorld world(WithLayers());
    struct Case {
        const char* name;
        int layer;
    };
    const Case cases[] = {
        {"Default", 0}, {"UI", 5},       {"OutUI", 12}, {"Land", 8}, {"Cube", 9},
        {"Custom13", 13}, {"NotUI", -1}, {"Far", -1},   {"", -1},    {"ui", -1},
    };
    // Names that resolve are also checked in reverse. The lookup is exact about case, so "ui"
    // gives -1 although "UI" is layer 5; the empty name gives -1 too, even though unnamed layers
    // read as empty.
    for (const Case& c : cases) {
        EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
        if (c.layer >= 0) {
            EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name);
        }
    }
    // A fixed layer keeps its name; unnamed and out-of-range layers have none.
    EXPECT_EQ(LayerMask::LayerToName(5), "UI");
    EXPECT_EQ(LayerMask::LayerToName(31), "");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
}

TEST(Layers, WithoutSettingsOnlyTheFixedOnes) {
    TestWorld world;
    EXPECT_EQ(LayerMask::NameToLayer("Land"), -1);
    EXPECT_EQ(LayerMask::NameToLayer("OutUI"), 12);
}

TEST(Tags, DefaultUntaggedAndCopiedByInstantiate) {
    TestWorld world;
    auto* camera = GameObject::Create("camera");
    EXPECT_EQ(camera->tag(), "Untagged");
    camera->SetTag("MainCamera");
    EXPECT_TRUE(camera->CompareTag("MainCamera"));
    EXPECT_FALSE(camera->CompareTag("Untagged"));
    auto* copy = Object::Instantiate(camera);
    EXPECT_EQ(copy->tag(), "MainCamera");
}

// Has no Clone or constructor of its own: UpgradeTransform<Rect> needs only the type and moves the
// pose over itself.
struct Rect : Transform {
    float width = 0;
};

TEST(UpgradeTransform, KeepsPoseTreePlaceAndHandle) {
    TestWorld world;
    auto* root = GameObject::Create("root");
    auto* first = GameObject::Create("first", root->transform());
    auto* holder = GameObject::Create("holder", root->transform());
    auto* last = GameObject::Create("last", root->transform());
    auto* child = GameObject::Create("child", holder->transform());
    holder->transform()->SetLocalPosition({1, 2, 3});
    // Scale and rotation are set to values other than the defaults, so a field that was not
    // carried over would show.
    holder->transform()->SetLocalScale({2, 2, 1});
    holder->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    const Handle<Transform> handle(holder->transform());

    Rect* rect = holder->UpgradeTransform<Rect>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(holder->transform(), rect);
    EXPECT_EQ(holder->GetComponent<Transform>(), rect);
    // The handle was taken from the old transform, yet resolves to the new one, so references held
    // elsewhere survive the swap.
    EXPECT_EQ(handle.Get(), rect);
    EXPECT_EQ(rect->gameObject(), holder);
    EXPECT_EQ(rect->localPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(rect->localScale(), (Vector3{2, 2, 1}));
    EXPECT_EQ(rect->localRotation(), Quaternion::Euler(0, 0, 90));
    EXPECT_EQ(rect->parent(), root->transform());
    // holder sits between first and last, so being put back at the end of the list would give 2
    // instead of 1.
    EXPECT_EQ(rect->GetSiblingIndex(), 1);
    EXPECT_EQ(root->transform()->GetChild(0), first->transform());
    EXPECT_EQ(root->transform()->GetChild(2), last->transform());
    ASSERT_EQ(rect->childCount(), 1);
    // The link from the child upwards has to be redirected too, or it would still point to the
    // replaced transform.
    EXPECT_EQ(child->transform()->parent(), rect);
    // Five objects with one transform each: the new transform takes the old one's place and is not
    // counted in addition.
    EXPECT_EQ(world->componentCount(), 5u);

    // A second upgrade answers the same transform; the tree still works after a frame.
    EXPECT_EQ(holder->UpgradeTransform<Rect>(), rect);
    world.Tick();
    EXPECT_EQ(root->transform()->Find("holder/child"), child->transform());
    Object::DestroyImmediate(root);
    EXPECT_EQ(handle.Get(), nullptr);
}

TEST(UpgradeTransform, RefusedOnADestroyedObject) {
    TestWorld world;
    LogCapture log;
    auto* holder = GameObject::Create("holder");
    Object::Destroy(holder);
    // Destroy only marks the object until the end of the frame, so the pointer can still be used
    // here, but the upgrade is already refused with null and an error.
    EXPECT_EQ(holder->UpgradeTransform<Rect>(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "UpgradeTransform"));
}

}  // namespace
