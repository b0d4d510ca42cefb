/*
 * Exercises the print configuration dialog against two invented queues, or none, with no real
 * printer or database needed. The fixture swaps in a capture layer for the queue list, a lookup
 * for the printer type and a responder for messages; the tests then set or click the controls and
 * compare what Le returns, which messages came up and whether the dialog counts as confirmed.
 * Carrega hands the job's limits to the dialog before it is shown, and Le reads the choices back.
 * Hooks, responders and the object behind CvPrinter() are shared by the whole program, so what a
 * test changes there must be undone.
 */
#include "client/LibFormModal.h"
#include "framework/LibAmbiente.h"
#include "framework/LibRespostaDialogo.h"
#include "platform/core/Exceptions.h"
#include "reports/CvPrinter.h"
#include "reports/DestinosPagina.h"
#include "reports/ModeloPagina.h"
#include "reports/FLibConfigImpressao.h"
#include "tests/support/AplicacaoTeste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QPushButton>
#include <QRadioButton>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_f_lib_config_impressao {

using namespace Qt::StringLiterals;

namespace {

// Replaces the dialog's outside dependencies before each test and records the traffic: mensagens
// holds the texts shown to the user, consultas the names passed to the type lookup.
class LibConfigImpressaoTest : public ::testing::Test {
protected:
    QStringList mensagens;
    QStringList consultas;
    // Not owned: the layer belongs to CvPrinter() once SetUp has moved it there. Tests use the
    // pointer to empty the queue list.
    TCapturaRaw* captura = nullptr;
    // The printer-type lookup the fixture replaces (it holds `this`), given back in TearDown so
    // that the other tests of the program see the real one.
    std::function<std::optional<TTipoImpressora>(const QString&)> consultaAnterior;

