// The appropriation forms end to end through the server: the entry form (origin, the guard of
// Altera and Exclue, "Ir", a manual row saved and given its key by the database), the analytic
// query (totals, origins, "Ir " to the título's real side), the report selections' lines and
// titles, and the postings without appropriation (filters by configuration, the result).
#include "FixtureEmpresas.h"
#include "analysis/FCadApropriacoes.h"
#include "analysis/FConApropriacoes.h"
#include "analysis/FConLctosSemApropriacao.h"
#include "analysis/FSelRelApropriacoes.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "platform/dataset/Field.h"
#include "reports/FSelRelatorioCodigos.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

class FormsApropriacoes : public EmpresasTeste {
protected:
    // The base fixture goes first: the rows below point to company 1 and group 10, which are not
    // inserted here.
    void SetUp() override {
        EmpresasTeste::SetUp();
        // Parents come before the rows that carry their keys: the título before its parcel, the
        // settlement before its line, and all of them before the appropriations.
        for (const char* sql : {
                 "insert into AREAS (PK, CODIGO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) values (34, 7, "
                 "'VENDAS', 'S', 10)",
                 "insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATAEMISSAO, VALORTOTAL, "
                 "DESCRICAOHISTORICO) values (21, 1, 'R', '2026-03-10', 250, 'VENDA')",
                 "insert into BAIXAPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATABAIXA) values (51, 1, "
                 "'R', "
                 "'2026-03-15')",
                 "insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DOCUMENTOPARCELA, "
                 "DATAVENCIMENTO, VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA) "
                 "values (22, 21, 1, 'VENDA/1', '2026-03-10', 250, 250, 250)",
                 "insert into PARCELASPAGASBAIXA (PK, FK_BAIXAPAGARRECEBER, FK_PARCELAPAGARRECEBER, VALORPARCELA) "
                 "values (81, 51, 22, 250)",
                 "insert into CONTACORRENTE (PK, FK_EMPRESAS, CONTACORRENTE, ATIVO) values (40, 1, '40', 'S')",
                 "insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DATAEMISSAO, VALOR, DEBITOCREDITO, "
                 "DESCRICAOHISTORICO) values (41, 1, 40, '2026-03-11', 40, 'D', 'TARIFA')",
                 "insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, FK_BAIXAPAGARRECEBER, DATAEMISSAO, "
                 "VALOR, DEBITOCREDITO) values (42, 1, 40, 51, '2026-03-15', 250, 'C')",
                 // 71 manual, 72 of the movement, 73 of the settlement line (also carrying the título)
                 "insert into APROPRIACAOAREAS (PK, FK_EMPRESAS, FK_AREAS, VALOR, DATA, DEBITOCREDITO, "
                 "DESCRICAOHISTORICO) values (71, 1, 34, 10, '2026-03-01', 'C', 'MANUAL')",
                 "insert into APROPRIACAOAREAS (PK, FK_EMPRESAS, FK_AREAS, FK_MOVTOCONTACORRENTE, VALOR, "
                 "DATA, "
                 "DEBITOCREDITO, DESCRICAOHISTORICO) values (72, 1, 34, 41, 40, '2026-03-11', 'D', 'TARIFA')",
                 "insert into APROPRIACAOAREAS (PK, FK_EMPRESAS, FK_AREAS, FK_PARCELASPAGASBAIXA, "
                 "FK_TITULOPAGARRECEBER, VALOR, DATA, DEBITOCREDITO, DESCRICAOHISTORICO) "
                 "values (73, 1, 34, 81, 21, 250, '2026-03-15', 'C', 'RECEBIMENTO')",
             })
            Executa(QString::fromLatin1(sql));
        // stand-ins of the forms the go-to buttons open
        for (const char* a :
             {"AbreCadBaixaTitulosReceber", "AbreCadBaixaTitulosPagar", "AbreCadTituloReceber",
              "AbreCadTituloPagar", "AbreCadLancamentoContaCorrente"}) {
            // The name is captured by value because it ends with each turn of the loop, while the
            // recorder is called much later.
            const QString nome = QString::fromLatin1(a);
            // The recorder captures this, so it must not outlive the fixture. TearDown removes it
            // under the same name, and a name added to one list has to be added to the other.
            RegistraAbertura(nome, [this, nome](QWidget*, const QVariantList& args) {
                Abertos << nome + u" "_s + (args.isEmpty() ? QString() : args[0].toString());
                return QVariant();
            });
        }
    }
    // The recorders are withdrawn before the base fixture is taken down, so that no opening still
    // points to this object.
    void TearDown() override {
        for (const char* a : {"AbreCadBaixaTitulosReceber", "AbreCadBaixaTitulosPagar",
                              "AbreCadTituloReceber", "AbreCadTituloPagar", "AbreCadLancamentoContaCorrente"})
            RemoveAbertura(QString::fromLatin1(a));
        EmpresasTeste::TearDown();
    }
    // Opens the areas form ready for browsing. A failed Inicializa is reported with EXPECT because
    // ASSERT can only be used in a function that returns void, and this one returns the form.
    std::unique_ptr<TCadApropriacao> AbreCadastro() {
        auto f = std::make_unique<TCadApropriacao>(nullptr, DimensaoCadAprop(TDimensaoAprop::Areas));
        f->ToolBar->InclusaoEmLote = false;
        EXPECT_TRUE(f->Inicializa(0));
        f->show();
        return f;
    }
    // Moves through the toolbar, as the form itself would, rather than by a Locate on the dataset.
    // The tests pass keys seeded in SetUp.
    void Vai(TCadApropriacao& f, int pk) { f.ToolBar->PosicionaRegistro(pk, true); }
    // One entry per opening, the name and the first argument parted by a space, such as
    // "AbreCadTituloReceber 21". Entries pile up, so a test clears the list before each "Ir" it
    // checks.
    QStringList Abertos;
};

