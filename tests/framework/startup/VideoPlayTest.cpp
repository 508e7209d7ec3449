/*
 * Tests the video component through its neighbours: the player and image on a child object, the
 * sound volumes it mutes and gives back, and the splash scene that looks it up. The fixture builds
 * a fresh object tree for each test. Preparation and end of the video are reported by hand through
 * the player, and the tests then look at what the component did in answer.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RawImage.h"
#include "engine/video/VideoPlayer.h"
#include "framework/startup/StartUpFixture.h"
#include "framework/startup/VideoPlay.h"

using namespace Corvane;

namespace {

class VideoPlayTest : public StartUpTest::StartUpTestBase {
protected:
    VideoPlayTest() {
        // Two different non-zero volumes, so muting shows and a swap on restoring would show too.
        StartUpServices::StandIn().backSoundVolume = 0.8f;
        StartUpServices::StandIn().soundEffectVolume = 0.6f;
        Engine::GameObject* root = Engine::GameObject::Create("intro");
        // The tree stays inactive until the child's player and image and the component itself are
        // in place, so its first activation finds them.
        root->SetActive(false);
        Engine::GameObject* screen = Engine::GameObject::Create("screen", root->transform());
        video = screen->AddComponent<Engine::VideoPlayer>();
        image = screen->AddComponent<Engine::RawImage>();
        play = root->AddComponent<VideoPlay>();
        root->SetActive(true);
    }
    Engine::VideoPlayer* video = nullptr;
    Engine::RawImage* image = nullptr;
    VideoPlay* play = nullptr;
};

}  // namespace

TEST_F(VideoPlayTest, CreationPointsPlayerAndImageAtOneRenderTexture) {
    ASSERT_NE(play->texture, nullptr);
    EXPECT_EQ(play->texture->width(), 720);
    EXPECT_EQ(play->texture->height(), 1280);
    EXPECT_EQ(play->texture->depth(), 0);
    EXPECT_EQ(play->texture->format(), Engine::RenderTextureFormat::ARGB32);
    EXPECT_EQ(video->targetTexture, play->texture);
    EXPECT_EQ(image->texture(), play->texture);
    EXPECT_EQ(video->url, Engine::Application::streamingAssetsPath() + "/Tessivane.mp4");

    int ended = 0;
    play->CallBack = [&] { ++ended; };
    video->ReportPrepared();
    EXPECT_EQ(video->frame, 1);
    EXPECT_TRUE(Logged("prepareCompleted"));
    video->ReportEnd();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(Logged("播放结束"));
}

TEST_F(VideoPlayTest, PlayMutesAndDisablingRestoresWhatPlaySaved) {
    StandInServices& sound = StartUpServices::StandIn();
    play->Play("ignored");
    EXPECT_TRUE(video->isPlaying());
    EXPECT_FLOAT_EQ(sound.backSoundVolume, 0.0f);
    EXPECT_FLOAT_EQ(sound.soundEffectVolume, 0.0f);
    // Any frame but 1, so the reset to 1 on disabling can be seen.
    video->frame = 90;
    play->SetEnabled(false);
    EXPECT_FLOAT_EQ(sound.backSoundVolume, 0.8f);
    EXPECT_FLOAT_EQ(sound.soundEffectVolume, 0.6f);
    EXPECT_TRUE(play->texture->released());
    EXPECT_EQ(video->frame, 1);
    EXPECT_FALSE(video->isPlaying());

    // Without a Play since, disabling again leaves the volumes as the player set them.
    play->SetEnabled(true);
    // The saved 0.8 must not come back here: a saved volume is good for one restore.
    sound.backSoundVolume = 0.3f;
    play->SetEnabled(false);
    EXPECT_FLOAT_EQ(sound.backSoundVolume, 0.3f);
    EXPECT_FLOAT_EQ(sound.soundEffectVolume, 0.6f);
}

TEST_F(VideoPlayTest, TheSplashFindsTheVideo) {
    SplashScene* splash = Engine::GameObject::Create("splash")->AddComponent<SplashScene>();
    // Nothing hands play to the splash, so it has to have found the component itself.
    EXPECT_EQ(splash->video.Get(), play);
}
