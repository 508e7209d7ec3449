/*
 * Creates the one facade on first use and registers the start-up command before StartUp can send
 * its message.
 */
#include "framework/facade/AppFacade.h"

#include "framework/facade/ManagerName.h"
#include "framework/facade/StartUpCommand.h"

namespace Corvane {

AppFacade& AppFacade::Instance() {
    if (_instance == nullptr) {
        _instance = new AppFacade();
        _instance->InitFramework();
    }
    return *_instance;
}

void AppFacade::InitFramework() {
    // Sets m_controller, which the registration below dereferences.
    Facade::InitFramework();
    RegisterCommand<StartUpCommand>(std::string(NotiConst::START_UP));
}

void AppFacade::StartUp() { SendMessageCommand(std::string(NotiConst::START_UP)); }

}  // namespace Corvane