TEST_F(FormsApropriacoes, CadastroMostraOrigemEIrAbreAOrigem) {
    auto f = AbreCadastro();
    // Only the first 22 characters, the length of the expected text, are compared. What the window
    // may add after them does not matter here.
    EXPECT_EQ(f->windowTitle().left(22), u"Arpopriações por Áreas"_s);
    // opens on the latest date: the settlement's row
    EXPECT_EQ(f->cds()->FieldByName(u"PK")->AsInteger(), 73);
    Fotografa(f.get(), u"CadApropAreas"_s);
    struct Caso {
        int pk;
        const char16_t* origem;
        const char16_t* aberto;
    };
    const Caso casos[] = {
        {73, u"Baixa Títulos Receber", u"AbreCadBaixaTitulosReceber 51"}, // never the título
        {72, u"Movimento Conta Corrente", u"AbreCadLancamentoContaCorrente 41"},
        {71, u"Avulso", nullptr},
    };
    for (const Caso& k : casos) {
        Vai(*f, k.pk);
        // Makes sure the move took place. Without it the origin of the previous row could be
        // compared and the failure would point to the wrong cause.
        ASSERT_EQ(f->cds()->FieldByName(u"PK")->AsInteger(), k.pk);
        EXPECT_EQ(f->EdOrigem->text(), QString::fromUtf16(k.origem)) << k.pk;
        Abertos.clear();
        f->BtnIr->click();
        // A null aberto stands for a manual row, where the click must open nothing and the list
        // stays empty.
        EXPECT_EQ(Abertos, k.aberto ? QStringList{QString::fromUtf16(k.aberto)} : QStringList()) << k.pk;
    }
}

// The toolbar's Estado is 0 while browsing, 1 while a new row is typed and 2 while a row is
// changed. The guard is checked through it: a refused button must leave it at 0.
TEST_F(FormsApropriacoes, AlteraEExcluiSoLinhaAvulsa) {
    auto f = AbreCadastro();
    Vai(*f, 72);
    Textos.clear();
    f->ToolBar->BotaoAltera->Click();
    EXPECT_TRUE(Textos.contains(u"Este Lançamento não é Avulso."_s));
    EXPECT_EQ(f->ToolBar->Estado, 0);
    // The message expected next is the same as the one before, so without clearing the list the
    // check on Exclue would pass on the text left by Altera.
    Textos.clear();
    f->ToolBar->BotaoExclue->Click();
    EXPECT_TRUE(Textos.contains(u"Este Lançamento não é Avulso."_s));
    // Counted in the database, not in the form, so a row that only stayed on the screen would not
    // pass.
    EXPECT_EQ(Conta(u"select count(*) from APROPRIACAOAREAS where PK = 72"_s), 1);
    // a manual row is changed, and "Ir" is enabled again back in browsing
    Vai(*f, 71);
    Textos.clear();
    f->ToolBar->BotaoAltera->Click();
    // An assertion, because the field below can be written only while the row is being changed.
    // The messages collected so far are printed to show what refused the change.
    ASSERT_EQ(f->ToolBar->Estado, 2) << Textos.join(u" | "_s).toStdString();
    EXPECT_FALSE(f->BtnIr->isEnabled());
    // A negative amount must be accepted and saved with its sign, on a row whose letter is C.
    f->cds()->FieldByName(u"VALOR")->SetAsFloat(-15.0);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_TRUE(f->BtnIr->isEnabled());
    // Read back from the table, to show that the save reached the server and not just the form's
    // dataset.
    EXPECT_EQ(Valor(u"select VALOR from APROPRIACAOAREAS where PK = 71"_s).toDouble(), -15.0);
}

