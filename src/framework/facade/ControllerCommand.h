#pragma once
#include "framework/facade/Interfaces.h"

namespace Corvane {

// Base of the framework's commands; does nothing unless overridden.
class ControllerCommand : public ICommand {
public:
    void Execute(IMessage&) override {}
};

}  // namespace Corvane
