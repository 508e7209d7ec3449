-- UIEvent as the scripts use it. The test puts the controls in globals and reads `seen`.
T = {}
seen = {}
local function note(s) seen[#seen + 1] = s end

function T.Rows()
  UIEvent.AddButtonClick(button, function(o) note("click " .. o.name) end)
  UIEvent.AddButtonClick(button, 4, function(o, p) note("click " .. o.name .. " " .. p) end)
  UIEvent.AddToggleClick(toggle, function(o, on) note("tog " .. o.name .. " " .. tostring(on)) end)
  UIEvent.AddToggleClick(toggle, 7, function(o, on, p) note("tog " .. o.name .. " " .. tostring(on) .. " " .. p) end)
  UIEvent.AddSliderValueChanged(slider, function(o, v) note("slide " .. o.name .. " " .. v) end)
  UIEvent.RegistPress(button, function(pressed) note("press first") end)
  UIEvent.RegistPress(button, function(pressed) note("press " .. tostring(pressed)) end)
  assert(#UIEvent.togs == 2 and #UIEvent.sliders == 1, "remembered controls")
end

function T.Clears()
  UIEvent.ClearButtonClick(button)
  UIEvent.ClearToggleClick(toggle)
  assert(#UIEvent.togs == 1, "one occurrence goes")
  UIEvent.ClearAll()
  assert(#UIEvent.togs == 0 and #UIEvent.sliders == 0)
end

function T.Lists()
  UIEvent.togs = { toggleComponent, "not a toggle" }
  assert(#UIEvent.togs == 1, "only toggles are kept")
  UIEvent.sliders = {}
  assert(#UIEvent.sliders == 0)
end

function T.BadInput()
  UIEvent.AddButtonClick(nil, function() end)
  UIEvent.AddButtonClick(button, nil)
  UIEvent.AddButtonClick(button, "not a function")
  UIEvent.AddToggleClick(button, function() end)
  UIEvent.ClearSliderValueChanged(nil)
  local ok = pcall(function() UIEvent.AddButtonClick(button, "x", function() end) end)
  assert(not ok, "a param that is no number is refused")
end
