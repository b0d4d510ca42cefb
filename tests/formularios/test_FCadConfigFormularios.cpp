// Both printed-form designers offscreen, on the company scenario with ServerLumetra and
// ServerCorvaneEmpresarial in-process: defaults, compaction, repositioning, the print format of a
// multi-line box, the kinds of image, the supervisor rule, and a layout designed here printing a
// payment order made by the test.
#include "CenarioEmpresas.h"
#include "casos/ServerTestSupport.h"
#include "framework/LibAberturas.h"
#include "components/CLibAcessoDadosRemoto.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditNum.h"
#include "components/CLibRadioButton.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibDMLumetra.h"
#include "framework/LibRespostaDialogo.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"
#include "reports/CLibRelatorio.h"
#include "reports/CvPrinter.h"
#include "reports/CvRenderizador.h"
#include "reports/FCadConfigFormulariosGrafica.h"
#include "reports/FCadConfiguracaoFormularios.h"
#include "reports/FLibCompactaCampos.h"
#include "reports/FLibReposicionaLinhaColuna.h"
#include "reports/FLibReposicionaLinhaColuna2.h"
#include "reports/FuncoesImpressaoFormulario.h"
#include "reports/LibAberturasRelatorios.h"
#include "reports/LibRaveFormGrafico.h"
#include "server/corvane/ModulosCorvaneEmpresarial.h"
#include "client/LibFormModal.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibRadioGroup.h"
#include "reports/LibControlesLayout.h"
#include "components/CLibPageControl.h"
#include "framework/LibFuncoesClient.h"
#include "tests/support/AplicacaoTeste.h"
#include "tests/support/GuardaModais.h"

#include <QBuffer>
#include <QColorDialog>
#include <QDir>
#include <QFontDialog>
#include <QImage>
#include <QScrollArea>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_f_cad_config_formularios {

using namespace Qt::StringLiterals;
using namespace cenario;

namespace {

// The server list takes a plain function pointer, so this free function forwards the request to
// the one server object of the process. It holds no state of its own and may be registered again
// for each test's scenario.
int GetClassObjectCorvane(const char* classId, IClassFactory** f) {
    return ServidorCorvaneEmpresarial().GetClassObject(classId, f);
}

// The picture goes to the build directory under a fixed name and replaces the one of an earlier
// run. The result of the save is not looked at, so a picture that cannot be written does not fail
// a test.
void Fotografa(QWidget* w, const QString& nome) {
    w->grab().save(QDir(QStringLiteral(LUMETRA_BINARY_DIR)).filePath(nome + u".png"_s));
}

// Each test gets its own database, servers and connections, but the designers reach them through
// process-wide pointers and hooks. The fixture sets those in SetUp and takes them back in
// TearDown; a global that a test changes beyond these must be restored by that test, or the next
// one inherits it.
class DesignerTest : public ::testing::Test {
protected:
    void SetUp() override {
        GaranteAplicacao();
        cenario_ = std::make_unique<TCenarioEmpresas>();
        // The second server has to be known before Conecta runs, because loja_ logs in to it by
        // its program and class identifiers.
        cenario_->Servidor().AcrescentaServidor(ServidorCorvaneEmpresarial(),
                                                u"libServerCorvaneEmpresarial.so"_s, &GetClassObjectCorvane);
        Conecta(QString::fromUtf16(kChefe), QString::fromUtf16(kSenhaChefe), kPkChefe);
        DefineAcessoDadosPadrao(&AcessoDadosRemoto());
        // All five rights are granted for whatever form asks. A refusal seen in a test therefore
        // comes from the designer's own rules, such as the one for supervisors, and not from
        // missing rights.
        DefineLeDireitosForm([](const QString&, int, TDireitosToolBar& d) {
            d = TDireitosToolBar{true, true, true, true, true};
            return true;
        });
        // Questions (Tipo 3) are answered 6, which is "Sim", and other messages 1, so no test
        // stops at a box. The texts pile up in Textos for the whole test. A test that wants to
        // know what one step asked clears the list first; the others can only say that a text
        // appeared at some point.
        DefineRespondedorDialogo([this](const TPerguntaDialogo& p) -> std::optional<int> {
            Textos << p.Texto;
            return p.Tipo == 3 ? 6 : 1;
        });
        guarda_ = std::make_unique<TGuardaModais>();
    }
    void TearDown() override {
        // a dialog nobody answered was closed by the guard: the test that opened it fails
        EXPECT_TRUE(guarda_->Abertos.isEmpty()) << guarda_->Abertos.join(u", "_s).toStdString();
        // The guard goes once its list has been checked, and the hooks follow before any object is
        // destroyed. Several of them are lambdas that hold this fixture or locals of the finished
        // test by reference, so they must not be called from here on.
        guarda_.reset();
        DefineRespondedorForm(nullptr);
        MostraCompactaCampos = nullptr;
        MostraReposicionaLinhaColuna = nullptr;
        DefineRespondedorDialogo(nullptr);
        DefineLeDireitosForm(nullptr);
        DefineAcessoDadosPadrao(nullptr);
        // The supervisor rule's test switches this flag off in the shared environment, which
        // outlives the fixture.
        Ambiente->SupervisorGeral = true;
        // Conecta creates this module last, with a plain new, so it is deleted by hand and goes
        // first. The global pointers are set to null before the objects behind them are freed. The
        // shared connection goes before conexao_, to which it holds a raw pointer, and the
        // scenario that served the connections goes last.
        delete DMLumetra;
        DMLumetra = nullptr;
        Ambiente->RemoteServer = nullptr;
        DMClient = nullptr;
        lib_.reset();
        dmClient_.reset();
        loja_.reset();
        conexao_.reset();
        cenario_.reset();
    }
    // Two root connections are opened for the same user: conexao_ to the scenario's default server
    // and loja_ to the second one. The library connection is not a login of its own but a named
    // child of conexao_. The environment then tells the forms who is working, in which company and
    // group, and always as supervisor; a test that needs an ordinary user lowers the flag
    // afterwards.
    void Conecta(const QString& usuario, const QString& senha, int pk) {
        conexao_ = cenario_->Servidor().Conexao();
        conexao_->Login(usuario, senha);
        loja_ = cenario_->Servidor().Conexao();
        // Server name and class identifier must be set before Login, since they decide which root
        // the login goes to.
        loja_->ServerName = QString::fromUtf16(kProgIdRaizCorvane);
        loja_->ServerGUID = QString::fromUtf16(kClassIdRaizCorvane);
        loja_->Login(usuario, senha);
        lib_ = std::make_unique<TCvSharedConnection>();
        lib_->ParentConnection = conexao_.get();
        lib_->ChildName = u"DMLib"_s;
        Ambiente->RemoteServer = lib_.get();
        Ambiente->PkSistema = 3;
        Ambiente->PkUsuario = pk;
        Ambiente->PkEmpresa = kMatriz;
        Ambiente->PkGrupoEmpresas = kGrupoNorte;
        Ambiente->SupervisorGeral = true;
        dmClient_ = std::make_unique<TDMClient>();
        dmClient_->SCGeralFinan = conexao_.get();
        dmClient_->SCGeralLoja = loja_.get();
        dmClient_->ShCLib = lib_.get();
        DMClient = dmClient_.get();
        // The module is held by a global raw pointer, so nothing frees it automatically; TearDown
        // does. It is created after DMClient is in place.
        DMLumetra = new TDMLumetra;
    }
    // Saves the current row of a detail list and drops the next one the list starts.
    static void GravaDetalhe(TCvToolBarDetalhe* tb) {
        tb->BotaoGrava->Click();
        // State 1 is an insert. After a successful save the list opens the next row at once, and
        // cancelling drops that empty row. A refused save also stays in state 1, and its row would
        // be dropped here as well. A step that expects a refusal must therefore click BotaoGrava
        // itself and look at the state before calling this helper.
        if (tb->Estado == 1) tb->BotaoCancela->Click();
    }
    // A stored layout of company 1 with one "Sem Loop" area and the given fields (LINHA, COLUNA,
    // COMPACTADO); its key.
    int LayoutGravado(bool grafico, const std::vector<std::tuple<double, double, const char*>>& campos) {
        // Layout, area and first field all get the key 700, further fields 701 and so on in the
        // order given. Purpose 14 is the one that designers opened with 13 work on, so the layout
        // can be opened by them. The table has 66 lines and one area of loop kind 1; an empty list
        // of fields leaves the area empty for tests that insert their own.
        cenario_->Executa(
            u"insert into CONFIGURACAOFORMULARIOS (PK, FK_EMPRESAS, FK_FINALIDADEFORMULARIO, CODIGO, "
            "DESCRICAO, GRAFICO, TAMANHOFORMULARIO, LINHASPORPOLEGADA, NUMERODEVIAS) values (700, 1, 14, "
            "1, 'GRAVADO', '%1', 66, 6, 1)"_s.arg(grafico ? u"S"_s : u"N"_s));
        cenario_->Executa(
            u"insert into LOOPFORMULARIOS (PK, FK_CONFIGURACAOFORMULARIOS, FK_TIPOLOOP) values (700, 700, "
            "1)"_s);
        int pk = 700;
        // The key is increased once per field while the statement's markers are filled from %1 to
        // %4. Line and column are doubles, so graphic layouts can use fractions, and a whole
        // number is still written without a decimal point.
        for (const auto& [linha, coluna, compactado] : campos)
            cenario_->Executa(
                u"insert into CAMPOSFORMULARIOSELECIONADOS (PK, FK_LOOPFORMULARIOS, LINHA, COLUNA, "
                "TAMANHO, TEXTOFIXO, COMPACTADO, OCORRENCIA, FK_AREALOOPIMPRIMIR, "
                "FK_FORMATOIMPRESSAOCAMPO) values (%1, 700, %2, %3, 20, 'X', '%4', 1, 1, 1)"_s.arg(pk++)
                    .arg(linha)
                    .arg(coluna)
                    .arg(QString::fromLatin1(compactado)));
        // The rows above were written with fixed keys, past the sequences. Restarting these at
        // 2000 keeps the keys that a designer draws clear of the 700s. Tests that add images or
        // filters with fixed keys and let a designer insert more do the same for those tables.
        for (const char* g :
             {"G_CONFIGURACAOFORMULARIOS", "G_LOOPFORMULARIOS", "G_CAMPOSFORMULARIOSELECIONADOS"})
            cenario_->Executa(u"alter sequence %1 restart with 2000"_s.arg(QString::fromLatin1(g)));
        return 700;
    }

    // The scenario is declared first and would be destroyed last even without TearDown, since
    // members are destroyed in reverse order. The connections below it depend on its servers.
    std::unique_ptr<TCenarioEmpresas> cenario_;
    std::unique_ptr<TCvSocketConnection> conexao_, loja_;
    std::unique_ptr<TCvSharedConnection> lib_;
    std::unique_ptr<TDMClient> dmClient_;
    std::unique_ptr<TGuardaModais> guarda_;
    // Questions and messages in the order they came. Most failure messages append this list,
    // because a refused save explains itself here and nowhere else.
    QStringList Textos;
};

TEST_F(DesignerTest, NovoLayoutTextoComPadroesGravaEImprimeUmaOrdem) {
    cenario_->Executa(
        u"insert into ORDEMPAGAMENTO (PK, FK_EMPRESAS, CODIGO, DATA, FAVORECIDO) values (800, 1, 42, "
        "'2026-12-14', 'FORNECEDOR UM')"_s);
    TCadConfiguracaoFormularios f(nullptr, 13);
    EXPECT_EQ(f.windowTitle(), u"Configuração de Ordem de Pagamento"_s);
    // The form has not been shown yet, so isVisible would be false for any child. isVisibleTo asks
    // whether the group would appear once the form does.
    EXPECT_FALSE(f.GBNotaSaida->isVisibleTo(&f));
    // Key 0 opens the designer without a stored layout; the other tests pass the key of one.
    ASSERT_TRUE(f.Inicializa(0));
    f.show();
    f.ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f.ToolBar->Estado, 1);
    TClientDataSet& l = *f.cds();
    EXPECT_EQ(l.FieldByName(u"TAMANHOFORMULARIO")->AsInteger(), 66);
    EXPECT_EQ(l.FieldByName(u"LINHASPORPOLEGADA")->AsInteger(), 6);
    EXPECT_EQ(l.FieldByName(u"NUMERODEVIAS")->AsInteger(), 1);
    EXPECT_EQ(l.FieldByName(u"GRAFICO")->AsString(), u"N"_s);
    EXPECT_EQ(l.FieldByName(u"FK_FINALIDADEFORMULARIO")->AsInteger(), 14);
    EXPECT_EQ(l.FieldByName(u"FK_EMPRESAS")->AsInteger(), kMatriz);
    l.FieldByName(u"CODIGO")->SetAsInteger(5);
    l.FieldByName(u"DESCRICAO")->SetAsString(u"ORDEM DESENHADA"_s);
    // A short form keeps the expected file small enough to compare byte by byte. The sheet
    // number's line must lie within it, so it is lowered too.
    l.FieldByName(u"TAMANHOFORMULARIO")->SetAsInteger(4);
    l.FieldByName(u"LINHAFOLHA")->SetAsInteger(3);

