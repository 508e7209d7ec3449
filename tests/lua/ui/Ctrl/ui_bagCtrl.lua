-- Controller module of the test window "ui_bag".
loads = loads + 1
ui_bagCtrl = WindowRecorder("Ctrl")
