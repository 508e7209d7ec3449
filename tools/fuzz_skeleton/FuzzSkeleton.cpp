// libFuzzer target for the reader of skeletal-animation data and the animation state it feeds.
#include "FuzzSkeletonInput.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Log::SetEnabled(false);  // refusals are logged; the fuzzer only looks for faults
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Corvane::FuzzSkeleton::Run(data, size);
    return 0;
}
