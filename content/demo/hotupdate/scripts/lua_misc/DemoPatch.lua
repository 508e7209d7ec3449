-- The demo's patch note, as the hot update delivers it.
DemoPatch = DemoPatch or {}

function DemoPatch.Note()
    return "patch 1.0.1 (hot update)"
end

return DemoPatch
