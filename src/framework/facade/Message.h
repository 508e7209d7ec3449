#pragma once
#include <optional>

#include "framework/facade/Interfaces.h"

namespace Corvane {

// A named message with an optional body and type; what is not given stays null.
class Message : public IMessage {
public:
    explicit Message(std::string name, std::any body = {})
        : m_name(std::move(name)), m_body(std::move(body)) {}
    Message(std::string name, std::any body, std::string type)
        : m_name(std::move(name)), m_type(std::move(type)), m_body(std::move(body)) {}

    const std::string& Name() const override { return m_name; }
    const std::any& Body() const override { return m_body; }
    void SetBody(std::any body) override { m_body = std::move(body); }
    const std::string* Type() const override { return m_type ? &*m_type : nullptr; }
    void SetType(std::string type) override { m_type = std::move(type); }
    // "Notification Name: <name>\nBody:<body or null>\nType:<type or null>". A body is shown by its
    // text when it is a text or a number; any other object as "object".
    std::string ToString() const override;

private:
    std::string m_name;
    std::optional<std::string> m_type;
    std::any m_body;
};

}  // namespace Corvane
