#pragma once
// The keyboard event the event system hands to the selected input field; defined with the
// engine's input in core.
#include "engine/core/KeyCode.h"
