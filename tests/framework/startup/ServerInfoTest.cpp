/*
 * Checks how ServerInfo::ParseTable turns the JSON text of the server table into a list of keys
 * with records, and how Find looks a key up in it. One test covers the field names and defaults,
 * one the order and repeated keys, and one the refusals, where no table comes back and the error
 * text names the cause.
 */
#include <gtest/gtest.h>

#include "framework/startup/ServerInfo.h"

using namespace Corvane;

namespace {

TEST(ServerInfo, EveryFieldIsReadByItsName) {
    std::string error;
    // Each field has a text of its own, so two swapped fields would show. The unknown member with
    // nested content must be skipped without an error.
    const auto table = ServerInfo::ParseTable(R"({"s":{
        "PayVQApi":"pv","BindApi":"ba","BindUrl":"bu","SysUrl2":"s2","PackageName":"pn","AppId":"ai",
        "LogSK":"sk","LogAK":"ak","FBUrl":"fb","ChannelIdIos":"ci","PlatformIos":"pi","ChannelIdAndroid":"ca",
        "PlatformAndroid":"pa","NoticeMainApi":"nm","NoticeApi":"na","FeedbackApi":"fa","GuidApi":"ga",
        "LaunchApi":"la","SysUrl":"su","ServerListApi":"sl","ClickUrl":"cu","LoginApi":"lap","LoginUrl":"lu",
        "Name":"nn","Id":-7,"Unknown":{"deep":[1]}}})",
                                              error);
    ASSERT_TRUE(table) << error;
    const ServerInfo& s = table->at(0).second;
    EXPECT_EQ(s.Id, -7);
    // The pairs hold references into the parsed record, so the table has to live as long as this
    // list.
    const std::pair<const std::string&, const char*> fields[] = {
        {s.Name, "nn"},           {s.LoginUrl, "lu"},         {s.LoginApi, "lap"},       {s.ClickUrl, "cu"},
        {s.ServerListApi, "sl"},  {s.SysUrl, "su"},           {s.LaunchApi, "la"},       {s.GuidApi, "ga"},
        {s.FeedbackApi, "fa"},    {s.NoticeApi, "na"},        {s.NoticeMainApi, "nm"},   {s.PlatformAndroid, "pa"},
        {s.ChannelIdAndroid, "ca"}, {s.PlatformIos, "pi"},    {s.ChannelIdIos, "ci"},    {s.FBUrl, "fb"},
        {s.LogAK, "ak"},          {s.LogSK, "sk"},            {s.AppId, "ai"},           {s.PackageName, "pn"},
        {s.SysUrl2, "s2"},        {s.BindUrl, "bu"},          {s.BindApi, "ba"},         {s.PayVQApi, "pv"},
    };
    for (const auto& [field, want] : fields) EXPECT_EQ(field, want);
    // Absent and null fields keep their defaults.
    const auto empty = ServerInfo::ParseTable(R"({"e":{"Id":null,"Name":null}})", error);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->at(0).second.Id, 1);
    EXPECT_EQ(empty->at(0).second.Name, "");
}

TEST(ServerInfo, RecordsKeepTheOrderOfTheText) {
    std::string error;
    // alpha appears twice: it stays second, where it first stood, but its Id is 9 from the later
    // record and not 1.
    const auto table =
        ServerInfo::ParseTable(R"({"zeta":{"Id":3},"alpha":{"Id":1},"mid":{"Id":2},"alpha":{"Id":9}})", error);
    ASSERT_TRUE(table) << error;
    std::vector<std::pair<std::string, int32_t>> got;
    for (const auto& [key, info] : *table) got.emplace_back(key, info.Id);
    // A repeated key keeps its first place and takes its last record.
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int32_t>>{{"zeta", 3}, {"alpha", 9}, {"mid", 2}}));
    ASSERT_NE(ServerInfo::Find(*table, "mid"), nullptr);
    EXPECT_EQ(ServerInfo::Find(*table, "mid")->Id, 2);
    // An unknown key gives a null pointer, so callers have to test the result before using it.
    EXPECT_EQ(ServerInfo::Find(*table, "none"), nullptr);
}

TEST(ServerInfo, BadTablesAreRefusedWithTheReason) {
    // An Id must be a JSON integer within 32 bits: a quoted "1" and 1.5 are refused, and so are
    // 2147483648 and -2147483649, each one step outside the range.
    const std::pair<const char*, const char*> cases[] = {
        {"[1]", "not a JSON object of server records"},
        {R"({"a":1})", "the record \"a\" is not an object"},
        {R"({"a":{"Id":"1"}})", "the field Id of the record \"a\" is not a 32-bit integer"},
        {R"({"a":{"Id":2147483648}})", "the field Id of the record \"a\" is not a 32-bit integer"},
        {R"({"a":{"Id":-2147483649}})", "the field Id of the record \"a\" is not a 32-bit integer"},
        {R"({"a":{"Id":1.5}})", "the field Id of the record \"a\" is not a 32-bit integer"},
        {R"({"a":{"BindApi":5}})", "the field BindApi of the record \"a\" is not a text"},
    };
    for (const auto& [text, reason] : cases) {
        std::string error;
        EXPECT_FALSE(ServerInfo::ParseTable(text, error)) << text;
        EXPECT_EQ(error, reason) << text;
    }
    std::string error;
    // The outermost values that still fit must be accepted, which fixes the limit from the inside
    // as well.
    const auto edges = ServerInfo::ParseTable(R"({"a":{"Id":2147483647},"b":{"Id":-2147483648}})", error);
    ASSERT_TRUE(edges) << error;
    EXPECT_EQ(edges->at(0).second.Id, 2147483647);
    EXPECT_EQ(edges->at(1).second.Id, -2147483648);
}

}  // namespace
