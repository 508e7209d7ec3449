/*
 * Turns settings files and command-line flags into one checked settings object. Both sources pass
 * their keys through Apply, which converts a value, checks it and gives a reason when it does not
 * fit. Settings files are read first and the flags are laid over them; checks that span several
 * settings come last. On an error the caller gets a message and no half-read result: a file is
 * read into a copy, and the command line's settings are returned only when complete.
 */
#include "ClientSettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>

namespace Corvane::Client {

namespace {

// Carriage returns are stripped too, because the settings file is opened in binary mode, where a
// Windows line end leaves one behind. A text of blanks alone becomes empty.
std::string Trim(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t' || text[b] == '\r')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r')) --e;
    return std::string(text.substr(b, e - b));
}

// The whole text has to be the number: "60" reads, while "60x", " 60", "+60" and an empty text
// fail. A number too large for Int fails through ec, and out changes only on success. Callers name
// Int explicitly where plain literals would deduce a different type for the bounds than for out.
template <class Int>
bool ReadInt(const std::string& text, Int lo, Int hi, Int& out) {
    Int v{};
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// The comma operator stores the value and then returns true. The spelling is exact, so "On" or
// "yes" fails and leaves out as it was.
bool ReadSwitch(const std::string& text, bool& out) {
    if (text == "on" || text == "true" || text == "1") return out = true, true;
    if (text == "off" || text == "false" || text == "0") return out = false, true;
    return false;
}

// "host:port" with a port of 1 to 65535 and a host of letters, digits, '.', '-' or ':' ("[::1]").
bool ReadHostPort(std::string_view text) {
    // The last colon splits off the port, so "[::1]:8080" gives the host "[::1]" and the port
    // 8080.
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    uint16_t port = 0;
    // 70000 already fails as an overflow of the 16-bit type, and the lower bound turns away 0.
    if (!ReadInt<uint16_t>(std::string(text.substr(colon + 1)), 1, 65535, port)) return false;
    for (char c : text.substr(0, colon))
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != ':' && c != '[' && c != ']')
            return false;
    return true;
}

// "http://host:port", nothing after the port.
bool ReadHttpAddress(std::string_view text) {
    constexpr std::string_view scheme = "http://";
    return text.starts_with(scheme) && ReadHostPort(text.substr(scheme.size()));
}

// A scenario key: <key>.json in the first scenario folder that has it. Keys are plain names, so a
// setting never reaches outside those folders.
bool FindScenario(const std::string& key, std::string& file, std::string& why) {
    // A key that is not plain still goes through the loop below, because the names gathered there
    // make up the error message.
    const bool plain = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
    std::vector<std::string> known;
    for (const std::string& folder : ScenarioFolders()) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / (key + ".json");
        std::error_code ec;
        if (plain && std::filesystem::is_regular_file(candidate, ec)) {
            file = candidate.lexically_normal().string();
            return true;
        }
        // With the error code, a folder that cannot be opened yields no entries instead of an
        // exception.
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (entry.path().extension() == ".json") known.push_back(entry.path().stem().string());
    }
    // Directory order is unspecified; sorting gives the message a stable order.
    std::sort(known.begin(), known.end());
    why = "no scenario \"" + key + "\" (known: ";
    for (size_t i = 0; i < known.size(); ++i) why += (i ? ", " : "") + known[i];
    why += ")";
    return false;
}

