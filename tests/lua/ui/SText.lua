-- The link callback of a rich text: keeps every link name it is called with.
STextLinks = { heard = {} }

function STextLinks.OnLink(name)
    table.insert(STextLinks.heard, name)
end
