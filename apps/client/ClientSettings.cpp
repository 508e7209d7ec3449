#include "ClientSettings.h"

#include <charconv>
#include <filesystem>
#include <fstream>

namespace Corvane::Client {

namespace {

std::string Trim(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t' || text[b] == '\r')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r')) --e;
    return std::string(text.substr(b, e - b));
}

template <class Int>
bool ReadInt(const std::string& text, Int lo, Int hi, Int& out) {
    Int v{};
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool ReadSwitch(const std::string& text, bool& out) {
    if (text == "on" || text == "true" || text == "1") return out = true, true;
    if (text == "off" || text == "false" || text == "0") return out = false, true;
    return false;
}

// One setting; `base` resolves relative paths (empty: as given).
bool Apply(const std::string& key, const std::string& value, const std::filesystem::path& base,
           ClientSettings& s, std::string& why) {
    auto path = [&](std::string& field) {
        std::filesystem::path p(value);
        field = (p.is_relative() && !base.empty() ? base / p : p).lexically_normal().string();
        return !value.empty() || (why = "an empty folder", false);
    };
    if (key == "data") return path(s.dataFolder);
    if (key == "package") return path(s.packageFolder);
    if (key == "server") {
        s.server = value;
        return true;
    }
    if (key == "debug") return ReadSwitch(value, s.debug) || (why = "not on or off", false);
    if (key == "frameRate") return ReadInt(value, 1, 240, s.frameRate) || (why = "not a rate of 1 to 240", false);
    if (key == "language")
        return ReadInt<int32_t>(value, 1, 9999, s.language) || (why = "not a language id", false);
    if (key == "demoLogin") return ReadSwitch(value, s.demoLogin) || (why = "not on or off", false);
    if (key == "demoState")
        return ReadInt<int32_t>(value, -9999, 9999, s.demoState) || (why = "not a login status", false);
    if (key == "loginReply") return path(s.loginReply);
    if (key == "login") {
        if (value != "reply" && value != "server" && value != "sdk") return why = "not reply, server or sdk", false;
        s.loginFromServer = value == "server";
        s.loginFromSdk = value == "sdk";
        return true;
    }
    if (key == "area") return ReadInt<int32_t>(value, 1, 18, s.area) || (why = "not an area of 1 to 18", false);
    if (key == "sdk") return ReadSwitch(value, s.sdk) || (why = "not on or off", false);
    if (key == "sdkScenario") return path(s.sdkScenario);
    if (key == "update") return ReadSwitch(value, s.update) || (why = "not on or off", false);
    if (key == "demoNotice") {
        s.demoNotice = value;
        return true;
    }
    if (key == "pauseListener") {
        s.pauseListeners.push_back(value);
        return true;
    }
    if (key == "quitListener") {
        s.quitListeners.push_back(value);
        return true;
    }
    why = "unknown key";
    return false;
}

}  // namespace

bool ReadSettingsFile(const std::string& path, ClientSettings& settings, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    const std::filesystem::path base = std::filesystem::path(path).parent_path();
    ClientSettings result = settings;  // nothing applied unless the whole file reads
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const std::string text = Trim(line);
        if (text.empty() || text[0] == '#') continue;
        const size_t eq = text.find('=');
        const std::string where = path + " line " + std::to_string(number);
        if (eq == std::string::npos) {
            error = where + ": not \"key = value\"";
            return false;
        }
        const std::string key = Trim(std::string_view(text).substr(0, eq));
        const std::string value = Trim(std::string_view(text).substr(eq + 1));
        std::string why;
        if (!Apply(key, value, base, result, why)) {
            error = where + ": " + key + ": " + why;
            return false;
        }
    }
    settings = std::move(result);
    return true;
}

std::optional<ClientSettings> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    ClientSettings settings;
    // The settings file first, so that flags override it wherever they stand.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--settings") continue;
        if (i + 1 >= args.size()) {
            error = "--settings needs a file";
            return std::nullopt;
        }
        if (!ReadSettingsFile(args[i + 1], settings, error)) return std::nullopt;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag.rfind("--", 0) != 0 || i + 1 >= args.size()) {
            error = flag + ": unknown or without a value";
            return std::nullopt;
        }
        const std::string value = args[++i];
        if (flag == "--settings") continue;
        if (flag == "--frames") {
            int64_t n = 0;
            if (!ReadInt<int64_t>(value, 1, int64_t(1) << 40, n)) {
                error = "--frames: not a positive count";
                return std::nullopt;
            }
            settings.frames = n;
            continue;
        }
        if (flag == "--until-state") {
            settings.untilState = value;
            continue;
        }
        std::string why;
        if (!Apply(flag.substr(2), value, {}, settings, why)) {
            error = flag + ": " + why;
            return std::nullopt;
        }
    }
    return settings;
}

}  // namespace Corvane::Client
