/*
 * Lets the user choose printer, destinations, page range and copies for a job, or just a printer.
 * ExecutaLibConfigImpressao loads the configuration with Carrega, runs the dialog and copies the
 * controls back with Le once confirmed. The printers are read at the first show, and each change
 * of printer looks up its type by driver name for driver code, margin and cut command. The driver
 * code goes straight into the shared CvPrinter, so it changes even if the dialog is then
 * cancelled. Confirma checks the choices before accepting, unless a dialog respondent answers
 * instead.
 */
#include "reports/FLibConfigImpressao.h"

#include "client/LibFormModal.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibRespostaDialogo.h"
#include "reports/CvPrinter.h"
#include "reports/DestinosPagina.h"
#include "reports/FCadTipoImpressoras.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString MsgSemImpressoras =
    u"Não há impressoras instaladas no Windows...\r\nImpressão não pode ser realizada."_s;

// A plain message box (scripted answers first).
void MensagemSimples(const QString& Texto) {
    TPerguntaDialogo p;
    p.Dialogo = u"ShowMessage"_s;
    p.Texto = Texto;
    // The value of the answer is dropped, since a plain message offers no choice.
    if (PerguntaRespondedor(p)) return;
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationName(), Texto);
}

// The wait box shown while the printers are read.
class TLibAguardeLendoPrinters : public QDialog {
public:
    // The box has no button and is shown without a loop of its own, so LeImpressoras has to pump
    // events for it to be painted and has to close it.
    explicit TLibAguardeLendoPrinters(QWidget* Owner) : QDialog(Owner) {
        setObjectName(u"LibAguardeLendoPrinters"_s);
        setWindowTitle(u"Lendo informações de Impressoras"_s);
        auto* l = new QVBoxLayout(this);
        l->addWidget(new QLabel(u"Aguarde..."_s, this));
        l->addWidget(new QLabel(u"Capturando informações das impressoras Instaladas no Windows."_s, this));
    }
};

// Looks up the printer type registered under a driver name. Both sides are compared in upper case,
// so "abc 80" finds "ABC 80"; if several rows match, the first one returned is used. Without a
// server, or without a row, the result is nullopt, which AtualizaLabels treats as an undefined
// type.
std::optional<TTipoImpressora> ConsultaTipoServidor(const QString& NomeDriver) {
    if (!Ambiente || !Ambiente->RemoteServer) return std::nullopt;
    // The left join keeps a type whose driver key matches no driver row; its margin and cut
    // command still arrive, with a null description.
    auto ds = CriaConsultaGenerica(
        u"Select TipoImpressora.Pk, TipoImpressora.Fk_DriverImpressora, TipoImpressora.Codigo, "
        u"TipoImpressora.Nome, "
        u"TipoImpressora.AvancoEsquerda, TipoImpressora.ComandoCorte, DriverImpressora.Descricao From "
        u"TipoImpressora "
        u"Left Outer Join DriverImpressora on TipoImpressora.Fk_DriverImpressora = DriverImpressora.Pk "
        u"Where Upper(TipoImpressora.Nome) = Upper(:NomeTipoImpressora)"_s,
        {{u"NomeTipoImpressora"_s, NomeDriver}});
    ds->Open();
    if (ds->RecordCount() == 0) return std::nullopt;
    TTipoImpressora t;
    t.Driver = ds->FieldByName(u"FK_DRIVERIMPRESSORA")->AsInteger();
    t.Margem = ds->FieldByName(u"AVANCOESQUERDA")->AsInteger();
    t.ComandoCorte = ds->FieldByName(u"COMANDOCORTE")->AsString();
    t.Descricao = ds->FieldByName(u"DESCRICAO")->AsString();
    return t;
}

} // namespace

// The lookup and the register are held in replaceable functions, so another source of types can be
// set without changing the dialog. Their users test them for being empty before the call.
std::function<std::optional<TTipoImpressora>(const QString&)> TLibConfigImpressao::ConsultaTipo =
    ConsultaTipoServidor;
std::function<void(QWidget*, const QString&)> TLibConfigImpressao::AbreCadastroTipos =
    [](QWidget* Owner, const QString& Nome) { AbreLibCadTipoImpressoras(Owner, Nome); };