    f.TBarDLoopFormularios->BotaoInclue->Click();
    f.cdsLoopFormularios()->FieldByName(u"FK_TIPOLOOP")->SetAsInteger(1);
    GravaDetalhe(f.TBarDLoopFormularios);
    // This adds one field and checks the defaults of a new row on the way. Compaction is on by
    // default and is switched off, so that the columns in the printed file are plain character
    // positions. Zero for disponivel and an empty fixo mean "not given"; a caller passes one of
    // the two, as a field has either a source or a fixed text.
    auto campo = [&](int linha, int coluna, int disponivel, const QString& fixo) {
        f.TBarDCamposFormularioSelecionados->BotaoInclue->Click();
        TClientDataSet& c = *f.cdsCamposFormularioSelecionados();
        EXPECT_EQ(c.FieldByName(u"COMPACTADO")->AsString(), u"S"_s);
        EXPECT_EQ(c.FieldByName(u"OCORRENCIA")->AsInteger(), 1);
        EXPECT_EQ(c.FieldByName(u"SEPARADORMILHAR")->AsString(), u"S"_s);
        EXPECT_EQ(c.FieldByName(u"FK_AREALOOPIMPRIMIR")->AsInteger(), 1);
        c.FieldByName(u"LINHA")->SetAsInteger(linha);
        c.FieldByName(u"COLUNA")->SetAsInteger(coluna);
        c.FieldByName(u"COMPACTADO")->SetAsString(u"N"_s);
        if (disponivel) c.FieldByName(u"FK_CAMPOSFORMULARIODISPONIVEIS")->SetAsInteger(disponivel);
        // a fixed text is chosen as the user chooses it, so the field's lookups step aside
        if (!fixo.isEmpty()) {
            f.RBTextoFixo->click();
            c.FieldByName(u"TEXTOFIXO")->SetAsString(fixo);
        }
        GravaDetalhe(f.TBarDCamposFormularioSelecionados);
    };
    // the column is a required number: the first one a user can give is 1
    campo(1, 1, 0, u"OP"_s);
    // Available field 3 is the order's payee. Column 4 leaves one blank after "OP", which covers
    // columns 1 and 2.
    campo(1, 4, 3, QString());
    f.ToolBar->BotaoGrava->Click();
    // Saving a new layout opens the next insert right away, so state 1 here is normal and is
    // cancelled. Whether the save succeeded is decided by the row looked up below, not by the
    // state.
    if (f.ToolBar->Estado == 1) f.ToolBar->BotaoCancela->Click();
    EXPECT_EQ(f.ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    const int pk =
        cenario_->Conta(u"select PK from CONFIGURACAOFORMULARIOS where DESCRICAO = 'ORDEM DESENHADA'"_s);
    ASSERT_GT(pk, 0);
    // Two fields and not three: the row that the list started after the second save was dropped by
    // GravaDetalhe and must not have reached the database.
    EXPECT_EQ(
        cenario_->Conta(u"select count(*) from CAMPOSFORMULARIOSELECIONADOS CS join LOOPFORMULARIOS L on "
                        "L.PK = CS.FK_LOOPFORMULARIOS where L.FK_CONFIGURACAOFORMULARIOS = %1"_s.arg(pk)),
        2);
    Fotografa(&f, u"FCadConfiguracaoFormularios"_s);

    // the layout prints the order through the engine and both servers
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(u"ordem.txt"_s);
    CvPrinter()->DefineCamada(std::make_unique<TCapturaRaw>());
    // The printer object is shared by the whole process and has control sequences for
    // initialising, line spacing, compaction, width and bold. With these nine emptied, the file
    // holds nothing but text and line ends.
    for (QString* c : {&CvPrinter()->CodigoInicializa, &CvPrinter()->CodigoLigaCompactado,
                       &CvPrinter()->CodigoDesligaCompactado, &CvPrinter()->CodigoSeisLinhas,
                       &CvPrinter()->CodigoOitoLinhas, &CvPrinter()->CodigoLigaExpandido,
                       &CvPrinter()->CodigoDesligaExpandido, &CvPrinter()->CodigoLigaNegrito,
                       &CvPrinter()->CodigoDesligaNegrito})
        c->clear();
    // The dialog hook is static, so its former value is kept and put back after printing. The
    // replacement answers for the user: output to a file only, no preview, one copy.
    const auto dialogo = TCvRelatorio::DialogoConfiguracao;
    TCvRelatorio::DialogoConfiguracao = [](TConfiguracaoImpressao& c) {
        c.SaidaImpressora = false;
        c.SaidaArquivo = true;
        c.Visualizar = false;
        c.Driver = 0;
        c.Copias = 1;
        return true;
    };
    // The print routine creates its data module through this hook, which is the one chance to set
    // the file name before printing starts and to switch off the question for it. The lambda
    // refers to the local arquivo, so the hook is cleared as soon as the order is printed.
    CriaDMImpressaoFormularios = [&](QObject* o) {
        auto dm = std::make_unique<TDMImpressaoFormularios>(o);
        dm->RelFormularios->PerguntaNomeArquivo = false;
        dm->RelFormularios->NomeArquivo = arquivo;
        return dm;
    };
    ImprimeFormularios(nullptr, u"Ordem"_s, {u"800"_s}, pk, 1, false, false, true, {}, false, false);
    CriaDMImpressaoFormularios = nullptr;
    TCvRelatorio::DialogoConfiguracao = dialogo;
    QFile saida(arquivo);
    ASSERT_TRUE(saida.open(QIODevice::ReadOnly));
    EXPECT_EQ(saida.readAll(), QByteArray("\r\n OP FORNECEDOR UM\r\n\r\n\r\n\r\n"));
}

// This goes from the defaults of a new graphic layout to a page drawn from it. The layout gets a
// box in format 8 and the payee's name, is saved, and is then printed by the engine into a
// recording renderer, so positions can be checked without a printer.
TEST_F(DesignerTest, NovoLayoutGraficoRetratoMargemEFontesPadrao) {
    TCadConfigFormulariosGrafica f(nullptr, 13);
    EXPECT_EQ(f.windowTitle(), u"Configuração de Ordem de Pagamento Gráfica"_s);
    ASSERT_TRUE(f.Inicializa(0));
    f.show();
    f.ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f.ToolBar->Estado, 1);
    TClientDataSet& l = *f.cds();
    EXPECT_EQ(l.FieldByName(u"GRAFICO")->AsString(), u"S"_s);
    EXPECT_EQ(l.FieldByName(u"RETRATO")->AsString(), u"S"_s);
    EXPECT_DOUBLE_EQ(l.FieldByName(u"MARGEMSUPERIOR")->AsFloat(), 14);
    EXPECT_DOUBLE_EQ(l.FieldByName(u"MARGEMESQUERDA")->AsFloat(), 0);
    EXPECT_EQ(l.FieldByName(u"NUMERODEVIAS")->AsInteger(), 1);
    EXPECT_EQ(l.FieldByName(u"NOMEFONTEFOLHA")->AsString(), u"Arial"_s);
    EXPECT_EQ(l.FieldByName(u"CORFONTEPCAT")->AsString(), u"clBlack"_s);
    EXPECT_EQ(l.FieldByName(u"TAMANHOFONTEFOLHA")->AsInteger(), 9);
    l.FieldByName(u"CODIGO")->SetAsInteger(1);
    l.FieldByName(u"DESCRICAO")->SetAsString(u"GRAFICA"_s);
    f.TBarDLoopFormularios->BotaoInclue->Click();
    f.cdsLoopFormularios()->FieldByName(u"FK_TIPOLOOP")->SetAsInteger(1);
    GravaDetalhe(f.TBarDLoopFormularios);
    f.TBarDCamposFormularioSelecionados->BotaoInclue->Click();
    TClientDataSet& c = *f.cdsCamposFormularioSelecionados();
    EXPECT_EQ(c.FieldByName(u"NOMEFONTE")->AsString(), u"Arial"_s);
    EXPECT_EQ(c.FieldByName(u"CORFONTE")->AsString(), u"clBlack"_s);
    EXPECT_EQ(c.FieldByName(u"TAMANHOFONTE")->AsInteger(), 9);
    // format 8: size and wrap cleared; no height and length, no save
    c.FieldByName(u"LINHA")->SetAsFloat(10);
    c.FieldByName(u"COLUNA")->SetAsFloat(10);
    c.FieldByName(u"TEXTOFIXO")->SetAsString(u"CAIXA"_s);
    c.FieldByName(u"TAMANHO")->SetAsInteger(30);
    c.FieldByName(u"QUEBRALINHA")->SetAsString(u"S"_s);
    // Size and wrap were filled in before the format is chosen; otherwise the two checks below
    // could not tell clearing from never having been set.
    c.FieldByName(u"FK_FORMATOIMPRESSAOCAMPO")->SetAsInteger(8);
    EXPECT_TRUE(c.FieldByName(u"TAMANHO")->IsNull());
    EXPECT_EQ(c.FieldByName(u"QUEBRALINHA")->AsString(), u"N"_s);
    // The button is clicked directly because a refusal is expected: state 1 shows the row is still
    // being inserted. The same row then receives its measures and passes.
    f.TBarDCamposFormularioSelecionados->BotaoGrava->Click();
    EXPECT_EQ(f.TBarDCamposFormularioSelecionados->Estado, 1);
    c.FieldByName(u"ALTURA")->SetAsFloat(20);
    c.FieldByName(u"COMPRIMENTO")->SetAsFloat(60);
    GravaDetalhe(f.TBarDCamposFormularioSelecionados);
    EXPECT_EQ(f.TBarDCamposFormularioSelecionados->Estado, 0) << Textos.join(u" | "_s).toStdString();

    // the kinds of image enable their measures
    f.TBDImagens->BotaoInclue->Click();
    TClientDataSet& i = *f.cdsImagensFormularios();
    EXPECT_EQ(i.FieldByName(u"COR")->AsString(), u"clBlack"_s);
    EXPECT_EQ(i.FieldByName(u"CORBORDA")->AsString(), u"clBlack"_s);
    // For each kind of image the flags say which edits and buttons must be open. Kind 1 takes a
    // stored picture with height and width; kind 3 has a width and a thickness but no height.
    struct Caso {
        int tipo;
        bool altura, largura, imagem, espessura, corBorda;
    };
    const Caso casos[] = {{1, true, true, true, false, false},  {3, false, true, false, true, false},
                          {4, true, false, false, true, false}, {5, true, false, false, true, true},
                          {6, true, true, false, true, true},   {7, true, false, false, true, true}};
    // The kinds are set one after another on the same unsaved row, so each step must close what
    // the former opened as well as open its own. From 3 to 4, for example, the width closes and
    // the height opens.
    for (const Caso& k : casos) {
        i.FieldByName(u"FK_TIPOIMAGEM")->SetAsInteger(k.tipo);
        EXPECT_EQ(f.DbENAlturaImagem->isEnabled(), k.altura) << k.tipo;
        EXPECT_EQ(f.DbENLarguraImagem->isEnabled(), k.largura) << k.tipo;
        EXPECT_EQ(f.DBLCBImagem->isEnabled(), k.imagem) << k.tipo;
        EXPECT_EQ(f.DbENEspessura->isEnabled(), k.espessura) << k.tipo;
        EXPECT_EQ(f.BtnCorBorda->isEnabled(), k.corBorda) << k.tipo;
    }
    Fotografa(&f, u"FCadConfigFormulariosGrafica"_s);
    // The image row was only used to try out the kinds. It is cancelled so that the page printed
    // below contains the two fields and nothing else.
    f.TBDImagens->BotaoCancela->Click();

    // the favoured party's name beside the box, then the layout saved and printed on a page
    f.TBarDCamposFormularioSelecionados->BotaoInclue->Click();
    c.FieldByName(u"LINHA")->SetAsFloat(40);
    c.FieldByName(u"COLUNA")->SetAsFloat(15);
    c.FieldByName(u"COMPRIMENTO")->SetAsFloat(50);
    c.FieldByName(u"FK_CAMPOSFORMULARIODISPONIVEIS")->SetAsInteger(3);
    GravaDetalhe(f.TBarDCamposFormularioSelecionados);
    f.ToolBar->BotaoGrava->Click();
    if (f.ToolBar->Estado == 1) f.ToolBar->BotaoCancela->Click();
    ASSERT_EQ(f.ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    const int pk = cenario_->Conta(u"select PK from CONFIGURACAOFORMULARIOS where DESCRICAO = 'GRAFICA'"_s);
    ASSERT_GT(pk, 0);
    cenario_->Executa(
        u"insert into ORDEMPAGAMENTO (PK, FK_EMPRESAS, CODIGO, DATA, FAVORECIDO) values (801, 1, 43, "
        "'2026-12-14', 'FORNECEDOR DOIS')"_s);
    // The order matters here: renderer and document type are chosen first, then the page form is
    // started, then the layout is opened and the order's key handed over, and only then does the
    // print routine run. The recorded page can be read until the form is finished at the end of
    // the test.
    CvPrinter()->DefineRenderizador(std::make_unique<TRenderizadorGravador>());
    CvPrinter()->TipoDocumento = 1;
    IniciaCvRaveForm(QString(), QString(), 1, 1, 9999);
    TDMImpressaoFormularios dm;
    dm.PkConfiguracao = pk;
    ASSERT_TRUE(dm.AbreConfiguracao(pk));
    dm.Chaves = {u"801"_s};
    dm.RelFormulariosRotinaImpressao();
    TPaginaForm* p = CvRaveForm()->PegaPagina(1);
    ASSERT_NE(p, nullptr);
    QStringList textos;
    for (const TItemPagina& item : p->Modelo.Itens)
        textos << item.Texto;
    // The items come in the order in which the fields were added, so index 0 below is the box. A
    // further item would mean that something else was drawn on the page.
    EXPECT_EQ(textos, (QStringList{u"CAIXA"_s, u"FORNECEDOR DOIS"_s}));
    ASSERT_EQ(p->Modelo.Itens.size(), 2u);
    EXPECT_EQ(p->Modelo.Itens[0].Tipo, TTipoItem::Memo);
    // 14 mm of top margin above the box's top of 10 mm
    EXPECT_DOUBLE_EQ(p->Modelo.Itens[0].Caixa.top(), 24);
    QString gerados;
    FinalizaCvRaveForm(gerados);
    // The document type was set on the shared printer object and is put back to 0 for the tests
    // that follow.
    CvPrinter()->TipoDocumento = 0;
}

// The two stored fields start at column 10 not compacted and column 4 compacted. Compacting moves
// 10 to 16 and leaves 4 alone; doing it again changes nothing, because both are compacted by then.
// Expanding takes 16 to 9 and 4 to 2. The way back is not an exact inverse, so a layout compacted
// and expanded does not regain its old columns.
TEST_F(DesignerTest, CompactacaoDezVaiADezesseisDepoisNove) {
    const int pk = LayoutGravado(false, {{1, 10, "N"}, {2, 4, "S"}});
    TCadConfiguracaoFormularios f(nullptr, 13);
    ASSERT_TRUE(f.Inicializa(pk));
    f.show();
    f.ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f.ToolBar->Estado, 2);
    TClientDataSet& c = *f.cdsCamposFormularioSelecionados();
    // The row is searched by key, since nothing guarantees which row is current after an operation
    // on the fields. The search leaves the cursor on the row it found; -1 can never match an
    // expected column and shows that the row is missing.
    auto coluna = [&](int pkCampo) {
        for (c.First(); !c.Eof(); c.Next())
            if (c.FieldByName(u"PK")->AsInteger() == pkCampo) return c.FieldByName(u"COLUNA")->AsInteger();
        return -1;
    };
    bool compacta = true;
    // The hook stands in for the dialog: it ticks the choice and returns true, as if confirmed.
    // The flag is captured by reference, so changing it below changes the next answer without a
    // new hook.
    MostraCompactaCampos = [&](TLibCompactaCampos& d) {
        (compacta ? d.RBCompacta : d.RBDescompacta)->setChecked(true);
        return true;
    };
    f.CompactaCampos();
    EXPECT_EQ(coluna(700), 16);
    EXPECT_EQ(coluna(701), 4); // already compacted
    f.CompactaCampos();
    EXPECT_EQ(coluna(700), 16);
    compacta = false;
    f.CompactaCampos();
    EXPECT_EQ(coluna(700), 9);
    EXPECT_EQ(coluna(701), 2);
    f.ToolBar->BotaoCancela->Click();
}

