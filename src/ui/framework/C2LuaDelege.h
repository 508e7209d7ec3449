#pragma once
// Holder of one parameterless callback handed to the scripts: the close agent of a Lua window,
// and the continuation of a pending close. `Call` runs the callback when one is set.
#include <functional>

namespace Corvane {

class C2LuaDelege {
public:
    using C2LuaResultCallHandler = std::function<void()>;

    C2LuaResultCallHandler ResultCall;

    void Call() {
        if (ResultCall) ResultCall();
    }
};

}  // namespace Corvane
