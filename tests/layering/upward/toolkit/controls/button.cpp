// A control that reaches up to a dialog and to the start-up.
#include "toolkit/core/control.h"

#include "toolkit/dialogs/message_box.h"
#include "toolkit/startup.h"
