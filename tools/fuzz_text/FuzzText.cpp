// libFuzzer target for the text generator's mark-up and the input field's key handling.
#include "FuzzTextInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::FuzzText::Run(data, size);
    return 0;
}
