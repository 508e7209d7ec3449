// libFuzzer target for fitting text into a number of lines.
#include "FuzzStrByLineInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Corvane::FuzzStrByLine::Run(data, size);
    return 0;
}