// The row is typed without a key, so afterwards it has to be found by its history text, LANCADA,
// which no seeded row uses.
TEST_F(FormsApropriacoes, LinhaNovaAvulsaGravadaComChaveDoBanco) {
    auto f = AbreCadastro();
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    // A row being inserted has none of the origin keys yet, so it already shows as manual before
    // anything is typed. The company is filled in by the form.
    EXPECT_EQ(f->EdOrigem->text(), u"Avulso"_s);
    EXPECT_EQ(f->cds()->FieldByName(u"FK_EMPRESAS")->AsInteger(), 1);
    f->cds()->FieldByName(u"DATA")->SetAsDateTime(EncodeDate(2026, 4, 2));
    f->cds()->FieldByName(u"DEBITOCREDITO")->SetAsString(u"D"_s);
    f->DbLCBDimensao->AtribuiChave(34);
    // The area is also written straight to the field, so this test does not depend on the combo
    // passing its key to the row.
    f->cds()->FieldByName(u"FK_AREAS")->SetAsInteger(34);
    f->cds()->FieldByName(u"DESCRICAOHISTORICO")->SetAsString(u"LANCADA"_s);
    f->cds()->FieldByName(u"VALOR")->SetAsFloat(-7.25);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    // A missing row or an empty key would read as 0 here, so a positive value proves both that the
    // row was saved and that it received a key.
    EXPECT_GT(Valor(u"select PK from APROPRIACAOAREAS where DESCRICAOHISTORICO = 'LANCADA'"_s).toInt(), 0);
    EXPECT_EQ(Valor(u"select VALOR from APROPRIACAOAREAS where DESCRICAOHISTORICO = 'LANCADA'"_s).toDouble(),
              -7.25);
    // the new row is manual and can be deleted
    EXPECT_EQ(Conta(u"select count(*) from APROPRIACAOAREAS where DESCRICAOHISTORICO = 'LANCADA' and "
                    "FK_MOVTOCONTACORRENTE is null and FK_TITULOPAGARRECEBER is null"_s),
              1);
}

// After the rows are swapped the area holds 73, a credit of 250.00, and 75, a debit of 100.00,
// which gives the balance of 150.00. Both belong to area 34, so the upper list has a single row
// while the analytic one has two.
TEST_F(FormsApropriacoes, AnaliticoTotaisOrigensEIr) {
    // D 100,00 and C 250,00 of the same area (the settlement row and a manual debit)
    Executa(u"delete from APROPRIACAOAREAS where PK in (71, 72)"_s);
    Executa(u"insert into APROPRIACAOAREAS (PK, FK_EMPRESAS, FK_AREAS, VALOR, DATA, DEBITOCREDITO, "
            "DESCRICAOHISTORICO) values (75, 1, 34, 100, '2026-03-16', 'D', 'DEBITO')"_s);
    TFiltroConAprop filtro;
    filtro.TipoData = u"B"_s;
    filtro.Inicial = EncodeDate(2026, 3, 1);
    filtro.Final = EncodeDate(2026, 3, 31);
    TConApropriacao f(nullptr, DimensaoConAprop(TDimensaoAprop::Areas), filtro);
    f.show();
    ASSERT_TRUE(f.Lista().Active());
    ASSERT_EQ(f.Lista().RecordCount(), 1);
    EXPECT_EQ(f.EdTotalCreditos->text(), u"250,00"_s);
    EXPECT_EQ(f.EdTotalDebitos->text(), u"100,00"_s);
    EXPECT_EQ(f.EdSaldo->text(), u"150,00"_s);
    Fotografa(&f, u"ConAreas"_s);
    TClientDataSet& a = f.Analitico();
    // Moving the analytic dataset is enough to refresh the origin text; no click or refresh is
    // made before it is read.
    ASSERT_TRUE(a.Locate(u"IPKAPROPRIACAOAREAS"_s, 73));
    EXPECT_EQ(f.EdOrigem->text(), u"Baixa Receber"_s);
    Abertos.clear();
    f.Ir();
    // The row's text speaks of the settlement, but "Ir" opens título 21. The entry form, for this
    // same row, opens settlement 51 instead.
    EXPECT_EQ(Abertos, QStringList{u"AbreCadTituloReceber 21"_s});
    ASSERT_TRUE(a.Locate(u"IPKAPROPRIACAOAREAS"_s, 75));
    EXPECT_EQ(f.EdOrigem->text(), u"Lancamento Avulso de Áreas"_s);
    Abertos.clear();
    f.Ir();
    // Row 75 has no título and no movement, so there is nothing to open.
    EXPECT_TRUE(Abertos.isEmpty());
}

TEST_F(FormsApropriacoes, IrAbreOTituloPeloSeuLadoReal) {
    // a debit appropriation of a receivable título opens the receivable form
    Executa(u"insert into APROPRIACAOAREAS (PK, FK_EMPRESAS, FK_AREAS, FK_TITULOPAGARRECEBER, VALOR, DATA, "
            "DEBITOCREDITO) values (76, 1, 34, 21, 30, '2026-03-10', 'D')"_s);
    TFiltroConAprop filtro;
    filtro.TipoData = u"E"_s;
    filtro.Inicial = EncodeDate(2026, 3, 1);
    filtro.Final = EncodeDate(2026, 3, 31);
    TConApropriacao f(nullptr, DimensaoConAprop(TDimensaoAprop::Areas), filtro);
    f.show();
    ASSERT_TRUE(f.Analitico().Locate(u"IPKAPROPRIACAOAREAS"_s, 76));
    // The text follows the row's letter, D, and says Pagar, while the opening below follows the
    // side stored in título 21, R. The two are meant to differ on such a row.
    EXPECT_EQ(f.EdOrigem->text(), u"Titulo Pagar"_s);
    Abertos.clear();
    f.Ir();
    EXPECT_EQ(Abertos, QStringList{u"AbreCadTituloReceber 21"_s});
}

