// libFuzzer target for the bundle header, directory and entry decoders. Seed it with bundles
// made by corvane_packer, e.g. `fuzz_bundle corpus/` where corpus/ holds packed files.
#include <cstddef>
#include <cstdint>

#include "engine/assets/BundleFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TestBundles::ProbeBundle({data, size});
    return 0;
}
