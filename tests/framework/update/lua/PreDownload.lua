-- A game module's use of the background pre-download: ask, fetch, follow, pause.
PreDownload = { offers = {}, progress = {}, finished = 0 }

function PreDownload.Check()
    ZEL_IOSUtils.ZEL_CheckDownload(function(isWifi, size)
        table.insert(PreDownload.offers, tostring(isWifi) .. ":" .. tostring(size))
    end)
end

function PreDownload.Fetch()
    ZEL_IOSUtils.ZEL_UpdateResource(function()
        PreDownload.finished = PreDownload.finished + 1
    end, function(fraction)
        table.insert(PreDownload.progress, fraction)
    end)
end

-- The progress function is optional.
function PreDownload.FetchQuietly()
    ZEL_IOSUtils.ZEL_UpdateResource(function()
        PreDownload.finished = PreDownload.finished + 1
    end)
end

function PreDownload.SetPaused(paused)
    ZEL_IOSUtils.ZEL_PauseDownload = paused
end

function PreDownload.Paused()
    return ZEL_IOSUtils.ZEL_PauseDownload
end

function PreDownload.LastProgress()
    return PreDownload.progress[#PreDownload.progress]
end