// Builds the groups and wires the rules between their controls. With SoImpressora the destination,
// page and copies groups are hidden but still exist with their defaults, and soImpressora_ makes
// Confirma skip the checks on them.
TLibConfigImpressao::TLibConfigImpressao(QWidget* Owner, bool SoImpressora)
    : QDialog(Owner), soImpressora_(SoImpressora) {
    setObjectName(u"LibConfigImpressao"_s);
    setWindowTitle(u"Configurar Impressão"_s);
    auto* raiz = new QVBoxLayout(this);

    GrpImpressora = new QGroupBox(u"Impressora"_s, this);
    auto* gi = new QGridLayout(GrpImpressora);
    CbImpressora = new QComboBox(GrpImpressora);
    CbImpressora->setObjectName(u"CbImpressora"_s);
    LblStatus = new QLabel(GrpImpressora);
    LblTipo = new QLabel(GrpImpressora);
    LblLocal = new QLabel(GrpImpressora);
    LblDriver = new QLabel(GrpImpressora);
    BtnPropriedades = new QPushButton(u"Propriedades"_s, GrpImpressora);
    BtnDefineDriver = new QPushButton(u"Define Driver"_s, GrpImpressora);
    gi->addWidget(new QLabel(u"Nome:"_s, GrpImpressora), 0, 0);
    gi->addWidget(CbImpressora, 0, 1);
    gi->addWidget(BtnPropriedades, 0, 2);
    gi->addWidget(new QLabel(u"Status:"_s, GrpImpressora), 1, 0);
    gi->addWidget(LblStatus, 1, 1);
    gi->addWidget(new QLabel(u"Tipo:"_s, GrpImpressora), 2, 0);
    gi->addWidget(LblTipo, 2, 1);
    gi->addWidget(BtnDefineDriver, 2, 2);
    gi->addWidget(new QLabel(u"Local:"_s, GrpImpressora), 3, 0);
    gi->addWidget(LblLocal, 3, 1);
    gi->addWidget(new QLabel(u"Driver:"_s, GrpImpressora), 4, 0);
    gi->addWidget(LblDriver, 4, 1);
    raiz->addWidget(GrpImpressora);

    auto* grpDestino = new QGroupBox(u"Destino"_s, this);
    auto* ld = new QHBoxLayout(grpDestino);
    ChkImpressora = new QCheckBox(u"Impressora"_s, grpDestino);
    ChkArquivo = new QCheckBox(u"Arquivo"_s, grpDestino);
    ChkVisualizar = new QCheckBox(u"Visualizar"_s, grpDestino);
    ChkEmail = new QCheckBox(u"E-mail"_s, grpDestino);
    for (QCheckBox* c : {ChkImpressora, ChkArquivo, ChkVisualizar, ChkEmail})
        ld->addWidget(c);
    // This and the other defaults are set before the handlers below are connected, so they trigger
    // none of them.
    ChkImpressora->setChecked(true);
    raiz->addWidget(grpDestino);

    auto* grpPaginas = new QGroupBox(u"Páginas"_s, this);
    auto* lp = new QGridLayout(grpPaginas);
    EdtPrimeiraPagina = new QLineEdit(u"1"_s, grpPaginas);
    RbTudo = new QRadioButton(u"Tudo"_s, grpPaginas);
    RbPaginas = new QRadioButton(u"Paginas"_s, grpPaginas);
    EdtPaginaInicial = new QLineEdit(u"1"_s, grpPaginas);
    EdtPaginaFinal = new QLineEdit(u"9999"_s, grpPaginas);
    // The validator does not stop a field from being left empty, and toInt then reads 0, so range
    // and copies are checked again in Confirma.
    for (QLineEdit* e : {EdtPrimeiraPagina, EdtPaginaInicial, EdtPaginaFinal})
        e->setValidator(new QIntValidator(0, 99999, e));
    RbTudo->setChecked(true);
    lp->addWidget(new QLabel(u"Número da Primeira Página:"_s, grpPaginas), 0, 0);
    lp->addWidget(EdtPrimeiraPagina, 0, 1);
    lp->addWidget(RbTudo, 1, 0);
    lp->addWidget(RbPaginas, 2, 0);
    lp->addWidget(EdtPaginaInicial, 2, 1);
    lp->addWidget(new QLabel(u"a"_s, grpPaginas), 2, 2);
    lp->addWidget(EdtPaginaFinal, 2, 3);
    raiz->addWidget(grpPaginas);

    auto* grpOutros = new QGroupBox(this);
    auto* lo = new QHBoxLayout(grpOutros);
    lo->addWidget(new QLabel(u"Compactado:"_s, grpOutros));
    RbCompactaSim = new QRadioButton(u"Sim"_s, grpOutros);
    RbCompactaNao = new QRadioButton(u"Não"_s, grpOutros);
    RbCompactaSim->setChecked(true);
    lo->addWidget(RbCompactaSim);
    lo->addWidget(RbCompactaNao);
    lo->addWidget(new QLabel(u"Cópias:"_s, grpOutros));
    EdtCopias = new QLineEdit(u"1"_s, grpOutros);
    EdtCopias->setValidator(new QIntValidator(1, 999, EdtCopias));
    lo->addWidget(EdtCopias);
    raiz->addWidget(grpOutros);

    auto* lb = new QHBoxLayout;
    BtnConfirma = new QPushButton(u"Confirma"_s, this);
    BtnCancela = new QPushButton(u"Cancela"_s, this);
    lb->addStretch();
    lb->addWidget(BtnConfirma);
    lb->addWidget(BtnCancela);
    raiz->addLayout(lb);

    if (SoImpressora) {
        grpDestino->hide();
        grpPaginas->hide();
        grpOutros->hide();
        BtnDefineDriver->hide();
    }

    // The signal also fires when code changes the index, and each firing runs a type lookup;
    // LeImpressoras blocks it while filling the list.
    connect(CbImpressora, &QComboBox::currentIndexChanged, this, [this] { AtualizaLabels(); });
    // The printer excludes the other three destinations, and checking one of those unchecks the
    // printer. Acting on the checked state alone keeps the two sides from calling each other in a
    // circle.
    connect(ChkImpressora, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) return;
        ChkArquivo->setChecked(false);
        ChkVisualizar->setChecked(false);
        ChkEmail->setChecked(false);
    });
    // Choosing a file also turns the preview on: from the default state, Arquivo and Visualizar
    // end up checked and Impressora unchecked. The preview can still be unchecked afterwards.
    connect(ChkArquivo, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            ChkImpressora->setChecked(false);
            ChkVisualizar->setChecked(true);
        } else {
            HabilitaCopias();
        }
    });
    // E-mail forces the count to 1 and locks it. Unchecking it may unlock the field but does not
    // bring the old number back, so 3 copies become 1 and stay 1.
    connect(ChkEmail, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            ChkImpressora->setChecked(false);
            EdtCopias->setEnabled(false);
            EdtCopias->setText(u"1"_s);
        } else {
            HabilitaCopias();
        }
    });
    connect(ChkVisualizar, &QCheckBox::toggled, this, [this](bool on) {
        if (on) ChkImpressora->setChecked(false);
    });
    // Returning to Tudo discards a typed range and restores 1 to 9999. A switch fires toggled on
    // both buttons, so the one being turned off is ignored.
    connect(RbTudo, &QRadioButton::toggled, this, [this](bool on) {
        if (!on) return;
        EdtPaginaInicial->setEnabled(false);
        EdtPaginaFinal->setEnabled(false);
        EdtPaginaInicial->setText(u"1"_s);
        EdtPaginaFinal->setText(u"9999"_s);
    });
    connect(RbPaginas, &QRadioButton::toggled, this, [this](bool on) {
        if (!on) return;
        EdtPaginaInicial->setEnabled(true);
        EdtPaginaFinal->setEnabled(true);
    });
    // Unlike textChanged, textEdited is not fired by setText, so loading or resetting the range
    // does not select RbPaginas.
    for (QLineEdit* e : {EdtPaginaInicial, EdtPaginaFinal})
        connect(e, &QLineEdit::textEdited, this, [this] { RbPaginas->setChecked(true); });
    connect(BtnPropriedades, &QPushButton::clicked, this, [this] {
        // the setup goes to the queue's printer object, which the job prints through
        QPageSetupDialog d(&ImpressoraDaFila(CbImpressora->currentText()), this);
        d.setObjectName(u"DialogoPropriedades"_s);
        ExecutaModal(d);
    });
    connect(BtnDefineDriver, &QPushButton::clicked, this, [this] {
        // An index outside the list gives an empty driver name. The type is read again afterwards
        // because the register may have created or changed it.
        if (AbreCadastroTipos) AbreCadastroTipos(this, Drivers.value(CbImpressora->currentIndex()));
        AtualizaLabels();
    });
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(BtnCancela, &QPushButton::clicked, this, [this] { reject(); });
}

