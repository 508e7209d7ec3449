-- The demo's main module: the host runs this file, then calls Main.

-- One progress line of the run. The client program binds ClientProgress; a host without it
-- (a test's) gets the line on standard output.
function Report(step, detail)
    detail = detail and tostring(detail) or ""
    if ClientProgress and ClientProgress.Step then
        ClientProgress.Step(step, detail)
    else
        print("[" .. step .. "] " .. detail)
    end
end

function Main()
    print("[lua] Main")
end