TEST_F(FormsApropriacoes, SelecaoDaAnaliticaEntregaOsFiltros) {
    TFiltroConAprop recebido;
    bool aberto = false;
    // The hook is static and shared by the whole process, so the previous one is kept to be put
    // back.
    auto antes = TSelConApropriacao::AbreAnalitico;
    // The replacement writes to local variables by reference and must be withdrawn before this
    // test ends.
    TSelConApropriacao::AbreAnalitico = [&](QWidget*, const TDimensaoConAprop&, const TFiltroConAprop& f) {
        recebido = f;
        aberto = true;
    };
    TSelConApropriacao s(nullptr, DimensaoConAprop(TDimensaoAprop::Areas));
    s.show();
    EXPECT_TRUE(s.RBBaixa->isChecked());
    EXPECT_TRUE(s.CBInativos->isChecked());
    // no document types in this company: never asked for
    EXPECT_FALSE(s.CBApenasNaoDefinidos->isEnabled());
    // With both dates empty the selection must refuse. The same call succeeds further down once
    // they are filled in.
    EXPECT_FALSE(s.Consulta()); // dates required
    s.EDDataInicial->SetAsDate(EncodeDate(2026, 3, 1));
    s.EDDataFinal->SetAsDate(EncodeDate(2026, 3, 31));
    s.RBVencimento->setChecked(true);
    s.CBInativos->setChecked(false);
    s.DbLCBEntrada->AtribuiChave(34);
    EXPECT_TRUE(s.Consulta());
    // Put back before the next assertion, which may leave the test at once and would otherwise
    // keep a hook that refers to dead variables.
    TSelConApropriacao::AbreAnalitico = antes;
    ASSERT_TRUE(aberto);
    EXPECT_EQ(recebido.TipoData, u"V"_s);
    EXPECT_EQ(recebido.PkEntrada, 34);
    EXPECT_FALSE(recebido.IncluiInativos);
    // With document types not in use, the filter must carry the neutral values: key 0 and no
    // restriction to undefined ones.
    EXPECT_EQ(recebido.PkTipoDocumento, 0);
    EXPECT_FALSE(recebido.ApenasTpDocNaoDefinido);
}

// Between the three dimensions only the third line changes: a quoted class code, a cost centre key
// or an area key. With nothing chosen it is '' for the class and 0 for the other two, and the line
// is still sent.
TEST_F(FormsApropriacoes, RelatoriosDeSaldoLinhasETitulos) {
    struct Caso {
        TDimensaoAprop dim;
        const char16_t* caption;
        const char16_t* linhas;
        const char16_t* titulo;
    };
    const Caso casos[] = {
        {TDimensaoAprop::ClassFinanceira, u"Apropriação por Classificação Financeira",
         u"iFK_Empresas=1|iFK_GrupoEmpresas=10|sCodigoRecebido=''|dInicial='01.03.2026'|dFinal='31.03.2026'|"
         u"sPorData='B'|iFK_TipoDocumento=0|sApenasTpDocNaoDefinido='N'",
         u"Apropriação por Classificação Financeira - 01/03/26 a 31/03/26 por Baixa"},
        {TDimensaoAprop::CentroCusto, u"Apropriação por Centro de Custo",
         u"iFK_Empresas=1|iFK_GrupoEmpresas=10|iFK_CentroCusto=0|dInicial='01.03.2026'|dFinal='31.03.2026'|"
         u"sPorData='B'|iFK_TipoDocumento=0|sApenasTpDocNaoDefinido='N'",
         u"Apropriação por Centro de Custo - 01/03/26 a 31/03/26 por Baixa"},
        {TDimensaoAprop::Areas, u"Apropriação por Áreas",
         u"iFK_Empresas=1|iFK_GrupoEmpresas=10|iFK_Area=0|dInicial='01.03.2026'|dFinal='31.03.2026'|"
         u"sPorData='B'|iFK_TipoDocumento=0|sApenasTpDocNaoDefinido='N'",
         u"Apropriação por Áreas - 01/03/26 a 31/03/26 por Baixa"},
    };
    for (const Caso& k : casos) {
        // The dimension is given in the constructor, so each case needs its own window.
        TSelConSaldoApropriacao s(nullptr, k.dim);
        s.show();
        EXPECT_EQ(s.windowTitle(), QString::fromUtf16(k.caption));
        EXPECT_FALSE(s.CBApenasNaoDefinidos->isEnabled()); // document types off
        s.CBApenasNaoDefinidos->setChecked(true);          // even forced, the line says 'N'
        s.EDInicial->SetAsDate(EncodeDate(2026, 3, 1));
        s.EDFinal->SetAsDate(EncodeDate(2026, 3, 31));
        // Joining the lines compares all of them at once, their order included.
        EXPECT_EQ(s.Parametros().join(u"|"_s), QString::fromUtf16(k.linhas));
        EXPECT_EQ(s.TituloRelatorio(), QString::fromUtf16(k.titulo));
    }
    TSelConSaldoApropriacao s(nullptr, TDimensaoAprop::Areas);
    s.show();
    s.DbLCBDimensao->AtribuiChave(34);
    s.RBEmissao->setChecked(true);
    // The balance report takes the area's key, 34, not its code, 7. The crossed report further
    // down takes the codes.
    EXPECT_EQ(s.Parametros()[2], u"iFK_Area=34"_s);
    EXPECT_EQ(s.Parametros()[5], u"sPorData='E'"_s);
}

