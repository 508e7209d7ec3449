/*
 * Checks the object tree: searching it by type, name and path, moving objects between parents,
 * copying subtrees and destroying them. Most tests build the same Tree of tagged objects, change
 * it through Transform or Object calls, and compare the numbers on the Tag components, which show
 * both which components were found and in what order. Activity runs through nearly all of it,
 * since searches, hooks and copies treat an inactive branch differently. Where hooks matter, a
 * Recorder or Watcher writes into a list declared before the world, so that the list outlives the
 * components.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"

using namespace Engine;
using EngineTests::Journal;
using EngineTests::Recorder;

namespace {

// The value identifies the component in the expectations. Clone copies it, so a copied Tag reports
// the same number as its original.
struct Tag : MonoBehaviour {
    explicit Tag(int v = 0) : value(v) {}
    int value;
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Tag>(*this); }
};
struct Plain : MonoBehaviour {};  // no clone hook

// root
//   a (Tag 1)
//     a1 (Tag 2, Tag 3)
//   b (inactive, Tag 4)
//     b1 (Tag 5)
//   c (Tag 6)
struct Tree {
    GameObject *root, *a, *a1, *b, *b1, *c;
    Tree() {
        root = GameObject::Create("root");
        a = GameObject::Create("a", root->transform());
        a1 = GameObject::Create("a1", a->transform());
        b = GameObject::Create("b", root->transform());
        b1 = GameObject::Create("b1", b->transform());
        c = GameObject::Create("c", root->transform());
        a->AddComponent<Tag>(1);
        a1->AddComponent<Tag>(2);
        a1->AddComponent<Tag>(3);
        b->AddComponent<Tag>(4);
        b1->AddComponent<Tag>(5);
        c->AddComponent<Tag>(6);
        // Deactivated last, after b and b1 have their Tags. This hides b1 as well, although b1's
        // own active flag is untouched.
        b->SetActive(false);
    }
};

// Keeps the order of the search result, because the tests compare sequences and not sets.
std::vector<int> Values(const std::vector<Tag*>& tags) {
    std::vector<int> out;
    for (auto* t : tags) out.push_back(t->value);
    return out;
}

TEST(Hierarchy, ComponentsInChildrenComeDepthFirstInSiblingOrder) {
    TestWorld world;
    Tree t;
    // The default search skips the inactive branch, so 4 and 5 are missing; passing true brings
    // them back at b's place among the siblings, between a1's Tags and c's.
    EXPECT_EQ(Values(t.root->GetComponentsInChildren<Tag>()), (std::vector<int>{1, 2, 3, 6}));
    EXPECT_EQ(Values(t.root->GetComponentsInChildren<Tag>(true)), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(t.root->GetComponentInChildren<Tag>()->value, 1);
    // The search upwards starts at the object itself: a1 answers its own first Tag, 2, and not the
    // 1 on its parent. The root has neither a Tag nor a parent, so it yields null.
    EXPECT_EQ(t.a1->GetComponentInParent<Tag>()->value, 2);
    EXPECT_EQ(t.root->GetComponentInParent<Tag>(), nullptr);
    EXPECT_EQ(Values(Object::FindObjectsOfType<Tag>()), (std::vector<int>{1, 2, 3, 6}));

    t.c->transform()->SetAsFirstSibling();
    EXPECT_EQ(Values(t.root->GetComponentsInChildren<Tag>()), (std::vector<int>{6, 1, 2, 3}));
    EXPECT_EQ(t.c->transform()->GetSiblingIndex(), 0);
    EXPECT_EQ(t.root->transform()->GetChild(1), t.a->transform());
    // With three children the valid indices are 0 to 2; one past the end and a negative index both
    // answer null.
    EXPECT_EQ(t.root->transform()->GetChild(3), nullptr);
    EXPECT_EQ(t.root->transform()->GetChild(-1), nullptr);
}

TEST(Hierarchy, FindByNameAndPath) {
    TestWorld world;
    Tree t;
    struct Case {
        const char* path;
        GameObject* want;
    };
    // A bare name matches at any depth and a path may begin below the root, but a leading slash
    // pins the first name to a top-level object. So "a/a1" is found, while "/a/a1" is not, because
    // a has a parent.
    const Case cases[] = {
        {"a1", t.a1},         {"a/a1", t.a1},     {"root/a/a1", t.a1},
        {"/root/a/a1", t.a1}, {"/a/a1", nullptr}, {"b1", nullptr},  // inactive objects are not found
        {"x/a1", nullptr},    {"", nullptr},      {"root", t.root},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GameObject::Find(c.path), c.want);
    }
    // Transform::Find walks relative paths and sees inactive objects.
    EXPECT_EQ(t.root->transform()->Find("b/b1"), t.b1->transform());
    EXPECT_EQ(t.root->transform()->Find("b/zz"), nullptr);
    // An empty relative path means the transform itself, whereas GameObject::Find answers null for
    // an empty name.
    EXPECT_EQ(t.root->transform()->Find(""), t.root->transform());
}

TEST(Hierarchy, ReparentingFollowsActivityAndRefusesCycles) {
    Journal journal;
    TestWorld world;
    Tree t;
    t.c->AddComponent<Recorder>(&journal);
    // c's own flag stays on; only its new parent b is inactive. That alone must send OnDisable,
    // and leaving b again must send OnEnable.
    t.c->transform()->SetParent(t.b->transform());
    EXPECT_FALSE(t.c->activeInHierarchy());
    EXPECT_EQ(journal.back(), "c.OnDisable");
    t.c->transform()->SetParent(nullptr);
    EXPECT_TRUE(t.c->activeInHierarchy());
    EXPECT_EQ(journal.back(), "c.OnEnable");

    LogCapture log;
    // a1 lies two levels below root, so the check has to look further than the direct children.
    // The refused call leaves the tree as it was and logs an error.
    t.root->transform()->SetParent(t.a1->transform());
    EXPECT_EQ(t.root->transform()->parent(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot be parented under itself"));
}

TEST(Hierarchy, WorldPoseIsKeptWhenAsked) {
    TestWorld world;
    auto* parent = GameObject::Create("p");
    parent->transform()->SetLocalPosition({10, 0, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    auto* child = GameObject::Create("c");
    child->transform()->SetLocalPosition({14, 2, 0});
    child->transform()->SetParent(parent->transform());
    // The world position is kept by solving for the local one: the parent sits at x = 10 with
    // scale 2, so (14 - 10) / 2 = 2 and 2 / 2 = 1.
    EXPECT_EQ(child->transform()->localPosition(), (Vector3{2, 1, 0}));
    EXPECT_EQ(child->transform()->position(), (Vector3{14, 2, 0}));
    auto* other = GameObject::Create("o");
    other->transform()->SetLocalPosition({1, 1, 1});
    // With false the local position is kept instead and the world position moves: 10 + 2 * 1 = 12
    // on x, and 2 * 1 = 2 on y and z.
    other->transform()->SetParent(parent->transform(), false);
    EXPECT_EQ(other->transform()->localPosition(), (Vector3{1, 1, 1}));
    EXPECT_EQ(other->transform()->position(), (Vector3{12, 2, 2}));
}

TEST(Hierarchy, InstantiateCopiesTheTreeWithItsCloneableComponents) {
    Journal journal;
    TestWorld world;
    Tree t;
    t.a->AddComponent<Plain>();
    t.a->AddComponent<Recorder>(&journal);
    t.a->transform()->SetLocalPosition({1, 2, 3});
    t.a->SetLayer(5);
    // Drops the original's own Awake and OnEnable, so that what follows comes from the copy alone.
    journal.clear();

    auto* copy = Object::Instantiate(t.a, t.c->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "a(Clone)");
    EXPECT_EQ(copy->transform()->parent(), t.c->transform());
    EXPECT_EQ(copy->transform()->localPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(copy->layer(), 5);
    EXPECT_EQ(copy->GetComponent<Plain>(), nullptr);  // no clone hook
    EXPECT_EQ(Values(copy->GetComponentsInChildren<Tag>()), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(copy->transform()->GetChild(0)->gameObject()->name(), "a1");  // only the top is renamed
    // The entries already carry the new name, so the copy is renamed before its components wake.
    // The cloned Recorder writes to the same journal as the original.
    EXPECT_EQ(journal, (Journal{"a(Clone).Awake", "a(Clone).OnEnable"}));
    EXPECT_NE(copy->GetComponent<Tag>(), t.a->GetComponent<Tag>());

    // An inactive original gives an inactive copy whose components wait to wake.
    journal.clear();
    // b is inactive, so neither this Recorder nor its copy wakes yet; the copy's hooks run only
    // once SetActive(true) is called on it.
    t.b->AddComponent<Recorder>(&journal);
    auto* sleeping = Object::Instantiate(t.b);
    EXPECT_FALSE(sleeping->activeSelf());
    EXPECT_TRUE(journal.empty());
    sleeping->SetActive(true);
    EXPECT_EQ(journal, (Journal{"b(Clone).Awake", "b(Clone).OnEnable"}));

    // Instantiating a component answers the copy's component.
    Tag* third = t.a1->GetComponents<Tag>()[1];
    // The second Tag on a1 is chosen on purpose: answering merely the first Tag of the copied
    // object would give 2 and not 3.
    Tag* thirdCopy = Object::Instantiate(third);
    ASSERT_NE(thirdCopy, nullptr);
    EXPECT_EQ(thirdCopy->value, 3);
    EXPECT_EQ(thirdCopy->gameObject()->name(), "a1(Clone)");
    EXPECT_EQ(Object::Instantiate(t.a->GetComponent<Plain>()), nullptr);
}

TEST(Hierarchy, DestroyingAParentDestroysItsChildren) {
    TestWorld world;
    Tree t;
    // Handles are taken before the destruction because the raw pointers in the tree may not be
    // used afterwards, while a handle then reads as null.
    Handle<GameObject> a1 = t.a1, b1 = t.b1, c = t.c;
    Object::Destroy(t.a);
    Object::Destroy(t.b);
    world.Tick();
    EXPECT_FALSE(a1);
    EXPECT_FALSE(b1);
    EXPECT_TRUE(c);
    // Only c is left below root, so two objects remain in the world: root and c.
    EXPECT_EQ(t.root->transform()->childCount(), 1);
    EXPECT_EQ(world->objectCount(), 2u);
}

}  // namespace

namespace {

// A transform subclass with a field of its own. The copy constructor passes other on to Transform
// explicitly; without that, C++ would default-construct the base and lose the copied pose.
struct Rect : Transform {
    float width = 0;
    Rect() = default;
    Rect(const Rect& other) : Transform(other), width(other.width) {}
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Rect>(*this); }
};

TEST(Hierarchy, ASubclassTransformKeepsItsKindInCopies) {
    TestWorld world;
    auto* panel = GameObject::CreateWith<Rect>("panel");
    auto* rect = dynamic_cast<Rect*>(panel->transform());
    ASSERT_NE(rect, nullptr);
    rect->width = 120;
    rect->SetLocalPosition({1, 0, 0});
    // The child is a Rect too, so the copy must keep the subclass below the top object as well.
    GameObject::CreateWith<Rect>("label", rect);
    auto* copy = Object::Instantiate(panel);
    auto* copyRect = dynamic_cast<Rect*>(copy->transform());
    ASSERT_NE(copyRect, nullptr);
    EXPECT_EQ(copyRect->width, 120);
    EXPECT_EQ(copyRect->localPosition(), (Vector3{1, 0, 0}));
    EXPECT_NE(dynamic_cast<Rect*>(copyRect->GetChild(0)), nullptr);
    // A search by the subclass type finds the object's transform, since it is an ordinary
    // component of the object.
    EXPECT_EQ(copy->GetComponent<Rect>(), copyRect);
}

TEST(Hierarchy, ParentChangesAreNotified) {
    std::vector<std::string> calls;
    TestWorld world;
    struct Watcher : MonoBehaviour {
        std::vector<std::string>* calls;
        explicit Watcher(std::vector<std::string>* c) : calls(c) {}
        void OnTransformParentChanged() override { calls->push_back(name() + ".parent"); }
        void OnTransformChildrenChanged() override { calls->push_back(name() + ".children"); }
    };
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    auto* item = GameObject::Create("item", a->transform());
    // inner gets its Watcher first, yet is expected second, so the order of the calls follows the
    // tree and not the order in which components were added.
    GameObject::Create("inner", item->transform())->AddComponent<Watcher>(&calls);
    for (auto* go : {a, b, item}) go->AddComponent<Watcher>(&calls);
    item->transform()->SetParent(b->transform());
    // The moved item hears first, then its descendant, whose direct parent did not change, then
    // the old parent and last the new one.
    EXPECT_EQ(calls, (std::vector<std::string>{"item.parent", "inner.parent", "a.children", "b.children"}));
    EXPECT_TRUE(world->isMainThread());
}

}  // namespace
