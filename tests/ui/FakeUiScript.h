#pragma once
// A recording stand-in for the script state: tables keep their writes in order, functions exist
// when named in `globals`, and every call is written down. Closing the state kills every
// reference taken from it; the next state is a new one.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ui/framework/UiScript.h"

namespace Corvane::Testing {

struct FakeRef : UiScriptRef {
    std::shared_ptr<bool> state;
    bool IsAlive() const override { return *state; }
};

struct FakeTable : FakeRef {
    std::vector<std::pair<std::string, UiValue>> writes;
    // The last value written at the key; nil when none.
    UiValue Get(const std::string& key) const {
        UiValue v;
        for (const auto& [k, value] : writes)
            if (k == key) v = value;
        return v;
    }
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        for (const auto& w : writes) keys.push_back(w.first);
        return keys;
    }
};

struct FakeFunction : FakeRef {
    std::string name;
};

class FakeUiScript : public IUiScript {
public:
    struct CallRecord {
        std::string function;
        std::vector<UiValue> args;
    };

    FakeUiScript() { UiScript::Register(this); }
    ~FakeUiScript() override {
        *state_ = false;
        UiScript::Unregister(this);
    }

    std::set<std::string> globals;
    std::vector<CallRecord> calls;
    int tablesMade = 0;
    // Runs inside a call of that function's name (a script raising an error, say).
    std::function<void(const CallRecord&)> onCall;

    void CloseState() {
        *state_ = false;
        state_ = std::make_shared<bool>(true);
    }

    ScriptRef CurrentState() override {
        auto s = std::make_shared<FakeRef>();
        s->state = state_;
        return s;
    }
    ScriptRef NewTable(const ScriptRef& state) override {
        if (!IsAlive(state)) return nullptr;
        auto t = std::make_shared<FakeTable>();
        t->state = static_cast<FakeRef&>(*state).state;
        ++tablesMade;
        return t;
    }
    void SetField(const ScriptRef& table, std::string_view key, const UiValue& value) override {
        if (!IsAlive(table)) return;
        static_cast<FakeTable&>(*table).writes.emplace_back(std::string(key), value);
    }
    ScriptRef GetFunction(const ScriptRef& state, std::string_view name) override {
        if (!IsAlive(state) || !globals.count(std::string(name))) return nullptr;
        auto f = std::make_shared<FakeFunction>();
        f->state = static_cast<FakeRef&>(*state).state;
        f->name = std::string(name);
        ++functionsFetched;
        return f;
    }
    void Call(const ScriptRef& function, std::span<const UiValue> args) override {
        if (!IsAlive(function)) return;
        calls.push_back({static_cast<FakeFunction&>(*function).name, {args.begin(), args.end()}});
        if (onCall) onCall(calls.back());
    }
    int functionsFetched = 0;

    static FakeTable& TableOf(const ScriptRef& ref) { return static_cast<FakeTable&>(*ref); }

private:
    std::shared_ptr<bool> state_ = std::make_shared<bool>(true);
};

}  // namespace Corvane::Testing
