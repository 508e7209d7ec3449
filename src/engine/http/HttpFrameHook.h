#pragma once
// Polls a client once per frame of a world, in the frame's input phase: replies that complete in
// a frame are seen by that frame's Update and routines. Removed on destruction; must not outlive
// the world or the client.
#include "engine/core/World.h"
#include "engine/http/HttpClient.h"

namespace Engine {

class HttpFrameHook {
public:
    HttpFrameHook(World& world, IHttpClient& client);
    ~HttpFrameHook();
    HttpFrameHook(const HttpFrameHook&) = delete;
    HttpFrameHook& operator=(const HttpFrameHook&) = delete;

private:
    World& world_;
    World::HookId id_;
};

}  // namespace Engine