    void SetUp() override {
        GaranteAplicacao();
        consultaAnterior = TLibConfigImpressao::ConsultaTipo;
        auto c = std::make_unique<TCapturaRaw>();
        // The raw pointer has to be taken before the move below, which leaves c empty.
        captura = c.get();
        // The last field marks the default queue, so "matricial" is preselected although "laser"
        // comes first, at index 0.
        captura->Impressoras = {{u"laser"_s, u"Generic PCL Laser"_s, u"Sala 2"_s, false},
                                {u"matricial"_s, u"EPSON FX-890"_s, u"Fiscal"_s, true}};
        CvPrinter()->DefineCamada(std::move(c));
        // The key is the driver name, such as "EPSON FX-890", and not the queue name "matricial".
        // Case is ignored, and the other driver gets no type at all.
        TLibConfigImpressao::ConsultaTipo = [this](const QString& nome) -> std::optional<TTipoImpressora> {
            consultas << nome;
            if (nome.compare(u"epson fx-890"_s, Qt::CaseInsensitive) == 0)
                return TTipoImpressora{1, 6, u"CHR(27) || \"m\""_s, u"Texto ESC/P"_s};
            return std::nullopt;
        };
        // The configuration dialog itself is answered with 1 and is not recorded, so mensagens
        // stays empty in a run without complaints. Other messages are recorded and answered with
        // 6, Yes.
        DefineRespondedorDialogo([this](const TPerguntaDialogo& d) -> std::optional<int> {
            if (d.Dialogo.startsWith(u"TLibConfigImpressao"_s)) return 1; // confirmed
            mensagens << d.Texto;
            return 6;
        });
    }
    // The responders and the lookup hold the fixture's this pointer, so they must go before the
    // fixture is destroyed.
    void TearDown() override {
        DefineRespondedorForm(nullptr);
        DefineRespondedorDialogo({});
        TLibConfigImpressao::AbreCadastroTipos = nullptr;
        TLibConfigImpressao::ConsultaTipo = consultaAnterior;
    }
};

TEST_F(LibConfigImpressaoTest, ListaAsFilasComSeusTiposNaPrimeiraAtivacao) {
    TLibConfigImpressao d;
    d.show();
    // The queues are listed on the first activation, so the window needs its events processed
    // before the combo box is examined.
    QApplication::processEvents();
    ASSERT_EQ(d.CbImpressora->count(), 2);
    EXPECT_EQ(d.CbImpressora->currentText(), u"matricial"_s); // the default queue
    EXPECT_EQ(d.LblStatus->text(), u"Impressora Padrão"_s);
    EXPECT_EQ(d.LblTipo->text(), u"EPSON FX-890"_s);
    EXPECT_EQ(d.LblLocal->text(), u"Fiscal"_s);
    EXPECT_EQ(d.LblDriver->text(), u"Texto ESC/P"_s);
    EXPECT_EQ(CvPrinter()->DriverImpressora, 1);
    // Index 0 is "laser". Its driver name is unknown to the lookup, so the driver goes from 1 back
    // to 0 and the label from "Texto ESC/P" to "Indefinido".
    d.CbImpressora->setCurrentIndex(0);
    EXPECT_EQ(d.LblStatus->text(), QString());
    EXPECT_EQ(d.LblDriver->text(), u"Indefinido"_s);
    EXPECT_EQ(d.LblLocal->text(), u"Sala 2"_s);
    EXPECT_EQ(CvPrinter()->DriverImpressora, 0);
    TConfiguracaoImpressao c;
    d.Le(c);
    EXPECT_EQ(c.NomeImpressora, u"laser"_s);
    EXPECT_EQ(c.Driver, 0);
    // 6 is the margin of a printer without a type.
    EXPECT_EQ(c.Margem, 6);
    d.grab().save(QString::fromUtf8(LUMETRA_BINARY_DIR "/LibConfigImpressao.png"));
}

TEST_F(LibConfigImpressaoTest, DestinosSeExcluem) {
    TLibConfigImpressao d;
    EXPECT_TRUE(d.ChkImpressora->isChecked());
    // Choosing the file drops the printer and brings the preview along with it.
    d.ChkArquivo->setChecked(true);
    EXPECT_FALSE(d.ChkImpressora->isChecked());
    EXPECT_TRUE(d.ChkVisualizar->isChecked());
    // A count other than 1 is set first, so that the reset to 1 by the e-mail box can be seen.
    d.EdtCopias->setText(u"3"_s);
    d.ChkEmail->setChecked(true);
    EXPECT_EQ(d.EdtCopias->text(), u"1"_s);
    EXPECT_FALSE(d.EdtCopias->isEnabled());
    d.ChkEmail->setChecked(false);
    EXPECT_TRUE(d.EdtCopias->isEnabled());
    // The exclusion works in both directions: the printer clears file, preview and e-mail, and
    // below the preview alone is enough to clear the printer.
    d.ChkImpressora->setChecked(true);
    EXPECT_FALSE(d.ChkArquivo->isChecked());
    EXPECT_FALSE(d.ChkVisualizar->isChecked());
    EXPECT_FALSE(d.ChkEmail->isChecked());
    d.ChkVisualizar->setChecked(true);
    EXPECT_FALSE(d.ChkImpressora->isChecked());
}

TEST_F(LibConfigImpressaoTest, SemDestinoPedeUm) {
    TLibConfigImpressao d;
    d.show();
    QApplication::processEvents();
    // The printer is the only destination ticked at the start, so this leaves none.
    d.ChkImpressora->setChecked(false);
    d.Confirma();
    EXPECT_EQ(mensagens, QStringList{u"Selecione um Destino"_s});
    EXPECT_FALSE(d.Confirmado());
}

TEST_F(LibConfigImpressaoTest, IntervaloDePaginas) {
    TLibConfigImpressao d;
    d.show();
    QApplication::processEvents();
    EXPECT_FALSE(d.EdtPaginaInicial->isEnabled());
    QTest::keyClicks(d.EdtPaginaInicial, u"2"_s); // disabled: ignored
    d.RbPaginas->setChecked(true);
    EXPECT_TRUE(d.EdtPaginaInicial->isEnabled());
    // Going back to the whole report restores the full range 1 to 9999, whatever was typed before.
    d.RbTudo->setChecked(true);
    EXPECT_EQ(d.EdtPaginaInicial->text(), u"1"_s);
    EXPECT_EQ(d.EdtPaginaFinal->text(), u"9999"_s);
    d.RbPaginas->setChecked(true);
    struct Caso {
        const char *primeira, *inicial, *final_;
        QString mensagem;
    };
    // Each row breaks one rule and passes those tested before it. With first page 3, a start of 2
    // is too low; a start of 3 is accepted but an end of 2 is too low; with first page 1, 4 to 3
    // is within bounds but reversed.
    const Caso casos[] = {
        {"3", "2", "5", u"Página Inicial menor que Número da Primeira Página."_s},
        {"3", "3", "2", u"Página Final menor que Número da Primeira Página."_s},
        {"1", "4", "3", u"Página Inicial maior que Página Final"_s},
    };
    for (const Caso& c : casos) {
        mensagens.clear();
        d.EdtPrimeiraPagina->setText(QString::fromLatin1(c.primeira));
        d.EdtPaginaInicial->setText(QString::fromLatin1(c.inicial));
        d.EdtPaginaFinal->setText(QString::fromLatin1(c.final_));
        // A refused confirmation leaves the dialog usable, so one instance serves all the rows and
        // then the valid range.
        d.Confirma();
        EXPECT_EQ(mensagens, QStringList{c.mensagem});
        EXPECT_FALSE(d.Confirmado());
    }
    mensagens.clear();
    // 2 to 3 with first page 1 satisfies all three rules.
    d.EdtPaginaInicial->setText(u"2"_s);
    d.EdtPaginaFinal->setText(u"3"_s);
    d.EdtPrimeiraPagina->setText(u"1"_s);
    d.Confirma();
    EXPECT_TRUE(mensagens.isEmpty());
    EXPECT_TRUE(d.Confirmado());
    TConfiguracaoImpressao c;
    d.Le(c);
    EXPECT_TRUE(c.ApenasSelecao);
    EXPECT_EQ(c.PaginaInicial, 2);
    EXPECT_EQ(c.PaginaFinal, 3);
}

// A copies count cleared or typed as 0 would give a job with no copy that ends as done: the
// dialog asks for the field and stays open; a count typed over it then confirms.
TEST_F(LibConfigImpressaoTest, CopiasVaziasOuZeroNaoConfirmam) {
    struct Caso {
        const char* digitado;
    };
    const Caso casos[] = {{""}, {"0"}};
    for (const Caso& c : casos) {
        TLibConfigImpressao d;
        d.show();
        QApplication::processEvents();
        mensagens.clear();
        d.EdtCopias->setFocus();
        // Selecting everything and deleting it empties the field. The first case then types
        // nothing and the second types "0", so both go through real key events and any filtering
        // the field does.
        QTest::keyClick(d.EdtCopias, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(d.EdtCopias, Qt::Key_Backspace);
        QTest::keyClicks(d.EdtCopias, QString::fromLatin1(c.digitado));
        ASSERT_EQ(d.EdtCopias->text(), QString::fromLatin1(c.digitado));
        QTest::mouseClick(d.BtnConfirma, Qt::LeftButton);
        EXPECT_EQ(mensagens, QStringList{u"Campo de preenchimento Obrigatório."_s}) << c.digitado;
        EXPECT_FALSE(d.Confirmado()) << c.digitado;
        // The focus returns to the field at fault, so the user can type the count at once.
        EXPECT_EQ(d.focusWidget(), d.EdtCopias) << c.digitado;
        mensagens.clear();
        // With the old content selected, the 2 replaces it instead of being added after the "0".
        QTest::keyClick(d.EdtCopias, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d.EdtCopias, u"2"_s);
        QTest::mouseClick(d.BtnConfirma, Qt::LeftButton);
        EXPECT_TRUE(mensagens.isEmpty()) << c.digitado;
        EXPECT_TRUE(d.Confirmado()) << c.digitado;
        TConfiguracaoImpressao lido;
        d.Le(lido);
        EXPECT_EQ(lido.Copias, 2) << c.digitado;
    }
}

// The lookup of the printer chosen fails (the server gone): the printer is left without a type,
// never with the control codes, margin and cut of the printer chosen before.
TEST_F(LibConfigImpressaoTest, ConsultaQueFalhaNaoDeixaOTipoDaImpressoraAnterior) {
    // A copy of the fixture's lookup, captured by value, so the wrapper can still answer for
    // "matricial" after the static hook points to the wrapper itself. TearDown puts the real
    // lookup back.
    const auto consulta = TLibConfigImpressao::ConsultaTipo;
    TLibConfigImpressao::ConsultaTipo = [consulta](const QString& nome) -> std::optional<TTipoImpressora> {
        if (nome == u"Generic PCL Laser"_s) throw Exception(u"Servidor fora do ar"_s);
        return consulta(nome);
    };
    TLibConfigImpressao d;
    MostraJanela(d);
    ASSERT_EQ(d.CbImpressora->currentText(), u"matricial"_s);
    ASSERT_EQ(d.LblDriver->text(), u"Texto ESC/P"_s);
    d.CbImpressora->setFocus();
    // The exception may or may not travel through the key event to this point. Both are accepted,
    // because the state checked after the block must be the same.
    try {
        // Up moves from index 1, "matricial", to index 0, "laser", whose lookup throws.
        QTest::keyClick(d.CbImpressora, Qt::Key_Up);
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Servidor fora do ar"_s);
    }
    ASSERT_EQ(d.CbImpressora->currentText(), u"laser"_s);
    TConfiguracaoImpressao c;
    d.Le(c);
    // These are the values of a printer without a type. Driver 1 or a cut command here would be
    // left over from "matricial".
    EXPECT_EQ(c.Driver, 0);
    EXPECT_EQ(c.Margem, 6);
    EXPECT_TRUE(c.ComandoCorte.isEmpty());
    EXPECT_EQ(CvPrinter()->DriverImpressora, 0);
    EXPECT_EQ(d.LblDriver->text(), u"Indefinido"_s);
}

// Ticking and unticking a destination gives the copies back only where the job allows them and
// no e-mail is ticked: a job without copies, or an e-mail, keeps its one copy.
TEST_F(LibConfigImpressaoTest, DestinosNaoDevolvemAsCopiasQueOTrabalhoNaoPermite) {
    // Clicks near the left edge, on the tick mark, because the middle of a wide check box can lie
    // outside the area that toggles it.
    const auto clica = [](QCheckBox* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); };
    struct Caso {
        bool permiteCopias;
        bool email; // e-mail ticked before the file is ticked and unticked
        bool copiasLivres;
    };
    // In the third row copies are allowed but the e-mail is still ticked when the file is
    // unticked, so the field stays locked; only the fourth row frees it at that step. The first
    // two rows never free it, as the job itself forbids copies.
    const Caso casos[] = {{false, false, false}, {false, true, false}, {true, true, false}, {true, false, true}};
    for (const Caso& c : casos) {
        TLibConfigImpressao d;
        TConfiguracaoImpressao cfg;
        cfg.PermiteCopias = c.permiteCopias;
        d.Carrega(cfg);
        MostraJanela(d);
        if (c.email) clica(d.ChkEmail);
        clica(d.ChkArquivo);
        ASSERT_TRUE(d.ChkArquivo->isChecked());
        clica(d.ChkArquivo);
        ASSERT_FALSE(d.ChkArquivo->isChecked());
        EXPECT_EQ(d.EdtCopias->isEnabled(), c.copiasLivres) << c.permiteCopias << c.email;
        if (c.email) {
            clica(d.ChkEmail);
            ASSERT_FALSE(d.ChkEmail->isChecked());
            // With the e-mail gone the job's own permission decides alone: the third row now frees
            // the field and the second still does not.
            EXPECT_EQ(d.EdtCopias->isEnabled(), c.permiteCopias) << c.permiteCopias;
        }
        TConfiguracaoImpressao lido;
        d.Le(lido);
        EXPECT_EQ(lido.Copias, 1);
    }
}

TEST_F(LibConfigImpressaoTest, EditarUmaPaginaMarcaPaginas) {
    TLibConfigImpressao d;
    d.show();
    QApplication::processEvents();
    d.RbPaginas->setChecked(true);
    d.RbTudo->setChecked(true);
    // Enabled by hand so that the keys reach the field while the whole report is still selected.
    // Typing there has to move the choice to the page range.
    d.EdtPaginaFinal->setEnabled(true);
    QTest::keyClicks(d.EdtPaginaFinal, u"7"_s);
    EXPECT_TRUE(d.RbPaginas->isChecked());
}

TEST_F(LibConfigImpressaoTest, DefineDriverAbreOCadastroERefazAConsulta) {
    QString aberto;
    // The hook only notes the name it is given, so no registration window opens. It refers to a
    // local of this test, and TearDown clears it.
    TLibConfigImpressao::AbreCadastroTipos = [&](QWidget*, const QString& nome) { aberto = nome; };
    TLibConfigImpressao d;
    d.show();
    QApplication::processEvents();
    d.CbImpressora->setCurrentIndex(0);
    // Forgets the lookups made on opening and on changing the queue. The single one left at the
    // end is then the repeat made after the registration hook returned.
    consultas.clear();
    d.BtnDefineDriver->click();
    EXPECT_EQ(aberto, u"Generic PCL Laser"_s);
    EXPECT_EQ(consultas, QStringList{u"Generic PCL Laser"_s});
}

TEST_F(LibConfigImpressaoTest, ImpressaoObrigatoriaNaoFecha) {
    TLibConfigImpressao d;
    TConfiguracaoImpressao c;
    c.ImpressaoObrigatoria = true;
    d.Carrega(c);
    d.show();
    QApplication::processEvents();
    // Escape and close are two separate ways out, and each must be refused with its own message,
    // hence two equal texts below.
    QTest::keyClick(&d, Qt::Key_Escape);
    d.close();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(mensagens, (QStringList{u"Impressão obrigatória..."_s, u"Impressão obrigatória..."_s}));
}

TEST_F(LibConfigImpressaoTest, ExportacaoFixaArquivoEDesabilitaOResto) {
    TLibConfigImpressao d;
    TConfiguracaoImpressao c;
    c.Exportando = true;
    // The export limits apply as soon as the configuration is loaded, without the window being
    // shown.
    d.Carrega(c);
    EXPECT_TRUE(d.ChkArquivo->isChecked());
    EXPECT_FALSE(d.ChkArquivo->isEnabled());
    EXPECT_FALSE(d.EdtCopias->isEnabled());
    EXPECT_FALSE(d.RbCompactaSim->isEnabled());
    EXPECT_FALSE(d.RbPaginas->isEnabled());
}

// Without any print queue the dialog still opens: preview, file and e-mail need no printer.
TEST_F(LibConfigImpressaoTest, SemFilasOfereceVisualizarEArquivo) {
    // The list must be emptied before a dialog is created and activated, as that is when it is
    // read.
    captura->Impressoras.clear();
    TConfiguracaoImpressao c;
    ASSERT_TRUE(ExecutaLibConfigImpressao(c));
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u" | "_s).toStdString();
    EXPECT_FALSE(c.SaidaImpressora);
    EXPECT_TRUE(c.Visualizar);
    EXPECT_EQ(c.Driver, 0); // drawn as a graphic page

