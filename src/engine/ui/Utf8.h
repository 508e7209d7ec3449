#pragma once
// UTF-8 to code points and back, for text that comes from outside (player input, Lua, assets).
// Decoding never fails: each ill-formed sequence (a stray continuation byte, a truncated
// sequence, an overlong form, a surrogate, a value past U+10FFFF) becomes one U+FFFD and decoding
// resumes at the next byte that can start a sequence.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at `pos` and moves `pos` past it (at least one byte). `pos` < size.
char32_t Next(std::string_view text, size_t& pos);
std::u32string Decode(std::string_view text);
void Append(std::string& out, char32_t cp);
std::string Encode(std::u32string_view text);
// The number of code points Decode gives.
size_t Length(std::string_view text);
// Whether Encode(Decode(text)) gives `text` back: no ill-formed sequence.
bool WellFormed(std::string_view text);
// The length of the well-formed sequence starting at `pos` (a byte past ASCII, `pos` < size), or
// 0 when the bytes there are ill-formed.
size_t SequenceLength(std::string_view text, size_t pos);

}  // namespace Engine::Utf8
