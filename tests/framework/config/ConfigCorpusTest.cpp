// The checked-in seeds of the config fuzz target through the target's body: one file per
// table of the load list, each loading in its own table, and damaged copies of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "framework/config/ConfigFuzzBody.h"

namespace {

std::map<std::string, std::string> Seeds() {
    std::map<std::string, std::string> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(CORVANE_CONFIG_SEEDS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        seeds[entry.path().filename().string()] = text.str();
    }
    return seeds;
}

TEST(ConfigCorpus, EveryTableHasASeedThatItLoads) {
    const auto seeds = Seeds();
    Corvane::ConfigMap map;
    map.Initialise();
    ASSERT_EQ(map.configList.size(), 24u);
    for (auto& [file, table] : map.configList) {
        SCOPED_TRACE(file);
        const auto it = seeds.find(file);
        ASSERT_NE(it, seeds.end()) << "no seed for the table";
        const Corvane::ConfigStatus status = table->Initialize(it->second);
        EXPECT_TRUE(status) << status.message;
        EXPECT_GT(ConfigFuzz::ProbeTables(it->second), 0);
    }
}

TEST(ConfigCorpus, DamagedSeedsNeverCrash) {
    std::mt19937 random(4321);  // fixed: the same inputs every run
    for (const auto& [name, seed] : Seeds()) {
        SCOPED_TRACE(name);
        for (std::size_t n : {std::size_t(0), std::size_t(1), seed.size() / 2, seed.size() - 1})
            ConfigFuzz::ProbeTables(std::string_view(seed).substr(0, n));
        for (int i = 0; i < 12; ++i) {
            std::string damaged = seed;
            const int flips = 1 + int(random() % 6);
            for (int k = 0; k < flips; ++k) damaged[random() % damaged.size()] = char(random());
            ConfigFuzz::ProbeTables(damaged);
        }
    }
}

}  // namespace
