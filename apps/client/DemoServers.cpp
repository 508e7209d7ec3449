/*
 * Brings up the loopback servers of a run from its settings, and redirects a server record's
 * addresses to an HTTP server. Start checks the hot-update set before it opens anything, then
 * creates the servers, tells the HTTP server which game server to name, and last adds the file
 * folder and login key. The returned object owns the servers, so they last as long as it keeps
 * them.
 */
#include "DemoServers.h"

#include <filesystem>
#include <stdexcept>

#include "DemoGame.h"
#include "framework/core/ScriptVersion.h"

namespace Corvane::Client {

std::string DemoServers::VersionDocument() {
    return "android/" + std::to_string(kScriptVersion) + "/hotupdate.json";
}

std::string HotUpdateFolder(const ClientSettings& settings) {
    if (!settings.hotUpdateFolder.empty()) return settings.hotUpdateFolder;
    // lexically_normal works on the text alone, without the file system: "content/package" gives
    // "content/hotupdate".
    return (std::filesystem::path(settings.packageFolder) / ".." / "hotupdate").lexically_normal().string();
}

std::unique_ptr<DemoServers> DemoServers::Start(const ClientSettings& settings, std::string& error) {
    const std::filesystem::path folder = HotUpdateFolder(settings);
    std::error_code ec;
    if (settings.update && !std::filesystem::is_regular_file(folder / VersionDocument(), ec)) {
        error = "hot-update set: " + (folder / VersionDocument()).string() + " missing";
        return nullptr;
    }
    auto servers = std::make_unique<DemoServers>();
    try {
        servers->http = std::make_unique<Loop::HttpServer>();
        if (settings.gameServer.empty()) {
            servers->game = std::make_unique<Loop::GameServer>();
            Loop::ServeDemoGame(*servers->game);
            // The game server is created first because its port is known only once it exists.
            servers->http->SetGamePort(servers->game->Port());
        } else {
            // Checked by the settings: "host:port".
            const size_t colon = settings.gameServer.rfind(':');
            servers->http->SetGameServer(settings.gameServer.substr(0, colon),
                                         uint16_t(std::stoi(settings.gameServer.substr(colon + 1))));
        }
    } catch (const std::exception& e) {
        // Returning destroys servers, and with it whichever server had already been created.
        error = std::string("demo servers: ") + e.what();
        return nullptr;
    }
    servers->http->ServeFiles(kResourcePath, folder);
    if (!settings.loginKey.empty()) servers->http->SetLoginKey(settings.loginKey);
    return servers;
}

std::string DemoServers::Describe() const {
    std::string text = "http 127.0.0.1:" + std::to_string(http->Port());
    if (game) text += ", game 127.0.0.1:" + std::to_string(game->Port());
    return text;
}

// The record JSON for base is wrapped as the single entry "at" so that the ordinary table parser
// can read it. The listed address fields are then copied through member pointers; a field not in
// the list keeps its value.
void PointRecordAt(ServerInfo& record, std::string_view base) {
    std::string error;
    const std::optional<ServerInfo::Table> table =
        ServerInfo::ParseTable(R"({"at":)" + Loop::HttpServer::RecordJson(base) + "}", error);
    if (!table || table->empty()) return;  // the loopback record always reads
    const ServerInfo& at = table->front().second;
    for (std::string ServerInfo::*field :
         {&ServerInfo::LoginUrl, &ServerInfo::LoginApi, &ServerInfo::ServerListApi, &ServerInfo::SysUrl,
          &ServerInfo::LaunchApi, &ServerInfo::GuidApi, &ServerInfo::FeedbackApi, &ServerInfo::NoticeApi,
          &ServerInfo::NoticeMainApi, &ServerInfo::ClickUrl, &ServerInfo::BindUrl, &ServerInfo::BindApi,
          &ServerInfo::PayVQApi, &ServerInfo::SysUrl2})
        record.*field = at.*field;
}

}  // namespace Corvane::Client
