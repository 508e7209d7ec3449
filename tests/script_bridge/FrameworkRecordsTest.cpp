// The framework records scripts reach directly, through the real host: the local store, the
// transform helpers and the server record.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Object.h"
#include "framework/core/LocalSave.h"
#include "framework/startup/ServerInfo.h"
#include "script_bridge/LuaHostFixture.h"

namespace Corvane {
namespace {

using Engine::GameObject;

// Drives bound records from Lua chunks and compares the outcome with the same data seen from C++,
// in both directions. Do and Eval run chunks that should work, while ErrorOf returns the message
// of one that should be refused, or an empty string. Values set before a group of refused calls
// are read again afterwards where a partial write would matter. Objects and records reach later
// chunks as Lua globals, so they must be set before the chunk that names them.
class FrameworkRecordsTest : public LuaHostFixture {
protected:
    std::string ErrorOf(const std::string& chunk) {
        auto r = host->State()->DoString(chunk);
        return r.Ok() ? std::string() : r.error;
    }
};

TEST_F(FrameworkRecordsTest, TheLocalStoreIsReadAndWrittenFromLua) {
    Do("LocalSave.Set('VQlogin', 'VQlogin3') LocalSave.SetInt('ServerId', 12)");
    EXPECT_EQ(LocalSave::Get("VQlogin", ""), "VQlogin3");
    EXPECT_EQ(LocalSave::GetInt("ServerId", 0), 12);
    LocalSave::Set("Agreement", "1");
    // Agreement was just stored from C++ as "1" and Language is not set, so the default is used
    // and the joined text is "1none".
    EXPECT_EQ(Eval("LocalSave.Get('Agreement', 'no') .. LocalSave.Get('Language', 'none')"), "1none");
    // 12 from the store plus the default -1 for the missing key gives 11.
    EXPECT_EQ(Eval("LocalSave.GetInt('ServerId', 0) + LocalSave.GetInt('Missing', -1)"), "11");
    EXPECT_EQ(Eval("LocalSave.HasKey('VQlogin')"), "true");
    Do("LocalSave.DeleteKey('VQlogin')");
    EXPECT_FALSE(LocalSave::HasKey("VQlogin"));
    EXPECT_EQ(Eval("type(LocalSave())"), "userdata");  // constructible, though all is static

    // The refused values include 1.5, which is no integer, and 2^31, which is 2147483648 and one
    // above the largest 32-bit integer. A number is not taken as a string, and the default of Get
    // may not be left out.
    for (const char* bad : {"LocalSave.SetInt('ServerId', 1.5)", "LocalSave.SetInt('ServerId', 2^31)",
                            "LocalSave.Set('ServerId', 3)", "LocalSave.Get('ServerId')", "LocalSave.HasKey()"}) {
        SCOPED_TRACE(bad);
        const std::string error = ErrorOf(bad);
        EXPECT_NE(error.find("LocalSave."), std::string::npos) << error;
    }
    // The two refused writes to this key must leave the earlier 12 in place.
    EXPECT_EQ(LocalSave::GetInt("ServerId", 0), 12);
}

TEST_F(FrameworkRecordsTest, TransformHelpersResetATransformAndFindByPath) {
    GameObject* top = GameObject::Create("Singleton");
    GameObject* child = GameObject::Create("Manager", top->transform());
    GameObject* leaf = GameObject::Create("Leaf", child->transform());
    // Both nodes get values that differ from the reset ones, so the zero position and unit scale
    // checked below can only come from Reset.
    for (GameObject* go : {child, leaf}) {
        go->transform()->SetLocalPosition({1, 2, 3});
        go->transform()->SetLocalScale({2, 2, 2});
    }
    SetGlobal("leaf", leaf->transform());

    EXPECT_EQ(Eval("TransformEx.Find('Singleton', 'Manager/Leaf').name"), "Leaf");
    // A missing child and a missing root both answer nil; only wrong arguments are errors.
    EXPECT_EQ(Eval("TransformEx.Find('Singleton', 'Manager/None')"), "nil");
    EXPECT_EQ(Eval("TransformEx.Find('Nowhere', 'Manager')"), "nil");
    // Find returns an object while Reset takes a transform, hence the added .transform; passing
    // the object itself is one of the refused calls below.
    Do("TransformEx.Reset(TransformEx.Find('Singleton', 'Manager').transform)");
    Do("TransformEx.Reset(leaf)");
    for (GameObject* go : {child, leaf}) {
        SCOPED_TRACE(go->name());
        EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 0);
        EXPECT_FLOAT_EQ(go->transform()->localScale().y, 1);
    }

