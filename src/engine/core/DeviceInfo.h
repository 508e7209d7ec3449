#pragma once
// Facts about the device, as the engine reports them. Injected through WorldSettings (tests give
// fixed values); by default read from the host.
#include <string>

namespace Engine {

struct DeviceInfo {
    int systemMemorySize = 0;    // MB
    int processorFrequency = 0;  // MHz
    int processorCount = 0;
    std::string deviceModel;
    std::string deviceName;
    std::string deviceUniqueIdentifier;
    std::string operatingSystem;
    std::string processorType;
    std::string deviceType = "Desktop";  // Handheld, Console, Desktop or Unknown

    // This machine: memory from /proc/meminfo, frequency from /proc/cpuinfo, core count, uname.
    static DeviceInfo FromHost();
};

// The current world's device information (the host's when no world exists).
class SystemInfo {
public:
    static int systemMemorySize();
    static int processorFrequency();
    static int processorCount();
    static std::string deviceModel();
    static std::string deviceName();
    static std::string deviceUniqueIdentifier();
    static std::string operatingSystem();
    static std::string processorType();
    static std::string deviceType();
    // Replaces the current world's device information.
    static void Set(DeviceInfo info);
};

}  // namespace Engine
