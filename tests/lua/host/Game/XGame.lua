-- The game module: the framework calls into it by dotted path.
XGame = {}
Frames = 0

function XGame.OnInitOK(debug)
  XGame.debug = debug
  return "ok", 42
end

function XGame.Fail()
  error("XGame failed on purpose")
end

function Update(dt) Frames = Frames + 1 end
