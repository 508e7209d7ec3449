/*
 * Turns a scripted SDK operation and a publishing area into the arguments of one Android activity
 * call. FindSdkCall picks a row from a constant table, and BuildSdkArgs walks that row's argument
 * kinds in order, drawing each value from the caller's SdkInputs or from the AppConstLua settings.
 * The table alone decides order and kind, so a change for one area is a change of data, not of
 * code. SdkTotal supplies the product behind the three total kinds; ParseInt32 is a strict reader
 * for numbers that arrive as text.
 */
#include "net/sdk/SdkTables.h"

#include <charconv>

#include "framework/core/AppConstLua.h"

namespace Corvane {

const std::vector<SdkCallRow>& SdkCallTable() {
    using enum SdkArg;
    // The long lists shared by several areas.
    const std::vector<SdkArg> payShared = {Name,       Id,     Total,   ServerIdText, Order, UserId,
                                           ServerName, LvText, VipText, ResVersion,   Uname};
    // The area 0 row sends the eleven shared arguments and then BackUrl, Sign and OrderId,
    // fourteen in all. Appending them leaves the shared positions as they are in areas 2 and 4.
    std::vector<SdkArg> payOther = payShared;
    payOther.insert(payOther.end(), {BackUrl, Sign, OrderId});
    // Initialised on the first call and kept until the program ends, so the row pointers
    // FindSdkCall returns stay valid. The CollectData rows with an empty method are needed:
    // without the one for area 5, that area would fall back to the area 0 row and make its call.
    static const std::vector<SdkCallRow> table = {
        {"PayFixed", 1, "PayFixed", {Name, Id, Amount, Count, ServerIdText, Order}},
        {"PayFixed", 2, "PayFixed", payShared},
        {"PayFixed", 3, "PayFixed", {Id, OrderId}},
        {"PayFixed", 4, "PayFixed", payShared},
        {"PayFixed",
         5,
         "PayFixed",
         {UserId, Uname, LvText, ServerIdText, ServerName, Id, Name, TotalText, OrderId, VipText, Order}},
        {"PayFixed", 6, "PayFixed", {Name, Id, TotalCents, OrderId, UserId, BackUrl, Sign}},
        {"PayFixed", 16, "PayFixed", {Id, OrderId, ServerIdText, UserId, Order}},
        {"PayFixed", 17, "PayFixed", {OrderId, TotalText, Name, BackUrl, Order}},
        {"PayFixed",
         18,
         "PayFixed",
         {UserId, Lv, UserName, ServerName, ServerIdText, VipText, Id, TotalText, Name, Order}},
        {"PayFixed", 0, "PayFixed", payOther},

        {"CollectData", 1, "CollectData", {Type, UserId, UserName, ServerIdText, ServerName, Lv}},
        {"CollectData", 3, "CollectDataAdjust", {Type, Lv}},
        {"CollectData", 5, "", {}},
        {"CollectData", 13, "CollectData", {Type, AccountHead}},
        {"CollectData", 16, "", {}},
        {"CollectData", 17, "", {}},
        {"CollectData", 18, "", {}},
        {"CollectData",
         0,
         "CollectData",
         {Type, UserId, UserName, ServerIdText, ServerName, LvText, VipText, ResVersion}},

        {"Service", 5, "Service", {ResVersion, VipText, LvText, UserName, UserId, ServerName, ServerIdText}},
        {"Service", 16, "Center", {}},
        {"Center", 5, "Center", {UserId, UserName, LvText, ServerIdText, ServerName, VipText}},
        {"EnterGame", 5, "EnterGame", {UserId, ServerIdText, LvText, VipText}},
        {"KQAIHelper", 5, "ShowConversation", {Lv}},
        {"NAVERSDK", 16, "StartHome", {}},
        {"Agree", 16, "ShowAgree", {}},
        {"GetPushState", 16, "GetPushState", {Type}},
        {"SetPushState", 16, "SetPushState", {Type, State}},
        {"Ta", 17, "CollectData", {Json}},
        {"Ta", 18, "CollectData", {NameNumber, Json}},
    };
    return table;
}

// Unsigned multiplication wraps modulo 2^64, and the conversion back keeps the sign right: -2
// times 3 still gives -6.
int64_t SdkTotal(int64_t amount, int64_t count) {
    return static_cast<int64_t>(static_cast<uint64_t>(amount) * static_cast<uint64_t>(count));
}

std::optional<int32_t> ParseInt32(std::string_view text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    // from_chars accepts a leading minus but no plus sign or leading space, and it stops at the
    // first character it cannot use. The comparison with end therefore refuses "12a", which would
    // otherwise read as 12, and ec refuses 2147483648 as out of range.
    if (text.empty() || ec != std::errc() || at != end) return std::nullopt;
    return value;
}

// An exact area returns at once while an area 0 row is only remembered, so the order of the rows
// does not matter. PayFixed for area 7 gets the area 0 row; Center for area 7 has neither and
// gives null.
const SdkCallRow* FindSdkCall(std::string_view operation, int32_t area) {
    const SdkCallRow* other = nullptr;
    for (const SdkCallRow& row : SdkCallTable()) {
        if (row.operation != operation) continue;
        if (row.area == area) return &row;
        if (row.area == 0) other = &row;
    }
    return other;
}

Engine::Android::Args BuildSdkArgs(const std::vector<SdkArg>& args, const SdkInputs& in) {
    const int64_t total = SdkTotal(in.amount, in.count);
    Engine::Android::Args out;
    out.reserve(args.size());
    for (SdkArg arg : args) {
        // Each kind adds exactly one value, so the output lines up with args. There is no default
        // case: a new kind without a case here would add nothing and shift the arguments after it.
        switch (arg) {
            case SdkArg::Name:
                out.emplace_back(in.name);
                break;
            case SdkArg::Id:
                out.emplace_back(in.id);
                break;
            case SdkArg::Amount:
                out.emplace_back(in.amount);
                break;
            case SdkArg::Count:
                out.emplace_back(in.count);
                break;
            case SdkArg::Total:
                // Keeps the low 32 bits of the product, while TotalText writes all of its digits.
                out.emplace_back(static_cast<int32_t>(total));
                break;
            case SdkArg::TotalText:
                out.emplace_back(std::to_string(total));
                break;
            case SdkArg::TotalCents:
                // The factor is applied to the 64-bit total before narrowing: amount 6 and count 2
                // give 1200.
                out.emplace_back(static_cast<int32_t>(SdkTotal(total, 100)));
                break;
            case SdkArg::Order:
                out.emplace_back(in.order);
                break;
            case SdkArg::OrderId:
                out.emplace_back(in.orderid);
                break;
            case SdkArg::Uname:
                out.emplace_back(in.uname);
                break;
            case SdkArg::BackUrl:
                out.emplace_back(in.backUrl);
                break;
            case SdkArg::Sign:
                out.emplace_back(in.sign);
                break;
            case SdkArg::Lv:
                out.emplace_back(in.lv);
                break;
            case SdkArg::LvText:
                out.emplace_back(std::to_string(in.lv));
                break;
            case SdkArg::VipText:
                out.emplace_back(std::to_string(in.vip));
                break;
            case SdkArg::Type:
                out.emplace_back(in.type);
                break;
            case SdkArg::Json:
                out.emplace_back(in.json);
                break;
            case SdkArg::NameNumber:
                out.emplace_back(in.nameNumber);
                break;
            case SdkArg::State:
                out.emplace_back(in.state);
                break;
            case SdkArg::ServerIdText:
                out.emplace_back(std::to_string(AppConstLua::ServerId));
                break;
            case SdkArg::ServerName:
                out.emplace_back(in.serverName);
                break;
            case SdkArg::UserId:
                out.emplace_back(AppConstLua::UserId);
                break;
            case SdkArg::UserName:
                out.emplace_back(AppConstLua::UserName);
                break;
            case SdkArg::AccountHead:
                // Without an underscore find returns npos and substr takes the whole id: "ab_12"
                // gives "ab", while "ab12" stays whole.
                out.emplace_back(AppConstLua::AccountId.substr(0, AppConstLua::AccountId.find('_')));
                break;
            case SdkArg::ResVersion:
                out.emplace_back(in.resVersion);
                break;
        }
    }
    return out;
}

}  // namespace Corvane
