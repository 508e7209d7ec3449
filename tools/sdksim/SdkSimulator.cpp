/*
 * Plays the native side of the SDK bridge from a JSON scenario. CallActivity records each call,
 * then picks the answer by method name: a value returned at once, or a message through Send, which
 * logs it in sent_ and passes it to AndroidMessages for objectName_. Calls are recorded before
 * they are answered, so unknown methods show up in Lines too.
 */
#include "SdkSimulator.h"

#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace Corvane {

namespace Android = Engine::Android;
using Json = nlohmann::json;

namespace {

// The first argument as a login or bind kind key; "default" when there is none.
std::string KindKey(const Android::Args& args) {
    // Only an int32_t counts as a kind: -1 gives the key "-1", while a text argument gives
    // "default".
    if (!args.empty())
        if (const auto* kind = std::get_if<int32_t>(&args[0])) return std::to_string(*kind);
    return "default";
}

}  // namespace

// Anything but an object becomes an empty one, because the lookups by key with a default throw on
// other JSON types.
SdkSimulator::SdkSimulator(Json scenario, std::filesystem::path readFolder, std::string objectName)
    : scenario_(scenario.is_object() ? std::move(scenario) : Json::object()),
      readFolder_(std::move(readFolder)),
      objectName_(std::move(objectName)) {}

std::optional<Json> SdkSimulator::LoadScenario(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string();
        return std::nullopt;
    }
    // The extra parentheses keep this from being read as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded() || !value.is_object()) {
        error = file.string() + " is not a JSON object";
        return std::nullopt;
    }
    return value;
}

void SdkSimulator::Start() { Send("InitComplete", Text("channelId")); }

std::string SdkSimulator::Text(std::string_view key) const {
    auto it = scenario_.find(key);
    return it != scenario_.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void SdkSimulator::Send(std::string_view method, std::string text) {
    // Copies the text before the next line moves it away.
    sent_.push_back(std::string(method) + ":" + text);
    Android::AndroidMessages::Send(objectName_, std::string(method), std::move(text));
}

Android::Result SdkSimulator::CallActivity(std::string_view method, const Android::Args& args) {
    calls_.push_back({"", std::string(method), args});
    if (method == "InitSdk") {
        Start();
    } else if (method == "Login") {
        // The conditional makes a temporary copy, which the reference keeps alive to the end of
        // the branch.
        const Json& logins = scenario_.contains("login") ? scenario_["login"] : Json::object();
        const std::string key = KindKey(args);
        // Falls back from the kind to "default" to an empty object, which ends as OnLoginBack with
        // empty text. "fail" wins over "cancel", and "cancel" over "data".
        const Json entry = logins.contains(key) ? logins[key] : logins.value("default", Json::object());
        if (entry.contains("fail"))
            Send("OnLoginFail", entry["fail"].is_string() ? entry["fail"].get<std::string>() : "");
        else if (entry.value("cancel", false))
            Send("OnLoginCancel", "");
        else
            Send("OnLoginBack",
                 entry.contains("data") && entry["data"].is_string() ? entry["data"].get<std::string>() : "");
    } else if (method == "GetInfo") {
        const Json info = scenario_.value("info", Json());
        // An array goes out as its JSON text; an absent "info" gives the text "null".
        return info.is_string() ? info.get<std::string>() : info.dump();
    } else if (method == "GetNetworkState") {
        return Text("networkState");
    } else if (method == "getMac") {
        return Text("mac");
    } else if (method == "GetCountryCode") {
        return Text("countryCode");
    } else if (method == "HasSwitchAccount") {
        return scenario_.value("hasSwitchAccount", false);
    } else if (method == "LastLoginType") {
        return scenario_.value("lastLoginType", int32_t{0});
    } else if (method == "Bind") {
        if (scenario_.contains("linkResult")) {
            Send("OnCreateLinkingBack", Text("linkResult"));
        } else {
            // Unlike Login, a kind without its own token gets empty text, not the "default" entry.
            const Json tokens = scenario_.value("bindTokens", Json::object());
            const std::string key = KindKey(args);
            Send("OnBindBack",
                 tokens.contains(key) && tokens[key].is_string() ? tokens[key].get<std::string>() : "");
        }
    } else if (method == "PayFixed") {
        const Json pay = scenario_.value("payResult", Json::object());
        const std::string name = pay.value("method", std::string("OnPayBackVQ"));
        // Other method names in the scenario send nothing.
        if (name == "OnPayBack" || name == "OnPayBackVQ") Send(name, pay.value("text", std::string()));
    } else if (method == "queryPurchases") {
        Send("OnQueryLocalProducts", Text("products"));
    } else if (method == "DownloadApp") {
        // Queues all steps within this one call, in array order, skipping entries that are not
        // text.
        for (const Json& step : scenario_.value("downloadSteps", Json::array()))
            if (step.is_string()) Send("DownloadProgress", step.get<std::string>());
    } else if (method == "Logout") {
        // Logout stays silent without the key, whereas LogOut answers even then, with empty text.
        if (scenario_.contains("logout")) Send("LogoutBack", Text("logout"));
    } else if (method == "LogOut") {
        Send("WobLogOutBack", Text("logout"));
    } else if (method == "Read") {
        return Read(args);
    }
    return {};
}

Android::Result SdkSimulator::CallStatic(std::string_view className, std::string_view method,
                                         const Android::Args& args) {
    calls_.push_back({std::string(className), std::string(method), args});
    return {};
}

Android::Result SdkSimulator::Read(const Android::Args& args) const {
    const auto* text = args.empty() ? nullptr : std::get_if<std::string>(&args[0]);
    if (text == nullptr || readFolder_.empty()) return {};
    const std::filesystem::path path(*text);
    // A root name alone, as in "C:x" on Windows, is not absolute but would still replace the
    // folder when joined.
    bool escapes = path.empty() || path.is_absolute() || path.has_root_name() || path.has_root_directory();
    // Refuses ".." anywhere, even in "a/../b", which would stay inside the folder.
    for (const auto& part : path)
        if (part == "..") escapes = true;
    if (escapes) {
        Engine::Log::Warning("sdksim: Read refused outside its folder: " + *text);
        return {};
    }
    std::ifstream in(readFolder_ / path, std::ios::binary);
    // A file that does not open gives the same empty result as a refusal, but without the warning.
    if (!in) return {};
    return Android::Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> SdkSimulator::Lines() const { return Android::Describe(calls_); }

}  // namespace Corvane
