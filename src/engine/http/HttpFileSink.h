#pragma once
// Writes a reply body to a temporary file beside the target and puts it in place only when the
// request ends with a complete 200 reply, so a failed or partial download never touches the
// target. Shared by the real client and the fake.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace Engine {

class HttpFileSink {
public:
    explicit HttpFileSink(std::string target);
    ~HttpFileSink();  // removes the temporary unless committed
    HttpFileSink(const HttpFileSink&) = delete;
    HttpFileSink& operator=(const HttpFileSink&) = delete;

    // False (with error() set) when the temporary cannot be created or written.
    bool Write(std::string_view bytes);
    // Flushes the temporary to disk and renames it over the target; false with error() set.
    bool Commit();
    // Removes the temporary; the target stays as it was.
    void Discard();
    const std::string& error() const { return error_; }

private:
    bool Open();

    std::string target_;
    std::string temp_;
    std::FILE* file_ = nullptr;
    bool opened_ = false;
    std::string error_;
};

}  // namespace Engine
