/*
 * Dispatches the socket event held in a message's body; the pointer form of any_cast yields null
 * on another type instead of throwing.
 */
#include "framework/facade/SocketCommand.h"

#include "engine/core/Log.h"

namespace Corvane {

void SocketCommand::Execute(IMessage& message) {
    auto* event = std::any_cast<std::shared_ptr<ISocketEvent>>(&message.Body());
    if (event == nullptr || !*event) {
        Engine::Log::Warning("DispatchMessage without a socket event: dropped");
        return;
    }
    (*event)->Dispatch();
}

}  // namespace Corvane
