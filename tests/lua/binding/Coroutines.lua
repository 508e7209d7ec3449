-- Coroutines that wait on frames and on seconds, stepped by the looper.
Trace = {}
local function log(s) Trace[#Trace + 1] = s end

function StartWaits()
  coroutine.start(function()
    log("a0")
    coroutine.step(2)
    log("a2")
  end)
  coroutine.start(function()
    log("b0")
    coroutine.wait(0.5)
    log("b-half")
  end)
  local stopped = coroutine.start(function()
    coroutine.step(1)
    log("never")
  end)
  coroutine.stop(stopped)
  coroutine.start(function()
    coroutine.step(1)
    error("inside coroutine")
  end)
end

Frames = { update = 0, late = 0, fixed = 0, dt = 0 }
function Update(dt, unscaled) Frames.update = Frames.update + 1; Frames.dt = dt; Frames.unscaled = unscaled end
function LateUpdate() Frames.late = Frames.late + 1 end
function FixedUpdate(fdt) Frames.fixed = Frames.fixed + 1; Frames.fdt = fdt end
