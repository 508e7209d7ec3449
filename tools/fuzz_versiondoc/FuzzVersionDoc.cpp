// libFuzzer target for the reader of version documents ("hotupdate.json", "predownload.json").
#include "FuzzVersionDocInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Corvane::FuzzVersionDoc::Run(data, size);
    return 0;
}
