/*
 * Renders a message as labelled text, with "null" for an absent body or type.
 */
#include "framework/facade/Message.h"

#include <cstdint>

namespace Corvane {

namespace {
std::string BodyText(const std::any& body) {
    if (!body.has_value()) return "null";
    // The pointer form of any_cast yields null unless the stored type matches exactly, so a float
    // body ends as "object".
    if (auto* s = std::any_cast<std::string>(&body)) return *s;
    if (auto* c = std::any_cast<const char*>(&body)) return *c ? *c : "null";
    if (auto* i = std::any_cast<int32_t>(&body)) return std::to_string(*i);
    if (auto* l = std::any_cast<int64_t>(&body)) return std::to_string(*l);
    if (auto* b = std::any_cast<bool>(&body)) return *b ? "True" : "False";
    return "object";
}
}  // namespace

std::string Message::ToString() const {
    return "Notification Name: " + m_name + "\nBody:" + BodyText(m_body) +
           "\nType:" + (m_type ? *m_type : "null");
}

}  // namespace Corvane
