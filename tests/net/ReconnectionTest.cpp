/*
 * Drives the reconnection window through the static calls of NetworkManager and checks what the
 * player sees, which script calls go out and whether the window ends in the pool. The fixture
 * installs one page, and the tests read its nodes by name while the window switches them.
 * Simulated frames move the slow-connection wait along, so no real time passes. The recorded kind,
 * the queues and the singletons are static, so they are reset on both sides of each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "framework/core/RecordingScriptHost.h"
#include "framework/core/SingletonState.h"
#include "net/NetworkManager.h"
#include "net/ReconnectionPage.h"

using namespace Corvane;
using Engine::GameObject;

namespace {

class ReconnectionTest : public ::testing::Test {
protected:
    // The members below are built before this body runs, so the page is installed while the log,
    // the world and the script host exist.
    ReconnectionTest() {
        SingletonState::ResetAll();
        NetworkManager::ResetQueues();
        Reconnection::Type = ReConType::None;
        page = NetTest::InstallReconnectionPage();
    }
    // Runs before the members are destroyed, so the resets still have a live world and log.
    ~ReconnectionTest() override {
        NetworkManager::ResetQueues();
        Reconnection::Type = ReConType::None;
        SingletonState::ResetAll();
    }

    // Tries the page itself, then the two groups; the first match wins. The result is null when no
    // place has the key, and the helpers below use it unchecked, so a wrong key crashes the test
    // instead of failing an expectation.
    GameObject* Find(const std::string& key) {
        Engine::Transform* t = page->transform()->Find(key);
        if (t == nullptr) t = page->transform()->Find("obj_btns/" + key);
        if (t == nullptr) t = page->transform()->Find("obj_tips/" + key);
        return t ? t->gameObject() : nullptr;
    }
    // Reads the node's own flag; a node under a hidden parent still counts as shown.
    bool Shows(const std::string& key) { return Find(key)->activeSelf(); }
    std::string Text() { return Find("text_content")->GetComponent<Engine::Text>()->text(); }
    // "load tips btns go" as 1 and 0.
    std::string Groups() {
        // For example "1001" means the loading group and the go button are on while the tips and
        // the button group are off.
        std::string out;
        for (const char* key : {"obj_load", "obj_tips", "obj_btns", "btn_go"}) out += Shows(key) ? '1' : '0';
        return out;
    }
    void Click(const std::string& key) { Find(key)->GetComponent<Engine::Button>()->Press(); }
    bool InPool() { return GamePoolManager::Instance()->ObjPool()->IsExist(Reconnection::kPageName); }

    Engine::LogCapture log;
    Engine::TestWorld world;
    RecordingScriptHost script;
    GameObject* page = nullptr;
};

}  // namespace

TEST_F(ReconnectionTest, EachKindShowsItsTextAndGroups) {
    struct Case {
        // A plain number, so that -1 and 9, which name no kind with a layout of its own, can be
        // passed too; they show the loading group alone.
        int32_t kind;
        const char* text;
        const char* groups;  // load tips btns go
    } cases[] = {
        {0, "t100014", "1010"}, {1, "t100014", "0101"},  {2, "t100015", "0101"}, {3, "t100016", "0101"},
        {4, "t100027", "0101"}, {-1, "t100014", "1000"}, {9, "t100014", "1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Kind 4 leaves this flag set, and with it set the following -1 and 9 would be answered
        // with null.
        NetworkManager::ActiveDisconnect = false;
        Reconnection* window = NetworkManager::ShowConnectPage(c.kind);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->State());
        EXPECT_EQ(window, Reconnection::Instance());
        EXPECT_EQ(window->transform()->parent()->name(), "Top");
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(Groups(), c.groups);
        // Adding 1 to the text skips its leading 't': "t100014" is logged as id 100014.
        EXPECT_TRUE(
            log.Contains(Engine::LogLevel::Error, std::string("Reconnection text id:") + (c.text + 1)));
        // Without the close the next kind would be compared with the one still shown, and -1 after
        // 4 would be refused as lower.
        NetworkManager::CloseConnectPage();
        EXPECT_FALSE(window->State());
        EXPECT_EQ(Reconnection::Type, ReConType::None);
        EXPECT_TRUE(InPool());
    }
    EXPECT_TRUE(script.calls.empty());
}

TEST_F(ReconnectionTest, ASlowConnectionShowsItsMessageAfterTenSeconds) {
    NetworkManager::ShowConnectPage(ReConType::MessageDelay);
    world.Frames(99, 0.1f);  // 9.9 s
    EXPECT_EQ(Groups(), "1010");
    // Now at 10.1 s, past the limit whichever way the float steps round. Loading gives way to the
    // tips and the button group stays on.
    world.Frames(2, 0.1f);
    EXPECT_EQ(Groups(), "0110");
    // A window closed while it waits does not wake in the pool, nor after it is shown again.
    NetworkManager::CloseConnectPage();
    NetworkManager::ShowConnectPage(ReConType::Maintaining);
    // Twelve seconds: a wait left over from the first showing would have turned the groups into
    // "0110".
    world.Frames(120, 0.1f);
    EXPECT_EQ(Groups(), "0101");
}

TEST_F(ReconnectionTest, AShownWindowOnlyMovesToAHigherKind) {
    Reconnection* window = NetworkManager::ShowConnectPage(ReConType::MessageDelay);
    EXPECT_EQ(NetworkManager::ShowConnectPage(ReConType::ConnectError), window);
    EXPECT_EQ(Text(), "t100014");
    // Both kinds share the text t100014, so it is the groups that prove the refresh.
    EXPECT_EQ(Groups(), "0101");
    world.Frames(120, 0.1f);  // the slow-connection wait was stopped by the refresh
    EXPECT_EQ(Groups(), "0101");

    // Lower or equal: recorded, content kept, nothing answered.
    EXPECT_EQ(NetworkManager::ShowConnectPage(ReConType::ConnectError), nullptr);
    EXPECT_EQ(NetworkManager::ShowConnectPage(ReConType::MessageDelay), nullptr);
    EXPECT_EQ(Reconnection::Type, ReConType::MessageDelay);
    EXPECT_EQ(Groups(), "0101");
    // The recorded kind rules the next confirm: a slow connection waits again, no script call.
    window->Reconnect();
    EXPECT_TRUE(window->State());
    // Loading replaces the tips, but the go button of the connection error stays; a freshly shown
    // slow connection would read "1010".
    EXPECT_EQ(Groups(), "1001");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "Reconnect --------------->Type:MessageDelay"));
    EXPECT_TRUE(script.calls.empty());
}

TEST_F(ReconnectionTest, ARepeatedLoginIsTheLastWindowOfTheRun) {
    NetworkManager::ShowConnectPage(ReConType::MessageDelay);
    ASSERT_NE(NetworkManager::ShowConnectPage(ReConType::RepeatLogin), nullptr);
    EXPECT_EQ(Text(), "t100027");
    // This flag, not the kind, refuses what follows, and closing the window does not lift it.
    EXPECT_TRUE(NetworkManager::ActiveDisconnect);
    EXPECT_EQ(NetworkManager::ShowConnectPage(ReConType::Update), nullptr);
    NetworkManager::CloseConnectPage();
    for (int32_t kind : {0, 1, 4}) EXPECT_EQ(NetworkManager::ShowConnectPage(kind), nullptr) << kind;
    EXPECT_TRUE(InPool());
    // A refusal under the flag records nothing, unlike a lower kind sent to a shown window.
    EXPECT_EQ(Reconnection::Type, ReConType::None);
}

TEST_F(ReconnectionTest, ButtonsCloseAndHandTheChoiceToTheScriptsOrWaitAgain) {
    // Listeners the page brought on confirm and cancel are replaced at creation.
    int stale = 0;
    Find("btn_confirm")->GetComponent<Engine::Button>()->onClick.AddListener([&] { ++stale; });

    Reconnection* window = NetworkManager::ShowConnectPage(ReConType::MessageDelay);
    world.Frames(101, 0.1f);
    Click("btn_confirm");  // a slow connection: wait again, no script
    // Confirm restarted the wait, so loading is back in place of the tips.
    EXPECT_EQ(Groups(), "1010");
    NetworkManager::ShowConnectPage(ReConType::Maintaining);
    window->Reconnect();  // maintenance: the same
    EXPECT_TRUE(window->State());
    EXPECT_EQ(Groups(), "1001");
    EXPECT_TRUE(script.calls.empty());
    world.Frames(101, 0.1f);
    // The second wait ends as the first did, but with the layout of maintenance: tips and the go
    // button.
    EXPECT_EQ(Groups(), "0101");

    struct Case {
        const char* name;
        ReConType kind;
        const char* button;
    } cases[] = {
        {"confirm on a connection error", ReConType::ConnectError, ""},
        {"cancel", ReConType::MessageDelay, "btn_cancel"},
        {"go", ReConType::Update, "btn_go"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NetworkManager::CloseConnectPage();
        // Emptied per case, so the comparison below proves exactly one script call for each
        // choice.
        script.calls.clear();
        ASSERT_EQ(NetworkManager::ShowConnectPage(c.kind), window);      // the pooled window again
        if (c.kind == ReConType::MessageDelay) world.Frames(101, 0.1f);  // cancel shows after the wait
        if (*c.button)
            Click(c.button);
        else
            window->Reconnect();  // its button is not shown for this kind
        EXPECT_FALSE(window->State());
        EXPECT_EQ(Reconnection::Type, ReConType::None);
        EXPECT_TRUE(InPool());
        EXPECT_EQ(script.calls, std::vector<std::string>{"XGame.ReConnection()"});
    }
    // Confirm was really clicked above, so zero means the page's own listener was gone by then.
    EXPECT_EQ(stale, 0);
}

TEST_F(ReconnectionTest, CloseWithoutAShownWindowAndAPageWithoutTheWindowChangeNothing) {
    NetworkManager::CloseConnectPage();
    // The page went into the pool when it was installed, and a close with nothing shown leaves it
    // there.
    EXPECT_TRUE(InPool());
    // A page asset without the window component: logged by the UI manager, nothing answered.
    GamePoolManager::Instance()->ObjPool()->Dispose();
    // Carries the page's name, so the pool hands it out for the reconnection window; the real page
    // was disposed of first.
    GameObject* plain = NetTest::UiNode(Reconnection::kPageName, nullptr);
    plain->AddComponent<XUIBaseWindow>();
    GamePoolManager::Instance()->ObjPool()->RetrunToCache(plain, "", false);
    EXPECT_EQ(NetworkManager::ShowConnectPage(ReConType::ConnectError), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "has no reconnection window"));
}
