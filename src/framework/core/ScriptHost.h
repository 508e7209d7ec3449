#pragma once
// The boundary between the framework and the Lua state that drives the game's screens.
// The framework calls script functions by dotted path ("XGame.RequireEx") through the host
// registered here; the Lua host library implements IScriptHost and registers itself once its
// state is open. With no host registered every call answers null and nothing is called.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Corvane {

// An object the host can hand to a script (a bound engine object, a byte buffer...) or got back
// from one. Opaque to the framework: `kind` names the bound type for the host, `id` is the
// host's own reference (a handle, never a raw pointer). id 0 is null.
struct ScriptObject {
    uint32_t kind = 0;
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(ScriptObject, ScriptObject) = default;
};

// One argument or result of a script call: nil, boolean, number, integer, string or object.
// Numbers are doubles. Integers are 64-bit here but become Lua numbers (doubles) on the Lua side,
// exact only up to 2^53 in magnitude: a host refuses a call with a larger integer, with a clear
// error, rather than round it.
using ScriptValue = std::variant<std::monostate, bool, double, int64_t, std::string, ScriptObject>;
using ScriptValues = std::vector<ScriptValue>;

class IScriptHost {
public:
    virtual ~IScriptHost() = default;

    // Calls the global function at `path` ("Module.Func", "A.B.Func") with `args`.
    // Returns the function's results (possibly none), or nullopt when the function does not
    // exist or raised an error: the host logs why. Never throws.
    virtual std::optional<ScriptValues> Call(std::string_view path, std::span<const ScriptValue> args) = 0;

    // Runs a full garbage collection of the script state.
    virtual void CollectGarbage() = 0;

    // Whether the last Call that returned ended in a script error rather than a miss (nested
    // calls have returned by then). A host that cannot tell answers false.
    virtual bool LastCallRaised() const { return false; }
};

// The one registration point. Main thread only. The host stays owned by whoever registered it
// and must unregister itself before it is destroyed.
class ScriptHost {
public:
    static void Register(IScriptHost* host);
    // Clears the registration when `host` is the registered one; otherwise does nothing.
    static void Unregister(IScriptHost* host);
    static IScriptHost* Current();

    // Calls through the registered host; nullopt when none is registered.
    static std::optional<ScriptValues> Call(std::string_view path, std::span<const ScriptValue> args) {
        if (host_ == nullptr) return std::nullopt;
        return host_->Call(path, args);
    }
    // Whether the last call through the registered host raised a script error: the caller skips
    // the rest of its operation, as it would had the error unwound through it.
    static bool LastCallRaised() { return host_ != nullptr && host_->LastCallRaised(); }

private:
    static inline IScriptHost* host_ = nullptr;
};

}  // namespace Corvane
