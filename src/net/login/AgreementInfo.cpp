/*
 * Reads the agreement table from JSON text and looks up its entries by number. ParseTable gives up
 * on the whole table at the first wrong field, so a caller gets either the full list or nothing,
 * and Find then searches that list.
 */
#include "net/login/AgreementInfo.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace Corvane {

namespace {

using Json = nlohmann::json;

// The table is flat: an array of entries holding an array of links.
constexpr int kMaxDepth = 8;

// A missing key or a null counts as success and leaves `out` as it was, which is how the defaults
// survive. Only a value of another type fails, and `error` then names the key.
bool Text(const Json& object, const char* key, std::string& out, std::string& error) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_string()) {
        error = std::string("\"") + key + "\" is not a text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

}  // namespace

std::optional<std::vector<AgreementInfo>> AgreementInfo::ParseTable(std::string_view text,
                                                                    std::string& error) {
    bool tooDeep = false;
    const Json root = Json::parse(
        text.begin(), text.end(),
        [&tooDeep](int depth, Json::parse_event_t, Json&) {
            tooDeep |= depth > kMaxDepth;
            return !tooDeep;
        },
        false);
    // Tested before the root, because the callback's refusal can leave the root discarded and the
    // message below would then hide the real cause.
    if (tooDeep) {
        error = "nested too deeply";
        return std::nullopt;
    }
    if (root.is_discarded() || !root.is_array()) {
        error = "not a JSON array";
        return std::nullopt;
    }
    std::vector<AgreementInfo> table;
    for (const Json& item : root) {
        if (!item.is_object()) {
            error = "an entry is not an object";
            return std::nullopt;
        }
        AgreementInfo info;
        if (auto it = item.find("Id"); it != item.end() && !it->is_null()) {
            // The unsigned branch is needed because 18446744073709551615 reads as -1 through
            // int64_t and would pass both signed bounds; compared as uint64_t it is refused.
            if (!it->is_number_integer() || it->get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                (it->is_number_unsigned()
                     ? it->get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())
                     : it->get<int64_t>() > std::numeric_limits<int32_t>::max())) {
                error = "\"Id\" is not a 32-bit integer";
                return std::nullopt;
            }
            info.Id = it->get<int32_t>();
        }
        if (!Text(item, "Title", info.Title, error)) return std::nullopt;
        if (auto it = item.find("Show"); it != item.end() && !it->is_null()) {
            if (!it->is_boolean()) {
                error = "\"Show\" is not true or false";
                return std::nullopt;
            }
            info.Show = it->get<bool>();
        }
        if (auto it = item.find("Agreement"); it != item.end() && !it->is_null()) {
            if (!it->is_array()) {
                error = "\"Agreement\" is not an array";
                return std::nullopt;
            }
            for (const Json& link : *it) {
                if (!link.is_object()) {
                    error = "a link is not an object";
                    return std::nullopt;
                }
                AgreementData data;
                if (!Text(link, "name", data.name, error) || !Text(link, "url", data.url, error))
                    return std::nullopt;
                info.Agreement.push_back(std::move(data));
            }
        }
        table.push_back(std::move(info));
    }
    return table;
}

// Ids may repeat, as ParseTable does not compare them; the first entry in table order wins. The
// pointer refers into `table`, so it must not outlive that vector or a change to it.
const AgreementInfo* AgreementInfo::Find(const std::vector<AgreementInfo>& table, int32_t id) {
    for (const AgreementInfo& info : table)
        if (info.Id == id) return &info;
    return nullptr;
}

}  // namespace Corvane
