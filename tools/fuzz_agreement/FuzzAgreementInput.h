#pragma once
// The user-agreement table's reader fed outside bytes. A table that reads holds only entries
// and links as written; one that does not read says why. Shared by the libFuzzer target and the
// corpus test of the normal suite.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "net/login/AgreementInfo.h"

namespace Corvane::FuzzAgreement {

inline void Run(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto table = AgreementInfo::ParseTable(text, error);
    if (!table) {
        if (error.empty()) std::abort();  // a refusal always names its reason
        return;
    }
    for (const AgreementInfo& entry : *table)
        if (AgreementInfo::Find(*table, entry.Id) == nullptr) std::abort();
}

}  // namespace Corvane::FuzzAgreement
