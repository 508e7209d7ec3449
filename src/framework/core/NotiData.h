#pragma once
// One event of the download queue: its name and its value.
#include <any>
#include <string>

namespace Corvane {

struct NotiData {
    std::string evName;
    std::any evParam;
};

}  // namespace Corvane
