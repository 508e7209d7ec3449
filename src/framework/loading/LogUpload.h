#pragma once
// The click log of a page's button or toggle: from its first enable it reports each click of the
// button on its object, or each switch on of the toggle on its object, to the scripts'
// XGame.LogUpload(name, version, type). Main thread.
#include <cstdint>
#include <string>

#include "engine/core/MonoBehaviour.h"

namespace Corvane {

// What the click log listens to; other values (pages carry 3 and 4) hook nothing.
enum class OpType : int32_t { OnClick = 0, OnTog = 1 };

class LogUpload : public Engine::MonoBehaviour {
public:
    static constexpr const char* kScriptFunction = "XGame.LogUpload";

    std::string name;  // the event name
    OpType type = OpType::OnClick;
    int32_t version = 1;
    bool state = false;  // the toggle's last state seen

    void OnEnable() override;

    // A copy hooks its own object when it is first enabled.
    std::unique_ptr<Engine::Component> Clone() const override {
        auto copy = std::make_unique<LogUpload>(*this);
        copy->hooked_ = false;
        return copy;
    }

private:
    void Report() const;
    bool hooked_ = false;
};

}  // namespace Corvane
