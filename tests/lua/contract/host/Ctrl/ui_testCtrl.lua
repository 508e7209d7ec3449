-- The controller of the page "ui_test": notes every hook with its argument and completes a close
-- from OnCloseIng at once.
Note("Ctrl/ui_testCtrl.lua")
ui_testCtrl = PageRecorder("Ctrl")
