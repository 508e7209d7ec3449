// libFuzzer target for the chat input: edit sequences of the box, the emoji table, the name
// limiter's four rules.
#include "FuzzChatInputInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Corvane::FuzzChatInput::Run(data, size);
    return 0;
}
