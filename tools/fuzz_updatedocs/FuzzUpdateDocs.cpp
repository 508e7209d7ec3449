// libFuzzer target for the login reply, the account record, the game server address and the
// paths a file list names.
#include "FuzzUpdateDocsInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Corvane::FuzzUpdateDocs::Run(data, size);
    return 0;
}
