// The demonstration data (demo/100_demonstracao.sql) as its registers would save it: a clerk who
// opens a demo record and saves it again must not be stopped by a field the data left empty.
#include "BancoTeste.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using dbteste::Consulta;

class DadosDemonstracaoTest : public dbteste::SuiteComBanco<dbteste::TipoBanco::Principal> {};

// The bank-account register requires the number, the type of account, the agency and the type of
// the PIX key; its new accounts say "N" to the batch code of the remittance.
TEST_F(DadosDemonstracaoTest, ContasCorrentesTemOsCamposObrigatoriosDoCadastro) {
    TCvTransaction tr(*db_, TransactionMode::ReadOnly);
    EXPECT_EQ(Consulta(tr, u"select list(CONTACORRENTE, ';') from (select CONTACORRENTE from CONTACORRENTE "
                           "order by PK)"_s)[0][0],
              u"56789;CAIXA"_s);
    EXPECT_EQ(Consulta(tr, u"select list(CONTACORRENTE, ';') from CONTACORRENTE where "
                           "coalesce(trim(CONTACORRENTE), '') = '' or FK_TIPOCONTA is null or FK_AGENCIAS is null or "
                           "FK_TIPOCHAVEPIX is null or GERACODIGOLOTEREMESSA is null or ATIVO is null"_s)[0][0],
              u"<null>"_s);
    tr.Rollback();
}

} // namespace
