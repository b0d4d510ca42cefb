// Precompiled header of the GUI libraries and their tests.
#pragma once
#include "pch_core.h"
#include <QtWidgets>
