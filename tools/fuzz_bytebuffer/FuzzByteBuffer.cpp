// libFuzzer target for the byte buffer's read operations over outside bytes.
#include "FuzzByteBufferInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Corvane::Fuzz::Net::RunByteBuffer(data, size);
    return 0;
}
