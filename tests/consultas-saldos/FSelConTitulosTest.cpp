// The family of título, settlement and dimension selections end to end: captions, side layouts,
// the parameter lines each report member hands the (captured) report runner, compared with
// literal text per member and side; one date bound filled; status 2 with disabled but ticked
// boxes; "Consolidado" hidden outside a group and sent as 'N'; typed text in any lookup changing
// nothing; the query members handing their values to their query forms.
#include "analysis/FSelConTitulos.h"
#include "ApoioConsultas.h"
#include "ApoioTitulos.h"
#include "analysis/FConBaixaTitulos.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "payables/FSelRelFinanceiroBase.h"

#include "components/CLibDbGrid.h"
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using M = TMembroConTitulos;

// The codes a lookup offers when the clerk opens its list (Alt+Down), in list order.
QStringList CodigosDaLista(TCvDbLookupComboBox& c) {
    // The list opens by keyboard, so the lookup takes the focus first and the key then goes to its
    // inner editor.
    c.SetFocus();
    QTest::keyClick(c.Edit(), Qt::Key_Down, Qt::AltModifier);
    QStringList codigos;
    // A lookup that has no grid after the key yields an empty list here instead of a null access,
    // so the caller's comparison fails with a readable difference.
    if (QAbstractItemModel* m = c.Grade() ? c.Grade()->model() : nullptr)
        for (int r = 0; r < m->rowCount(); ++r)
            codigos << m->data(m->index(r, 0)).toString().trimmed();
    c.FechaLista(false);
    // The codes are sorted as text, so the result doesn't depend on the order of the rows in the
    // grid. Expected lists must be written in text order too, where "10" comes before "9".
    codigos.sort();
    return codigos;
}

// Sellers of MATRIZ (1), of its group (10), of AVULSA (3, another company outside the group) and
// one of no owner (a database that keeps none): a user of MATRIZ is offered those of his company,
// his group and the ownerless one, never AVULSA's.
void VendedoresDasEmpresas(cenario::TCenarioEmpresas& c) {
    // The four rows differ only in their owner columns, and their codes 71 to 74 are what the
    // lookup shows. A missing row in a result therefore points straight to the owner that was
    // filtered out.
    c.Executa(u"insert into VENDEDOR (PK, CODIGO, NOME, FK_EMPRESAS) values (9701, 71, 'DA MATRIZ', 1)"_s);
    c.Executa(
        u"insert into VENDEDOR (PK, CODIGO, NOME, FK_GRUPOEMPRESAS) values (9702, 72, 'DO GRUPO', 10)"_s);
    c.Executa(u"insert into VENDEDOR (PK, CODIGO, NOME, FK_EMPRESAS) values (9703, 73, 'DA AVULSA', 3)"_s);
    c.Executa(u"insert into VENDEDOR (PK, CODIGO, NOME) values (9704, 74, 'SEM DONO')"_s);
}

