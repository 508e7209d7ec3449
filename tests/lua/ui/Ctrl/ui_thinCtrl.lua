-- Controller of a window whose modules define only Awake; its view raises in Awake.
ui_thinCtrl = { Awake = function() windowLog[#windowLog + 1] = "thinCtrl.Awake" end }
