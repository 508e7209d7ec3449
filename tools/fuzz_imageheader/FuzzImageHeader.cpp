// libFuzzer target for the PNG and JPEG header reader.
#include "FuzzImageHeaderInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::FuzzImageHeader::Run(data, size);
    return 0;
}
