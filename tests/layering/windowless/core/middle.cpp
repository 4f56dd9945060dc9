#include "editor/rules.h"
#include "editor/pane_parts.h"
#include "core/command.h"
