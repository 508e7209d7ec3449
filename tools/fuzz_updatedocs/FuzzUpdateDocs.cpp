// libFuzzer target for the documents of the login and the update: the login reply, the account
// record, the game server address, the version documents and the listed paths.
#include "FuzzUpdateDocsInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Corvane::FuzzUpdateDocs::Run(data, size);
    return 0;
}