// Fills the controls from the configuration. The handlers are already connected, so each setter
// can change other controls and the order of the lines counts.
void TLibConfigImpressao::Carrega(const TConfiguracaoImpressao& c) {
    const bool livre = !c.Exportando;
    // Checking Arquivo runs its handler, which turns the preview on and the printer off. For an
    // export all four boxes are then locked in that state.
    ChkArquivo->setChecked(c.SaidaArquivo || c.Exportando);
    for (QCheckBox* b : {ChkImpressora, ChkArquivo, ChkVisualizar, ChkEmail})
        b->setEnabled(livre);
    const bool intervalo = c.PermiteIntervalo && livre;
    EdtPrimeiraPagina->setText(QString::number(c.NumeroPrimeiraPagina));
    (c.ApenasSelecao ? RbPaginas : RbTudo)->setChecked(true);
    // The range is written after the radio button, because a switch to RbTudo would overwrite it
    // with 1 and 9999.
    EdtPaginaInicial->setText(QString::number(c.PaginaInicial));
    EdtPaginaFinal->setText(QString::number(c.PaginaFinal));
    for (QWidget* w : std::initializer_list<QWidget*>{EdtPrimeiraPagina, RbTudo, RbPaginas})
        w->setEnabled(intervalo);
    (c.Compacta ? RbCompactaSim : RbCompactaNao)->setChecked(true);
    RbCompactaSim->setEnabled(c.PermiteCompactar && livre);
    RbCompactaNao->setEnabled(c.PermiteCompactar && livre);
    EdtCopias->setText(QString::number(c.Copias));
    // The permission is remembered because HabilitaCopias is called again whenever e-mail or file
    // is unchecked, and must still respect the job's limit.
    permiteCopias_ = c.PermiteCopias && livre;
    HabilitaCopias();
    // The disabled button also serves as the mark of an obligatory print, which reject and
    // closeEvent test.
    BtnCancela->setEnabled(!c.ImpressaoObrigatoria);
}