    GameObject* gone = GameObject::Create("Gone");
    // Pushed while alive and destroyed afterwards, so Reset receives a reference to a dead
    // transform.
    SetGlobal("gone", gone->transform());
    Engine::Object::DestroyImmediate(gone);
    for (const char* bad : {"TransformEx.Reset(nil)", "TransformEx.Reset(5)", "TransformEx.Reset(gone)",
                            "TransformEx.Reset(TransformEx.Find('Singleton', 'Manager'))",  // an object
                            "TransformEx.Find('Singleton')", "TransformEx.Find(1, 'Manager')"}) {
        SCOPED_TRACE(bad);
        EXPECT_NE(ErrorOf(bad), "");
    }
    EXPECT_NE(ErrorOf("TransformEx.New()").find("TransformEx"), std::string::npos);  // statics only
}

// Every field of the server record, the log service's keys included, read and written by scripts.
TEST_F(FrameworkRecordsTest, EveryServerRecordFieldIsReadAndWritten) {
    const char* texts[] = {"Name",      "LoginUrl",  "LoginApi",        "ClickUrl",         "ServerListApi",
                           "SysUrl",    "LaunchApi", "GuidApi",         "FeedbackApi",      "NoticeApi",
                           "NoticeMainApi", "PlatformAndroid", "ChannelIdAndroid", "PlatformIos",
                           "ChannelIdIos",  "FBUrl",     "LogAK",    "LogSK",     "AppId",
                           "PackageName",   "SysUrl2",   "BindUrl",  "BindApi",   "PayVQApi"};
    // The record is a global, not a local, because each Do and Eval runs a chunk of its own.
    Do("record = ServerInfo() record.Id = 7");
    // Each value contains its field's name, so a setter or getter tied to the wrong field would
    // show up as another field's text.
    for (const char* field : texts) Do(std::string("record.") + field + " = '" + field + "-value'");

    lua_getglobal(L(), "record");
    ServerInfo* record = Engine::ToBound<ServerInfo>(L(), -1);
    // The pointer stays usable after the pop because the global still keeps the record from being
    // collected.
    lua_pop(L(), 1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Id, 7);
    EXPECT_EQ(record->LoginUrl, "LoginUrl-value");
    EXPECT_EQ(record->LogAK, "LogAK-value");
    EXPECT_EQ(record->LogSK, "LogSK-value");
    EXPECT_EQ(record->PayVQApi, "PayVQApi-value");
    // A write from C++ must be visible to the script, which shows that both sides share one record
    // and not copies.
    record->SysUrl2 = "https://logs.example";
    for (const char* field : texts) {
        SCOPED_TRACE(field);
        EXPECT_EQ(Eval(std::string("record.") + field),
                  std::string(field) == "SysUrl2" ? "https://logs.example" : std::string(field) + "-value");
    }
    EXPECT_EQ(Eval("record.Id"), "7");

    EXPECT_NE(ErrorOf("record.Id = 'seven'"), "");
    EXPECT_NE(ErrorOf("record.Id = 2^31"), "");
    EXPECT_NE(ErrorOf("record.LogAK = {}"), "");
    // The refused assignments, 2^31 being one too large for the id, leave both fields as they
    // were.
    EXPECT_EQ(record->Id, 7);
    EXPECT_EQ(record->LogAK, "LogAK-value");
}

}  // namespace
}  // namespace Corvane
