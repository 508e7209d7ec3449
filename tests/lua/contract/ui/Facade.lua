-- A game module's use of the facade's page, effect, idle-battle, listener and helper members.
-- Every call of a function it handed over is appended to F.seen.
F = { seen = {} }
local U = ZEL_IOSUtils

local function note(text) F.seen[#F.seen + 1] = text end
function F.Seen() return table.concat(F.seen, "|") end
function F.Sorted()
  local t = { unpack(F.seen) }
  table.sort(t)
  return table.concat(t, "|")
end

-- Pages: the table form answers at once, the function form later.
function F.LoadNow(name) return type(U.ZEL_LoadUI(name, true)) end
function F.LoadBattleNow(name) return type(U.ZEL_LoadBattleUI(name, true)) end
function F.LoadLater(name)
  U.ZEL_LoadUI(name, function(node) note("page " .. name .. " " .. type(node)) end, true)
end
function F.LoadBattleLater(name)
  U.ZEL_LoadBattleUI(name, function(node) note("battle " .. name .. " " .. type(node)) end, true)
end

-- Effects.
function F.Effect(name, root)
  U.ZEL_AsyncLoadUIEffect(name, root, function(effect) note("effect " .. effect.name) end, true)
end

-- The idle battle's chapter change.
function F.OnNext() U.ZEL_RegisterNext(function() note("next") end) end

-- The application listeners, registered on every start as a game does.
function F.OnPause(paused) note("pause " .. tostring(paused)) end
function F.OnQuit() note("quit") end
function F.Listen()
  U.ZEL_AddListenerApplicationPause("F.OnPause")
  U.ZEL_AddListenerApplicationQuit("F.OnQuit")
end

-- Tweens, delays, redirected clicks and pooled objects.
function F.Tweens(rect, plain)
  U.ZEL_DOMoveTo(rect, 10, 20, 0.1, function() note("moveto") end, false)
  U.ZEL_DOLocalMove(plain, { x = 1, y = 2, z = 3 }, 0.1, function() note("localmove") end)
  U.ZEL_DelayDo(0.1, function() note("delay") end)
  U.ZEL_TaskDelay(50, function() note("task") end)
end
function F.Redirect(go)
  F.proxy = U.ZEL_RedirectClickEvent(go, function() note("redirect") end, false)
  return F.proxy
end
function F.FromCache(name)
  U.ZEL_AsyncGetToCache(name, function(obj) note("cache " .. obj.name) end)
end

-- The preloader's finish function.
function F.Loading(keys)
  U.ZEL_StartLoading(function() note("loaded") end, keys)
  U.ZEL_StartLoading(false)
end
