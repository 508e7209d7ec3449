// libFuzzer target for the bundle header, directory and entry decoders. Seed it with bundles
// made by corvane_packer, e.g. `fuzz_bundle corpus/` where corpus/ holds packed files.
#include <cstddef>
#include <cstdint>

#include "engine/assets/BundleFuzzBody.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Log::SetEnabled(false);  // bad entries are logged; the fuzzer only looks for faults
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TestBundles::ProbeBundle({data, size});
    return 0;
}