void TLibConfigImpressao::HabilitaCopias() {
    EdtCopias->setEnabled(permiteCopias_ && !ChkEmail->isChecked());
}

// Copies the choices out, with the driver, margin and cut command that AtualizaLabels last read
// for the printer shown. Members that the dialog does not ask for, such as Exportando, keep their
// values.
void TLibConfigImpressao::Le(TConfiguracaoImpressao& c) const {
    c.NomeImpressora = CbImpressora->currentText();
    c.SaidaImpressora = ChkImpressora->isChecked();
    c.SaidaArquivo = ChkArquivo->isChecked();
    c.Visualizar = ChkVisualizar->isChecked();
    c.SaidaEmail = ChkEmail->isChecked();
    c.Driver = DriverAtual;
    c.Margem = MargemAtual;
    c.ComandoCorte = ComandoCorteAtual;
    c.NumeroPrimeiraPagina = EdtPrimeiraPagina->text().toInt();
    c.ApenasSelecao = RbPaginas->isChecked();
    c.PaginaInicial = EdtPaginaInicial->text().toInt();
    c.PaginaFinal = EdtPaginaFinal->text().toInt();
    c.Compacta = RbCompactaSim->isChecked();
    c.Copias = EdtCopias->text().toInt();
}

void TLibConfigImpressao::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // When Tudo was checked from the start, its handler has not run, so the range fields are
    // locked here.
    if (RbTudo->isChecked()) {
        EdtPaginaInicial->setEnabled(false);
        EdtPaginaFinal->setEnabled(false);
    }
    // Showing the dialog again keeps the list and the chosen printer, since this handler reads the
    // printers at the first show alone.
    if (primeiraAtivacao_) {
        primeiraAtivacao_ = false;
        if (GrpImpressora->isEnabled()) LeImpressoras();
    }
}

