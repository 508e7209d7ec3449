-- TweenUtil as the scripts use it. The test puts `node` (a rect transform with a graphic) and
-- `group` (a canvas group) in globals, steps the frames and reads `seen`, `values` and `kept`.
T = {}
seen = {}
values = {}
kept = {}
local U = TweenUtil
local function note(s) return function() seen[#seen + 1] = s end end

-- Move 10 over 0.5 s with a joined scale over 0.25 s, a pause, a callback, then the end.
function T.Sequence()
  local s = U.GetSequence()
  assert(U.Append(s, U.DOLocalMove(node, 10, 0, 0, 0.5)) == s, "Append answers the sequence")
  assert(U.Join(s, U.DOScale(node, 2, 2, 2, 0.25)) == s)
  U.AppendInterval(s, 0.25)
  U.AppendCallback(s, note("callback"))
  U.AppendCallback(s, nil)  -- a callback that is not set is skipped
  assert(U.OnComplete(s, note("done")) == s)
  kept.sequence = s
end

-- The value of a plain-number tween half way, for each ease number.
function T.EaseAtHalf(ease)
  local last
  local t = U.ToFloat(0, 1, 1, function(v) last = v end)
  assert(U.SetEase(t, ease) == t, "SetEase answers the tween")
  U.GoTo(t, 0.5, false)
  values[#values + 1] = last
  U.KillTween(t, false)
end

-- Ping-pong forever on the anchored position; killed in place later.
function T.Yoyo()
  local t = U.DOAnchorPos(node, 100, 0, 1)
  U.SetLoops(t, -1, 1)
  U.OnComplete(t, note("completed"))
  U.OnKill(t, note("killed"))
  kept.yoyo = t
end
function T.KillYoyo() U.KillTween(kept.yoyo, false) end

function T.Updates()
  local n = 0
  local t = U.ToFloat(0, 1, 0.5, nil)
  U.OnUpdate(t, function() n = n + 1; values[1] = n end)
end

function T.WholeNumbers()
  U.ToInt(0, 10, 1, function(v) values[#values + 1] = v end)
end

ids = {}
function T.Ids()
  local function tagged(id)
    local t = U.ToFloat(0, 1, 10, nil)
    assert(U.SetID(t, id) == t, "SetID answers the tween")
  end
  ids.table = {}
  tagged(7); tagged(7); tagged("7"); tagged(true); tagged(ids.table); tagged(node)
end
function T.KillIds()
  values = {
    U.KillTweenByID(7, false),
    U.KillTweenByID(7, false),          -- gone already
    U.KillTweenByID("7", false),        -- a string is not the number
    U.KillTweenByID({}, false),         -- another table
    U.KillTweenByID(ids.table, false),
    U.KillTweenByID(true, false),
    U.KillTweenByID(node, false),
    U.KillTweenByID(0, false),          -- used by no tween
    U.KillTweenByID(nil, false),
  }
end

-- A tween that completes on the kill runs its completion; one killed plainly does not.
function T.KillCompleting()
  local a = U.DOSizeDelta(node, 50, 60, 1)
  U.OnComplete(a, note("a done"))
  local b = U.DoGraphicFade(graphic, 0, 1)
  U.OnComplete(b, note("b done"))
  U.SetID(a, "k"); U.SetID(b, "k")
  values[1] = U.KillTweenByID("k", true)
end

function T.StopAll()
  local a = U.DOMove(node, 1, 2, 3, 1)
  U.OnComplete(a, note("a done"))
  U.ToFloat(0, 1, 1, nil)
  U.DOCanvasGroupFade(group, 0, 1)
  U.StopAll()
  values[1] = U.SetDelay(a, 1)  -- dead now: nil
end

function T.Controls()
  local t = U.DOLocalMove(node, 60, 0, 0, 1)
  U.SetAutoKill(t, false)
  U.OnComplete(t, note("done"))
  kept.control = t
end
function T.Pause() U.Pause(kept.control) end
function T.Play() U.Play(kept.control) end
function T.Back() U.PlayBackwards(kept.control) end
function T.Forward() U.PlayForward(kept.control) end
function T.GoToPlaying() U.GoTo(kept.control, 0.5, true) end

function T.Settings()
  local t = U.DOLocalMove(node, 5, 0, 0, 10)  -- 10 units per second: half a second
  assert(U.SetSpeedBased(t) == t)
  assert(U.SetRelative(t) == t)
  assert(U.SetDelay(t, 0.5) == t)
  local r = U.DOLocalRotate(node, 0, 0, 720, 1, 1)
  kept.rotate = r
  U.DORotate(other, 0, 0, 90, 1, 9)  -- no rotate mode 9: the shortest turn
  U.DOColor(graphic, 1, 0, 0, 0.5, 1)
  U.DOShakeAnchorPos(shaken, 1, 20, 10, 90, false, true)
end

function T.NilAndDead()
  local dead = U.ToFloat(0, 1, 1, nil)
  U.KillTween(dead, false)
  values = {
    U.SetEase(nil, 1) == nil,
    U.SetEase(dead, 1) == nil,
    U.OnUpdate(dead, note("never")) == nil,
    U.Append(nil, U.GetSequence()) == nil,
    U.DOMove(nil, 1, 2, 3, 1) == nil,
  }
  U.Pause(dead); U.Play(nil); U.GoTo(dead, 1, true); U.KillTween(nil, true)
  U.SetEase(U.ToFloat(0, 1, 1, nil), 99)    -- logged and ignored
  U.SetLoops(U.ToFloat(0, 1, 1, nil), 2, 7) -- logged and ignored
end

function T.BadInput()
  assert(not pcall(U.SetEase, "no tween", 1), "a tween or nil")
  assert(not pcall(U.Append, U.ToFloat(0, 1, 1, nil), U.ToFloat(0, 1, 1, nil)), "a sequence")
  assert(not pcall(U.SetEase, U.ToFloat(0, 1, 1, nil), 2.5), "a whole ease number")
  assert(not pcall(U.OnComplete, U.ToFloat(0, 1, 1, nil), "no function"))
  assert(not pcall(U.DOAnchorPos, group, 1, 2, 1), "a rect transform")
  assert(not pcall(U.DOMove, 5, 1, 2, 3, 1), "a transform")
  assert(not pcall(U.DOScale, U.GetSequence(), 1, 2, 3, 1), "a transform, not a tween")
  assert(not pcall(U.ToFloat, 0, "x", 1, nil))
  assert(U() ~= nil, "TweenUtil can be made")
end
