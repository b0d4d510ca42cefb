// The boleto selections through the server with a recording report generator: the emission
// selection (presets, dependent clears, the carteira's way of issuing, the ten lines of the
// pre-printed report, the graphic route for print and e-mail), the boleto report (status presets,
// lines, title) and the batch report (lines, the batch preset, the required layout).
#include "FixtureBoletos.h"
#include "banking/FSelEmissaoBoletos.h"
#include "banking/FSelRelBoletos.h"
#include "banking/FSelRelLoteBoletos.h"
#include "banking/LibAberturasBanking.h"
#include "banking/LibBoletos.h"
#include "framework/LibAberturas.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "framework/LibFuncoesSelect.h"
#include "reports/FSelRelatorioCodigos.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_selecoes_boletos {

using namespace Qt::StringLiterals;

namespace {

// One request to the report generator as the recorder receives it, filled by position.
struct Chamada {
    int layout = 0;
    QString titulo;
    QStringList linhas;
};

// One request to the graphic route. The order follows the recorder's push_back, not the hook's
// parameters: the group comes before the two numbers.
struct Grafica {
    int carteira = 0, entidade = 0, grupo = 0;
    qint64 inicial = 0, final = 0;
    bool email = false;
    bool reenvia = false;
};

// Both ways out of the selections, the report generator and the graphic route, are replaced by
// recorders, so a test can show that one was used and the other was not.
class SelecoesBoletos : public BoletosTeste {
protected:
    void SetUp() override {
        BoletosTeste::SetUp();
        // one layout of each report definition of the database (the batch reports' through their group),
        // under codes the installation's own layouts leave free
        for (int pk : {181, 201, 331})
            Executa(u"insert into LAYOUTSCUSTOMIZADOS (PK, FK_SELECTSRELATORIOS, CODIGO, DESCRICAO, FLAGSISTEMA) "
                    "values (%1, %2, %1, 'LAYOUT %1', 'N')"_s.arg(pk * 10)
                        .arg(pk));
        // The executor is global and captures this fixture, so TearDown must clear it before the
        // object goes away.
        DefineExecutorSelRelatorio([this](QObject*, int l, const QString& t, const QStringList& v) {
            chamadas_.push_back({l, t, v});
        });
        grafica_ = TSelEmissaoBoletos::EmissaoGrafica;
        // The four dates between the group and the flags are left unnamed and are not recorded; no
        // test here checks them on the graphic route.
        TSelEmissaoBoletos::EmissaoGrafica = [this](QObject*, int carteira, int entidade, qint64 i, qint64 f,
                                                    int grupo, TDateTime, TDateTime, TDateTime, TDateTime,
                                                    bool email, bool reenvia) {
            graficas_.push_back({carteira, entidade, grupo, i, f, email, reenvia});
        };
        // One carteira of each kind: 32 is pre-printed ('P') and 31 graphic ('G'). The letter
        // decides which buttons the form enables and which recorder gets the call.
        Executa(u"update CARTEIRASCONTACORRENTE set FORMAEMISSAOBOLETO = 'P' where PK = 32"_s);
        Executa(u"update CARTEIRASCONTACORRENTE set FORMAEMISSAOBOLETO = 'G' where PK = 31"_s);
        // Numbers 15 and 16 on carteira 31 serve as the preset range of the emission form and as
        // the rows counted by the report definitions at the end.
        apoioboletos::Boleto(*cenario_, 7001, 31, u"15"_s);
        apoioboletos::Boleto(*cenario_, 7002, 31, u"16"_s);
    }
    void TearDown() override {
        DefineExecutorSelRelatorio(nullptr);
        TSelEmissaoBoletos::EmissaoGrafica = grafica_;
        BoletosTeste::TearDown();
    }
    // Takes pointers to the form's own controls, so it must be called while the form is still in
    // scope.
    static void Fecha(std::initializer_list<TCvDbLookupComboBox*> l) {
        for (TCvDbLookupComboBox* c : l)
            c->FechaLista(false);
    }

