-- Node tables as the scripts see them. The test puts the page's node table component in the
-- global `page`, calls one function of T and reads `seen`.
T = {}
seen = {}

function CsCallLuaBtnClick(tbl, obj)
  seen[#seen + 1] = { tbl = tbl, name = obj.name }
end

function T.Fields()
  local t = page:CreateLuaGoTable()
  assert(type(t) == "table", "a table")
  assert(t.layer == 1, "a default page is Full: " .. tostring(t.layer))
  assert(t.gameObject.name == "page", "gameObject")
  assert(t.transform.gameObject.name == "page", "transform")
  assert(t.btn_ok ~= nil and t.btn_ok.gameObject.name == "@_btn_ok", "the button's field")
  assert(t.obj_item.name == "$_obj_item", "the nested node itself")
  assert(t.text_title == nil, "nodes of the nested table stay out")
  assert(page:CreateLuaGoTable() == t, "the same table on every call")
  keep = t
end

function T.SameTable()
  assert(page:CreateLuaGoTable() == keep, "kept across takes")
end

function T.Members()
  local t = page:CreateLuaGoTable()
  assert(page.goTable == t and page:GetLuaGoTable() == t, "goTable")
  local own = { mine = true }
  page:SetLuaGoTable(own)
  assert(page.goTable == own)
  page.goTable = t
  assert(page:GetLuaGoTable() == t)
  assert(page.Layer == 1)
  page.Layer = 3
  assert(page.Layer == 3)
  assert(page.ExistMask == false and page.autoSetExistMask == true)
  page.ExistMask = true
  page.autoSetExistMask = false
  assert(page.ExistMask == true and page.autoSetExistMask == false)
  assert(type(page.luaOnBtnClick) == "function", "the click function was fetched")
  local nodes = page:GetUiNodeArray()
  assert(#nodes == 2 and nodes[1].KeyName == "btn_ok" and nodes[2].KeyName == "obj_item", "node array")
  assert(nodes[2].Obj.name == "$_obj_item" and nodes[1].gameObject.name == "@_btn_ok")
  local dic = page:GetUiDic()
  assert(dic.btn_ok ~= nil and dic.obj_item ~= nil, "dictionary")
  assert(page:GetPath(t.btn_ok.transform) == "uiroot/page/@_btn_ok", "path")
  page:AddTrans()
  t._onclick = function() end
  page:Clear()
  assert(t._onclick == nil, "Clear empties _onclick")
  page:BindClick()
  assert(page == other, "one component, two userdata: equal")
  assert(page ~= stranger, "another component: not equal")
  local ok, err = pcall(function() page.Layer = 9 end)
  assert(not ok and err:find("Layer"), "a layer outside -1..4 is refused")
  page.Layer = 1
end

function T.DuplicateKeys()
  local ok, err = pcall(function() return page:GetUiDic() end)
  assert(not ok and err:find("repeated"), "a repeated key is an error to the caller: " .. tostring(err))
end

function T.ClickRaises()
  CsCallLuaBtnClick = function() error("boom in the click") end
end
