#pragma once
// What the tests of the boleto and collection modules share: the company scenario served
// in-process (tests/support/CenarioEmpresas), the títulos helpers of the títulos tests, and the
// rows of a small collection world:
//   - the test schema's bank 1 (code 341) with its branch 10; accounts 21 (company 1, numbers its
//   remittances),
//     22 (company 1, does not) and 23 (company 2);
//   - wallets 31 (account 21), 32 (account 22), 33 (account 23);
//   - clients 100 ACME (financial e-mails "fin@acme.com.br" twice and "nf@acme.com.br" not
//     financial) and 101 BETA (no financial e-mail), from the títulos helpers.
#include "platform/core/Exceptions.h"
#include "platform/remote/CodigoDataRequest.h"
#include "tests/server/casos/ServerTestSupport.h"
#include "tests/titulos-servidor/ApoioTitulos.h"

#include <QDate>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>

#include "tests/support/ImpressaoTextos.h"

namespace apoioboletos {

using namespace Qt::StringLiterals;
using apoiotitulos::Abre;
using apoiotitulos::Coluna;
using apoiotitulos::TDados;
using cenario::TCenarioEmpresas;

inline const QDate kZero(1899, 12, 30);

inline constexpr int kConta21 = 21;
inline constexpr int kConta22 = 22;
inline constexpr int kConta23 = 23;
inline constexpr int kCarteira31 = 31;
inline constexpr int kCarteira32 = 32;
inline constexpr int kCarteira33 = 33;

// The register rows of the collection world, once per scenario.
inline void Cadastros(TCenarioEmpresas& c) {
    TDados(c).Cadastros();
    c.Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE, ATIVO, "
              u"GERACODIGOLOTEREMESSA,\n"
              "  ULTIMOCODIGOLOTEREMESSA) values (21, 1, 10, '1001', 'S', 'S', 0)"_s);
    c.Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE, ATIVO, "
              u"GERACODIGOLOTEREMESSA,\n"
              "  ULTIMOCODIGOLOTEREMESSA) values (22, 1, 10, '1002', 'S', 'N', 0)"_s);
    c.Executa(
        u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE, ATIVO) values (23, 2, 10, '2001', 'S')"_s);
    c.Executa(
        u"insert into CARTEIRASCONTACORRENTE (PK, FK_CONTACORRENTE, CODIGO, ATIVO) values (31, 21, 109, 'S')"_s);
    c.Executa(
        u"insert into CARTEIRASCONTACORRENTE (PK, FK_CONTACORRENTE, CODIGO, ATIVO) values (32, 22, 112, 'S')"_s);
    c.Executa(
        u"insert into CARTEIRASCONTACORRENTE (PK, FK_CONTACORRENTE, CODIGO, ATIVO) values (33, 23, 109, 'S')"_s);
    c.Executa(u"insert into ENTIDADESINTERNET (PK, FK_ENTIDADES, FK_TIPOENDERECOINTERNET, ENDERECOINTERNET, "
              u"FINANCEIRO)\n"
              "values (1, 100, 1, 'fin@acme.com.br', 'S')"_s);
    c.Executa(u"insert into ENTIDADESINTERNET (PK, FK_ENTIDADES, FK_TIPOENDERECOINTERNET, ENDERECOINTERNET, "
              u"FINANCEIRO)\n"
              "values (2, 100, 1, 'fin@acme.com.br', 'S')"_s);
    c.Executa(u"insert into ENTIDADESINTERNET (PK, FK_ENTIDADES, FK_TIPOENDERECOINTERNET, ENDERECOINTERNET, "
              u"FINANCEIRO)\n"
              "values (3, 100, 1, 'nf@acme.com.br', 'N')"_s);
    c.Executa(u"insert into ENTIDADESINTERNET (PK, FK_ENTIDADES, FK_TIPOENDERECOINTERNET, ENDERECOINTERNET, "
              u"FINANCEIRO)\n"
              "values (4, 101, 1, 'compras@beta.com.br', 'N')"_s);
}

// A receivable título of company `empresa` with one instalment `parcela` (document "P<parcela>")
// paid by boleto (kind 6).
inline void ParcelaBoleto(TCenarioEmpresas& c, int titulo, int parcela, const QDate& vencimento,
                          const QString& valor = u"100"_s, int entidade = 100, int empresa = 1,
                          const QDate& emissao = QDate(2026, 3, 1)) {
    TDados(c).Titulo(titulo, empresa, "R", emissao, entidade);
    TDados(c).Parcela(parcela, titulo, 1, vencimento, valor, {}, u", FK_TIPOPAGAMENTORECEBIMENTO"_s,
                      u", 6"_s);
}

// A boleto of company 1 written straight into the database, linked to `parcela` when not 0.
inline void Boleto(TCenarioEmpresas& c, int pk, int carteira, const QString& nossoNumero, int parcela = 0,
                   int entidade = 100, const QDate& vencimento = QDate(2026, 4, 10), int empresa = 1) {
    c.Executa(u"insert into BOLETOS (PK, FK_CARTEIRASCONTACORRENTE, FK_EMPRESAS, FK_ENTIDADES, NOSSONUMERO,\n"
              "  NUMERODOCUMENTO, VALOR, EMISSAO, VENCIMENTO)\n"
              "values (%1, %2, %3, %4, '%5', 'DOC%1', 100, '2026-03-01', '%6')"_s.arg(
                  QString::number(pk), QString::number(carteira), QString::number(empresa),
                  QString::number(entidade), nossoNumero, apoiotitulos::Data(vencimento)));
    if (parcela)
        c.Executa(
            u"insert into BOLETOPARCPAGARRECEBER (PK, FK_BOLETOS, FK_PARCPAGARRECEBER) values (%1, %1, %2)"_s
                .arg(QString::number(pk), QString::number(parcela)));
}

// A status row of a boleto's history (no batch), dated so that it is the boleto's latest.
inline void Status(TCenarioEmpresas& c, int pkHistorico, int boleto, int status, int dia) {
    c.Executa(
        u"insert into HISTORICOBOLETO (PK, FK_BOLETOS, FK_STATUSBOLETO, DATA) values (%1, %2, %3, '2026-03-%4')"_s
            .arg(QString::number(pkHistorico), QString::number(boleto), QString::number(status),
                 QString::number(dia)));
}

// The first message of a failed apply ("" when it went through).
inline QString ErroAplicacao(TRemoteDataProvider& prov, TClientDataSet& ds) {
    const TApplyResult r = prov.ApplyUpdates(ds.Delta(), 0);
    return r.ErrorCount == 0 ? QString() : r.Errors[0].Message;
}

} // namespace apoioboletos
