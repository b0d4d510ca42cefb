#include "apps/Lumetra/AberturasLumetra.h"

#include "analysis/LibAberturasAnalise.h"
#include "banking/LibAberturasBanking.h"
#include "client/LibInicializacao.h"
#include "masterdata/LibAberturasMasterData.h"
#include "payables/LibAberturasPayables.h"
#include "reports/LibAberturasRelatorios.h"

void RegistraAberturasLumetra() {
    RegistraAberturasInicializacao();
    // The forms of each area register their openers; the menu enables the items that have one.
    RegistraAberturasMasterData();
    RegistraAberturasPayables();
    RegistraAberturasRelatorios();
    RegistraAberturasBanking();
    RegistraAberturasAnalise();
}
