/*
 * Checks that preferences keep their types, reach the disk before a setter returns, and survive
 * damaged files and killed processes. The usual pattern is to write through one PrefsStore and
 * then open a second one on the same path, which sees only what the file holds. The last test
 * forks a child that writes without end, reports each finished write through a pipe and is killed,
 * after which the parent reopens the file and compares it with the reported counters.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/files/AtomicFile.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"

using namespace Engine;

namespace {

TEST(PrefsStore, ValuesAreTypedAndDurableWhenTheCallReturns) {
    TestWorld world;
    const auto file = world.folder() / "p" / "prefs.dat";
    {
        // The inner scope ends this store before the file is opened again.
        PrefsStore s(file);
        EXPECT_EQ(s.GetString("Music", "default"), "default");
        EXPECT_TRUE(s.SetString("Music", "0"));
        EXPECT_TRUE(s.SetInt("GameFrameRate", 40));
        EXPECT_TRUE(s.SetFloat("Volume", 0.25f));
        // Explicit lengths keep the zero bytes, at which a plain literal would be cut off.
        // Newlines and non-text bytes must survive in keys and values alike.
        EXPECT_TRUE(s.SetString(std::string("odd\nkey\0", 8), std::string("\xff\n\0v", 4)));
        EXPECT_TRUE(s.SetString("VQlogin", "VQlogin3"));
        EXPECT_TRUE(s.DeleteKey("VQlogin"));
        // Deleting a key that is not there still counts as success.
        EXPECT_TRUE(s.DeleteKey("never-there"));
        // A value of another type counts as missing.
        EXPECT_EQ(s.GetInt("Music", -1), -1);
        EXPECT_EQ(s.GetString("GameFrameRate", "x"), "x");
    }
    PrefsStore reopened(file);  // what a restart sees
    EXPECT_EQ(reopened.GetString("Music"), "0");
    EXPECT_EQ(reopened.GetInt("GameFrameRate"), 40);
    EXPECT_EQ(reopened.GetFloat("Volume"), 0.25f);
    EXPECT_EQ(reopened.GetString(std::string("odd\nkey\0", 8)), std::string("\xff\n\0v", 4));
    EXPECT_FALSE(reopened.HasKey("VQlogin"));  // the delete was written too
    EXPECT_TRUE(reopened.DeleteAll());
    EXPECT_FALSE(PrefsStore(file).HasKey("Music"));
}

TEST(PrefsStore, ParseRefusesMalformedFiles) {
    // A well-formed file is the line "prefs 1" followed by entries. Each entry has a line with
    // type, key length and value length, then key and value run together, then a newline: "i 1 3"
    // followed by "k-40" stores -40 under "k".
    const char* cases[] = {
        "",
        "prefs 2\n",
        "prefs 1\nx 1 1\nab\n",  // unknown type
        "prefs 1\ns 1 1\nab",    // missing terminator
        "prefs 1\ns 1 5\nab\n",  // value longer than the file
        "prefs 1\ns 99999999999999999999 1\nab\n",
        "prefs 1\ns -1 1\nab\n",
        "prefs 1\ni 1 2\nk4x\n",           // not an integer
        "prefs 1\ni 1 10\nk9999999999\n",  // beyond 32 bits
        "prefs 1\nf 1 3\nkabc\n",
        "prefs 1\ns1 1\nab\n",
    };
    for (const char* c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c)));
        PrefsStore::Map m;
        EXPECT_FALSE(PrefsStore::Parse(c, m));
    }
    PrefsStore::Map m;
    // With both lengths zero, only the closing newline remains of the entry, and it is still a
    // valid one.
    ASSERT_TRUE(PrefsStore::Parse("prefs 1\ni 1 3\nk-40\ns 0 0\n\n", m));
    EXPECT_EQ(std::get<int32_t>(m.at("k")), -40);
    EXPECT_EQ(std::get<std::string>(m.at("")), "");
}

TEST(PrefsStore, ACorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
    TestWorld world;
    const auto file = world.folder() / "prefs.dat";
    ASSERT_TRUE(AtomicFile::Write(file, "garbage"));
    // Has to exist before the store is opened, since the error is logged while loading.
    LogCapture log;
    PrefsStore s(file);
    EXPECT_FALSE(s.HasKey("garbage"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "kept as"));
    EXPECT_EQ(AtomicFile::Read(file.string() + ".corrupt"), "garbage");
    // After setting the bad file aside, the store writes to the original path as usual.
    EXPECT_TRUE(s.SetInt("a", 1));
    EXPECT_EQ(PrefsStore(file).GetInt("a"), 1);
}

TEST(PlayerPrefs, UsesTheCurrentWorldsPersistentFolder) {
    {
        TestWorld world;
        EXPECT_EQ(PlayerPrefs::file(), world.folder() / "persistent" / "prefs.dat");
        EXPECT_TRUE(PlayerPrefs::SetInt("ServerId", 7));
        EXPECT_EQ(PlayerPrefs::GetInt("ServerId"), 7);
    }
    // A new world has its own folder, so nothing set in the first one shows up here.
    TestWorld fresh;
    EXPECT_FALSE(PlayerPrefs::HasKey("ServerId"));
}

// Reads one acknowledgement (the counter value of a finished write) from the child.
bool ReadAck(int fd, int64_t& value) {
    char* p = reinterpret_cast<char*>(&value);
    size_t got = 0;
    // A pipe read may return fewer bytes than asked for, so it goes on until the whole value is
    // in. End of file or an error gives false.
    while (got < sizeof value) {
        const ssize_t n = read(fd, p + got, sizeof value - got);
        if (n <= 0) return false;
        got += size_t(n);
    }
    return true;
}

// The letter and the trailing number both come from i, so a value can be checked against itself:
// 27 gives 3000 times 'b' and then "27".
std::string Text(int64_t i) { return std::string(3000, char('a' + i % 26)) + std::to_string(i); }

// A child writes in a loop and is killed with SIGKILL at varying points; after each kill every key
// holds a value that was written to it, and none older than the last write that had returned.
TEST(PrefsStore, SurvivesSigkillInALoopOfWrites) {
    TestWorld world;
    const auto file = world.folder() / "prefs.dat";
    constexpr int kIntKeys = 4, kTextKeys = 3;
    std::vector<int64_t> lastInt(kIntKeys, -1), lastText(kTextKeys, -1);
    for (int round = 0; round < 24; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        // Each round counts from its own million, so later rounds write larger values and "not
        // older" can be tested with a plain comparison. Round 23 starts at 23000000, which still
        // fits the 32-bit integers stored.
        const int64_t first = int64_t(round) * 1000000;
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child never leaves this block except by the kill or _exit, so it does not run the
        // parent's checks or its cleanup.
        if (pid == 0) {
            close(pipeFds[0]);
            PrefsStore s(file);
            for (int64_t i = first;; ++i) {
                // Even counters go to integer keys and odd ones to text keys: 10 goes to k1 (5 %
                // 4) and 11 to s2 (5 % 3).
                if (i % 2 == 0) {
                    s.SetInt("k" + std::to_string((i / 2) % kIntKeys), int32_t(i));
                } else {
                    s.SetString("s" + std::to_string((i / 2) % kTextKeys), Text(i));
                }
                // Sent only after the setter has returned, so a counter the parent reads stands
                // for a finished write.
                if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(1);
            }
        }
        // With the parent's copy of the write end closed, a child that dies early shows up as end
        // of file instead of a read that blocks for good.
        close(pipeFds[1]);
        const int acks = 3 + round;
        for (int a = 0; a < acks; ++a) {
            int64_t i = 0;
            ASSERT_TRUE(ReadAck(pipeFds[0], i));
            if (i % 2 == 0) {
                lastInt[size_t((i / 2) % kIntKeys)] = i;
            } else {
                lastText[size_t((i / 2) % kTextKeys)] = i;
            }
        }
        // Let the child run on for a varying stretch of work so the kill lands at different points
        // of a write (serialising, writing the temporary, flushing, renaming).
        for (int spin = 0; spin < (round % 6) * 15000; ++spin) asm volatile("" ::: "memory");
        kill(pid, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so that nothing changes the file while it is
        // inspected.
        waitpid(pid, &status, 0);
        close(pipeFds[0]);

        LogCapture log;
        PrefsStore after(file);
        EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "round " << round;
        int files = 0;
        // Counted after the store has been reopened; just prefs.dat itself may remain.
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(world.folder())) ++files;
        EXPECT_EQ(files, 1) << "a temporary of the killed write was left";
        for (int k = 0; k < kIntKeys; ++k) {
            const std::string key = "k" + std::to_string(k);
            // A key with no known write may be missing, but if it is there its value is still
            // checked.
            if (lastInt[size_t(k)] < 0 && !after.HasKey(key)) continue;
            const int64_t v = after.GetInt(key, -1);
            // The child may have finished writes whose reports were not read before the kill, so a
            // newer value is fine and an older one is not.
            EXPECT_GE(v, lastInt[size_t(k)]) << key << " round " << round;
            EXPECT_EQ((v / 2) % kIntKeys, k) << key;
            // The value found becomes the new lower bound, so a later round may not fall back
            // behind it even if it was never reported.
            lastInt[size_t(k)] = v;
        }
        for (int k = 0; k < kTextKeys; ++k) {
            const std::string key = "s" + std::to_string(k);
            if (lastText[size_t(k)] < 0 && !after.HasKey(key)) continue;
            const std::string v = after.GetString(key);
            // Stops here on a short value, since the number is read from position 3000 on.
            ASSERT_GT(v.size(), 3000u) << key;
            const int64_t i = std::stoll(v.substr(3000));
            EXPECT_EQ(v, Text(i)) << key;  // whole, not torn
            EXPECT_GE(i, lastText[size_t(k)]) << key << " round " << round;
            lastText[size_t(k)] = i;
        }
    }
}

}  // namespace
