#pragma once
#include "editor/pane.h"