// Two classes are added so that the range has different ends, 01.01.001 and 01.02.007. The area
// range uses area 34 at both ends, which is a valid range of one.
TEST_F(FormsApropriacoes, RelatoriosCruzadosExigemAsFaixas) {
    Executa(u"insert into CLASSFINANCEIRA (PK, CODIGOCLASSIFICACAO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) "
            "values (33, '01.01.001', 'C', 'S', 10)"_s);
    Executa(u"insert into CLASSFINANCEIRA (PK, CODIGOCLASSIFICACAO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) "
            "values (35, '01.02.007', 'D', 'S', 10)"_s);
    QStringList linhas;
    QString titulo;
    // The executor takes the place of the real printing and writes to local variables, so it is
    // reset at the end. Only EXPECT checks stand in between, so a failed one does not skip the
    // reset.
    DefineExecutorSelRelatorio([&](QObject*, int, const QString& t, const QStringList& p) {
        titulo = t;
        linhas = p;
    });
    TSelRelClassFinanceiraX s(nullptr, true);
    s.show();
    EXPECT_EQ(s.windowTitle(), u"Relatório de Apropriação de Classificação Financeira por Áreas"_s);
    EXPECT_TRUE(s.RBEmissao->isChecked());
    EXPECT_TRUE(s.CBInativos->isChecked());
    s.EDInicial->SetAsDate(EncodeDate(2026, 1, 1));
    s.EDFinal->SetAsDate(EncodeDate(2026, 12, 31));
    s.DbLCBClasseInicial->AtribuiChave(33);
    s.DbLCBClasseFinal->AtribuiChave(35);
    s.DbLCBInicial->AtribuiChave(34);
    // the final area missing: nothing printed
    EXPECT_FALSE(s.Imprime());
    EXPECT_TRUE(linhas.isEmpty());
    s.DbLCBFinal->AtribuiChave(34);
    s.CBInativos->setChecked(false);
    // Keys picked in the combos become codes in the lines: area 34 goes as '7' and classes 33 and
    // 35 as their classification codes.
    EXPECT_EQ(s.Parametros().join(u"|"_s),
              u"FK_Empresas=1|FK_GrupoEmpresas=10|iAreaInicial='7'|iAreaFinal='7'|sClassInicial='01.01.001'|"
              "sClassFinal='01.02.007'|DataInicial='01.01.2026'|DataFinal='31.12.2026'|IncluiInativos='N'|"
              "sPorData='E'"_s);
    EXPECT_EQ(s.TituloRelatorio(), u"Classificação Financeira X Área - 01/01/26 a 31/12/26 por Emissão"_s);
    DefineExecutorSelRelatorio(nullptr);
}

TEST_F(FormsApropriacoes, FiltrosSemApropriacaoPelaConfiguracao) {
    struct Caso {
        const char* flags; // class, cost centre, areas
        int dimensao;
        // Two date rows plus one for each filter shown: "SSS" leaves two filters, 2 + 2 = 4; "SSN"
        // on the cost centre leaves only the class, 2 + 1 = 3; "NNN" leaves the dates alone, 2.
        int linhas; // filter rows (the two dates included)
        bool classe, centro, areas;
        const char16_t* sufixo;
    };
    const Caso casos[] = {
        {"SSS", 0, 4, false, true, true, u"Class.Financeira"},
        {"SSS", 1, 4, true, false, true, u"Centro de Custo"},
        {"SSS", 2, 4, true, true, false, u"Áreas"},
        {"SSN", 1, 3, true, false, false, u"Centro de Custo"},
        {"NSS", 2, 3, false, true, false, u"Áreas"},
        {"NNN", 0, 2, false, false, false, u"Class.Financeira"},
    };
    // A single configuration row for company 1, rewritten by each case below.
    Executa(u"insert into CONFIGURACAOFINANCEIRO (PK, FK_EMPRESA) values (1, 1)"_s);
    for (const Caso& k : casos) {
        // Each arg call fills the lowest marker still open, so the letters land in the order of
        // flags: class, cost centre, areas.
        Executa(u"update CONFIGURACAOFINANCEIRO set UTILIZACLASSFINANCEIRA = '%1', UTILIZARATEIOCENTROCUSTO "
                u"= '%2', "
                "UTILIZARATEIOAREAS = '%3' where PK = 1"_s.arg(QChar::fromLatin1(k.flags[0]))
                    .arg(QChar::fromLatin1(k.flags[1]))
                    .arg(QChar::fromLatin1(k.flags[2])));
        // Built after the update, so that the window works with this case's flags and not those of
        // the case before.
        TSelConLctosSemApropriacao s(nullptr, TDimensaoAprop(k.dimensao));
        s.AjustaFiltrosApropriacao();
        // Needed before the isVisible checks: in Qt a child widget does not count as visible until
        // its window is shown.
        s.show();
        EXPECT_EQ(s.windowTitle(),
                  u"Seleção Consulta de Lançamentos sem Aprop."_s + QString::fromUtf16(k.sufixo));
        EXPECT_EQ(s.LinhasVisiveis(), k.linhas) << k.flags << k.dimensao;
        EXPECT_EQ(s.DbLCBClassFinanceira->isVisible(), k.classe) << k.flags << k.dimensao;
        EXPECT_EQ(s.DBLCBCentroCustos->isVisible(), k.centro) << k.flags << k.dimensao;
        EXPECT_EQ(s.DbLCBAreas->isVisible(), k.areas) << k.flags << k.dimensao;
    }
}

