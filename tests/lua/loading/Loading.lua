-- A loading screen driving the preloader through the script facade.
Loading = { done = 0 }

-- Queues the keys with a completion that counts its calls, then starts them.
function Loading.Run(keys, compact)
  ZEL_IOSUtils.ZEL_StartLoading(function() Loading.done = Loading.done + 1 end, keys)
  ZEL_IOSUtils.ZEL_StartLoading(compact)
end

-- The same with a completion that raises.
function Loading.RunRaising(keys)
  ZEL_IOSUtils.ZEL_StartLoading(function() error("loading screen gone") end, keys)
  ZEL_IOSUtils.ZEL_StartLoading(false)
end

-- Queues the keys with a counting completion without starting them.
function Loading.Queue(keys)
  ZEL_IOSUtils.ZEL_StartLoading(function() Loading.done = Loading.done + 1 end, keys)
end

function Loading.Fill()
  return ZEL_IOSUtils.ZEL_FillAmount
end

-- The click log's reports, as "name/version/type"; a name "raise" makes the report raise.
XGame = XGame or {}
Reports = {}
function XGame.LogUpload(name, version, type)
  if name == "raise" then error("report refused") end
  Reports[#Reports + 1] = name .. "/" .. version .. "/" .. type
end
