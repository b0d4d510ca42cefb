// Two stations on one instalment: station A loads an instalment into the maintenance, station B
// moves it on (settles it, cancels, renegotiates, writes it off, discounts it, sends it to collection),
// then A confirms a new due date. A is refused with the instalment named and the due date stays; an
// instalment still open for payment (partly settled) takes A's date. Likewise the approval: an
// instalment approved from a list read before another station changed its value or due date, or
// took it out of the open ones, is refused with the instalment named; and a cancellation from a
// list read before another station discounted the instalment or sent it to collection.
#include "ApoioTitulos.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace apoiotitulos;
using cenario::TCenarioEmpresas;

namespace {

class ManutencaoParcelaMovida : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        c_ = new TCenarioEmpresas();
        TDados(*c_).Cadastros();
    }
    static void TearDownTestSuite() {
        delete c_;
        c_ = nullptr;
    }
    TCenarioEmpresas& C() { return *c_; }
    static TCenarioEmpresas* c_;
};

TCenarioEmpresas* ManutencaoParcelaMovida::c_ = nullptr;

TEST_F(ManutencaoParcelaMovida, ANewDueDateFollowsTheInstalmentAsItIsWhenWritten) {
    enum class Movimento { Ocorrencia, Liquida, LiquidaParte };
    struct Caso {
        const char* nome;
        Movimento movimento;
        int status;               // the occurrence B writes
        const char16_t* situacao; // the status A's refusal names ("" when the date is taken)
    };
    const Caso casos[] = {
        {"liquidada", Movimento::Liquida, 0, u"Liquidado"},
        {"cancelada", Movimento::Ocorrencia, 8, u"Cancelado"},
        {"renegociada", Movimento::Ocorrencia, 7, u"Renegociado"},
        {"perdida", Movimento::Ocorrencia, 9, u"Perda"},
        {"descontada", Movimento::Ocorrencia, 2, u"Duplicata Descontada"},
        {"em cobrança", Movimento::Ocorrencia, 4, u"Cobrança"},
        {"baixada em parte", Movimento::LiquidaParte, 0, u""},
    };
    auto a = C().EntraMaria(u"DmCadTitulosReceber"_s, u"dspManParcPagarReceber"_s);
    int pk = 7000;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        pk += 10;
        TDados(C()).Titulo(pk, 1, "R", QDate(2026, 3, 2));
        TDados(C()).Parcela(pk, pk, 1, QDate(2026, 4, 10), u"100"_s);
        // A loads the instalment
        TClientDataSet ds(u"cdsManParcPagarReceber"_s);
        Abre(*a->prov, ds, {{u"iPk", pk}});
        ASSERT_EQ(ds.RecordCount(), 1);
        // B moves it on
        switch (c.movimento) {
        case Movimento::Ocorrencia:
            TDados(C()).Ocorrencia(pk + 1, pk, c.status, QDate(2026, 3, 5));
            break;
        case Movimento::Liquida:
        case Movimento::LiquidaParte: {
            const bool total = c.movimento == Movimento::Liquida;
            TDados(C()).Baixa(pk + 1, 1, "R", QDate(2026, 3, 5));
            TDados(C()).Paga(pk + 1, pk + 1, pk, u"100"_s, total ? u"100"_s : u"40"_s, total);
            break;
        }
        }
        // A confirms a new due date
        ds.Edit();
        ds.FieldByName(u"DATAVENCIMENTO")->SetAsDateTime(FromQDate(QDate(2026, 5, 11)));
        ds.FieldByName(u"DATAPREVISAO")->SetAsDateTime(FromQDate(QDate(2026, 5, 11)));
        ds.Post();
        const TApplyResult r = a->prov->ApplyUpdates(ds.Delta(), 0);
        const QString mensagem = r.Errors.empty() ? QString() : r.Errors[0].Message;
        const int movida = C().Conta(
            u"select count(*) from PARCPAGARRECEBER where PK = %1 and DATAVENCIMENTO = '2026-05-11'"_s.arg(
                pk));
        if (QStringView(c.situacao).isEmpty()) {
            EXPECT_EQ(r.ErrorCount, 0) << mensagem.toStdString();
            EXPECT_EQ(movida, 1);
        } else {
            EXPECT_EQ(r.ErrorCount, 1);
            EXPECT_TRUE(mensagem.contains(
                u"A parcela P%1 está agora na situação %2 e não admite manutenção."_s.arg(pk).arg(
                    QString::fromUtf16(c.situacao))))
                << mensagem.toStdString();
            EXPECT_EQ(movida, 0);
        }
    }
}

