#include "math/Wrap.h"
