#pragma once
// The UI's way into the script state. The UI keeps no Lua types: it holds opaque references and
// asks the registered implementation (the script bridge, or a test double) to make tables, set
// their fields, fetch global functions and call them. With nothing registered every request
// answers null and nothing runs.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace Engine {
class Component;
class GameObject;
struct PointerEventData;
}  // namespace Engine

namespace Corvane {

class C2LuaDelege;
class EventParam;

// A value held in the script state (a table, a function, the state itself). Alive while the
// state it belongs to is open.
class UiScriptRef {
public:
    virtual ~UiScriptRef() = default;
    virtual bool IsAlive() const = 0;
};
using ScriptRef = std::shared_ptr<UiScriptRef>;

inline bool IsAlive(const ScriptRef& ref) { return ref && ref->IsAlive(); }

// One value written into a table or passed to a function. Objects and components are pushed as
// bound engine objects, pointer data as a table of its values (null pointers become nil); none
// of them is kept. A callback holder and a parameter record are pushed as bound objects that the
// script sees while their owner keeps them.
using UiValue = std::variant<std::monostate, bool, double, std::string, Engine::GameObject*,
                             Engine::Component*, ScriptRef, const Engine::PointerEventData*,
                             std::weak_ptr<C2LuaDelege>, std::weak_ptr<const EventParam>>;

// A script function raised an error (already logged with its traceback); ends the operation that
// called it.
class UiScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A dotted path kept for repeated calls (a window's hooks). The implementation that made it may
// keep a prepared form beside the text (the keys split once) and a few words of its own state,
// read together with the path in one cache line; the function is still looked up at every call.
// Moved, never copied: that state belongs to this path alone.
struct alignas(64) UiScriptPath {
    const void* preparedBy = nullptr;
    // The implementation's own: what its references were found in, when, and the references.
    mutable const void* heldBy = nullptr;
    mutable uint64_t heldAt = 0;
    mutable int held[2] = {0, 0};
    std::shared_ptr<const void> prepared;
    std::string text;

    UiScriptPath() = default;
    explicit UiScriptPath(std::string text, std::shared_ptr<const void> prepared = nullptr,
                          const void* preparedBy = nullptr)
        : preparedBy(preparedBy), prepared(std::move(prepared)), text(std::move(text)) {}
    UiScriptPath(UiScriptPath&&) = default;
    UiScriptPath& operator=(UiScriptPath&&) = default;
    UiScriptPath(const UiScriptPath&) = delete;
    UiScriptPath& operator=(const UiScriptPath&) = delete;
};

// How a call by path went: the function ran, was not there, or raised an error (logged).
enum class UiCallStatus { Ok, Missing, Error };

class IUiScript {
public:
    virtual ~IUiScript() = default;
    // The state of the script host now; null when no state is open.
    virtual ScriptRef CurrentState() = 0;
    // A new empty table in `state`; null when the state is closed.
    virtual ScriptRef NewTable(const ScriptRef& state) = 0;
    // table[key] = value; nothing for a dead table.
    virtual void SetField(const ScriptRef& table, std::string_view key, const UiValue& value) = 0;
    // The global function `name` of `state`; null (logged) when there is none.
    virtual ScriptRef GetFunction(const ScriptRef& state, std::string_view name) = 0;
    // Calls a held function in a protected call; an error is logged with its traceback and ends
    // this call only. A dead or empty reference calls nothing.
    virtual void Call(const ScriptRef& function, std::span<const UiValue> args) = 0;
    // Calls the function at a dotted path ("ui_bagView.Awake"), resolved at this call. A missing
    // function is skipped without a log line (the caller decides what to log); an error raised
    // by the script is logged with its traceback and answered as Error.
    virtual UiCallStatus CallPath(std::string_view path, std::span<const UiValue> args) {
        ScriptRef fn = GetFunction(CurrentState(), path);
        if (!IsAlive(fn)) return UiCallStatus::Missing;
        Call(fn, args);
        return UiCallStatus::Ok;
    }
    virtual UiScriptPath MakePath(std::string_view path) { return UiScriptPath(std::string(path)); }
    virtual UiCallStatus CallPath(const UiScriptPath& path, std::span<const UiValue> args) {
        return CallPath(path.text, args);
    }
    // Calls `first`, then `second` unless the first raised an error, with the same arguments (a
    // window's view and controller); the second's status is Missing when it was not called.
    virtual std::array<UiCallStatus, 2> CallPaths(const UiScriptPath& first, const UiScriptPath& second,
                                                  std::span<const UiValue> args) {
        const UiCallStatus a = CallPath(first, args);
        return {a, a == UiCallStatus::Error ? UiCallStatus::Missing : CallPath(second, args)};
    }
};

class UiScript {
public:
    // Main thread only; the implementation stays owned by whoever registered it.
    static void Register(IUiScript* script) { current_ = script; }
    static void Unregister(IUiScript* script) {
        if (current_ == script) current_ = nullptr;
    }
    static IUiScript* Current() { return current_; }
    // Calls through the registered implementation; nothing when none is registered.
    template <class... A>
    static void Call(const ScriptRef& function, const A&... args) {
        if (!current_ || !IsAlive(function)) return;
        const UiValue values[] = {UiValue(args)..., UiValue()};
        current_->Call(function, std::span<const UiValue>(values, sizeof...(A)));
    }

    // Calls by dotted path through the registered implementation; Missing when none is registered.
    static UiCallStatus CallPath(std::string_view path, std::span<const UiValue> args) {
        return current_ ? current_->CallPath(path, args) : UiCallStatus::Missing;
    }
    static UiScriptPath MakePath(std::string_view path) {
        return current_ ? current_->MakePath(path) : UiScriptPath(std::string(path));
    }
    static UiCallStatus CallPath(const UiScriptPath& path, std::span<const UiValue> args) {
        return current_ ? current_->CallPath(path, args) : UiCallStatus::Missing;
    }
    static std::array<UiCallStatus, 2> CallPaths(const UiScriptPath& first, const UiScriptPath& second,
                                                 std::span<const UiValue> args) {
        if (!current_) return {UiCallStatus::Missing, UiCallStatus::Missing};
        return current_->CallPaths(first, second, args);
    }

private:
    static inline IUiScript* current_ = nullptr;
};

}  // namespace Corvane
