#pragma once
#include "framework/facade/Facade.h"

namespace Corvane {

// The program's facade: created on first use, with the start-up command registered.
class AppFacade : public Facade {
public:
    static AppFacade& Instance();
    void InitFramework() override;
    // Sends "StartUp": registers "DispatchMessage" and adds the seven framework managers.
    void StartUp();

private:
    AppFacade() = default;
    static inline AppFacade* _instance = nullptr;  // lives for the whole run
};

}  // namespace Corvane
