#pragma once
// The argument bag of a notification: named values.
#include <any>
#include <map>
#include <string>
#include <vector>

namespace Corvane {

class EventParam {
public:
    EventParam() = default;
    // Alternating keys and values: keys at even positions must be strings (std::string or a
    // C string); a trailing key without value is ignored. A key that is not text or that
    // repeats throws std::invalid_argument.
    explicit EventParam(const std::vector<std::any>& args);

    // Sets or adds.
    void AddKey(const std::string& key, std::any data);
    // The value under `key`, or an empty value when absent.
    std::any GetData(const std::string& key) const;
    std::any Get(const std::string& key) const { return GetData(key); }
    std::any operator[](const std::string& key) const { return GetData(key); }
    bool IsExist(const std::string& key) const { return _argsDict.contains(key); }
    void Clear() { _argsDict.clear(); }

private:
    std::map<std::string, std::any> _argsDict;
};

}  // namespace Corvane
