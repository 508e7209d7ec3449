-- Functions the UI manager calls back later, as scripts hand them over. The test reads `seen`.
S = {}
seen = {}
local function note(s) seen[#seen + 1] = s end

function S.OnEffect(effect)
  note("effect " .. effect.name .. " " .. tostring(effect.activeSelf))
end

local frames = 0
function S.Later()
  frames = frames + 1
  note("later " .. frames)
end
