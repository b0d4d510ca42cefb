#include "banking/LibAberturasBanking.h"

#include "client/LibAberturas.h"

using namespace Qt::StringLiterals;

void RegistraAberturasBanking() {
}