    // the same through the window, with the mouse
    TLibConfigImpressao d;
    d.Carrega(TConfiguracaoImpressao());
    MostraJanela(d);
    EXPECT_FALSE(d.ChkImpressora->isChecked());
    EXPECT_FALSE(d.ChkImpressora->isEnabled());
    // The preview takes the place of the printer as the destination ticked at the start, so the
    // dialog can be confirmed as it stands.
    EXPECT_TRUE(d.ChkVisualizar->isChecked());
    EXPECT_FALSE(d.CbImpressora->isEnabled());
    EXPECT_FALSE(d.LblStatus->text().isEmpty());
    QTest::mouseClick(d.ChkArquivo, Qt::LeftButton, {}, QPoint(6, d.ChkArquivo->height() / 2));
    EXPECT_TRUE(d.ChkArquivo->isChecked());
    QTest::mouseClick(d.BtnConfirma, Qt::LeftButton);
    EXPECT_TRUE(d.Confirmado());
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u" | "_s).toStdString();
    TConfiguracaoImpressao lido;
    d.Le(lido);
    EXPECT_TRUE(lido.SaidaArquivo);
    EXPECT_FALSE(lido.SaidaImpressora);
}

// Only the printer destination needs a printer, and then the message says why nothing prints.
TEST_F(LibConfigImpressaoTest, SemFilasOMarcarImpressoraNaoConfirma) {
    captura->Impressoras.clear();
    TLibConfigImpressao d;
    d.Carrega(TConfiguracaoImpressao());
    MostraJanela(d);
    d.ChkImpressora->setEnabled(true); // as if the box were ticked before the queues vanished
    d.ChkImpressora->setChecked(true);
    QTest::mouseClick(d.BtnConfirma, Qt::LeftButton);
    EXPECT_FALSE(d.Confirmado());
    EXPECT_EQ(mensagens, QStringList{u"Não há impressoras instaladas no Windows"_s});
}