void TLibConfigImpressao::LeImpressoras() {
    TLibAguardeLendoPrinters aguarde(this);
    aguarde.show();
    // Gives the wait box a chance to be painted before the listing occupies the thread.
    QCoreApplication::processEvents();
    const QList<TInfoImpressora> lista = CvPrinter()->Camada().ListaImpressoras();
    // Without the block, clear and addItem would start type lookups while the combo and its lists
    // are out of step. One refresh follows after the block is lifted.
    QSignalBlocker bloqueio(CbImpressora);
    CbImpressora->clear();
    Locais.clear();
    Drivers.clear();
    IndicePadrao = -1;
    // One entry in each list per printer, also when its details are missing, so that the
    // lists stay aligned with the combo.
    for (const TInfoImpressora& i : lista) {
        // The size is taken before this printer is appended, so it equals the index the printer is
        // about to get: 2 for the third one.
        if (i.Padrao) IndicePadrao = int(Locais.size());
        CbImpressora->addItem(i.Nome);
        Locais << i.Local;
        Drivers << i.Modelo;
        QCoreApplication::processEvents();
    }
    // Falls back to the first printer when none is marked as default, and to no selection when the
    // list is empty.
    CbImpressora->setCurrentIndex(IndicePadrao >= 0 ? IndicePadrao : (lista.isEmpty() ? -1 : 0));
    aguarde.close();
    bloqueio.unblock();
    AtualizaLabels();
    // Preview, file (PDF, JPEG, snapshot) and e-mail need no printer: without one they are what
    // the dialog offers, and the printer destination is closed.
    const bool semImpressoras = lista.isEmpty();
    CbImpressora->setEnabled(!semImpressoras);
    BtnPropriedades->setEnabled(!semImpressoras);
    BtnDefineDriver->setEnabled(!semImpressoras);
    if (semImpressoras) {
        // This has to follow AtualizaLabels, which empties the status when no printer is selected.
        LblStatus->setText(u"Nenhuma impressora instalada: visualize, grave em arquivo ou envie por e-mail."_s);
        if (!soImpressora_) {
            const bool outroDestino =
                ChkArquivo->isChecked() || ChkVisualizar->isChecked() || ChkEmail->isChecked();
            ChkImpressora->setChecked(false);
            ChkImpressora->setEnabled(false);
            // With the printer closed and nothing else checked, the preview becomes the
            // destination, so the dialog can still be confirmed. A locked preview box is left as
            // it is.
            if (!outroDestino && ChkVisualizar->isEnabled()) ChkVisualizar->setChecked(true);
        }
    }
}

void TLibConfigImpressao::AtualizaLabels() {
    const int i = CbImpressora->currentIndex();
    // Without a selection i is -1, and so is IndicePadrao when there is no default; the test for 0
    // or more keeps that pair from counting as a default printer.
    LblStatus->setText(i >= 0 && i == IndicePadrao ? u"Impressora Padrão"_s : QString());
    const QString driver = Drivers.value(i);
    LblTipo->setText(driver);
    LblLocal->setText(Locais.value(i));
    // the printer chosen has no type until its own is read: a lookup that fails leaves it
    // undefined, never with the type of the printer chosen before
    DriverAtual = 0;
    MargemAtual = 6;
    ComandoCorteAtual.clear();
    CvPrinter()->DriverImpressora = 0;
    LblDriver->setText(u"Indefinido"_s);
    std::optional<TTipoImpressora> tipo;
    if (i >= 0 && ConsultaTipo) tipo = ConsultaTipo(driver);
    DriverAtual = tipo ? tipo->Driver : 0;
    MargemAtual = tipo ? tipo->Margem : 6;
    ComandoCorteAtual = tipo ? tipo->ComandoCorte : QString();
    // Code that prints through the shared printer object sees the new driver at once, before any
    // confirmation.
    CvPrinter()->DriverImpressora = DriverAtual;
    // A driver other than 0 can come from a found type alone, so tipo holds a value when it is
    // read here. A type with driver 0 and margin 4 shows Indefinido but still sets MargemAtual to
    // 4.
    LblDriver->setText(DriverAtual == 0 ? u"Indefinido"_s : tipo->Descricao);
}

// Both ends of the range are compared with the number given to the first page, so the range counts
// in those numbers. With a first page of 10, 1 to 5 fails the first test, 10 to 5 the second and
// 12 to 11 the third, while 10 to 10 passes.
bool TLibConfigImpressao::ValidaPaginas() {
    const int primeira = EdtPrimeiraPagina->text().toInt();
    const int inicial = EdtPaginaInicial->text().toInt();
    const int final_ = EdtPaginaFinal->text().toInt();
    if (inicial < primeira) {
        MensagemSimples(u"Página Inicial menor que Número da Primeira Página."_s);
        return false;
    }
    if (final_ < primeira) {
        MensagemSimples(u"Página Final menor que Número da Primeira Página."_s);
        return false;
    }
    if (final_ < inicial) {
        MensagemSimples(u"Página Inicial maior que Página Final"_s);
        return false;
    }
    return true;
}

