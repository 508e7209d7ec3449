#pragma once
// The local key-value store of the client, on the engine's preferences. Keys the system uses:
//   "GameFrameRate" int 40|60   "Music" "Audio" "ClickEffect" "ShowBattleTips" "ShowHp" text,
//   "1"/empty/absent = on       "Language" decimal language id   "Agreement" "1"
//   "ServerId" int              "VQlogin" "VQlogin"+login type   "VQISFIRST" int 1
// Every Set, SetInt and DeleteKey is durable when it returns. Main thread.
#include <cstdint>
#include <string>
#include <string_view>

namespace Corvane {

class LocalSave {
public:
    static std::string Get(std::string_view key, std::string_view defaultValue);
    static int32_t GetInt(std::string_view key, int32_t defaultValue);
    // The writes answer whether the change reached the disk; a failure is logged by the store,
    // which keeps the value in memory for its next write.
    static bool Set(std::string_view key, std::string_view value);
    static bool SetInt(std::string_view key, int32_t value);
    static bool HasKey(std::string_view key);
    static bool DeleteKey(std::string_view key);

    // The on/off switches ("Music", "Audio", "ClickEffect", "ShowBattleTips", "ShowHp"): on when
    // the stored text is "1", empty or absent.
    static bool IsOn(std::string_view key);
};

}  // namespace Corvane
