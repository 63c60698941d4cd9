#include "game/core/screen_state.h"

FrontEndState frontEnd;
