#pragma once
// The notification hub: a notification name to an ordered list of handlers taking an argument
// bag, with a forward to the scripts. Main thread only.
#include <string>
#include <string_view>

#include "framework/core/Delegate.h"
#include "framework/core/EventParam.h"
#include "framework/core/ScriptHost.h"

namespace Corvane {

// A handler of a notification; `param` may be null. A default NotificationAction is a null entry.
using NotificationAction = Delegate<EventParam* /*param*/>;

class ObserverManager {
public:
    // Appends `obs` to the name's list; the same handler may be added twice.
    static void RegisterNotification(std::string_view note, const NotificationAction& obs);
    // Removes the first entry equal to `obs`.
    static void UnregisterNotification(std::string_view note, const NotificationAction& obs);

    // Runs every non-null entry of the name's list, in list order. The length is read afresh
    // before every step, so a handler appended during the run runs in it too, but only those
    // appended while the entries present at the start ran: a handler that appends another on
    // every call cannot make the run endless.
    static void SendNotification(std::string_view note, EventParam* param);
    static void SendNotificationC(std::string_view note, EventParam* param) { SendNotification(note, param); }

    // Calls the script function EventDispatcherHelper.SendNotification("333", note, args...).
    static void SendNotificationLua(std::string_view note, const ScriptValues& args);
    // Sends locally, then calls EventDispatcherHelper.SendNotification("", note, 1, 2).
    static void SendNotificationCAndLua(std::string_view note, EventParam* data);

    // Drops the null entries of the name's list and the name once its list is empty.
    static void RemoveNull(std::string_view note);
};

}  // namespace Corvane
