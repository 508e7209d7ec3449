/*
 * Keeps a list of handlers per notification name and runs it on a send, with separate calls that
 * forward to the scripts. Lists are held by shared pointers, so a send can keep its list while
 * handlers register, unregister or drop the name.
 */
#include "framework/core/ObserverManager.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "framework/core/UtilLua.h"

namespace Corvane {

namespace {

using ActionList = std::vector<NotificationAction>;

// Built on first use, so it is ready even for a registration made during static initialisation.
// The transparent std::less<> lets Find search by string_view without building a string.
std::map<std::string, std::shared_ptr<ActionList>, std::less<>>& Dict() {
    static std::map<std::string, std::shared_ptr<ActionList>, std::less<>> notifierDict;
    return notifierDict;
}

std::shared_ptr<ActionList> Find(std::string_view note) {
    auto& dict = Dict();
    auto it = dict.find(note);
    return it == dict.end() ? nullptr : it->second;
}

constexpr std::string_view kLuaSend = "EventDispatcherHelper.SendNotification";

}  // namespace

void ObserverManager::RegisterNotification(std::string_view note, const NotificationAction& obs) {
    auto& list = Dict()[std::string(note)];
    if (!list) list = std::make_shared<ActionList>();
    list->push_back(obs);
}

void ObserverManager::UnregisterNotification(std::string_view note, const NotificationAction& obs) {
    auto list = Find(note);
    if (!list) return;
    auto it = std::find(list->begin(), list->end(), obs);
    // The name stays in the map even when its list becomes empty; RemoveNull is what drops it.
    if (it != list->end()) list->erase(it);
}

void ObserverManager::SendNotification(std::string_view note, EventParam* param) {
    std::shared_ptr<ActionList> list = Find(note);  // kept alive even if the name is removed mid-run
    if (!list) return;
    const size_t atStart = list->size();
    size_t bound = SIZE_MAX;
    for (size_t i = 0; i < std::min(list->size(), bound); ++i) {
        NotificationAction action = (*list)[i];  // a copy: the handler may change the list
        if (action && action.Alive()) action(param);
        // Fixes the limit once the starting entries have run. With A and B registered, A appending
        // C makes the size 3, so after B the bound is 3 and C still runs; a D appended by C makes
        // the size 4 and waits for the next send, with the warning below.
        if (i + 1 >= atStart && bound == SIZE_MAX) bound = list->size();
    }
    if (list->size() > bound) {
        UtilLua::LogWarning("ObserverManager: handlers added to \"" + std::string(note) +
                            "\" by handlers added in the same run wait for the next send");
    }
}

void ObserverManager::SendNotificationLua(std::string_view note, const ScriptValues& args) {
    ScriptValues call{ScriptValue(std::string("333")), ScriptValue(std::string(note))};
    call.insert(call.end(), args.begin(), args.end());
    UtilLua::CallMethod(kLuaSend, call);
}

void ObserverManager::SendNotificationCAndLua(std::string_view note, EventParam* data) {
    SendNotification(note, data);
    const ScriptValue call[] = {std::string(), std::string(note), int64_t{1}, int64_t{2}};
    UtilLua::CallMethod(kLuaSend, call);
}

void ObserverManager::RemoveNull(std::string_view note) {
    auto& dict = Dict();
    auto it = dict.find(note);
    if (it == dict.end()) return;
    ActionList& list = *it->second;
    // Only null entries go; a handler whose target is gone is not null and is skipped by the Alive
    // check in SendNotification.
    std::erase_if(list, [](const NotificationAction& a) { return !a; });
    if (list.empty()) dict.erase(it);
}

}  // namespace Corvane
