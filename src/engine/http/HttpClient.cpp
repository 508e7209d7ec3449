/*
 * Holds the rules that HTTP clients share: error names, status classes, completing an operation
 * once, and the check of a request before it is sent. Clients call CheckHttpRequest first and use
 * its text as the error of a refused request.
 */
#include "engine/http/HttpClient.h"

namespace Engine {

const char* HttpErrorName(HttpError error) {
    switch (error) {
        case HttpError::None: return "none";
        case HttpError::Network: return "network error";
        case HttpError::Timeout: return "timed out";
        case HttpError::TooLarge: return "body too large";
        case HttpError::FileWrite: return "file write failed";
        case HttpError::Integrity: return "MD5 mismatch";
        case HttpError::InvalidRequest: return "invalid request";
        case HttpError::Aborted: return "aborted";
    }
    // Reached only by a value that is no enumerator. Leaving out a default lets compilers warn
    // when a new one has no case.
    return "unknown";
}

HttpStatusClass HttpResult::statusClass() const {
    // Integer division keeps the first digit: 404 gives 4. A status of 0 or 600 falls to None.
    switch (status / 100) {
        case 1: return HttpStatusClass::Informational;
        case 2: return HttpStatusClass::Success;
        case 3: return HttpStatusClass::Redirect;
        case 4: return HttpStatusClass::ClientError;
        case 5: return HttpStatusClass::ServerError;
        default: return HttpStatusClass::None;
    }
}

bool HttpResult::IsHttpError() const {
    const auto c = statusClass();
    return c == HttpStatusClass::ClientError || c == HttpStatusClass::ServerError;
}

void HttpOperation::Finish(HttpResult result) {
    // The first result wins; a later call changes nothing.
    if (isDone()) return;
    // Stored before Complete, so code that runs on completion can read it.
    result_ = std::move(result);
    Complete();
}

namespace {

bool IsTokenChar(unsigned char c) {
    if (c >= '0' && c <= '9') return true;
    // Setting bit 0x20 turns 'A' (0x41) into 'a' (0x61), so one range covers both cases.
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
    for (char t : std::string_view("!#$%&'*+-.^_`|~"))
        if (c == static_cast<unsigned char>(t)) return true;
    return false;
}

}  // namespace

std::string CheckHttpRequest(const HttpRequest& request) {
    if (request.url.empty()) return "empty url";
    // The cast matters where char is signed: a byte such as 0xC3 would be negative and pass for a
    // control character.
    for (char c : request.url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return "url holds a space or control character";
    for (const auto& [name, value] : request.headers) {
        if (name.empty()) return "empty header name";
        for (char c : name)
            if (!IsTokenChar(static_cast<unsigned char>(c))) return "bad header name \"" + name + "\"";
        // A line break would end this header and start another. Tabs and bytes above 0x7f are
        // accepted.
        for (char c : value)
            if (c == '\r' || c == '\n' || c == '\0') return "line break in header \"" + name + "\"";
    }
    return {};
}

}  // namespace Engine
