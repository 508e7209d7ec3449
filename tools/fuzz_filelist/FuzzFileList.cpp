// libFuzzer target for the reader of resource indexes ("files.txt").
#include "FuzzFileListInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Corvane::FuzzFileList::Run(data, size);
    return 0;
}
