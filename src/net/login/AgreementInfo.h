#pragma once
// The user-agreement table "useragreement.lua": a JSON array with one entry per publishing area,
// the consent panel's title, its links and whether consent must be asked at all.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane {

struct AgreementData {
    std::string name;  // the link text
    std::string url;   // the page address
};

struct AgreementInfo {
    int32_t Id = 0;  // the area number it serves
    std::string Title;
    std::vector<AgreementData> Agreement;
    bool Show = false;  // whether consent must be asked

    // The entries of the table, in order. Nothing, with `error` set, when the text is not a JSON
    // array of objects, a field has the wrong type or `Id` is not a 32-bit integer. Missing
    // fields keep their defaults; unknown ones are ignored.
    static std::optional<std::vector<AgreementInfo>> ParseTable(std::string_view text, std::string& error);
    // The entry of `id`, or null.
    static const AgreementInfo* Find(const std::vector<AgreementInfo>& table, int32_t id);
};

}  // namespace Corvane
