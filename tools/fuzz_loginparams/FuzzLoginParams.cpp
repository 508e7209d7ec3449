// libFuzzer target for the login request's reader of the SDK's login data.
#include "FuzzLoginParamsInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Corvane::FuzzLoginParams::Run(data, size);
    return 0;
}
