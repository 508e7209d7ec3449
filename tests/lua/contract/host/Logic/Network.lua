-- The network module: notes its start and every socket event, and keeps the last buffer so the
-- test can try it once the call returned.
Note("Logic/Network.lua")
Network = {}
Network.failOn = nil  -- a code whose OnSocket raises

function Network.Start()
  Note("Network.Start")
end

function Network.Unload()
  Note("Network.Unload")
end

function Network.OnSocket(code, buffer)
  local body = ""
  -- A server frame's body starts with an int (the test writes one); local codes carry none read here.
  if code > 103 and code < 100000 then body = " " .. buffer:ReadInt() end
  Note("Network.OnSocket " .. code .. " " .. type(buffer) .. body)
  Network.lastBuffer = buffer
  if code == Network.failOn then error("OnSocket fails on " .. code) end
end

function Network.OnSocketSendSucceed(sendTime)
  Note("Network.OnSocketSendSucceed " .. sendTime)
end
