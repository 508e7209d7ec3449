/*
 * Keeps one current host; a later registration replaces the earlier one.
 */
#include "framework/core/ScriptHost.h"

namespace Corvane {

void ScriptHost::Register(IScriptHost* host) { host_ = host; }

void ScriptHost::Unregister(IScriptHost* host) {
    // A host that was already replaced cannot clear its successor.
    if (host_ == host) host_ = nullptr;
}

IScriptHost* ScriptHost::Current() { return host_; }

}  // namespace Corvane
