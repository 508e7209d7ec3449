/*
 * Saved values are written through LocalSave inside a TestWorld and, where the disk matters, read
 * back by a second PrefsStore opened on the same file. That separates what was stored from what is
 * merely held in memory. The remaining tests pin down how a switch value is read and which frame
 * rate a device gets. Each test builds its own world, so keys start out absent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "framework/core/LocalSave.h"
#include "framework/core/UtilLua.h"

namespace Corvane {
namespace {

TEST(LocalSave, ValuesDefaultsAndDurableDeletes) {
    Engine::TestWorld world;
    EXPECT_EQ(LocalSave::Get("Agreement", "none"), "none");
    EXPECT_EQ(LocalSave::GetInt("ServerId", -1), -1);
    LocalSave::Set("VQlogin", "VQlogin3");
    LocalSave::SetInt("ServerId", 12);
    EXPECT_TRUE(LocalSave::HasKey("VQlogin"));
    EXPECT_EQ(LocalSave::Get("VQlogin", ""), "VQlogin3");
    EXPECT_EQ(LocalSave::GetInt("ServerId", 0), 12);

    // What a fresh start reads back from the file: the delete reached the disk at once.
    LocalSave::DeleteKey("VQlogin");
    Engine::PrefsStore reopened(Engine::PlayerPrefs::file());
    EXPECT_FALSE(reopened.HasKey("VQlogin"));
    // The other key is still there, so the delete rewrote the file without losing its neighbours.
    EXPECT_EQ(reopened.GetInt("ServerId", 0), 12);
    EXPECT_FALSE(LocalSave::HasKey("VQlogin"));
}

TEST(LocalSave, AWriteThatDoesNotReachTheDiskIsReported) {
    Engine::TestWorld world;
    EXPECT_TRUE(LocalSave::Set("Agreement", "1"));
    EXPECT_TRUE(LocalSave::SetInt("ServerId", 3));
    EXPECT_TRUE(LocalSave::DeleteKey("ServerId"));
    // A folder where the store's file goes: the rename onto it fails, whoever runs the test.
    const std::filesystem::path file = Engine::PlayerPrefs::file();
    // The file has to go first, because a folder of the same name cannot be created while it
    // exists. The child folder keeps the new one from being empty.
    std::filesystem::remove(file);
    std::filesystem::create_directories(file / "blocker");
    {
        Engine::LogCapture log;
        EXPECT_FALSE(LocalSave::Set("Agreement", "0"));
        EXPECT_FALSE(LocalSave::SetInt("ServerId", 4));
        // The failed delete still holds in memory: once SetInt succeeds below, the reopened store
        // has no "Agreement", neither as "1" nor as "0".
        EXPECT_FALSE(LocalSave::DeleteKey("Agreement"));
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "prefs:"));
    }
    std::filesystem::remove_all(file);
    EXPECT_TRUE(LocalSave::SetInt("ServerId", 5));  // the next write that succeeds stores everything
    Engine::PrefsStore reopened(file);
    EXPECT_EQ(reopened.GetInt("ServerId", 0), 5);
    EXPECT_FALSE(reopened.HasKey("Agreement"));
}

TEST(LocalSave, SwitchesAreOnWhenOneEmptyOrAbsent) {
    Engine::TestWorld world;
    struct Case {
        const char* stored;  // null: absent
        bool on;
    };
    // The match is exact: " 1" is not trimmed and counts as off.
    const Case cases[] = {{nullptr, true}, {"", true},     {"1", true},
                          {"0", false},    {"off", false}, {" 1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        if (c.stored) {
            LocalSave::Set("Music", c.stored);
        } else {
            // The cases share one world and one key, so an absent case must clear whatever an
            // earlier one stored.
            LocalSave::DeleteKey("Music");
        }
        EXPECT_EQ(LocalSave::IsOn("Music"), c.on);
    }
}

TEST(UtilLua, GameFrameRateStoresTheDeviceRuleOnFirstRead) {
    struct Case {
        int memoryMb, frequencyMhz, cores, want;
    };
    // The lower rate needs all three values to be low: 1900, 1700 and 4 give 40, while raising
    // just one of them to 2000, 1800 or 6 gives 60. All zeros count as low too.
    const Case cases[] = {
        {1900, 1700, 4, 40}, {1900, 1700, 8, 60}, {1900, 1700, 6, 60},
        {2000, 1700, 4, 60}, {1900, 1800, 4, 60}, {0, 0, 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.memoryMb << " MB " << c.frequencyMhz << " MHz " << c.cores);
        Engine::WorldSettings settings;
        settings.device = Engine::DeviceInfo{};
        settings.device->systemMemorySize = c.memoryMb;
        settings.device->processorFrequency = c.frequencyMhz;
        settings.device->processorCount = c.cores;
        // A new world per case keeps the rate stored by the previous case from answering this one.
        Engine::TestWorld world(settings);
        EXPECT_EQ(UtilLua::GameFrameRate(), c.want);
        // The default 0 is no expected rate, so it would reveal a value that was returned but not
        // stored.
        EXPECT_EQ(LocalSave::GetInt("GameFrameRate", 0), c.want);
    }
}

}  // namespace
}  // namespace Corvane