// Each failed check shows its message and returns with the dialog still open. For a plain printer
// choice, the one condition is that the list has a printer.
void TLibConfigImpressao::Confirma() {
    if (!soImpressora_ && !ChkImpressora->isChecked() && !ChkArquivo->isChecked() &&
        !ChkVisualizar->isChecked() && !ChkEmail->isChecked()) {
        ChkImpressora->setFocus();
        Mensagem(u"Selecione um Destino"_s, 1);
        return;
    }
    // An empty list stops a job meant for the printer; preview, file and e-mail go on without one.
    if (CbImpressora->count() == 0 && (soImpressora_ || ChkImpressora->isChecked())) {
        Mensagem(u"Não há impressoras instaladas no Windows"_s, 1);
        return;
    }
    // Tudo is exempt because its fixed range starts at 1, which a first page number of 5 would
    // refuse.
    if (!soImpressora_ && RbPaginas->isChecked() && !ValidaPaginas()) return;
    // a copies count left empty (or 0) would print no copy at all and still end as done
    if (!soImpressora_ && EdtCopias->isEnabled() && EdtCopias->text().toInt() < 1) {
        EdtCopias->setFocus();
        EdtCopias->selectAll();
        Mensagem(u"Campo de preenchimento Obrigatório."_s, 1);
        return;
    }
    // Set before accept so that closeEvent does not hold back a confirmed obligatory print.
    confirmado_ = true;
    accept();
}

// Esc reaches this method through QDialog even while BtnCancela is disabled, so disabling the
// button is not enough to keep an obligatory print open.
void TLibConfigImpressao::reject() {
    if (!BtnCancela->isEnabled()) {
        Mensagem(u"Impressão obrigatória..."_s, 2);
        return;
    }
    QDialog::reject();
}

// Handles the window's own close request. The refusal comes before QDialog::closeEvent, which
// would turn the close into a reject.
void TLibConfigImpressao::closeEvent(QCloseEvent* e) {
    if (!confirmado_ && !BtnCancela->isEnabled()) {
        e->ignore();
        Mensagem(u"Impressão obrigatória..."_s, 2);
        return;
    }
    QDialog::closeEvent(e);
}

namespace {

// False, with the message, when the queue layer lists no printer.
bool HaImpressoras() {
    if (!CvPrinter()->Camada().ListaImpressoras().isEmpty()) return true;
    Mensagem(MsgSemImpressoras, 1);
    return false;
}

// The dialog shown (or answered by the dialog respondent, under the name Dialogo); True when
// confirmed.
bool Executa(TLibConfigImpressao& d, const QString& Dialogo) {
    TPerguntaDialogo p;
    p.Dialogo = Dialogo;
    p.Titulo = d.windowTitle();
    if (auto r = PerguntaRespondedor(p)) {
        // An answered dialog is not shown, so showEvent does not read the printers; this call
        // fills the combo and the type that the caller reads next. The checks of Confirma do not
        // run on this path.
        d.LeImpressoras();
        return *r == QDialog::Accepted;
    }
    return d.exec() == QDialog::Accepted;
}

} // namespace

bool ExecutaLibConfigImpressao(TConfiguracaoImpressao& c) {
    // a job is also previewed, filed or mailed: the printer is checked only when it is chosen
    TLibConfigImpressao d(QApplication::activeWindow());
    // Loading comes before running, because LeImpressoras looks at the chosen destinations when
    // there is no printer. After a cancel, c is left as it came.
    d.Carrega(c);
    if (!Executa(d, u"TLibConfigImpressao"_s)) return false;
    d.Le(c);
    return true;
}

// Lets the user pick just a printer, and refuses at once when none is listed. On success the name
// goes to the caller and to the shared printer object; on False neither name is changed.
bool SelecionaImpressoraRave(QString& NomeImpressora) {
    if (!HaImpressoras()) return false;
    TLibConfigImpressao d(QApplication::activeWindow(), true);
    if (!Executa(d, u"TLibConfigImpressaoRave"_s)) return false;
    NomeImpressora = d.CbImpressora->currentText();
    CvPrinter()->NomeImpressora = NomeImpressora;
    return true;
}
