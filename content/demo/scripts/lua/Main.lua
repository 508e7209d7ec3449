-- The demo's main module: the host runs this file, then calls Main.
function Main()
    print("[lua] Main")
end
