-- The demo's game module: every function the start-up calls notes what it received, prints it,
-- and keeps it for XGame.Received(). Once the scripts have the game (UILaunch, or a notice of a
-- successful login) the demo plays its run: "Home" with the idle battle, one chapter stage
-- battle, back to "Home", the socket session, then the completion marker. Each step is reported
-- through Report (Main).
XGame = XGame or {}
XGame.received = {}

local function note(line)
    table.insert(XGame.received, line)
    print("[lua] XGame." .. line)
end

function XGame.RequireEx(name)
    package.loaded[name] = nil
    local ok, module = pcall(require, name)
    if ok then
        note("RequireEx " .. name)
        return module
    end
    note("RequireEx " .. name .. " failed: " .. tostring(module))
end

-- ---- the demo run ----

local Z = ZEL_IOSUtils

-- The player's heroes (player id, config row, formation slot) and the stage's monsters. The
-- same battle is kept as a battlerun record (content/demo/battles/stage.json): change both.
local HEROES = {
    {id = 1, unid = 10001, slot = 0},
    {id = 2, unid = 10002, slot = 1},
    {id = 3, unid = 10003, slot = 4},
}
local MONSTERS = {
    {id = 101, unid = 50001, slot = 0},
    {id = 102, unid = 50002, slot = 1},
    {id = 103, unid = 50003, slot = 3},
}
local STAGE = {exeClass = 0, chapterId = 1102, seed = 4242}
local CHAPTER_TYPE = 0  -- the battle type of chapter stages; its formation's first team plays idle

-- Limits of the waits, in seconds of game time: a step that does not come by then is an error.
local IDLE_SPAWN_LIMIT = 30
local IDLE_FIGHT_LIMIT = 60

local Demo = {started = false, rounds = 0, hits = 0, deaths = 0}
XGame.demo = Demo

-- Runs fn; an error is kept in XGame.demoError and raised again, so that the host logs it.
local function Guard(fn)
    local ok, err = xpcall(fn, debug.traceback)
    if not ok then
        XGame.demoError = XGame.demoError or tostring(err)
        print("[lua] demo failed: " .. tostring(err))
        error(err, 0)
    end
end

-- Calls fn after `seconds` of game time (a tween sequence of an interval and a callback).
local waiting = {}
local function After(seconds, fn)
    local sequence = TweenUtil.GetSequence()
    waiting[sequence] = true
    TweenUtil.AppendInterval(sequence, seconds)
    TweenUtil.AppendCallback(sequence, function()
        waiting[sequence] = nil
        Guard(fn)
    end)
end

-- Calls done() once check() holds, looking every `every` seconds; an error after `limit`.
local function WaitFor(what, every, limit, check, done)
    local waited = 0
    local function look()
        if check() then return done() end
        waited = waited + every
        if waited >= limit then error("demo: " .. what .. " not seen in " .. limit .. " s", 0) end
        After(every, look)
    end
    After(every, look)
end

local function Role(r)
    local data = RoleBaseData()
    data.heroId = r.id
    data.heroUnid = r.unid
    data.HGradeInt = 1
    data.HGradeClass = 0
    data.RoleAttrType = {1}
    return data
end

local function Team(list)
    local team = TeamData()
    for _, r in ipairs(list) do
        team:AddRole(Role(r))
        team:AddPos(r.slot, r.id)
    end
    return team
end

-- The ids of the hostile roles on the field (the idle battle's monsters at "Home").
local function Hostiles()
    local ids = {}
    for _, id in ipairs(Z.ZEL_CurrHostileTeam or {}) do
        if id ~= 0 then ids[id] = true end
    end
    return ids
end

local function Count(set)
    local n = 0
    for _ in pairs(set) do n = n + 1 end
    return n
end

local function ShowHome()
    Z.ZEL_SetScene("Home")
    Z.ZEL_ShowSimulate()
end

-- The nine battle callbacks. A battle drops them when it is cleared, so they are armed after
-- it is entered.
local function ArmBattle()
    Z.ZEL_RegisterUpdateHero(function() end)
    Z.ZEL_RegisterCheckBattle(function() Demo.hits = Demo.hits + 1 end)
    Z.ZEL_RegisterAfterBattle(function(won)
        Demo.rounds = Demo.rounds + 1
        Report("round", Demo.rounds .. " " .. (won and "won" or "lost"))
    end)
    Z.ZEL_RegisterBattleOver(function(results)
        Report("battle over", results)
        After(0.5, Demo.BackHome)
    end)
    Z.ZEL_RegisterNewRound(function() end)
    Z.ZEL_RegisterUseBigSkill(function() end)
    Z.ZEL_RegisterMoveDest(function() end)
    Z.ZEL_RegisterOneMonsterDied(function() Demo.deaths = Demo.deaths + 1 end)
    Z.ZEL_RegisterRoleAttrChanged(function() end)
end

function Demo.Start()
    if Demo.started then return end
    Demo.started = true
    Z.ZEL_InitRoles(Team(HEROES))
    for _, h in ipairs(HEROES) do Z.ZEL_InitFormation(CHAPTER_TYPE, h.slot, h.id) end
    Z.ZEL_ChapterId = STAGE.chapterId
    ShowHome()
    Report("home", "chapter level " .. STAGE.chapterId)
    WaitFor("the idle battle's monsters", 0.25, IDLE_SPAWN_LIMIT, function() return Count(Hostiles()) > 0 end,
        Demo.IdleSpawned)
end

-- The idle battle has fought once one of its first monsters has fallen.
function Demo.IdleSpawned()
    local first = Hostiles()
    Report("idle monsters spawned", Count(first))
    WaitFor("an idle monster's fall", 0.25, IDLE_FIGHT_LIMIT, function()
        local now = Hostiles()
        for id in pairs(first) do
            if not now[id] then return true end
        end
        return false
    end, Demo.EnterStage)
end

function Demo.EnterStage()
    Z.ZEL_HideSimulate()
    Z.ZEL_OpenArray(true, CHAPTER_TYPE, nil, 0, nil, nil)
    local info = BattleDataInfo()
    info.exeClass = STAGE.exeClass
    info.randIntSeed = STAGE.seed
    info.chapterId = STAGE.chapterId
    info:AddAtkTeam(Team(HEROES))
    info:AddDefTeam(Team(MONSTERS))
    local formation = {}
    for _, h in ipairs(HEROES) do formation[h.slot] = h.id end
    info.chapterFormation = formation
    Z.ZEL_EnterBattle(info)
    ArmBattle()
    Report("stage entered", "chapter level " .. STAGE.chapterId .. ", seed " .. STAGE.seed)
end

function Demo.BackHome()
    ShowHome()
    Report("back home", Demo.rounds .. " rounds, " .. Demo.hits .. " hits, " .. Demo.deaths .. " monsters fell")
    Network.RunSession(function()
        Guard(function() Report("demo complete", "ok") end)
    end)
end

-- ---- the start-up's calls ----

function XGame.OnInitOK(debug)
    note("OnInitOK " .. tostring(debug))
end

function XGame.UINotice(notice, state)
    note("UINotice " .. tostring(state) .. " " .. tostring(notice))
    -- A notice beside a successful login: the game goes on once it is shown.
    if tonumber(state) == 0 then Guard(Demo.Start) end
end

function XGame.UILaunch(...)
    note("UILaunch " .. select("#", ...))
    Guard(Demo.Start)
end

function XGame.OnApplicationPause(paused)
    note("OnApplicationPause " .. tostring(paused))
end

function XGame.OnApplicationQuit()
    note("OnApplicationQuit")
end

function XGame.Received()
    return table.concat(XGame.received, "\n")
end
