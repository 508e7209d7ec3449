// The JSON mapper over simdjson's DOM reader, and its instantiation for every record.
#include "framework/config/ConfigJson.h"

#include <simdjson.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "framework/config/AttributeConfigMap.h"
#include "framework/config/CampConfigMap.h"
#include "framework/config/CampHaloConfigMap.h"
#include "framework/config/DiscreteDataConfigMap.h"
#include "framework/config/EquipConfigMap.h"
#include "framework/config/ExclusiveConfigMap.h"
#include "framework/config/GameLevelMap.h"
#include "framework/config/HeroAttrConfigMap.h"
#include "framework/config/HeroConfigMap.h"
#include "framework/config/HeroQualityUpMap.h"
#include "framework/config/ItemConfigMap.h"
#include "framework/config/MapMapModelConfigMap.h"
#include "framework/config/ModelConfigMap.h"
#include "framework/config/PassiveActionConfigMap.h"
#include "framework/config/QualityConfigMap.h"
#include "framework/config/SceneConfigMap.h"
#include "framework/config/SkillConfigMap.h"
#include "framework/config/SkillEffectConfigMap.h"
#include "framework/config/SkillGroupConfigMap.h"
#include "framework/config/WarAddConfigMap.h"

namespace Corvane {

static_assert(PaddedText::kPadding >= simdjson::SIMDJSON_PADDING);

PaddedText::PaddedText(std::string_view text) : data_(new char[text.size() + kPadding]), size_(text.size()) {
    if (!text.empty()) std::memcpy(data_.get(), text.data(), text.size());
    std::memset(data_.get() + text.size(), 0, kPadding);
}

namespace {

namespace dom = simdjson::dom;

// One reader per thread; the tables are read on the main thread, the benchmark and tools
// may use their own. The DOM reader picks the fastest kernel the processor has at run time.
dom::parser& Parser() {
    thread_local dom::parser parser;
    return parser;
}

const char* ErrorText(simdjson::error_code e) { return simdjson::error_message(e); }

bool ReadValue(dom::element v, int32_t& out, std::string& why) {
    int64_t n = 0;
    if (auto e = v.get_int64().get(n)) {
        why = std::string("expected an integer: ") + ErrorText(e);
        return false;
    }
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) {
        why = "integer " + std::to_string(n) + " outside 32 bits";
        return false;
    }
    out = int32_t(n);
    return true;
}

bool ReadValue(dom::element v, std::string& out, std::string& why) {
    if (v.is_null()) {
        out.clear();
        return true;
    }
    std::string_view s;
    if (auto e = v.get_string().get(s)) {
        why = std::string("expected a string: ") + ErrorText(e);
        return false;
    }
    out.assign(s);
    return true;
}

template <class E>
bool ReadValue(dom::element v, std::vector<E>& out, std::string& why) {
    out.clear();
    if (v.is_null()) return true;
    dom::array array;
    if (auto e = v.get_array().get(array)) {
        why = std::string("expected an array: ") + ErrorText(e);
        return false;
    }
    out.resize(array.size());
    std::size_t i = 0;
    for (dom::element item : array)
        if (!ReadValue(item, out[i++], why)) return false;
    return true;
}

// Member names are short: a plain loop beats a library call here.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Fills `out` from the members of a row object. Members usually come in field order, so the
// search starts after the field matched last.
template <class T>
bool ReadObject(dom::element element, T& out, std::string& why) {
    dom::object object;
    if (auto e = element.get_object().get(object)) {
        why = std::string("expected an object: ") + ErrorText(e);
        return false;
    }
    const ConfigFieldList<T>& fields = T::Fields();
    std::size_t hint = 0;
    for (dom::key_value_pair member : object) {
        std::size_t found = fields.size();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::size_t k = (hint + i) % fields.size();
            if (SameName(fields[k].name, member.key)) {
                found = k;
                break;
            }
        }
        if (found == fields.size()) continue;  // a member the record does not have
        hint = found + 1;
        const bool read = std::visit([&](auto field) { return ReadValue(member.value, out.*field, why); },
                                     fields[found].member);
        if (!read) {
            why = "field " + std::string(member.key) + ": " + why;
            return false;
        }
    }
    return true;
}

