-- The chat input box as the chat page uses it. The test puts an empty, focused box in the global
-- `box`, its label an emoji text.
T = {}

function T.AddAndDelete()
  assert(box:GetCharacterLength("a?\228\184\173") == 5, "a 1, ? 2, a Chinese character 2")
  assert(box:CanInput("abc"))
  box:AddNodeFace(5)
  box:AddNodeFace(12)
  assert(box.currentPos == 4, "two emoji: four display positions")
  assert(box:GetAc() == 3, "the second emoji ends at 3")
  box.currentPos = 2
  assert(box:DelNodeFace() == false)
  assert(box.currentPos == 0, "the first emoji went whole")
  assert(box:GetSendStr() == "")
  box.MaxFaceCount = 3
  box.isAutoPos = true
end

function T.OwnEdits()
  box:InsertOne("x")
  box:InsertOne(0x4E2D)
  box:DeleteOne()
  box:OnPointerClick({button = 0, position = {x = 0, y = 0}})
  box:OnUpdateSelected(nil)
end

function T.ClearAndInit()
  box:Clear()
  assert(box.currentPos == 0)
  box:AddNodeFace(7)
  box:Init()
  assert(box.currentPos == 0)
end

function T.BadInput()
  assert(box:GetCharacterLength("\255") == 2, "a bad byte weighs as a replacement character")
  assert(not pcall(function() box:AddNodeFace("seven") end))
  assert(not pcall(function() box:InsertOne("") end))
  assert(not pcall(function() box:OnPointerClick({button = 5}) end))
  assert(not pcall(function() MyInputField.New() end), "boxes come from pages")
end