// Fixture for the selection forms. It adds reports, layouts, a cost centre and a financial class
// to the base scenario, and replaces the report runner with one that records its arguments, so a
// test can call Imprime() and then read Execucoes.
class SelecoesTitulos : public ConsultasTeste {
protected:
    void SetUp() override {
        ConsultasTeste::SetUp();
        apoiotitulos::TDados(*cenario_).Cadastros();
        // the report definitions the members name, one layout each (those the database does not
        // deliver as stand-ins); two definitions in the groups
        for (int r : {58, 122, 108, 109, 110, 9004, 9028})
            Executa(u"insert into SELECTSRELATORIOS (PK, CODIGO, DESCRICAO, TEXTOSQL) select %1, %1, 'R%1', "
                    "'select 1 from RDB$DATABASE' from RDB$DATABASE where not exists (select 1 from "
                    "SELECTSRELATORIOS where PK = %1)"_s.arg(r));
        // PrazoMedio and ContasPagarReceber expect a layout of group 4 and of group 28, so one
        // added report is placed in each of these groups.
        Executa(u"update SELECTSRELATORIOS set FK_GRUPOSRELATORIOS = 4 where PK = 9004"_s);
        Executa(u"update SELECTSRELATORIOS set FK_GRUPOSRELATORIOS = 28 where PK = 9028"_s);
        // The first arg fills both %1 and the second both %2: report 58 gets layout 70058 named
        // 'LAYOUT 58'. These keys differ from the 1000000058 style keys the tests expect, so
        // picking an added layout instead of a delivered one shows up as a wrong PkLayout.
        for (int r : {58, 122, 108, 109, 110, 9004, 9028})
            Executa(u"insert into LAYOUTSCUSTOMIZADOS (PK, FK_SELECTSRELATORIOS, CODIGO, DESCRICAO) "
                    "values (%1, %2, %1, 'LAYOUT %2')"_s.arg(70000 + r)
                        .arg(r));
        Executa(
            u"insert into CENTROCUSTO (PK, FK_EMPRESAS, CODIGOCENTROCUSTO, DESCRICAO) values (301, 1, 5, 'ADM')"_s);
        Executa(
            u"insert into CLASSFINANCEIRA (PK, FK_EMPRESAS, CODIGOCLASSIFICACAO, DESCRICAO, TITULOGRUPO)\n"
            "values (401, 1, '1.01', 'VENDAS', 'N')"_s);
        // The lambda keeps the layout key, title and parameter lines and ignores the remaining
        // arguments. It holds a pointer to this fixture, which is why TearDown must take it out
        // before the fixture is destroyed.
        DefineExecutorRelFinanceiro([this](QObject*, int pk, const QString& titulo, const QStringList& p,
                                           const QHash<QString, TTipoValorSql>&, bool) {
            Execucoes.push_back({pk, titulo, p});
        });
    }
    // The runner, the settlement opener and the user's group outlive a single test, and some tests
    // change them. Putting them back here, not at the end of a test body, also covers a test that
    // stops early at a failed ASSERT.
    void TearDown() override {
        DefineExecutorRelFinanceiro(nullptr);
        TSelConTitulosBase::AbreResultadoBaixas = AbreConBaixaTitulos;
        Ambiente->PkGrupoEmpresas = cenario::kGrupoNorte;
        ConsultasTeste::TearDown();
    }
    // One recorded call of the report runner.
    struct TExecucao {
        int PkLayout;
        QString Titulo;
        QStringList Parametros;
    };
    // Calls in the order they were made. GoogleTest builds a new fixture for each test, so it
    // starts empty, but it grows within a test: a second Imprime() lands at index 1 unless the
    // vector is cleared.
    std::vector<TExecucao> Execucoes;
};

// Day zero of TDateTime is 30 December 1899, so this is how a date left empty appears in a
// parameter line, quotes included.
const char kVazia[] = "'30.12.1899'";

// Joining the lines lets one comparison cover their number, order and text, and a failure prints
// the whole list.
QString Linhas(const QStringList& l) {
    return l.join(u'|');
}

