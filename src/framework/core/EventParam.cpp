/*
 * Stores notification arguments in a map keyed by text; the constructor refuses a repeated key,
 * whereas AddKey overwrites the old value.
 */
#include "framework/core/EventParam.h"

#include <stdexcept>

namespace Corvane {

namespace {
std::string KeyText(const std::any& key) {
    if (const auto* s = std::any_cast<std::string>(&key)) return *s;
    if (const auto* c = std::any_cast<const char*>(&key); c != nullptr && *c != nullptr) return *c;
    throw std::invalid_argument("EventParam: a key is not text");
}
}  // namespace

EventParam::EventParam(const std::vector<std::any>& args) {
    // Stops before an unpaired last key: with three arguments only i = 0 runs, so args[2] is not
    // even checked for being text.
    for (size_t i = 0; i + 1 < args.size(); i += 2) {
        std::string key = KeyText(args[i]);
        if (!_argsDict.emplace(key, args[i + 1]).second) {
            throw std::invalid_argument("EventParam: the key \"" + key + "\" is given twice");
        }
    }
}

void EventParam::AddKey(const std::string& key, std::any data) { _argsDict[key] = std::move(data); }

std::any EventParam::GetData(const std::string& key) const {
    auto it = _argsDict.find(key);
    return it == _argsDict.end() ? std::any() : it->second;
}

}  // namespace Corvane
