#pragma once
// The JSON mapper of the config tables: rows are filled field by field from the members of the
// same name. Members a record does not have are ignored; fields a row does not name keep their
// default; null leaves a string or array field empty. Integers are read exactly and must fit in
// 32 bits; any other mismatch means the row does not convert.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "framework/config/ConfigStatus.h"

namespace Corvane {

using IntArray = std::vector<int32_t>;
using IntArray2 = std::vector<IntArray>;
using IntArray3 = std::vector<IntArray2>;
using StringArray = std::vector<std::string>;

template <class T>
struct ConfigField {
    std::string_view name;
    std::variant<int32_t T::*, std::string T::*, IntArray T::*, IntArray2 T::*, IntArray3 T::*,
                 StringArray T::*>
        member;
};

template <class T>
using ConfigFieldList = std::vector<ConfigField<T>>;

// A copy of a text followed by the zeroed padding the JSON reader needs to read ahead safely.
class PaddedText {
public:
    static constexpr std::size_t kPadding = 64;

    PaddedText() = default;
    explicit PaddedText(std::string_view text);
    std::string_view View() const { return {data_.get(), size_}; }
    const char* Data() const { return data_.get(); }
    std::size_t Size() const { return size_; }
    // Readable bytes from `p` (a pointer into this text) to the end of the padding.
    std::size_t CapacityFrom(const char* p) const { return size_ + kPadding - std::size_t(p - data_.get()); }

private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
};

// Converts one row object. Text inside `readable` with the reader's padding still inside it
// after the row is read in place; other text is copied first.
// False, with the reason in `why`, when the row does not convert.
template <class T>
bool ConvertConfigRow(std::string_view readable, std::string_view text, T& out, std::string& why);
// The same with the padded text `owner` (its padding included) as the readable range.
template <class T>
bool ConvertConfigRow(const PaddedText& owner, std::string_view text, T& out, std::string& why) {
    const std::string_view readable =
        owner.Data() ? std::string_view(owner.Data(), owner.Size() + PaddedText::kPadding) : std::string_view();
    return ConvertConfigRow(readable, text, out, why);
}

// Converts a whole file: a JSON object of row objects. `each` receives every member's name,
// its converted row and the member's 1-based line, in file order, and may stop the load by
// returning a failure. A file or row that does not convert fails with its line.
template <class T>
using ConfigFileVisitor = std::function<ConfigStatus(std::string_view name, T&& row, std::size_t line)>;

template <class T>
ConfigStatus ConvertConfigFile(std::string_view text, const ConfigFileVisitor<T>& each);

}  // namespace Corvane
