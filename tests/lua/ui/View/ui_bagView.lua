-- View module of the test window "ui_bag".
loads = loads + 1
ui_bagView = WindowRecorder("View")
