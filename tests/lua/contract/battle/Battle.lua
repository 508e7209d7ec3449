-- The battle scripts' side of the facade: fills set-up records from the fixture battles' JSON,
-- enters them and notes every battle callback it gets in `got`, as "name arg1 arg2 ...".
local cjson = require("cjson")

got = {}
local function note(name, ...)
  local parts = {name}
  for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
  got[#got + 1] = table.concat(parts, ' ')
end

-- A noting function per holder; `tag` tells two registrations apart.
function Noter(name, tag)
  return function(...) note(tag and (name .. tag) or name, ...) end
end

local holders = {
  updateHero = "ZEL_RegisterUpdateHero",
  checkBattle = "ZEL_RegisterCheckBattle",
  afterBattle = "ZEL_RegisterAfterBattle",
  battleOver = "ZEL_RegisterBattleOver",
  newRound = "ZEL_RegisterNewRound",
  useBigSkill = "ZEL_RegisterUseBigSkill",
  moveDest = "ZEL_RegisterMoveDest",
  monsterDied = "ZEL_RegisterOneMonsterDied",
  attrChanged = "ZEL_RegisterRoleAttrChanged",
}

-- Arms every battle holder (or only `only`) with its noting function.
function ArmAll(tag, only)
  for name, member in pairs(holders) do
    if only == nil or only == name then ZEL_IOSUtils[member](Noter(name, tag)) end
  end
end

local function role(r)
  local data = RoleBaseData()
  data.heroId = r.heroId
  data.heroUnid = r.heroUnid
  data.HGradeInt = r.lv or 1
  data.HGradeClass = r.quality or 0
  data.RoleAttrType = {data.HGradeInt}
  return data
end

local function team(list)
  local t = TeamData()
  for _, r in ipairs(list) do
    t:AddRole(role(r))
    t:AddPos(r.slot, r.heroId)
  end
  return t
end

-- The set-up record of a fixture battle's JSON text.
function FillRecord(text)
  local j = cjson.decode(text)
  local info = BattleDataInfo()
  info.exeClass = j.exeClass or 0
  info.randIntSeed = j.randIntSeed or 0
  info.chapterId = j.chapterId or 0
  info.chapterStay = j.chapterStay or 0
  for _, t in ipairs(j.players or {}) do info:AddAtkTeam(team(t)) end
  for _, t in ipairs(j.playersDef or {}) do info:AddDefTeam(team(t)) end
  for _, r in ipairs(j.neutrals or {}) do info:AddNeutral(role(r)) end
  for _, a in ipairs(j.addAttr or {}) do info:AddAttr(a[1], a[2], a[3], a[4]) end
  for _, a in ipairs(j.addDefAttr or {}) do info:AddDefAttr(a[1], a[2], a[3], a[4]) end
  for _, s in ipairs(j.addSkill or {}) do info:AddSkill(s[1], s[2]) end
  for _, s in ipairs(j.addDefSkill or {}) do info:AddDefSkill(s[1], s[2]) end
  for _, s in ipairs(j.addNeutralSkill or {}) do info:AddNeutralSkill(s) end
  for _, o in ipairs(j.operations or {}) do info:AddOperationInfo(o[1], o[2]) end
  return info
end

-- Fills the record, arms the holders and enters the battle, as a battle page does.
function EnterFixture(text)
  local info = FillRecord(text)
  ZEL_IOSUtils.ZEL_EnterBattle(info)
  -- A battle drops the holders when it is cleared, so they are armed for each one.
  ArmAll()
  return info
end