// Prints each listed member with nothing filled in, which pins the defaults: empty dates go as day
// zero, unchosen keys as 0, and unchosen range codes as nothing after the equals sign.
TEST_F(SelecoesTitulos, ParametrosPorMembroELado) {
    struct Case {
        M membro;
        const char* lado;
        int layout;
        const char* linhas;
        const char* titulo;
    };
    // The titles treat empty date ranges differently. PorVendedor keeps its "Vcto:  a  Emissao:  a
    // " labels with blank dates, while PrazoMedio drops the range when both bounds are empty. The
    // double and trailing spaces belong to the expected text.
    const Case cases[] = {
        {M::ComBaixa, "P", 1000000058, // the delivered layout comes first
         "FK_Empresas=1|FK_GrupoEmpresas=10|PagarReceber='P'|Consolidado='N'|VctoInicial='30.12.1899'|"
         "VctoFinal='30.12.1899'|EmissaoInicial='30.12.1899'|EmissaoFinal='30.12.1899'|FK_Entidades=0|"
         "FK_TipoPagamentoRecebimento=0|FK_ContaCorrente=0|sStatus='T'|FK_TipoCobranca=0|FK_Bancos=0|"
         "iFK_GrupoClientes=0|iFK_GrupoFornecedores=0",
         "Titulos a Pagar"},
        {M::ComBaixa, "R", 1000000058,
         "FK_Empresas=1|FK_GrupoEmpresas=10|PagarReceber='R'|Consolidado='N'|VctoInicial='30.12.1899'|"
         "VctoFinal='30.12.1899'|EmissaoInicial='30.12.1899'|EmissaoFinal='30.12.1899'|FK_Entidades=0|"
         "FK_TipoPagamentoRecebimento=0|FK_ContaCorrente=0|sStatus='T'|FK_TipoCobranca=0|FK_Bancos=0|"
         "iFK_GrupoClientes=0|iFK_GrupoFornecedores=0",
         "Titulos a Receber"},
        {M::PrazoMedio, "R", 1000000401, // the delivered layout of group 4 comes first
         "iFK_Empresas=1|dEmissaoInicial='30.12.1899'|dEmissaoFinal='30.12.1899'|dVencimentoInicial='30.12."
         "1899'|"
         "dVencimentoFinal='30.12.1899'",
         "Prazo Médio de Vctos"},
        {M::PorVendedor, "R", 1000000122, // the delivered layout comes first
         "iFK_Empresas=1|iFK_GrupoEmpresas=10|sConsolidado='N'|dVencimentoInicial='30.12.1899'|"
         "dVencimentoFinal='30.12.1899'|dEmissaoInicial='30.12.1899'|dEmissaoFinal='30.12.1899'|"
         "iFK_StatusParcPagarReceber=0|sVencidos='S'|sAVencer='S'|iFK_Cliente=0|iFK_Vendedor=0",
         "Titulos por Vendedor  Vcto:  a  Emissao:  a "},
        {M::PagRecCentroCusto, "P", 1000000108, // the delivered layouts come first
         "Liquidado='S'|Vencidos='S'|AVencer='S'|DataEmissaoInicial='30.12.1899'|DataEmissaoFinal='30.12."
         "1899'|"
         "DataVencimentoInicial='30.12.1899'|DataVencimentoFinal='30.12.1899'|DataBaixaInicial='30.12.1899'|"
         "DataBaixaFinal='30.12.1899'|FK_Empresas=1|FK_GrupoEmpresas=10|PagarReceber='P'|sConsolidado='N'|"
         "iCodigoInicial=|iCodigoFinal=|iFK_Entidades=0|FK_TipoDocumento=0|ApenasTpDocNaoDefinido='N'",
         "Contas a Pagar por Centro de Custos "},
        {M::PagRecAreas, "R", 1000000110,
         "Liquidado='S'|Vencidos='S'|AVencer='S'|DataEmissaoInicial='30.12.1899'|DataEmissaoFinal='30.12."
         "1899'|"
         "DataVencimentoInicial='30.12.1899'|DataVencimentoFinal='30.12.1899'|DataBaixaInicial='30.12.1899'|"
         "DataBaixaFinal='30.12.1899'|FK_Empresas=1|FK_GrupoEmpresas=10|PagarReceber='R'|sConsolidado='N'|"
         "iCodigoInicial=|iCodigoFinal=|iFK_Entidades=0|FK_TipoDocumento=0|ApenasTpDocNaoDefinido='N'",
         "Contas a Receber por Áreas "},
        {M::PagRecClassFinan, "P", 1000000109,
         "Liquidado='S'|Vencidos='S'|AVencer='S'|DataEmissaoInicial='30.12.1899'|DataEmissaoFinal='30.12."
         "1899'|"
         "DataVencimentoInicial='30.12.1899'|DataVencimentoFinal='30.12.1899'|DataBaixaInicial='30.12.1899'|"
         "DataBaixaFinal='30.12.1899'|FK_Empresas=1|FK_GrupoEmpresas=10|PagarReceber='P'|sConsolidado='N'|"
         "sCodigoInicial=|sCodigoFinal=|iFK_Entidades=0|FK_TipoDocumento=0|ApenasTpDocNaoDefinido='N'",
         "Contas a Pagar por Classificação Financeira "},
    };
    for (const Case& c : cases) {
        // The form is built through the base class from the member and side alone, so the table
        // can drive them all with one loop. The object name in the trace tells which case failed.
        TSelConTitulosBase form(nullptr, c.membro, QString::fromLatin1(c.lado));
        SCOPED_TRACE(form.objectName().toStdString() + " " + c.lado);
        form.show();
        // Removes the run of the previous case, so that the size check below means exactly one
        // report for this form and index 0 is its own.
        Execucoes.clear();
        ASSERT_TRUE(form.Imprime());
        ASSERT_EQ(Execucoes.size(), 1u);
        EXPECT_EQ(Execucoes[0].PkLayout, c.layout);
        // The literals hold accented letters in the titles, so they are read as UTF-8; the side is
        // plain ASCII and can go through fromLatin1.
        EXPECT_EQ(Linhas(Execucoes[0].Parametros), QString::fromUtf8(c.linhas));
        EXPECT_EQ(Execucoes[0].Titulo, QString::fromUtf8(c.titulo));
    }
}

