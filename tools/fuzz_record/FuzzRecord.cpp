// libFuzzer target for the battle tool's set-up record reader: any bytes are read into a record
// or refused with an exception, never a crash. The config tables are not loaded, so every role
// is refused as it would be for an unknown hero.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "BattleRun.h"
#include "battle/BattleLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Corvane;
    BattleLog::SetSink([](BattleLog::Level, const std::string&) {});
    try {
        BattleRun::Record(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const std::exception&) {
    }
    return 0;
}
