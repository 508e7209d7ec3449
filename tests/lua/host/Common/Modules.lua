-- Uses each native module the host opens, and records what worked.
local cjson = require("cjson")
local safe = require("cjson.safe")
local lpeg = require("lpeg")
local socket = require("socket.core")
local checks = {}

local text = cjson.encode({ id = 7, name = "hero", tags = { "a", "b" } })
local back = cjson.decode(text)
checks.cjson = back.id == 7 and back.name == "hero" and back.tags[2] == "b"

local bad, err = safe.decode("{not json")
checks.safe = bad == nil and type(err) == "string"
checks.safeRoundTrip = safe.decode(safe.encode({ 1, 2, 3 }))[3] == 3

local number = lpeg.C(lpeg.R("09") ^ 1)
local date = number * "-" * number * "-" * number
local y, m, d = lpeg.match(date, "2026-12-27")
checks.lpeg = y == "2026" and m == "12" and d == "27" and lpeg.match(date, "x-1-2") == nil

local t = socket.gettime()
checks.clock = type(t) == "number" and t > 0

checks.bit = bit.band(0xF0, 0x3C) == 0x30 and bit.bor(1, 2) == 3 and bit.lshift(1, 4) == 16
  and bit.bxor(5, 1) == 4 and bit.tohex(255, 2) == "ff"

checks.pb = type(require("pb")) == "table"
checks.noFfi = package.loaded.ffi == nil and not pcall(require, "ffi")

ModuleChecks = checks
