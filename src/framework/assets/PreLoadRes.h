#pragma once
// One row of the preloader's list: an asset name, its suffix and the key made of both.
#include <string>

namespace Corvane {

struct PreLoadRes {
    std::string name;
    std::string Suffix;
    std::string fullName;
};

}  // namespace Corvane
