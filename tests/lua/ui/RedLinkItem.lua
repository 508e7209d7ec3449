-- A badge view as the scripts use it. The test puts the view in the global `badge`.
T = {}

function T.ShowAndHide()
  assert(badge.Link == "bag/new", "the path")
  badge:RedPointEnable()
  badge:RedPointDisable()
  badge:RedPointEnable()
end

function T.WriteLink()
  local ok = pcall(function() badge.Link = "other" end)
  assert(not ok, "the path is read-only")
  assert(badge.Link == "bag/new")
end
