-- What the state offers a downloaded script: no programs, no native code from disk, the rest kept.
local probe = {}
probe.path = package.path
probe.cpath = package.cpath
probe.loaders = #package.loaders
probe.loadlib = type(package.loadlib)
probe.execute = type(os.execute)
probe.popen = type(io.popen)
probe.ffi = pcall(require, "ffi")
-- Planted on the environment's paths by the test: neither may be found.
probe.planted = pcall(require, "corvane_planted")
local nativeOk, nativeError = pcall(require, "corvane_planted_native")
probe.native = nativeOk
probe.nativeError = tostring(nativeError)
-- Kept for the scripts.
probe.traceback = type(debug.traceback)
probe.open = type(io.open)
probe.time = type(os.time())
local chunk = loadstring(string.dump(function() return 7 end))
probe.bytecode = chunk ~= nil and chunk() == 7
Sandbox = probe
