-- The first script of the contract's host run: opens the call log, defines Main.
require("Common.CallLog")
Note("Main.lua")

function Main()
  Note("Main")
end
