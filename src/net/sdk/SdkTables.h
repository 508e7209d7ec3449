#pragma once
// The outgoing calls of the SDK bridge as data: per operation and publishing area, the activity
// method and the order and kinds of its arguments. Area 0 is the row of every area without its
// own row; an operation with no row for an area (and no area-0 row) calls nothing there.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/android/AndroidJava.h"

namespace Corvane {

// Where one argument comes from, and its boxed kind.
enum class SdkArg {
    Name,          // text: product name
    Id,            // text: product id
    Amount,        // int: unit amount
    Count,         // int64: count
    Total,         // int: amount x count
    TotalText,     // text: amount x count
    TotalCents,    // int: amount x count x 100
    Order,         // text: the scripts' order text
    OrderId,       // text: the order id
    Uname,         // text: the name the scripts pass
    BackUrl,       // text
    Sign,          // text
    Lv,            // int
    LvText,        // text
    VipText,       // text
    Type,          // int
    Json,          // text
    NameNumber,    // int: the event name read as a number
    State,         // bool
    ServerIdText,  // text: the settings' server id
    ServerName,    // text: loading text 100018 with the server id
    UserId,        // text: the settings' user id
    UserName,      // text: the settings' user name
    AccountHead,   // text: the settings' account id up to its first "_"
    ResVersion,    // text: the installed resource version
};

// The values one call's arguments are taken from.
struct SdkInputs {
    std::string name, id, order, orderid, uname, backUrl, sign, json;
    int32_t amount = 0;
    int64_t count = 0;
    int32_t lv = 0;
    int32_t vip = 0;
    int32_t type = 0;
    int32_t nameNumber = 0;
    bool state = false;
    std::string serverName;
    std::string resVersion;
};

struct SdkCallRow {
    std::string_view operation;
    int32_t area;             // 0: every area without its own row
    std::string_view method;  // empty: nothing is called
    std::vector<SdkArg> args;
};

// Every row: "PayFixed", "CollectData", "Service", "Center", "EnterGame", "KQAIHelper",
// "NAVERSDK", "Agree", "GetPushState", "SetPushState", "Ta".
const std::vector<SdkCallRow>& SdkCallTable();
// The row of the operation for the area, or null.
const SdkCallRow* FindSdkCall(std::string_view operation, int32_t area);
// amount x count, wrapping (the counts come from the scripts: an overflow must not be undefined).
int64_t SdkTotal(int64_t amount, int64_t count);
// A whole decimal number in 32 bits ("12", "-3"); nothing for any other text.
std::optional<int32_t> ParseInt32(std::string_view text);
Engine::Android::Args BuildSdkArgs(const std::vector<SdkArg>& args, const SdkInputs& in);

}  // namespace Corvane
