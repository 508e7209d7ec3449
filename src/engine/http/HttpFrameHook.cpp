/*
 * Ties polling to the hook's lifetime: the constructor registers it, the destructor unregisters by
 * id.
 */
#include "engine/http/HttpFrameHook.h"

namespace Engine {

HttpFrameHook::HttpFrameHook(World& world, IHttpClient& client)
    : world_(world), id_(world.AddFrameHook(FramePhase::Input, [&client] { client.Poll(); })) {}

HttpFrameHook::~HttpFrameHook() { world_.RemoveFrameHook(id_); }

}  // namespace Engine
