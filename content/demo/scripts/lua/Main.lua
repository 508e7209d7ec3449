-- The demo's main module: the host runs this file, then calls Main.

-- One progress line of the run. The client program binds ClientProgress; a host without it
-- (a test's) gets the line on standard output. Every line is also kept in Reported, in order,
-- as "step: detail" (tests read it back).
Reported = Reported or {}

function Report(step, detail)
    detail = detail and tostring(detail) or ""
    table.insert(Reported, step .. ": " .. detail)
    if ClientProgress and ClientProgress.Step then
        ClientProgress.Step(step, detail)
    else
        print("[" .. step .. "] " .. detail)
    end
end

function Main()
    print("[lua] Main")
end
