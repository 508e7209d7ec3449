-- A first script that forgets to define Main; the call log opens all the same, so any script run
-- after it would show.
ContractLog = {}

function Note(line)
  ContractLog[#ContractLog + 1] = line
  if HostProbe then HostProbe(line) end
end

Note("Main.lua")
