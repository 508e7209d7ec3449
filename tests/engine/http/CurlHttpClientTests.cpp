/*
 * Runs the libcurl client against servers on the loopback address and checks how it classifies
 * replies, writes files, limits sizes and times, and verifies certificates. A request is queued by
 * sending it and moves just while the client is polled, so the tests poll in a loop with a
 * deadline, or let a frame hook do it. Results are read from the operation once it is done. The
 * file tests put an old file in place first, so that a download that should not have replaced it
 * is noticed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "LoopbackServers.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/http/CurlHttpClient.h"
#include "engine/http/HttpFrameHook.h"

using namespace Engine;
using EngineTest::HttpServer;
using EngineTest::RawServer;

namespace {

// Polls until the operation completes (the loopback servers answer in real time); the number of
// polls it took.
int PollUntilDone(IHttpClient& client, const HttpOperation& op) {
    // The deadline keeps a stuck request from hanging the run. When it passes, the function still
    // returns the count, so callers learn of the failure from the operation and not from this
    // value. The steady clock does not jump when the system time is set.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int polls = 0;
    while (!op.isDone() && std::chrono::steady_clock::now() < deadline) {
        client.Poll();
        ++polls;
        // The pause gives the server's threads time to answer, and is skipped once the reply is
        // there.
        if (!op.isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return polls;
}

std::string ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps line ends as they are. A file that cannot be opened reads as an empty
    // string, which differs from the content these tests expect.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int Entries(const std::filesystem::path& folder) {
    int entries = 0;
    // Counts files and folders directly inside, without going deeper.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++entries;
    return entries;
}

// A server with the documents of an update and a fault behind each fault path.
void ServeUpdateSite(httplib::Server& s) {
    s.Get("/version.txt", [](const auto&, auto& res) { res.set_content("1.0.3", "text/plain"); });
    s.Get("/files.txt", [](const auto&, auto& res) {
        res.set_content("lua/main.orbix3d|0cc175b9c0f1b6a831c399e269772661|1\n", "text/plain");
    });
    s.Get("/missing", [](const auto&, auto& res) { res.status = 404; });
    s.Get("/broken", [](const auto&, auto& res) {
        res.status = 500;
        res.set_content("oops", "text/plain");
    });
    // Points at a document that exists, so a client that followed the redirect would report 200
    // and "1.0.3" instead of 302.
    s.Get("/moved", [](const auto&, auto& res) { res.set_redirect("/version.txt", 302); });
    s.Get("/empty", [](const auto&, auto& res) { res.status = 204; });
    s.Get("/truncated", [](const auto&, auto& res) {
        // Announces 100 bytes and sends 10, so the client sees a good status followed by a broken
        // body.
        res.set_content_provider(100, "application/octet-stream", [](size_t, size_t, httplib::DataSink& sink) {
            sink.write("0123456789", 10);
            return false;  // closes the connection 90 bytes short
        });
    });
    s.Get("/slow", [](const auto&, auto& res) {
        res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
            // The offset is the number of bytes sent so far. Five chunks of one byte, 30 ms apart,
            // make a body of "xxxxx" that takes at least 150 ms.
            if (offset >= 5) {
                sink.done();
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            sink.write("x", 1);
            return true;
        });
    });
    // The size matters to the limit test, which sets its limit at 2048 and one below.
    s.Get("/bundle", [](const auto&, auto& res) { res.set_content(std::string(2048, 'b'), "application/octet-stream"); });
}

TEST(CurlHttpClient, TellsNetworkErrorsFromStatusClasses) {
    HttpServer site;
    ServeUpdateSite(site.server());
    // Answers with nothing at all, so the client gets no status line.
    RawServer reset("");
    struct Case {
        std::string url;
        HttpError error;
        int status;
        HttpStatusClass statusClass;
        bool ok;
        std::string body;
    };
    // The network error and the status are separate facts. The truncated reply has both an error
    // and status 200, because its headers arrived. The 204 reply belongs to the success class and
    // yet is not ok, so the class alone does not decide that.
    const std::vector<Case> cases = {
        {site.Url("/version.txt"), HttpError::None, 200, HttpStatusClass::Success, true, "1.0.3"},
        {site.Url("/files.txt"), HttpError::None, 200, HttpStatusClass::Success, true,
         "lua/main.orbix3d|0cc175b9c0f1b6a831c399e269772661|1\n"},
        {site.Url("/missing"), HttpError::None, 404, HttpStatusClass::ClientError, false, ""},
        {site.Url("/broken"), HttpError::None, 500, HttpStatusClass::ServerError, false, "oops"},
        // Redirects are reported, not followed.
        {site.Url("/moved"), HttpError::None, 302, HttpStatusClass::Redirect, false, ""},
        {site.Url("/empty"), HttpError::None, 204, HttpStatusClass::Success, false, ""},
        {site.Url("/truncated"), HttpError::Network, 200, HttpStatusClass::Success, false, ""},
        {site.Url("/slow"), HttpError::None, 200, HttpStatusClass::Success, true, "xxxxx"},
        {reset.Url("/reset"), HttpError::Network, 0, HttpStatusClass::None, false, ""},
        // Nothing listens on the port the server had: refused.
        {"http://127.0.0.1:1/", HttpError::Network, 0, HttpStatusClass::None, false, ""},
        // Only HTTP and HTTPS are spoken.
        {"file:///etc/hostname", HttpError::Network, 0, HttpStatusClass::None, false, ""},
    };
    CurlHttpClient client;
    std::vector<std::shared_ptr<HttpOperation>> ops;
    for (const auto& c : cases) ops.push_back(client.Send({.url = c.url}));
    // Requests that cannot succeed are counted too: their failure is reported in a later poll, not
    // by the send.
    EXPECT_EQ(client.inFlight(), cases.size());
    // All of them move on together.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // One loop serves the whole set, so the slow reply does not hold back the others.
    while (client.inFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.url);
        // Ends the test if the deadline left a request unfinished, before its result is read.
        ASSERT_TRUE(ops[i]->isDone());
        const auto& r = ops[i]->result();
        EXPECT_EQ(r.error, c.error) << r.errorText;
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.statusClass(), c.statusClass);
        EXPECT_EQ(r.IsOk(), c.ok);
        EXPECT_EQ(r.IsNetworkError(), c.error != HttpError::None);
        // Follows the status alone: the 302 reply is neither ok nor an HTTP error, and a failed
        // connection with status 0 is not one either.
        EXPECT_EQ(r.IsHttpError(), c.status >= 400);
        EXPECT_EQ(r.errorText.empty(), c.error == HttpError::None);
        // After a network error the body is left unchecked, since part of it may have arrived.
        if (c.error == HttpError::None) {
            EXPECT_EQ(r.body, c.body);
        }
    }
}

TEST(CurlHttpClient, NothingMovesOrCompletesOutsidePoll) {
    HttpServer site;
    ServeUpdateSite(site.server());
    CurlHttpClient client;
    auto slow = client.Send({.url = site.Url("/slow")});
    // Long enough for a connection to reach the server if anything worked in the background.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(site.hits(), 0);  // not even connected before the first poll
    EXPECT_FALSE(slow->isDone());
    // A slow body takes many polls, each returning at once.
    EXPECT_GT(PollUntilDone(client, *slow), 5);
    // The polls were many, but the pieces add up to one complete body.
    EXPECT_EQ(slow->result().body, "xxxxx");
    EXPECT_EQ(client.inFlight(), 0u);
}

TEST(CurlHttpClient, PostSendsHeadersInOrderAndTheRawBody) {
    // A fixed reply, so the test can look at the bytes of the request itself. The stated length
    // matches "ok", and closing the connection ends the exchange.
    RawServer raw("HTTP/1.1 201 Created\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    CurlHttpClient client;
    // Seven characters of JSON, a zero byte and 0xff make nine. A client that measured the body as
    // a C string would send seven.
    const std::string body("{\"a\":1}\0\xff", 9);
    auto op = client.Send({.method = HttpMethod::Post,
                           .url = raw.Url("/launch"),
                           .headers = {{"X-Zeta", "1"}, {"Content-Type", "application/json"}, {"X-Alpha", "2"}},
                           .body = body});
    PollUntilDone(client, *op);
    EXPECT_EQ(op->result().status, 201);
    EXPECT_EQ(op->result().body, "ok");
    const auto requests = raw.requests();
    // The request is indexed below, so the test has to stop here if none arrived.
    ASSERT_EQ(requests.size(), 1u);
    const std::string& sent = requests[0];
    // Searching backwards from position 0 can match at the start alone, so this tests for a
    // prefix.
    EXPECT_EQ(sent.rfind("POST /launch HTTP/1.1\r\n", 0), 0u);
    const auto zeta = sent.find("X-Zeta: 1\r\n");
    const auto type = sent.find("Content-Type: application/json\r\n");
    const auto alpha = sent.find("X-Alpha: 2\r\n");
    ASSERT_NE(zeta, std::string::npos);
    ASSERT_NE(type, std::string::npos);
    ASSERT_NE(alpha, std::string::npos);
    // The headers must go out in the order given, which is neither alphabetical nor sorted by
    // kind.
    EXPECT_LT(zeta, type);
    EXPECT_LT(type, alpha);
    // libcurl can add this header to a POST by itself and then wait for the server's permission to
    // send the body.
    EXPECT_EQ(sent.find("Expect:"), std::string::npos);
    // Compares the tail of the request, zero byte included. The headers found above make sure that
    // the request is longer than the body, so the subtraction cannot wrap.
    EXPECT_EQ(sent.substr(sent.size() - body.size()), body);
}

TEST(CurlHttpClient, HeaderInjectionIsRefusedBeforeSending) {
    RawServer raw("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    CurlHttpClient client;
    LogCapture log;
    // A line break in a value would start a second header, a space is not allowed in a header name
    // or a URL, and the last request has no URL at all.
    const std::vector<HttpRequest> bad = {
        {.url = raw.Url("/"), .headers = {{"X-A", "1\r\nHost: evil"}}},
        {.url = raw.Url("/"), .headers = {{"Bad Name", "1"}}},
        {.url = raw.Url("/a b")},
        {.url = ""},
    };
    for (const auto& request : bad) {
        auto op = client.Send(request);
        EXPECT_FALSE(op->isDone());  // completes in a poll, like every other request
        client.Poll();
        ASSERT_TRUE(op->isDone());
        EXPECT_EQ(op->result().error, HttpError::InvalidRequest);
    }
    // The server saw none of them: the refusal comes before a connection carries any request.
    EXPECT_TRUE(raw.requests().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "HTTP request refused"));
}

TEST(CurlHttpClient, FileDownloadsReplaceTheFileOnlyOnACompleteOk) {
    HttpServer site;
    ServeUpdateSite(site.server());
    TestWorld world;
    const auto file = world.folder() / "files.txt";
    CurlHttpClient client;
    struct Case {
        std::string path;
        bool written;
    };
    // The five replies that must not replace the file come first. The truncated one shows that a
    // status of 200 is not enough: the body has to be complete as well.
    for (const Case& c : std::vector<Case>{{"/missing", false},
                                           {"/broken", false},
                                           {"/moved", false},
                                           {"/empty", false},
                                           {"/truncated", false},
                                           {"/files.txt", true}}) {
        SCOPED_TRACE(c.path);
        { std::ofstream(file, std::ios::binary) << "old"; }
        // Naming a file sends the body there instead of into the result.
        auto op = client.Send({.url = site.Url(c.path), .filePath = file.string()});
        PollUntilDone(client, *op);
        EXPECT_EQ(op->result().fileWritten, c.written);
        // Holds for failures too: "/broken" sends "oops", which appears neither in the result nor
        // in the file.
        EXPECT_TRUE(op->result().body.empty());
        EXPECT_EQ(ReadFile(file), c.written ? "lua/main.orbix3d|0cc175b9c0f1b6a831c399e269772661|1\n" : "old");
        // The single entry is the target itself.
        EXPECT_EQ(Entries(world.folder()), 1);  // no temporary left behind
    }
    // A folder that does not exist: a file error, not a network one.
    auto op = client.Send({.url = site.Url("/files.txt"), .filePath = (world.folder() / "no" / "f").string()});
    PollUntilDone(client, *op);
    // The server's reply is good here; it is the local write that fails, and the error says so.
    EXPECT_EQ(op->result().error, HttpError::FileWrite);
    EXPECT_FALSE(op->result().fileWritten);
}

// With an expected MD5 the body must match it (either case of the digits) before the file is
// replaced; a mismatch is its own error and leaves the old file and no temporary.
TEST(CurlHttpClient, FileDownloadsWithAnExpectedMd5ReplaceTheFileOnlyWhenItMatches) {
    HttpServer site;
    ServeUpdateSite(site.server());
    TestWorld world;
    const auto file = world.folder() / "version.txt";
    CurlHttpClient client;
    struct Case {
        std::string md5;  // the body "1.0.3" hashes to 1237637816a1ef8e3a33c1191d9dea66
        HttpError error;
    };
    // The first digest belongs to other content, so the transfer succeeds and the comparison
    // fails. The other two are the same digest in upper and lower case.
    for (const Case& c : std::vector<Case>{{"0cc175b9c0f1b6a831c399e269772661", HttpError::Integrity},
                                           {"1237637816A1EF8E3A33C1191D9DEA66", HttpError::None},
                                           {"1237637816a1ef8e3a33c1191d9dea66", HttpError::None}}) {
        SCOPED_TRACE(c.md5);
        { std::ofstream(file, std::ios::binary) << "old"; }
        auto op = client.Send({.url = site.Url("/version.txt"), .filePath = file.string(), .expectedMd5 = c.md5});
        PollUntilDone(client, *op);
        EXPECT_EQ(op->result().error, c.error);
        EXPECT_EQ(op->result().fileWritten, c.error == HttpError::None);
        // The comparison has to come before the replacement, or the old content would already be
        // lost on a mismatch.
        EXPECT_EQ(ReadFile(file), c.error == HttpError::None ? "1.0.3" : "old");
        EXPECT_EQ(Entries(world.folder()), 1);
    }
}

TEST(CurlHttpClient, BodiesOverTheLimitFail) {
    HttpServer site;
    ServeUpdateSite(site.server());
    site.server().Get("/chunked", [](const auto&, auto& res) {
        res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
            // Eight chunks of 512 bytes make 4096. No length is announced, so the client has to
            // count what arrives; a limit of 1000 is passed in the second chunk, at 1024.
            if (offset >= 4096) {
                sink.done();
                return true;
            }
            sink.write(std::string(512, 'c').data(), 512);
            return true;
        });
    });
    TestWorld world;
    const auto file = world.folder() / "bundle";
    struct Case {
        uint64_t limit;
        std::string path;
        bool toFile;
        HttpError error;
    };
    // The limit is inclusive: a body of 2048 bytes passes at 2048 and fails at 2047.
    const std::vector<Case> cases = {
        {2048, "/bundle", false, HttpError::None},      // exactly at the limit
        {2047, "/bundle", false, HttpError::TooLarge},  // refused by its length
        {2047, "/bundle", true, HttpError::TooLarge},
        {1000, "/chunked", false, HttpError::TooLarge},  // no length: refused while arriving
        {1000, "/chunked", true, HttpError::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " " + std::to_string(c.limit));
        // The limit is a setting of the client and not of the request, hence a new client for each
        // case.
        CurlHttpClient client({.maxBodyBytes = c.limit});
        { std::ofstream(file, std::ios::binary) << "old"; }
        auto op = client.Send({.url = site.Url(c.path), .filePath = c.toFile ? file.string() : ""});
        PollUntilDone(client, *op);
        EXPECT_EQ(op->result().error, c.error) << op->result().errorText;
        // Bytes beyond the limit are not counted as received, even when a chunk crosses it: at a
        // limit of 1000 the second chunk would bring the total to 1024.
        EXPECT_LE(op->result().bodyBytes, c.limit);
        if (c.toFile) {
            // A refused download must not replace the target, whether the length was announced or
            // not.
            EXPECT_EQ(ReadFile(file), "old");
        }
        if (c.error == HttpError::None) {
            EXPECT_EQ(op->result().body.size(), c.limit);
        }
    }
}

TEST(CurlHttpClient, ARequestOverTheTimeOutFails) {
    HttpServer site;
    site.server().Get("/stall", [](const auto&, auto& res) {
        res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
            // Half a second longer than the client's time limit of 1 s, so the limit is reached
            // before the server finishes the reply.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            sink.done();
            return true;
        });
    });
    CurlHttpClient client({.timeoutSeconds = 1});
    auto op = client.Send({.url = site.Url("/stall")});
    PollUntilDone(client, *op);
    // Running out of time has its own error value, apart from the general network error.
    EXPECT_EQ(op->result().error, HttpError::Timeout) << op->result().errorText;
    EXPECT_FALSE(op->result().IsOk());
}

TEST(CurlHttpClient, SettingsDefaults) {
    const HttpClientSettings settings;
    EXPECT_EQ(settings.timeoutSeconds, 600);
    EXPECT_EQ(settings.maxConnectionsPerHost, 512);
    // 16 shifted left by 20 bits is 16,777,216 bytes, or 16 MiB.
    EXPECT_EQ(settings.maxBodyBytes, 16u << 20);
}

TEST(CurlHttpClient, HttpsVerifiesTheCertificateAndTheHostName) {
    TestWorld world;
    // This certificate is issued for the loopback address that the servers are reached by. The
    // next one names a host under "invalid", a domain reserved for names that never exist.
    const EngineTest::TestCertificate good("IP:127.0.0.1");
    const EngineTest::TestCertificate otherName("DNS:elsewhere.invalid");
    HttpServer goodSite(good.MakeServer());
    HttpServer otherSite(otherName.MakeServer());
    HttpServer plainSite;
    for (auto* site : {&goodSite, &otherSite, &plainSite}) ServeUpdateSite(site->server());
    // Writes a certificate to a file and returns its path, which a client then takes as its list
    // of trusted issuers.
    const auto trust = [&](const EngineTest::TestCertificate& cert, const char* file) {
        const auto path = world.folder() / file;
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before a client reads it.
        std::ofstream(path) << cert.Pem();
        return path.string();
    };
    const std::string goodCa = trust(good, "good.pem");
    const std::string otherCa = trust(otherName, "other.pem");
    struct Case {
        const char* what;
        std::string ca;
        std::string url;
        bool ok;
    };
    // The trusted case is the reference, and the others change the trust, the name or the
    // protocol. The third shows that trust alone is not enough when the name is wrong, and the
    // second that a right name is not enough without trust.
    const std::vector<Case> cases = {
        {"trusted, name matches", goodCa, goodSite.TlsUrl("/version.txt"), true},
        {"not trusted by the system store", "", goodSite.TlsUrl("/version.txt"), false},
        {"trusted, issued for another name", otherCa, otherSite.TlsUrl("/version.txt"), false},
        {"trusted elsewhere, another certificate presented", otherCa, goodSite.TlsUrl("/version.txt"), false},
        {"no TLS spoken by the server", goodCa, plainSite.TlsUrl("/version.txt"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CurlHttpClient client({.caFile = c.ca});
        auto op = client.Send({.url = c.url});
        PollUntilDone(client, *op);
        EXPECT_EQ(op->result().IsOk(), c.ok) << op->result().errorText;
        // A failed TLS handshake counts as a network error, because no HTTP reply was received.
        EXPECT_EQ(op->result().error, c.ok ? HttpError::None : HttpError::Network);
        if (c.ok) {
            EXPECT_EQ(op->result().body, "1.0.3");
        }
    }
}

TEST(CurlHttpClient, CompletionsMaySendAndDestructionAborts) {
    HttpServer site;
    ServeUpdateSite(site.server());
    // These pointers live outside the block, because the results are read after the client is gone
    // and one of them is filled in while it is being destroyed.
    std::shared_ptr<HttpOperation> second;
    std::shared_ptr<HttpOperation> stalled;
    std::shared_ptr<HttpOperation> sentWhileClosing;
    {
        CurlHttpClient client;
        auto first = client.Send({.url = site.Url("/version.txt")});
        // The callback runs inside the client's own poll, so it checks that polling and sending
        // from there do not disturb the work in progress.
        first->AddCompleted([&](AsyncOperation&) {
            client.Poll();  // ignored inside a poll
            second = client.Send({.url = site.Url("/files.txt")});
        });
        PollUntilDone(client, *first);
        ASSERT_TRUE(second);
        // The request sent by the callback is an ordinary one that later polls carry to its end.
        PollUntilDone(client, *second);
        EXPECT_TRUE(second->result().IsOk());
        stalled = client.Send({.url = site.Url("/slow")});
        // This callback is called while the client's destructor aborts the request. What it sends
        // then must be aborted as well; otherwise that operation would never complete and whoever
        // waits for it would wait for ever.
        stalled->AddCompleted([&](AsyncOperation&) { sentWhileClosing = client.Send({.url = site.Url("/slow")}); });
        // A single poll sets the request going. The reply takes at least 150 ms, so it is still
        // unfinished when the block ends.
        client.Poll();
    }
    ASSERT_TRUE(stalled->isDone());
    EXPECT_EQ(stalled->result().error, HttpError::Aborted);
    ASSERT_TRUE(sentWhileClosing);
    EXPECT_TRUE(sentWhileClosing->isDone());
    EXPECT_EQ(sentWhileClosing->result().error, HttpError::Aborted);
}

// The frame polls the client: a routine waits for a reply across frames.
class Fetcher : public MonoBehaviour {
public:
    // Not owned, and needed with the URL before the first tick, because the request is sent from
    // Start.
    IHttpClient* client = nullptr;
    std::string url;
    std::string got;
    bool done = false;
    void Start() override { StartCoroutine(Fetch(this)); }
    // A static function with the object as a parameter. The routine's first step sends the request
    // within Start, and the operation is kept in the coroutine's frame until the reply arrives.
    static Routine Fetch(Fetcher* self) {
        auto op = self->client->Send({.url = self->url});
        co_await op;
        self->got = op->result().body;
        // Set last, so that the body is in place when the test's loop sees the flag.
        self->done = true;
    }
};

TEST(CurlHttpClient, TheFrameHookPollsOncePerFrame) {
    HttpServer site;
    ServeUpdateSite(site.server());
    TestWorld world;
    CurlHttpClient client;
    auto* fetcher = GameObject::Create("fetcher")->AddComponent<Fetcher>();
    fetcher->client = &client;
    fetcher->url = site.Url("/version.txt");
    {
        // The hook polls the client from within the world's frames for as long as it exists, so
        // the block around it sets the time during which replies can arrive. It must end before
        // the world and the client do.
        HttpFrameHook hook(world.world(), client);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!fetcher->done && std::chrono::steady_clock::now() < deadline) {
            world.Tick();
            // Frames in a test take almost no time, so the loop has to wait for the server in real
            // time.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(fetcher->got, "1.0.3");
    }
    // Without the hook nothing moves.
    auto op = client.Send({.url = site.Url("/version.txt")});
    // Ticking alone must leave the request untouched. It stays open until the client is destroyed
    // at the end of the test, which aborts it.
    world.Frames(20);
    EXPECT_FALSE(op->isDone());
}

}  // namespace
