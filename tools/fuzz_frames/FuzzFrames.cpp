// libFuzzer target for the frame splitter, with chunk boundaries taken from the input.
#include "FuzzFramesInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Corvane::Fuzz::Net::RunFrames(data, size);
    return 0;
}
