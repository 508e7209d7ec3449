{
  "demo": {
    "LoginUrl": "http://127.0.0.1:8080/login",
    "SysUrl": "http://127.0.0.1:8080",
    "SysUrl2": "http://127.0.0.1:8081",
    "AppId": "demo",
    "LogAK": "",
    "LogSK": "",
    "PackageName": "org.corvane.demo",
    "PlatformAndroid": "0",
    "ChannelIdAndroid": "7",
    "FBUrl": ""
  }
}
