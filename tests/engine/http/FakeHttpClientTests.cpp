/*
 * Drives the fake HTTP client with scripted replies and checks when each request completes and
 * what it yields. A test sets replies by URL, sends requests, then calls Poll, which is what moves
 * time forward: nothing completes inside Send. Each test builds its own client, so poll counts
 * start at zero. The last test also writes to a real file in a test folder, to check when a body
 * may replace what is on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/TestWorld.h"
#include "engine/http/FakeHttpClient.h"

using namespace Engine;

namespace {

// Four requests are sent before the first poll and finish at different ones. The default reply
// finishes at poll 1, `polls = 3` at poll 3, and the held one only at the poll after its Release.
TEST(FakeHttpClient, RepliesCompleteInThePollTheTestChose) {
    FakeHttpClient http;
    http.SetReply("http://h/version.txt", {.status = 200, .body = "1.0.3"});
    http.SetReply("http://h/files.txt", {.status = 200, .body = "list", .polls = 3});
    http.SetReply("http://h/held", {.status = 500, .polls = FakeHttpClient::kHeld});
    auto version = http.Send({.url = "http://h/version.txt"});
    auto files = http.Send({.url = "http://h/files.txt"});
    auto held = http.Send({.url = "http://h/held"});
    // No reply was set for this URL, so it completes at the first poll as a network error instead
    // of hanging.
    auto unknown = http.Send({.url = "http://h/nothing"});
    EXPECT_FALSE(version->isDone());  // never inside Send
    http.Poll();
    EXPECT_TRUE(version->isDone());
    EXPECT_EQ(version->result().body, "1.0.3");
    EXPECT_EQ(unknown->result().error, HttpError::Network);
    http.Poll();
    EXPECT_FALSE(files->isDone());
    http.Poll();
    EXPECT_TRUE(files->isDone());
    http.Poll();
    http.Poll();
    EXPECT_FALSE(held->isDone());
    EXPECT_EQ(http.inFlight(), 1u);
    // Five polls have passed by now. Release only lifts the hold; completion still needs a poll,
    // which is why the table below expects 6 for this URL.
    http.Release("http://h/held");
    EXPECT_FALSE(held->isDone());
    http.Poll();
    EXPECT_TRUE(held->isDone());
    EXPECT_EQ(held->result().status, 500);
    EXPECT_TRUE(held->result().IsHttpError());

    struct Expected {
        std::string url;
        uint64_t sent, completed;
    };
    const std::vector<Expected> expected = {
        {"http://h/version.txt", 0, 1}, {"http://h/files.txt", 0, 3}, {"http://h/held", 0, 6}, {"http://h/nothing", 0, 1}};
    // An ASSERT, because the loop indexes requests() by the expected size and must not run past a
    // shorter list.
    ASSERT_EQ(http.requests().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(http.requests()[i].request.url, expected[i].url);
        EXPECT_EQ(http.requests()[i].sentAfterPoll, expected[i].sent);
        EXPECT_EQ(http.requests()[i].completedAtPoll, expected[i].completed);
    }
}

// Queued replies are used up in order, one per request, before the standing reply applies. Four
// sends therefore get the 404, the network error, then "good" twice, which also shows that the
// standing reply is not used up.
TEST(FakeHttpClient, QueuedRepliesComeBeforeTheStandingOne) {
    FakeHttpClient http;
    http.SetReply("http://h/f", {.status = 200, .body = "good"});
    http.QueueReply("http://h/f", {.status = 404});
    http.QueueReply("http://h/f", {.status = 200, .body = "cut", .error = HttpError::Network});
    std::vector<std::shared_ptr<HttpOperation>> ops;
    for (int i = 0; i < 4; ++i) ops.push_back(http.Send({.url = "http://h/f"}));
    http.Poll();
    EXPECT_EQ(ops[0]->result().status, 404);
    EXPECT_TRUE(ops[1]->result().IsNetworkError());
    // A status of 200 does not make a reply good when it also carries an error.
    EXPECT_FALSE(ops[1]->result().IsOk());
    EXPECT_EQ(ops[2]->result().body, "good");
    EXPECT_EQ(ops[3]->result().body, "good");
}

TEST(FakeHttpClient, SendsFromACompletionWaitForALaterPoll) {
    FakeHttpClient http;
    http.SetReply("http://h/a", {.status = 200});
    std::shared_ptr<HttpOperation> next;
    auto first = http.Send({.url = "http://h/a"});
    // Sends from inside the completion, while Poll is still running. The new request counts as
    // sent after poll 1, so it completes at poll 2 and not in the poll that started it.
    first->AddCompleted([&](AsyncOperation&) { next = http.Send({.url = "http://h/a"}); });
    http.Poll();
    ASSERT_TRUE(next);
    EXPECT_FALSE(next->isDone());
    http.Poll();
    EXPECT_TRUE(next->isDone());
    EXPECT_EQ(http.requests()[1].sentAfterPoll, 1u);
}

// The file changes only for a 200 with a body, no error and a digest that matches when one is
// given. In the other cases the old content must survive.
TEST(FakeHttpClient, FilesFollowTheRealClientsRule) {
    TestWorld world;
    const auto file = world.folder() / "lua.orbix3d";
    FakeHttpClient http;
    struct Case {
        FakeHttpClient::Reply reply;
        bool written;
        std::string md5;  // the expected MD5, if any
        HttpError error = HttpError::None;
    };
    const std::string freshMd5 = "76010858c8362d7302ef5f9436aa6639";  // of "fresh"
    // A digest that does not belong to "fresh", so a complete 200 reply still fails with Integrity
    // and leaves the file alone.
    const std::string otherMd5 = "0cc175b9c0f1b6a831c399e269772661";
    for (const Case& c : std::vector<Case>{{{.status = 404, .body = "not found"}, false, ""},
                                           {{.status = 204}, false, ""},
                                           {{.status = 200, .body = "cut", .error = HttpError::Network}, false, "", HttpError::Network},
                                           {{.status = 200, .body = "fresh"}, true, ""},
                                           {{.status = 200, .body = "fresh"}, false, otherMd5, HttpError::Integrity},
                                           {{.status = 200, .body = "fresh"}, true, freshMd5}}) {
        { std::ofstream(file, std::ios::binary) << "old"; }
        // The stream above is a temporary, so "old" is flushed and closed before the client can
        // touch the file. Rewriting it in each round keeps one case's result from leaking into the
        // next.
        http.SetReply("http://h/lua", c.reply);
        auto op = http.Send({.url = "http://h/lua", .filePath = file.string(), .expectedMd5 = c.md5});
        http.Poll();
        EXPECT_EQ(op->result().fileWritten, c.written);
        EXPECT_EQ(op->result().error, c.error);
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        EXPECT_EQ(s.str(), c.written ? "fresh" : "old");
    }
}

}  // namespace
