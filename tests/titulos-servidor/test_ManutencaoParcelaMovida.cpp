// Two stations on one instalment: station A loads an instalment into the maintenance, station B
// moves it on (settles it, cancels, renegotiates, writes it off, discounts it, sends it to collection),
// then A confirms a new due date. A is refused with the instalment named and the due date stays; an
// instalment still open for payment (partly settled) takes A's date.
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
        int status;              // the occurrence B writes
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
        const int movida =
            C().Conta(u"select count(*) from PARCPAGARRECEBER where PK = %1 and DATAVENCIMENTO = '2026-05-11'"_s.arg(pk));
        if (QStringView(c.situacao).isEmpty()) {
            EXPECT_EQ(r.ErrorCount, 0) << mensagem.toStdString();
            EXPECT_EQ(movida, 1);
        } else {
            EXPECT_EQ(r.ErrorCount, 1);
            EXPECT_TRUE(mensagem.contains(u"A parcela P%1 está agora na situação %2 e não admite manutenção."_s.arg(pk).arg(
                QString::fromUtf16(c.situacao))))
                << mensagem.toStdString();
            EXPECT_EQ(movida, 0);
        }
    }
}

} // namespace