TEST_F(ManutencaoParcelaMovida, AnApprovalFollowsTheInstalmentAsItIsWhenWritten) {
    struct Caso {
        const char* nome;
        const char16_t* movimento; // what B does to instalment %1 (SQL)
        const char16_t* recusa;    // A's refusal ("" when approved)
    };
    const Caso casos[] = {
        {"vencimento movido", u"update PARCPAGARRECEBER set DATAVENCIMENTO = '2026-07-11' where PK = %1",
         u"A parcela P%1 foi alterada por outro usuário: agora vale 250,00 e vence em 11/07/2026. Pesquise "
         u"as "
         "parcelas novamente."},
        {"valor mudado",
         u"update PARCPAGARRECEBER set VALORPARCELA = 2500, VALORTOTAL = 2500, VALOREMABERTOPARCELA = 2500 "
         u"where PK = %1",
         u"A parcela P%1 foi alterada por outro usuário: agora vale 2500,00 e vence em 10/06/2026."},
        {"cancelada",
         u"insert into HISTORICOPARCPAGARRECEBER (FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, DATA) "
         u"values (%1, 8, "
         "'2026-03-05')",
         u"A parcela P%1 está agora na situação Cancelado e não é aprovada. Pesquise as parcelas novamente."},
        {"observação escrita", u"update PARCPAGARRECEBER set OBSERVACAO = 'VISTA' where PK = %1", u""},
    };
    auto a = C().EntraMaria(u"DMAprovacaoTitulos"_s, u"dspAprovacaoTitulos"_s);
    int pk = 7500;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        pk += 10;
        TDados(C()).Titulo(pk, 1, "P", QDate(2026, 3, 2));
        TDados(C()).Parcela(pk, pk, 1, QDate(2026, 6, 10), u"250"_s);
        // A lists the instalments to approve
        TClientDataSet ds(u"cdsAprovacao"_s);
        Abre(*a->prov, ds,
             {{u"dVectoInicial", QDate(2026, 6, 1)},
              {u"dVectoFinal", QDate(2026, 6, 30)},
              {u"iFk_Empresas", 1},
              {u"cPagarReceber", u"P"_s},
              {u"iPkEntidades", 100}});
        ASSERT_TRUE(ds.Locate(u"PK"_s, pk));
        // B moves it on
        C().Executa(QString::fromUtf16(c.movimento).arg(pk));
        // A approves from its list
        ds.Edit();
        ds.FieldByName(u"APROVADO")->SetAsString(u"S"_s);
        ds.Post();
        const TApplyResult r = a->prov->ApplyUpdates(ds.Delta(), 0);
        const QString mensagem = r.Errors.empty() ? QString() : r.Errors[0].Message;
        const int aprovada =
            C().Conta(u"select count(*) from PARCPAGARRECEBER where PK = %1 and APROVADO = 'S'"_s.arg(pk));
        if (QStringView(c.recusa).isEmpty()) {
            EXPECT_EQ(r.ErrorCount, 0) << mensagem.toStdString();
            EXPECT_EQ(aprovada, 1);
        } else {
            EXPECT_EQ(r.ErrorCount, 1);
            EXPECT_TRUE(mensagem.contains(QString::fromUtf16(c.recusa).arg(pk))) << mensagem.toStdString();
            EXPECT_EQ(aprovada, 0);
        }
    }
}

TEST_F(ManutencaoParcelaMovida, ACancellationFollowsTheInstalmentAsItIsWhenWritten) {
    struct Caso {
        const char* nome;
        int status;             // the occurrence B writes
        const char16_t* recusa; // A's refusal ("" when cancelled)
    };
    const Caso casos[] = {
        {"descontada", 2,
         u"A parcela P%1 está agora na situação Duplicata Descontada e não pode ser cancelada. Pesquise os "
         u"títulos "
         "novamente."},
        {"em cobrança", 4, u"A parcela P%1 está agora na situação Cobrança e não pode ser cancelada."},
        {"cancelada", 8, u"Existem ocorrências de:"},
        {"protestada", 6, u""},
    };
    auto a = C().EntraMaria(u"DMCancelaTitulos"_s, u"dspCancelaTitulos"_s);
    int pk = 7700;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        pk += 10;
        TDados(C()).Titulo(pk, 1, "R", QDate(2026, 3, 2), 101);
        TDados(C()).Parcela(pk, pk, 1, QDate(2026, 8, 10), u"100"_s);
        // A lists the instalments it may cancel
        TClientDataSet ds(u"cdsTitulos"_s);
        Abre(*a->prov, ds,
             {{u"iFk_Empresas", 1},
              {u"sPagarReceber", u"R"_s},
              {u"dEmissaoInicial", QDate(1899, 12, 30)},
              {u"dEmissaoFinal", QDate(1899, 12, 30)},
              {u"iPkEntidades", 101},
              {u"dVctoInicial", QDate(2026, 8, 10)},
              {u"dVctoFinal", QDate(2026, 8, 10)},
              {u"iFK_TipoPagto", 0},
              {u"iFK_Conta", 0},
              {u"sCancelados", u"N"_s}});
        ASSERT_TRUE(ds.Locate(u"PK"_s, pk));
        // B moves it on
        TDados(C()).Ocorrencia(pk + 1, pk, c.status, QDate(2026, 3, 5));
        // A cancels from its list
        TClientDataSet historico(u"cdsHistorico"_s);
        historico.SetDataSetField(ds.FieldByName(u"QHistorico"));
        historico.Append();
        historico.FieldByName(u"PK")->SetAsInteger(pk + 2);
        historico.FieldByName(u"FK_PARCPAGARRECEBER")->SetAsInteger(pk);
        historico.FieldByName(u"FK_STATUSPARCPAGARRECEBER")->SetAsInteger(8);
        historico.FieldByName(u"DATA")->SetAsDateTime(FromQDate(QDate(2026, 3, 7)));
        historico.Post();
        const TApplyResult r = a->prov->ApplyUpdates(ds.Delta(), 0);
        const QString mensagem = r.Errors.empty() ? QString() : r.Errors[0].Message;
        const int escrita =
            C().Conta(u"select count(*) from HISTORICOPARCPAGARRECEBER where PK = %1"_s.arg(pk + 2));
        const QString recusa = QString::fromUtf16(c.recusa);
        if (recusa.isEmpty()) {
            EXPECT_EQ(r.ErrorCount, 0) << mensagem.toStdString();
            EXPECT_EQ(escrita, 1);
        } else {
            EXPECT_EQ(r.ErrorCount, 1);
            EXPECT_TRUE(mensagem.contains(recusa.contains(u"%1"_s) ? recusa.arg(pk) : recusa))
                << mensagem.toStdString();
            EXPECT_EQ(escrita, 0);
        }
    }
}

} // namespace
