-- The notification helper the framework loads before XGame.OnInitOK.
Note("EventDispatcherHelper.lua")
EventDispatcherHelper = {}

function EventDispatcherHelper.SendNotification(kind, name)
  Note("EventDispatcherHelper.SendNotification " .. kind .. " " .. name)
end
