// battlerun <record.json> <config-folder>: plays the record headless and prints the result list,
// the rows of the registry when the result came, and the battle's digest.
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>

#include "BattleRun.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: battlerun <record.json> <config-folder>\n");
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
        std::ostringstream text;
        text << in.rdbuf();
        Corvane::BattleRun::LoadConfig(argv[2]);
        std::fputs(Corvane::BattleRun::Report(Corvane::BattleRun::Play(text.str())).c_str(), stdout);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "battlerun: %s\n", e.what());
        return 1;
    }
}