// The seeded appropriations are all of areas, so from the cost centre's point of view título 21
// and movement 41 are both still open. Movement 42 is too, but it came from settlement 51 and must
// stay out.
TEST_F(FormsApropriacoes, LancamentosSemApropriacaoNaoListaMovimentoDeBaixa) {
    struct Caso {
        TDateTime inicial, final;
        QList<int> titulos, movimentos;
    };
    // Both ends of the period are inclusive. The título is issued on 10 March and the movement on
    // 11 March: a start on the 11th keeps only the movement, an end on the 10th only the título.
    // An empty date leaves its end open.
    const Caso casos[] = {
        // both dates empty: every issue date; the settlement's movement 42 never
        {DataVazia, DataVazia, {21}, {41}},
        {EncodeDate(2026, 3, 11), DataVazia, {}, {41}},
        {DataVazia, EncodeDate(2026, 3, 10), {21}, {}},
    };
    for (const Caso& k : casos) {
        TFiltroLctosSemAprop filtro;
        filtro.Dimensao = TDimensaoAprop::CentroCusto;
        filtro.Inicial = k.inicial;
        filtro.Final = k.final;
        TConLctosSemApropriacao f(nullptr, filtro);
        f.show();
        EXPECT_EQ(f.windowTitle(), u"Lançamentos sem Apropriação por Centro de Custo"_s);
        QList<int> titulos, movimentos;
        TClientDataSet& d = f.Lancamentos();
        ASSERT_TRUE(d.Active());
        // Each row is sorted by the key it carries, and a key that reads as 0 counts as absent.
        // Keys are gathered in the order of the dataset.
        for (d.First(); !d.Eof(); d.Next()) {
            if (int t = d.FieldByName(u"FK_TITULOPAGARRECEBER")->AsInteger()) titulos << t;
            if (int m = d.FieldByName(u"FK_MOVTOCONTACORRENTE")->AsInteger()) movimentos << m;
        }
        EXPECT_EQ(titulos, k.titulos);
        EXPECT_EQ(movimentos, k.movimentos);
        if (!k.titulos.isEmpty()) {
            // The loop above left the dataset at its end, so the row has to be found again before
            // "Ir" can act on it.
            ASSERT_TRUE(d.Locate(u"FK_TITULOPAGARRECEBER"_s, 21));
            Abertos.clear();
            f.Ir();
            EXPECT_EQ(Abertos, QStringList{u"AbreCadTituloReceber 21"_s});
        }
        if (!k.movimentos.isEmpty()) {
            ASSERT_TRUE(d.Locate(u"FK_MOVTOCONTACORRENTE"_s, 41));
            Abertos.clear();
            f.Ir();
            EXPECT_EQ(Abertos, QStringList{u"AbreCadLancamentoContaCorrente 41"_s});
        }
    }
}

} // namespace

