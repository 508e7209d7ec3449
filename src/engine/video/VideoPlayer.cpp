#include "engine/video/VideoPlayer.h"

namespace Engine {

void VideoPlayer::ReportPrepared() {
    preparing_ = false;
    const auto handlers = prepareCompleted_;  // a handler may add another
    for (const auto& h : handlers)
        if (h) h(*this);
}

void VideoPlayer::ReportEnd() {
    playing_ = false;
    const auto handlers = loopPointReached_;
    for (const auto& h : handlers)
        if (h) h(*this);
}

std::unique_ptr<Component> VideoPlayer::Clone() const {
    // A copy carries the settings, not the listeners of the original's owner.
    auto copy = std::make_unique<VideoPlayer>();
    copy->url = url;
    copy->targetTexture = targetTexture;
    copy->frame = frame;
    return copy;
}

}  // namespace Engine
