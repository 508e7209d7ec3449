-- A table that only a weak table refers to, with the collector stopped: only a forced full
-- collection can take it.
collectgarbage("stop")
Weak = setmetatable({}, { __mode = "v" })
Weak.garbage = {}
