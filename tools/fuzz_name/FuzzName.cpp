// libFuzzer target for the player-name check.
#include "FuzzNameInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Corvane::FuzzName::Run(data, size);
    return 0;
}