TEST_F(LibConfigImpressaoTest, ImpressoraDoVisualizador) {
    QString nome;
    // With no printer remembered, the name returned can only come from the default queue.
    CvPrinter()->NomeImpressora.clear();
    ASSERT_TRUE(SelecionaImpressoraRave(nome));
    EXPECT_EQ(nome, u"matricial"_s); // the default queue, confirmed
    EXPECT_EQ(CvPrinter()->NomeImpressora, u"matricial"_s);
    // The second call has nothing to offer: it must return false after one message, without asking
    // for a printer.
    captura->Impressoras.clear();
    mensagens.clear();
    EXPECT_FALSE(SelecionaImpressoraRave(nome));
    EXPECT_EQ(
        mensagens,
        QStringList{u"Não há impressoras instaladas no Windows...\r\nImpressão não pode ser realizada."_s});
}

TEST_F(LibConfigImpressaoTest, DialogoDoTrabalhoDevolveFilaTipoEEscolhas) {
    TConfiguracaoImpressao c;
    // Copies and compaction are set to known values so that they can be seen to survive the round
    // trip. Queue, driver and cut command start unset and are filled in from the default queue and
    // its type.
    c.Copias = 2;
    c.Compacta = false;
    ASSERT_TRUE(ExecutaLibConfigImpressao(c));
    EXPECT_EQ(c.NomeImpressora, u"matricial"_s);
    EXPECT_EQ(c.Driver, 1);
    EXPECT_EQ(c.ComandoCorte, u"CHR(27) || \"m\""_s);
    EXPECT_TRUE(c.SaidaImpressora);
    EXPECT_FALSE(c.Compacta);
    EXPECT_EQ(c.Copias, 2);
}

