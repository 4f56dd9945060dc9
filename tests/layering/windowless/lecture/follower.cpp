#include "toolkit/core/animation_clock.h"
#include "toolkit/controls/button.h"
