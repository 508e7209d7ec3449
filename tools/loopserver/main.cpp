// loopserver: loopback servers for trying the client by hand. Prints "game <port>", "http <port>"
// and a "server.lua" record pointing at the HTTP server, and serves on 127.0.0.1 until standard
// input closes. "--echo" sends every frame back; "--demo" plays the demo's game session instead;
// "--files DIR" serves the files of DIR under "/res" (a hot-update set, as the demo's).
#include "DemoGame.h"
#include "GameServer.h"
#include "HttpServer.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    Loop::GameServer game;
    Loop::HttpServer http;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--echo") == 0) {
            game.SetEcho(true);
        } else if (std::strcmp(argv[i], "--demo") == 0) {
            Loop::ServeDemoGame(game);
        } else if (std::strcmp(argv[i], "--files") == 0 && i + 1 < argc) {
            http.ServeFiles("/res", argv[++i]);
        } else {
            std::fprintf(stderr, "usage: loopserver [--echo | --demo] [--files DIR]\n");
            return 2;
        }
    }
    http.SetGamePort(game.Port());
    std::printf("game %u\nhttp %u\n", unsigned(game.Port()), unsigned(http.Port()));
    std::printf("record %s\n", http.ServerRecordJson().c_str());
    std::fflush(stdout);
    for (std::string line; std::getline(std::cin, line);) {
    }
    return 0;
}
