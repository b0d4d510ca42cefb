// The cash-flow forms end to end through the server in-process: the selection's defaults, its
// saved defaults, the store flag on sales orders and the estimates; the result's opening balance,
// days, general panel, a day's analytic lists, tabs and charts.
#include "AplicacaoTeste.h"
#include "FixtureEmpresas.h"
#include "analysis/FConFluxoCaixaSintetico.h"
#include "analysis/FSelConFluxoCaixa.h"
#include "analysis/LibGraficos.h"
#include "components/CLibAcessoDadosRemoto.h"
#include "components/CLibCadConfigPadraoForms.h"
#include "components/CLibDbGrid.h"
#include "components/CLibEditDate.h"
#include "components/CLibEditNum.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAberturas.h"
#include "platform/dataset/Field.h"
#include "platform/print/SaidaImpressao.h"
#include "reports/CLibRelatorio.h"
#include "reports/CvPrinter.h"
#include "reports/CvRenderizador.h"

#include <QBarCategoryAxis>
#include <QChartView>
#include <QLineSeries>
#include <QValueAxis>
#include <QCheckBox>
#include <QFile>
#include <QScopeGuard>
#include <QFont>
#include <QImage>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_fluxo_caixa_forms {

using namespace Qt::StringLiterals;

namespace {

Currency R(const char* v) {
    return *Currency::FromString(QString::fromLatin1(v));
}

class FluxoCaixaFormsTeste : public EmpresasTeste {
protected:
    void SetUp() override {
        EmpresasTeste::SetUp();
        DefineArmazemConfiguracaoPadrao(&ArmazemConfiguracaoRemoto());
        // the form's row under a key of the test's own
        Executa(u"delete from FORMS where FK_SISTEMAS = 3 and NOMEINTERNO = 'SelConFluxoCaixa'"_s);
        Executa(u"insert into FORMS (PK, FK_SISTEMAS, NOMEINTERNO) values (9101, 3, 'SelConFluxoCaixa')"_s);
        // MARIA's rights on it, as on every other form (the server keeps a form's saved defaults
        // to its users)
        Executa(u"insert into FORMSUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_FORMS, ACESSO, INCLUE, ALTERA, EXCLUE, "
                u"IMPRIME) values (next value for G_FORMSUSUARIO, 60, 9101, 'N', 'S', 'S', 'S', 'N')"_s);
        Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, CONTACORRENTE, ATIVO) values (71, 1, '71', 'S')"_s);
        Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, CONTACORRENTE, ATIVO) values (72, 1, '72', 'S')"_s);
        Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, CONTACORRENTE, ATIVO) values (73, 3, '73', 'S')"_s);
    }
    void TearDown() override {
        TSelConFluxoCaixa::AbreResultado = AbreConFluxoCaixaSintetico;
        DefineArmazemConfiguracaoPadrao(nullptr);
        EmpresasTeste::TearDown();
    }
};