// With both dates empty, Imprime() must return false and never reach the runner. Once they are
// filled the same form prints, so the refusal leaves it usable.
TEST_F(SelecoesTitulos, ContasPagarReceberPedeAsDatas) {
    TSelRelContasPagarReceber form(nullptr);
    form.show();
    EXPECT_FALSE(form.Imprime());
    EXPECT_TRUE(Execucoes.empty());
    form.EdDataInicial->SetAsDate(FromQDate(QDate(2026, 3, 1)));
    form.EdDataFinal->SetAsDate(FromQDate(QDate(2026, 3, 31)));
    // One box governs two lines: unticking it turns both sAReceber and sRecebidos to 'N', while
    // the payable pair stays 'S'.
    form.CBReceber->setChecked(false);
    ASSERT_TRUE(form.Imprime());
    EXPECT_EQ(Execucoes[0].PkLayout, 1000002801); // the delivered layout of group 28
    EXPECT_EQ(Linhas(Execucoes[0].Parametros),
              u"iFKEmpresas=1|dDataInicial='01.03.2026'|dDataFinal='31.03.2026'|sAReceber='N'|sRecebidos='N'|"
              "sAPagar='S'|sPagos='S'"_s);
    EXPECT_EQ(Execucoes[0].Titulo, u"Contas a Pagar/Receber no Período Periodo 01/03/26 a 31/03/26"_s);
}

// Only the end of the due range is filled. The start is still sent as day zero, and the title
// shows the range with a blank start, hence the two spaces in "Vcto:  a 10/05/26".
TEST_F(SelecoesTitulos, UmLimiteDeDataFaixaNoTitulo) {
    TSelRelPrazoMedioVencimento form(nullptr);
    form.show();
    form.EdVencimentoFinal->SetAsDate(FromQDate(QDate(2026, 5, 10)));
    ASSERT_TRUE(form.Imprime());
    // QStringList::contains compares whole elements, not substrings, so the name, the quotes and
    // the date format must all match.
    EXPECT_TRUE(Execucoes[0].Parametros.contains(u"dVencimentoFinal='10.05.2026'"_s));
    EXPECT_TRUE(Execucoes[0].Parametros.contains(u"dVencimentoInicial="_s + QString::fromLatin1(kVazia)));
    EXPECT_EQ(Execucoes[0].Titulo, u"Prazo Médio de Vctos Vcto:  a 10/05/26"_s);
}

