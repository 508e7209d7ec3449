-- The view of the page "ui_test": notes every hook with its argument; Awake raises when
-- `viewAwakeFails` is set, and `dropViewHook` names a hook the view leaves out.
Note("View/ui_testView.lua")
ui_testView = PageRecorder("View")
if dropViewHook then ui_testView[dropViewHook] = nil end
local awake = ui_testView.Awake
ui_testView.Awake = function(arg)
  awake(arg)
  if viewAwakeFails then error("view awake fails") end
end
