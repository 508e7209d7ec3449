/*
 * Tells foreign exceptions by their missing C++ type and cuts error texts to fit a fixed buffer.
 */
#include "engine/lua/GuardCall.h"

#include <cxxabi.h>

namespace Engine::Detail {

bool HandlingForeignException() { return abi::__cxa_current_exception_type() == nullptr; }

void CopyMessage(char* out, size_t size, const char* what) {
    if (what == nullptr) what = "";
    std::strncpy(out, what, size - 1);
    out[size - 1] = '\0';
}

}  // namespace Engine::Detail
