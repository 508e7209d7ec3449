// Developer aid placed in test scenes; nothing in the game's flow calls it.
#include "devtools/WebHelper.h"
