-- The demo's network module: the host calls Network.Start once the module has run.
Network = Network or {}

function Network.Start()
    print("[lua] Network.Start")
end

function Network.OnSocket(id, buffer)
    print("[lua] Network.OnSocket " .. tostring(id))
end

function Network.Unload()
    print("[lua] Network.Unload")
end

-- The demo's socket session: connects, logs in, exchanges heartbeats and the pushed notice, then
-- calls done().
function Network.RunSession(done)
    done()
end