// One setting; `base` resolves relative paths (empty: as given).
bool Apply(const std::string& key, const std::string& value, const std::filesystem::path& base,
           ClientSettings& s, std::string& why) {
    // Writes the field before the value is known to be usable, which works because both callers
    // drop the whole settings object on failure. With the base "conf", "../data" becomes "data";
    // an absolute path ignores the base.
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
    // The form many keys share: the reader succeeds, or the right-hand side notes the reason and
    // yields false. The lower bound of 1 matters to the frame loop, which divides by the rate.
    if (key == "frameRate") return ReadInt(value, 1, 240, s.frameRate) || (why = "not a rate of 1 to 240", false);
    if (key == "language")
        return ReadInt<int32_t>(value, 1, 9999, s.language) || (why = "not a language id", false);
    if (key == "demoLogin") return ReadSwitch(value, s.demoLogin) || (why = "not on or off", false);
    if (key == "demoState")
        return ReadInt<int32_t>(value, -9999, 9999, s.demoState) || (why = "not a login status", false);
    if (key == "loginReply") return path(s.loginReply);
    if (key == "login") {
        if (value != "reply" && value != "server" && value != "sdk" && value != "screen")
            return why = "not reply, server, sdk or screen", false;
        // The three flags are set together, so a later login value fully replaces an earlier one.
        // For "reply" all three are false.
        s.loginFromServer = value == "server";
        s.loginFromSdk = value == "sdk";
        s.loginOnScreen = value == "screen";
        return true;
    }
    if (key == "agree") return ReadSwitch(value, s.agree) || (why = "not on or off", false);
    if (key == "loginKey") {
        s.loginKey = value;
        return true;
    }
    if (key == "httpServer") {
        if (value == "demo" || value == "record") {
            s.httpServers = value == "demo" ? ClientSettings::HttpServers::Demo : ClientSettings::HttpServers::Record;
            // Drops an address that an earlier line or file may have given, so that mode and
            // address agree.
            s.httpServer.clear();
            return true;
        }
        if (!ReadHttpAddress(value)) return why = "not demo, record or http://host:port", false;
        s.httpServers = ClientSettings::HttpServers::Given;
        s.httpServer = value;
        return true;
    }
    if (key == "gameServer") {
        if (value == "demo") {
            s.gameServer.clear();
            return true;
        }
        if (!ReadHostPort(value)) return why = "not demo or host:port", false;
        s.gameServer = value;
        return true;
    }
    if (key == "hotUpdate") return path(s.hotUpdateFolder);
    if (key == "area") return ReadInt<int32_t>(value, 1, 18, s.area) || (why = "not an area of 1 to 18", false);
    if (key == "sdk") return ReadSwitch(value, s.sdk) || (why = "not on or off", false);
    if (key == "sdkScenario") {
        // The name is kept as written for the settings line of the progress, while sdkScenario
        // gets the resolved file. "runs/a.json" is taken as a path, "a" is looked up as a.json in
        // the scenario folders, and "none" leaves the run without a scenario.
        s.sdkScenarioName = value;
        if (value == "none") {
            s.sdkScenario.clear();
            return true;
        }
        if (value.find('/') != std::string::npos || value.ends_with(".json")) return path(s.sdkScenario);
        return FindScenario(value, s.sdkScenario, why);
    }
    if (key == "update") return ReadSwitch(value, s.update) || (why = "not on or off", false);
    if (key == "demoNotice") {
        s.demoNotice = value;
        return true;
    }
    // Adds to the list instead of replacing it: listeners from a settings file stay, and those
    // from flags follow them.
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

// Searched in this order, so a key present in both folders gives the file of the first.
std::vector<std::string> ScenarioFolders() {
    return {std::string(CORVANE_SOURCE_DIR) + "/tools/sdksim/scenarios", std::string(CORVANE_SOURCE_DIR) + "/content/demo"};
}

bool ReadSettingsFile(const std::string& path, ClientSettings& settings, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    // Relative paths in the file start from the file's own folder, not from the working directory.
    const std::filesystem::path base = std::filesystem::path(path).parent_path();
    ClientSettings result = settings;  // nothing applied unless the whole file reads
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before blank and comment lines are skipped, so that an error names the line's
        // real position in the file.
        ++number;
        const std::string text = Trim(line);
        if (text.empty() || text[0] == '#') continue;
        // The first '=' splits the line and later ones belong to the value: "demoNotice = a=b"
        // gives "a=b".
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
        // Several files are applied in the order given, a later one over an earlier one.
        if (!ReadSettingsFile(args[i + 1], settings, error)) return std::nullopt;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag.rfind("--", 0) != 0 || i + 1 >= args.size()) {
            error = flag + ": unknown or without a value";
            return std::nullopt;
        }
        // Steps onto the value, so that the loop's own increment lands on the next flag.
        const std::string value = args[++i];
        // The first pass has read this file already; reading it again here would undo flags that
        // stand before it.
        if (flag == "--settings") continue;
        if (flag == "--frames") {
            int64_t n = 0;
            if (!ReadInt<int64_t>(value, 1, int64_t(1) << 40, n)) {
                error = "--frames: not a positive count";
                return std::nullopt;
            }
            // A frame count also turns off the pacing to real time, as a step or state to wait for
            // does.
            settings.frames = n;
            continue;
        }
        if (flag == "--until-state") {
            settings.untilState = value;
            continue;
        }
        if (flag == "--until") {
            settings.untilStep = value;
            continue;
        }
        std::string why;
        // Cutting the two dashes makes "--area" the key "area". The empty base leaves relative
        // paths as given, so unlike those in a settings file they start from the working
        // directory.
        if (!Apply(flag.substr(2), value, {}, settings, why)) {
            error = flag + ": " + why;
            return std::nullopt;
        }
    }
    // Settings that only mean something together.
    if (!settings.gameServer.empty() && settings.httpServers != ClientSettings::HttpServers::Demo) {
        error = "gameServer: needs httpServer = demo (another HTTP server's login reply names its game server)";
        return std::nullopt;
    }
    // Tested after both passes because the two parts may come from different places, such as the
    // login mode from a file and the scenario from a flag. Without a scenario no simulator is
    // created, and the login scene then adds neither a login page nor the demo login.
    if (settings.loginOnScreen && settings.sdkScenario.empty()) {
        error = "login: screen needs an sdkScenario (the login screen logs in through the SDK bridge)";
        return std::nullopt;
    }
    return settings;
}

}  // namespace Corvane::Client
