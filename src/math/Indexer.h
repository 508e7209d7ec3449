#pragma once
// Indexed access to a fixed list of members, for the indexers of the vector, axis, matrix and
// quaternion types. An index outside the list throws std::out_of_range with the type's own
// message, "{0}" in it replaced by the index.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace Corvane::Indexer {

[[noreturn]] inline void OutOfRange(const char* format, int32_t index) {
    std::string message = format;
    if (const auto at = message.find("{0}"); at != std::string::npos)
        message.replace(at, 3, std::to_string(index));
    throw std::out_of_range(message);
}

template <typename T, typename M, size_t N>
auto& At(T& self, M std::remove_const_t<T>::*const (&members)[N], int32_t index, const char* format) {
    if (index < 0 || size_t(index) >= N) OutOfRange(format, index);
    return self.*members[index];
}

}  // namespace Corvane::Indexer
