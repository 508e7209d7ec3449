#pragma once
// The stand-in for the login page until it is built: on the login scene it hands a login reply
// (the file given, else the demo's own with the demo status) to the network manager's token
// callback, which the game manager installed, or, asked to log in at the server, sends the
// network manager's login request and lets its reply step deliver the answer. It follows the flow
// through its events: every patch offer is taken at once, a connection error or an app-update
// offer stops the run, and the resource start is checked (language, Lua state) and reported to
// the start-up funnel.
#include <any>
#include <cstdint>
#include <string>

#include "engine/core/MonoBehaviour.h"

namespace Corvane::Client {

class DemoLogin : public Engine::MonoBehaviour {
public:
    void Start() override;
    void OnDestroy() override;

    int32_t state = 0;
    std::string notice;
    std::string replyFile;  // empty: the demo's own reply
    bool fromServer = false;  // send the login request instead of handing a reply over
    bool fromSdk = false;     // the same, with the data of the SDK bridge's login

private:
    void Listen();
    void OnConnect(const std::any& data);
    void OnSubmit(const std::any& data);
    void OnState(const std::any& data);
    void OnOver(const std::any& data);
    bool listening_ = false;
};

}  // namespace Corvane::Client
