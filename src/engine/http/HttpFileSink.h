#pragma once
// Writes a reply body to a temporary file beside the target and puts it in place only when the
// request ends with a complete 200 reply, so a failed or partial download never touches the
// target. With an expected MD5 the temporary's bytes are checked before the rename. Shared by the
// real client and the fake.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace Engine {

class HttpFileSink {
public:
    explicit HttpFileSink(std::string target, std::string expectedMd5 = {});
    ~HttpFileSink();  // removes the temporary unless committed
    HttpFileSink(const HttpFileSink&) = delete;
    HttpFileSink& operator=(const HttpFileSink&) = delete;

    // False (with error() set) when the temporary cannot be created or written.
    bool Write(std::string_view bytes);
    // Flushes the temporary to disk, checks its MD5 when one is expected, and renames it over the
    // target; false with error() set (and mismatch() for a wrong MD5).
    bool Commit();
    bool mismatch() const { return mismatch_; }
    // Removes the temporary; the target stays as it was.
    void Discard();
    const std::string& error() const { return error_; }

private:
    bool Open();

    std::string target_;
    std::string temp_;
    std::string expectedMd5_;
    bool mismatch_ = false;
    std::FILE* file_ = nullptr;
    bool opened_ = false;
    std::string error_;
};

}  // namespace Engine