    std::vector<Chamada> chamadas_;
    std::vector<Grafica> graficas_;
    TSelEmissaoBoletos::TEmissaoGrafica grafica_;
};

TEST_F(SelecoesBoletos, EmissaoComPresetsETrocaDeConta) {
    // Account, carteira and both numbers are given together. All four must hold after opening,
    // even though a later choice of account empties the last three.
    TSelEmissaoBoletos f(nullptr, apoioboletos::kConta21, apoioboletos::kCarteira31, 15, 16);
    f.show();
    EXPECT_EQ(f.windowTitle(), u"Seleção para Emissao de Boletos"_s);
    EXPECT_EQ(f.ContaCorrente(), apoioboletos::kConta21);
    EXPECT_EQ(f.Carteira(), apoioboletos::kCarteira31);
    EXPECT_EQ(f.NumeroInicial(), 15);
    EXPECT_EQ(f.NumeroFinal(), 16);
    // a graphic carteira: e-mail on, no layout; the wallet is shown with its way of issue in words
    ASSERT_TRUE(f.DbLCBCarteira->EditAssociado());
    // The database holds 'G'; the linked edit shows it in words.
    EXPECT_EQ(f.DbLCBCarteira->EditAssociado()->text(), u"Gráfico"_s);
    EXPECT_TRUE(f.BtnEmail->isEnabled());
    EXPECT_TRUE(f.CBReenviaEnviados->isEnabled());
    EXPECT_FALSE(f.CBReenviaEnviados->isChecked());
    // The graphic route uses no layout, so the choice is closed.
    EXPECT_FALSE(f.DbLCBLayOutCustomizado->isEnabled());
    Fotografa(&f, u"FSelEmissaoBoletos"_s);

    // The buttons are clicked, not the methods called, so their connections are tested too. Print
    // comes first and is therefore element 0, e-mail element 1.
    f.BtnImprime->click();
    f.BtnEmail->click();
    ASSERT_EQ(graficas_.size(), 2u);
    EXPECT_EQ(graficas_[0].carteira, apoioboletos::kCarteira31);
    EXPECT_EQ(graficas_[0].inicial, 15);
    EXPECT_EQ(graficas_[0].final, 16);
    EXPECT_FALSE(graficas_[0].email);
    EXPECT_TRUE(graficas_[1].email);
    // The resend flag follows the check box, which was left unchecked.
    EXPECT_FALSE(graficas_[1].reenvia);
    EXPECT_TRUE(chamadas_.empty());

    // another account empties the carteira and both numbers
    f.DbLCBContaCorrente->AtribuiChave(apoioboletos::kConta22);
    // Called by hand after the key is set from code; the clears checked below are its work.
    f.ContaEscolhida();
    EXPECT_EQ(f.Carteira(), 0);
    // The text is checked besides the key, since a name left on screen over key 0 would look like
    // a valid choice.
    EXPECT_TRUE(f.DbLCBCarteira->GetAsTextSemLiterais().trimmed().isEmpty());
    EXPECT_EQ(f.NumeroInicial(), 0);
    EXPECT_EQ(f.NumeroFinal(), 0);
    // the e-mail is checked like the print: no carteira, nothing runs
    graficas_.clear();
    // The button is enabled by force to show that Email() itself refuses without a carteira and
    // does not rely on the button being off. The recorder was emptied first, so the two earlier
    // calls cannot hide a new one.
    f.BtnEmail->setEnabled(true);
    EXPECT_FALSE(f.Email());
    EXPECT_TRUE(graficas_.empty());
    Fecha({f.DbLCBContaCorrente, f.DbLCBCarteira, f.DBLCBBoletoInicial, f.DBLCBBoletoFinal});
}

TEST_F(SelecoesBoletos, EmissaoEmFormularioPreImpresso) {
    TSelEmissaoBoletos f(nullptr, apoioboletos::kConta22, apoioboletos::kCarteira32, 0, 0);
    f.show();
    // The method returns the stored letter, while the edit beside the carteira shows the words.
    EXPECT_EQ(f.FormaEmissao(), u"P"_s);
    EXPECT_EQ(f.DbLCBCarteira->EditAssociado()->text(), u"Pré-Impresso"_s);
    // The reverse of the graphic carteira: e-mail and resend are off, the layout is open.
    EXPECT_FALSE(f.BtnEmail->isEnabled());
    EXPECT_FALSE(f.CBReenviaEnviados->isEnabled());
    EXPECT_TRUE(f.DbLCBLayOutCustomizado->isEnabled());
    // the layout is required for the pre-printed forms
    EXPECT_FALSE(f.Imprime());
    EXPECT_TRUE(chamadas_.empty());
    // SetUp gives each layout ten times the number of its report, so 1810 belongs to report 181.
    f.DbLCBLayOutCustomizado->AtribuiChave(1810);
    // Only one end of each date range is filled, so that the lines show both a given and an empty
    // date.
    f.EDEmissaoInicial->SetAsDate(FromQDate(QDate(2026, 3, 1)));
    f.EDVencimentoFinal->SetAsDate(FromQDate(QDate(2026, 4, 30)));
    ASSERT_TRUE(f.Imprime());
    ASSERT_EQ(chamadas_.size(), 1u);
    EXPECT_EQ(chamadas_[0].layout, 1810);
    EXPECT_EQ(chamadas_[0].titulo, u"Emissão de Boletos"_s);
    // Names, order and format must all match. An empty date is sent as 30.12.1899, the zero of
    // TDateTime, and an empty number or key as 0; 1 March 2026 becomes '01.03.2026' in quotes.
    EXPECT_EQ(chamadas_[0].linhas,
              (QStringList{u"iFK_Empresas=1"_s, u"iFK_Carteira=32"_s, u"iNumeroInicial=0"_s, u"iNumeroFinal=0"_s,
                           u"iFK_Entidades=0"_s, u"iFK_GrupoClientes=0"_s, u"dEmissaoInicial='01.03.2026'"_s,
                           u"dEmissaoFinal='30.12.1899'"_s, u"dVctoInicial='30.12.1899'"_s,
                           u"dVctoFinal='30.04.2026'"_s}));
    EXPECT_TRUE(graficas_.empty());
    // E-mail exists only for the graphic way of issuing, so a pre-printed carteira is refused.
    EXPECT_FALSE(f.Email());
    Fecha({f.DbLCBContaCorrente, f.DbLCBCarteira, f.DbLCBLayOutCustomizado});
}

// The register of openers is shared by the whole process. It is emptied first so that the names
// found can only come from the banking registration, and emptied again at the end so that nothing
// carries over.
TEST_F(SelecoesBoletos, OpenerRegistradoHabilitaOsBotoesDeImpressao) {
    LimpaAberturas();
    EXPECT_FALSE(AberturaRegistrada(u"AbreSelEmissaoBoletos"_s));
    RegistraAberturasBanking();
    for (const char16_t* n :
         {u"AbreSelEmissaoBoletos", u"AbreSelRelBoletos", u"AbreSelRelLoteBoletos", u"AbreSelEmailCobranca"})
        EXPECT_TRUE(AberturaRegistrada(QString::fromUtf16(n))) << QString::fromUtf16(n).toStdString();
    LimpaAberturas();
}

TEST_F(SelecoesBoletos, RelatorioDeBoletosPresetsLinhasETitulo) {
    TSelRelBoletos f(nullptr);
    f.show();
    EXPECT_EQ(f.windowTitle(), u"Relatório de Boletos"_s);
    // Puts the six status boxes into one text in a fixed order: generated, in file, confirmed,
    // rejected, cancelled, settled. "NNNNSS" thus means only the last two are checked.
    const auto caixas = [&f] {
        QString r;
        for (QCheckBox* c : {f.CBBoletoGerado, f.CBArquivoGerado, f.CBEntradaConfirmada, f.CBEntradaRejeitada,
                             f.CBCancelado, f.CBLiquidado})
            r += c->isChecked() ? u'S' : u'N';
        return r;
    };
    struct Caso {
        QRadioButton* botao;
        const char16_t* marcas;
    };
    // The open preset comes last because it is also the state the form starts in; clicked first,
    // it would pass without changing a box.
    const Caso casos[] = {{f.RBLiquidado, u"NNNNSS"}, {f.RBTodas, u"SSSSSS"}, {f.RBEmAberto, u"SSSSNN"}};
    EXPECT_EQ(caixas(), u"SSSSNN"_s);
    for (const Caso& c : casos) {
        c.botao->click();
        EXPECT_EQ(caixas(), QString::fromUtf16(c.marcas));
    }
    Fotografa(&f, u"FSelRelBoletos"_s);
    // Leaves cancelled and settled checked, which gives the 'S' in the last two lines expected
    // below.
    f.RBLiquidado->click();
    f.CBVencer->setChecked(false);
    f.DbLCBCliente->AtribuiChave(100);
    f.DbLCBContaCorrente->AtribuiChave(apoioboletos::kConta21);
    // Must run before the carteira is set, because choosing an account clears the carteira.
    f.ContaEscolhida();
    f.DbLCBCarteira->AtribuiChave(apoioboletos::kCarteira31);
    f.EDVencimentoInicial->SetAsDate(FromQDate(QDate(2026, 4, 1)));
    f.EDVencimentoFinal->SetAsDate(FromQDate(QDate(2026, 4, 30)));
    f.EDEmissaoInicial->SetAsDate(FromQDate(QDate(2026, 3, 1)));
    // The base date was not touched and goes out as today. Unchecking only the "to fall due" box
    // gives sAVencer='N' while sVencidos stays 'S'.
    EXPECT_EQ(f.Variaveis(),
              (QStringList{u"iFK_Empresas=1"_s, u"dEmissaoInicial='01.03.2026'"_s, u"dEmissaoFinal='30.12.1899'"_s,
                           u"dVctoInicial='01.04.2026'"_s, u"dVctoFinal='30.04.2026'"_s,
                           u"dDataBase='"_s + QDate::currentDate().toString(u"dd.MM.yyyy"_s) + u"'"_s,
                           u"iFk_Entidades=100"_s, u"iFK_ContaCorrente=21"_s, u"iFk_Carteiras=31"_s,
                           u"sVencidos='S'"_s, u"sAVencer='N'"_s, u"sBoletoGerado='N'"_s, u"sArquivoGerado='N'"_s,
                           u"sEntradaConfirmada='N'"_s, u"sEntradaRejeitada='N'"_s, u"sCancelado='S'"_s,
                           u"sLiquidado='S'"_s}));
    // today as base date and an emission range with one end: neither in the title
    EXPECT_EQ(f.Titulo(), u"Boletos Vcto: 01/04/26 a 30/04/26"_s);
    // With another base date and the second end of the emission range, both parts enter the title,
    // in the order base, due, emission and with two-digit years.
    f.EDDataBase->SetAsDate(FromQDate(QDate(2026, 5, 2)));
    f.EDEmissaoFinal->SetAsDate(FromQDate(QDate(2026, 3, 31)));
    EXPECT_EQ(f.Titulo(), u"Boletos Base:02/05/26 Vcto: 01/04/26 a 30/04/26 Emissao: 01/03/26 a 31/03/26"_s);
    // the layout is required
    EXPECT_FALSE(f.Imprime());
    EXPECT_TRUE(chamadas_.empty());
    // The layout SetUp made for report 201.
    f.DbLCBLayOutCustomizado->AtribuiChave(2010);
    ASSERT_TRUE(f.Imprime());
    ASSERT_EQ(chamadas_.size(), 1u);
    EXPECT_EQ(chamadas_[0].layout, 2010);
    EXPECT_EQ(chamadas_[0].titulo, f.Titulo());
    // another account clears the carteira
    f.DbLCBContaCorrente->AtribuiChave(apoioboletos::kConta22);
    f.ContaEscolhida();
    // Key 0 stands for no choice.
    EXPECT_EQ(ChaveLookupBoleto(f.DbLCBCarteira), 0);
    Fecha({f.DbLCBCliente, f.DbLCBContaCorrente, f.DbLCBCarteira, f.DbLCBLayOutCustomizado});
}

TEST_F(SelecoesBoletos, RelatorioDeLotesLinhasELayoutObrigatorio) {
    // A batch of type 'E' on account 21 and carteira 31, for the form to be preset with.
    Executa(u"insert into LOTEBOLETOS (PK, FK_EMPRESAS, FK_CONTACORRENTE, FK_CARTEIRASCONTACORRENTE, CODIGO, "
            "ARQUIVO, DATAPROCESSAMENTO, ENVIORETORNO) values (4001, 1, 21, 31, 7, 'REM0007.TXT', '2026-03-05', 'E')"_s);
    TSelRelLoteBoletos f(nullptr);
    // The batch is chosen before the form is shown and must still be chosen afterwards.
    f.DBLCBLote->AtribuiChave(4001);
    f.show();
    EXPECT_EQ(f.windowTitle(), u"Relatório de Lotes de Boletos"_s);
    EXPECT_EQ(ChaveLookupBoleto(f.DBLCBLote), 4001);
    Fotografa(&f, u"FSelRelLoteBoletos"_s);
    // no layout: nothing is sent to the generator (never layout 0)
    EXPECT_FALSE(f.Imprime());
    EXPECT_TRUE(chamadas_.empty());
    // Asks for returns although the batch is of type 'E'. That does not matter here, as the
    // recorder keeps the lines without running the report.
    f.RBRetorno->setChecked(true);
    f.DbLCBContaCorrente->AtribuiChave(apoioboletos::kConta21);
    // Again before the carteira, so that the key set next is not cleared.
    f.ContaEscolhida();
    f.DbLCBCarteira->AtribuiChave(apoioboletos::kCarteira31);
    f.EDInicial->SetAsDate(FromQDate(QDate(2026, 3, 1)));
    f.DbLCBLayOutCustomizado->AtribuiChave(3310);
    ASSERT_TRUE(f.Imprime());
    ASSERT_EQ(chamadas_.size(), 1u);
    EXPECT_EQ(chamadas_[0].layout, 3310);
    EXPECT_EQ(chamadas_[0].titulo, u"Lote de Boletos"_s);
    EXPECT_EQ(chamadas_[0].linhas,
              (QStringList{u"iFK_Empresas=1"_s, u"iFK_Lote=4001"_s, u"iFK_Carteira=31"_s, u"iFK_ContaCorrente=21"_s,
                           u"dInicial='01.03.2026'"_s, u"dFinal='30.12.1899'"_s, u"sTipo='R'"_s}));
    // The type is the last line, so last() reads it without printing again: 'R' above, 'E' here
    // and 'T' for all.
    f.RBEnvio->setChecked(true);
    EXPECT_EQ(f.Variaveis().last(), u"sTipo='E'"_s);
    f.RBTodos->setChecked(true);
    EXPECT_EQ(f.Variaveis().last(), u"sTipo='T'"_s);
    Fecha({f.DBLCBLote, f.DbLCBContaCorrente, f.DbLCBCarteira, f.DbLCBLayOutCustomizado});
}

// The report definitions of the database run with the lines the selections send.
TEST_F(SelecoesBoletos, DefinicoesDosRelatoriosComAsLinhas) {
    // The same batch row as in the test before, inserted again for this test's own run.
    Executa(u"insert into LOTEBOLETOS (PK, FK_EMPRESAS, FK_CONTACORRENTE, FK_CARTEIRASCONTACORRENTE, CODIGO, "
            "ARQUIVO, DATAPROCESSAMENTO, ENVIORETORNO) values (4001, 1, 21, 31, 7, 'REM0007.TXT', '2026-03-05', 'E')"_s);
    // Gives boleto 7001 a history row with status 2. The helper writes no batch, so the update
    // below links the row to batch 4001, which the batch report needs to find it.
    apoioboletos::Status(*cenario_, 4101, 7001, 2, 5);
    Executa(u"update HISTORICOBOLETO set FK_LOTEBOLETOS = 4001 where PK = 4101"_s);
    // Reads a report's SQL from the database, replaces its parameters with the given lines and
    // counts the rows. The stored text is wrapped as a subquery, so it must be valid as one.
    const auto linhas = [this](int relatorio, const QStringList& valores) {
        QString sql = Valor(u"select TEXTOSQL from SELECTSRELATORIOS where PK = %1"_s.arg(relatorio)).toString();
        bool vazio = false;
        EXPECT_TRUE(SubstituiParametros(sql, valores, vazio)) << relatorio;
        return Conta(u"select count(*) from (%1)"_s.arg(sql));
    };
    // Zeros and 30.12.1899 switch the filters off; only company and carteira narrow the result,
    // which leaves both boletos.
    const QStringList emissao = {u"iFK_Empresas=1"_s, u"iFK_Carteira=31"_s, u"iNumeroInicial=0"_s,
                                 u"iNumeroFinal=0"_s, u"iFK_Entidades=0"_s, u"iFK_GrupoClientes=0"_s,
                                 u"dEmissaoInicial='30.12.1899'"_s, u"dEmissaoFinal='30.12.1899'"_s,
                                 u"dVctoInicial='30.12.1899'"_s, u"dVctoFinal='30.12.1899'"_s};
    EXPECT_EQ(linhas(181, emissao), 2);
    QStringList so16 = emissao;
    // Element 2 is the first number. From 16 on, number 15 drops out and one boleto remains, with
    // the end still open at 0.
    so16[2] = u"iNumeroInicial=16"_s;
    EXPECT_EQ(linhas(181, so16), 1);
    // The elements are changed by position further down (9 overdue, 10 to fall due, 12 in file),
    // so the order here must stay as it is.
    QStringList boletos = {u"iFK_Empresas=1"_s, u"dEmissaoInicial='30.12.1899'"_s, u"dEmissaoFinal='30.12.1899'"_s,
                           u"dVctoInicial='30.12.1899'"_s, u"dVctoFinal='30.12.1899'"_s,
                           u"dDataBase='01.04.2026'"_s, u"iFk_Entidades=0"_s, u"iFK_ContaCorrente=21"_s,
                           u"iFk_Carteiras=0"_s, u"sVencidos='S'"_s, u"sAVencer='S'"_s, u"sBoletoGerado='S'"_s,
                           u"sArquivoGerado='S'"_s, u"sEntradaConfirmada='S'"_s, u"sEntradaRejeitada='S'"_s,
                           u"sCancelado='N'"_s, u"sLiquidado='N'"_s};
    EXPECT_EQ(linhas(201, boletos), 2);
    // boleto 7001 is in a file (status 2), 7002 only generated
    boletos[12] = u"sArquivoGerado='N'"_s;
    // Boleto 7001 drops out and 7002 remains.
    EXPECT_EQ(linhas(201, boletos), 1);
    // both fall due after the base date
    boletos[9] = u"sVencidos='S'"_s;
    // The changes add up, so status 2 is still excluded. The boleto left falls due on 10 April,
    // after the base date of 1 April, and is therefore not overdue: no rows.
    boletos[10] = u"sAVencer='N'"_s;
    EXPECT_EQ(linhas(201, boletos), 0);
    const QStringList lote = {u"iFK_Empresas=1"_s,        u"iFK_Lote=4001"_s,        u"iFK_Carteira=0"_s,
                              u"iFK_ContaCorrente=0"_s,    u"dInicial='30.12.1899'"_s, u"dFinal='30.12.1899'"_s,
                              u"sTipo='T'"_s};
    // The single row is the history entry linked to the batch above.
    EXPECT_EQ(linhas(331, lote), 1);
    QStringList retorno = lote;
    // The batch is of type 'E', so asking for 'R' finds nothing even though its number matches.
    retorno[6] = u"sTipo='R'"_s;
    EXPECT_EQ(linhas(331, retorno), 0);
}

} // namespace

} // namespace teste_selecoes_boletos
