#pragma once
// A file-backed key-value store of strings, 32-bit integers and floats. Every change (set,
// delete, delete all) rewrites the whole file atomically (AtomicFile) before it returns, so a
// crash leaves every key at its old or its new value. Keys and values are arbitrary bytes.
// A file that cannot be read as a store is logged, moved aside as "<file>.corrupt" and the store
// starts empty. Temporaries a crash left beside the file are deleted on open. Thread-safe.
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

namespace Engine {

class PrefsStore {
public:
    explicit PrefsStore(std::filesystem::path file);

    // A value of another type under the key counts as missing.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    bool HasKey(std::string_view key) const;

    // Each answers whether the change reached the disk; on a failure (logged) the value is kept in
    // memory and written with the next change.
    bool SetString(std::string_view key, std::string_view value);
    bool SetInt(std::string_view key, int32_t value);
    bool SetFloat(std::string_view key, float value);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();
    // Writes the current content again.
    bool Save();

    const std::filesystem::path& file() const { return file_; }

    // The file format, exposed for tests and tools: "prefs 1\n", then per entry a line
    // "<s|i|f> <key length> <value length>\n" followed by the key bytes, the value bytes and "\n".
    // Parse answers false for anything else.
    using Value = std::variant<std::string, int32_t, float>;
    using Map = std::map<std::string, Value, std::less<>>;
    static std::string Serialize(const Map& entries);
    static bool Parse(std::string_view bytes, Map& entries);

private:
    template <class T>
    T Lookup(std::string_view key, T defaultValue) const;
    bool WriteLocked();

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    Map entries_;
};

}  // namespace Engine
