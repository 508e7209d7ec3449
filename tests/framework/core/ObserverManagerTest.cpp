/*
 * Handlers are registered under a name in a static table, and a send runs those of that name in
 * order, with an optional EventParam passed by pointer. Further sends forward to a script host,
 * here one that records the calls. Registrations outlast a test and point at local objects, so
 * each test uses its own names and unregisters its handlers before those objects go away.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/NotificationConstant.h"
#include "framework/core/ObserverManager.h"
#include "framework/core/RecordingScriptHost.h"

namespace Corvane {
namespace {

// Logs "a=5" when the parameter holds 5 under "v", and just "a" when the parameter is null or has
// no such value. A value under "v" must be an int, or the any_cast throws.
struct Listener {
    std::string name;
    std::vector<std::string>* log;
    void OnNote(EventParam* p) {
        const std::any v = p ? (*p)["v"] : std::any();
        log->push_back(name + (v.has_value() ? "=" + std::to_string(std::any_cast<int>(v)) : ""));
    }
    // Binds this object's address, so the listener must outlive its registration. Two actions made
    // from the same listener compare equal, which is what lets a fresh one unregister an earlier
    // one.
    NotificationAction Action() { return NotificationAction::Bind<&Listener::OnNote>(this); }
};

TEST(ObserverManager, RunsEveryEntryInOrderIncludingDuplicatesAndSkipsNulls) {
    std::vector<std::string> log;
    Listener a{"a", &log}, b{"b", &log};
    const std::string note = "ObserverOrder";
    ObserverManager::RegisterNotification(note, a.Action());
    ObserverManager::RegisterNotification(note, NotificationAction());  // a null entry
    ObserverManager::RegisterNotification(note, b.Action());
    ObserverManager::RegisterNotification(note, a.Action());
    EventParam param;
    param.AddKey("v", 5);
    ObserverManager::SendNotification(note, &param);
    EXPECT_EQ(log, (std::vector<std::string>{"a=5", "b=5", "a=5"}));

    // Unregister takes away the first equal entry; RemoveNull drops the null, then the name.
    log.clear();
    // The entries go from a, null, b, a to null, b, a, so the next send logs b and then a.
    ObserverManager::UnregisterNotification(note, a.Action());
    ObserverManager::SendNotificationC(note, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
    ObserverManager::UnregisterNotification(note, a.Action());
    ObserverManager::UnregisterNotification(note, b.Action());
    ObserverManager::RemoveNull(note);
    log.clear();
    ObserverManager::RegisterNotification(note, b.Action());
    ObserverManager::SendNotification(note, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
    ObserverManager::UnregisterNotification(note, b.Action());
}

// Appends a copy of itself on every call: the run takes in what the first entries appended
// and stops there instead of looping forever.
struct Appender {
    std::string note;
    int calls = 0;
    void OnNote(EventParam*) {
        ++calls;
        ObserverManager::RegisterNotification(note, NotificationAction::Bind<&Appender::OnNote>(this));
    }
};

TEST(ObserverManager, HandlersAppendedDuringARunRunInItButCannotMakeItEndless) {
    Appender app{"ObserverAppend"};
    ObserverManager::RegisterNotification(app.note, NotificationAction::Bind<&Appender::OnNote>(&app));
    ObserverManager::SendNotification(app.note, nullptr);
    EXPECT_EQ(app.calls, 2);  // the first entry, then the one it appended
    app.calls = 0;
    // The first run began with one entry and made two calls, leaving three entries. This one
    // begins with three, runs them and the three they append, and stops at six calls although the
    // list has grown to nine.
    ObserverManager::SendNotification(app.note, nullptr);  // 3 entries now, each appends one
    EXPECT_EQ(app.calls, 6);
    // Nine entries are left: one registered by the test, two appended in the first run and six in
    // the second. One unregister removes one entry, so it takes nine to clear them all.
    for (int i = 0; i < 9; ++i) {
        ObserverManager::UnregisterNotification(app.note, NotificationAction::Bind<&Appender::OnNote>(&app));
    }
    ObserverManager::RemoveNull(app.note);
}

TEST(ObserverManager, ForwardsToTheScriptsOnlyWhenAHostIsRegistered) {
    ObserverManager::SendNotificationLua("n", {int64_t{4}});  // no host: nothing happens
    RecordingScriptHost host;
    std::vector<std::string> log;
    Listener a{"a", &log};
    ObserverManager::RegisterNotification("ObserverLua", a.Action());
    ObserverManager::SendNotificationLua(NotificationConstant::GAME_LUASTARTED,
                                         {int64_t{4}, std::string("x")});
    // One send reaches both sides: the listener logs a bare "a" because the parameter is null, and
    // the host records a call with the same name.
    ObserverManager::SendNotificationCAndLua("ObserverLua", nullptr);
    ObserverManager::UnregisterNotification("ObserverLua", a.Action());
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{
                  "EventDispatcherHelper.SendNotification(\"333\", \"game_luastarted\", 4, \"x\")",
                  "EventDispatcherHelper.SendNotification(\"\", \"ObserverLua\", 1, 2)"}));
}

TEST(EventParam, BuildsFromAlternatingKeysAndValues) {
    EventParam p({std::string("a"), 1, std::string("b")});
    EXPECT_TRUE(p.IsExist("a"));
    EXPECT_FALSE(p.IsExist("b"));  // a trailing key without value is ignored
    EXPECT_EQ(std::any_cast<int>(p.GetData("a")), 1);
    EXPECT_FALSE(p.Get("missing").has_value());
    // Adding a key that exists replaces its value, whereas the constructor below throws when a key
    // occurs twice.
    p.AddKey("a", 2);
    EXPECT_EQ(std::any_cast<int>(p["a"]), 2);
    p.Clear();
    EXPECT_FALSE(p.IsExist("a"));

    EXPECT_THROW(EventParam({std::string("a"), 1, std::string("a"), 2}), std::invalid_argument);
    // Keys must be strings; an int in a key position throws as well.
    EXPECT_THROW(EventParam({3, 1}), std::invalid_argument);
}

}  // namespace
}  // namespace Corvane