// The graphic designer accepts fractions, so 10 moves to 12.5. The field at 999 has to stay where
// it is: 999 marks a special position there, and 1001.5 would be an ordinary number.
TEST_F(DesignerTest, ReposicionaTopoPorDoisEMeioNaGraficaMantem999) {
    const int pk = LayoutGravado(true, {{10, 5, "N"}, {999, 5, "N"}});
    TCadConfigFormulariosGrafica f(nullptr, 13);
    ASSERT_TRUE(f.Inicializa(pk));
    f.show();
    f.ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f.ToolBar->Estado, 2);
    MostraReposicionaLinhaColuna = [](TLibReposicionaLinhaColuna& d) {
        d.ENDeslocamento->SetAsFloat(2.5);
        return true;
    };
    f.ReposicionaCampos();
    TClientDataSet& c = *f.cdsCamposFormularioSelecionados();
    // The tops are collected by key, so the check does not depend on the order of the rows after
    // the shift. A missing row would read as 0 from the map and fail.
    std::map<int, double> topos;
    for (c.First(); !c.Eof(); c.Next())
        topos[c.FieldByName(u"PK")->AsInteger()] = c.FieldByName(u"LINHA")->AsFloat();
    EXPECT_DOUBLE_EQ(topos[700], 12.5);
    EXPECT_DOUBLE_EQ(topos[701], 999.0);
    f.ToolBar->BotaoGrava->Click();
    EXPECT_EQ(cenario_->Conta(
                  u"select count(*) from CAMPOSFORMULARIOSELECIONADOS where PK = 700 and LINHA = 12.5"_s),
              1)
        << Textos.join(u" | "_s).toStdString();
}

TEST_F(DesignerTest, SoSupervisorAlteraOuExclui) {
    const int pk = LayoutGravado(false, {{1, 1, "N"}});
    // The flag is lowered before the form exists. The rights hook still grants everything, so the
    // supervisor rule alone can refuse here.
    Ambiente->SupervisorGeral = false;
    TCadConfiguracaoFormularios f(nullptr, 13);
    ASSERT_TRUE(f.Inicializa(pk));
    f.show();
    f.ToolBar->BotaoAltera->Click();
    EXPECT_EQ(f.ToolBar->Estado, 0);
    f.ToolBar->BotaoExclue->Click();
    EXPECT_EQ(f.ToolBar->Estado, 0);
    // One refusal for the change and one for the deletion, both with the same text. Counting them
    // shows that neither click passed in silence; the row count below shows that nothing was
    // deleted.
    EXPECT_EQ(Textos.count(u"Apenas Usuários Supervisores podem executar esta operação"_s), 2);
    EXPECT_EQ(cenario_->Conta(u"select count(*) from CONFIGURACAOFORMULARIOS where PK = 700"_s), 1);
}

TEST_F(DesignerTest, AberturasRegistradasPeloNome) {
    RegistraAberturasRelatorios();
    EXPECT_TRUE(AberturaRegistrada(u"AbreCadConfigFormularios"_s));
    EXPECT_TRUE(AberturaRegistrada(u"AbreCadConfigFormulariosGrafica"_s));
    EXPECT_TRUE(AberturaRegistrada(u"AbreLibReposicionaLinhaColuna"_s));
    // The dialog is opened by its registered name instead of by a designer, and the hook answers
    // it. It first checks the upper limit that the dialog proposes, then chooses a reduction to
    // the left by 1.5.
    MostraReposicionaLinhaColuna = [](TLibReposicionaLinhaColuna& d) {
        EXPECT_DOUBLE_EQ(double(d.ENTopoAte->AsFloat()), 999.9);
        Fotografa(&d, u"FLibReposicionaLinhaColuna"_s);
        d.RBReduzir->setChecked(true);
        d.RBEsquerda->setChecked(true);
        d.ENDeslocamento->SetAsFloat(1.5);
        return true;
    };
    const QVariantList r = ExecutaAbertura(u"AbreLibReposicionaLinhaColuna"_s, nullptr).toList();
    // The list must be complete before it is indexed. The direction is not returned as a separate
    // word but in the sign: reducing by 1.5 comes back as -1.5 in the third place. The last place
    // holds the untouched upper limit of 999.9.
    ASSERT_EQ(r.size(), 7);
    EXPECT_TRUE(r[0].toBool());
    EXPECT_FALSE(r[1].toBool());
    EXPECT_DOUBLE_EQ(r[2].toDouble(), -1.5);
    EXPECT_DOUBLE_EQ(r[6].toDouble(), 999.9);
}

TEST_F(DesignerTest, DuplicaExportaEImportaComNovasChavesSemFiltrosNemImagens) {
    const int pk = LayoutGravado(false, {{1, 1, "N"}, {2, 5, "N"}});
    cenario_->Executa(u"insert into IMAGENS (PK, CODIGO, DESCRICAO) values (700, 1, 'LOGO')"_s);
    // The image row has a reference to a stored picture and a width of 4, the filter a text that
    // is easy to find. Both serve as markers: the reference and the filter must be missing from
    // the exported file and from the imported layout, while the width must survive.
    cenario_->Executa(
        u"insert into IMAGENSFORMULARIOS (PK, FK_CONFIGURACAOFORMULARIOS, FK_IMAGENS, FK_TIPOIMAGEM, "
        "TOPO, ESQUERDA, ALTURA, LARGURA) values (700, 700, 700, 1, 1, 2, 3, 4)"_s);
    cenario_->Executa(
        u"insert into FILTROSLOOPFORMULARIOS (PK, FK_LOOPFORMULARIOS, FK_TABELASDISPONIVEIS, FILTRO) "
        "values (700, 700, 1300, 'CODIGO > 0')"_s);
    cenario_->Executa(u"alter sequence G_IMAGENSFORMULARIOS restart with 2000"_s);
    cenario_->Executa(u"alter sequence G_FILTROSLOOPFORMULARIOS restart with 2000"_s);
    TCadConfiguracaoFormularios f(nullptr, 13);
    ASSERT_TRUE(f.Inicializa(pk));
    f.show();

    // duplicated to the other company of the group: the form stays on its own
    TCadConfigFormulariosBase::SelecionaEmpresaDestino = [] { return kFilial; };
    f.BtnDuplica->click();
    // The hooks of the base class are static. Each one is cleared right after the click that uses
    // it, before the locals it may refer to go out of scope.
    TCadConfigFormulariosBase::SelecionaEmpresaDestino = nullptr;
    EXPECT_EQ(cenario_->Conta(u"select count(*) from CONFIGURACAOFORMULARIOS where FK_EMPRESAS = 2 and "
                              "DESCRICAO = 'GRAVADO'"_s),
              1)
        << Textos.join(u" | "_s).toStdString();
    // The copy for company 2 is written to the database only. The form must still stand on the
    // original, since the export that follows takes the layout shown.
    EXPECT_EQ(f.cds()->FieldByName(u"PK")->AsInteger(), pk);

    QTemporaryDir dir;
    const QString arquivo = dir.filePath(u"layout.txt"_s);
    TCadConfigFormulariosBase::DialogoSalvarArquivo = [&](const QString& titulo, const QString& sugerido,
                                                          const QString&) {
        EXPECT_EQ(titulo, u"Exportar no arquivo:"_s);
        EXPECT_EQ(sugerido, u"Config. GRAVADO"_s);
        return arquivo;
    };
    f.BtnExporta->click();
    TCadConfigFormulariosBase::DialogoSalvarArquivo = nullptr;
    QString texto;
    {
        // The inner block closes the file before the designer opens the same one for the import.
        QFile a(arquivo);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly));
        texto = QString::fromLatin1(a.readAll());
    }
    EXPECT_FALSE(texto.contains(u"CODIGO > 0"_s));
    // The searched text includes the line ends on both sides, so an empty value is required:
    // "FK_IMAGENS=700" would not match. The comparison ignores case because it is the value that
    // counts here, not the spelling of the field's name.
    EXPECT_TRUE(texto.contains(u"\r\nFK_IMAGENS=\r\n"_s, Qt::CaseInsensitive)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"\r\nLARGURA=4"_s, Qt::CaseInsensitive)) << texto.toStdString();

    TCadConfigFormulariosBase::DialogoAbrirArquivo = [&](const QString& titulo, const QString& sugerido,
                                                         const QString&) {
        EXPECT_EQ(titulo, u"Importar do arquivo:"_s);
        EXPECT_EQ(sugerido, u"Configuração Ordem de Pagamento"_s);
        return arquivo;
    };
    f.BtnImporta->click();
    TCadConfigFormulariosBase::DialogoAbrirArquivo = nullptr;
    // After the import the form moves on to the new layout, whose key is what the remaining checks
    // look at.
    const int nova = f.cds()->FieldByName(u"PK")->AsInteger();
    EXPECT_NE(nova, pk) << Textos.join(u" | "_s).toStdString();
    // Two layouts in company 1 are the original and the imported one; the duplicate went to
    // company 2 and is not counted. The original has code 1, so the import gets the next free
    // code, 2, instead of repeating the one in the file.
    EXPECT_EQ(cenario_->Conta(u"select count(*) from CONFIGURACAOFORMULARIOS where FK_EMPRESAS = 1 and "
                              "DESCRICAO = 'GRAVADO'"_s),
              2);
    EXPECT_EQ(cenario_->Conta(u"select CODIGO from CONFIGURACAOFORMULARIOS where PK = %1"_s.arg(nova)), 2);
    EXPECT_EQ(
        cenario_->Conta(u"select count(*) from CAMPOSFORMULARIOSELECIONADOS CS join LOOPFORMULARIOS L on "
                        "L.PK = CS.FK_LOOPFORMULARIOS where L.FK_CONFIGURACAOFORMULARIOS = %1"_s.arg(nova)),
        2);
    // Zero filters and one image with an empty reference: what points to rows of the exporting
    // database is left behind, while both fields and the image's measures arrive.
    EXPECT_EQ(
        cenario_->Conta(u"select count(*) from FILTROSLOOPFORMULARIOS F join LOOPFORMULARIOS L on "
                        "L.PK = F.FK_LOOPFORMULARIOS where L.FK_CONFIGURACAOFORMULARIOS = %1"_s.arg(nova)),
        0);
    EXPECT_EQ(
        cenario_->Conta(u"select count(*) from IMAGENSFORMULARIOS where FK_CONFIGURACAOFORMULARIOS = %1 and "
                        "FK_IMAGENS is null and LARGURA = 4"_s.arg(nova)),
        1);
}

