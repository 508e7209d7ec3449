-- The page modules of test windows: every hook a module receives is noted in `windowLog` as
-- "<module>.<hook> <argument>", and every module load as "require <path>". `closeMode` says what the controller does with the close agent:
-- "now" runs it at once, anything else keeps it in `heldAgent`.
windowLog = {}
loads = 0
closeMode = "now"
heldAgent = nil

local function note(s) windowLog[#windowLog + 1] = s end

XGame = XGame or {}
function XGame.RequireEx(path)
  note("require " .. path)
  package.loaded[path] = nil
  return require(path)
end

local function windowName(w) return "window " .. w.gameObject.name end

function WindowRecorder(module)
  local m = {}
  function m.Awake(arg)
    note(module .. ".Awake " .. (type(arg) == "table" and "table" or windowName(arg)))
  end
  function m.SetParamData(param) note(module .. ".SetParamData " .. type(param)) end
  function m.Start(w) note(module .. ".Start " .. windowName(w)) end
  function m.OnEnable(w) note(module .. ".OnEnable " .. windowName(w)) end
  function m.OnDisable(w) note(module .. ".OnDisable " .. windowName(w)) end
  function m.OnUpdate(dt) note(module .. string.format(".OnUpdate %.4f", dt)) end
  function m.OnRefreshImpl(w) note(module .. ".OnRefreshImpl " .. windowName(w)) end
  function m.OnDestroyImpl(w) note(module .. ".OnDestroyImpl " .. windowName(w)) end
  function m.OnPerSecondTick(w) note(module .. ".OnPerSecondTick " .. windowName(w)) end
  function m.OnCloseIng(agent)
    note(module .. ".OnCloseIng " .. type(agent))
    if module ~= "Ctrl" then return end
    if closeMode == "now" then
      agent:Call()
    else
      heldAgent = agent
    end
  end
  return m
end
