#include "framework/core/LDebug.h"

#include <deque>
#include <mutex>
#include <optional>
#include <utility>

#include "framework/core/UtilLua.h"

namespace Corvane {

namespace {
std::mutex g_lock;
std::deque<DbugInfo> g_queue;

std::optional<DbugInfo> TakeOldest() {
    std::lock_guard guard(g_lock);
    if (g_queue.empty()) return std::nullopt;
    DbugInfo info = std::move(g_queue.front());
    g_queue.pop_front();
    return info;
}
}  // namespace

void LDebug::Enqueue(int32_t type, std::string msg) {
    std::lock_guard guard(g_lock);
    g_queue.push_back(DbugInfo{type, std::move(msg)});
}

void LDebug::Update() {
    // One lock per record, the log write outside it: the battle thread is never held up by
    // the log sink. Records queued during the drain wait for the next frame, so a busy
    // producer cannot keep the main thread here.
    size_t count;
    {
        std::lock_guard guard(g_lock);
        count = g_queue.size();
    }
    for (; count > 0; --count) {
        std::optional<DbugInfo> info = TakeOldest();
        if (!info) break;
        if (info->type == 2) {
            UtilLua::LogError(info->msg);
        } else if (info->type == 1) {
            UtilLua::Log(info->msg);
        }
    }
}

}  // namespace Corvane
