/*
 * Awake connects a child video player and a child raw image to one shared texture, Play saves the
 * two volumes before it mutes them, and OnDisable undoes both steps. The texture stays in a member
 * from Awake to OnDisable, and a flag tells whether there are volumes to put back. The end of the
 * clip reaches the stored script function through a handle, so an event that arrives after the
 * component is gone does nothing.
 */
#include "framework/startup/VideoPlay.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Corvane {

void VideoPlay::Awake() {
    Engine::VideoPlayer* video = GetComponentInChildren<Engine::VideoPlayer>(true);
    Engine::RawImage* image = GetComponentInChildren<Engine::RawImage>(true);
    player = Engine::Handle<Engine::VideoPlayer>(video);
    rawImage = Engine::Handle<Engine::RawImage>(image);
    texture = Engine::RenderTexture::GetTemporary(kWidth, kHeight, 0, Engine::RenderTextureFormat::ARGB32);
    if (image != nullptr) image->SetTexture(texture);
    soundManager = &StartUpServices::Sound();
    // The texture and the sound manager are already set at this point, so without a player Play
    // still mutes and OnDisable still releases and restores.
    if (video == nullptr) {
        Engine::Log::Error("VideoPlay: no video player among the children of " + gameObject()->name());
        return;
    }
    video->targetTexture = texture;
    // The default name begins with its own slash, so the two parts are joined without a separator.
    video->url = Engine::Application::streamingAssetsPath() + videoName;
    video->AddPrepareCompleted([](Engine::VideoPlayer& source) {
        source.frame = 1;
        Engine::Log::Error("prepareCompleted");
    });
    Engine::Handle<VideoPlay> self(this);
    video->AddLoopPointReached([self](Engine::VideoPlayer&) {
        Engine::Log::Error("播放结束");
        if (VideoPlay* play = self.Get(); play != nullptr && play->CallBack) play->CallBack();
    });
}

void VideoPlay::Play(const std::string& /*url*/) {
    if (soundManager != nullptr) {
        bgVolume = soundManager->BackSoundVolume();
        effVolume = soundManager->SoundEffectVolume();
        soundManager->SetBackSoundVolume(0);
        soundManager->SetSoundEffectVolume(0);
        volumesSaved_ = true;
    }
    if (Engine::VideoPlayer* video = player.Get()) video->Play();
}

void VideoPlay::OnDisable() {
    Engine::RenderTexture::ReleaseTemporary(texture);
    // Only volumes a Play saved are put back: before any Play the fields hold nothing to restore.
    if (volumesSaved_ && soundManager != nullptr) {
        soundManager->SetBackSoundVolume(bgVolume);
        soundManager->SetSoundEffectVolume(effVolume);
        // Cleared so that a second disable without a Play in between leaves volumes changed
        // meanwhile alone.
        volumesSaved_ = false;
    }
    if (Engine::VideoPlayer* video = player.Get()) {
        video->frame = 1;
        video->Stop();
    }
}

void SplashScene::Awake() { video = Engine::Handle<VideoPlay>(Engine::Object::FindObjectOfType<VideoPlay>()); }

}  // namespace Corvane
