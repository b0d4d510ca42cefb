#pragma once
#include "tests/support/AplicacaoTeste.h"