TEST_F(FluxoCaixaFormsTeste, SelecaoPadroesConfiguracaoSalvaEPedidosPelaLoja) {
    const QDate hoje = QDate::currentDate();
    {
        TSelConFluxoCaixa f(nullptr);
        f.show();
        EXPECT_EQ(ToQDate(f.EDEmissaoInicial->AsDate()), hoje);
        EXPECT_EQ(ToQDate(f.EDEmissaoFinal->AsDate()), hoje.addDays(30));
        EXPECT_EQ(ToQDate(f.EDDataInicialMediaVendas->AsDate()), hoje.addDays(-30));
        EXPECT_EQ(f.ENDiasCarenciaVendas->AsInteger(), 5);
        EXPECT_EQ(f.EnDiasCheques[0]->AsInteger(), 30);
        EXPECT_EQ(f.EnPercCheques[0]->AsCurrency(), R("95"));
        EXPECT_EQ(f.EnDiasCheques[7]->AsInteger(), 60);
        EXPECT_EQ(f.EnPercCheques[7]->AsCurrency(), R("65"));
        EXPECT_EQ(f.EnPercAtrasoTitReceber->AsCurrency(), R("75"));
        EXPECT_TRUE(f.cbPedidosVenda->isEnabled());
        // the company's two active accounts, both chosen; the other company's is not listed
        ASSERT_EQ(f.cdsSelecaoContas()->RecordCount(), 2);
        f.cdsSelecaoContas()->First();
        EXPECT_EQ(f.cdsSelecaoContas()->FieldByName(u"CalcMarcado")->AsString(), u"X"_s);
        f.Paginas->setCurrentIndex(0);
        Fotografa(&f, u"SelConFluxoCaixa"_s);
        f.Paginas->setCurrentIndex(1);
        Fotografa(&f, u"SelConFluxoCaixa_SaldoInicial"_s);

        // unticking an estimate clears and locks its four controls
        f.CBEstimativaCompra->setChecked(false);
        EXPECT_FALSE(f.ENMediaCompras->isEnabled());
        EXPECT_EQ(f.ENDiasCarenciaCompras->AsInteger(), 0);
        EXPECT_EQ(f.EDDataInicialMediaCompras->AsDate(), DataVazia);

        // saved: inclusions, waiting days, weights; never the dates
        f.CBContratos->setChecked(false);
        f.ENDiasCarenciaVendas->SetAsInteger(7);
        f.EnPercCheques[2]->SetAsCurrency(R("12.5"));
        f.EnDiasAtrasoTitPagar->SetAsInteger(0);
        f.EDEmissaoFinal->SetAsDate(FromQDate(hoje.addDays(3)));
        Respostas = {6};
        f.SalvaConfiguracao();
        EXPECT_TRUE(Textos.contains(u"Sobrepõe Configuração Anterior"_s));
    }
    {
        TSelConFluxoCaixa f(nullptr);
        f.show();
        EXPECT_FALSE(f.CBContratos->isChecked());
        EXPECT_FALSE(f.CBEstimativaCompra->isChecked());
        EXPECT_EQ(f.ENDiasCarenciaVendas->AsInteger(), 7);
        EXPECT_EQ(f.EnPercCheques[2]->AsCurrency(), R("12.5"));
        EXPECT_EQ(f.EnDiasAtrasoTitPagar->AsInteger(), 0);
        EXPECT_EQ(ToQDate(f.EDEmissaoFinal->AsDate()), hoje.addDays(30));
    }
    // a store that produces the títulos from its orders keeps sales orders out, even when a
    // saved default ticks them
    Executa(u"insert into CONFIGURACAOLOJA (PK, FK_EMPRESAS, FINANCEIROPELOPEDIDO) values (1, 1, 'S')"_s);
    {
        TSelConFluxoCaixa f(nullptr);
        f.show();
        EXPECT_FALSE(f.cbPedidosVenda->isChecked());
        EXPECT_FALSE(f.cbPedidosVenda->isEnabled());
        f.RestauraConfiguracao();
        EXPECT_FALSE(f.cbPedidosVenda->isChecked());
        // the result gets the values of the form, the accounts dataset included
        TParametrosFluxoCaixa recebidos;
        TSelConFluxoCaixa::AbreResultado = [&](QWidget*, const TParametrosFluxoCaixa& p) { recebidos = p; };
        f.GeraFluxo();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(recebidos.ContasSelecionadas, f.cdsSelecaoContas());
        EXPECT_FALSE(recebidos.IncluiPedVenda);
        EXPECT_FALSE(recebidos.IncluiContratos);
        EXPECT_EQ(recebidos.DiasCarenciaVendas, 7);
        EXPECT_FALSE(recebidos.ConsolidaGrupo);
    }
}

TEST_F(FluxoCaixaFormsTeste, EstimativaDeVendasPelasNotasDoHistorico) {
    const QDate hoje = QDate::currentDate();
    Executa(u"insert into OPNOTAFISCAL (PK, GERAFINANCEIRO) values (1, 'S')"_s);
    Executa(u"insert into OPNOTAFISCAL (PK, GERAFINANCEIRO) values (2, 'N')"_s);
    const auto nota = [&](int pk, int op, const char* status, const char* total, int dias) {
        Executa(u"insert into NOTAFISCALSAIDA (PK, FK_EMPRESAS, FK_OPNOTAFISCAL, DATAEMISSAO, STATUS, TOTALNOTA) "
                "values (%1, 1, %2, '%3', %4, %5)"_s.arg(pk)
                    .arg(op)
                    .arg(hoje.addDays(-dias).toString(u"yyyy-MM-dd"_s),
                         status ? u"'%1'"_s.arg(QLatin1String(status)) : u"null"_s, QLatin1String(total)));
    };
    nota(1, 1, nullptr, "2000.00", 3);
    nota(2, 1, "N", "600.00", 5);
    nota(3, 1, "C", "9999.00", 5); // cancelled
    nota(4, 2, nullptr, "8888.00", 5); // an operation without financial entries
    nota(5, 1, nullptr, "7777.00", 0); // today: outside the history
    TSelConFluxoCaixa f(nullptr);
    f.show();
    // a typed business-day count recomputes only the estimate: 2.600,00 / 4
    f.ENDiasUteisVendas->SetAsInteger(4);
    f.CalculaEstimativa(true, true);
    EXPECT_EQ(f.ENMediaVendas->AsCurrency(), R("650.00"));
    // a history that starts today has no business days and no estimate
    f.EDDataInicialMediaVendas->SetAsDate(FromQDate(hoje));
    f.CalculaEstimativa(true, false);
    EXPECT_EQ(f.ENDiasUteisVendas->AsInteger(), 0);
    EXPECT_EQ(f.ENMediaVendas->AsCurrency(), Currency());
}

