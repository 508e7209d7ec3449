-- A first script that forgets to define Main; the call log opens all the same, so any script run
-- after it would show.
require("Common.CallLog")
Note("Main.lua")
