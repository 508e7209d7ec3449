/*
 * Replaces, reads and removes whole files with POSIX calls, and turns errno into the caller's
 * error text. A write that fails before the rename is done deletes its own temporary. Write and
 * Remove both end by flushing the folder, because a changed directory entry is durable only once
 * the folder itself is on the disk. RemoveLeftovers finds temporaries by the name pattern that
 * Write gives them, so the two must change together.
 */
#include "engine/files/AtomicFile.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <system_error>

namespace Engine {

namespace {
// Returns false so that a caller can report and leave in one statement. The code is passed in
// rather than read here, since cleanup calls such as close and unlink may overwrite errno.
bool Fail(std::string* error, const std::string& what, int code) {
    if (error) *error = what + ": " + strerror(code);
    return false;
}

bool SyncFolder(const std::filesystem::path& folder, std::string* error) {
    // The parent of a bare name such as "a.txt" is empty, and "." then opens the current folder.
    const std::string name = folder.empty() ? std::string(".") : folder.string();
    const int fd = open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Fail(error, "cannot open folder " + name, errno);
    const bool ok = fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync folders
    // Saved before close, which may set errno itself.
    const int code = errno;
    close(fd);
    return ok ? true : Fail(error, "cannot flush folder " + name, code);
}
}  // namespace

bool AtomicFile::Write(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
    const std::filesystem::path folder = path.parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) return Fail(error, "cannot create folder " + folder.string(), ec.value());
    }
    // The temporary sits in the target's folder because rename cannot cross file systems. mkostemp
    // replaces the six X in place, so temp then holds the real name.
    std::string temp = path.string() + ".tmp.XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return Fail(error, "cannot create a temporary file beside " + path.string(), errno);
    size_t written = 0;
    // One write may take fewer bytes than asked: if 4 of 10 are taken, the next call starts at
    // offset 4 with 6 left.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        // Interrupted before anything was written, so the same range is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A return of 0 sets no errno, so EIO stands in as the cause.
            const int code = n < 0 ? errno : EIO;
            close(fd);
            unlink(temp.c_str());
            return Fail(error, "cannot write " + temp, code);
        }
        written += size_t(n);
    }
    // Must precede the rename, or a crash could leave the target's name on data that never reached
    // the disk.
    if (fsync(fd) != 0) {
        const int code = errno;
        close(fd);
        unlink(temp.c_str());
        return Fail(error, "cannot flush " + temp, code);
    }
    // Some file systems report a delayed write error only at close, so its result counts too.
    if (close(fd) != 0) {
        const int code = errno;
        unlink(temp.c_str());
        return Fail(error, "cannot close " + temp, code);
    }
    if (rename(temp.c_str(), path.c_str()) != 0) {
        const int code = errno;
        unlink(temp.c_str());
        return Fail(error, "cannot replace " + path.string(), code);
    }
    return SyncFolder(folder, error);
}

std::optional<std::string> AtomicFile::Read(const std::filesystem::path& path, std::string* error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Fail(error, "cannot open " + path.string(), errno);
        return std::nullopt;
    }
    std::string content;
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Fail(error, "cannot read " + path.string(), errno);
            close(fd);
            return std::nullopt;
        }
        // End of file. An empty file therefore gives an empty string, not nullopt.
        if (n == 0) break;
        content.append(buffer, size_t(n));
    }
    close(fd);
    return content;
}

int AtomicFile::RemoveLeftovers(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    const std::string prefix = path.filename().string() + ".tmp.";
    std::error_code ec;
    int removed = 0;
    // If the folder cannot be listed, ec ends the loop and the count so far is returned, 0 when it
    // could not even be opened.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The 6 matches the X's in Write's pattern: for "a.txt", "a.txt.tmp.Ab12Cd" is deleted,
        // while "a.txt.tmp.old" stays.
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 &&
            unlink(it->path().c_str()) == 0) {
            ++removed;
        }
    }
    return removed;
}

bool AtomicFile::Remove(const std::filesystem::path& path, std::string* error) {
    if (unlink(path.c_str()) != 0) {
        if (errno == ENOENT) return true;
        return Fail(error, "cannot remove " + path.string(), errno);
    }
    return SyncFolder(path.parent_path(), error);
}

}  // namespace Engine