// The sellers' lookup of "Relatório de Titulos por Vendedor" offers the sellers of the user's
// company and group, as the receivable título does.
TEST_F(SelecoesTitulos, VendedoresDaEmpresaEDoGrupo) {
    // The rows must exist before the form is built and its list is opened.
    VendedoresDasEmpresas(*cenario_);
    TSelRelTitulosPorVendedor form(nullptr);
    MostraJanela(form);
    ASSERT_NE(form.DbLCBVendedor, nullptr);
    // 71 belongs to the company, 72 to its group and 74 to nobody. The absence of 73, owned by
    // company 3, is what proves the filter.
    EXPECT_EQ(CodigosDaLista(*form.DbLCBVendedor), (QStringList{u"71"_s, u"72"_s, u"74"_s}));
}

TEST_F(SelecoesTitulos, StatusDoisDesabilitaMasMantemMarcas) {
    TSelRelTitulosPorVendedor form(nullptr);
    form.show();
    // Choosing status 2 disables both boxes without unticking them, so the report still receives
    // 'S' for each. Code that treated a disabled box as unticked would change the parameters.
    form.DBLCBStatusParcela->AtribuiChave(2);
    EXPECT_FALSE(form.CBVencidos->isEnabled());
    EXPECT_FALSE(form.CBAVencer->isEnabled());
    EXPECT_TRUE(form.CBVencidos->isChecked());
    ASSERT_TRUE(form.Imprime());
    const QStringList& p = Execucoes[0].Parametros;
    EXPECT_TRUE(p.contains(u"iFK_StatusParcPagarReceber=2"_s));
    EXPECT_TRUE(p.contains(u"sVencidos='S'"_s));
    EXPECT_TRUE(p.contains(u"sAVencer='S'"_s));
    // The status description enters the title for this status; the run with no status in
    // ParametrosPorMembroELado has none.
    EXPECT_EQ(Execucoes[0].Titulo, u"Titulos por Vendedor  - Duplicata Descontada Vcto:  a  Emissao:  a "_s);
    // Moving to another status must enable the box again, so the disabling isn't a one-way change.
    form.DBLCBStatusParcela->AtribuiChave(1);
    EXPECT_TRUE(form.CBVencidos->isEnabled());
}

TEST_F(SelecoesTitulos, ConsolidadoForaDoGrupoEscondidoEEnviadoComoN) {
    // The group is set before the form is created, and a second form is created after it is
    // restored, so neither form sees the group change during its life.
    Ambiente->PkGrupoEmpresas = 0;
    TSelConTitulosPagarComBaixa form(nullptr, u"P"_s);
    form.show();
    EXPECT_FALSE(form.CBConsolidado->isVisible());
    // Ticked by code although hidden. The line must still say 'N', which shows that the value sent
    // depends on the group and not just on the box.
    form.CBConsolidado->setChecked(true);
    ASSERT_TRUE(form.Imprime());
    EXPECT_TRUE(Execucoes[0].Parametros.contains(u"Consolidado='N'"_s));
    Ambiente->PkGrupoEmpresas = cenario::kGrupoNorte;
    TSelConTitulosPagarComBaixa grupo(nullptr, u"P"_s);
    grupo.show();
    EXPECT_TRUE(grupo.CBConsolidado->isVisible());
    grupo.CBConsolidado->setChecked(true);
    ASSERT_TRUE(grupo.Imprime());
    // Index 1, because the vector wasn't cleared after the first form printed.
    EXPECT_TRUE(Execucoes[1].Parametros.contains(u"Consolidado='S'"_s));
}