namespace {

// A class whose code has only its first level filled, such as '01.  .   ', heads a group and
// cannot receive postings; 01.01.001 below it can.
TEST_F(FormsApropriacoes, ClasseTituloDeGrupoRecusadaEDescricaoCopiada) {
    Executa(u"insert into CLASSFINANCEIRA (PK, CODIGOCLASSIFICACAO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) "
            "values (60, '01.  .   ', 'RECEITAS', 'S', 10)"_s);
    Executa(u"insert into CLASSFINANCEIRA (PK, CODIGOCLASSIFICACAO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) "
            "values (61, '01.01.001', 'VENDAS A VISTA', 'S', 10)"_s);
    TCadApropriacao f(nullptr, DimensaoCadAprop(TDimensaoAprop::ClassFinanceira));
    f.ToolBar->InclusaoEmLote = false;
    ASSERT_TRUE(f.Inicializa(0));
    f.show();
    EXPECT_EQ(f.windowTitle().left(41), u"Apropriações por Classificação Financeira"_s);
    f.ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f.ToolBar->Estado, 1);
    f.DbLCBDimensao->AtribuiChave(61);
    // the row being typed takes the chosen class's description
    EXPECT_EQ(f.cds()->FieldByName(u"DESCRICAOCLASSFINANCEIRA")->AsString(), u"VENDAS A VISTA"_s);
    f.cds()->FieldByName(u"DATA")->SetAsDateTime(EncodeDate(2026, 4, 2));
    f.cds()->FieldByName(u"DEBITOCREDITO")->SetAsString(u"C"_s);
    f.cds()->FieldByName(u"DESCRICAOHISTORICO")->SetAsString(u"GRUPO"_s);
    f.cds()->FieldByName(u"VALOR")->SetAsFloat(1.0);
    // a group title is refused before anything is saved
    Textos.clear();
    // The row was complete with class 61, and only the class is swapped. The refusal can then be
    // put down to the group title and not to an empty field.
    f.DbLCBDimensao->AtribuiChave(60);
    f.ToolBar->BotaoGrava->Click();
    EXPECT_TRUE(Textos.contains(u"Lançamento não permitido em título de grupo."_s))
        << Textos.join(u" | "_s).toStdString();
    // The refusal keeps the row in insertion, so the user can pick another class without typing
    // everything again.
    EXPECT_EQ(f.ToolBar->Estado, 1);
    EXPECT_EQ(Conta(u"select count(*) from APROPRIACAOCLASSFINANCEIRA where DESCRICAOHISTORICO = 'GRUPO'"_s),
              0);
    // Set before the click, so that an answer is already waiting if cancelling the typed row asks
    // a question.
    Respostas = {6};
    f.ToolBar->BotaoCancela->Click();
}

TEST_F(FormsApropriacoes, ImprimeAbreOSaldoDaDimensao) {
    QStringList chamados;
    // The opening only notes that it was called. It holds a reference to the local list, so it is
    // removed before the test ends.
    RegistraAbertura(u"AbreSelConSaldoAreasEmpresa"_s, [&](QWidget*, const QVariantList&) {
        chamados << u"saldo"_s;
        return QVariant();
    });
    {
        // The form lives only within this block and is destroyed before the opening's name is
        // removed.
        auto f = AbreCadastro();
        ASSERT_TRUE(f->ToolBar->BotaoImprime->isEnabled());
        f->ToolBar->BotaoImprime->Click();
    }
    RemoveAbertura(u"AbreSelConSaldoAreasEmpresa"_s);
    // Exact equality also rules out a click that opens the selection twice.
    EXPECT_EQ(chamados, QStringList{u"saldo"_s});
}

// Typing into the combo must drop the key chosen earlier. After "99" the key is 0: neither 34,
// which was there before, nor the number typed.
TEST_F(FormsApropriacoes, TextoDigitadoNuncaViraChave) {
    TSelConSaldoApropriacao s(nullptr, TDimensaoAprop::Areas);
    s.show();
    s.DbLCBDimensao->AtribuiChave(34);
    EXPECT_EQ(ChaveLookupApropriacao(s.DbLCBDimensao), 34);
    // a text that names no row of the list
    s.DbLCBDimensao->SetText(u"99"_s);
    EXPECT_EQ(ChaveLookupApropriacao(s.DbLCBDimensao), 0);
    s.EDInicial->SetAsDate(EncodeDate(2026, 3, 1));
    s.EDFinal->SetAsDate(EncodeDate(2026, 3, 31));
    // The report line follows the same rule and goes out as if no area had been chosen.
    EXPECT_EQ(s.Parametros()[2], u"iFK_Area=0"_s);
}

} // namespace

