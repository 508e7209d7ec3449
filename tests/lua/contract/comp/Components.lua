-- Arms every holder the component calls keep, each noting its calls in Comp.log as
-- "name arg arg ..." (a table argument noted as "table").
Comp = { log = {} }

local function note(...)
    local parts = {}
    for i = 1, select('#', ...) do
        local v = select(i, ...)
        parts[#parts + 1] = type(v) == 'table' and 'table' or tostring(v)
    end
    Comp.log[#Comp.log + 1] = table.concat(parts, ' ')
end

function Comp.Seen()
    local seen = table.concat(Comp.log, ',')
    Comp.log = {}
    return seen
end

Comp.pointerEvents = { 'BeginDragEvent', 'DragEvent', 'EndDragEvent', 'PointerClick', 'PointerDownEvent',
    'PointerEnterEvent', 'PointerExitEvent', 'PointerUpEvent' }

function Comp.ArmPointers(go)
    for _, name in ipairs(Comp.pointerEvents) do
        ZEL_Component['ZEL_UIHandler_Add' .. name](go, function(data) note(name, data) end)
    end
end

-- Click entries (kind 4).
function Comp.ArmTrigger(go)
    ZEL_Component.ZEL_EventTriggerCsListener_AddTriggerEntry(4, go, function(data) note('trigger', data) end)
end

-- 4 of 10 seconds left, a call every 2 seconds.
function Comp.ArmProgress(go)
    ZEL_Component.ZEL_UIProgress_TimeValue(go, 4, 10, 2, function(left) note('progress', left) end)
end

-- Ends 2 seconds after the server time; index 7.
function Comp.ArmTimer(go)
    ZEL_Component.ZEL_UITimer_Init(go, 100, 102, 7, function(index) note('timer', index) end)
end

function Comp.ArmLinks(go)
    ZEL_Component.ZEL_SText_AddClickEvent(go, function(name) note('link', name) end)
end

function Comp.ArmVideo(go)
    ZEL_Component.ZEL_PlayVideo(go, 'intro.mp4', function() note('video end') end,
        function() note('video prepared') end)
end

function Comp.ArmAll(objects)
    Comp.ArmPointers(objects.pad)
    Comp.ArmTrigger(objects.pad)
    Comp.ArmProgress(objects.bar)
    Comp.ArmTimer(objects.timer)
    Comp.ArmLinks(objects.label)
    Comp.ArmVideo(objects.video)
end
