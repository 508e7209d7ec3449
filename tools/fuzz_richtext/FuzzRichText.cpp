// libFuzzer target for the rich text's tag rewrite and mesh step and the emoji sheet reader.
#include "FuzzRichTextInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Corvane::FuzzRichText::Run(data, size);
    return 0;
}
