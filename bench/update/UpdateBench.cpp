// The update path's hot spots, each beside a baseline doing the same work in the same run:
//   reading a 10,000-line "files.txt" beside a bare split of the same text into lines and fields;
//   the MD5 of a 64 MB file read as a stream beside OpenSSL's one-shot MD5 of the same bytes in
//   memory;
//   the download queue's per-frame step with 10,000 queued jobs and 64 slots (63 busy) beside a
//   bare deque pop and push of the same job.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <any>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/TestWorld.h"
#include "engine/crypto/Md5.h"
#include "engine/http/HttpClient.h"
#include "framework/core/SingletonState.h"
#include "framework/facade/AppFacade.h"
#include "framework/update/FileList.h"
#include "framework/update/ThreadManager.h"

namespace {

// The generated list text, the MD5 input and the queue all take their size from these constants,
// so a benchmark and its baseline always do the same amount of work.
constexpr int kLines = 10000;
constexpr size_t kMd5Bytes = 64u << 20;
constexpr int kQueued = 10000;

// The fixed seed gives both list benchmarks identical text on every run. Each line has three
// fields parted by two bars (path, 32 hex digits, size) and ends with a line feed, the last one
// included.
std::string ListText() {
    std::string text;
    std::mt19937 random(7);
    for (int i = 0; i < kLines; ++i) {
        text += "assets/bundles/folder" + std::to_string(i % 97) + "/item_" + std::to_string(i) + ".orbix3d|";
        text += Engine::Md5::Hex(std::to_string(random()));
        text += "|" + std::to_string(random() % 5000000) + "\n";
    }
    return text;
}

void BM_BareLineSplit(benchmark::State& state) {
    const std::string text = ListText();
    for (auto _ : state) {
        size_t fields = 0;
        std::string_view rest = text;
        while (!rest.empty()) {
            // Without a line feed, feed is npos and the line is the whole rest. The next statement
            // must then empty rest itself, because npos + 1 wraps to 0 and the loop would never
            // end.
            const size_t feed = rest.find('\n');
            std::string_view line = rest.substr(0, feed);
            rest = feed == std::string_view::npos ? std::string_view{} : rest.substr(feed + 1);
            // The arithmetic relies on the two bars ListText writes. For "abc|def|12", bar is 3
            // and bar2 is 7, so the middle field starts at 4 and is 7 - 3 - 1 = 3 characters long.
            const size_t bar = line.find('|');
            const size_t bar2 = line.find('|', bar + 1);
            benchmark::DoNotOptimize(line.substr(0, bar).data());
            benchmark::DoNotOptimize(line.substr(bar + 1, bar2 - bar - 1).data());
            benchmark::DoNotOptimize(line.substr(bar2 + 1).data());
            fields += 3;
        }
        benchmark::DoNotOptimize(fields);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_ParseFileList(benchmark::State& state) {
    const std::string text = ListText();
    for (auto _ : state) {
        Corvane::FileList list = Corvane::ParseFileList(text);
        benchmark::DoNotOptimize(list.entries.data());
        // A parser that dropped lines would look faster than it is, so a wrong count marks the run
        // as failed.
        if (list.entries.size() != kLines) state.SkipWithError("lines lost");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// The 64 MB file and the same bytes in memory.
struct Md5Input {
    Md5Input() {
        bytes.resize(kMd5Bytes);
        std::mt19937_64 random(11);
        // The bound keeps each 8-byte copy inside the buffer. 64 MB is a multiple of 8, so no tail
        // is left unfilled.
        for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
            const uint64_t v = random();
            std::memcpy(&bytes[i], &v, 8);
        }
        path = std::filesystem::temp_directory_path() / "corvane_bench_md5.bin";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before anything reads it.
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
    ~Md5Input() {
        // The overload taking an error code reports failure without throwing, which matters in a
        // destructor that runs at program exit.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    std::string bytes;
    std::filesystem::path path;
};

// Built on the first call and shared by both MD5 benchmarks, which call it ahead of their timed
// loops so that filling and writing 64 MB is not measured. The file is removed when the static is
// destroyed.
Md5Input& Input() {
    static Md5Input input;
    return input;
}

void BM_OpenSslMd5Buffer(benchmark::State& state) {
    const std::string& bytes = Input().bytes;
    unsigned char digest[EVP_MAX_MD_SIZE];
    for (auto _ : state) {
        unsigned int length = 0;
        EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
        benchmark::DoNotOptimize(digest);
        benchmark::DoNotOptimize(length);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_Md5OfFile(benchmark::State& state) {
    const std::filesystem::path& path = Input().path;
    // The reference digest is worked out from the bytes in memory before timing starts. Inside the
    // loop only a short string comparison is added to the cost of hashing the file.
    const std::string expected = Engine::Md5::Hex(Input().bytes);
    for (auto _ : state) {
        const Engine::Md5::FileResult result = Engine::Md5::OfFile(path);
        if (!result.ok || result.hex != expected) state.SkipWithError("wrong digest");
        benchmark::DoNotOptimize(result.hex.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kMd5Bytes));
}

// Completes every request at once with a written 200 reply, so a started job ends inside the step.
class InstantClient final : public Engine::IHttpClient {
public:
    // The operation is finished before it is returned, so nothing is ever in flight, and Poll and
    // inFlight have nothing to report.
    std::shared_ptr<Engine::HttpOperation> Send(Engine::HttpRequest request) override {
        auto operation = std::make_shared<Engine::HttpOperation>(std::move(request));
        Engine::HttpResult result;
        result.status = 200;
        result.fileWritten = true;
        operation->Finish(std::move(result));
        return operation;
    }
    void Poll() override {}
    size_t inFlight() const override { return 0; }
};

// Both parameters are stored as std::string. BM_BareDequePop casts evParams[1] to exactly that
// type, and the pointer form of any_cast gives null for a different one.
Corvane::ThreadEvent Job(int i) {
    return Corvane::ThreadEvent{"UpdateDownload", {std::string("http://cdn/patch/item_") + std::to_string(i),
                                                   std::string("/data/item_") + std::to_string(i)}};
}

void BM_BareDequePop(benchmark::State& state) {
    std::deque<Corvane::ThreadEvent> queue;
    for (int i = 0; i < kQueued; ++i) queue.push_back(Job(i));
    for (auto _ : state) {
        // The event is moved out first because pop_front destroys the front element. Pushing it
        // back afterwards keeps the queue at 10,000 jobs in every iteration.
        Corvane::ThreadEvent ev = std::move(queue.front());
        queue.pop_front();
        benchmark::DoNotOptimize(std::any_cast<std::string>(&ev.evParams[1])->data());
        queue.push_back(std::move(ev));
    }
}

void BM_QueueStep(benchmark::State& state) {
    // The library may call this function several times with different iteration counts, so each
    // call starts by resetting the singletons.
    Corvane::SingletonState::ResetAll();
    Engine::TestWorld world;
    InstantClient client;
    Corvane::ThreadManager::SetHttpClient(&client);
    auto* manager = Engine::GameObject::Create("GameManager")->AddComponent<Corvane::ThreadManager>();
    manager->ClearTask();
    size_t delivered = 0;
    const Corvane::ThreadManager::Callback callback = [&delivered](const Corvane::NotiData&) { ++delivered; };
    for (int i = 0; i < kQueued; ++i) manager->AddEvent(Job(i), callback);
    manager->currTaskCount = manager->maxTaskCount - 1;  // 63 busy: the step may start one
    int next = kQueued;
    for (auto _ : state) {
        manager->Update();  // starts the front job, which ends at once and frees its slot
        // Replaces the job just started, so the queue length stays level. The index wraps: the
        // first value, 10000 % 10000, gives job 0 again.
        manager->AddEvent(Job(next++ % kQueued), callback);
    }
    // Each step must deliver exactly one job. Any other total means the loop timed something else
    // than one start and one finish.
    if (delivered != size_t(state.iterations())) state.SkipWithError("jobs lost");
    manager->ClearTask();
    // The client is a local of this function, so the manager's pointer to it is cleared before it
    // goes out of scope.
    Corvane::ThreadManager::SetHttpClient(nullptr);
}

}  // namespace

BENCHMARK(BM_BareLineSplit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseFileList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenSslMd5Buffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Md5OfFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareDequePop);
BENCHMARK(BM_QueueStep);
