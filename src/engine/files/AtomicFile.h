#pragma once
// Whole-file writes that a crash cannot tear: the bytes go to a temporary file beside the target,
// are flushed to the disk (fsync), and the temporary replaces the target by rename, after which
// the folder itself is flushed. A reader sees the old content or the new, never a mix, never
// nothing. Used for the preferences and for every file the system stores (version files...).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class AtomicFile {
public:
    // Replaces (or creates) the file; missing parent folders are created. False, with the cause in
    // `error` when given, if anything failed (the old content is then untouched).
    static bool Write(const std::filesystem::path& path, std::string_view bytes,
                      std::string* error = nullptr);
    // The whole content; nothing when the file is missing or unreadable (cause in `error`).
    static std::optional<std::string> Read(const std::filesystem::path& path, std::string* error = nullptr);
    // Deletes temporaries that a crash left beside the file ("<name>.tmp.*"); call it when the
    // file is opened, before any write of this process. Answers how many were deleted.
    static int RemoveLeftovers(const std::filesystem::path& path);
    // Removes the file durably (the folder is flushed). True when it is gone, also when it was absent.
    static bool Remove(const std::filesystem::path& path, std::string* error = nullptr);
};

}  // namespace Engine