class ResultadoFluxoTeste : public FluxoCaixaFormsTeste {
protected:
    void SetUp() override {
        FluxoCaixaFormsTeste::SetUp();
        Executa(u"insert into FERIADOS (PK, DIAMES, DESCRICAO, FERIADOFIXO, TIPOFERIADO) "
                "values (901, '05/03', 'Feriado de teste', 'S', 'F')"_s);
        Executa(u"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, FORNECEDOR, CLIENTE) "
                "values (100, 100, 'ACME', 1, 'S', 'N')"_s);
        Executa(u"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, FORNECEDOR, CLIENTE) "
                "values (101, 101, 'BETA', 1, 'N', 'S')"_s);
        titulo(500, "P", 100, "2026-03-02", "150.00");
        titulo(510, "P", 100, "2026-02-20", "200.00"); // overdue, within the 30 days
        titulo(520, "P", 100, "2026-01-10", "999.00"); // overdue, before the 30 days
        titulo(600, "R", 101, "2026-03-04", "300.00");
        Executa(u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, LANCAMENTO, DEBITOCREDITO, "
                "DATAEMISSAO, VALOR, DESCRICAOHISTORICO) values (7001, 1, 71, 7001, 'C', '2026-02-01', 1000, "
                "'DEPOSITO')"_s);
        contas_.SetName(u"cdsSelecaoContas"_s);
        for (const char* c : {"BANCO", "AGENCIA", "CONTACORRENTE", "TIPO", "CalcMarcado"}) {
            TFieldDef f;
            f.Name = QString::fromLatin1(c);
            f.DataType = ftString;
            f.Size = 40;
            contas_.FieldDefs().push_back(f);
        }
        TFieldDef pk;
        pk.Name = u"PK"_s;
        pk.DataType = ftInteger;
        contas_.FieldDefs().push_back(pk);
        contas_.CreateDataSet();
        const auto conta = [&](int pk, const char* marca) {
            contas_.Append();
            contas_.FieldByName(u"PK")->SetAsInteger(pk);
            contas_.FieldByName(u"BANCO")->SetAsString(u"001 - BANCO TESTE"_s);
            contas_.FieldByName(u"AGENCIA")->SetAsString(u"1234"_s);
            contas_.FieldByName(u"CONTACORRENTE")->SetAsString(QString::number(pk));
            contas_.FieldByName(u"TIPO")->SetAsString(u"Corrente"_s);
            contas_.FieldByName(u"CalcMarcado")->SetAsString(QString::fromLatin1(marca));
            contas_.Post();
        };
        conta(71, "X");
        conta(72, " ");
        par_.ContasSelecionadas = &contas_;
        par_.DataInicial = QDate(2026, 3, 2);
        par_.DataFinal = QDate(2026, 3, 6);
        par_.DiasAtrasoTitPagar = 30;
        par_.PercAtrasoTitPagar = R("75");
        par_.DiasAtrasoTitReceber = 0;
        par_.PercAtrasoTitReceber = R("75");
        par_.MediaVendas = R("100.00");
        par_.DiasCarenciaVendas = 1;
    }
    void titulo(int pk, const char* lado, int entidade, const char* previsao, const char* valor) {
        Executa(u"insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATAEMISSAO, FK_ENTIDADES, "
                "DOCUMENTO, DESCRICAOHISTORICO, VALORORIGINAL, VALORTOTAL) values (%1, 1, '%2', '2026-01-05', %3, "
                "'T%1', 'TITULO %1', %4, %4)"_s.arg(pk)
                    .arg(QLatin1String(lado))
                    .arg(entidade)
                    .arg(QLatin1String(valor)));
        Executa(u"insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DOCUMENTOPARCELA, "
                "DATAVENCIMENTO, DATAPREVISAO, VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA, APROVADO) values "
                "(%1, %2, 1, 'T%2-1/1', '%3', '%3', %4, %4, %4, 'S')"_s.arg(pk + 1)
                    .arg(pk)
                    .arg(QLatin1String(previsao), QLatin1String(valor)));
        Executa(u"insert into HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, DATA) "
                "values (%1, %2, 1, '2026-01-05')"_s.arg(pk + 2)
                    .arg(pk + 1));
    }
    TClientDataSet contas_;
    TParametrosFluxoCaixa par_;
};

