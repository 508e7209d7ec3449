// libFuzzer target for the start-up's readers of outside bytes: the server table "server.lua"
// and the language list and packs.
#include "FuzzStartUpInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Corvane::FuzzStartUp::Run(data, size);
    return 0;
}
