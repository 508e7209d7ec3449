-- Card as the scripts use it. The test puts the card in the global `card`, steps the frames and
-- reads `seen`.
T = {}
seen = {}
local function note(s) return function() seen[#seen + 1] = s end end

function T.Flip()
  assert(card.cardQuality == 2, "the authored quality")
  card.cardQuality = 1
  flip = card:PlayAnim(2, 0.3, CallBack(note("flipped")))
  assert(flip ~= nil)
end

function T.FlipWithAFunction()
  card:PlayAnim(1, 0.3, note("plain"))
  card:PlayAnim(1, 0.3)
end

function T.Compose()
  local s = card:Init()
  card:Append(card:StartMove({x = 10, y = 0, z = 0}, 0.5, note("moved")))
  card:Join(card:StartScale({x = 2, y = 2, z = 2}, 0.25))
  card:AppendInterval(0.25)
  local late = card:StartMove({x = 20, y = 0, z = 0}, 0.5)
  card:SetDelay(late, 0.25)
  card:Append(late)
  card:OnComplete(s, note("done"))
end

function T.Faces()
  assert(card.front.name == "front" and card.back.name == "back")
  local f = card.front
  card.front = card.back
  card.back = f
  assert(card.front.name == "back" and card.back.name == "front")
  card:Set(1)
end

-- A card handed over as any component arrives with its members.
function CardTaken(c)
  seen[#seen + 1] = "taken " .. c.cardQuality .. " " .. c.front.name
end

function T.BadInput()
  assert(not pcall(function() card.cardQuality = 3 end), "a quality is 0 to 2")
  assert(not pcall(function() card:StartMove(5, 1) end), "dest is a table")
  assert(not pcall(function() card:StartScale({x = 1, y = "2", z = 3}, 1) end), "of numbers")
  assert(not pcall(function() card:OnComplete(card:Init(), "no function") end))
  assert(not pcall(function() card:Append("no tween") end))
  assert(not pcall(function() card:PlayAnim(1.5, 0.3) end), "a whole loop count")
end
