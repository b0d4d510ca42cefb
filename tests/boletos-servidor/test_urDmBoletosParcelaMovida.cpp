// Two stations on one instalment: station A lists the instalments that may get a boleto, station B
// moves an instalment on (cancels, renegotiates, writes it off, discounts it, settles it, moves its
// due date), then A writes the boleto from its list. The boleto is refused with the instalment
// named, and nothing of it is written; a change that leaves the instalment open for a boleto on
// the same due date lets the boleto go.
#include "ApoioBoletos.h"

#include <QDate>

using namespace Qt::StringLiterals;
using namespace apoioboletos;

namespace {

class BoletoDeParcelaMovida : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        c_ = new TCenarioEmpresas();
        Cadastros(*c_);
    }
    static void TearDownTestSuite() {
        delete c_;
        c_ = nullptr;
    }
    TCenarioEmpresas& C() { return *c_; }
    static TCenarioEmpresas* c_;
};

TCenarioEmpresas* BoletoDeParcelaMovida::c_ = nullptr;

// Station A's list: the instalments of entity 100 that may get a boleto.
QList<int> Lista(TRemoteDataProvider& prov) {
    TClientDataSet ds(u"cdsParcelas"_s);
    Abre(prov, ds,
         {{u"iFk_Empresas", 1},
          {u"iFK_TituloReceber", 0},
          {u"iFK_Entidades", 100},
          {u"iFK_GrupoClientes", 0},
          {u"dEmissaoInicial", kZero},
          {u"dEmissaoFinal", kZero},
          {u"dVctoInicial", kZero},
          {u"dVctoFinal", kZero}});
    return Coluna(ds);
}

// Station A writes boleto `pk` for instalment `parcela` (100,00) as the generation does: due on the
// instalment's due date as listed, which the link carries. The first message of a refusal, "" when
// it went through.
QString GeraBoleto(TRemoteDataProvider& prov, int pk, int parcela, const QDate& vencimento) {
    TClientDataSet ds(u"cdsBoletos"_s), parcelas(u"cdsParcelas"_s), historico(u"cdsHistorico"_s);
    Abre(prov, ds, {{u"TipoSelect", 3}, {u"PK", -1}, {u"FK_EMPRESAS", 1}});
    parcelas.SetDataSetField(ds.FieldByName(u"QBoletoParcPagarReceber"));
    historico.SetDataSetField(ds.FieldByName(u"QHistoricoBoleto"));
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(pk);
    ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
    ds.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
    ds.FieldByName(u"FK_CARTEIRASCONTACORRENTE")->SetAsInteger(kCarteira32);
    ds.FieldByName(u"NOSSONUMERO")->SetAsString(QString::number(900000 + pk));
    ds.FieldByName(u"NUMERODOCUMENTO")->SetAsString(u"P%1"_s.arg(parcela));
    ds.FieldByName(u"VALOR")->SetAsCurrency(Currency::FromString(u"100"_s).value());
    ds.FieldByName(u"EMISSAO")->SetAsDateTime(FromQDate(QDate(2026, 3, 1)));
    ds.FieldByName(u"VENCIMENTO")->SetAsDateTime(FromQDate(vencimento));
    ds.Post();
    parcelas.Append();
    parcelas.FieldByName(u"PK")->SetAsInteger(pk);
    parcelas.FieldByName(u"FK_BOLETOS")->SetAsInteger(pk);
    parcelas.FieldByName(u"FK_PARCPAGARRECEBER")->SetAsInteger(parcela);
    TField* lido = parcelas.FieldByName(u"DATAVENCIMENTO");
    lido->SetReadOnly(false);
    lido->SetAsDateTime(FromQDate(vencimento));
    parcelas.Post();
    historico.Append();
    historico.FieldByName(u"PK")->SetAsInteger(pk);
    historico.FieldByName(u"FK_BOLETOS")->SetAsInteger(pk);
    historico.FieldByName(u"FK_STATUSBOLETO")->SetAsInteger(1);
    historico.FieldByName(u"DATA")->SetAsDateTime(FromQDate(QDate(2026, 3, 2)));
    historico.Post();
    return ErroAplicacao(prov, ds);
}

