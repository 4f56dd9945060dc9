// A core file that reaches up to a control.
#include "toolkit/core/control.h"
#include "toolkit/controls/caption_button.h"
