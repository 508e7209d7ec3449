#pragma once
#include <memory>

#include "framework/facade/ControllerCommand.h"

namespace Corvane {

// One dequeued socket event, handed over by the network side as the body of "DispatchMessage";
// Dispatch gives it to the scripts and closes its buffer.
class ISocketEvent {
public:
    virtual ~ISocketEvent() = default;
    virtual void Dispatch() = 0;
};

// The command of "DispatchMessage": a new one handles each message. The body is a
// std::shared_ptr<ISocketEvent>; any other body is logged and dropped.
class SocketCommand : public ControllerCommand {
public:
    void Execute(IMessage& message) override;
};

}  // namespace Corvane