TEST_F(ResultadoFluxoTeste, SaldoInicialDiasPainelGeralEListasDoDia) {
    TConFluxoCaixaSintetico f(nullptr, par_);
    f.show();
    // accounts: only the chosen one; overdue payables 200,00 at 75 %
    ASSERT_EQ(f.SaldoInicial().Contas.size(), 1u);
    EXPECT_EQ(f.SaldoInicial().Contas[0].Disponivel, R("1000.00"));
    EXPECT_EQ(f.SaldoInicial().TotalAtrasoPagar, R("200.00"));
    EXPECT_EQ(f.SaldoInicial().PropAtrasoPagar, R("150.00"));
    EXPECT_EQ(f.SaldoInicial().PropAtrasoReceber, Currency());
    EXPECT_EQ(f.SaldoAnterior(), R("850.00"));
    // Mon -150; Tue +100 (estimate); Wed +300 +100; Thu holiday; Fri +100
    ASSERT_EQ(f.Dias().size(), 5u);
    EXPECT_EQ(f.Dias()[0].SaldoDia, R("-150.00"));
    EXPECT_EQ(f.Dias()[2].Saidas, R("400.00"));
    EXPECT_EQ(f.Dias()[3].ObsDia, u"Feriado"_s);
    EXPECT_EQ(f.Dias()[3].Saidas, Currency());
    EXPECT_EQ(f.SaldoAtual(), R("1300.00"));
    EXPECT_EQ(f.SaldoAtual(), f.Dias().back().Saldo);
    // each panel adds up to its total
    EXPECT_EQ(f.ValorPainel(u"ENTotalTitulosReceber"_s), R("300.00"));
    EXPECT_EQ(f.ValorPainel(u"ENPrevisaoVendas"_s), R("300.00"));
    EXPECT_EQ(f.ValorPainel(u"ENTotalReceber"_s), R("600.00"));
    EXPECT_EQ(f.ValorPainel(u"ENTotalPagar"_s), R("150.00"));
    EXPECT_EQ(f.ValorPainel(u"ENSaldoAnterior"_s) - f.ValorPainel(u"ENTotalPagar"_s) +
                  f.ValorPainel(u"ENTotalReceber"_s),
              f.ValorPainel(u"EnSaldoAtual"_s));

    // Wednesday's receivables
    f.cdsFluxo()->SetRecNo(3);
    f.Paginas()->setCurrentWidget(f.PaginasAnaliticoReceber);
    TCvClientDataSet* receber = f.Lista(u"cdsTituloReceberAnalitico"_s);
    ASSERT_TRUE(receber->Active());
    ASSERT_EQ(receber->RecordCount(), 1);
    EXPECT_EQ(receber->FieldByName(u"NOMECLIENTE")->AsString(), u"BETA"_s);
    EXPECT_EQ(receber->FieldByName(u"VALOREMABERTOPARCELA")->AsCurrency(), R("300.00"));
    EXPECT_EQ(f.ValorPainel(u"ENTotalDiaTitulosReceber"_s), R("300.00"));
    // the next day (a holiday) reloads the active list: nothing
    f.Navega(1);
    EXPECT_TRUE(receber->IsEmpty());
    EXPECT_EQ(f.ValorPainel(u"ENTotalDiaTitulosReceber"_s), Currency());
    f.Navega(-1);
    Fotografa(&f, u"ConFluxoCaixaSintetico_AnaliticoReceber"_s);
    f.Paginas()->setCurrentWidget(f.PaginasAnaliticoPagar);
    EXPECT_TRUE(f.Lista(u"cdsTituloPagarAnalitico"_s)->IsEmpty());
    Fotografa(&f, u"ConFluxoCaixaSintetico_AnaliticoPagar"_s);
    f.Paginas()->setCurrentIndex(0);
    Fotografa(&f, u"ConFluxoCaixaSintetico"_s);
    f.PaginasSintetico->setCurrentIndex(1);
    Fotografa(&f, u"ConFluxoCaixaSintetico_Gerais"_s);
    f.Paginas()->setCurrentWidget(f.PaginasSaldoInicial);
    Fotografa(&f, u"ConFluxoCaixaSintetico_SaldoInicial"_s);
    for (int g = 0; g < 2; ++g) {
        f.Paginas()->setCurrentWidget(f.Grafico(g)->parentWidget());
        Fotografa(&f, g == 0 ? u"ConFluxoCaixaSintetico_GraficoFluxo"_s : u"ConFluxoCaixaSintetico_GraficoPagarReceber"_s);
    }
    // a chart saved as a bitmap reads back at the chart's size
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(u"FluxoCaixa.bmp"_s);
    ASSERT_TRUE(f.SalvaGrafico(0, arquivo));
    const QImage lida(arquivo);
    EXPECT_EQ(lida.size(), f.Grafico(0)->grab().size());
}

