-- The demo's patch note: the hot update replaces this script bundle, and the client program
-- reports the note of the copy in use.
DemoPatch = DemoPatch or {}

function DemoPatch.Note()
    return "patch 1.0.0 (package)"
end

return DemoPatch
