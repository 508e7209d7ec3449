/*
 * Drives ThreadManager frame by frame against a scripted HTTP client, checking when jobs start,
 * how they end and when failed ones run again. A test scripts replies by address, queues jobs with
 * AddEvent and advances the world; the job's callback then adds a Result to a vector the test
 * reads. Job parameters travel as std::any values in a fixed order: address, local file, then an
 * optional MD5. The client, the queue and the back-off are reached through static members, so they
 * outlast a single manager and the fixture has to reset them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/core/Time.h"
#include "engine/http/FakeHttpClient.h"
#include "engine/http/HttpFrameHook.h"
#include "framework/update/ThreadManager.h"

using namespace Corvane;
using Engine::FakeHttpClient;

namespace {

// A file that cannot be opened reads as an empty string, so a missing file and an empty one look
// alike here.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// One callback as it was heard. The frame number lets the back-off test measure the distance
// between a failure and the next send.
struct Result {
    std::string name;
    std::string param;
    int frame = 0;
};

// A manager on its own object with the scripted client polled once per frame; the class-wide
// queue is emptied around every test.
class ThreadManagerTest : public ::testing::Test {
protected:
    ThreadManagerTest() {
        // The members are already built when this body runs, so http is a live object by the time
        // the manager is created.
        ThreadManager::SetHttpClient(&http);
        manager = Engine::GameObject::Create("GameManager")->AddComponent<ThreadManager>();
        manager->ClearTask();
    }
    ~ThreadManagerTest() override {
        manager->ClearTask();
        // The destructor body runs before the members are destroyed, so the static client pointer
        // is dropped while http still exists.
        ThreadManager::SetHttpClient(nullptr);
    }

    std::string Url(int i) const { return "http://host/f" + std::to_string(i); }
    std::string Local(int i) const { return (world.folder() / ("f" + std::to_string(i))).string(); }
    ThreadManager::Callback Recorder(std::vector<Result>& into) {
        return [&into](const NotiData& data) {
            const auto* text = std::any_cast<std::string>(&data.evParam);
            into.push_back({data.evName, text != nullptr ? *text : "<none>", Engine::Time::frameCount()});
        };
    }
    void Queue(int i, std::vector<Result>& into) {
        manager->AddEvent({"UpdateDownload", {Url(i), Local(i)}}, Recorder(into));
    }
    size_t sent() const { return http.requests().size(); }

    // The order of declaration matters: hook is built from world and http, so it comes after both
    // and is destroyed before them.
    Engine::TestWorld world;
    Engine::LogCapture log;
    FakeHttpClient http;
    Engine::HttpFrameHook hook{world.world(), http};
    ThreadManager* manager = nullptr;
    std::vector<Result> results;
};

TEST_F(ThreadManagerTest, StartsOneJobPerFrameUpToSixtyFourAndTheNextOnlyAfterOneFinished) {
    // Pausing first lets all 100 jobs pile up, so the count of sends starts from a known zero. The
    // held replies then keep every started job in its slot until Release.
    manager->Pause = true;
    for (int i = 0; i < 100; ++i) {
        http.SetReply(Url(i), {.status = 200, .body = "body" + std::to_string(i), .polls = FakeHttpClient::kHeld});
        Queue(i, results);
    }
    world.Frames(5);
    EXPECT_EQ(sent(), 0u);

    manager->Pause = false;
    for (size_t step = 1; step <= 64; ++step) {
        world.Tick();
        ASSERT_EQ(sent(), step) << "step " << step;
        // Jobs leave in the order they were queued: step 1 sends f0, step 64 sends f63.
        EXPECT_EQ(http.requests().back().request.url, Url(static_cast<int>(step) - 1));
        EXPECT_EQ(manager->currTaskCount, static_cast<int>(step));
    }
    world.Frames(10);
    EXPECT_EQ(sent(), 64u);
    // 100 queued less 64 started.
    EXPECT_EQ(ThreadManager::queuedCount(), 36u);

    // The reply completes in the next frame's poll; the job ends after that frame's step, so the
    // 65th starts one frame later.
    http.Release(Url(3));
    world.Tick();
    EXPECT_EQ(sent(), 64u);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].name, "UpdateDownload");
    EXPECT_EQ(results[0].param, Local(3));  // exactly the path the job was given
    EXPECT_EQ(ReadFile(Local(3)), "body3");
    EXPECT_EQ(manager->currTaskCount, 63);
    world.Tick();
    EXPECT_EQ(sent(), 65u);
    EXPECT_EQ(http.requests().back().request.url, Url(64));
    // The 65th job brought the running count from 63 back to 64, so another frame starts nothing.
    world.Tick();
    EXPECT_EQ(sent(), 65u);
}

TEST_F(ThreadManagerTest, AnyReplyButACompleteOkFailsWritesNothingAndQueuesTheJobAgain) {
    struct Case {
        const char* what;
        FakeHttpClient::Reply reply;
        bool missingFolder;
        std::string md5;  // the job's expected MD5, if any
    };
    const std::vector<Case> cases = {
        {"404", {.status = 404, .body = "not found"}, false},
        {"500", {.status = 500, .body = "oops"}, false},
        {"redirect", {.status = 302, .body = "moved"}, false},
        {"no content", {.status = 204}, false},
        {"network error", {.status = 0, .error = Engine::HttpError::Network}, false},
        {"time-out", {.status = 0, .error = Engine::HttpError::Timeout}, false},
        {"unwritable file", {.status = 200, .body = "new"}, true},
        {"wrong MD5", {.status = 200, .body = "new"}, false, "0cc175b9c0f1b6a831c399e269772661"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the job that the previous case left in the back-off; otherwise the count of
        // exactly one at the end of the loop would not hold.
        manager->ClearTask();
        results.clear();
        // The folder "missing" is not created, so a good reply still fails when the file is to be
        // written.
        const std::string local =
            c.missingFolder ? (world.folder() / "missing" / "f").string() : (world.folder() / "kept").string();
        // The old content shows whether a failed download touched the file: it must still read
        // "old" afterwards.
        if (!c.missingFolder) std::ofstream(local, std::ios::binary) << "old";
        http.SetReply("http://host/x", c.reply);
        std::vector<std::any> params{std::string("http://host/x"), local};
        if (!c.md5.empty()) params.emplace_back(c.md5);
        manager->AddEvent({"UpdateDownload", std::move(params)}, Recorder(results));
        // Two frames are enough to send the job and see it fail, and far fewer than the 60 of the
        // first back-off, so no second attempt can add a result.
        world.Frames(2);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].name, "UpdateError");
        EXPECT_EQ(results[0].param, "isNetworkError\r\n" + local);
        if (c.missingFolder) {
            EXPECT_FALSE(std::filesystem::exists(local));
        } else {
            EXPECT_EQ(ReadFile(local), "old");
        }
        EXPECT_EQ(manager->currTaskCount, 0);  // the slot is freed either way
        EXPECT_EQ(ThreadManager::backoffCount(), 1u);
    }
}

TEST_F(ThreadManagerTest, AFailedJobWaitsAGrowingBackOffAndRunsAfterEveryJobQueuedBehindIt) {
    http.SetReply(Url(0), {.status = 0, .error = Engine::HttpError::Network});
    for (int i = 1; i <= 5; ++i) http.SetReply(Url(i), {.status = 200, .body = "ok"});
    manager->Pause = true;
    for (int i = 0; i <= 5; ++i) Queue(i, results);
    manager->Pause = false;

    std::vector<std::pair<std::string, int>> sends;  // url, frame of the step that sent it
    // Nine sends are the six first attempts plus three retries of f0. The waits add up to 60 + 120
    // + 240 = 420 frames, so the limit of 1000 only ends a run in which the retries do not come.
    for (int frame = 0; frame < 1000 && sends.size() < 9; ++frame) {
        const size_t before = sent();
        world.Tick();
        for (size_t i = before; i < sent(); ++i) sends.emplace_back(http.requests()[i].request.url, Engine::Time::frameCount());
    }
    ASSERT_GE(sends.size(), 9u);
    // The failure of f0 must not hold up f1 to f5, which go out in queue order before its first
    // retry.
    for (int i = 0; i <= 5; ++i) EXPECT_EQ(sends[i].first, Url(i));
    // Every retry is of the failing job alone, later each time: 60, then 120, then 240 frames
    // after the failure was seen.
    std::vector<int> errorFrames;
    for (const Result& r : results) {
        if (r.name == "UpdateError") errorFrames.push_back(r.frame);
    }
    ASSERT_GE(errorFrames.size(), 3u);
    for (size_t i = 6; i < 9; ++i) EXPECT_EQ(sends[i].first, Url(0));
    // sends[6] is the first retry and errorFrames[0] the failure that caused it; the next two
    // lines pair up in the same way.
    EXPECT_EQ(sends[6].second - errorFrames[0], 60);
    EXPECT_EQ(sends[7].second - errorFrames[1], 120);
    EXPECT_EQ(sends[8].second - errorFrames[2], 240);
    // One failure message per attempt, none in the frames between.
    EXPECT_EQ(errorFrames.size(), 3u);
    EXPECT_EQ(ReadFile(Local(5)), "ok");
}

TEST_F(ThreadManagerTest, BackOffDoublesPerFailureUpToItsCap) {
    // The wait is 60 frames doubled for each further failure and cut at 1800: five failures give
    // 60 * 16 = 960, six would give 1920 and get 1800. The row with 1000 failures requires that
    // the doubling does not overflow.
    const std::vector<std::pair<int, int>> table = {{0, 0}, {1, 60}, {2, 120}, {3, 240}, {5, 960}, {6, 1800},
                                                    {7, 1800}, {1000, 1800}};
    for (auto [failures, frames] : table) EXPECT_EQ(ThreadManager::BackoffFrames(failures), frames) << failures;
}

TEST_F(ThreadManagerTest, WhilePausedRunningJobsFinishAndNoJobStarts) {
    // Three polls keep f0 running past the frame in which Pause is set.
    http.SetReply(Url(0), {.status = 200, .body = "a", .polls = 3});
    http.SetReply(Url(1), {.status = 200, .body = "b"});
    Queue(0, results);
    Queue(1, results);
    world.Tick();
    ASSERT_EQ(sent(), 1u);
    manager->Pause = true;
    world.Frames(5);
    EXPECT_EQ(sent(), 1u);
    // The running job ends and frees its slot while paused, yet f1 stays in the queue until Pause
    // is cleared.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].param, Local(0));
    EXPECT_EQ(manager->currTaskCount, 0);
    manager->Pause = false;
    world.Frames(2);
    EXPECT_EQ(sent(), 2u);
}

TEST_F(ThreadManagerTest, EachCallerHearsOnlyItsOwnJobs) {
    // A pre-download queued first, then a hot update that installs its callback last: each still
    // sees exactly its own completions and failures.
    std::vector<Result> first, second;
    for (int i = 0; i < 4; ++i) http.SetReply(Url(i), {.status = i == 2 ? 500 : 200, .body = "x"});
    Queue(0, first);
    Queue(1, second);
    Queue(2, first);
    Queue(3, second);
    // With one start per frame the four jobs need four frames, and the remaining two let the last
    // one finish.
    world.Frames(6);
    std::vector<std::string> firstSeen, secondSeen;
    for (const Result& r : first) firstSeen.push_back(r.name + " " + r.param);
    for (const Result& r : second) secondSeen.push_back(r.name + " " + r.param);
    EXPECT_EQ(firstSeen, (std::vector<std::string>{"UpdateDownload " + Local(0), "UpdateError isNetworkError\r\n" + Local(2)}));
    EXPECT_EQ(secondSeen, (std::vector<std::string>{"UpdateDownload " + Local(1), "UpdateDownload " + Local(3)}));
    EXPECT_TRUE(static_cast<bool>(manager->func));
}

// Completes every request inside Send with a network error: the job fails in its first step,
// which runs inside the per-frame step while that holds the queue's lock.
class FailingAtOnceClient final : public Engine::IHttpClient {
public:
    std::shared_ptr<Engine::HttpOperation> Send(Engine::HttpRequest request) override {
        ++sends;
        auto op = std::make_shared<Engine::HttpOperation>(std::move(request));
        Engine::HttpResult result;
        result.error = Engine::HttpError::Network;
        result.errorText = "refused";
        // Finished before it is returned, so the caller receives an operation that is already over
        // and no later poll is needed.
        op->Finish(result);
        return op;
    }
    void Poll() override {}
    size_t inFlight() const override { return 0; }
    int sends = 0;
};

TEST_F(ThreadManagerTest, AJobFailingInsideTheStepQueuesItselfAgainWithoutDeadlock) {
    FailingAtOnceClient failing;
    ThreadManager::SetHttpClient(&failing);
    Queue(0, results);
    // A single frame both sends the job and reports its failure, unlike the scripted client, whose
    // reply comes with a later poll.
    world.Tick();
    EXPECT_EQ(failing.sends, 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].name, "UpdateError");
    EXPECT_EQ(manager->currTaskCount, 0);
    EXPECT_EQ(ThreadManager::backoffCount(), 1u);
    // Exactly the first back-off, so the second attempt falls in the last of these frames.
    world.Frames(60);
    EXPECT_EQ(failing.sends, 2);
    // The local client is destroyed before the fixture's destructor runs, so the static pointer
    // must go back to http first.
    ThreadManager::SetHttpClient(&http);
}

TEST_F(ThreadManagerTest, ExtractJobsCarryTheirPathAndOddJobsAreDroppedWithALogLine) {
    manager->AddEvent({"UpdateExtract", {std::string("src"), std::string("dst/file")}}, Recorder(results));
    manager->AddEvent({"Other", {}}, Recorder(results));
    manager->AddEvent({"UpdateDownload", {std::string("http://host/only-an-address")}}, Recorder(results));
    world.Frames(3);
    ASSERT_EQ(results.size(), 1u);
    // An extract job sends no request and reports under the download name, with its second
    // parameter as the path.
    EXPECT_EQ(results[0].name, "UpdateDownload");
    EXPECT_EQ(results[0].param, "dst/file");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "Thread evParams: >>2"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "\"Other\""));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "without an address or a local file"));
    EXPECT_EQ(sent(), 0u);
    EXPECT_EQ(manager->currTaskCount, 0);
    // The two refused jobs are gone for good, neither queued again nor waiting for a retry.
    EXPECT_EQ(ThreadManager::queuedCount() + ThreadManager::backoffCount(), 0u);
}

TEST_F(ThreadManagerTest, ClearTaskEmptiesTheQueueAndTheBackOff) {
    http.SetReply(Url(0), {.status = 404});
    Queue(0, results);
    Queue(1, results);
    // One job starts per frame: f0 goes out in the first and has failed with 404 into the back-off
    // by the end of the second, while f1 starts a frame later.
    world.Frames(2);
    ASSERT_EQ(ThreadManager::backoffCount(), 1u);
    manager->ClearTask();
    EXPECT_EQ(ThreadManager::queuedCount(), 0u);
    EXPECT_EQ(ThreadManager::backoffCount(), 0u);
    EXPECT_EQ(manager->currTaskCount, 0);
}

}  // namespace