TEST_F(BoletoDeParcelaMovida, ABoletoFollowsTheInstalmentAsItIsWhenWritten) {
    enum class Movimento { Ocorrencia, Liquida, Vencimento };
    struct Caso {
        const char* nome;
        Movimento movimento;
        int status;           // the occurrence B writes
        const char16_t* erro; // A's refusal ("" when the boleto goes)
    };
    const Caso casos[] = {
        {"cancelada", Movimento::Ocorrencia, 8,
         u"A parcela P%1 está agora na situação Cancelado e não recebe boleto. Pesquise as parcelas "
         u"novamente."},
        {"renegociada", Movimento::Ocorrencia, 7, u"A parcela P%1 está agora na situação Renegociado"},
        {"perdida", Movimento::Ocorrencia, 9, u"A parcela P%1 está agora na situação Perda"},
        {"descontada", Movimento::Ocorrencia, 2,
         u"A parcela P%1 está agora na situação Duplicata Descontada"},
        {"liquidada", Movimento::Liquida, 0, u"A parcela P%1 está agora na situação Liquidado"},
        {"vencimento movido", Movimento::Vencimento, 0,
         u"O vencimento da parcela P%1 foi alterado para 11/05/2026 por outro usuário. Pesquise as parcelas "
         "novamente."},
        {"em cobrança", Movimento::Ocorrencia, 4, u""},
    };
    auto a = C().EntraMaria(u"DmCadBoletos"_s, u"dspParcPagarReceber"_s);
    auto boletos = a->Provedor(u"dspCadBoletos"_s);
    int pk = 5000;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        pk += 10;
        const QDate vencimento(2026, 4, 10);
        ParcelaBoleto(C(), pk, pk, vencimento);
        ASSERT_TRUE(Lista(*a->prov).contains(pk));
        // B moves the instalment on
        switch (c.movimento) {
        case Movimento::Ocorrencia:
            TDados(C()).Ocorrencia(pk + 1, pk, c.status, QDate(2026, 3, 5));
            break;
        case Movimento::Liquida:
            C().Executa(
                u"execute block as begin\n"
                "insert into BAIXAPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, NUMEROBAIXA, DATABAIXA,\n"
                "  VALORPAGOBAIXA, SUPRIMEINSERTMVTOBANCO) values (%1, 1, 'R', %1, '2026-03-05', 100, 'S');\n"
                "insert into PARCELASPAGASBAIXA (PK, FK_BAIXAPAGARRECEBER, FK_PARCELAPAGARRECEBER,\n"
                "  FK_ENTIDADES, VALORJUROS, VALORDESCONTO, VALORABATIMENTOS, VALORMORA, VALORBAIXA,\n"
                "  BAIXATOTAL, VALORPARCELA, VALORPARCELAPAGO)\n"
                "  values (%1, %1, %2, 100, 0, 0, 0, 0, 100, 'S', 100, 100);\n"
                "end"_s.arg(pk + 1)
                    .arg(pk));
            break;
        case Movimento::Vencimento:
            C().Executa(u"update PARCPAGARRECEBER set DATAVENCIMENTO = '2026-05-11' where PK = %1"_s.arg(pk));
            break;
        }
        // A writes the boleto from its list
        const QString erro = GeraBoleto(*boletos, pk, pk, vencimento);
        const int gravados = C().Conta(
            u"select count(*) from BOLETOPARCPAGARRECEBER where FK_PARCPAGARRECEBER = %1"_s.arg(pk));
        if (QStringView(c.erro).isEmpty()) {
            EXPECT_EQ(erro, QString());
            EXPECT_EQ(gravados, 1);
        } else {
            EXPECT_TRUE(erro.contains(QString::fromUtf16(c.erro).arg(pk))) << erro.toStdString();
            EXPECT_EQ(gravados, 0);
            EXPECT_EQ(C().Conta(u"select count(*) from BOLETOS where PK = %1"_s.arg(pk)), 0);
        }
    }
}

} // namespace
