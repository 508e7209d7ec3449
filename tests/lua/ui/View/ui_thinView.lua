-- View of a window that defines only Awake, which raises when `thinFails` is set.
ui_thinView = {
  Awake = function()
    windowLog[#windowLog + 1] = "thinView.Awake"
    if thinFails then error("view awake fails") end
  end,
}
