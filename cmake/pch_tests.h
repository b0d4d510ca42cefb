// Precompiled header of the test programs: the GUI headers and GoogleTest. Not the Qt test header:
// what it declares depends on each program's own definitions (its folder, the network module).
#pragma once
#include "pch_widgets.h"
#include <gtest/gtest.h>
