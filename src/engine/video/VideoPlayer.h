#pragma once
// The engine's video player, headless: it keeps its address, target texture, frame and whether
// it plays, and raises its two events when the host (or a test) reports them: the video has been
// prepared, and playback reached the end.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/RenderTexture.h"

namespace Engine {

class VideoPlayer : public Component {
public:
    using EventHandler = std::function<void(VideoPlayer& source)>;

    std::string url;
    std::shared_ptr<RenderTexture> targetTexture;
    int64_t frame = 0;

    // Handlers run in the order added.
    void AddPrepareCompleted(EventHandler handler) { prepareCompleted_.push_back(std::move(handler)); }
    void AddLoopPointReached(EventHandler handler) { loopPointReached_.push_back(std::move(handler)); }

    void Prepare() { preparing_ = true; }
    void Play() { playing_ = true; }
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    bool isPreparing() const { return preparing_; }

    // Reports from the host: the video is ready; playback reached its last frame.
    void ReportPrepared();
    void ReportEnd();

    std::unique_ptr<Component> Clone() const override;

private:
    std::vector<EventHandler> prepareCompleted_;
    std::vector<EventHandler> loopPointReached_;
    bool playing_ = false;
    bool preparing_ = false;
};

}  // namespace Engine
