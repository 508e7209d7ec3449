// libFuzzer target for the bundle header, directory and entry decoders. Its seeds are the
// bundles in tests/fuzz/bundle (packed content of every kind and hand-made hostile entries).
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
