/*
 * Collects machine facts from /proc, uname and the machine id file, and serves them through static
 * getters. Each getter reads the current world's DeviceInfo, or a host snapshot when no world
 * exists. A source that cannot be read leaves its field zero or empty instead of failing.
 */
#include "engine/core/DeviceInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/core/World.h"

namespace Engine {

namespace {
// The first number after "<key>" and ':' on a line of a /proc text file; 0 when absent.
double ProcValue(const char* file, const std::string& key) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // Matches by prefix, and a matching line without a colon or number is passed over in
        // favour of a later one.
        if (line.compare(0, key.size(), key) != 0) continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::istringstream value(line.substr(colon + 1));
        double v = 0;
        if (value >> v) return v;
    }
    return 0;
}
std::string FirstLine(const char* file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}
DeviceInfo* State() {
    World* w = World::Current();
    return w ? &w->platform().device : nullptr;
}
const DeviceInfo& Info() {
    // The host is read once, on the first query, even if a world supplies the answer.
    static const DeviceInfo host = DeviceInfo::FromHost();
    DeviceInfo* s = State();
    return s ? *s : host;
}
}  // namespace

DeviceInfo DeviceInfo::FromHost() {
    DeviceInfo info;
    // The cast truncates: 16318480 kB / 1024 is 15936.02, stored as 15936.
    info.systemMemorySize = int(ProcValue("/proc/meminfo", "MemTotal") / 1024.0);  // kB to MB
    // Taken from the first processor listed and rounded to nearest, so 2899.998 becomes 2900.
    info.processorFrequency = int(std::lround(ProcValue("/proc/cpuinfo", "cpu MHz")));
    // The standard library may answer 0 when the count is unknown.
    info.processorCount = int(std::thread::hardware_concurrency());
    utsname names{};
    if (uname(&names) == 0) {
        info.operatingSystem = std::string(names.sysname) + " " + names.release;
        info.deviceName = names.nodename;
        info.deviceModel = std::string("PC ") + names.machine;
    }
    info.deviceUniqueIdentifier = FirstLine("/etc/machine-id");
    std::ifstream cpu("/proc/cpuinfo");
    for (std::string line; std::getline(cpu, line);) {
        // The block repeats for each processor, so the loop stops at the first model line.
        if (line.rfind("model name", 0) != 0) continue;
        const size_t colon = line.find(':');
        // A missing colon passes npos along, so it and a blank value both leave processorType
        // empty.
        const size_t start = colon == std::string::npos ? colon : line.find_first_not_of(" \t", colon + 1);
        if (start != std::string::npos) info.processorType = line.substr(start);
        break;
    }
    return info;
}

int SystemInfo::systemMemorySize() { return Info().systemMemorySize; }
int SystemInfo::processorFrequency() { return Info().processorFrequency; }
int SystemInfo::processorCount() { return Info().processorCount; }
std::string SystemInfo::deviceModel() { return Info().deviceModel; }
std::string SystemInfo::deviceName() { return Info().deviceName; }
std::string SystemInfo::deviceUniqueIdentifier() { return Info().deviceUniqueIdentifier; }
std::string SystemInfo::operatingSystem() { return Info().operatingSystem; }
std::string SystemInfo::processorType() { return Info().processorType; }
std::string SystemInfo::deviceType() { return Info().deviceType; }
void SystemInfo::Set(DeviceInfo info) {
    // Without a world the new values are dropped; the host snapshot is never altered.
    if (DeviceInfo* s = State()) *s = std::move(info);
}

}  // namespace Engine
