-- Records every notification the framework forwards to the scripts, its arguments joined by "|".
EventDispatcherHelper = { sent = {} }

function EventDispatcherHelper.SendNotification(...)
  local call = {}
  for i = 1, select("#", ...) do call[i] = tostring((select(i, ...))) end
  table.insert(EventDispatcherHelper.sent, table.concat(call, "|"))
end
