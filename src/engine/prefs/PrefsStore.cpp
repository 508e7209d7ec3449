/*
 * Keeps all preferences in a map in memory and mirrors it to one file. The constructor loads the
 * file through Parse; reads are then answered from the map alone, while changes edit the map and
 * pass through WriteLocked, which serializes everything. One mutex covers both the map and the
 * write, so writes reach the file in the order the changes were made. Serialize and Parse must
 * change together, since each relies on the other's exact layout.
 */
#include "engine/prefs/PrefsStore.h"

#include <charconv>
#include <cstdio>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/files/AtomicFile.h"

namespace Engine {

namespace {
constexpr std::string_view kHeader = "prefs 1\n";

// Reads a decimal number ended by `end` at `at`, moving `at` past the terminator.
bool ReadNumber(std::string_view bytes, size_t& at, char end, uint64_t& value) {
    const char* first = bytes.data() + at;
    const char* last = bytes.data() + bytes.size();
    auto [ptr, ec] = std::from_chars(first, last, value);
    // Reaching the end of the bytes is tested before the terminator is read, so a truncated number
    // fails without reading past the buffer.
    if (ec != std::errc() || ptr == first || ptr == last || *ptr != end) return false;
    at = size_t(ptr - bytes.data()) + 1;
    return true;
}
}  // namespace

PrefsStore::PrefsStore(std::filesystem::path file) : file_(std::move(file)) {
    AtomicFile::RemoveLeftovers(file_);
    std::error_code ec;
    // No file yet simply means an empty store, with nothing to log or move aside.
    if (!std::filesystem::exists(file_, ec)) return;
    std::string error;
    const auto bytes = AtomicFile::Read(file_, &error);
    if (bytes && Parse(*bytes, entries_)) return;
    // Parse may have added entries before it met the bad part, so they are dropped.
    entries_.clear();
    const std::filesystem::path aside = file_.string() + ".corrupt";
    // Moved away because the next change would otherwise write over the old content.
    std::filesystem::rename(file_, aside, ec);
    Log::Error("prefs: " + (bytes ? "unreadable content in " + file_.string() : error) + "; kept as " +
               aside.string() + ", starting empty");
}

std::string PrefsStore::Serialize(const Map& entries) {
    std::string out(kHeader);
    for (const auto& [key, value] : entries) {
        std::string text;
        char type;
        if (const auto* s = std::get_if<std::string>(&value)) {
            type = 's';
            text = *s;
        } else if (const auto* i = std::get_if<int32_t>(&value)) {
            type = 'i';
            text = std::to_string(*i);
        } else {
            type = 'f';
            char buffer[32];
            // Nine significant digits are enough to restore any finite float exactly; 0.1f becomes
            // 0.100000001.
            std::snprintf(buffer, sizeof buffer, "%.9g", double(std::get<float>(value)));
            text = buffer;
        }
        out += type;
        // The lengths let keys and values contain spaces and newlines. Key "hp" with the integer
        // 42 is written as "i 2 2", a newline, then "hp42" and a newline.
        out += ' ' + std::to_string(key.size()) + ' ' + std::to_string(text.size()) + '\n';
        out += key;
        out += text;
        out += '\n';
    }
    return out;
}

bool PrefsStore::Parse(std::string_view bytes, Map& entries) {
    entries.clear();
    if (bytes.substr(0, kHeader.size()) != kHeader) return false;
    size_t at = kHeader.size();
    while (at < bytes.size()) {
        const char type = bytes[at];
        if ((type != 's' && type != 'i' && type != 'f') || at + 1 >= bytes.size() || bytes[at + 1] != ' ')
            return false;
        at += 2;
        uint64_t keyLength = 0, valueLength = 0;
        if (!ReadNumber(bytes, at, ' ', keyLength) || !ReadNumber(bytes, at, '\n', valueLength)) return false;
        // Each length is checked against what remains by subtraction, as adding two huge lengths
        // could wrap around. One byte must be left for the closing newline: with 10 bytes left, a
        // key of 4 and a value of 6 are refused.
        if (keyLength > bytes.size() - at || valueLength > bytes.size() - at - keyLength ||
            bytes.size() - at - keyLength - valueLength < 1) {
            return false;
        }
        std::string key(bytes.substr(at, keyLength));
        const std::string_view text = bytes.substr(at + keyLength, valueLength);
        at += keyLength + valueLength;
        if (bytes[at] != '\n') return false;
        ++at;
        if (type == 's') {
            // A key that appears twice keeps its last value.
            entries[std::move(key)] = std::string(text);
        } else if (type == 'i') {
            int32_t v = 0;
            auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            // The whole text must be used up, so "12x" is refused rather than read as 12.
            if (ec != std::errc() || ptr != text.data() + text.size()) return false;
            entries[std::move(key)] = v;
        } else {
            float v = 0;
            auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            if (ec != std::errc() || ptr != text.data() + text.size()) return false;
            entries[std::move(key)] = v;
        }
    }
    return true;
}

template <class T>
T PrefsStore::Lookup(std::string_view key, T defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return defaultValue;
    // Null when the entry holds another type, which leads to the default.
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    return Lookup<std::string>(key, std::string(defaultValue));
}
int32_t PrefsStore::GetInt(std::string_view key, int32_t defaultValue) const {
    return Lookup(key, defaultValue);
}
float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    return Lookup(key, defaultValue);
}

bool PrefsStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return entries_.find(key) != entries_.end();
}

bool PrefsStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    // Replaces the type along with the value, so a key that held an integer becomes a string.
    entries_.insert_or_assign(std::string(key), std::string(value));
    return WriteLocked();
}

bool PrefsStore::SetInt(std::string_view key, int32_t value) {
    std::lock_guard lock(mutex_);
    entries_.insert_or_assign(std::string(key), value);
    return WriteLocked();
}

bool PrefsStore::SetFloat(std::string_view key, float value) {
    std::lock_guard lock(mutex_);
    entries_.insert_or_assign(std::string(key), value);
    return WriteLocked();
}

bool PrefsStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    // Nothing changes for an absent key, so the file is not rewritten.
    if (it == entries_.end()) return true;
    entries_.erase(it);
    return WriteLocked();
}

bool PrefsStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    return WriteLocked();
}

bool PrefsStore::Save() {
    std::lock_guard lock(mutex_);
    return WriteLocked();
}

// The caller must hold mutex_; locking it again here would be undefined, as it is not recursive.
bool PrefsStore::WriteLocked() {
    std::string error;
    if (AtomicFile::Write(file_, Serialize(entries_), &error)) return true;
    Log::Error("prefs: " + error);
    return false;
}

}  // namespace Engine
