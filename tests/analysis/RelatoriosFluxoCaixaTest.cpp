// The cash flow's two printouts against golden text files, byte for byte: the synthetic one a line
// per day, the analytic one with its opening-balance box, a day block broken by a page end and a
// day whose only amount is the estimate (no block).
#include "analysis/RelatoriosFluxoCaixa.h"
#include "framework/LibAmbiente.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "reports/CLibRelatorio.h"
#include "reports/CvPrinter.h"
#include "reports/CvRenderizador.h"
#include "platform/print/SaidaImpressao.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_relatorios_fluxo_caixa {

using namespace Qt::StringLiterals;

namespace {

Currency R(const char* v) {
    return *Currency::FromString(QString::fromLatin1(v));
}

QByteArray Le(const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString Golden(const char* nome) {
    return QStringLiteral(LUMETRA_SOURCE_DIR "/tests/fixtures/fluxo/") + QString::fromLatin1(nome);
}

class RelatoriosFluxoCaixaTest : public ::testing::Test {
protected:
    TCvAmbiente salvo_;
    QTemporaryDir dir_;
    decltype(TCvRelatorio::DialogoConfiguracao) dialogo_ = TCvRelatorio::DialogoConfiguracao;
    decltype(TCvRelatorio::Relogio) relogio_ = TCvRelatorio::Relogio;
    decltype(TCvRelatorio::MostraArquivo) mostra_ = TCvRelatorio::MostraArquivo;

    void SetUp() override {
        salvo_ = *Ambiente;
        Ambiente->CodigoEmpresa = 1;
        Ambiente->NomeEmpresa = u"Empresa Teste"_s;
        Ambiente->NomeSistema = u"Lumetra"_s;
        Ambiente->VersaoSistema = u"2.50.000"_s;
        Ambiente->ImpressaoCancelada = false;
        TCvPrinter* p = CvPrinter();
        p->DefineCamada(std::make_unique<TCapturaRaw>());
        p->DefineRenderizador(std::make_unique<TRenderizadorGravador>());
        p->EstadoImpressora = 0;
        p->TipoDocumento = 0;
        p->DefineDriver(1);
        TCvRelatorio::DialogoConfiguracao = [](TConfiguracaoImpressao& c) {
            c.Driver = 1;
            c.Compacta = true;
            c.Copias = 1;
            c.SaidaImpressora = false;
            c.SaidaArquivo = true;
            return true;
        };
        TCvRelatorio::Relogio = [] { return QDateTime(QDate(2026, 3, 1), QTime(9, 30)); };
        TCvRelatorio::MostraArquivo = [](const QString&) {};
    }
    void TearDown() override {
        TCvRelatorio::DialogoConfiguracao = dialogo_;
        TCvRelatorio::Relogio = relogio_;
        TCvRelatorio::MostraArquivo = mostra_;
        *Ambiente = salvo_;
    }

    QByteArray Executa(TCvRelatorio& r, const QString& nome) {
        r.Data = QDate(2026, 3, 1);
        r.PerguntaNomeArquivo = false;
        r.NomeArquivo = dir_.filePath(nome);
        EXPECT_TRUE(r.Executa());
        return Le(r.NomeArquivo);
    }

    // Monday 2 March 2026 to Thursday 5 March: payables and receivables on Monday, only the
    // sales estimate on Tuesday, many receivables on Wednesday, nothing on Thursday.
    static std::vector<TDiaFluxo> Dias() {
        std::vector<TDiaFluxo> dias(4);
        for (int i = 0; i < 4; ++i) dias[size_t(i)].Data = QDate(2026, 3, 2).addDays(i);
        dias[0].TitulosEntrada = R("150.00");
        dias[0].DespesasFixas = R("80.00");
        dias[0].TitulosSaida = R("300.00");
        dias[2].TitulosSaida = R("3000.00");
        TEstimativasFluxo est;
        est.MediaVendas = R("100.00");
        est.CarenciaVendas = 1;
        TCalendarioFluxo cal;
        cal.Feriados = {{u"05/03"_s, true, 0}};
        CalculaFluxo(dias, R("1000.00"), est, cal);
        return dias;
    }
};

TEST_F(RelatoriosFluxoCaixaTest, SinteticoUmaLinhaPorDia) {
    const std::vector<TDiaFluxo> dias = Dias();
    // the day's amounts as the computation gave them (estimate from the second row on, holiday)
    ASSERT_EQ(dias[1].Saidas, R("100.00"));
    ASSERT_EQ(dias[3].Saidas, Currency());
    ASSERT_EQ(dias[3].ObsDia, u"Feriado"_s);
    ASSERT_EQ(dias[3].Saldo, R("4270.00"));
    TCvRelatorio r;
    PreparaRelatFluxoSintetico(r, dias);
    EXPECT_EQ(Executa(r, u"sintetico.txt"_s), Le(Golden("sintetico.txt")));
}

TEST_F(RelatoriosFluxoCaixaTest, AnaliticoComSaldoInicialQuebraDePaginaEDiaSoComEstimativa) {
    const std::vector<TDiaFluxo> dias = Dias();
    TSaldoInicialFluxo saldo;
    saldo.Contas = {{u"001 - Banco A"_s, u"1234"_s, u"55001-2"_s, u"Corrente"_s, R("900.00"), R("50.00"),
                     R("25.00"), R("875.00")},
                    {u"237 - Banco B"_s, u"0099"_s, u"7788-0"_s, u"Corrente"_s, R("-100.00"), Currency(),
                     Currency(), R("-100.00")}};
    saldo.DiasAtrasoPagar = 30;
    saldo.PercAtrasoPagar = R("75.00");
    saldo.TotalAtrasoPagar = R("200.00");
    saldo.PropAtrasoPagar = R("150.00");
    saldo.DiasAtrasoReceber = 15;
    saldo.PercAtrasoReceber = R("50.00");
    saldo.TotalAtrasoReceber = R("100.00");
    saldo.PropAtrasoReceber = R("50.00");
    saldo.OutrosChequesProp = R("47.50");
    QList<QDate> pedidosPagar, pedidosReceber;
    const auto pagar = [&](const QDate& d) {
        pedidosPagar << d;
        std::vector<TItemFluxo> itens;
        if (d == QDate(2026, 3, 2))
            itens = {{u"Fornecedor Alfa"_s, u"TITULO A PAGAR 000123"_s, R("150.00")},
                     {u"Aluguel Ltda"_s, u"Desp.Fixa - ALUGUEL"_s, R("80.00")}};
        return itens;
    };
    const auto receber = [&](const QDate& d) {
        pedidosReceber << d;
        std::vector<TItemFluxo> itens;
        if (d == QDate(2026, 3, 2)) itens = {{u"Cliente Beta"_s, u"VENDA 77"_s, R("300.00")}};
        if (d == QDate(2026, 3, 4))
            for (int i = 1; i <= 60; ++i)
                itens.push_back({u"Cliente %1"_s.arg(i, 2, 10, QLatin1Char('0')), u"DUPLICATA %1"_s.arg(i),
                                 R("50.00")});
        return itens;
    };
    TCvRelatorio r;
    PreparaRelatFluxoAnalitico(r, saldo, dias, pagar, receber);
    EXPECT_EQ(Executa(r, u"analitico.txt"_s), Le(Golden("analitico.txt")));
    // payables asked only on the day with an amount to pay; receivables on the days with one
    // (the estimate-only Tuesday is asked and prints nothing; Thursday is not asked)
    EXPECT_EQ(pedidosPagar, QList<QDate>({QDate(2026, 3, 2)}));
    EXPECT_EQ(pedidosReceber, QList<QDate>({QDate(2026, 3, 2), QDate(2026, 3, 3), QDate(2026, 3, 4)}));
}

TEST(ItensFluxoCaixa, ContratoPeloValorLiquidoECartoesNumaLinha) {
    TClientDataSet contratos, cartoes;
    const auto campo = [](TClientDataSet& d, const QString& n, TFieldType t) {
        TFieldDef f;
        f.Name = n;
        f.DataType = t;
        f.Size = 60;
        d.FieldDefs().push_back(f);
    };
    for (const char* c : {"NOME", "CODIGO", "DESCRICAO"}) campo(contratos, QString::fromLatin1(c), ftString);
    for (const char* c : {"VALOR", "VALORDESCONTO", "PERCENTUALDESCONTO"})
        campo(contratos, QString::fromLatin1(c), ftCurrency);
    contratos.CreateDataSet();
    const auto contrato = [&](const char* valor, const char* desconto, const char* perc) {
        contratos.Append();
        contratos.FieldByName(u"NOME")->SetAsString(u"Cliente C"_s);
        contratos.FieldByName(u"CODIGO")->SetAsString(u"12"_s);
        contratos.FieldByName(u"DESCRICAO")->SetAsString(u"Manutenção"_s);
        contratos.FieldByName(u"VALOR")->SetAsCurrency(R(valor));
        contratos.FieldByName(u"VALORDESCONTO")->SetAsCurrency(R(desconto));
        contratos.FieldByName(u"PERCENTUALDESCONTO")->SetAsCurrency(R(perc));
        contratos.Post();
    };
    contrato("1000.00", "30.00", "10.00"); // the discount wins over the percentage
    contrato("333.33", "0", "10.00");      // 299.997 -> 300.00
    campo(cartoes, u"VALORRECEBER"_s, ftCurrency);
    campo(cartoes, u"VALOREMABERTO"_s, ftCurrency);
    cartoes.CreateDataSet();
    // the second instalment had 30,00 of its 48,55 received already: that part is in the bank
    // balance, and the day's line counts only the 18,55 still to come (97,10 + 18,55)
    for (const auto& [receber, aberto] : {std::pair{"97.10", "97.10"}, std::pair{"48.55", "18.55"}}) {
        cartoes.Append();
        cartoes.FieldByName(u"VALORRECEBER")->SetAsCurrency(R(receber));
        cartoes.FieldByName(u"VALOREMABERTO")->SetAsCurrency(R(aberto));
        cartoes.Post();
    }
    const auto itens = ItensReceberDia(nullptr, nullptr, &contratos, nullptr, &cartoes);
    ASSERT_EQ(itens.size(), 3u);
    EXPECT_EQ(itens[0].Historico, u"Contrato: 12 - Manutenção"_s);
    EXPECT_EQ(itens[0].Valor, R("970.00"));
    EXPECT_EQ(itens[1].Valor, R("300.00"));
    EXPECT_EQ(itens[2].Nome, u"Recebimento de Administradoras"_s);
    EXPECT_EQ(itens[2].Historico, u"Recebimento de Vendas Cartão de Crédito / Débito"_s);
    EXPECT_EQ(itens[2].Valor, R("115.65"));
}

} // namespace

} // namespace teste_relatorios_fluxo_caixa