// A lookup must contribute the key of a chosen row, never the text in its editor. Each form's
// lines are taken before and after text is put into its lookups, and both lists must be equal.
TEST_F(SelecoesTitulos, TextoDigitadoNaoMudaNada) {
    const std::pair<M, const char*> membros[] = {
        {M::ComBaixa, "P"},    {M::ComBaixa, "R"},         {M::PorVendedor, "R"}, {M::PagRecCentroCusto, "P"},
        {M::PagRecAreas, "R"}, {M::PagRecClassFinan, "P"}, {M::PrazoMedio, "R"}};
    for (const auto& [membro, lado] : membros) {
        // Both texts would alter a condition if they were pasted into SQL: the first where a bare
        // number stands, the second inside a quoted string.
        for (const QString& digitado : {u"1 or 1=1"_s, u"x' or '1'='1"_s}) {
            TSelConTitulosBase form(nullptr, membro, QString::fromLatin1(lado));
            SCOPED_TRACE(form.objectName().toStdString() + " " + digitado.toStdString());
            form.show();
            // The baseline is read after show(), so anything the form fills in while being shown
            // is already part of it.
            const QStringList nada = form.Parametros();
            for (TCvDbLookupComboBox* c : form.findChildren<TCvDbLookupComboBox*>()) {
                // The layout lookup is left alone; the loop is about the lookups that filter the
                // data.
                if (c == form.DbLCBLayOutCustomizado) continue;
                // The cast skips a lookup whose editor isn't a QLineEdit.
                if (auto* e = qobject_cast<QLineEdit*>(c->Edit())) e->setText(digitado);
            }
            EXPECT_EQ(form.Parametros(), nada);
        }
    }
}

// Ranges send the code of the chosen row, not its key: cost centre key 301 becomes
// iCodigoInicial=5, and class key 401 becomes the quoted '1.01'. The entity lookup differs and
// sends the key itself, 100.
TEST_F(SelecoesTitulos, FaixaLevaOCodigoDaLinhaEscolhida) {
    TSelConPagRecDimensao cc(nullptr, TDimensaoPagRec::CentroCusto, u"P"_s);
    cc.show();
    cc.DbLCBCodigoInicial->AtribuiChave(301);
    cc.DbLCBEntidade->AtribuiChave(100);
    EXPECT_TRUE(cc.Parametros().contains(u"iCodigoInicial=5"_s));
    // Since whole elements are compared, this matches only if nothing follows the equals sign, so
    // choosing a start must not fill in the end.
    EXPECT_TRUE(cc.Parametros().contains(u"iCodigoFinal="_s));
    EXPECT_TRUE(cc.Parametros().contains(u"iFK_Entidades=100"_s));
    TSelConPagRecDimensao classe(nullptr, TDimensaoPagRec::ClassFinan, u"R"_s);
    classe.show();
    classe.DbLCBCodigoFinal->AtribuiChave(401);
    EXPECT_TRUE(classe.Parametros().contains(u"sCodigoFinal='1.01'"_s));
    EXPECT_EQ(classe.windowTitle(), u"Contas a Receber por Classificação Financeira"_s);
}

// Compares what the payable and receivable sides show. The forms are shown before visibility is
// checked, because isVisible() is false for any child of a window that isn't shown.
TEST_F(SelecoesTitulos, LegendasELayoutPorLado) {
    TSelConTitulosPagarComBaixa receber(nullptr, u"R"_s);
    receber.show();
    EXPECT_EQ(receber.windowTitle(), u"Seleção de Titulos a Receber com Baixas"_s);
    EXPECT_FALSE(receber.DBLCBBancoCobranca->isVisible());
    EXPECT_FALSE(receber.LbBancoCobranca->isVisible());
    EXPECT_EQ(receber.LbEntidade->text(), u"Cliente"_s);
    TSelConTitulosPagarReceber pagar(nullptr, u"P"_s);
    pagar.show();
    EXPECT_EQ(pagar.windowTitle(), u"Consulta de Titulos a Pagar"_s);
    EXPECT_FALSE(pagar.CBDescontadas->isVisible());
    EXPECT_TRUE(pagar.DBLCBBancoCobranca->isVisible());
    EXPECT_EQ(pagar.DbLCBEntidade->EditAssociado()->placeholderText(), u"Todos os Fornecedores"_s);
    EXPECT_EQ(pagar.EdAgencia->text(), u"Todas as Agências"_s);
    // Only captions and texts are read from this form, so it needs no show().
    TSelConBaixaTitulos baixas(nullptr, u"R"_s);
    EXPECT_EQ(baixas.windowTitle(), u"Seleção Consulta Baixas de Titulos a Receber"_s);
    EXPECT_EQ(baixas.EdBanco->text(), u"Todos as Contas"_s);
    // The right asked for doesn't follow the member's name here. These strings must stay exactly
    // as they are, even where they seem to speak of something else.
    EXPECT_EQ(DireitoSelConTitulos(M::PagRecCentroCusto, u"R"_s), u"SelRelSaldoCreditoCliente"_s);
    EXPECT_EQ(DireitoSelConTitulos(M::ComBaixa, u"P"_s), u"SelRelTitulosPagarComBaixa"_s);
    EXPECT_EQ(DireitoSelConTitulos(M::PorVendedor, u"R"_s), u"SelRelTitulosPorVendedor"_s);
}

