/*
 * Acts as the native side by noting each call in `calls` and answering from tables that the test
 * fills beforehand. The call is noted before `failing` is consulted, so one that raises is on
 * record too.
 */
#include "engine/android/RecordingActivity.h"

namespace Engine::Android {

Result RecordingActivity::CallActivity(std::string_view method, const Args& args) {
    calls.push_back({"", std::string(method), args});
    if (failing.contains(method)) throw AndroidCallError("no method " + std::string(method));
    auto it = answers.find(method);
    return it != answers.end() ? it->second : Result{};
}

// `answers` is not consulted here: a static call that does not raise answers nothing, even if its
// method has an entry there.
Result RecordingActivity::CallStatic(std::string_view className, std::string_view method, const Args& args) {
    calls.push_back({std::string(className), std::string(method), args});
    if (failing.contains(method)) throw AndroidCallError("no method " + std::string(method));
    return {};
}

std::string Describe(const RecordedCall& call) {
    return (call.className.empty() ? "" : call.className + ".") + Describe(call.method, call.args);
}

std::vector<std::string> Describe(const std::vector<RecordedCall>& calls) {
    std::vector<std::string> lines;
    for (const RecordedCall& c : calls) lines.push_back(Describe(c));
    return lines;
}

// The class name is not compared, so activity calls and static calls of the same method come back
// together, in call order.
std::vector<RecordedCall> RecordingActivity::CallsOf(std::string_view method) const {
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : calls)
        if (c.method == method) out.push_back(c);
    return out;
}

}  // namespace Engine::Android