TEST_F(DesignerTest, LinhasDoLoopEALinha999ComQuebra) {
    TCadConfiguracaoFormularios f(nullptr, 13);
    ASSERT_TRUE(f.Inicializa(0));
    f.show();
    f.ToolBar->BotaoInclue->Click();
    f.cds()->FieldByName(u"CODIGO")->SetAsInteger(9);
    f.cds()->FieldByName(u"DESCRICAO")->SetAsString(u"ITENS"_s);
    f.TBarDLoopFormularios->BotaoInclue->Click();
    TClientDataSet& l = *f.cdsLoopFormularios();
    l.FieldByName(u"FK_TIPOLOOP")->SetAsInteger(2);
    l.FieldByName(u"LINHAINICIAL")->SetAsInteger(10);
    l.FieldByName(u"LINHAFINAL")->SetAsInteger(5);
    f.TBarDLoopFormularios->BotaoGrava->Click();
    EXPECT_EQ(f.TBarDLoopFormularios->Estado, 1);
    EXPECT_TRUE(Textos.contains(u"Linha Final não pode ser menor que Linha Inicial."_s));
    l.FieldByName(u"LINHAFINAL")->SetAsInteger(70);
    f.TBarDLoopFormularios->BotaoGrava->Click();
    EXPECT_TRUE(Textos.contains(u"Linha maior que o Tamanho do Formulario"_s));
    l.FieldByName(u"LINHAFINAL")->SetAsInteger(20);
    GravaDetalhe(f.TBarDLoopFormularios);
    EXPECT_EQ(f.TBarDLoopFormularios->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_DOUBLE_EQ(l.FieldByName(u"QUANTIDADELINHAS")->AsFloat(), 11);

    f.TBarDCamposFormularioSelecionados->BotaoInclue->Click();
    TClientDataSet& c = *f.cdsCamposFormularioSelecionados();
    // The area in which a new field prints is proposed from the kind of its loop, here 2; in a
    // "Sem Loop" area it is 1.
    EXPECT_EQ(c.FieldByName(u"FK_AREALOOPIMPRIMIR")->AsInteger(), 2);
    c.FieldByName(u"LINHA")->SetAsInteger(999);
    c.FieldByName(u"COLUNA")->SetAsInteger(1);
    c.FieldByName(u"TEXTOFIXO")->SetAsString(u"X"_s);
    c.FieldByName(u"QUEBRALINHA")->SetAsString(u"S"_s);
    f.TBarDCamposFormularioSelecionados->BotaoGrava->Click();
    EXPECT_EQ(f.TBarDCamposFormularioSelecionados->Estado, 1);
    EXPECT_TRUE(Textos.contains(u"Linha 999 não podem ser utilizados para campos com quebra de linha."_s));
    c.FieldByName(u"QUEBRALINHA")->SetAsString(u"N"_s);
    GravaDetalhe(f.TBarDCamposFormularioSelecionados);
    EXPECT_EQ(f.TBarDCamposFormularioSelecionados->Estado, 0) << Textos.join(u" | "_s).toStdString();
    f.ToolBar->BotaoCancela->Click();
}

// The lines kept in areas and fields are checked again when the layout is saved: a form made
// shorter, or "Loop Variável" unticked, after they were entered is refused and nothing is stored.
TEST_F(DesignerTest, FormularioEncurtadoDepoisDasLinhasERecusadoAoGravar) {
    const int pk = LayoutGravado(false, {{60, 1, "N"}});
    // an item area of lines 50 to 45, kept while the loop was variable
    cenario_->Executa(u"update CONFIGURACAOFORMULARIOS set FK_FINALIDADEFORMULARIO = 14, LOOPVARIAVEL = 'S' "
                      "where PK = 700"_s);
    cenario_->Executa(u"insert into LOOPFORMULARIOS (PK, FK_CONFIGURACAOFORMULARIOS, FK_TIPOLOOP, LINHAINICIAL, "
                      "LINHAFINAL) values (701, 700, 2, 50, 45)"_s);
    struct Caso {
        const char* tamanho;   // typed into "Linhas Formulario"
        const char* folha;     // then typed into the sheet number's line (empty: not touched)
        bool desmarcaVariavel; // "Loop Variável" unticked
        const char* mensagem;  // empty: saved
    };
    const Caso casos[] = {
        {"40", "", false, "Linha maior que o Tamanho do Formulario"}, // the field at line 60, the area to 50
        {"59", "", false, "Linha maior que o Tamanho do Formulario"}, // the field at line 60 alone
        {"66", "67", false, "Linha maior que o Tamanho do Formulario"}, // the sheet number below the form
        {"60", "", true, "Linha Final não pode ser menor que Linha Inicial."},
        {"60", "", false, ""},
    };
    TCadConfiguracaoFormularios f(nullptr, 13);
    ASSERT_TRUE(f.Inicializa(pk));
    MostraJanela(f);
    for (const Caso& c : casos) {
        Textos.clear();
        QTest::mouseClick(f.ToolBar->BotaoAltera, Qt::LeftButton);
        ASSERT_EQ(f.ToolBar->Estado, 2);
        f.PCPrincipal->setCurrentIndex(0);
        if (c.desmarcaVariavel) {
            f.DbCBLoopVariavel->setFocus();
            QTest::keyClick(f.DbCBLoopVariavel, Qt::Key_Space);
        }
        // typed, and saved from the keyboard (Alt+G) while the last edit still has the focus
        TCvDbEditNum* ultimo = nullptr;
        for (auto [edit, texto] : {std::pair{f.DbENTamanhoFormulario, c.tamanho}, std::pair{f.DbENLinhaFolha, c.folha}}) {
            if (!*texto) continue;
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(texto));
            ultimo = edit;
        }
        // The shortcut is sent while the edit still has the focus, so its text has not been handed
        // over by leaving it. The save must fetch that last value itself; otherwise it would check
        // and store the old length.
        QTest::keyClick(ultimo, Qt::Key_G, Qt::AltModifier);
        const QString esperado = QString::fromUtf8(c.mensagem);
        if (esperado.isEmpty()) {
            EXPECT_EQ(f.ToolBar->Estado, 0) << c.tamanho << Textos.join(u" | "_s).toStdString();
            EXPECT_EQ(cenario_->Valor(u"select TAMANHOFORMULARIO from CONFIGURACAOFORMULARIOS where PK = 700"_s)
                          .toInt(),
                      60);
        } else {
            EXPECT_EQ(f.ToolBar->Estado, 2) << c.tamanho;
            EXPECT_TRUE(Textos.contains(esperado)) << c.tamanho << Textos.join(u" | "_s).toStdString();
            // Both columns are read as one text, so "66S" proves in a single query that neither
            // the length nor the variable loop was changed by the refused save.
            EXPECT_EQ(cenario_->Valor(u"select TAMANHOFORMULARIO || LOOPVARIAVEL from CONFIGURACAOFORMULARIOS "
                                      "where PK = 700"_s)
                          .toString(),
                      u"66S"_s)
                << c.tamanho;
            // The refused layout is still being edited with the rejected values. Cancelling
            // returns to the stored ones, which the next case starts from.
            QTest::mouseClick(f.ToolBar->BotaoCancela, Qt::LeftButton);
            ASSERT_EQ(f.ToolBar->Estado, 0);
        }
    }
}

