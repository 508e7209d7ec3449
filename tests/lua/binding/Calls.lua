-- Functions the binding tests call from C++ by dotted path.
Calls = {}

function Calls.Echo(...)
  return ...
end

function Calls.Describe(v)
  if type(v) == "table" then
    local parts = {}
    for i = 1, #v do parts[#parts + 1] = tostring(v[i]) end
    return "array:" .. table.concat(parts, ",")
  end
  return type(v) .. ":" .. tostring(v)
end

function Calls.Fail(message)
  local function inner() error(message) end
  inner()
end

function Calls.Version()
  return 1
end

Calls.notAFunction = 42
