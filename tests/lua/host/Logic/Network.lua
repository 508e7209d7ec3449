-- The network module the framework starts after the resource step.
Network = {}

function Network.Start()
  NetworkStarted = true
end

function Network.Unload() end
function Network.OnSocket(code, buffer) end
function Network.OnSocketSendSucceed(sendTime) end
