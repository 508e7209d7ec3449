-- The pooled lists as the scripts use them. The test puts the lists in the globals `list` and
-- `normal`, steps the frames and reads `drawn`, `seen` and `errors`.
T = {}
drawn = {}
seen = {}
errors = {}

local function UpItem(trans, index)
  drawn[#drawn + 1] = trans.gameObject.name .. "=" .. index
end

function T.Build()
  local sizedInside = false
  list:StartUpdataDragInfo(100, UpItem, nil, 0, CallBack(function()
    sizedInside = true
    seen[#seen + 1] = "sized"
  end))
  assert(sizedInside, "the content-size callback runs inside the call")
  assert(list.DataCount == 100 and list.loopcount == 7)
  list.InitItemFinish = function() seen[#seen + 1] = "finished" end
end

function T.Read()
  assert(list.NowIndex == 0 and list.wcount == 1)
  assert(list:IsInShowItem(20) == -1 and list:IsInShowItem(3) == 0)
  assert(list:GetItem(3).gameObject.name == "3")
  assert(list.View ~= nil and list.Grid ~= nil and list.ItemPref.name == "item")
  assert(list:GetScrollViewMinIndex() == 0 and list:GetScrollViewMaxIndex() == 6)
  assert(#list.Items == 7 and list.Items[1].name == "0")
  assert(list.ItemLoadType == 1)
  list.ItemLoadType = 2
  list:RefreshSingle(4)
  local ms = MyScrollList.CurrentTimeMillis()
  assert(type(ms) == "number" and ms > 0)
end

local function try(f)
  local ok, err = pcall(f)
  if not ok then errors[#errors + 1] = err end
end

function T.WrongCounts()
  try(function() list:StartUpdataDragInfo(5) end)
  try(function() list:StartUpdataDragInfo(1, UpItem, nil, 0, nil, 9) end)
  try(function() list:ResetItemListShow() end)
  try(function() list:RefreshAllShowItem(1, 2) end)
  try(function() list:Move() end)
  try(function() list:PlayAnim() end)
  try(function() normal:StartUpdataDragInfo(3) end)
end

local Owner = {answer = false}
function Owner:Check() return self.answer end

function T.Checkers()
  list.RefreshKeepFirstItemShowRatio = true
  list.RefreshKeepFirstItemShowRatioChecker =
    MyScrollList.RefreshKeepFirstItemShowRatioCheckerHandle(function() return true end)
end

function T.CheckerWithSelf()
  list.RefreshKeepFirstItemShowRatioChecker =
    MyScrollList.RefreshKeepFirstItemShowRatioCheckerHandle(Owner.Check, Owner)
end

function T.Jump(i) list:ResetItemListShow(i) end

function T.Move()
  list:Move(function() seen[#seen + 1] = "moved" end)
end

function T.Reveal()
  normal.order = false
  assert(normal.delay > 0.09 and normal.delay < 0.11 and normal.duration > 0.19)
  normal:StartUpdataDragInfo(12, function(trans, index)
    drawn[#drawn + 1] = trans.gameObject.name .. "=" .. index
  end)
end

function T.BaseMembers()
  for _, l in ipairs({list, normal}) do
    assert(l.isGetByPool == false and l.isAutoRecovery == false)
    l.prefabName = "cell"
    assert(l.prefabName == "cell")
    assert(type(l.over) == "boolean" and l.haveAnim == false)
    assert(type(l.tweeners) == "table" and #l.tweeners == 0)
    l:KillAnim()
    l:EnableHandle(true)
    assert(l.over == true)
    l:RetrunToCache()
  end
  assert(#normal.items == 12 and normal.items[1].gameObject.name == "0")
end