// A multi-line box (format 8) requires height and length; a field whose change to format 8 was
// cancelled is a plain text field again and saves without them.
TEST_F(DesignerTest, GraficaFormatoOitoCanceladoNaoExigeMedidas) {
    const int pk = LayoutGravado(true, {{10, 10, "N"}});
    TCadConfigFormulariosGrafica f(nullptr, 13);
    ASSERT_TRUE(f.Inicializa(pk));
    MostraJanela(f);
    TClientDataSet& c = *f.cdsCamposFormularioSelecionados();
    QTest::mouseClick(f.ToolBar->BotaoAltera, Qt::LeftButton);
    ASSERT_EQ(f.ToolBar->Estado, 2);
    f.PCPrincipal->setCurrentIndex(1);
    // the field list's page of the loop area
    for (QWidget* p = f.TBarDCamposFormularioSelecionados; p && p != &f; p = p->parentWidget())
        if (auto* abas = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
            abas->setCurrentWidget(p);
    // the fields of an area are edited with the area
    QTest::mouseClick(f.TBarDLoopFormularios->BotaoAltera, Qt::LeftButton);
    // This state is a precondition for the clicks below: the fields' own change button is usable
    // once their area is being edited.
    ASSERT_EQ(f.cdsLoopFormularios()->State(), dsEdit);
    ASSERT_TRUE(f.TBarDCamposFormularioSelecionados->BotaoAltera->isEnabled());
    // Two rounds, because the second starts from a row whose change to format 8 has already been
    // cancelled once. It must ask for the measures again and return to format 1 again.
    for (int vez = 0; vez < 2; ++vez) {
        QTest::mouseClick(f.TBarDCamposFormularioSelecionados->BotaoAltera, Qt::LeftButton);
        ASSERT_EQ(c.State(), dsEdit) << vez;
        // The format is typed as its code and left with Tab, so that the lookup resolves it and
        // its reactions run as they would at the keyboard. Writing the field directly would not go
        // through the control.
        f.DBLCBFormatoImpressaoCampo->SetFocus();
        f.DBLCBFormatoImpressaoCampo->Edit()->selectAll();
        QTest::keyClicks(f.DBLCBFormatoImpressaoCampo->Edit(), u"8"_s);
        QTest::keyClick(f.DBLCBFormatoImpressaoCampo->Edit(), Qt::Key_Tab);
        ASSERT_EQ(c.FieldByName(u"FK_FORMATOIMPRESSAOCAMPO")->AsInteger(), 8) << vez;
        // a box without its measures is refused
        Textos.clear();
        QTest::mouseClick(f.TBarDCamposFormularioSelecionados->BotaoGrava, Qt::LeftButton);
        EXPECT_EQ(c.State(), dsEdit) << vez;
        EXPECT_TRUE(Textos.contains(u"Campo de preenchimento Obrigatório."_s)) << vez;
        QTest::mouseClick(f.TBarDCamposFormularioSelecionados->BotaoCancela, Qt::LeftButton);
        ASSERT_EQ(c.State(), dsBrowse) << vez;
        ASSERT_EQ(c.FieldByName(u"FK_FORMATOIMPRESSAOCAMPO")->AsInteger(), 1) << vez;
    }
    // the text field, back on format 1, is saved as it is
    QTest::mouseClick(f.TBarDCamposFormularioSelecionados->BotaoAltera, Qt::LeftButton);
    ASSERT_EQ(c.State(), dsEdit);
    Textos.clear();
    // The row has no height or length. It passes because its format is 1 again; if the requirement
    // of format 8 outlived the cancel, the state would stay dsEdit and the message would be in
    // Textos.
    QTest::mouseClick(f.TBarDCamposFormularioSelecionados->BotaoGrava, Qt::LeftButton);
    EXPECT_EQ(c.State(), dsBrowse) << Textos.join(u" | "_s).toStdString();
    if (c.State() != dsBrowse) QTest::mouseClick(f.TBarDCamposFormularioSelecionados->BotaoCancela, Qt::LeftButton);
    QTest::mouseClick(f.ToolBar->BotaoCancela, Qt::LeftButton);
}

TEST_F(DesignerTest, TrocaDeTabelaETipoDoCampoESemLoopPerguntam) {
    TCadConfiguracaoFormularios f(nullptr, 13);
    ASSERT_TRUE(f.Inicializa(0));
    f.show();
    f.ToolBar->BotaoInclue->Click();
    f.cds()->FieldByName(u"CODIGO")->SetAsInteger(11);
    f.cds()->FieldByName(u"DESCRICAO")->SetAsString(u"PERGUNTAS"_s);
    f.TBarDLoopFormularios->BotaoInclue->Click();
    TClientDataSet& l = *f.cdsLoopFormularios();
    l.FieldByName(u"FK_TIPOLOOP")->SetAsInteger(2);
    l.FieldByName(u"LINHAINICIAL")->SetAsInteger(5);
    l.FieldByName(u"LINHAFINAL")->SetAsInteger(9);
    // With the list emptied, comparing it to a list of one text shows that exactly one question
    // was asked, not merely that it was among others.
    Textos.clear();
    l.FieldByName(u"FK_TIPOLOOP")->SetAsInteger(1); // answered Sim
    EXPECT_EQ(Textos, QStringList{u"Eliminacao de Linha Inicial e Final de Loop ?"_s});
    EXPECT_EQ(l.FieldByName(u"LINHAINICIAL")->AsInteger(), 0);
    EXPECT_EQ(l.FieldByName(u"LINHAFINAL")->AsInteger(), 0);
    GravaDetalhe(f.TBarDLoopFormularios);

    f.TBarDCamposFormularioSelecionados->BotaoInclue->Click();
    TClientDataSet& c = *f.cdsCamposFormularioSelecionados();
    c.FieldByName(u"FK_BASEUSUARIO")->SetAsInteger(1);
    // Choosing the field fills in its type and outer name by itself; both are later read from the
    // row and not entered by the user.
    c.FieldByName(u"FK_CAMPOSFORMULARIODISPONIVEIS")->SetAsInteger(1); // the order's number: numeric
    EXPECT_EQ(c.FieldByName(u"FK_TIPOCAMPO")->AsInteger(), 2);
    EXPECT_EQ(c.FieldByName(u"NOMEEXTERNO")->AsString(), u"Número da Ordem"_s);
    Textos.clear();
    // The change from table 1 to 2 would leave a field that belongs to another table, so the field
    // is given up once the question is answered with yes.
    c.FieldByName(u"FK_BASEUSUARIO")->SetAsInteger(2); // answered Sim: the field goes
    EXPECT_EQ(Textos, QStringList{u"Confirma troca de tabela e eliminacao de Campo ?"_s});
    EXPECT_TRUE(c.FieldByName(u"FK_CAMPOSFORMULARIODISPONIVEIS")->IsNull());
    f.TBarDCamposFormularioSelecionados->BotaoCancela->Click();
    f.ToolBar->BotaoCancela->Click();
}

// The font groups of the graphic designer: the stored colours on their panels and samples, the
// font and colour dialogs answered as a person would (the real dialogs, through the modal-form
// responder), and a style box ticked with the keyboard.
TEST_F(DesignerTest, GraficaFontesPorDialogoComPaineisEExemplo) {
    const int pk = LayoutGravado(true, {{10, 5, "N"}});
    cenario_->Executa(
        u"update CAMPOSFORMULARIOSELECIONADOS set NOMEFONTE = 'Arial', CORFONTE = 'clRed', TAMANHOFONTE = 9, "
        "FONTENEGRITO = 'N', FONTEITALICO = 'N', FONTESUBLINHADO = 'N' where PK = 700"_s);
    cenario_->Executa(u"update CONFIGURACAOFORMULARIOS set NOMEFONTEFOLHA = 'Arial', CORFONTEFOLHA = 'clBlue', "
                      "TAMANHOFONTEFOLHA = 9 where PK = 700"_s);
    // The names of the dialogs are logged in order and compared at the end: one for the font and
    // two for colours. A dialog opened twice or by the wrong button would show there even if the
    // stored values were right.
    QStringList dialogos;
    // This holds the font as the dialog reports it after the change. The system may replace a
    // family it does not have, so the expectations compare with this value and not with fixed
    // names or sizes.
    QFont escolhida;
    // The responder receives the real dialog, changes it as a user would and accepts it. It begins
    // with the font the dialog was given and alters size and weight only, so the family must come
    // from the stored row. For other dialogs it returns no answer.
    DefineRespondedorForm([&](QDialog& d) -> std::optional<int> {
        dialogos << d.objectName();
        if (auto* fd = qobject_cast<QFontDialog*>(&d)) {
            QFont x = fd->currentFont();
            x.setPointSize(14);
            x.setBold(true);
            fd->setCurrentFont(x);
            escolhida = fd->currentFont();
            return QDialog::Accepted;
        }
        if (auto* cd = qobject_cast<QColorDialog*>(&d)) {
            cd->setCurrentColor(QColor(0, 128, 0));
            return QDialog::Accepted;
        }
        return std::nullopt;
    });
    TCadConfigFormulariosGrafica f(nullptr, 13);
    ASSERT_TRUE(f.Inicializa(pk));
    MostraJanela(f);
    const auto fundo = [](QLabel* l) { return l->palette().color(QPalette::Window); };
    EXPECT_EQ(fundo(f.FonteCampo.PnlCor), QColor(255, 0, 0));
    EXPECT_EQ(f.FonteCampo.Exemplo->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(fundo(f.FonteFolha.PnlCor), QColor(0, 0, 255));
    // While the layout is only browsed the buttons for font and colour are closed, for the field
    // as well as for the sheet number.
    EXPECT_FALSE(f.FonteCampo.BtnFonte->isEnabled());
    EXPECT_FALSE(f.FonteFolha.BtnCor->isEnabled());

    f.ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f.ToolBar->Estado, 2);
    f.TBarDCamposFormularioSelecionados->BotaoAltera->Click();
    TClientDataSet& c = *f.cdsCamposFormularioSelecionados();
    ASSERT_EQ(c.State(), dsEdit);
    f.PCPrincipal->setCurrentIndex(1);
    ASSERT_TRUE(f.FonteCampo.BtnFonte->isEnabled());
    // The dialog is modal and is answered inside the click, so the row already holds the new font
    // when the next line reads it.
    QTest::mouseClick(f.FonteCampo.BtnFonte, Qt::LeftButton);
    EXPECT_EQ(c.FieldByName(u"NOMEFONTE")->AsString(), escolhida.family());
    EXPECT_EQ(c.FieldByName(u"TAMANHOFONTE")->AsInteger(), escolhida.pointSize());
    EXPECT_EQ(c.FieldByName(u"FONTENEGRITO")->AsString(), escolhida.bold() ? u"S"_s : u"N"_s);
    // the font dialog keeps the colour it was given
    EXPECT_EQ(CorDoNome(c.FieldByName(u"CORFONTE")->AsString()), QColor(255, 0, 0));
    EXPECT_EQ(f.FonteCampo.Exemplo->font().bold(), escolhida.bold());
    EXPECT_EQ(f.FonteCampo.Exemplo->font().family(), escolhida.family());
    EXPECT_EQ(f.FonteCampo.Exemplo->font().pointSize(), escolhida.pointSize());

    QTest::mouseClick(f.FonteCampo.BtnCor, Qt::LeftButton);
    EXPECT_EQ(CorDoNome(c.FieldByName(u"CORFONTE")->AsString()), QColor(0, 128, 0));
    EXPECT_EQ(fundo(f.FonteCampo.PnlCor), QColor(0, 128, 0));
    EXPECT_EQ(f.FonteCampo.Exemplo->palette().color(QPalette::WindowText), QColor(0, 128, 0));

    // "Itálico" ticked with the space bar: the sample follows
    EXPECT_FALSE(f.FonteCampo.Exemplo->font().italic());
    // The space bar acts on the control with the focus, hence the focus first. The sample must
    // change at once, before the row is saved.
    f.FonteCampo.Italico->setFocus();
    QTest::keyClick(f.FonteCampo.Italico, Qt::Key_Space);
    EXPECT_EQ(c.FieldByName(u"FONTEITALICO")->AsString(), u"S"_s);
    EXPECT_TRUE(f.FonteCampo.Exemplo->font().italic());
    GravaDetalhe(f.TBarDCamposFormularioSelecionados);

    // the sheet number's group on the layout
    f.PCPrincipal->setCurrentIndex(0);
    QTest::mouseClick(f.FonteFolha.BtnCor, Qt::LeftButton);
    EXPECT_EQ(CorDoNome(f.cds()->FieldByName(u"CORFONTEFOLHA")->AsString()), QColor(0, 128, 0));
    EXPECT_EQ(fundo(f.FonteFolha.PnlCor), QColor(0, 128, 0));
    Fotografa(&f, u"FCadConfigFormulariosGrafica_Fontes"_s);
    f.ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f.ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    // The field and the layout were saved one after the other, the field into the layout's data
    // and then everything to the server. The query confirms that size and italics made it all the
    // way.
    EXPECT_EQ(cenario_->Conta(u"select count(*) from CAMPOSFORMULARIOSELECIONADOS where PK = 700 and "
                              "FONTEITALICO = 'S' and TAMANHOFONTE = %1"_s.arg(escolhida.pointSize())),
              1);
    EXPECT_EQ(dialogos, (QStringList{u"DialogoFonte"_s, u"DialogoCor"_s, u"DialogoCor"_s}));
}

// The objects of the graphic designer: colour panels and the picture follow the row, the kind
// keeps its description and enables its measures, and the colour dialog answers "Cor Borda".
TEST_F(DesignerTest, GraficaObjetosPaineisDeCorPreviewETipo) {
    const int pk = LayoutGravado(true, {{10, 5, "N"}});
    // 8-bit bitmaps: their text in the SQL stays below the literal's limit
    const auto imagem = [&](int Pk, int Largura, int Altura) {
        // One byte per pixel and a colour table with a single entry: 160 x 150 pixels are 24,000
        // bytes, or 48,000 hexadecimal digits in the statement. With four bytes per pixel it would
        // be 192,000. The fill value 0 is the index into that table, not a colour.
        QImage figura(Largura, Altura, QImage::Format_Indexed8);
        figura.setColorCount(1);
        figura.setColor(0, qRgb(0, 128, 128));
        figura.fill(0);
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        figura.save(&b, "BMP");
        cenario_->Executa(u"insert into IMAGENS (PK, CODIGO, DESCRICAO, IMAGEM) values (%1, %1, 'LOGO %1', x'%2')"_s
                              .arg(Pk)
                              .arg(QString::fromLatin1(bytes.toHex())));
    };
    // The two pictures differ in size, so the size of the preview tells which of them is shown.
    imagem(700, 160, 150);
    imagem(701, 80, 60);
    cenario_->Executa(
        u"insert into IMAGENSFORMULARIOS (PK, FK_CONFIGURACAOFORMULARIOS, FK_IMAGENS, FK_TIPOIMAGEM, TOPO, "
        "ESQUERDA, ALTURA, LARGURA, COR, CORBORDA) values (700, 700, 700, 1, 1, 2, 3, 4, 'clBlack', 'clBlack')"_s);
    // This object is a shape without a stored picture. Moving to it must empty the preview and
    // show its own two colours, which differ from the first object's black.
    cenario_->Executa(
        u"insert into IMAGENSFORMULARIOS (PK, FK_CONFIGURACAOFORMULARIOS, FK_TIPOIMAGEM, TOPO, ESQUERDA, ALTURA, "
        "LARGURA, ESPESSURALINHA, COR, CORBORDA) values (701, 700, 6, 5, 5, 10, 20, 1, 'clRed', 'clBlue')"_s);
    cenario_->Executa(u"alter sequence G_IMAGENSFORMULARIOS restart with 2000"_s);
    DefineRespondedorForm([](QDialog& d) -> std::optional<int> {
        if (auto* cd = qobject_cast<QColorDialog*>(&d)) {
            cd->setCurrentColor(QColor(0, 128, 0));
            return QDialog::Accepted;
        }
        return std::nullopt;
    });
    TCadConfigFormulariosGrafica f(nullptr, 13);
    ASSERT_TRUE(f.Inicializa(pk));
    MostraJanela(f);
    f.PCPrincipal->setCurrentIndex(2);
    TClientDataSet& i = *f.cdsImagensFormularios();
    const auto fundo = [](QLabel* l) { return l->palette().color(QPalette::Window); };
    ASSERT_TRUE(i.Locate(u"PK"_s, 700));
    // the picture, in a preview no smaller than its scroll box less 4 pixels
    ASSERT_FALSE(f.ImgPreview->pixmap().isNull());
    EXPECT_EQ(f.ImgPreview->pixmap().size(), QSize(160, 150));
    const QSize caixa = f.ImgPreview->parentWidget()->size() - QSize(4, 4);
    // Each dimension is the larger of picture and box. A scroll box of 300 x 100, less 4 pixels
    // each way, would give a preview of 296 x 150 for this picture: the box decides the width, the
    // picture the height.
    EXPECT_EQ(f.ImgPreview->size(), QSize(160, 150).expandedTo(caixa));
    ASSERT_TRUE(i.Locate(u"PK"_s, 701));
    EXPECT_TRUE(f.ImgPreview->pixmap().isNull());
    EXPECT_EQ(fundo(f.PnlCor), QColor(255, 0, 0));
    EXPECT_EQ(fundo(f.PnlCorBorda), QColor(0, 0, 255));
    // A rectangle has a border colour, but the row is only browsed here, so the button stays
    // closed until the object is being changed.
    EXPECT_FALSE(f.BtnCorBorda->isEnabled());

    f.ToolBar->BotaoAltera->Click();
    // the layout read again for the change: back on the rectangle
    ASSERT_TRUE(i.Locate(u"PK"_s, 701));
    f.TBDImagens->BotaoAltera->Click();
    ASSERT_EQ(i.State(), dsEdit);
    EXPECT_TRUE(f.BtnCorBorda->isEnabled());
    EXPECT_FALSE(f.DBLCBImagem->isEnabled());
    QTest::mouseClick(f.BtnCorBorda, Qt::LeftButton);
    EXPECT_EQ(CorDoNome(i.FieldByName(u"CORBORDA")->AsString()), QColor(0, 128, 0));
    EXPECT_EQ(fundo(f.PnlCorBorda), QColor(0, 128, 0));
    // a horizontal line: its description kept, no height, no border colour
    i.FieldByName(u"FK_TIPOIMAGEM")->SetAsInteger(3);
    // The description is read from the database and not written into the test, so the check is
    // that the row carries the text of its kind, whatever that text is.
    auto descricao = CriaConsultaGenerica(u"select DESCRICAO from TIPOIMAGEM where PK = 3"_s);
    descricao->Open();
    EXPECT_EQ(i.FieldByName(u"DESCRICAOTIPOIMAGEM")->AsString(), descricao->Fields(0)->AsString());
    EXPECT_FALSE(f.DbENAlturaImagem->isEnabled());
    EXPECT_FALSE(f.BtnCorBorda->isEnabled());
    EXPECT_TRUE(f.BtnCor->isEnabled());
    GravaDetalhe(f.TBDImagens);
    ASSERT_EQ(f.TBDImagens->Estado, 0) << Textos.join(u" | "_s).toStdString();

    // the picture follows another image chosen, also once the object is saved
    ASSERT_TRUE(i.Locate(u"PK"_s, 700));
    f.TBDImagens->BotaoAltera->Click();
    // The preview has to change when the reference does, before the object is saved.
    i.FieldByName(u"FK_IMAGENS")->SetAsInteger(701);
    EXPECT_EQ(f.ImgPreview->pixmap().size(), QSize(80, 60));
    GravaDetalhe(f.TBDImagens);
    // Leaving the row and coming back makes the form load the picture again from the saved
    // reference. A preview that had merely kept its last picture would not pass this.
    ASSERT_TRUE(i.Locate(u"PK"_s, 701));
    ASSERT_TRUE(i.Locate(u"PK"_s, 700));
    EXPECT_EQ(f.ImgPreview->pixmap().size(), QSize(80, 60));
    f.ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f.ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(cenario_->Conta(u"select count(*) from IMAGENSFORMULARIOS where PK = 701 and FK_TIPOIMAGEM = 3"_s), 1);
    EXPECT_EQ(cenario_->Conta(u"select FK_IMAGENS from IMAGENSFORMULARIOS where PK = 700"_s), 701);
}

// "Área para Impressão" is open only to a wrapped field of the "Sem Loop" area; otherwise the
// field prints in its own area.
TEST_F(DesignerTest, AreaParaImpressaoSoParaQuebraSemLoop) {
    TCadConfiguracaoFormularios f(nullptr, 13);
    ASSERT_TRUE(f.Inicializa(0));
    MostraJanela(f);
    f.ToolBar->BotaoInclue->Click();
    f.cds()->FieldByName(u"CODIGO")->SetAsInteger(12);
    f.cds()->FieldByName(u"DESCRICAO")->SetAsString(u"AREAS"_s);
    // Both areas are added to one unsaved layout, first "Sem Loop" and then the items. The number
    // doubles as the expected printing area, because a field prints in its own area unless another
    // is chosen.
    for (const int tipoLoop : {1, 2}) {
        f.TBarDLoopFormularios->BotaoInclue->Click();
        TClientDataSet& l = *f.cdsLoopFormularios();
        l.FieldByName(u"FK_TIPOLOOP")->SetAsInteger(tipoLoop);
        if (tipoLoop == 2) {
            l.FieldByName(u"LINHAINICIAL")->SetAsInteger(10);
            l.FieldByName(u"LINHAFINAL")->SetAsInteger(20);
        }
        GravaDetalhe(f.TBarDLoopFormularios);
        ASSERT_EQ(f.TBarDLoopFormularios->Estado, 0) << Textos.join(u" | "_s).toStdString();
        f.TBarDCamposFormularioSelecionados->BotaoInclue->Click();
        TClientDataSet& c = *f.cdsCamposFormularioSelecionados();
        ASSERT_EQ(c.State(), dsInsert);
        f.PCCampo->setCurrentIndex(1);
        EXPECT_FALSE(f.DBLCBAreaImpressao->EditEnabled()) << tipoLoop;
        // "Quebra" clicked
        auto* quebra = f.DbRGQuebraLinha->findChildren<QRadioButton*>().value(1);
        // Asking for an index beyond the list gives a null pointer instead of a crash, so this
        // check catches a group with fewer buttons. The text is checked next, since the order of
        // the children alone does not say which button it is.
        ASSERT_NE(quebra, nullptr);
        ASSERT_EQ(quebra->text(), u"Quebra"_s);
        // The click lands 5 pixels from the left edge, on the round mark. The centre of a wide
        // button can lie beyond its text, where a click has no effect.
        QTest::mouseClick(quebra, Qt::LeftButton, {}, QPoint(5, quebra->height() / 2));
        EXPECT_EQ(c.FieldByName(u"QUEBRALINHA")->AsString(), u"S"_s);
        EXPECT_EQ(f.DBLCBAreaImpressao->EditEnabled(), tipoLoop == 1) << tipoLoop;
        if (tipoLoop == 1) {
            // Area 2 is chosen on purpose, so that going back to "Trunca" has something to undo.
            // The check after this block then expects 1 again; without the reset the field would
            // keep printing in an area it can no longer choose.
            c.FieldByName(u"FK_AREALOOPIMPRIMIR")->SetAsInteger(2);
            // back to "Trunca": the field prints in its own area again
            auto* trunca = f.DbRGQuebraLinha->findChildren<QRadioButton*>().value(0);
            QTest::mouseClick(trunca, Qt::LeftButton, {}, QPoint(5, trunca->height() / 2));
            EXPECT_EQ(c.FieldByName(u"QUEBRALINHA")->AsString(), u"N"_s);
            EXPECT_FALSE(f.DBLCBAreaImpressao->EditEnabled());
        }
        EXPECT_EQ(c.FieldByName(u"FK_AREALOOPIMPRIMIR")->AsInteger(), tipoLoop);
        f.TBarDCamposFormularioSelecionados->BotaoCancela->Click();
    }
    f.ToolBar->BotaoCancela->Click();
}

// The source tables and fields offered are those of the loop area's type; the user-defined table
// changed under a chosen field asks before the field goes.
TEST_F(DesignerTest, FontesDoTipoDeLoopETrocaDaTabelaMD) {
    // The two user-defined tables are tied to different loop kinds through the available tables:
    // 700 hangs on table 1300, and 701 on the new table 1390 of kind 2. Table 700 has one field to
    // choose, 701 none.
    cenario_->Executa(u"insert into FINALIDADECAMPOSMD (PK, CODIGO, DESCRICAO) values (700, 700, 'ORDENS MD')"_s);
    cenario_->Executa(u"insert into FINALIDADECAMPOSMD (PK, CODIGO, DESCRICAO) values (701, 701, 'OUTRA MD')"_s);
    cenario_->Executa(u"insert into CAMPOSMD (PK, CODIGO, FK_FINALIDADECAMPOSMD, DESCRICAO, FK_TIPOCAMPO, CRIA, "
                      "NOMECAMPO, TAMANHOCARACTER) values (700, 1, 700, 'Obra', 1, 'S', 'OBRA', 40)"_s);
    cenario_->Executa(u"update TABELASDISPONIVEIS set FK_FINALIDADECAMPOSMD = 700 where PK = 1300"_s);
    cenario_->Executa(
        u"insert into TABELASDISPONIVEIS (PK, CODIGO, NOMEINTERNO, CAMINHO, FK_TABELAPAI, FK_FINALIDADEFORMULARIO, "
        "FK_TIPOLOOP, LOOP, FK_FINALIDADECAMPOSMD) values (1390, 1390, 'Outra', 'Outra', 0, 14, 2, 'S', 701)"_s);
    TCadConfiguracaoFormularios f(nullptr, 13);
    ASSERT_TRUE(f.Inicializa(0));
    MostraJanela(f);
    f.ToolBar->BotaoInclue->Click();
    f.cds()->FieldByName(u"CODIGO")->SetAsInteger(13);
    f.cds()->FieldByName(u"DESCRICAO")->SetAsString(u"FONTES"_s);
    // The code is typed over the current one and confirmed with Return, so the lookup decides
    // whether it is among the rows on offer. A code not on offer leaves the field empty, which the
    // checks below read as 0.
    const auto digita = [&](TCvDbLookupComboBox* l, const QString& codigo) {
        l->Edit()->setFocus();
        l->Edit()->selectAll();
        QTest::keyClicks(l->Edit(), codigo);
        QTest::keyClick(l->Edit(), Qt::Key_Return);
    };
    for (const int tipoLoop : {2, 1}) {
        f.TBarDLoopFormularios->BotaoInclue->Click();
        TClientDataSet& l = *f.cdsLoopFormularios();
        l.FieldByName(u"FK_TIPOLOOP")->SetAsInteger(tipoLoop);
        if (tipoLoop == 2) {
            l.FieldByName(u"LINHAINICIAL")->SetAsInteger(10);
            l.FieldByName(u"LINHAFINAL")->SetAsInteger(20);
        }
        GravaDetalhe(f.TBarDLoopFormularios);
        f.TBarDCamposFormularioSelecionados->BotaoInclue->Click();
        TClientDataSet& c = *f.cdsCamposFormularioSelecionados();
        f.PCCampo->setCurrentIndex(1);
        // the order's table (1) belongs to the "Sem Loop" area only; the MD table 701 to the items
        digita(f.DbLCBBaseOrigem, u"1"_s);
        // The same two codes are typed in both areas and exactly one is accepted in each: table 1
        // without a loop, table 701 with the items.
        EXPECT_EQ(c.FieldByName(u"FK_BASEUSUARIO")->AsInteger(), tipoLoop == 1 ? 1 : 0) << tipoLoop;
        digita(f.DBLCBTabelaMD, u"701"_s);
        EXPECT_EQ(c.FieldByName(u"FK_FINALIDADECAMPOSMD")->AsInteger(), tipoLoop == 2 ? 701 : 0) << tipoLoop;
        // The items' area has served its purpose once the offers are checked. What follows needs
        // table 700, which belongs to the area without a loop.
        if (tipoLoop == 2) {
            f.TBarDCamposFormularioSelecionados->BotaoCancela->Click();
            continue;
        }
        digita(f.DBLCBTabelaMD, u"700"_s);
        ASSERT_EQ(c.FieldByName(u"FK_FINALIDADECAMPOSMD")->AsInteger(), 700);
        f.RBCampoMD->click();
        digita(f.DBLCBCampoMD, u"1"_s);
        EXPECT_EQ(c.FieldByName(u"FK_CAMPOSMD")->AsInteger(), 700) << Textos.join(u" | "_s).toStdString();
        EXPECT_EQ(c.FieldByName(u"NOMEEXTERNOMD")->AsString(), u"Obra"_s);
        EXPECT_EQ(c.FieldByName(u"FK_TIPOCAMPOMD")->AsInteger(), 1);
        // another MD table: asked, Sim clears the field
        Textos.clear();
        // This value goes straight into the row. Typing 701 would not work here, as the check
        // above shows that the area without a loop does not offer it. What is tested is the
        // reaction to the change of the table, not the lookup.
        c.FieldByName(u"FK_FINALIDADECAMPOSMD")->SetAsInteger(701);
        EXPECT_EQ(Textos, QStringList{u"Confirma troca de tabela e eliminacao de Campo ?"_s});
        EXPECT_TRUE(c.FieldByName(u"FK_CAMPOSMD")->IsNull());
        EXPECT_TRUE(c.FieldByName(u"NOMEEXTERNOMD")->IsNull());
        f.TBarDCamposFormularioSelecionados->BotaoCancela->Click();
    }
    f.ToolBar->BotaoCancela->Click();
}

// Types a value into an edit and leaves it with Tab, as a user does.
void Digita(QLineEdit* e, const QString& valor) {
    // Selecting everything first makes the new text replace the old one. Without the Tab the edit
    // would keep the value to itself, and checks that run on leaving it would not happen.
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, valor);
    QTest::keyClick(e, Qt::Key_Tab);
}