TEST_F(SelecoesTitulos, ConsultaDeTitulosPassaOsValoresDoForm) {
    QVariantList recebidos;
    RegistraAbertura(u"AbreConTitulosPagarReceber"_s, [&](QWidget*, const QVariantList& a) {
        recebidos = a;
        return QVariant();
    });
    TSelConTitulosPagarReceber form(nullptr, u"R"_s);
    form.show();
    form.DbLCBEntidade->AtribuiChave(101);
    form.CBDescontadas->setChecked(true);
    form.EdVencimentoInicial->SetAsDate(FromQDate(QDate(2026, 1, 1)));
    form.Consulta();
    // Must stop the test on failure, since the checks below index up to position 20.
    ASSERT_EQ(recebidos.size(), 21);
    EXPECT_EQ(recebidos[0].toString(), u"R"_s);
    EXPECT_EQ(recebidos[1].toString(), u"N"_s);
    // The date travels as its TDateTime number inside the variant, so it is read as a double and
    // converted back.
    EXPECT_EQ(ToQDate(recebidos[6].toDouble()), QDate(2026, 1, 1));
    EXPECT_EQ(recebidos[10].toString(), u"S"_s);
    EXPECT_EQ(recebidos[11].toInt(), 101);
    EXPECT_EQ(recebidos[20].toBool(), false);
}

TEST_F(SelecoesTitulos, ConsultaDeBaixasPassaOsValoresDoForm) {
    TFiltroConBaixaTitulos recebido;
    int chamadas = 0;
    // This opener is a static hook shared by the forms. The lambda refers to local variables of
    // this test, so it must not outlive it; TearDown puts the real opener back.
    TSelConTitulosBase::AbreResultadoBaixas = [&](QWidget*, const TFiltroConBaixaTitulos& f) {
        recebido = f;
        ++chamadas;
    };
    TSelConBaixaTitulos form(nullptr, u"P"_s);
    form.show();
    form.DBLCBContaCorrente->AtribuiChave(71);
    form.EdPagamentoFinal->SetAsDate(FromQDate(QDate(2026, 3, 31)));
    form.DBLCBTipoCobranca->Edit()->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(form.DBLCBTipoCobranca->Edit())) e->setText(u"x' or '1'='1"_s);
    form.Consulta();
    ASSERT_EQ(chamadas, 1);
    EXPECT_EQ(recebido.PagarReceber, u"P"_s);
    EXPECT_EQ(recebido.ContaCorrente, 71);
    // The text put in the editor matches no chosen row, so the filter keeps key 0.
    EXPECT_EQ(recebido.TipoCobranca, 0);
    EXPECT_EQ(ToQDate(recebido.PagamentoFinal), QDate(2026, 3, 31));
    EXPECT_EQ(form.EdAgencia->text(), u"1234 - CENTRO"_s);
    EXPECT_EQ(form.EdBanco->text(), u"801 - BANCO DO BRASIL"_s);
}

} // namespace
