#pragma once
// The payloads of the update events for the login page: the state and progress of a check or a
// download run (UPDATE_STATE, UPDATE_PROGRESS) and the offer (UPDATE_SUBMIT).
#include <cstdint>

#include "framework/core/CallBack.h"

namespace Corvane {

enum class UpdateMsgType : int32_t {
    Extract = 0,
    ExtractOver = 1,
    Update = 2,
    UpdateOver = 3,
    Failed = 4,
    CheckUpdate = 5,
    DownloadApp = 6,
};

struct UpdateMsg {
    UpdateMsgType type = UpdateMsgType::Extract;
    float progress = 0;  // 0..1
};

struct UpdateSubmitInfo {
    bool state = false;      // the version document was read
    bool upVersion = false;  // an app download is due instead of a patch
    int64_t size = 0;        // bytes to download: the list sizes of the changed files
    CallBack callback;       // starts what is offered
};

}  // namespace Corvane