// A layout's code is unique within its company, purpose and kind: typed in the designer it is
// refused when another layout of the same kind has it, accepted on the other kind; and of two
// stations that both typed a free code, the second to save is refused by the server.
TEST_F(DesignerTest, CodigoRepetidoNaEmpresaFinalidadeETipoRecusado) {
    LayoutGravado(false, {{1, 1, "N"}}); // text layout, code 1, company 1, payment orders
    struct Caso {
        bool grafico;
        const char* codigo;
        bool recusado;
    };
    // Against the stored text layout with code 1, the same code in a new text layout is refused,
    // code 2 is free, and code 1 in a graphic layout is accepted, because the two kinds are
    // numbered apart.
    const Caso casos[] = {{false, "1", true}, {false, "2", false}, {true, "1", false}};
    for (const Caso& c : casos) {
        Textos.clear();
        // Both designers are handled through their common base, which has the toolbar and the
        // code's edit. The pointer lives inside the loop, so each designer is closed before the
        // next one opens.
        std::unique_ptr<TCadConfigFormulariosBase> f;
        if (c.grafico)
            f = std::make_unique<TCadConfigFormulariosGrafica>(nullptr, 13);
        else
            f = std::make_unique<TCadConfiguracaoFormularios>(nullptr, 13);
        ASSERT_TRUE(f->Inicializa(0));
        MostraJanela(*f);
        QTest::mouseClick(f->ToolBar->BotaoInclue, Qt::LeftButton);
        ASSERT_EQ(f->ToolBar->Estado, 1);
        Digita(f->DbENCodigo, QString::fromLatin1(c.codigo));
        EXPECT_EQ(Textos.contains(u"Código já existe"_s), c.recusado) << c.grafico << c.codigo;
        QTest::mouseClick(f->ToolBar->BotaoCancela, Qt::LeftButton);
    }

    // two stations: both typed code 21 while it was free; the second save is refused
    TCadConfiguracaoFormularios a(nullptr, 13), b(nullptr, 13);
    // Both stations type code 21 before either saves. The check in the designer finds it free both
    // times, so the second save can be stopped by the server alone.
    for (TCadConfiguracaoFormularios* f : {&a, &b}) {
        ASSERT_TRUE(f->Inicializa(0));
        MostraJanela(*f);
        QTest::mouseClick(f->ToolBar->BotaoInclue, Qt::LeftButton);
        ASSERT_EQ(f->ToolBar->Estado, 1);
        Digita(f->DbENCodigo, u"21"_s);
        Digita(f->DbECDescricao, f == &a ? u"ESTACAO A"_s : u"ESTACAO B"_s);
    }
    Textos.clear();
    QTest::mouseClick(a.ToolBar->BotaoGrava, Qt::LeftButton);
    EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" | "_s).toStdString();
    // the batch insert starts the next layout at once
    if (a.ToolBar->Estado == 1) QTest::mouseClick(a.ToolBar->BotaoCancela, Qt::LeftButton);
    QTest::mouseClick(b.ToolBar->BotaoGrava, Qt::LeftButton);
    // After the refusal station B still has its insert open with the description it typed, so its
    // user can choose another code and save again.
    EXPECT_EQ(b.ToolBar->Estado, 1);
    EXPECT_EQ(b.cds()->FieldByName(u"DESCRICAO")->AsString(), u"ESTACAO B"_s);
    EXPECT_TRUE(Textos.join(u" | "_s).contains(u"Código já existe"_s)) << Textos.join(u" | "_s).toStdString();
    // The aggregate joins the descriptions of all rows with code 21. A single name proves both
    // that A was stored and that B was not.
    EXPECT_EQ(cenario_->Valor(u"select list(DESCRICAO) from CONFIGURACAOFORMULARIOS where CODIGO = 21"_s).toString(),
              u"ESTACAO A"_s);
    if (b.ToolBar->Estado != 0) QTest::mouseClick(b.ToolBar->BotaoCancela, Qt::LeftButton);
}

