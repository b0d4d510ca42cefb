// The upgrade of an older database to the delivered bank data: the delivered Sicredi 240 layouts
// as an older database has them (the number padded to 8 in the remittance, read at 38 over 8 in
// the return, no occurrence 28) and Banco do Nordeste's return without its rejection occurrences
// are mended; a layout of the user's own is left as it is, and a second run changes nothing.
#include "BancoTeste.h"

#include "db/CriaBancoDados.h"
#include "platform/firebird/Script.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using dbteste::Executa;

const QString kCampoAntigo =
    u"PadR(PadL(SoNumerico(NOSSONUMERO), 8, \"0\") || Left(DIGITOBOLETO, 1), 20, \" \")"_s;
const QString kCampoNovo =
    u"PadR(Right(DATAEMISSAO, 2) || \"2\" || PadL(SoNumerico(NOSSONUMERO), 5, \"0\") || Left(DIGITOBOLETO, 1), 20, \" \")"_s;

class AtualizacaoCobrancaBancos : public dbteste::SuiteComBanco<dbteste::TipoBanco::Principal> {
protected:
    void Roda() { ExecuteSqlScript(*db_, LeScriptBancoDados(u":/db/atualizacao/046_cobranca_bancos.sql"_s)); }
    // What the upgrade mends, read back.
    QString Estado() {
        return Um(
            u"select (select list(C.CALCULADO) from CAMPOSREMESSACNAB C join AREAREMESSACNAB A on A.PK = "
            "C.FK_AREAREMESSACNAB join CONFIGURACAOREMESSACNAB L on L.PK = A.FK_CONFIGURACAOREMESSACNAB "
            "where L.DESCRICAO = 'Sicredi - Remessa CNAB 240' and C.OBSERVACAO = '38-57') || ' / ' || "
            "(select NUMERODOCUMENTOCOLUNA || ',' || NUMERODOCUMENTOTAMANHO from CONFIGURACAORETORNOCNAB "
            "where DESCRICAO = 'Sicredi - Retorno CNAB 240' and PK > 1000000000) || ' / ' || "
            "coalesce((select list(O.CODIGO || ':' || O.FK_TIPOOCORRENCIARETORNOCNAB) from "
            "OCORRENCIASRETORNOCNAB O join CONFIGURACAORETORNOCNAB L on L.PK = O.FK_CONFIGURACAORETORNOCNAB "
            "where L.DESCRICAO = 'Sicredi - Retorno CNAB 240' and O.CODIGO = '28'), '') || ' / ' || "
            "(select count(*) from OCORRENCIASRETORNOCNAB O join CONFIGURACAORETORNOCNAB L on L.PK = "
            "O.FK_CONFIGURACAORETORNOCNAB where L.DESCRICAO = 'Banco do Nordeste - Retorno CNAB 400' and "
            "O.FK_TIPOOCORRENCIARETORNOCNAB = 2 and O.CODIGO between '51' and '72') || ' / ' || "
            "(select count(*) from OCORRENCIASRETORNOCNAB) from RDB$DATABASE"_s);
    }
};

TEST_F(AtualizacaoCobrancaBancos, BancoNovoJaTemOsLayoutsComoOBanco) {
    EXPECT_EQ(Estado().section(u" / "_s, 0, 3), kCampoNovo + u" / 41,5 / 28:8 / 22"_s);
    // nothing to mend: the upgrade leaves a new database as it is
    const QString antes = Estado();
    Roda();
    EXPECT_EQ(Estado(), antes);
}

TEST_F(AtualizacaoCobrancaBancos, BancoAntigoRecebeOsAcertos) {
    {
        TCvTransaction tr(*db_);
        // the older database's delivered rows
        Executa(tr, u"update CAMPOSREMESSACNAB set CALCULADO = :C where CALCULADO = :N"_s,
                {kCampoAntigo, kCampoNovo});
        Executa(tr,
                u"update CONFIGURACAORETORNOCNAB set NUMERODOCUMENTOCOLUNA = 38, NUMERODOCUMENTOTAMANHO = 8 "
                "where DESCRICAO = 'Sicredi - Retorno CNAB 240'"_s);
        Executa(tr, u"delete from OCORRENCIASRETORNOCNAB where FK_TIPOOCORRENCIARETORNOCNAB = 8 or "
                    "(CODIGO between '51' and '72' and FK_CONFIGURACAORETORNOCNAB = (select PK from "
                    "CONFIGURACAORETORNOCNAB where DESCRICAO = 'Banco do Nordeste - Retorno CNAB 400'))"_s);
        Executa(tr, u"delete from TIPOOCORRENCIARETORNOCNAB where PK = 8"_s);
        // a layout of the user's own, copied from the old Sicredi return
        Executa(
            tr,
            u"insert into CONFIGURACAORETORNOCNAB (PK, CODIGO, DESCRICAO, NUMERODOCUMENTOLINHA, "
            "NUMERODOCUMENTOCOLUNA, NUMERODOCUMENTOTAMANHO) values (500, 500, 'SICREDI DA EMPRESA', 1, 38, 8)"_s);
        tr.Commit();
    }
    const QString antigo = Estado();
    EXPECT_EQ(antigo.section(u" / "_s, 0, 3), kCampoAntigo + u" / 38,8 /  / 0"_s);
    Roda();
    const QString novo = Estado();
    EXPECT_EQ(novo.section(u" / "_s, 0, 3), kCampoNovo + u" / 41,5 / 28:8 / 22"_s);
    EXPECT_EQ(novo.section(u" / "_s, 4).toInt(), antigo.section(u" / "_s, 4).toInt() + 23);
    EXPECT_EQ(Um(u"select DESCRICAO from TIPOOCORRENCIARETORNOCNAB where PK = 8"_s),
              u"Débito de Tarifas/Custas"_s);
    EXPECT_EQ(
        Um(u"select NUMERODOCUMENTOCOLUNA || ',' || NUMERODOCUMENTOTAMANHO from CONFIGURACAORETORNOCNAB "
           "where PK = 500"_s),
        u"38,8"_s);
    EXPECT_EQ(Um(u"select count(*) from OCORRENCIASRETORNOCNAB where FK_CONFIGURACAORETORNOCNAB = 500"_s),
              u"0"_s);
    // a second run changes nothing
    Roda();
    EXPECT_EQ(Estado(), novo);
}

} // namespace
