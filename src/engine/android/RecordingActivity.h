#pragma once
// A native side for tests: records every call with its typed arguments, answers from a table by
// method name (nothing for a method not in it), and raises AndroidCallError for the methods
// marked as not implemented.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/android/AndroidJava.h"

namespace Engine::Android {

struct RecordedCall {
    std::string className;  // empty for an activity call
    std::string method;
    Args args;

    bool operator==(const RecordedCall&) const = default;
};

// "Method(args)", with "Class." before a static call's method.
std::string Describe(const RecordedCall& call);
std::vector<std::string> Describe(const std::vector<RecordedCall>& calls);

class RecordingActivity : public INative {
public:
    Result CallActivity(std::string_view method, const Args& args) override;
    Result CallStatic(std::string_view className, std::string_view method, const Args& args) override;

    // The activity calls' "Method(args)" texts (see Describe), in order.
    std::vector<std::string> Lines() const { return Describe(calls); }
    // The recorded calls of that method.
    std::vector<RecordedCall> CallsOf(std::string_view method) const;
    void Clear() { calls.clear(); }

    std::map<std::string, Result, std::less<>> answers;  // by method name
    std::set<std::string, std::less<>> failing;          // raise AndroidCallError
    std::vector<RecordedCall> calls;
};

}  // namespace Engine::Android
