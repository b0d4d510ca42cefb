// Precompiled header of the test programs: the GUI headers and GoogleTest.
#pragma once
#include "pch_widgets.h"
#include <gtest/gtest.h>