// The 1-based line of each member name of the top-level object, in order: the DOM keeps no
// positions, so a small scan over strings and nesting finds them for the error messages.
std::vector<std::size_t> MemberLines(std::string_view text) {
    std::vector<std::size_t> lines;
    std::size_t line = 1;
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == '"') {
            const std::size_t startLine = line;
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\')
                    ++i;
                else if (text[i] == '\n')
                    ++line;
            }
            std::size_t j = i + 1;
            while (j < text.size() &&
                   (text[j] == ' ' || text[j] == '\t' || text[j] == '\r' || text[j] == '\n'))
                ++j;
            if (depth == 1 && j < text.size() && text[j] == ':') lines.push_back(startLine);
        }
    }
    return lines;
}

}  // namespace

template <class T>
bool ConvertConfigRow(std::string_view readable, std::string_view text, T& out, std::string& why) {
    if (text.empty()) {
        why = "empty row";
        return false;
    }
    // A row followed by the reader's padding inside the readable range is read in place; any
    // other text (the last rows of a file without padding, text from elsewhere) is copied.
    const auto at = reinterpret_cast<std::uintptr_t>(text.data());
    const auto begin = reinterpret_cast<std::uintptr_t>(readable.data());
    const bool inside = readable.data() != nullptr && at >= begin &&
                        at - begin + text.size() + simdjson::SIMDJSON_PADDING <= readable.size();
    dom::element root;
    if (auto e = Parser().parse(text.data(), text.size(), !inside).get(root)) {
        why = ErrorText(e);
        return false;
    }
    return ReadObject(root, out, why);
}

template <class T>
ConfigStatus ConvertConfigFile(std::string_view text, const ConfigFileVisitor<T>& each) {
    const PaddedText padded(text);
    dom::element root;
    if (auto e = Parser().parse(padded.Data(), padded.Size(), false).get(root))
        return ConfigStatus::Fail(0, ErrorText(e));
    dom::object rows;
    if (auto e = root.get_object().get(rows))
        return ConfigStatus::Fail(0, std::string("expected an object of rows: ") + ErrorText(e));
    const std::vector<std::size_t> lines = MemberLines(padded.View());
    std::size_t index = 0;
    for (dom::key_value_pair member : rows) {
        const std::size_t line = index < lines.size() ? lines[index] : 0;
        ++index;
        T row{};
        std::string why;
        if (!ReadObject(member.value, row, why))
            return ConfigStatus::Fail(line, "row " + std::string(member.key) + ": " + why);
        ConfigStatus status = each(member.key, std::move(row), line);
        if (!status) return status;
    }
    return ConfigStatus::Ok();
}

#define CORVANE_CONFIG_ROW(T) \
    template bool ConvertConfigRow<T>(std::string_view, std::string_view, T&, std::string&);
#define CORVANE_CONFIG_FILE(T) \
    template ConfigStatus ConvertConfigFile<T>(std::string_view, const ConfigFileVisitor<T>&);

CORVANE_CONFIG_ROW(HeroAttrConfig)
CORVANE_CONFIG_ROW(HeroConfig)
CORVANE_CONFIG_ROW(HeroQualityUpConfig)
CORVANE_CONFIG_ROW(ModelConfig)
CORVANE_CONFIG_ROW(GameLevelConfig)
CORVANE_CONFIG_ROW(SkillGroupConfig)
CORVANE_CONFIG_ROW(PassiveActionConfig)
CORVANE_CONFIG_ROW(SkillConfig)
CORVANE_CONFIG_ROW(SkillEffectConfig)
CORVANE_CONFIG_ROW(ItemConfig)
CORVANE_CONFIG_ROW(EquipConfig)
CORVANE_CONFIG_ROW(ExclusiveConfig)
CORVANE_CONFIG_ROW(WarAddConfig)
CORVANE_CONFIG_ROW(QualityConfig)
CORVANE_CONFIG_FILE(AttributeConfigMap::AttributeConfig)
CORVANE_CONFIG_FILE(CampConfig)
CORVANE_CONFIG_FILE(CampHaloConfig)
CORVANE_CONFIG_FILE(DiscreteDataConfig)
CORVANE_CONFIG_FILE(MapModelConfig)
CORVANE_CONFIG_FILE(TempSceneConfig)

}  // namespace Corvane