// A layout has one loop area of each kind (the engine takes an area by its kind): a second one is
// refused in the designer, and of two stations adding the same kind to one layout, the second to
// save is refused by the server.
TEST_F(DesignerTest, SegundaAreaDoMesmoTipoDeLoopRecusada) {
    const int pk = LayoutGravado(false, {{1, 1, "N"}}); // a "Sem Loop" area
    // This opens the stored layout for changes and tries to add one area of the given kind. Lines
    // are typed for kind 2 only, as the kind without a loop has none. The cancel at the end drops
    // either a refused area or the empty row that follows an accepted one, so the caller sees the
    // difference in the messages or in the database.
    const auto novaArea = [this](TCadConfiguracaoFormularios& f, const QString& tipo) {
        QTest::mouseClick(f.ToolBar->BotaoAltera, Qt::LeftButton);
        ASSERT_EQ(f.ToolBar->Estado, 2);
        f.PCPrincipal->setCurrentIndex(1);
        QTest::mouseClick(f.TBarDLoopFormularios->BotaoInclue, Qt::LeftButton);
        ASSERT_EQ(f.cdsLoopFormularios()->State(), dsInsert);
        Digita(f.DbLCBTipoLoop->Edit(), tipo);
        if (tipo == u"2"_s) {
            Digita(f.DbENLinhaInicial, u"10"_s);
            Digita(f.findChild<TCvDbEditNum*>(u"DbENLinhaFinal"_s), u"20"_s);
        }
        QTest::mouseClick(f.TBarDLoopFormularios->BotaoGrava, Qt::LeftButton);
        if (f.TBarDLoopFormularios->Estado == 1) QTest::mouseClick(f.TBarDLoopFormularios->BotaoCancela, Qt::LeftButton);
    };
    {
        TCadConfiguracaoFormularios f(nullptr, 13);
        ASSERT_TRUE(f.Inicializa(pk));
        MostraJanela(f);
        novaArea(f, u"1"_s);
        EXPECT_TRUE(Textos.contains(u"Código repetido !!!"_s)) << Textos.join(u" | "_s).toStdString();
        // The layout itself can still be saved after the refused area was dropped; the refusal
        // concerns the row and does not block the rest.
        QTest::mouseClick(f.ToolBar->BotaoGrava, Qt::LeftButton);
        EXPECT_EQ(f.ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
        EXPECT_EQ(cenario_->Valor(u"select list(FK_TIPOLOOP) from LOOPFORMULARIOS where FK_CONFIGURACAOFORMULARIOS = 700"_s)
                      .toString(),
                  u"1"_s);
    }
    // two stations add the items' area to the stored layout
    Textos.clear();
    TCadConfiguracaoFormularios a(nullptr, 13), b(nullptr, 13);
    for (TCadConfiguracaoFormularios* f : {&a, &b}) {
        ASSERT_TRUE(f->Inicializa(pk));
        MostraJanela(*f);
        novaArea(*f, u"2"_s);
        // Both stations hold a new items' area that their designer has accepted, since neither can
        // see the other's unsaved work. The conflict appears when the second one saves.
        ASSERT_EQ(f->TBarDLoopFormularios->Estado, 0) << Textos.join(u" | "_s).toStdString();
    }
    QTest::mouseClick(a.ToolBar->BotaoGrava, Qt::LeftButton);
    EXPECT_EQ(a.ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    QTest::mouseClick(b.ToolBar->BotaoGrava, Qt::LeftButton);
    EXPECT_NE(b.ToolBar->Estado, 0);
    EXPECT_TRUE(Textos.join(u" | "_s).contains(u"Código repetido !!!"_s)) << Textos.join(u" | "_s).toStdString();
    // The inner query sorts, because the aggregate itself promises no order. "1,2" means that the
    // area of station A arrived once and that of station B not at all.
    EXPECT_EQ(cenario_->Valor(u"select list(FK_TIPOLOOP) from (select FK_TIPOLOOP from LOOPFORMULARIOS where "
                              "FK_CONFIGURACAOFORMULARIOS = 700 order by FK_TIPOLOOP)"_s)
                  .toString(),
              u"1,2"_s);
    if (b.ToolBar->Estado != 0) QTest::mouseClick(b.ToolBar->BotaoCancela, Qt::LeftButton);
}

// An area filters each available table once: a second filter on a table the area already filters
// is refused when the table is chosen; another table is taken.
TEST_F(DesignerTest, SegundoFiltroDaMesmaTabelaRecusado) {
    const int pk = LayoutGravado(false, {{1, 1, "N"}});
    // The area already has a filter on table 1300. The first case below chooses that table again,
    // the second a different one.
    cenario_->Executa(u"insert into FILTROSLOOPFORMULARIOS (PK, FK_LOOPFORMULARIOS, FK_TABELASDISPONIVEIS, FILTRO) "
                      "values (700, 700, 1300, 'CODIGO > 0')"_s);
    cenario_->Executa(u"alter sequence G_FILTROSLOOPFORMULARIOS restart with 2000"_s);
    TCadConfiguracaoFormularios f(nullptr, 13);
    ASSERT_TRUE(f.Inicializa(pk));
    MostraJanela(f);
    QTest::mouseClick(f.ToolBar->BotaoAltera, Qt::LeftButton);
    ASSERT_EQ(f.ToolBar->Estado, 2);
    f.PCPrincipal->setCurrentIndex(1);
    if (auto* abas = f.findChild<QTabWidget*>(u"PCLoop"_s)) abas->setCurrentIndex(1);
    // Filters are rows of the area, so the area is put into edit first; the filter's own buttons
    // come after it.
    QTest::mouseClick(f.TBarDLoopFormularios->BotaoAltera, Qt::LeftButton);
    ASSERT_EQ(f.cdsLoopFormularios()->State(), dsEdit);
    struct Caso {
        const char* tabela;
        bool recusada;
    };
    const Caso casos[] = {{"1300", true}, {"1301", false}};
    for (const Caso& c : casos) {
        Textos.clear();
        QTest::mouseClick(f.TBarDFiltros->BotaoInclue, Qt::LeftButton);
        ASSERT_EQ(f.cdsFiltrosLoopFormularios()->State(), dsInsert) << c.tabela;
        // The refusal must come on leaving the lookup, when the table is chosen. No save is tried
        // in either case, and the cancel that follows keeps the second case from finding the first
        // one's row.
        Digita(f.DBLCBTabelasDisponiveis->Edit(), QString::fromLatin1(c.tabela));
        EXPECT_EQ(Textos.contains(u"Código repetido !!!"_s), c.recusada) << c.tabela << Textos.join(u" | "_s).toStdString();
        QTest::mouseClick(f.TBarDFiltros->BotaoCancela, Qt::LeftButton);
    }
    QTest::mouseClick(f.TBarDLoopFormularios->BotaoCancela, Qt::LeftButton);
    QTest::mouseClick(f.ToolBar->BotaoCancela, Qt::LeftButton);
}

// "R" shifts the fields of a layout being edited, and the save keeps the shift; while the layout is
// only browsed the button is off (a shift there was lost without a word when the form closed).
TEST_F(DesignerTest, ReposicionaSoComOLayoutEmEdicao) {
    const int pk = LayoutGravado(false, {{10, 5, "N"}, {20, 5, "N"}});
    TCadConfiguracaoFormularios f(nullptr, 13);
    ASSERT_TRUE(f.Inicializa(pk));
    MostraJanela(f);
    f.PCPrincipal->setCurrentIndex(1);
    // The counter tells how often the dialog was opened. Together with the count of pending
    // changes it shows that a click on the closed button did nothing at all, instead of shifting
    // and then forgetting the shift.
    int perguntas = 0;
    MostraReposicionaLinhaColuna2 = [&](TLibReposicionaLinhaColuna2& d) {
        ++perguntas;
        d.ENDeslocamento->SetAsFloat(2);
        return true;
    };
    EXPECT_FALSE(f.BtnReposiciona->isEnabled());
    QTest::mouseClick(f.BtnReposiciona, Qt::LeftButton);
    EXPECT_EQ(perguntas, 0);
    EXPECT_EQ(f.cds()->ChangeCount(), 0);
    QTest::mouseClick(f.ToolBar->BotaoAltera, Qt::LeftButton);
    ASSERT_EQ(f.ToolBar->Estado, 2);
    EXPECT_TRUE(f.BtnReposiciona->isEnabled());
    QTest::mouseClick(f.BtnReposiciona, Qt::LeftButton);
    EXPECT_EQ(perguntas, 1);
    QTest::mouseClick(f.ToolBar->BotaoGrava, Qt::LeftButton);
    // The hook refers to the local counter and is not among those that TearDown clears, so it is
    // cleared here after its last use.
    MostraReposicionaLinhaColuna2 = nullptr;
    EXPECT_EQ(f.ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_FALSE(f.BtnReposiciona->isEnabled());
    // Both lines moved by 2, from 10 to 12 and from 20 to 22. The cast drops the decimals, so the
    // text does not depend on how the column's scale is printed.
    EXPECT_EQ(cenario_->Valor(u"select list(cast(LINHA as integer)) from (select LINHA from "
                              "CAMPOSFORMULARIOSELECIONADOS where FK_LOOPFORMULARIOS = 700 order by LINHA)"_s)
                  .toString(),
              u"12,22"_s);
}

// A field takes its value from one source: choosing "Campo MD" for a field of an available table
// (or "Campo" for a user-defined one) clears the other kind's table and field, so the stored
// field names the source it shows.
TEST_F(DesignerTest, TrocaEntreCampoECampoMDLimpaOOutro) {
    cenario_->Executa(u"insert into FINALIDADECAMPOSMD (PK, CODIGO, DESCRICAO) values (700, 700, 'ORDENS MD')"_s);
    cenario_->Executa(u"insert into CAMPOSMD (PK, CODIGO, FK_FINALIDADECAMPOSMD, DESCRICAO, FK_TIPOCAMPO, CRIA, "
                      "NOMECAMPO, TAMANHOCARACTER) values (700, 1, 700, 'Obra', 1, 'S', 'OBRA', 40)"_s);
    // The user-defined table is offered in an area because an available table refers to it. This
    // row makes that link for loop kind 1, the kind of the stored layout's area.
    cenario_->Executa(
        u"insert into TABELASDISPONIVEIS (PK, CODIGO, NOMEINTERNO, CAMINHO, FK_TABELAPAI, FK_FINALIDADEFORMULARIO, "
        "FK_TIPOLOOP, LOOP, FK_FINALIDADECAMPOSMD) values (1390, 1390, 'Obras', 'Obras', 1300, 14, 1, 'N', 700)"_s);
    const int pk = LayoutGravado(false, {});
    // The button to press is given as a pointer to a member of the base class, because the table
    // is built before any form exists. It is applied to the form of each round further down.
    struct Caso {
        const char* origem;    // the stored source of the field
        QRadioButton* TCadConfigFormulariosBase::*escolha;
        const char* esperado; // FK_CAMPOSFORMULARIODISPONIVEIS/FK_CAMPOSMD stored after
    };
    const Caso casos[] = {
        {"FK_CAMPOSFORMULARIODISPONIVEIS = 3", &TCadConfigFormulariosBase::RBCampoMD, "0/700"},
        {"FK_CAMPOSMD = 700", &TCadConfigFormulariosBase::RBCampo, "3/0"},
    };
    const auto digita = [](TCvDbLookupComboBox* l, const QString& codigo) {
        l->Edit()->setFocus();
        l->Edit()->selectAll();
        QTest::keyClicks(l->Edit(), codigo);
        QTest::keyClick(l->Edit(), Qt::Key_Return);
    };
    for (const Caso& c : casos) {
        // Each round starts with a single field of key 710. The source column differs from case to
        // case, so it is set by a separate update after the insert.
        cenario_->Executa(u"delete from CAMPOSFORMULARIOSELECIONADOS"_s);
        cenario_->Executa(u"insert into CAMPOSFORMULARIOSELECIONADOS (PK, FK_LOOPFORMULARIOS, LINHA, COLUNA, "
                          "OCORRENCIA, FK_AREALOOPIMPRIMIR, FK_FORMATOIMPRESSAOCAMPO, COMPACTADO) values (710, 700, 2, "
                          "3, 1, 1, 1, 'N')"_s);
        cenario_->Executa(u"update CAMPOSFORMULARIOSELECIONADOS set %1 where PK = 710"_s.arg(QString::fromLatin1(c.origem)));
        Textos.clear();
        TCadConfiguracaoFormularios f(nullptr, 13);
        ASSERT_TRUE(f.Inicializa(pk));
        MostraJanela(f);
        QTest::mouseClick(f.ToolBar->BotaoAltera, Qt::LeftButton);
        ASSERT_EQ(f.ToolBar->Estado, 2);
        f.PCPrincipal->setCurrentIndex(1);
        QTest::mouseClick(f.TBarDLoopFormularios->BotaoAltera, Qt::LeftButton);
        QTest::mouseClick(f.TBarDCamposFormularioSelecionados->BotaoAltera, Qt::LeftButton);
        ASSERT_EQ(f.cdsCamposFormularioSelecionados()->State(), dsEdit) << c.origem;
        QRadioButton* escolha = f.*c.escolha;
        QTest::mouseClick(escolha, Qt::LeftButton, {}, QPoint(5, escolha->height() / 2));
        f.PCCampo->setCurrentIndex(1);
        // The table is chosen before the field, as the fields on offer are those of the chosen
        // table. The case that switches to "Campo MD" ends with field 700 and the other one with
        // field 3.
        if (escolha == f.RBCampoMD) {
            digita(f.DBLCBTabelaMD, u"700"_s);
            digita(f.DBLCBCampoMD, u"1"_s);
        } else {
            digita(f.DbLCBBaseOrigem, u"1"_s);
            digita(f.DbLCBCampo, u"3"_s);
        }
        QTest::mouseClick(f.TBarDCamposFormularioSelecionados->BotaoGrava, Qt::LeftButton);
        QTest::mouseClick(f.ToolBar->BotaoGrava, Qt::LeftButton);
        EXPECT_EQ(f.ToolBar->Estado, 0) << c.origem << Textos.join(u" | "_s).toStdString();
        // Both references are read in one text, so a source left behind would show: "3/700"
        // instead of "0/700". The empty one is turned into 0 first, because joining a null would
        // make the whole text null.
        EXPECT_EQ(cenario_->Valor(u"select coalesce(FK_CAMPOSFORMULARIODISPONIVEIS, 0) || '/' || "
                                  "coalesce(FK_CAMPOSMD, 0) from CAMPOSFORMULARIOSELECIONADOS where PK = 710"_s)
                      .toString()
                      .toStdString(),
                  std::string(c.esperado))
            << c.origem << Textos.join(u" | "_s).toStdString();
        if (f.ToolBar->Estado != 0) QTest::mouseClick(f.ToolBar->BotaoCancela, Qt::LeftButton);
    }
}

// Choosing "Texto Fixo" drops the field's source settings: it asks first when a field is chosen or
// a setting was given (here only "Pos.Inicial"); "Sim" resets them, "Não" keeps the field and its
// kind; a field with nothing given switches without a question.
TEST_F(DesignerTest, TextoFixoPerguntaAntesDePerderAsOpcoesDoCampo) {
    const int pk = LayoutGravado(false, {});
    struct Caso {
        const char* posicao; // typed into "Pos.Inicial" (empty: nothing typed)
        int resposta;        // to the question
        bool pergunta;
        bool textoFixo;      // "Texto Fixo" stays chosen
        const char* guardado; // POSICAOINICIAL after
    };
    // With 3 typed as the first position, yes clears it and keeps "Texto Fixo"; no leaves the 3
    // and takes the choice back. With nothing typed there is nothing to lose, so no question comes
    // and the prepared answer is not used.
    const Caso casos[] = {
        {"3", 6, true, true, ""},
        {"3", 7, true, false, "3"},
        {"", 6, false, true, ""},
    };
    for (const Caso& c : casos) {
        QStringList perguntas;
        // This round's own responder replaces the fixture's: it gives the answer of the case and
        // notes questions only, not plain messages. It refers to locals of the loop and must not
        // stay installed beyond this round.
        DefineRespondedorDialogo([&](const TPerguntaDialogo& p) -> std::optional<int> {
            if (p.Tipo == 3) perguntas << p.Texto;
            return p.Tipo == 3 ? c.resposta : 1;
        });
        TCadConfiguracaoFormularios f(nullptr, 13);
        ASSERT_TRUE(f.Inicializa(pk));
        MostraJanela(f);
        QTest::mouseClick(f.ToolBar->BotaoAltera, Qt::LeftButton);
        f.PCPrincipal->setCurrentIndex(1);
        QTest::mouseClick(f.TBarDLoopFormularios->BotaoAltera, Qt::LeftButton);
        QTest::mouseClick(f.TBarDCamposFormularioSelecionados->BotaoInclue, Qt::LeftButton);
        TClientDataSet& campo = *f.cdsCamposFormularioSelecionados();
        ASSERT_EQ(campo.State(), dsInsert);
        f.PCCampo->setCurrentIndex(1);
        if (*c.posicao) Digita(f.DbENPosicaoInicial, QString::fromLatin1(c.posicao));
        f.PCCampo->setCurrentIndex(0);
        QTest::mouseClick(f.RBTextoFixo, Qt::LeftButton, {}, QPoint(5, f.RBTextoFixo->height() / 2));
        EXPECT_EQ(perguntas.contains(u"Confirma eliminacao de Dados do Campo ?"_s), c.pergunta) << c.posicao << c.resposta;
        EXPECT_EQ(f.RBTextoFixo->isChecked(), c.textoFixo) << c.posicao << c.resposta;
        const TField* pos = campo.FieldByName(u"POSICAOINICIAL");
        // Null and empty are treated alike here, so a reset position matches the empty expected
        // text whichever way it was cleared.
        EXPECT_EQ(pos->IsNull() ? std::string() : pos->AsString().toStdString(), std::string(c.guardado))
            << c.posicao << c.resposta;
        // The fixture's answers are put back before the cancels, so that a question asked while
        // leaving is answered with yes and the locals of this round are no longer referred to.
        DefineRespondedorDialogo([this](const TPerguntaDialogo& p) -> std::optional<int> {
            Textos << p.Texto;
            return p.Tipo == 3 ? 6 : 1;
        });
        QTest::mouseClick(f.TBarDCamposFormularioSelecionados->BotaoCancela, Qt::LeftButton);
        QTest::mouseClick(f.ToolBar->BotaoCancela, Qt::LeftButton);
    }
}

// The loop kind chosen turns the area's line edits on or off: a loop has lines, "Sem Loop" none
// (its lines cleared after the question), and a variable loop of a text layout no last line.
TEST_F(DesignerTest, TipoDeLoopLigaEDesligaAsLinhasDaArea) {
    TCadConfiguracaoFormularios f(nullptr, 13);
    ASSERT_TRUE(f.Inicializa(0));
    MostraJanela(f);
    QTest::mouseClick(f.ToolBar->BotaoInclue, Qt::LeftButton);
    ASSERT_EQ(f.ToolBar->Estado, 1);
    f.PCPrincipal->setCurrentIndex(1);
    QTest::mouseClick(f.TBarDLoopFormularios->BotaoInclue, Qt::LeftButton);
    TClientDataSet& l = *f.cdsLoopFormularios();
    ASSERT_EQ(l.State(), dsInsert);
    // This edit is found by its object name. The variable's name is allowed, since "final" has a
    // special meaning in class and function declarations only.
    auto* final = f.findChild<TCvDbEditNum*>(u"DbENLinhaFinal"_s);
    ASSERT_NE(final, nullptr);
    struct Passo {
        const char* tipo;     // typed into "Tipo Loop"
        const char* inicial;  // then typed into the lines (empty: none)
        bool variavel;        // "Loop Variável" ticked before
        bool inicialLigada, finalLigada;
        bool pergunta;
        double linhaInicial;
    };
    const Passo passos[] = {
        {"2", "10", false, true, true, false, 10},
        {"1", "", false, false, false, true, 0},
        {"2", "", false, true, true, false, 0},
        {"1", "", false, false, false, false, 0},
        {"2", "", true, true, false, false, 0},
    };
    for (const Passo& p : passos) {
        Textos.clear();
        // The tick is set before the kind is typed, because it is the change of the kind that sets
        // the edits here.
        if (p.variavel) f.cds()->FieldByName(u"LOOPVARIAVEL")->SetAsString(u"S"_s);
        Digita(f.DbLCBTipoLoop->Edit(), QString::fromLatin1(p.tipo));
        if (*p.inicial) {
            Digita(f.DbENLinhaInicial, QString::fromLatin1(p.inicial));
            Digita(final, u"20"_s);
            // This makes the edits hand their contents to the row, so the check below reads the
            // typed 10 and not an older value.
            l.UpdateRecord();
        }
        EXPECT_EQ(f.DbENLinhaInicial->isEnabled(), p.inicialLigada) << p.tipo;
        EXPECT_EQ(final->isEnabled(), p.finalLigada) << p.tipo;
        EXPECT_EQ(Textos.contains(u"Eliminacao de Linha Inicial e Final de Loop ?"_s), p.pergunta) << p.tipo;
        EXPECT_DOUBLE_EQ(l.FieldByName(u"LINHAINICIAL")->AsFloat(), p.linhaInicial) << p.tipo;
    }
    QTest::mouseClick(f.TBarDLoopFormularios->BotaoCancela, Qt::LeftButton);
    QTest::mouseClick(f.ToolBar->BotaoCancela, Qt::LeftButton);
}

// The field list names each field's source whichever kind it is (an available field or a
// user-defined one), and the field page shows its type.
TEST_F(DesignerTest, ListaNomeiaCampoECampoMDComOTipo) {
    cenario_->Executa(u"insert into FINALIDADECAMPOSMD (PK, CODIGO, DESCRICAO) values (700, 700, 'ORDENS MD')"_s);
    cenario_->Executa(u"insert into CAMPOSMD (PK, CODIGO, FK_FINALIDADECAMPOSMD, DESCRICAO, FK_TIPOCAMPO, CRIA, "
                      "NOMECAMPO, TAMANHOCARACTER) values (700, 1, 700, 'Obra', 1, 'S', 'OBRA', 40)"_s);
    const int pk = LayoutGravado(false, {});
    cenario_->Executa(u"insert into CAMPOSFORMULARIOSELECIONADOS (PK, FK_LOOPFORMULARIOS, LINHA, COLUNA, OCORRENCIA, "
                      "FK_AREALOOPIMPRIMIR, FK_FORMATOIMPRESSAOCAMPO, FK_CAMPOSFORMULARIODISPONIVEIS) values (710, "
                      "700, 1, 1, 1, 1, 1, 1)"_s);
    cenario_->Executa(u"insert into CAMPOSFORMULARIOSELECIONADOS (PK, FK_LOOPFORMULARIOS, LINHA, COLUNA, OCORRENCIA, "
                      "FK_AREALOOPIMPRIMIR, FK_FORMATOIMPRESSAOCAMPO, FK_CAMPOSMD) values (711, 700, 2, 1, 1, 1, 1, "
                      "700)"_s);
    TCadConfiguracaoFormularios f(nullptr, 13);
    ASSERT_TRUE(f.Inicializa(pk));
    MostraJanela(f);
    f.PCPrincipal->setCurrentIndex(1);
    f.PCCampo->setCurrentIndex(1);
    TClientDataSet& c = *f.cdsCamposFormularioSelecionados();
    const struct {
        int linha;
        const char* nome; // from CAMPOSFORMULARIODISPONIVEIS 1 and CAMPOSMD 700
        const char* tipo;
    } esperados[] = {{1, "Número da Ordem", "Numérico"}, {2, "Obra", "Caracter"}};
    ASSERT_EQ(c.RecordCount(), 2);
    int coluna = -1;
    // The column is found by its title, so the test does not depend on its position. The search
    // stops at the first column without a field, which marks the end of the grid.
    for (int i = 0; coluna < 0 && f.GridCampos->CampoDaColuna(i); ++i)
        if (f.GridCampos->TituloColuna(i) == u"Campo"_s) coluna = i;
    ASSERT_GE(coluna, 0);
    c.First();
    // Moving the row moves the list and the field page together. One and the same column must name
    // both kinds of source; the line number is checked first, to be sure that the expected row is
    // current.
    for (const auto& e : esperados) {
        ASSERT_EQ(c.FieldByName(u"LINHA")->AsInteger(), e.linha);
        EXPECT_EQ(f.GridCampos->CampoDaColuna(coluna)->AsString().toStdString(), std::string(e.nome));
        EXPECT_EQ(f.DbECTipoCampo->text().trimmed().toStdString(), std::string(e.tipo));
        c.Next();
    }
}

// A layout places a stored image once: choosing an image the layout already has is refused,
// another image is taken.
TEST_F(DesignerTest, MesmaImagemDuasVezesRecusada) {
    const int pk = LayoutGravado(false, {{1, 1, "N"}});
    cenario_->Executa(u"insert into IMAGENS (PK, CODIGO, DESCRICAO) values (700, 1, 'LOGO')"_s);
    cenario_->Executa(u"insert into IMAGENS (PK, CODIGO, DESCRICAO) values (701, 2, 'ASSINATURA')"_s);
    cenario_->Executa(u"insert into IMAGENSFORMULARIOS (PK, FK_CONFIGURACAOFORMULARIOS, FK_IMAGENS, TOPO, ESQUERDA) "
                      "values (700, 700, 700, 1, 1)"_s);
    cenario_->Executa(u"alter sequence G_IMAGENSFORMULARIOS restart with 2000"_s);
    TCadConfiguracaoFormularios f(nullptr, 13);
    ASSERT_TRUE(f.Inicializa(pk));
    MostraJanela(f);
    QTest::mouseClick(f.ToolBar->BotaoAltera, Qt::LeftButton);
    ASSERT_EQ(f.ToolBar->Estado, 2);
    f.PCPrincipal->setCurrentIndex(2);
    // The images are typed by code, not by key: code 1 is the image 700 that the layout already
    // has, code 2 the image 701.
    const struct {
        const char* codigo;
        bool recusada;
    } casos[] = {{"1", true}, {"2", false}};
    for (const auto& c : casos) {
        Textos.clear();
        QTest::mouseClick(f.TBDImagens->BotaoInclue, Qt::LeftButton);
        ASSERT_EQ(f.cdsImagensFormularios()->State(), dsInsert) << c.codigo;
        Digita(f.DBLCBImagem->Edit(), QString::fromLatin1(c.codigo));
        EXPECT_EQ(Textos.contains(u"Código repetido !!!"_s), c.recusada) << c.codigo << Textos.join(u" | "_s).toStdString();
        // The accepted image is completed and saved, the refused one is left for the cancel. In
        // the end "700,701" shows each image once.
        if (!c.recusada) {
            Digita(f.DbENTopoImagem, u"5"_s);
            QTest::mouseClick(f.TBDImagens->BotaoGrava, Qt::LeftButton);
        }
        if (f.TBDImagens->Estado == 1) QTest::mouseClick(f.TBDImagens->BotaoCancela, Qt::LeftButton);
    }
    QTest::mouseClick(f.ToolBar->BotaoGrava, Qt::LeftButton);
    EXPECT_EQ(f.ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(cenario_->Valor(u"select list(FK_IMAGENS) from (select FK_IMAGENS from IMAGENSFORMULARIOS where "
                              "FK_CONFIGURACAOFORMULARIOS = 700 order by FK_IMAGENS)"_s)
                  .toString()
                  .toStdString(),
              "700,701");
}

// The graphic layout's shapes carry no stored image: two of one kind are both kept.
TEST_F(DesignerTest, GraficaDuasFormasDoMesmoTipoGuardadas) {
    const int pk = LayoutGravado(true, {{10, 10, "N"}});
    cenario_->Executa(u"alter sequence G_IMAGENSFORMULARIOS restart with 2000"_s);
    TCadConfigFormulariosGrafica f(nullptr, 13);
    ASSERT_TRUE(f.Inicializa(pk));
    MostraJanela(f);
    QTest::mouseClick(f.ToolBar->BotaoAltera, Qt::LeftButton);
    ASSERT_EQ(f.ToolBar->Estado, 2);
    f.PCPrincipal->setCurrentIndex(2);
    // The two rectangles differ in nothing but their top, so a rule against duplicates that looked
    // at the kind or at the missing picture would reject the second.
    for (const char* topo : {"10", "50"}) {
        QTest::mouseClick(f.TBDImagens->BotaoInclue, Qt::LeftButton);
        ASSERT_EQ(f.cdsImagensFormularios()->State(), dsInsert) << topo;
        // The kind is typed first because it opens the edits for the measures that follow; a
        // closed edit would not take the typing.
        Digita(f.DbLCBTipoImagem->Edit(), u"6"_s);
        Digita(f.DbENTopoImagem, QString::fromLatin1(topo));
        Digita(f.DbENEsquerdaImagem, u"10"_s);
        Digita(f.DbENAlturaImagem, u"20"_s);
        Digita(f.DbENLarguraImagem, u"40"_s);
        QTest::mouseClick(f.TBDImagens->BotaoGrava, Qt::LeftButton);
        if (f.TBDImagens->Estado == 1) QTest::mouseClick(f.TBDImagens->BotaoCancela, Qt::LeftButton);
    }
    QTest::mouseClick(f.ToolBar->BotaoGrava, Qt::LeftButton);
    EXPECT_EQ(f.ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    // Kind and top are joined per object and sorted by top in the inner query. "6:10,6:50" shows
    // two separate rows and not one that was overwritten.
    EXPECT_EQ(cenario_->Valor(u"select list(FK_TIPOIMAGEM || ':' || cast(TOPO as integer)) from (select * from "
                              "IMAGENSFORMULARIOS where FK_CONFIGURACAOFORMULARIOS = 700 order by TOPO)"_s)
                  .toString()
                  .toStdString(),
              "6:10,6:50")
        << Textos.join(u" | "_s).toStdString();
}

// "Posição:" of a fixed text is the column where the cursor's character prints: the field's
// column plus the cursor's place, as the cursor moves and each time the text is entered again,
// also after the column changed while the cursor stayed where it was.
TEST_F(DesignerTest, PosicaoDoTextoFixoSegueAColunaAoEntrar) {
    const int pk = LayoutGravado(false, {{1, 10, "N"}});
    cenario_->Executa(u"update CAMPOSFORMULARIOSELECIONADOS set TEXTOFIXO = 'ABCD' where PK = 700"_s);
    TCadConfiguracaoFormularios f(nullptr, 13);
    ASSERT_TRUE(f.Inicializa(pk));
    MostraJanela(f);
    QTest::mouseClick(f.ToolBar->BotaoAltera, Qt::LeftButton);
    f.PCPrincipal->setCurrentIndex(1);
    QTest::mouseClick(f.TBarDLoopFormularios->BotaoAltera, Qt::LeftButton);
    QTest::mouseClick(f.TBarDCamposFormularioSelecionados->BotaoAltera, Qt::LeftButton);
    TClientDataSet& campo = *f.cdsCamposFormularioSelecionados();
    ASSERT_EQ(campo.State(), dsEdit);
    f.PCCampo->setCurrentIndex(2);
    // the area being edited keeps the focus here, so entering the text is its focus event
    const auto entra = [&] {
        // The event is sent directly to the text, which runs its reaction to being entered without
        // moving the real focus. QApplication delivers it before returning, so the label can be
        // read at once.
        QFocusEvent e(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(f.DbECTextoFixo, &e);
    };
    entra();
    // The field starts at column 10 and the text has four characters. At the end the cursor's
    // place is 4, which gives 14; from the start and two steps right it is 2, which gives 12.
    QTest::keyClick(f.DbECTextoFixo, Qt::Key_End);
    EXPECT_EQ(f.LblPosicao->text(), u"Posição: 14"_s);
    QTest::keyClick(f.DbECTextoFixo, Qt::Key_Home);
    QTest::keyClick(f.DbECTextoFixo, Qt::Key_Right);
    QTest::keyClick(f.DbECTextoFixo, Qt::Key_Right);
    EXPECT_EQ(f.LblPosicao->text(), u"Posição: 12"_s);
    // the column goes from 10 to 20 (as its edit on the first page writes it); the text entered
    // again with the cursor where it was shows the new column
    campo.FieldByName(u"COLUNA")->SetAsInteger(20);
    entra();
    // The cursor must still be at 2, otherwise the next check could pass or fail for the wrong
    // reason. With the new column the label reads 20 + 2 = 22, and at the end of the text 20 + 4 =
    // 24.
    ASSERT_EQ(f.DbECTextoFixo->cursorPosition(), 2);
    EXPECT_EQ(f.LblPosicao->text(), u"Posição: 22"_s);
    QTest::keyClick(f.DbECTextoFixo, Qt::Key_End);
    EXPECT_EQ(f.LblPosicao->text(), u"Posição: 24"_s);
    QTest::mouseClick(f.TBarDCamposFormularioSelecionados->BotaoCancela, Qt::LeftButton);
    QTest::mouseClick(f.ToolBar->BotaoCancela, Qt::LeftButton);
}
} // namespace

} // namespace teste_f_cad_config_formularios
