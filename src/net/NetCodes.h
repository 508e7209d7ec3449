#pragma once
// The two small vocabularies the start-up, the login screen, the SDK bridge and the socket share:
// launch-step codes, reported one by one to the telemetry service, and connection-error codes,
// the payload of the event ConectError that the login screen turns into a dialog.
#include <cstdint>

namespace Corvane {

struct LaunchStep {
    static constexpr int32_t NetworkStarted = 5001;          // the network manager has started
    static constexpr int32_t SdkInitWithChannel = 5002;      // the SDK initialised with a channel id
    static constexpr int32_t SdkLoginData = 5003;            // the SDK delivered login data
    static constexpr int32_t LoginSending = 5004;            // the login request is being sent
    static constexpr int32_t LoginAccepted = 5005;           // the login reply has status 0
    static constexpr int32_t ExtractStart = 5006;            // first-run extraction of the file list starts
    static constexpr int32_t ExtractDone = 5007;             // first-run extraction has finished
    static constexpr int32_t UpdateCheck = 5008;             // the update check starts
    static constexpr int32_t DownloadStart = 5009;           // the download of updated files starts
    static constexpr int32_t FirstFileDownloaded = 5010;     // the first updated file is in
    static constexpr int32_t FirstDownloadError = 5011;      // the first download error occurred
    static constexpr int32_t DownloadDone = 5012;            // every updated file is in
    static constexpr int32_t NoticeMainArrived = 5015;       // the main notice arrived
    static constexpr int32_t NoticeMainFailed = 5016;        // the main-notice request failed
    static constexpr int32_t SocketOpening = 5017;           // a socket connection is being opened
    static constexpr int32_t SocketConnected = 5018;         // the socket connection is established
    static constexpr int32_t LoginReplyEmpty = 5029;         // the login reply was empty
    static constexpr int32_t SocketFailed = 5030;            // the socket connection failed
    static constexpr int32_t SdkLoginFailed = 5031;          // the SDK login failed
    static constexpr int32_t SdkLoginCancelled = 5032;       // the player cancelled the SDK login
    static constexpr int32_t LoginStatus3 = 5033;            // the login reply has status 3
    static constexpr int32_t LoginStatus4 = 5034;            // the login reply has status 4
    static constexpr int32_t LoginStatusOther = 5035;        // another status, or a reply that does not read
    static constexpr int32_t SdkInitWithoutChannel = 5036;   // the SDK initialised without a channel id
    static constexpr int32_t LoginStatus5 = 5037;            // the login reply has status 5
};

struct ConnectError {
    static constexpr int32_t Accepted = -1;       // login accepted: only the loading indicator hides
    static constexpr int32_t Status4 = 2;         // the login reply has status 4
    static constexpr int32_t LoginFailed = 3;     // request failed; reply empty, unreadable or another status
    static constexpr int32_t SdkInitFailed = 4;   // the SDK failed to initialise
    static constexpr int32_t SdkEmptyLogin = 5;   // the SDK delivered empty login data
    static constexpr int32_t Status5 = 6;         // the login reply has status 5
};

}  // namespace Corvane
