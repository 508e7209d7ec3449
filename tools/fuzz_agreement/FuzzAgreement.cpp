// libFuzzer target for the user-agreement table "useragreement.lua".
#include "FuzzAgreementInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Corvane::FuzzAgreement::Run(data, size);
    return 0;
}
