-- Loaded again by a test to replace a module table; callers by path must see the new one at once.
Reloaded = { Version = function() return (ReloadCount or 0) end }
ReloadCount = (ReloadCount or 0) + 1
return Reloaded
