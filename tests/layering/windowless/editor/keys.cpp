#include "core/command.h"
#include "core/core.h"
