-- The game module: loads modules anew on request and notes each call the framework makes.
Note("Game/XGame.lua")
XGame = {}

function XGame.RequireEx(path)
  Note("XGame.RequireEx " .. path)
  package.loaded[path] = nil
  return require(path)
end

function XGame.OnInitOK(debug)
  Note("XGame.OnInitOK " .. tostring(debug))
  if ContractRaiseInOnInitOK then error("OnInitOK failed on purpose") end
end

function XGame.UINotice(notice, state)
  Note("XGame.UINotice " .. notice .. " " .. state)
end

function XGame.UILaunch()
  Note("XGame.UILaunch")
end

-- The hooks of a page module, each noting "<side>.<hook> <argument>"; the controller completes a
-- close at once through the close agent.
local function windowName(w) return "window " .. w.gameObject.name end

function PageRecorder(side)
  local m = {}
  local function note(hook, arg) Note(side .. "." .. hook .. " " .. arg) end
  function m.Awake(arg) note("Awake", type(arg) == "table" and "table" or windowName(arg)) end
  function m.SetParamData(param) note("SetParamData", type(param)) end
  function m.Start(w) note("Start", windowName(w)) end
  function m.OnEnable(w) note("OnEnable", windowName(w)) end
  function m.OnDisable(w) note("OnDisable", windowName(w)) end
  function m.OnUpdate(dt) note("OnUpdate", string.format("%.2f", dt)) end
  function m.OnRefreshImpl(w) note("OnRefreshImpl", windowName(w)) end
  function m.OnDestroyImpl(w) note("OnDestroyImpl", windowName(w)) end
  function m.OnPerSecondTick(w) note("OnPerSecondTick", windowName(w)) end
  function m.OnCloseIng(agent)
    note("OnCloseIng", type(agent))
    if side == "Ctrl" then agent:Call() end
  end
  return m
end

-- The click hook of pages bound by their node table.
function CsCallLuaBtnClick(nodeTable, button)
  Note("CsCallLuaBtnClick " .. type(nodeTable) .. " " .. button.name)
end
