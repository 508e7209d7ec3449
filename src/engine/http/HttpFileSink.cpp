/*
 * Collects a body in a temporary file and puts it in the target's place only after the flush and,
 * if asked for, the MD5 check succeed. Callers Write any number of times and then Commit or
 * Discard; the temporary is created by the first Write or Commit. An empty temp_ means that
 * nothing is left to delete, so the destructor can call Discard in every state.
 */
#include "engine/http/HttpFileSink.h"

#include "engine/crypto/Md5.h"

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace Engine {

namespace {
// With the process id, this gives sinks for the same target different temporaries, such as
// "f.txt.812.1.part" and "f.txt.812.2.part".
std::atomic<uint64_t> g_nextTemp{1};
}

// temp_ is built from target_, so target_ must be declared before it in the class: members are
// initialized in declaration order.
HttpFileSink::HttpFileSink(std::string target, std::string expectedMd5)
    : target_(std::move(target)),
      temp_(target_ + "." + std::to_string(::getpid()) + "." + std::to_string(g_nextTemp++) + ".part"),
      expectedMd5_(std::move(expectedMd5)) {}

HttpFileSink::~HttpFileSink() { Discard(); }

bool HttpFileSink::Open() {
    // A failed open is not tried again, and after Commit or Discard this answers false as well.
    if (opened_) return file_ != nullptr;
    opened_ = true;
    file_ = std::fopen(temp_.c_str(), "wb");
    if (!file_) error_ = "cannot create \"" + temp_ + "\": " + std::strerror(errno);
    return file_ != nullptr;
}

bool HttpFileSink::Write(std::string_view bytes) {
    if (!Open()) return false;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        error_ = "cannot write \"" + temp_ + "\": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool HttpFileSink::Commit() {
    if (!Open()) return false;  // an empty body still makes an empty file
    // fflush hands stdio's buffer to the system and fsync puts it on the disk; fsync alone would
    // miss what is still in the buffer.
    const bool flushed = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
    // Saved before fclose, which may change errno.
    const int flushErrno = errno;
    std::fclose(file_);
    file_ = nullptr;
    if (!flushed) {
        error_ = "cannot write \"" + temp_ + "\": " + std::strerror(flushErrno);
        Discard();
        return false;
    }
    if (!expectedMd5_.empty()) {
        const Md5::FileResult hash = Md5::OfFile(temp_);
        std::string expected = expectedMd5_;
        // Md5 gives lowercase digits, so an expected value in capitals must be lowered to match.
        for (char& c : expected) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!hash.ok || hash.hex != expected) {
            // Set only when a digest was computed and differs; the clients report an unreadable
            // temporary as FileWrite instead of Integrity.
            mismatch_ = hash.ok;
            error_ = hash.ok ? "MD5 of the body is " + hash.hex + ", expected " + expected
                             : "cannot read \"" + temp_ + "\": " + hash.error;
            Discard();
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp_, target_, ec);
    if (ec) {
        error_ = "cannot replace \"" + target_ + "\": " + ec.message();
        Discard();
        return false;
    }
    // The temporary is now the target, so Discard must find nothing to remove.
    temp_.clear();
    return true;
}

void HttpFileSink::Discard() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    // A sink that was never opened has made no file, so nothing is removed.
    if (opened_ && !temp_.empty()) {
        std::error_code ec;
        std::filesystem::remove(temp_, ec);
        temp_.clear();
    }
}

}  // namespace Engine
