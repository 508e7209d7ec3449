-- The demo's network module: the host calls Network.Start once the module has run, and hands it
-- every socket event through Network.OnSocket (101 connected, 102 failed, 103 lost, or a server
-- message id with its body) and every completed send through Network.OnSocketSendSucceed.
Network = Network or {}

-- The demo's messages (content/demo/README.md lists their bodies).
Network.LoginId = 1001        -- to the server: account id, token
Network.LoginReplyId = 1002   -- from the server: status (0 accepted), welcome text
Network.NoticeId = 2001       -- from the server, unasked: notice text
Network.HeartbeatId = 10000   -- to the server, empty; it comes back as it went
-- Seconds of frame time between the heartbeats of a session.
Network.HeartbeatSeconds = 5
-- The reconnection window's kind for a lost or failed connection.
local kConnectError = 1

-- The running session, nil when none runs.
local session = nil

function Network.Start()
    print("[lua] Network.Start")
end

function Network.Unload()
    print("[lua] Network.Unload")
    session = nil
end

-- One message out through the network manager, reported once handed to the socket; its send
-- time is the session's count of messages.
local function send(id, body)
    local buffer = Corvane.ByteBuffer.New()
    buffer:WriteMessage(id, body or "")
    session.sent = session.sent + 1
    buffer.sendTime = session.sent
    ZEL_IOSUtils.ZEL_SendMessage(buffer)
    Report("frame sent", id)
end

-- The bytes written so far to a write buffer, as one string.
local function bytesOf(buffer)
    local t = buffer:ToBytes()
    local out = {}
    for i = 1, #t do out[i] = string.char(t[i]) end
    return table.concat(out)
end

local function sendLogin()
    local body = Corvane.ByteBuffer.New()
    body:WriteString(ZEL_IOSUtils.ZEL_AccountId)
    body:WriteString(ZEL_IOSUtils.ZEL_Token)
    send(Network.LoginId, bytesOf(body))
end

-- Heartbeats every Network.HeartbeatSeconds while this session lasts.
local function beat(s)
    while session == s do
        coroutine.wait(Network.HeartbeatSeconds)
        if session ~= s then return end
        send(Network.HeartbeatId)
    end
end

-- The session ends: the socket is closed by the scripts, so no event follows.
local function finish(detail)
    session = nil
    ZEL_IOSUtils.ZEL_CloseNetworkConnect()
    Report("session over", detail)
end

local function complete()
    local s = session
    if not (s.welcome and s.notice and s.echoes > 0) then return end
    finish("logged in (" .. s.welcome .. "), notice \"" .. s.notice .. "\", " .. s.echoes .. " heartbeat echoed")
    if s.done then s.done() end
end

-- A lost or failed connection: the reconnection window shows and the session, if any, ends
-- without its completion.
local function lost(code)
    local cause = code == 103 and "connection lost" or "connection failed"
    print("[lua] Network: " .. cause .. " (" .. code .. ")")
    ZEL_IOSUtils.ZEL_ShowConnectPage(kConnectError)
    local window = ZEL_IOSUtils.ZEL_GetReconState() and "reconnection window shown" or "no reconnection window"
    if session then finish(cause .. " (" .. code .. "), " .. window) end
end

local handlers = {}

handlers[101] = function()
    Report("socket connected", "")
    sendLogin()
end

handlers[Network.LoginReplyId] = function(id, buffer)
    Report("frame received", id)
    local status = buffer:ReadInt()
    local text = buffer:ReadString()
    if status ~= 0 then
        finish("login refused (status " .. status .. ")")
        return
    end
    session.welcome = text
    send(Network.HeartbeatId)
    local s = session
    coroutine.start(function() beat(s) end)
end

handlers[Network.NoticeId] = function(id, buffer)
    Report("frame received", id)
    session.notice = buffer:ReadString()
    complete()
end

handlers[Network.HeartbeatId] = function(id)
    Report("frame received", id)
    session.echoes = session.echoes + 1
    complete()
end

function Network.OnSocket(id, buffer)
    local handler = handlers[id]
    if id == 102 or id == 103 then
        lost(id)
    elseif session == nil then
        print("[lua] Network.OnSocket " .. tostring(id) .. " outside a session")
    elseif handler then
        -- A body that does not read as its message ends the session with the reason.
        local ok, err = pcall(handler, id, buffer)
        if not ok and session then finish("bad frame " .. id .. ": " .. tostring(err)) end
    else
        Report("frame received", id)
    end
end

-- Sends need no acknowledgement in the demo's session.
function Network.OnSocketSendSucceed(sendTime)
end

-- The demo's socket session: connects to the game server of the login reply, logs in, sends
-- heartbeats, and calls done() once the login reply, a heartbeat's echo and the server's notice
-- have come in. A lost connection ends it without done() and shows the reconnection window.
function Network.RunSession(done)
    if session then
        print("[lua] Network.RunSession: a session already runs")
        return
    end
    if ZEL_IOSUtils == nil then
        Report("session over", "failed: the scripts' facade ZEL_IOSUtils is not bound")
        return
    end
    session = {done = done, sent = 0, echoes = 0}
    ZEL_IOSUtils.ZEL_SendConnect()
end
