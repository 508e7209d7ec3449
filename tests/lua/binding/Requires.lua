-- Loads modules through require and dofile, both served by the host's file utility.
local reloaded = require("Game.Reloaded")
local again = require("Game.Reloaded")
RequireSame = rawequal(reloaded, again)
dofile("Game/Reloaded.lua")
local ok, err = pcall(require, "Game.Absent")
RequireMissing = (not ok) and tostring(err)
local ok2, err2 = pcall(require, "../secret")
RequireRefused = (not ok2) and tostring(err2)
