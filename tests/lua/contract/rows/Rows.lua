-- The game module's functions the SDK bridge and the reconnection window call, and a list's
-- item function; each notes "<function>:<argument>:..." in `got`.
got = {}

local function note(name)
  return function(...)
    local parts = {name}
    for i = 1, select('#', ...) do
      local v = (select(i, ...))
      parts[#parts + 1] = type(v) == "userdata" and v.name or tostring(v)
    end
    got[#got + 1] = table.concat(parts, ":")
  end
end

XGame = {}
for _, name in ipairs({"Logout", "LogoutBack", "PayCompleted", "PayCompletedVQ", "LocalProducts",
                       "Quit", "ReConnection"}) do
  XGame[name] = note(name)
end

ui_rows = {OnItem = note("OnItem")}

-- The tween makers whose completion the system keeps until the tween ends.
function Tweens(t, go, text)
  local U = ZEL_IOSUtils
  U.ZEL_DOLocalMoveSetEase(t, {x = 1, y = 2, z = 3}, 0.1, note("SetEase"))
  U.ZEL_DoMoveByPositon(t, 4, 5, 6, 0.1, note("ByPosition"))
  U.ZEL_DOLocalScale(go, {x = 2, y = 2, z = 2}, 0.1, note("Scale"), 1)
  U.ZEL_DoText(text, "abc", 0.1, note("Text"))
end

-- A scroll view's position handler, and its removal.
function Scroll(obj) UIEvent.AddScrollRectValueChanged(obj, note("Scroll")) end
function Unscroll(obj) UIEvent.ClearScrollRectValueChanged(obj) end

-- A card's scale with its end function.
function CardScale(card) card:StartScale({x = 3, y = 3, z = 3}, 0.1, note("CardScale")) end

-- A list's jump by a move, with its end function.
function Jump(list, index) list:JumpToIndexByMove(index, 0.1, note("Jumped")) end
