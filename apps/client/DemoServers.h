#pragma once
// The servers of a run that names none (demo mode): the loopback HTTP server (the login reply,
// checked against the demo's signing key; the main notice; the launch-log and telemetry sinks;
// the hot-update set under "/res") and the loopback game server with the demo's session, both on
// 127.0.0.1 on ports the system picks. And the pointing of a server record at an HTTP server of
// that kind, demo or given.
#include <memory>
#include <string>
#include <string_view>

#include "ClientSettings.h"
#include "GameServer.h"
#include "HttpServer.h"
#include "framework/startup/ServerInfo.h"

namespace Corvane::Client {

class DemoServers {
public:
    // Where the demo HTTP server serves the hot-update set, and the document the set must hold.
    static constexpr std::string_view kResourcePath = "/res";
    static std::string VersionDocument();  // "android/<script version>/hotupdate.json"

    // Nothing, with `error` naming what is wrong, when the hot-update set is missing (update on)
    // or a server finds no port.
    static std::unique_ptr<DemoServers> Start(const ClientSettings& settings, std::string& error);

    // "http 127.0.0.1:<port>, game <host>:<port>"
    std::string Describe() const;

    std::unique_ptr<Loop::HttpServer> http;
    std::unique_ptr<Loop::GameServer> game;  // none when the settings name another game server
};

// Points every address of `record` at the loopback-kind HTTP server at `base`; its other fields
// (application and package names, keys) stay.
void PointRecordAt(ServerInfo& record, std::string_view base);

// The folder of the hot-update set: the setting, else "hotupdate" beside the package folder.
std::string HotUpdateFolder(const ClientSettings& settings);

}  // namespace Corvane::Client
