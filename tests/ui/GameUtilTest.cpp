#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/core/UtcClock.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "framework/assets/AutoUnLoadTexture.h"
#include "ui/framework/GameUtil.h"

using namespace Corvane;
using Asset::AutoUnLoadTexture;
using Engine::LogLevel;
using std::chrono::seconds;

namespace {

// Sets the process's time zone for one test.
struct Zone {
    explicit Zone(const char* tz) {
        const char* old = std::getenv("TZ");
        saved = old ? old : "";
        had = old != nullptr;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~Zone() {
        if (had) {
            setenv("TZ", saved.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    std::string saved;
    bool had = false;
};

}  // namespace

TEST(GameUtil, TheClockInWholeSeconds) {
    Engine::TestWorld world;
    struct Case {
        int64_t ms, want;
    };
    for (const Case c : {Case{1767225600999, 1767225600}, Case{0, 0}, Case{-1, 0}, Case{999, 0}}) {
        Engine::UtcClock::Set([ms = c.ms] { return ms; });
        EXPECT_EQ(GameUtil::GetTime(), c.want) << c.ms;
    }
}

TEST(GameUtil, DateForms) {
    // 2026-01-01 00:00:00 UTC was a Thursday; the fixed clock of the stamp form is UTC+8.
    const GameUtil::DateTime at = GameUtil::GetTime(uint32_t(1767225600));
    EXPECT_EQ(at.time_since_epoch(), seconds(1767225600 + 8 * 3600));
    EXPECT_EQ(GameUtil::GetWeek(at), 4);
    EXPECT_EQ(GameUtil::GetWeek(GameUtil::GetTime(uint32_t(0))), 4);                     // 1970-01-01
    EXPECT_EQ(GameUtil::GetWeek(GameUtil::GetTime(uint32_t(3 * 86400 - 8 * 3600))), 0);  // a Sunday
    EXPECT_EQ(GameUtil::GetWeek(GameUtil::DateTime(seconds(-1))), 3);                    // before 1970
    {
        Zone utc("UTC0");
        EXPECT_EQ(GameUtil::GetTime(at), 1767225600 + 8 * 3600);
    }
    {
        Zone east("CST-8");  // UTC+8: the stamp's wall clock read in its own zone
        EXPECT_EQ(GameUtil::GetTime(at), 1767225600);
    }
}

TEST(GameUtil, IconsNameTheirAtlasAndTexture) {
    Engine::TestWorld world;
    Engine::LogCapture log;
    auto* image = Engine::GameObject::Create("icon")->AddComponent<Engine::Image>();
    EXPECT_TRUE(GameUtil::SetImage(image, "hero/icon_1001.png"));
    auto* tag = image->gameObject()->GetComponent<AutoUnLoadTexture>();
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->abName, "sa_hero");

    auto* raw = Engine::GameObject::Create("bg")->AddComponent<Engine::RawImage>();
    EXPECT_TRUE(GameUtil::SetRawImage(raw, "bg/main", true));
    // The asset layer files "common/bg.atlas/main.texture" under the bundle "bg".
    EXPECT_EQ(raw->gameObject()->GetComponent<AutoUnLoadTexture>()->abName, "bg");
    EXPECT_TRUE(GameUtil::SetRawImage(raw, "bg/main.png", false));
    EXPECT_EQ(raw->gameObject()->GetComponent<AutoUnLoadTexture>()->abName,
              "main");  // "common/bg/main.texture"

    auto* untouched = Engine::GameObject::Create("plain")->AddComponent<Engine::Image>();
    EXPECT_FALSE(GameUtil::SetImage(untouched, "nofolder.png"));
    EXPECT_FALSE(GameUtil::SetRawImage(raw, "nofolder", true));
    EXPECT_EQ(untouched->gameObject()->GetComponent<AutoUnLoadTexture>(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "has no folder"));
}

TEST(GameUtil, CallLuaWithoutAHostDoesNothing) { GameUtil::CallLua("XGame.OnPause", {}); }