// The analytic printout from the form reads each day's lists by the day it prints (Monday's
// payable, Wednesday's receivable) and leaves the day under the cursor where it was. Running
// balance by hand: 1.000,00 available - 150,00 overdue share - 150,00 Monday + 300,00 Wednesday.
TEST_F(ResultadoFluxoTeste, ImpressaoAnaliticaLeOsItensDeCadaDiaSemMoverODia) {
    TConFluxoCaixaSintetico f(nullptr, par_);
    f.show();
    f.cdsFluxo()->SetRecNo(4);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(u"analitico.txt"_s);
    TCvPrinter* p = CvPrinter();
    p->DefineCamada(std::make_unique<TCapturaRaw>());
    p->DefineRenderizador(std::make_unique<TRenderizadorGravador>());
    p->EstadoImpressora = 0;
    p->TipoDocumento = 0;
    p->DefineDriver(1);
    const auto dialogo = TCvRelatorio::DialogoConfiguracao;
    const auto salvar = TCvRelatorio::DialogoSalvar;
    const auto mostra = TCvRelatorio::MostraArquivo;
    const auto restaura = qScopeGuard([&] {
        TCvRelatorio::DialogoConfiguracao = dialogo;
        TCvRelatorio::DialogoSalvar = salvar;
        TCvRelatorio::MostraArquivo = mostra;
    });
    TCvRelatorio::DialogoConfiguracao = [](TConfiguracaoImpressao& c) {
        c.Driver = 1;
        c.Compacta = true;
        c.Copias = 1;
        c.SaidaImpressora = false;
        c.SaidaArquivo = true;
        return true;
    };
    TCvRelatorio::DialogoSalvar = [&](const QString&, const QString&, const QString&, int) { return arquivo; };
    TCvRelatorio::MostraArquivo = [](const QString&) {};
    f.ImprimeAnalitico();
    QFile saida(arquivo);
    ASSERT_TRUE(saida.open(QIODevice::ReadOnly));
    const QString texto = QString::fromLatin1(saida.readAll());
    EXPECT_TRUE(texto.contains(u"ACME"_s));
    EXPECT_TRUE(texto.contains(u"TITULO 500"_s));
    EXPECT_TRUE(texto.contains(u"BETA"_s));
    EXPECT_TRUE(texto.contains(u"TITULO 600"_s));
    EXPECT_TRUE(texto.contains(u"Saldo Acumulado: "_s + QString(10, u' ') + u"1.000,00 |"_s));
    EXPECT_EQ(f.cdsFluxo()->RecNo(), 4);
}

TEST_F(ResultadoFluxoTeste, FontesDeixadasDeForaEscondemSuasListas) {
    par_.IncluiCheques = false;
    par_.IncluiContratos = false;
    par_.DiasAtrasoTitPagar = 0; // no look-back: no overdue list
    TConFluxoCaixaSintetico f(nullptr, par_);
    f.show();
    EXPECT_FALSE(f.PaginasAnaliticoReceber->isTabVisible(2));
    EXPECT_FALSE(f.PaginasAnaliticoReceber->isTabVisible(4));
    EXPECT_TRUE(f.PaginasAnaliticoReceber->isTabVisible(3));
    EXPECT_EQ(f.SaldoInicial().PropAtrasoPagar, Currency());
    EXPECT_FALSE(f.Lista(u"cdsTitulosPagarAtraso"_s)->Active());
    EXPECT_EQ(f.SaldoAnterior(), R("1000.00"));
}

