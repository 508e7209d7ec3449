-- The call log every contract script appends to: a line is "<what ran>" or "<function> <arguments>".
-- HostProbe (when the test binds it) sees each line too, so calls into a closed state would show.
ContractLog = {}

function Note(line)
  ContractLog[#ContractLog + 1] = line
  if HostProbe then HostProbe(line) end
end
