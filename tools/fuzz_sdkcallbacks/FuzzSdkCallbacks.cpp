// libFuzzer target for the SDK bridge's callbacks: (method name, text) pairs from the native side.
#include "FuzzSdkCallbacksInput.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Log::SetEnabled(false);  // thousands of runs: the lines are not the finding
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Corvane::FuzzSdkCallbacks::Run(data, size);
    return 0;
}