// Each list that leads to its source has a button beside the double click, captioned by what it
// opens, passing the current row's key; the running balance's title is bold and navy.
TEST_F(ResultadoFluxoTeste, BotoesDeDetalheEOTituloDoSaldo) {
    QStringList chamadas;
    QVariantList argumentos;
    const QStringList aberturas = {u"AbreCadTituloPagar"_s, u"AbreCadTituloReceber"_s, u"AbreCadDespesasFixas"_s,
                                   u"AbreCadControleCheque"_s, u"AbreCadControleCartaoCredito"_s};
    for (const QString& a : aberturas)
        RegistraAbertura(a, [&chamadas, &argumentos, a](QWidget*, const QVariantList& x) {
            chamadas << a;
            argumentos = x;
            return QVariant();
        });
    const auto limpa = qScopeGuard([&aberturas] {
        for (const QString& a : aberturas) RemoveAbertura(a);
    });
    TConFluxoCaixaSintetico f(nullptr, par_);
    f.show();
    struct Caso {
        const char16_t* botao;
        const char16_t* legenda;
    };
    const Caso casos[] = {{u"BtnTitulosPagar", u"Título a Pagar"},          {u"BtnDespesasFixas", u"Despesa Fixa"},
                          {u"BtnTitulosReceber", u"Título a Receber"},      {u"BtnCheques", u"Cheque"},
                          {u"BtnCartoes", u"Controle de Cartão"},           {u"BtnTitulosPagarAtraso", u"Título a Pagar"},
                          {u"BtnTitulosReceberAtraso", u"Título a Receber"}, {u"BtnOutrosCheques", u"Cheque"}};
    for (const Caso& c : casos) {
        auto* b = f.findChild<QPushButton*>(QString::fromUtf16(c.botao));
        ASSERT_TRUE(b) << QString::fromUtf16(c.botao).toStdString();
        EXPECT_EQ(b->text(), QString::fromUtf16(c.legenda));
    }
    // Monday's payable: the button opens it by the row's key
    f.cdsFluxo()->SetRecNo(1);
    f.Paginas()->setCurrentWidget(f.PaginasAnaliticoPagar);
    TCvClientDataSet* pagar = f.Lista(u"cdsTituloPagarAnalitico"_s);
    ASSERT_EQ(pagar->RecordCount(), 1);
    auto* b = f.findChild<QPushButton*>(u"BtnTitulosPagar"_s);
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(chamadas, QStringList{u"AbreCadTituloPagar"_s});
    EXPECT_EQ(argumentos, QVariantList{pagar->PegaPk()});
    // an empty list opens nothing
    chamadas.clear();
    f.Navega(1);
    ASSERT_TRUE(pagar->IsEmpty());
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_TRUE(chamadas.isEmpty());

    auto* g = f.findChild<TCvDbGrid*>(u"DbGFluxoSintetico"_s);
    ASSERT_TRUE(g);
    int saldo = -1;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        if (g->CampoDaColuna(c) && g->CampoDaColuna(c)->FieldName() == u"CalcSaldo"_s) saldo = c;
    ASSERT_GE(saldo, 0);
    EXPECT_EQ(g->CorTitulo(saldo), QColor(0, 0, 128));
    EXPECT_TRUE(g->model()->headerData(saldo, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(g->CorTitulo(saldo - 1), QColor(Qt::black));
    EXPECT_FALSE(g->model()->headerData(saldo - 1, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
}

} // namespace

namespace {

// Six weeks of days on a chart's axis: every label stands whole ("15/12", not "1…").
TEST(GraficosFluxo, RotulosDeSeisSemanasInteiros) {
    GaranteAplicacao();
    QChartView v;
    v.resize(1000, 560);
    auto* serie = new QLineSeries;
    QStringList dias;
    for (int i = 0; i < 46; ++i) {
        dias << QDate(2026, 12, 15).addDays(i).toString(u"dd/MM"_s);
        serie->append(i, 1000.5 * i);
    }
    v.chart()->addSeries(serie);
    auto* x = new QBarCategoryAxis;
    x->append(dias);
    auto* y = new QValueAxis;
    v.chart()->addAxis(x, Qt::AlignBottom);
    v.chart()->addAxis(y, Qt::AlignLeft);
    serie->attachAxis(x);
    serie->attachAxis(y);
    FormataEixosGrafico(v.chart());
    v.show();
    QApplication::processEvents();
    EXPECT_FALSE(x->labelsTruncated());
    EXPECT_FALSE(y->labelsTruncated());
}

} // namespace

} // namespace teste_fluxo_caixa_forms