// "Propriedades" sets up the printer object of the chosen queue, and a later graphic job on that
// queue prints through it (here the setup sends the queue's output to a file); a cancelled setup
// changes nothing.
TEST_F(LibConfigImpressaoTest, PropriedadesFicamComAFilaParaOTrabalho) {
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(u"laser.pdf"_s);
    QStringList dialogos;
    std::optional<int> resposta = QDialog::Accepted;
    // Answers the page setup form and leaves other forms without a reply. The reply is read by
    // reference, so the same responder serves the accepted and the cancelled run.
    DefineRespondedorForm([&](QDialog& f) -> std::optional<int> {
        dialogos << f.objectName();
        auto* setup = qobject_cast<QPageSetupDialog*>(&f);
        if (!setup) return std::nullopt;
        // what the user chose in the dialog
        if (resposta == QDialog::Accepted) setup->printer()->setOutputFileName(arquivo);
        return resposta;
    });
    TLibConfigImpressao d;
    MostraJanela(d);
    ASSERT_EQ(d.CbImpressora->count(), 2);
    // The default is "matricial", so the queue to set up has to be chosen first; it is found by
    // its text and not by a fixed index.
    d.CbImpressora->setCurrentIndex(d.CbImpressora->findText(u"laser"_s));
    QTest::mouseClick(d.BtnPropriedades, Qt::LeftButton);
    EXPECT_EQ(dialogos, QStringList{u"DialogoPropriedades"_s});
    TConfiguracaoImpressao c;
    d.Le(c);
    ASSERT_EQ(c.NomeImpressora, u"laser"_s);
    // Asking for the queue's printer again must give the object that the setup changed, as the job
    // below relies on it.
    EXPECT_EQ(ImpressoraDaFila(c.NomeImpressora).outputFileName(), arquivo);

    // One page with one text is enough: sent to "laser", it must end up in the chosen file, which
    // is recognised by its PDF signature.
    TDocumentoModelo documento;
    TItemPagina& item = documento.Paginas.emplace_back().Itens.emplace_back();
    item.Caixa = QRectF(10, 10, 80, 8);
    item.Texto = u"PAGINA"_s;
    ImprimeDocumento(documento, c.NomeImpressora, 1);
    QFile saida(arquivo);
    ASSERT_TRUE(saida.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saida.read(5).startsWith("%PDF"));

    // cancelled: the queue keeps what it had
    resposta = QDialog::Rejected;
    // The responder now leaves the printer untouched and returns Rejected, so the output file set
    // by the first run must still be there.
    QTest::mouseClick(d.BtnPropriedades, Qt::LeftButton);
    EXPECT_EQ(dialogos.size(), 2);
    EXPECT_EQ(ImpressoraDaFila(u"laser"_s).outputFileName(), arquivo);
    // the other queue has its own printer object
    EXPECT_TRUE(ImpressoraDaFila(u"matricial"_s).outputFileName().isEmpty());
    // the queue's object lives for the program: the other tests get it as it was
    ImpressoraDaFila(u"laser"_s).setOutputFileName(QString());
}

} // namespace

} // namespace teste_f_lib_config_impressao
