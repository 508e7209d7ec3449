/*
 * Script calls become plain strings here, each argument rendered by the type it holds, so a test
 * can compare a whole sequence of calls at once.
 */
#pragma once
// A script host for tests: registers itself while alive, records each call as text
// ("Mod.Func(1, \"x\")") and answers with `results`.
#include <cstdio>
#include <string>
#include <vector>

#include "framework/core/ScriptHost.h"

namespace Corvane {

class RecordingScriptHost : public IScriptHost {
public:
    // Registration passes the object's own address, so it must stay alive for as long as scripts
    // are called.
    RecordingScriptHost() { ScriptHost::Register(this); }
    ~RecordingScriptHost() override { ScriptHost::Unregister(this); }

    std::optional<ScriptValues> Call(std::string_view path, std::span<const ScriptValue> args) override {
        std::string text(path);
        text += "(";
        for (size_t i = 0; i < args.size(); ++i) {
            if (i) text += ", ";
            text += Show(args[i]);
        }
        calls.push_back(text + ")");
        return results;
    }
    void CollectGarbage() override { ++collections; }

    static std::string Show(const ScriptValue& v) {
        struct Visitor {
            std::string operator()(std::monostate) const { return "nil"; }
            std::string operator()(bool b) const { return b ? "true" : "false"; }
            std::string operator()(double d) const {
                char buf[32];
                // %g keeps six significant digits and drops trailing zeros, so 4.0 reads "4", just
                // like the integer 4.
                std::snprintf(buf, sizeof buf, "%g", d);
                return buf;
            }
            std::string operator()(int64_t i) const { return std::to_string(i); }
            std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
            std::string operator()(ScriptObject o) const { return "object#" + std::to_string(o.id); }
        };
        // An alternative that no overload accepts fails to compile here.
        return std::visit(Visitor{}, v);
    }

    std::vector<std::string> calls;
    // Starts as an empty list, which is not the same as nullopt. Call returns a copy, so one
    // setting answers repeated calls.
    std::optional<ScriptValues> results = ScriptValues{};
    int collections = 0;
};

}  // namespace Corvane