namespace {

// The report's SQL with the selection's lines in place of its markers, as the report generator
// hands them over (the longer names first, so that no name is cut by a shorter one).
QString ComLinhas(QString sql, QStringList linhas) {
    // The position of the first '=' is the length of the name, so sorting by it in descending
    // order puts the longest names first.
    std::sort(linhas.begin(), linhas.end(),
              [](const QString& a, const QString& b) { return a.indexOf(u'=') > b.indexOf(u'='); });
    // The value is everything after the first '=', so one that contains another '=' stays whole.
    // Quotes come along with it: iFK_Area=34 turns :iFK_Area into 34, while dInicial='01.03.2026'
    // leaves a quoted literal. Case is ignored because the SQL may write a marker differently from
    // the line.
    for (const QString& l : linhas)
        sql.replace(u":"_s + l.section(u'=', 0, 0), l.section(u'=', 1), Qt::CaseInsensitive);
    return sql;
}

TEST_F(FormsApropriacoes, RelatorioDeSaldoDasAreasPeloBanco) {
    TSelConSaldoApropriacao s(nullptr, TDimensaoAprop::Areas);
    s.show();
    s.EDInicial->SetAsDate(EncodeDate(2026, 3, 1));
    s.EDFinal->SetAsDate(EncodeDate(2026, 3, 31));
    // Taken while no area is chosen, so the area line carries 0 and the report covers every area.
    const QStringList linhas = s.Parametros();
    // by settlement date: the manual credit 10,00, the movement's debit 40,00, the settlement's credit 250,00
    const QString sintetico =
        ComLinhas(Valor(u"select TEXTOSQL from SELECTSRELATORIOS where PK = 75"_s).toString(), linhas);
    EXPECT_EQ(Valor(u"select CODIGO from ("_s + sintetico + u")"_s).toInt(), 7);
    // 10.00 from the manual row 71 plus 250.00 from row 73.
    EXPECT_EQ(Valor(u"select CREDITOS from ("_s + sintetico + u")"_s).toDouble(), 260.0);
    EXPECT_EQ(Valor(u"select DEBITOS from ("_s + sintetico + u")"_s).toDouble(), 40.0);
    // Credits minus debits: 260.00 - 40.00.
    EXPECT_EQ(Valor(u"select SALDO from ("_s + sintetico + u")"_s).toDouble(), 220.0);
    const QString analitico =
        ComLinhas(Valor(u"select TEXTOSQL from SELECTSRELATORIOS where PK = 135"_s).toString(), linhas);
    // The analytic report gives one row for each appropriation, 71, 72 and 73, where the synthetic
    // one adds them up by area.
    EXPECT_EQ(Conta(u"select count(*) from ("_s + analitico + u")"_s), 3);
    // another area chosen: nothing
    Executa(
        u"insert into AREAS (PK, CODIGO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) values (36, 8, 'OUTRA', 'S', 10)"_s);
    // The lines are asked for again after this choice, since the list kept above still describes
    // the earlier selection.
    s.DbLCBDimensao->AtribuiChave(36);
    const QString outra = ComLinhas(
        Valor(u"select TEXTOSQL from SELECTSRELATORIOS where PK = 75"_s).toString(), s.Parametros());
    // Area 36 has no appropriations, and the report must leave it out rather than show a row of
    // zeros.
    EXPECT_EQ(Conta(u"select count(*) from ("_s + outra + u")"_s), 0);
}

// Class 61 sits under group 60 and class 62 belongs to another group, so choosing the group must
// bring in one amount and keep the other out.
TEST_F(FormsApropriacoes, RelatorioDeSaldoDaClassePeloTituloDeGrupo) {
    for (const char* sql : {
             "insert into CLASSFINANCEIRA (PK, CODIGOCLASSIFICACAO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) "
             "values (60, '01.  .   ', 'RECEITAS', 'S', 10)",
             "insert into CLASSFINANCEIRA (PK, CODIGOCLASSIFICACAO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) "
             "values (61, '01.01.001', 'VENDAS', 'S', 10)",
             "insert into CLASSFINANCEIRA (PK, CODIGOCLASSIFICACAO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) "
             "values (62, '02.01.001', 'ALUGUEL', 'S', 10)",
             "insert into APROPRIACAOCLASSFINANCEIRA (PK, FK_EMPRESAS, FK_CLASSFINANCEIRA, VALOR, DATA, "
             "DEBITOCREDITO) "
             "values (91, 1, 61, 30, '2026-03-05', 'C')",
             "insert into APROPRIACAOCLASSFINANCEIRA (PK, FK_EMPRESAS, FK_CLASSFINANCEIRA, VALOR, DATA, "
             "DEBITOCREDITO) "
             "values (92, 1, 62, 12, '2026-03-06', 'D')",
         })
        Executa(QString::fromLatin1(sql));
    TSelConSaldoApropriacao s(nullptr, TDimensaoAprop::ClassFinanceira);
    s.show();
    s.EDInicial->SetAsDate(EncodeDate(2026, 3, 1));
    s.EDFinal->SetAsDate(EncodeDate(2026, 3, 31));
    // Read once and used for both selections: ComLinhas takes the text by value, so its markers
    // are still there the second time. With no class chosen the balance is 30.00 of credit minus
    // 12.00 of debit, 18.00.
    const QString sql = Valor(u"select TEXTOSQL from SELECTSRELATORIOS where PK = 76"_s).toString();
    // no class chosen: both
    EXPECT_EQ(Valor(u"select sum(SALDO) from ("_s + ComLinhas(sql, s.Parametros()) + u")"_s).toDouble(),
              18.0);
    // the group title "01": the classes below it
    s.DbLCBDimensao->AtribuiChave(60);
    // The blanks of the unfilled levels stay in the line. The report's SQL receives the code as it
    // is stored.
    EXPECT_EQ(s.Parametros()[2], u"sCodigoRecebido='01.  .   '"_s);
    // Only the 30.00 of class 01.01.001 remains. The 12.00 debit is on 02.01.001, outside the
    // group.
    EXPECT_EQ(Valor(u"select sum(SALDO) from ("_s + ComLinhas(sql, s.Parametros()) + u")"_s).toDouble(),
              30.0);
}

} // namespace
