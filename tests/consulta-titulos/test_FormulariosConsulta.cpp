// The query of títulos, the credits query, the report selections and the duplicatas end to end:
// MARIA on company 1 of group 10 through the host in-process, a few títulos on both sides written
// straight into the database, the report runs captured instead of printed.
#include "ApoioTitulos.h"
#include "FixtureEmpresas.h"
#include "client/LibDadosSeguranca.h"
#include "client/LibFormModal.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSelect.h"
#include "payables/FConCreditos.h"
#include "payables/FConTitulosPagarReceber.h"
#include "payables/FSelRelFinanceiroBase.h"
#include "payables/FSelRelatorioDuplicatas.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include <QAbstractItemModel>
#include <QTest>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStackedWidget>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace apoiotitulos;

namespace {

struct TExecucao {
    int PkLayout = 0;
    QString Titulo;
    QStringList Parametros;
    QHash<QString, TTipoValorSql> Tipos;
    bool SemCabecalho = false;
};

// The codes a lookup offers when the clerk opens its list (Alt+Down), in list order.
QStringList CodigosDaLista(TCvDbLookupComboBox& c) {
    c.SetFocus();
    QTest::keyClick(c.Edit(), Qt::Key_Down, Qt::AltModifier);
    QStringList codigos;
    if (QAbstractItemModel* m = c.Grade() ? c.Grade()->model() : nullptr)
        for (int r = 0; r < m->rowCount(); ++r)
            codigos << m->data(m->index(r, 0)).toString().trimmed();
    c.FechaLista(false);
    codigos.sort();
    return codigos;
}

// Sellers of MATRIZ (1), of its group (10), of AVULSA (3, another company outside the group) and
// one of no owner (a database that keeps none): a user of MATRIZ is offered those of his company,
// his group and the ownerless one, never AVULSA's.
void VendedoresDasEmpresas(cenario::TCenarioEmpresas& c) {
    c.Executa(u"insert into VENDEDOR (PK, CODIGO, NOME, FK_EMPRESAS) values (9701, 71, 'DA MATRIZ', 1)"_s);
    c.Executa(
        u"insert into VENDEDOR (PK, CODIGO, NOME, FK_GRUPOEMPRESAS) values (9702, 72, 'DO GRUPO', 10)"_s);
    c.Executa(u"insert into VENDEDOR (PK, CODIGO, NOME, FK_EMPRESAS) values (9703, 73, 'DA AVULSA', 3)"_s);
    c.Executa(u"insert into VENDEDOR (PK, CODIGO, NOME) values (9704, 74, 'SEM DONO')"_s);
}

class Consultas : public EmpresasTeste {
protected:
    void SetUp() override {
        EmpresasTeste::SetUp();
        hoje_ = QDate::currentDate();
        TDados d(*cenario_);
        d.Cadastros();
        // payables of MATRIZ: 80 overdue, 50 due today, 300 settled for 200 due tomorrow, 300 cancelled
        d.Titulo(5000, 1, "P", hoje_.addDays(-40));
        d.Parcela(5001, 5000, 1, hoje_.addDays(-1), u"80"_s);
        d.Parcela(5002, 5000, 2, hoje_, u"50"_s);
        d.Parcela(5003, 5000, 3, hoje_.addDays(1), u"300"_s);
        d.Parcela(5004, 5000, 4, hoje_.addDays(5), u"300"_s);
        d.Baixa(7000, 1, "P", hoje_.addDays(-2));
        d.Paga(7001, 7000, 5003, u"300"_s, u"200"_s, false);
        d.Ocorrencia(95004, 5004, 8, hoje_.addDays(-3));
        // receivables of MATRIZ: 40 discounted due in two days, 70 overdue
        d.Titulo(5100, 1, "R", hoje_.addDays(-30), 101);
        d.Parcela(5101, 5100, 1, hoje_.addDays(2), u"40"_s);
        d.Parcela(5102, 5100, 2, hoje_.addDays(-1), u"70"_s);
        d.Ocorrencia(95101, 5101, 2, hoje_.addDays(-3));
        // FILIAL (same group) and AVULSA (outside it, no right for MARIA)
        Executa(u"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, CLIENTE, FORNECEDOR)\n"
                "values (102, 102, 'FILIAL FORNECEDOR', 2, 'S', 'S')"_s);
        d.Titulo(5200, 2, "P", hoje_.addDays(-10), 102);
        d.Parcela(5201, 5200, 1, hoje_.addDays(3), u"25"_s);
        d.Titulo(5300, 3, "P", hoje_.addDays(-10), 103);
        d.Parcela(5301, 5300, 1, hoje_.addDays(3), u"99"_s);

        DadosSeguranca().LeDireitosForm = [this](int, int, const QString& nome) {
            const bool acesso = !Negados.contains(nome);
            return TDireitosForm{acesso, acesso, acesso, acesso, acesso};
        };
        DadosSeguranca().LeDireitosComponentes = [](int, int, const QString&) {
            return QList<TDireitoComponente>();
        };
        // the "no right" dialog and any other modal form are answered at once
        DefineRespondedorForm([this](QDialog& f) -> std::optional<int> {
            Modais << f.objectName() + u":"_s + QString::fromLatin1(f.metaObject()->className());
            return QDialog::Rejected;
        });
        DefineExecutorRelFinanceiro([this](QObject*, int pk, const QString& titulo, const QStringList& p,
                                           const QHash<QString, TTipoValorSql>& tipos, bool semCabecalho) {
            Execucoes.push_back({pk, titulo, p, tipos, semCabecalho});
        });
    }
    void TearDown() override {
        DefineExecutorRelFinanceiro(nullptr);
        DefineRespondedorForm(nullptr);
        DadosSeguranca() = DadosSegurancaServidor();
        LimpaAberturas();
        EmpresasTeste::TearDown();
    }

