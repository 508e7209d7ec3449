-- The demo's game module: every function the start-up calls notes what it received, prints it,
-- and keeps it for XGame.Received().
XGame = XGame or {}
XGame.received = {}

local function note(line)
    table.insert(XGame.received, line)
    print("[lua] XGame." .. line)
end

function XGame.RequireEx(name)
    package.loaded[name] = nil
    local ok, module = pcall(require, name)
    if ok then
        note("RequireEx " .. name)
        return module
    end
    note("RequireEx " .. name .. " failed: " .. tostring(module))
end

function XGame.OnInitOK(debug)
    note("OnInitOK " .. tostring(debug))
end

function XGame.UINotice(notice, state)
    note("UINotice " .. tostring(state) .. " " .. tostring(notice))
end

function XGame.UILaunch(...)
    note("UILaunch " .. select("#", ...))
end

function XGame.OnApplicationPause(paused)
    note("OnApplicationPause " .. tostring(paused))
end

function XGame.OnApplicationQuit()
    note("OnApplicationQuit")
end

function XGame.Received()
    return table.concat(XGame.received, "\n")
end
