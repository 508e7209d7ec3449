-- The demo's notification helper: notifications forwarded to the scripts are printed.
EventDispatcherHelper = EventDispatcherHelper or {}

function EventDispatcherHelper.SendNotification(tag, name, ...)
    print("[lua] EventDispatcherHelper.SendNotification " .. tostring(tag) .. " " .. tostring(name))
end

return EventDispatcherHelper