    std::unique_ptr<TConTitulosPagarReceber> Consulta(const TFiltroConTitulos& f) {
        auto form = std::make_unique<TConTitulosPagarReceber>(nullptr, f);
        form->Consulta();
        return form;
    }
    // The rows' instalment values, in the list's order.
    static QList<int> Linhas(TConTitulosPagarReceber& f) {
        QList<int> l;
        TClientDataSet& ds = *f.cdsTitulos();
        for (ds.First(); !ds.Eof(); ds.Next())
            l << ds.FieldByName(u"VALORTOTALPARCELA")->AsInteger();
        return l;
    }

    QDate hoje_;
    QSet<QString> Negados;
    QStringList Modais;
    std::vector<TExecucao> Execucoes;
};

// ------------------------------------------------------------------------------------------
// Query of títulos

TEST_F(Consultas, TitulosTotaisECoresPorStatus) {
    TFiltroConTitulos f;
    f.PagarReceber = u"P"_s;
    f.StatusParcela = 0;
    auto form = Consulta(f);
    form->resize(1000, 500);
    form->show();
    // by due date: 80 overdue, 50 due today, 300 partly settled, 300 cancelled
    EXPECT_EQ(Linhas(*form), (QList<int>{80, 50, 300, 300}));
    const TTotaisConsultaTitulos& t = form->Totais();
    EXPECT_EQ(t.Total.ToString(), u"730"_s);
    EXPECT_EQ(form->EdTotal->text(), u"730,00"_s);
    EXPECT_EQ(form->EdTotalLiquidado->text(), u"200,00"_s);
    EXPECT_EQ(form->EdOutros->text(), u"300,00"_s);
    EXPECT_EQ(form->EdTotalAVencer->text(), u"150,00"_s);
    EXPECT_EQ(form->EdTotalEmAtraso->text(), u"80,00"_s);
    EXPECT_EQ(form->EdTotalEmAberto->text(), u"230,00"_s);
    // the calculated columns of the partly settled row
    TClientDataSet& ds = *form->cdsTitulos();
    ASSERT_TRUE(ds.Locate(u"VALOREMABERTOPARCELA"_s, 100));
    EXPECT_EQ(ds.FieldByName(u"FK_STATUS")->AsInteger(), 10);
    EXPECT_EQ(ds.FieldByName(u"CalcValorLiquidado")->AsCurrency().ToString(), u"200"_s);
    EXPECT_EQ(ds.FieldByName(u"CalcValorAVencer")->AsCurrency().ToString(), u"100"_s);
    // colours: overdue red, due today default, partial maroon/yellow, cancelled purple
    EXPECT_EQ(form->CoresDaLinha(0).Normal, QColor(255, 0, 0));
    EXPECT_EQ(form->CoresDaLinha(0).Selecionada, QColor(255, 157, 157));
    EXPECT_FALSE(form->CoresDaLinha(1).Normal.isValid());
    EXPECT_EQ(form->CoresDaLinha(2).Normal, QColor(128, 0, 0));
    EXPECT_EQ(form->CoresDaLinha(2).Selecionada, QColor(255, 255, 0));
    EXPECT_EQ(form->CoresDaLinha(3).Normal, QColor(128, 0, 128));
    EXPECT_EQ(form->windowTitle(), u"Consulta de Titulos a Pagar"_s);
    EXPECT_EQ(form->BtnEntidade->text(), u"Fornec."_s);
    Fotografa(form.get(), u"ConTitulosPagarReceber"_s);
}

TEST_F(Consultas, TitulosEmAbertoVencidosNaoIncluemOsDeHoje) {
    TFiltroConTitulos f;
    f.StatusParcela = 1;
    f.Vencidos = u"S"_s;
    f.AVencer = u"N"_s;
    EXPECT_EQ(Linhas(*Consulta(f)), (QList<int>{80}));
    f.Vencidos = u"N"_s;
    f.AVencer = u"S"_s;
    // due today is not yet due; the partly settled one is still open
    EXPECT_EQ(Linhas(*Consulta(f)), (QList<int>{50, 300}));
}

// A station whose clock runs a day ahead (or sits in another time zone) splits the totals by the
// database's day, the one the list was selected by: the 50 due today is still not yet due, as the
// open-and-not-yet-due list says, and is not drawn overdue.
TEST_F(Consultas, TitulosSeparaVencidosPeloDiaDoBanco) {
    TFiltroConTitulos f;
    f.StatusParcela = 0;
    TConTitulosPagarReceber form(nullptr, f);
    form.Hoje = FromQDate(hoje_.addDays(1));
    form.Consulta();
    EXPECT_EQ(Linhas(form), (QList<int>{80, 50, 300, 300}));
    EXPECT_EQ(form.EdTotalAVencer->text(), u"150,00"_s);
    EXPECT_EQ(form.EdTotalEmAtraso->text(), u"80,00"_s);
    EXPECT_EQ(form.EdTotalEmAberto->text(), u"230,00"_s);
    EXPECT_FALSE(form.CoresDaLinha(1).Normal.isValid());
    // and a station a day behind sees yesterday's 80 overdue all the same
    TConTitulosPagarReceber atrasada(nullptr, f);
    atrasada.Hoje = FromQDate(hoje_.addDays(-1));
    atrasada.Consulta();
    EXPECT_EQ(atrasada.EdTotalEmAtraso->text(), u"80,00"_s);
    EXPECT_EQ(atrasada.CoresDaLinha(0).Normal, QColor(255, 0, 0));
}

TEST_F(Consultas, TitulosConsolidadoSoComEmpresasDoUsuario) {
    TFiltroConTitulos f;
    f.StatusParcela = 1;
    f.Consolidado = u"S"_s;
    // FILIAL's 25 joins; AVULSA's 99 never (outside the group, and MARIA has no right on it)
    EXPECT_EQ(Linhas(*Consulta(f)), (QList<int>{80, 50, 300, 25}));
    f.Consolidado = u"N"_s;
    EXPECT_EQ(Linhas(*Consulta(f)), (QList<int>{80, 50, 300}));
}

TEST_F(Consultas, TitulosDescontadasSoQuandoPedidas) {
    TFiltroConTitulos f;
    f.PagarReceber = u"R"_s;
    f.StatusParcela = 1;
    f.IncluiDescontadas = u"N"_s;
    EXPECT_EQ(Linhas(*Consulta(f)), (QList<int>{70}));
    f.IncluiDescontadas = u"S"_s;
    EXPECT_EQ(Linhas(*Consulta(f)), (QList<int>{70, 40}));
}

TEST_F(Consultas, TitulosPedemODireitoDoLado) {
    Negados << u"ConTitulosReceber"_s;
    // were the query shown, it would wait for the user: close it after a while
    QTimer::singleShot(3000, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    AbreConTitulosPagarReceber(nullptr, FiltroConTitulos({u"R"_s, u"N"_s}));
    ASSERT_EQ(Modais.size(), 1);
    EXPECT_TRUE(Modais.first().contains(u"TLibMsgErroDireito"_s));
}

TEST_F(Consultas, TitulosArgumentosDoAlerta) {
    // the main form's "overdue payables" alert
    const QVariant vazia(DataVazia);
    const TFiltroConTitulos f =
        FiltroConTitulos({u"P"_s, u"N"_s, vazia, vazia, vazia, vazia, vazia, vazia, u"S"_s, u"N"_s, u"N"_s,
                          0,      0,      0,     0,     0,     1,     0,     0,     0,      0});
    EXPECT_EQ(f.PagarReceber, u"P"_s);
    EXPECT_EQ(f.Vencidos, u"S"_s);
    EXPECT_EQ(f.AVencer, u"N"_s);
    EXPECT_EQ(f.StatusParcela, 1);
    EXPECT_FALSE(f.ApenasTpDocNaoDefinido);
    EXPECT_EQ(Linhas(*Consulta(f)), (QList<int>{80}));
}

TEST_F(Consultas, TituloAbreOCadastroDoLado) {
    QList<int> abertos;
    RegistraAbertura(u"AbreCadTituloReceber"_s, [&abertos](QWidget*, const QVariantList& a) {
        abertos << a.value(0).toInt();
        return QVariant();
    });
    TFiltroConTitulos f;
    f.PagarReceber = u"R"_s;
    auto form = Consulta(f);
    EXPECT_TRUE(form->BtnTitulo->isEnabled());
    EXPECT_FALSE(form->BtnEntidade->isEnabled()); // the customer register is not registered here
    form->cdsTitulos()->First();
    form->BtnTitulo->click();
    EXPECT_EQ(abertos, (QList<int>{5100}));
}

// ------------------------------------------------------------------------------------------
// Credits query

TEST_F(Consultas, CreditosValorComSinalOrigemEBotoes) {
    // operation 1 is delivered with the database: this case gives it its own description
    Executa(u"update or insert into TIPOOPERCREDITOENTIDADE (PK, CODIGO, DESCRICAO, DEBITOCREDITO) values (1, 1, "
            u"'CREDITO', "
            "'C') matching (PK)"_s);
    Executa(
        u"insert into TIPOOPERCREDITOENTIDADE (PK, CODIGO, DESCRICAO, DEBITOCREDITO) values (2, 2, 'USO', 'D')"_s);
    const auto credito = [this](int pk, int tipo, const char* data, const char* valor, const char* saldo,
                                const QString& extra = {}, const QString& valorExtra = {}) {
        Executa(u"insert into CREDITOSENTIDADES (PK, FK_EMPRESAS, FK_ENTIDADES, CODIGO, CLIENTEFORNECEDOR, "
                u"DATA,\n"
                "  DESCRICAO, VALOR, SALDO, FK_TIPOOPERCREDITOENTIDADE%6) values (%1, 1, 100, %1, 'C', '%2', "
                "'C%1', "
                "%3, %4, %5%7)"_s.arg(pk)
                    .arg(QString::fromLatin1(data), QString::fromLatin1(valor), QString::fromLatin1(saldo))
                    .arg(tipo)
                    .arg(extra, valorExtra));
    };
    credito(8002, 2, "2026-08-10", "40", "-10");
    credito(8001, 1, "2026-08-10", "30", "30", u", FK_TITULOPAGARRECEBER"_s, u", 5100"_s);
    credito(8003, 1, "2026-07-01", "5", "5");
    RegistraAbertura(u"AbreCadTituloReceber"_s, [](QWidget*, const QVariantList&) { return QVariant(); });
    RegistraAbertura(u"AbreCadCreditosEntidades"_s, [](QWidget*, const QVariantList&) { return QVariant(); });
    TConCreditos form(nullptr, 100, u"ACME LTDA"_s, DataVazia, DataVazia, u"C"_s);
    form.Consulta();
    TClientDataSet& ds = *form.cdsCreditos();
    // by date, then key; the empty period lists every credit
    EXPECT_EQ(Coluna(ds), (QList<int>{8003, 8001, 8002}));
    ds.First();
    ds.Next(); // 8001: a credit from a título
    EXPECT_EQ(ds.FieldByName(u"CalcValor")->AsCurrency().ToString(), u"30"_s);
    EXPECT_EQ(form.POrigem->currentWidget()->objectName(), u"PTitulo"_s);
    // the origin panel shows the título behind the credit
    const auto campo = [&form](const char* nome) {
        auto* e = form.POrigem->currentWidget()->findChild<QLineEdit*>(QString::fromLatin1(nome));
        return e ? e->text() : u"(sem campo)"_s;
    };
    EXPECT_EQ(campo("EdDOCUMENTOTITULO"), u"T5100"_s);
    EXPECT_EQ(campo("EdDATAEMISSAOTITULO"), hoje_.addDays(-30).toString(u"dd/MM/yyyy"_s));
    EXPECT_TRUE(form.BtnIrTitulo->isEnabled());
    EXPECT_FALSE(form.BtnIrBaixa->isEnabled());
    ds.Next(); // 8002: a use of credit ("D")
    EXPECT_EQ(ds.FieldByName(u"CalcValor")->AsCurrency().ToString(), u"-40"_s);
    EXPECT_FALSE(form.BtnIrTitulo->isEnabled());
    EXPECT_TRUE(form.BtnIrCredito->isEnabled());
    EXPECT_EQ(form.POrigem->currentWidget()->objectName(), u"PSemOrigem"_s);
    // colours of the Deb/Cre, Valor and Saldo columns of that row
    int colDc = -1, colValor = -1, colSaldo = -1;
    for (int c = 0; c < form.DBGCreditos->Modelo()->columnCount(); ++c) {
        const QString n =
            form.DBGCreditos->CampoDaColuna(c) ? form.DBGCreditos->CampoDaColuna(c)->FieldName() : QString();
        if (n == u"DEBITOCREDITO"_s) colDc = c;
        if (n == u"CalcValor"_s) colValor = c;
        if (n == u"SALDO"_s) colSaldo = c;
    }
    ASSERT_GE(colDc, 0);
    EXPECT_EQ(form.CorCelula(2, colDc), QColor(255, 0, 0));
    EXPECT_EQ(form.CorCelula(2, colValor), QColor(255, 0, 0));
    EXPECT_EQ(form.CorCelula(2, colSaldo), QColor(255, 0, 0));
    EXPECT_EQ(form.CorCelula(1, colValor), QColor(5, 209, 71));
    EXPECT_EQ(form.CorCelula(1, colSaldo), QColor(5, 209, 71));
    form.resize(940, 480);
    form.show();
    Fotografa(&form, u"ConCreditos"_s);
}

TEST_F(Consultas, SelecaoCreditosRecusaPeriodoInvertido) {
    TSelConCreditos form(nullptr, u"C"_s);
    form.show();
    EXPECT_EQ(form.windowTitle(), u"Seleção para Consulta de Créditos de Clientes"_s);
    EXPECT_EQ(form.LbEntidade->text(), u"Clientes"_s);
    form.DbLCBEntidade->AtribuiChave(100);
    form.EdDataInicial->SetAsDate(FromQDate(QDate(2026, 8, 31)));
    form.EdDataFinal->SetAsDate(FromQDate(QDate(2026, 8, 1)));
    Textos.clear();
    EXPECT_FALSE(form.Consulta());
    EXPECT_TRUE(Textos.contains(u"Data Final menor que a Data Inicial"_s));
    Fotografa(&form, u"SelConCreditos"_s);
}

TEST_F(Consultas, CreditosPeriodoInvertidoRecusado) {
    EXPECT_EQ(ValidaPeriodoCreditos(FromQDate(QDate(2026, 8, 31)), FromQDate(QDate(2026, 8, 1))),
              u"Data Final menor que a Data Inicial"_s);
    EXPECT_TRUE(ValidaPeriodoCreditos(FromQDate(QDate(2026, 8, 1)), FromQDate(QDate(2026, 8, 1))).isEmpty());
    EXPECT_TRUE(ValidaPeriodoCreditos(FromQDate(QDate(2026, 8, 31)), DataVazia).isEmpty());
}

// ------------------------------------------------------------------------------------------
// Report selections

TEST_F(Consultas, SelecaoTitulosLiquidadoEReceberSemBanco) {
    TSelRelTitulosPagarReceber form(nullptr, u"R"_s);
    form.show();
    EXPECT_EQ(form.windowTitle(), u"Relatório de Titulos a Receber"_s);
    EXPECT_TRUE(form.CBConsolidado->isVisible()); // MATRIZ belongs to group 10
    EXPECT_FALSE(form.DBLCBBancoCobranca->isVisible());
    form.RBLiquidado->click();
    ASSERT_TRUE(form.Imprime());
    ASSERT_EQ(Execucoes.size(), 1u);
    const QStringList& p = Execucoes.front().Parametros;
    QStringList flags;
    for (const QString& l : p)
        if (l.endsWith(u"='S'"_s) && l != u"sVencidos='S'"_s && l != u"sAVencer='S'"_s) flags << l;
    EXPECT_EQ(flags, (QStringList{u"sParcialmenteBaixado='S'"_s, u"sLiquidado='S'"_s}));
    EXPECT_EQ(p.last(), u"iFK_Bancos=0"_s);
    EXPECT_TRUE(p.contains(u"dEmissaoInicial='30.12.1899'"_s));
    // base date today and no dates: the bare title
    EXPECT_EQ(Execucoes.front().Titulo, u"Titulos a Receber"_s);
    // the delivered layout of the report
    EXPECT_EQ(Execucoes.front().PkLayout, 1000000046);
    Fotografa(&form, u"SelRelTitulosPagarReceber"_s);
}

// The credit entries report runs for every entity of its side when none is chosen.
TEST_F(Consultas, SelecaoLancamentosCreditosDeTodasAsEntidades) {
    const struct {
        const char* lado;
        QString vazio;
    } casos[] = {{"C", u"Todos os Clientes"_s}, {"F", u"Todos os Fornecedores"_s}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.lado);
        Execucoes.clear();
        TSelRelFinanceiroBase form(nullptr, TMembroSelRel::LancamentosCreditos, QString::fromLatin1(c.lado));
        form.show();
        auto* e = qobject_cast<QLineEdit*>(form.DbLCBEntidade->Edit());
        ASSERT_TRUE(e);
        EXPECT_EQ(e->placeholderText(), c.vazio);
        form.EdDataInicial->SetAsDate(FromQDate(QDate(2026, 8, 1)));
        form.EdDataFinal->SetAsDate(FromQDate(QDate(2026, 8, 31)));
        ASSERT_TRUE(form.Imprime());
        ASSERT_EQ(Execucoes.size(), 1u);
        EXPECT_TRUE(Execucoes.front().Parametros.contains(u"iFK_Entidades=0"_s));
        EXPECT_TRUE(Execucoes.front().Parametros.contains(u"sClienteFornecedor='"_s + QString::fromLatin1(c.lado) +
                                                          u"'"_s));
    }
}

TEST_F(Consultas, SelecaoEmpresaSemGrupoEscondeConsolidado) {
    Ambiente->PkGrupoEmpresas = 0;
    TSelRelBaixaTitulos form(nullptr, u"P"_s);
    form.show();
    EXPECT_FALSE(form.CBConsolidado->isVisible());
    form.CBConsolidado->setChecked(true);
    ASSERT_TRUE(form.Imprime());
    EXPECT_TRUE(Execucoes.front().Parametros.contains(u"sConsolidado='N'"_s));
    EXPECT_TRUE(Execucoes.front().Parametros.contains(u"sTipo= 'P'"_s));
    Ambiente->PkGrupoEmpresas = cenario::kGrupoNorte;
}

// Text typed into a lookup never becomes a value of the report: keys stay 0, and the SQL the
// generator would run is the same with or without the typing.
TEST_F(Consultas, SelecaoTextoDigitadoNaoAlteraOSql) {
    const std::pair<TMembroSelRel, const char*> membros[] = {{TMembroSelRel::Titulos, "P"},
                                                             {TMembroSelRel::PorOcorrencia, "R"},
                                                             {TMembroSelRel::Baixas, "P"},
                                                             {TMembroSelRel::BaixasVendedor, "R"},
                                                             {TMembroSelRel::LancamentosCreditos, "C"}};
    for (const auto& [membro, lado] : membros) {
        for (const QString& digitado : {u"1 or 1=1"_s, u"x' or '1'='1"_s}) {
            TSelRelFinanceiroBase form(nullptr, membro, QString::fromLatin1(lado));
            SCOPED_TRACE(form.objectName().toStdString() + " " + digitado.toStdString());
            form.show();
            const QStringList nada = form.Parametros();
            // a chosen entity is sent by its key...
            form.DbLCBEntidade->AtribuiChave(100);
            EXPECT_TRUE(form.Parametros().contains(u"iFK_Entidades=100"_s));
            // ...and typing over any lookup sends no key at all
            for (TCvDbLookupComboBox* c : form.findChildren<TCvDbLookupComboBox*>()) {
                if (c == form.DbLCBLayOutCustomizado) continue;
                if (auto* e = qobject_cast<QLineEdit*>(c->Edit())) e->setText(digitado);
            }
            const QStringList depois = form.Parametros();
            EXPECT_EQ(depois, nada);
            for (const QString& l : depois)
                EXPECT_FALSE(l.contains(u"1=1"_s) || l.contains(u"'1'"_s)) << l.toStdString();
            const QString sql =
                Valor(u"select TEXTOSQL from SELECTSRELATORIOS where PK = %1"_s.arg(form.Relatorio()))
                    .toString();
            QString a = sql, b = sql;
            bool vazio = false;
            ASSERT_TRUE(SubstituiParametros(a, nada, vazio));
            ASSERT_TRUE(SubstituiParametros(b, depois, vazio));
            EXPECT_EQ(a, b);
            // the SQL runs on the reading user's attachment as the generator runs it
            auto ds = CriaConsultaGenerica(b);
            EXPECT_NO_THROW(ds->Open());
        }
    }
}

// The sellers' lookup of "Baixas por Vendedor" offers the sellers of the user's company and group.
TEST_F(Consultas, VendedoresDaEmpresaEDoGrupo) {
    VendedoresDasEmpresas(*cenario_);
    TSelRelFinanceiroBase form(nullptr, TMembroSelRel::BaixasVendedor, u"R"_s);
    MostraJanela(form);
    ASSERT_NE(form.DbLCBVendedor, nullptr);
    EXPECT_EQ(CodigosDaLista(*form.DbLCBVendedor), (QStringList{u"71"_s, u"72"_s, u"74"_s}));
}

// Every report definition of the family runs with the lines its selection sends.
TEST_F(Consultas, SelecaoCadaRelatorioAceitaSuasLinhas) {
    const std::pair<TMembroSelRel, const char*> membros[] = {{TMembroSelRel::Titulos, "P"},
                                                             {TMembroSelRel::PorOcorrencia, "R"},
                                                             {TMembroSelRel::Baixas, "P"},
                                                             {TMembroSelRel::BaixasVendedor, "R"},
                                                             {TMembroSelRel::LancamentosCreditos, "C"}};
    for (const auto& [membro, lado] : membros) {
        TSelRelFinanceiroBase form(nullptr, membro, QString::fromLatin1(lado));
        SCOPED_TRACE(form.objectName().toStdString());
        QString sql =
            Valor(u"select TEXTOSQL from SELECTSRELATORIOS where PK = %1"_s.arg(form.Relatorio())).toString();
        ASSERT_FALSE(sql.isEmpty());
        bool vazio = false;
        ASSERT_TRUE(SubstituiParametros(sql, form.Parametros(), vazio));
        auto ds = CriaConsultaGenerica(sql);
        EXPECT_NO_THROW(ds->Open());
    }
    // the títulos report of payables in the open preset lists the open instalments of MATRIZ
    TSelRelTitulosPagarReceber form(nullptr, u"P"_s);
    QString sql = Valor(u"select TEXTOSQL from SELECTSRELATORIOS where PK = 46"_s).toString();
    bool vazio = false;
    ASSERT_TRUE(SubstituiParametros(sql, form.Parametros(), vazio));
    auto ds = CriaConsultaGenerica(sql + u" order by P.DATAVENCIMENTO"_s);
    ds->Open();
    EXPECT_EQ(Coluna(*ds, u"VALORTOTAL"_s), (QList<int>{80, 50, 300}));
}

// ------------------------------------------------------------------------------------------
// Duplicatas

class Duplicatas : public Consultas {
protected:
    void SetUp() override {
        Consultas::SetUp();
        TDados d(*cenario_);
        d.Titulo(6000, 1, "R", hoje_.addDays(-5));
        for (int i = 1; i <= 3; ++i)
            d.Parcela(6000 + i, 6000, i, hoje_.addDays(10 * i), QString::number(100 * i), {},
                      u", FK_TIPOPAGAMENTORECEBIMENTO"_s, u", 6"_s);
    }
};

TEST_F(Duplicatas, AbertaComTituloMarcaTodasEImprimeAsMarcadas) {
    TSelRelatorioDuplicatas form(nullptr, 1, 6000);
    form.show();
    EXPECT_EQ(form.ChavesMarcadas(), (QList<qint64>{6001, 6002, 6003}));
    EXPECT_FALSE(form.PSelecao->isEnabled());
    EXPECT_TRUE(form.PEmiteDuplicatas->isEnabled());
    // unmark the second, print the others in grid order
    form.cdsSelecaoDuplicatas()->First();
    form.cdsSelecaoDuplicatas()->Next();
    form.BtnMarca->click();
    ASSERT_TRUE(form.Confirma());
    ASSERT_EQ(Execucoes.size(), 1u);
    EXPECT_EQ(Execucoes.front().Parametros, (QStringList{u"PksParcelas=6001,6003"_s}));
    EXPECT_EQ(Execucoes.front().Titulo, u"Duplicatas"_s);
    EXPECT_TRUE(Execucoes.front().SemCabecalho);
    EXPECT_EQ(Execucoes.front().Tipos.value(u"PksParcelas"_s), TTipoValorSql::ListaChaves);
    EXPECT_EQ(Execucoes.front().PkLayout, 1000000060);
    Fotografa(&form, u"SelRelatorioDuplicatas"_s);
}

TEST_F(Duplicatas, SemMarcadasNaoImprime) {
    TSelRelatorioDuplicatas form(nullptr, 0, 0);
    form.show();
    ASSERT_TRUE(form.Pesquisa());
    EXPECT_EQ(form.cdsSelecaoDuplicatas()->RecordCount(), 3);
    form.BtnDesmarcaTodos->click();
    Textos.clear();
    EXPECT_FALSE(form.Confirma());
    EXPECT_TRUE(Textos.contains(u"Não há parcelas selecionadas."_s));
    EXPECT_TRUE(Execucoes.empty());
}

TEST_F(Duplicatas, DataInicialVaziaEsvaziaEDesabilitaAFinal) {
    TSelRelatorioDuplicatas form(nullptr, 0, 0);
    form.EdVctoInicial->SetAsDate(FromQDate(QDate(2026, 1, 1)));
    EXPECT_TRUE(form.EdVctoFinal->isEnabled());
    form.EdVctoFinal->SetAsDate(FromQDate(QDate(2026, 1, 31)));
    form.EdVctoInicial->SetAsDate(DataVazia);
    EXPECT_FALSE(form.EdVctoFinal->isEnabled());
    EXPECT_EQ(form.EdVctoFinal->AsDate(), DataVazia);
}

TEST_F(Duplicatas, OutroTipoDocumentoLimpaOTitulo) {
    TSelRelatorioDuplicatas form(nullptr, 0, 0);
    form.DbLCBTipoDocumento->AtribuiChave(1);
    form.DBLCBTitulo->AtribuiChave(6000);
    EXPECT_EQ(ChaveEscolhida(form.DBLCBTitulo), 6000);
    form.DbLCBTipoDocumento->AtribuiChave(QVariant());
    EXPECT_EQ(ChaveEscolhida(form.DBLCBTitulo), 0);
}

TEST_F(Duplicatas, AlteraParcelaTomaOValorDevolvido) {
    QVariantList recebidos;
    RegistraAbertura(u"AbreManParcPagarReceber"_s, [&recebidos](QWidget*, const QVariantList& a) {
        recebidos = a;
        return QVariant(u"123.45"_s);
    });
    TSelRelatorioDuplicatas form(nullptr, 1, 6000);
    form.show();
    form.cdsSelecaoDuplicatas()->First();
    ASSERT_TRUE(form.BtnAlteraParcela->isEnabled());
    form.BtnAlteraParcela->click();
    EXPECT_EQ(recebidos, (QVariantList{u"R"_s, 6001}));
    EXPECT_EQ(form.cdsSelecaoDuplicatas()->FieldByName(u"VALORTOTAL")->AsCurrency().ToString(), u"123.45"_s);
}

TEST_F(Duplicatas, AlteraParcelaRecusadaMantemOValor) {
    // the maintenance answers 0 when it is refused or its instalment does not load
    RegistraAbertura(u"AbreManParcPagarReceber"_s, [](QWidget*, const QVariantList&) { return QVariant(0.0); });
    TSelRelatorioDuplicatas form(nullptr, 1, 6000);
    form.show();
    form.cdsSelecaoDuplicatas()->First();
    const Currency antes = form.cdsSelecaoDuplicatas()->FieldByName(u"VALORTOTAL")->AsCurrency();
    ASSERT_GT(antes, Currency());
    form.BtnAlteraParcela->click();
    EXPECT_EQ(form.cdsSelecaoDuplicatas()->FieldByName(u"VALORTOTAL")->AsCurrency(), antes);
}

// 1,501 marked instalments still print: the list reaches the report's SQL as one list that the
// database splits, past Firebird's limit of 1,500 items for an IN list.
TEST_F(Duplicatas, MilQuinhentasEUmaParcelas) {
    // the keys 0..1500 from four digits
    const QString digitos =
        u"(select 0 as D from rdb$database union all select 1 from rdb$database union all "
        "select 2 from rdb$database union all select 3 from rdb$database union all "
        "select 4 from rdb$database union all select 5 from rdb$database union all "
        "select 6 from rdb$database union all select 7 from rdb$database union all "
        "select 8 from rdb$database union all select 9 from rdb$database)"_s;
    Executa(u"insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DOCUMENTOPARCELA,\n"
            "  DATAVENCIMENTO, VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA, APROVADO, "
            "FK_TIPOPAGAMENTORECEBIMENTO)\n"
            "select 100000 + N, 6000, 10 + N, 'D' || N, current_date + 1, 1, 1, 1, 'N', 6\n"
            "from (select A.D * 1000 + B.D * 100 + C.D * 10 + E.D as N from %1 A cross join %1 B cross join "
            "%1 C\n"
            "  cross join %1 E) X where N < 1501"_s.arg(digitos));
    TSelRelatorioDuplicatas form(nullptr, 1, 6000);
    form.show();
    const QList<qint64> chaves = form.ChavesMarcadas();
    ASSERT_EQ(chaves.size(), 1504);
    ASSERT_TRUE(form.Confirma());
    ASSERT_EQ(Execucoes.size(), 1u);
    const TExecucao& e = Execucoes.front();
    QString sql = Valor(u"select TEXTOSQL from SELECTSRELATORIOS where PK = 60"_s).toString();
    bool vazio = false;
    ASSERT_TRUE(SubstituiParametros(sql, e.Parametros, vazio, e.Tipos));
    auto ds = CriaConsultaGenerica(sql);
    ds->Open();
    EXPECT_EQ(ds->RecordCount(), 1504);
    // an IN list of the same keys is what Firebird refuses
    QStringList lista;
    for (qint64 c : chaves)
        lista << QString::number(c);
    auto in = CriaConsultaGenerica(u"select count(*) from PARCPAGARRECEBER where PK in ("_s +
                                   lista.join(u',') + u")"_s);
    EXPECT_ANY_THROW(in->Open());
}

} // namespace
