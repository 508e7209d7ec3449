#pragma once
// The intro video: a video player and an image among the component's children, shown through a
// temporary render texture of 720 x 1280 (no depth buffer, 32-bit ARGB). Playing mutes the music
// and the sound effects; disabling the component restores them. Main thread.
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RenderTexture.h"
#include "engine/video/VideoPlayer.h"
#include "framework/core/CallBack.h"
#include "framework/startup/StartUpServices.h"

namespace Corvane {

class VideoPlay : public Engine::MonoBehaviour {
public:
    static constexpr int kWidth = 720;
    static constexpr int kHeight = 1280;

    // Takes the texture, points player and image at it, sets the address and the two events.
    void Awake() override;
    // Remembers the music and effect volumes, mutes both and plays (`url` is not used).
    void Play(const std::string& url);
    // Gives the texture back, restores the volumes saved by a Play, rewinds to frame 1 and stops.
    void OnDisable() override;

    Engine::Handle<Engine::VideoPlayer> player;
    std::string videoName = "/Tessivane.mp4";
    float bgVolume = 0;
    float effVolume = 0;
    ISoundVolumes* soundManager = nullptr;
    Engine::Handle<Engine::RawImage> rawImage;
    std::shared_ptr<Engine::RenderTexture> texture;
    // Script functions stored by the facade: called when the video ends; the preparation one is
    // kept but never called.
    ::Corvane::CallBack CallBack;
    ::Corvane::CallBack prepareCallBack;

private:
    bool volumesSaved_ = false;
};

// The splash scene's component: finds the intro video of the loaded scenes and nothing further.
class SplashScene : public Engine::MonoBehaviour {
public:
    void Awake() override;
    Engine::Handle<VideoPlay> video;
};

}  // namespace Corvane
