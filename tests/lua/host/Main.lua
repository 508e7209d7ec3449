-- The first script of the host; the host calls Main once per Lua state.
MainFileRuns = (MainFileRuns or 0) + 1

function Main()
  MainCalls = (MainCalls or 0) + 1
  require("Common.Modules")
  if HostProbe then HostProbe("Main") end
end
