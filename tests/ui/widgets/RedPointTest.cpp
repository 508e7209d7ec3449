/*
 * Checks a tree of badge paths in which lighting or clearing one path also affects its ancestors.
 * A node is keyed by its full path, so "a/b" is the child of "a". Tests register views that write
 * each event to a shared journal, call the tree, and compare the journal with the expected order.
 * Because taking the journal also empties it, each comparison covers the events since the previous
 * one.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "framework/core/SingletonState.h"
#include "ui/widgets/RedLinkItem.h"
#include "ui/widgets/RedPointManager.h"

using namespace Corvane;
using Engine::GameObject;
using Strings = std::vector<std::string>;

namespace {

// A badge view that writes "+path" when shown and "-path" when hidden into a shared journal.
class JournalBadge : public RedLinkItem {
public:
    std::string link;
    // Has to be set before the view is registered and an event arrives, since both handlers
    // dereference it without a check.
    Strings* journal = nullptr;
    std::string Link() const override { return link; }
    void RedPointEnable() override { journal->push_back("+" + link); }
    void RedPointDisable() override { journal->push_back("-" + link); }
};

class BadgeTree : public testing::Test {
protected:
    Engine::TestWorld world;
    Engine::LogCapture log;
    RedPointManager* tree;
    Strings journal;

    BadgeTree() {
        SingletonState::ResetAll();
        // Fetched after the reset, so the pointer does not refer to an instance from before it.
        tree = RedPointManager::Instance();
    }
    ~BadgeTree() override { SingletonState::ResetAll(); }

    // Creates the view without registering it, which lets a test choose when it joins the tree.
    JournalBadge* Badge(const std::string& link) {
        auto* badge = GameObject::Create("badge " + link)->AddComponent<JournalBadge>();
        badge->link = link;
        badge->journal = &journal;
        return badge;
    }
    // Views for each path, registered.
    void Badges(const Strings& links) {
        for (const auto& link : links) tree->Regist(Badge(link));
    }
    RedLinkGroup* At(const std::string& link) {
        // Uses find because operator[] would insert an empty entry, and several tests check that a
        // path has no node.
        auto it = tree->linkMap.find(link);
        return it == tree->linkMap.end() ? nullptr : it->second.get();
    }
    // The paths of the nodes that are lit, among those given.
    Strings Lit(const Strings& links) {
        Strings lit;
        for (const auto& link : links)
            if (At(link) != nullptr && At(link)->active) lit.push_back(link);
        return lit;
    }
    Strings Take() { return std::exchange(journal, {}); }
};

}  // namespace

// The three paths share prefixes and so make five nodes, not eight: "a", "a/b", "a/b/c", "a/b/d"
// and "a/e".
TEST_F(BadgeTree, APathMakesEveryPrefixAChildOfTheOneBeforeInCreationOrder) {
    tree->InitLink("a/b/c");
    tree->InitLink("a/b/d");
    tree->InitLink("a/e");
    ASSERT_EQ(tree->linkMap.size(), 5u);
    EXPECT_EQ(At("a")->parent, nullptr);
    EXPECT_EQ(At("a")->parentName, "");
    EXPECT_EQ(At("a/b/c")->parent, At("a/b"));
    EXPECT_EQ(At("a/b/c")->parentName, "a/b");
    EXPECT_EQ(At("a/b")->childs, (std::vector<RedLinkGroup*>{At("a/b/c"), At("a/b/d")}));
    EXPECT_EQ(At("a")->childs, (std::vector<RedLinkGroup*>{At("a/b"), At("a/e")}));
    for (const auto& [path, node] : tree->linkMap) {
        EXPECT_EQ(node->name, path);
        EXPECT_FALSE(node->active) << path;
        EXPECT_TRUE(node->items.empty()) << path;
    }
}

TEST_F(BadgeTree, OddPathsSplitAtEverySlash) {
    struct Case {
        std::string link;
        Strings nodes;    // the nodes it makes
        Strings parents;  // each one's parent, "-" for none
    };
    // `nodes` and `parents` match by index. "-" stands for no parent because the empty string is
    // itself a valid path here. "a//b" has the segments "a", "" and "b", which join into the
    // prefixes "a", "a/" and "a//b".
    const Case cases[] = {
        // The empty first segment is a node; "/x" has its slash at the start, so no parent.
        {"/x", {"", "/x"}, {"-", "-"}},
        {"a//b", {"a", "a/", "a//b"}, {"-", "a", "a/"}},
        {"a/", {"a", "a/"}, {"-", "a"}},
        {"", {""}, {"-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        // Starts each case without nodes, so the size check counts just what this path makes.
        tree->linkMap.clear();
        tree->InitLink(c.link);
        ASSERT_EQ(tree->linkMap.size(), c.nodes.size());
        for (size_t i = 0; i < c.nodes.size(); ++i) {
            RedLinkGroup* node = At(c.nodes[i]);
            ASSERT_NE(node, nullptr) << c.nodes[i];
            EXPECT_EQ(node->parent, c.parents[i] == "-" ? nullptr : At(c.parents[i]))
                << c.nodes[i];
        }
    }
}

// The order runs from the leaf up to the root. The lit list lacks "a/x", because light travels
// upward and never to a sibling.
TEST_F(BadgeTree, LightingALeafLightsAndNotifiesItThenEachAncestorLitOrNot) {
    Badges({"a", "a/b", "a/b/c", "a/x"});
    tree->AddLink("a/b/c");
    EXPECT_EQ(Take(), (Strings{"+a/b/c", "+a/b", "+a"}));
    EXPECT_EQ(Lit({"a", "a/b", "a/b/c", "a/x"}), (Strings{"a", "a/b", "a/b/c"}));
    // Lighting again notifies the lit ancestors again; a sibling's path reaches only the root.
    tree->AddLink("a/x");
    EXPECT_EQ(Take(), (Strings{"+a/x", "+a"}));
    tree->AddLink("a/b/c");
    EXPECT_EQ(Take(), (Strings{"+a/b/c", "+a/b", "+a"}));
}

// Clearing "a/b/c" leaves "a/b" lit on account of "a/b/d", so neither it nor "a" is notified. Once
// "a/b/d" goes too, the whole chain turns dark.
TEST_F(BadgeTree, ClearingStopsAtTheFirstAncestorWithAnotherLitChild) {
    Badges({"a", "a/b", "a/b/c", "a/b/d"});
    tree->AddLink("a/b/c");
    tree->AddLink("a/b/d");
    Take();
    tree->ClearLink("a/b/c");
    EXPECT_EQ(Take(), (Strings{"-a/b/c"}));
    EXPECT_EQ(Lit({"a", "a/b", "a/b/c", "a/b/d"}), (Strings{"a", "a/b", "a/b/d"}));
    tree->ClearLink("a/b/d");
    EXPECT_EQ(Take(), (Strings{"-a/b/d", "-a/b", "-a"}));
    EXPECT_TRUE(Lit({"a", "a/b", "a/b/c", "a/b/d"}).empty());
}

// A node cleared directly does not look at its own children, only the ancestors above it do. "a"
// has no other lit child, so it goes dark while "a/b/c" stays lit beneath two unlit nodes.
TEST_F(BadgeTree, ClearingAnInnerNodeLeavesItsLitDescendantsLit) {
    Badges({"a", "a/b", "a/b/c"});
    tree->AddLink("a/b/c");
    Take();
    tree->ClearLink("a/b");
    EXPECT_EQ(Take(), (Strings{"-a/b", "-a"}));
    EXPECT_EQ(Lit({"a", "a/b", "a/b/c"}), (Strings{"a/b/c"}));
}

TEST_F(BadgeTree, ClearingAPathNeverUsedMakesItAndNotifiesEveryLevel) {
    // Views registered first make the nodes; the clear then walks the whole unlit chain.
    Badges({"p/q/r", "p/q", "p"});
    // None of these nodes was ever lit, yet each view is told to hide, so a handler must accept a
    // hide without an earlier show.
    tree->ClearLink("p/q/r");
    EXPECT_EQ(Take(), (Strings{"-p/q/r", "-p/q", "-p"}));
    // Without views the nodes are made on the spot.
    tree->ClearLink("m/n");
    ASSERT_NE(At("m/n"), nullptr);
    EXPECT_EQ(At("m/n")->parent, At("m"));
}

// Registering does not replay the current state: the late view joins a lit node and hears nothing
// until the next change. The later clear reaches both, hence two equal entries.
TEST_F(BadgeTree, ViewsRegisteredBeforeOrAfterTheLinkHearTheSameLaterEvents) {
    JournalBadge* early = Badge("a/b");
    tree->Regist(early);
    tree->AddLink("a/b/c");  // lights a/b before the late view exists
    JournalBadge* late = Badge("a/b");
    tree->Regist(late);
    EXPECT_EQ(Take(), (Strings{"+a/b"}));  // only the early one heard the past
    tree->ClearLink("a/b/c");
    EXPECT_EQ(Take(), (Strings{"-a/b", "-a/b"}));
}

// Registrations are not merged, so one view gets two calls per event until it has been removed as
// many times as it was added.
TEST_F(BadgeTree, RegisteringTwiceHearsTwiceAndEachUnRegistTakesOnePair) {
    JournalBadge* badge = Badge("a");
    tree->Regist(badge);
    tree->Regist(badge);
    tree->AddLink("a");
    tree->ClearLink("a");
    EXPECT_EQ(Take(), (Strings{"+a", "+a", "-a", "-a"}));
    tree->UnRegist(badge);
    tree->AddLink("a");
    EXPECT_EQ(Take(), (Strings{"+a"}));
    tree->UnRegist(badge);
    tree->AddLink("a");
    tree->ClearLink("a");
    EXPECT_TRUE(Take().empty());
}

// Removal looks a node up without creating it, and a null view is accepted.
TEST_F(BadgeTree, UnRegistOfAPathWithoutNodeMakesNothing) {
    tree->UnRegist(Badge("never/made"));
    tree->UnRegist(nullptr);
    EXPECT_TRUE(tree->linkMap.empty());
}

TEST_F(BadgeTree, ADestroyedViewIsSkippedAndTheOthersStillHear) {
    // Registered first, so the dead view precedes the live one and a walk that stopped at it would
    // leave the journal empty.
    JournalBadge* gone = Badge("a");
    tree->Regist(gone);
    Badges({"a"});
    Engine::Object::DestroyImmediate(gone->gameObject());
    tree->AddLink("a");
    EXPECT_EQ(Take(), (Strings{"+a"}));
}

// The null view and the three refused InitLink calls give one error each, four in all. The numbers
// passed are how many segments to use and the prefix length to begin with.
TEST_F(BadgeTree, BadInputIsRefusedWithALogLineAndMakesNothing) {
    tree->Regist(nullptr);
    const Strings segments{"a", "b"};
    tree->InitLink(segments, 3, 1);  // more segments than given
    tree->InitLink(segments, -1, 1);
    tree->InitLink(segments, 2, 0);  // counting starts at 1
    EXPECT_TRUE(tree->linkMap.empty());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 4u);
    // A later first count skips the shorter prefixes.
    tree->InitLink(segments, 2, 2);
    ASSERT_EQ(tree->linkMap.size(), 1u);
    // Beginning at length 2 makes "a/b" without ever making "a", so there is no node to become its
    // parent.
    EXPECT_EQ(At("a/b")->parent, nullptr);
}
