/*
 * Runs a data-entry form from its main toolbar: opens the dataset, moves between records, switches
 * between consultation and editing, and turns keys into button clicks. With OtimizaSelect the
 * moves step through cdsChaves_, a reduced list of keys that the grid also shows, and outside grid
 * mode the record of the current key is then loaded by its PK. modoAbertura_ remembers how the
 * dataset was last opened so that it can be opened again. PreparaForm does its work once, before
 * the first use; Estado tells consultation (0) from inclusion (1) and alteration (2).
 */
#include "components/CLibToolBar.h"

#include "components/CLibBotoesToolBar.h"
#include "components/CLibCadConfigPadraoForms.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibGroupBox.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibComandoPesquisa.h"
#include "components/LibFuncoesControls.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibFuncoesSelect.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSource.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Zero stands for "no record": a null, closed or empty dataset, a missing PK field or a null key
// all give it. Callers rely on this and treat 0 as no key.
int PkDe(const TClientDataSet* ds) {
    if (!ds || !ds->Active() || ds->IsEmpty()) return 0;
    TField* f = ds->FindField(u"PK");
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// Disables the repaint of bound controls for the length of a multi-step dataset operation.
class ControlesDesligados {
public:
    // Null datasets are skipped, so callers may pass a pointer they have not tested. The guard
    // must be a named variable, since a temporary would end at once.
    explicit ControlesDesligados(std::initializer_list<TClientDataSet*> ds) {
        for (TClientDataSet* d : ds)
            if (d) {
                d->DisableControls();
                ds_.push_back(d);
            }
    }
    // Runs on every way out of the caller's block, early returns and exceptions included, so the
    // controls are not left disabled.
    ~ControlesDesligados() {
        for (TClientDataSet* d : ds_)
            d->EnableControls();
    }

private:
    std::vector<TClientDataSet*> ds_;
};

// The buttons are optional; these two helpers treat a missing one as disabled and ignore a request
// to switch it.
bool Habilitado(QWidget* w) {
    return w && w->isEnabled();
}
void Habilita(QWidget* w, bool v) {
    if (w) w->setEnabled(v);
}

// The search goes to any depth and returns the detail bars of every master on the form, so callers
// that mean one master must compare ToolBarMaster().
QList<TCvCustomToolBarDetalhe*> DetalhesDoForm(QWidget* form) {
    return form ? form->findChildren<TCvCustomToolBarDetalhe*>() : QList<TCvCustomToolBarDetalhe*>{};
}

} // namespace

// ---------------------------------------------------------------------------------------------

TCvCustomToolBar::TCvCustomToolBar(QWidget* parent) : QFrame(parent) {
    QFont f = font();
    f.setBold(true);
    setFont(f);
    linha_ = new QHBoxLayout(this);
    linha_->setContentsMargins(2, 2, 2, 2);
    linha_->setSpacing(1);
    linha_->addStretch(1);
}

void TCvCustomToolBar::AdicionaBotao(QWidget* Botao) {
    // Buttons go in before the stretch, which keeps them packed at the left in the order they are
    // added: with three buttons count() is 4 and the new one takes index 3.
    linha_->insertWidget(linha_->count() - 1, Botao);
}

// ---------------------------------------------------------------------------------------------

TCvToolBar::TCvToolBar(QWidget* parent) : TCvCustomToolBarPrincipal(parent) {
    setObjectName(u"ToolBar"_s);
    setFixedHeight(35);
    cdsChaves_ = std::make_unique<TCvClientDataSet>(u"CDSChaves"_s, this);
    cdsAuxiliar_ = std::make_unique<TCvClientDataSet>(u"CDSAuxiliar"_s, this);
    dataSourceChaves_ = new TDataSource(this);
    dataSourceChaves_->SetDataSet(cdsChaves_.get());
    configuracao_ = new TCvConfiguracaoPadraoForm(this);
    menuGrid_ = new QMenu(this);
}

TCvToolBar::~TCvToolBar() {
    // The filter sits on the whole application, so it is removed first; no event may reach this
    // object while its members are being destroyed.
    qApp->removeEventFilter(this);
    // The data source is a QObject child and outlives the unique_ptr members, so it must let go of
    // the key list before that dataset is destroyed.
    if (dataSourceChaves_) dataSourceChaves_->SetDataSet(nullptr);
}

// The result may still be null when neither source is set, which is why callers test it.
TCvAcessoDados* TCvToolBar::AcessoDados() const {
    return Acesso ? Acesso : AcessoDadosPadrao();
}

QWidget* TCvToolBar::FormOwner() const {
    return window();
}

void TCvToolBar::SetDataSet(TClientDataSet* Valor) {
    if (Valor == dataSet_) return;
    dataSet_ = Valor;
}

void TCvToolBar::SetCampoChave(QWidget* Valor) {
    campoChave_ = Valor;
    // a key numbered automatically is a whole number: decimals in its picture would be typed in vain
    if (auto* num = qobject_cast<TCvCustomDbEditNum*>(Valor)) {
        const QString antiga = num->Picture();
        const int virgula = int(antiga.indexOf(QLatin1Char(',')));
        // The picture is cut at its first comma, so "##0,00" becomes "##0".
        if (virgula >= 0) {
            const QString nova = antiga.left(virgula);
            MensagemComponente(
                u"O Edit:"_s + Valor->objectName() +
                    u" não pode ter decimais na"_s +
                    u"\r\npicture por se tratar de Campo de Numeração Automática."_s +
                    u"\r\nRedefinindo sua picture de:"_s + antiga + u" para:"_s +
                    nova,
                2, 2);
            num->SetPicture(nova);
        }
    }
}

void TCvToolBar::SetGrid(TCvDbGrid* Valor) {
    grid_ = Valor;
    dataSourceGridOriginal_ = nullptr;
    if (!grid_) return;
    // The grid belongs to the form and may be destroyed before the toolbar; both pointers are
    // cleared so that later calls see no grid.
    connect(grid_, &QObject::destroyed, this, [this] {
        grid_ = nullptr;
        dataSourceGridOriginal_ = nullptr;
    });
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (!grid_) return;
        // Kept in a member because ReabreMenuGrid opens the menu again at the same place.
        pontoMenuGrid_ = grid_->viewport()->mapToGlobal(p);
        menuGrid_->popup(pontoMenuGrid_);
    });
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
        if (BotaoEdit) ExecutaAcaoUsuario([this] { BotaoEdit->Click(); });
    });
    // The form's own handler is kept and called at the end of the new one. The form has to set it
    // before SetGrid, since a later assignment would replace this chain.
    auto tituloForm = grid_->OnTitleClick;
    grid_->OnTitleClick = [this, tituloForm](TCvDbGrid* g, int coluna) {
        // the grid sorted its own dataset; the form's dataset follows, so navigation keeps the order
        if (dataSet_ && g->CampoDaColuna(coluna) &&
            dataSet_->FindField(g->CampoDaColuna(coluna)->FieldName())) {
            const QString campo = g->CampoDaColuna(coluna)->FieldName();
            // The key list and the dataset take the same order, so that moving with the buttons
            // follows what the grid shows.
            if (listaChavesAtiva_) cdsChaves_->SetIndexFieldNames(campo);
            if (dataSet_->Active()) dataSet_->SetIndexFieldNames(campo);
        }
        if (tituloForm) tituloForm(g, coluna);
    };
    grid_->installEventFilter(this);
}

void TCvToolBar::SetTabelaNumeroAutomatica(const QString& Valor) {
    tabelaNumeroAutomatica_ = Valor;
    // A name that is not empty is only stored here; LeNumeracaoAutomatica, called by PreparaForm,
    // looks it up, so it must be given before the form is prepared.
    if (Valor.isEmpty()) numeracaoAutomatica_ = false;
}

void TCvToolBar::PreparaForm() {
    // Inicializa, the toolbar's show and the form's show all call this, and whichever comes first
    // does the work. The flag is set before the work so that a nested call returns at once.
    if (preparado_) return;
    preparado_ = true;
    LeNumeracaoAutomatica();
    // The plain title is saved before a mode adds its suffix to the window caption.
    if (QWidget* f = FormOwner()) tituloForm_ = f->windowTitle();
    if (PanelDados) PanelDados->setVisible(true);
    if (grid_) MontaMenuGrid();
    InstalaGanchosForm();
}

void TCvToolBar::showEvent(QShowEvent* e) {
    QFrame::showEvent(e);
    PreparaForm();
    if (primeiraPintura_) {
        primeiraPintura_ = false;
        if (OnAfterShow) OnAfterShow(this);
    }
}

void TCvToolBar::InstalaGanchosForm() {
    QWidget* f = FormOwner();
    if (!f || formGanchos_ == f) return;
    formGanchos_ = f;
    // one application filter serves as the form's key preview and as its show and close hooks
    // (a second filter on the form itself would see its events twice)
    qApp->removeEventFilter(this);
    qApp->installEventFilter(this);
}

void TCvToolBar::LeNumeracaoAutomatica() {
    if (tabelaNumeroAutomatica_.isEmpty()) return;
    if (TCvAcessoDados* a = AcessoDados())
        numeracaoAutomatica_ = a->NumeracaoAutomatica(tabelaNumeroAutomatica_.toUpper());
}

void TCvToolBar::MostraSituacao(const QString& Texto) {
    auto* l = findChild<QLabel*>(u"LblSituacaoToolBar"_s, Qt::FindDirectChildrenOnly);
    // The label is created at the first text that is not empty and found again by its object name,
    // which Situacao() uses too.
    if (!l) {
        if (Texto.isEmpty()) return;
        l = new QLabel(this);
        l->setObjectName(u"LblSituacaoToolBar"_s);
        QFont f = l->font();
        f.setBold(false);
        l->setFont(f);
        linha_->addWidget(l);
    }
    l->setText(Texto);
}

QString TCvToolBar::Situacao() const {
    auto* l = findChild<QLabel*>(u"LblSituacaoToolBar"_s, Qt::FindDirectChildrenOnly);
    return l ? l->text() : QString();
}

void TCvToolBar::CaptionForm(const QString& Texto) {
    if (QWidget* f = FormOwner()) f->setWindowTitle(Texto);
}

bool TCvToolBar::eventFilter(QObject* Objeto, QEvent* Evento) {
    QWidget* form = formGanchos_;
    // a key pressed while a drop-down list is open is the list's (Escape closes only the list)
    if (Evento->type() == QEvent::KeyPress && form && !QApplication::activePopupWidget()) {
        auto* w = qobject_cast<QWidget*>(Objeto);
        // only the first delivery of a key (to the focused control, or to the form itself)
        const bool doForm =
            w && w->window() == form &&
            (w == QApplication::focusWidget() || (!QApplication::focusWidget() && w == form) ||
             (w == form && !form->isAncestorOf(QApplication::focusWidget())));
        // The grid is left to the block below, which must treat Enter and Ctrl+O before the
        // general keys.
        if (doForm && !(grid_ && Objeto == grid_)) {
            auto* k = static_cast<QKeyEvent*>(Evento);
            int key = k->key();
            FormKeyDownDoUsuario(key, k->modifiers());
            // Zero is the mark for a consumed key; returning true stops Qt from delivering it to
            // the control.
            if (key == 0) return true;
        }
        if (grid_ && Objeto == grid_ && w == QApplication::focusWidget()) {
            auto* k = static_cast<QKeyEvent*>(Evento);
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && dataSet_) {
                if (BotaoEdit) ExecutaAcaoUsuario([this] { BotaoEdit->Click(); });
                // Enter is consumed even when there is no edit button, so the grid does not act on
                // it.
                return true;
            }
            if (k->key() == Qt::Key_O && k->modifiers() == Qt::ControlModifier && dataSet_) {
                // the next column orders the grid, and the form's dataset follows
                grid_->ProximaOrdem();
                // ProximaOrdem sorts only what the grid shows; the field it chose is read back and
                // given to the form's dataset if it has that field.
                if (TField* f = grid_->CampoDaColuna(grid_->SortColumn()))
                    if (dataSet_->Active() && dataSet_->FindField(f->FieldName()))
                        dataSet_->SetIndexFieldNames(f->FieldName());
                return true;
            }
            int key = k->key();
            FormKeyDownDoUsuario(key, k->modifiers());
            if (key == 0) return true;
        }
    } else if (Objeto == form && Evento->type() == QEvent::Show) {
        PreparaForm();
        ModoConsulta();
    } else if (Objeto == form && Evento->type() == QEvent::Close) {
        // a record already saved has nothing to cancel (a form that closes itself right after its
        // save, to hand the new key back, is still in its edit state at that moment)
        const bool gravado = dataSet_ && dataSet_->Active() && dataSet_->State() == dsBrowse &&
                             dataSet_->ChangeCount() == 0 && !DetalheEmEdicao;
        if ((Estado == 1 || Estado == 2) && !gravado) {
            // Any answer other than 6 keeps the form open: the event is ignored and goes no
            // further. While consulting, the question is not asked.
            if (MensagemComponente(u"Deseja Cancelar a operação"_s, 3, 1) != 6) {
                Evento->ignore();
                return true;
            }
        }
    }
    return QFrame::eventFilter(Objeto, Evento);
}

void TCvToolBar::FormKeyDownDoUsuario(int& Key, Qt::KeyboardModifiers Shift) {
    // the key's work failed (the server gone): its message was shown and the key goes no further
    if (!ExecutaAcaoUsuario([&] { FormKeyDown(Key, Shift); })) Key = 0;
}

bool TCvToolBar::PressionaBotao(TCustomButton* Botao, int& Key) {
    // A missing or disabled button leaves Key as it was, so the key continues on its normal way.
    if (!Botao || !Botao->isEnabled()) return false;
    // Taking the focus first makes the edited control run its exit handling before the action of
    // the button.
    if (Botao->focusPolicy() != Qt::NoFocus) Botao->setFocus();
    Botao->Click();
    Key = 0;
    return true;
}

// Returns true when the caller must stop. It looks for the innermost detail bar in edit, one with
// Estado 1 or 2 and no detail of its own in edit, and asks it about the pending change. Key
// becomes 0 whenever such a bar is found, even if the answer is false, so callers that go on must
// set Key again.
bool TCvToolBar::VerificaDetalheEmEdicao(int& Key) {
    detalheVerificado_ = nullptr;
    if (!DetalheEmEdicao) return false;
    for (TCvCustomToolBarDetalhe* d : DetalhesDoForm(FormOwner())) {
        if ((d->Estado == 1 || d->Estado == 2) && !d->DetalheEmEdicao) {
            Key = 0;
            detalheVerificado_ = d;
            return d->VerificaAlteracaoPendente(true);
        }
    }
    // A detail is marked as in edit but no bar owns up to it: the caller is stopped and Key is
    // left untouched.
    return true;
}

bool TCvToolBar::SoLinhaVaziaDescartada() {
    // The three tests together mean that the check has ended the detail's edit and that only an
    // empty row was given up.
    return !DetalheEmEdicao && detalheVerificado_ && detalheVerificado_->DescartouLinhaVazia();
}

void TCvToolBar::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) {
    // Has to be tested before plain Escape, whose test would match this combination as well.
    if (Key == Qt::Key_Escape && (Shift & Qt::ShiftModifier)) {
        PressionaBotao(BotaoRetornaRegistro, Key);
        return;
    }
    if (Key == Qt::Key_Escape) {
        // A detail that took the key uses it up, so one Escape leaves the detail and the next one
        // acts on the master. With no detail in edit Key is unchanged and the work goes on.
        if (VerificaDetalheEmEdicao(Key) || Key != Qt::Key_Escape) return;
        // An enabled cancel button means that an edit is open, so Escape cancels it. Otherwise
        // Escape closes the form, and the close passes through eventFilter.
        if (Habilitado(BotaoCancela)) {
            BotaoCancela->Click();
            Key = 0;
        } else if (QWidget* f = FormOwner()) {
            Key = 0;
            f->close();
        }
        return;
    }
    if (!(Shift & Qt::AltModifier)) return;
    switch (Key) {
    case Qt::Key_A:
        PressionaBotao(BotaoAltera, Key);
        break;
    case Qt::Key_C:
        if (VerificaDetalheEmEdicao(Key)) return;
        // The detail check may have zeroed Key; it is restored so that a disabled cancel button
        // leaves the key unconsumed. Unlike Escape, Alt+C goes on to the master in the same press.
        Key = Qt::Key_C;
        PressionaBotao(BotaoCancela, Key);
        break;
    case Qt::Key_D:
        PressionaBotao(BotaoEdit, Key);
        break;
    case Qt::Key_E:
        PressionaBotao(BotaoExclue, Key);
        break;
    case Qt::Key_F:
        PressionaBotao(BotaoFiltro, Key);
        break;
    case Qt::Key_G:
        // the empty row a confirmed detail row opened for the next one is given up and the save
        // goes on: the clerk pressed Alt+G once to save what was typed
        if (VerificaDetalheEmEdicao(Key) && !SoLinhaVaziaDescartada()) return;
        Key = Qt::Key_G;
        PressionaBotao(BotaoGrava, Key);
        break;
    case Qt::Key_I:
        PressionaBotao(BotaoInclue, Key);
        break;
    case Qt::Key_M:
        PressionaBotao(BotaoImprime, Key);
        break;
    case Qt::Key_N:
        PressionaBotao(BotaoAnterior, Key);
        break;
    case Qt::Key_O:
        PressionaBotao(BotaoPosterior, Key);
        break;
    case Qt::Key_P:
        PressionaBotao(BotaoPrimeiro, Key);
        break;
    case Qt::Key_R:
        PressionaBotao(BotaoGrid, Key);
        break;
    case Qt::Key_S:
        PressionaBotao(BotaoPesquisa, Key);
        break;
    case Qt::Key_T:
        PressionaBotao(BotaoAtualiza, Key);
        break;
    case Qt::Key_U:
        PressionaBotao(BotaoUltimo, Key);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Opening and rights

bool TCvToolBar::Inicializa(TModoAbertura Modo, int Pk, bool lUltimoSeVazio) {
    PreparaForm();
    LeDireitos();
    // Without the right, or another user's authorisation, the method ends before any data is read.
    if (!VerificaDireitoOperacao(0)) return false;
    if (grid_) {
        // the search list names the fields the user may look for: their captions title the list
        QStringList legendas;
        for (const QString& item : CamposPesquisa.split(u';', Qt::SkipEmptyParts)) {
            // "E.NOME|Nome" gives the caption entry "NOME|Nome". Items without a bar, or with
            // nothing before it, are skipped.
            const qsizetype barra = item.indexOf(u'|');
            if (barra <= 0) continue;
            QString campo = item.left(barra).trimmed();
            campo = campo.mid(campo.lastIndexOf(u'.') + 1); // "E.NOME": the column NOME
            legendas << campo + u'|' + item.mid(barra + 1).trimmed();
        }
        grid_->setProperty("LegendasCampos", legendas);
        grid_->setProperty("LegendasAchadas", QVariant());
    }
    const bool r = AbreDataSet(Modo, Pk, lUltimoSeVazio);
    if (grid_) configuracao_->CarregaGrid(grid_, true);
    return r;
}

bool TCvToolBar::AbreDataSet(TModoAbertura Modo, int Pk, bool lUltimoSeVazio) {
    // Comes first because closing the key list may reopen the dataset; the opening asked for must
    // be the last one.
    FechaListaChaves();
    if (!dataSet_) return false;
    TCvAcessoDados* a = AcessoDados();
    if (!a) return false;
    // The combined mode is resolved here, 15 to maPorPk and 0 to maUltimo, so modoAbertura_
    // records the mode really used.
    if (Modo == maPkOuUltimo) Modo = Pk != 0 ? maPorPk : maUltimo;
    modoAbertura_ = Modo;
    bool r = a->AbreTipoSelect(*dataSet_, Modo, Pk);
    // The key asked for may be gone; the caller can accept the last record instead of an empty
    // form.
    if (Modo == maPorPk && dataSet_->Active() && dataSet_->IsEmpty() && lUltimoSeVazio) {
        modoAbertura_ = maUltimo;
        r = a->AbreTipoSelect(*dataSet_, maUltimo, 0);
    }
    return r;
}

bool TCvToolBar::ReabreUltimoRegistro() {
    if (!dataSet_ || !AcessoDados()) return false;
    dataSet_->Close();
    const bool r = AcessoDados()->AbreTipoSelect(*dataSet_, maUltimo, 0);
    modoAbertura_ = maUltimo;
    return r;
}

bool TCvToolBar::LeDireitos() {
    QWidget* f = FormOwner();
    // The form's object name is what the rights are looked up by, so renaming a form changes which
    // rights are read.
    return LeDireitosForm(f ? f->objectName() : QString(), 0, direitos_);
}

bool TCvToolBar::VerificaDireitoOperacao(uint8_t Operacao) {
    if (DireitoDaOperacao(direitos_, Operacao)) return true;
    QWidget* f = FormOwner();
    // another user may authorise the operation; the toolbar's own rights stay as they are
    EncerraOperacaoAutorizada();
    operacaoAutorizada_ = AutorizaOperacaoForm(f ? f->objectName() : QString(), Operacao);
    return operacaoAutorizada_;
}

void TCvToolBar::EncerraOperacaoAutorizada() {
    // The flag ensures that the authorisation is ended once, and only if it was granted through
    // this toolbar.
    if (!operacaoAutorizada_) return;
    operacaoAutorizada_ = false;
    EncerraAutorizacaoForm();
}

// ---------------------------------------------------------------------------------------------
// Modes

void TCvToolBar::ModoConsulta() {
    // the edit an authorisation opened is over, saved or not
    EncerraOperacaoAutorizada();
    // ModoConsulta can run before PreparaForm. The title has to be taken before the suffix is
    // added, or suffixes would pile up.
    if (tituloForm_.isEmpty() && FormOwner()) tituloForm_ = FormOwner()->windowTitle();
    CaptionForm(tituloForm_ + u" - Consulta"_s);
    Habilita(BotaoGrava, false);
    Habilita(BotaoCancela, false);
    Habilita(BotaoEdit, false);
    for (TCustomButton* b :
         {BotaoInclue, BotaoAltera, BotaoExclue, BotaoPrimeiro, BotaoAnterior, BotaoPosterior, BotaoUltimo,
          BotaoImprime, BotaoPesquisa, BotaoGrid, BotaoRetornaRegistro, BotaoFiltro})
        Habilita(b, true);
    Habilita(BotaoAtualiza, grid_ != nullptr);
    // a refused right leaves its button enabled: the click asks for it, and another user may then
    // authorise the operation
    if (ModoGrid) {
        // In grid mode the edit button is the way out of the list, while the grid button has
        // nothing to do.
        Habilita(BotaoEdit, true);
        Habilita(BotaoGrid, false);
    }
    if (PanelDados) {
        DesabilitaControles(
            PanelDados, {},
            {&QTabWidget::staticMetaObject, &QGroupBox::staticMetaObject, &QScrollArea::staticMetaObject,
             &QStackedWidget::staticMetaObject, &TCvCustomToolBarDetalhe::staticMetaObject,
             &TCvButtonNavegaDetalhe::staticMetaObject, &TCvCustomGroupBoxDetalhe::staticMetaObject},
            true);
        AplicaSegurancaForm(FormOwner(), false);
        // the detail lists' own buttons follow the master: only their moves stay usable
        for (TCvCustomToolBarDetalhe* d : DetalhesDoForm(FormOwner()))
            if (d->ToolBarMaster() == this) d->BloqueiaEdicao();
    }
    // An edit still open at this point is thrown away. A save must therefore have posted its
    // record before it calls this method.
    if (dataSet_ && dataSet_->Active() && (dataSet_->State() == dsEdit || dataSet_->State() == dsInsert))
        dataSet_->Cancel();
    if (dataSet_ && BotaoInclue && BotaoInclue->isEnabled() && BotaoInclue->isVisible())
        BotaoInclue->setFocus();
    // The grid is hidden only when there is a data panel to take its place.
    if (grid_ && PanelDados && !ModoGrid) grid_->hide();
    // Changed after the Cancel above, so handlers run by it still see the old state, while
    // OnAfterModoConsulta already sees consultation.
    Estado = 0;
    if (OnAfterModoConsulta) OnAfterModoConsulta(this);
}

// Estado is read here and not set: the caller must already have put 1 for an inclusion or 2 for an
// alteration, because the caption, the tab pages and the key field depend on it.
void TCvToolBar::ModoEdicao() {
    if (BotaoEdit) BotaoEdit->Click();
    if (PanelDados) {
        HabilitaControles(PanelDados, {}, {});
        AplicaSegurancaForm(FormOwner(), true);
    }
    Habilita(BotaoGrava, true);
    Habilita(BotaoCancela, true);
    for (TCustomButton* b : {BotaoInclue, BotaoAltera, BotaoExclue, BotaoPrimeiro, BotaoAnterior,
                             BotaoPosterior, BotaoUltimo, BotaoImprime, BotaoPesquisa, BotaoEdit, BotaoGrid,
                             BotaoAtualiza, BotaoRetornaRegistro, BotaoFiltro})
        Habilita(b, false);
    // The key field takes the focus for now; it may be disabled again below, once the focus has
    // moved on.
    if (campoChave_) {
        campoChave_->setEnabled(true);
        campoChave_->setFocus();
    } else if (PanelDados) {
        if (QWidget* w = PrimeiroControleFoco(PanelDados)) w->setFocus();
    }
    for (TCvCustomToolBarDetalhe* d : DetalhesDoForm(FormOwner()))
        if (d->ToolBarMaster() == this) d->ModoConsulta(true);
    // Outside an alteration the form starts again on the first page of its tabs. Tabs inside a
    // detail group are left alone, which the walk up the parents finds out.
    if (Estado != 2 && FormOwner()) {
        for (QTabWidget* t : FormOwner()->findChildren<QTabWidget*>()) {
            bool dentroDetalhe = false;
            for (QWidget* p = t->parentWidget(); p; p = p->parentWidget())
                if (qobject_cast<TCvCustomGroupBoxDetalhe*>(p)) dentroDetalhe = true;
            if (!dentroDetalhe && t->count() > 0) t->setCurrentIndex(0);
        }
    }
    if (dataSet_) {
        CaptionForm(tituloForm_ + u" - "_s +
                    (Estado == 1 ? u"Inclusão"_s : u"Alteração"_s));
        if ((Estado == 2 || numeracaoAutomatica_) && campoChave_) {
            // the key is given elsewhere (or is fixed once stored): it is shown, never typed
            if (PanelDados) {
                QList<QWidget*> ordem = ListaOrdemTab(PanelDados);
                // With the order key, name, city and a disabled name, the focus goes to city. A
                // key field that is not in the list gives -1 and the loop does not run.
                const int i = ordem.indexOf(campoChave_);
                for (int j = i + 1; i >= 0 && j < ordem.size(); ++j)
                    if (ordem[j]->isEnabled() && ordem[j]->focusPolicy() != Qt::NoFocus) {
                        ordem[j]->setFocus();
                        break;
                    }
            }
            // Disabled only after the focus has left, because Qt picks another control by itself
            // when the focused one is disabled.
            campoChave_->setEnabled(false);
        }
    }
    if (OnAfterModoEdicao) OnAfterModoEdicao(this);
}

// ---------------------------------------------------------------------------------------------
// Key list

QString MontaSelectChavesToolBar(const QString& Sql, const QStringList& CamposGrid,
                                 const QString& ExpressoesAdic, QString& ExpressaoPk) {
    // Builds the light select of the key list from the form's own one. From "A.ID AS PK", "A.NOME
    // AS NOME" and "A.OBS AS OBS", with a grid that shows NOME, it keeps the first two and the
    // text from the end of the field list onwards, and ExpressaoPk becomes "A.ID". The two lists
    // run in parallel, one alias for each expression.
    QStringList expressoes, aliases;
    SeparaCamposSelect(Sql, expressoes, aliases);
    ExpressaoPk.clear();
    int iPk = -1;
    for (int i = 0; i < aliases.size(); ++i)
        if (aliases[i].compare(u"PK"_s, Qt::CaseInsensitive) == 0) iPk = i;
    QStringList mantidos;
    for (int i = 0; i < expressoes.size(); ++i) {
        // The PK column stays even when the grid does not show it, since every move and reload
        // finds its record by it.
        bool fica = i == iPk;
        for (const QString& c : CamposGrid)
            if (aliases[i].compare(c, Qt::CaseInsensitive) == 0) fica = true;
        if (fica) mantidos << expressoes[i];
    }
    if (iPk >= 0) {
        // the expression without its alias: what a WHERE can compare
        QString e = expressoes[iPk].trimmed();
        // The last " AS " is the one of the alias: "CAST(X AS INT) AS PK" gives "CAST(X AS INT)".
        const int as = e.toUpper().lastIndexOf(u" AS "_s);
        ExpressaoPk = as > 0 ? e.left(as).trimmed() : e;
        if (as <= 0) {
            // An alias may come without AS: "A.ID PK" gives "A.ID". In "A. PK" the text before the
            // space ends in a dot, so PK is the column itself and the expression is kept whole.
            const int branco = e.lastIndexOf(QLatin1Char(' '));
            const QString ultimo = branco > 0 ? e.mid(branco + 1) : e;
            if (branco > 0 && ultimo.compare(u"PK"_s, Qt::CaseInsensitive) == 0 &&
                !e.left(branco).trimmed().endsWith(QLatin1Char('.')))
                ExpressaoPk = e.left(branco).trimmed();
        }
    }
    QString extras = ExpressoesAdic;
    extras.replace(QLatin1Char(';'), QLatin1Char(','));
    // The last character is cut without a test, so the list must end in a semicolon: "X;Y;"
    // becomes "X,Y,", then "X,Y".
    if (!extras.isEmpty()) extras.chop(1);
    const QString separador =
        extras.isEmpty() ? u" "_s : u","_s + extras + u" "_s;
    const QString texto = u"Select "_s + mantidos.join(QLatin1Char(',')) + separador +
                          Sql.mid(PosFimCampos(Sql) - 1);
    QString resultado;
    MontaSelectOtimizado(texto, resultado);
    return resultado;
}

QString TCvToolBar::MontaSelectChaves(const QString& Sql) {
    QStringList colunas;
    // The columns are taken from the fields the grid shows now. The same call also fills
    // expressaoPk_, which BuscaNovasChaves needs later.
    if (grid_ && grid_->Modelo())
        for (int c = 0; c < grid_->Modelo()->columnCount(); ++c)
            if (TField* f = grid_->CampoDaColuna(c)) colunas << f->FieldName();
    return MontaSelectChavesToolBar(Sql, colunas, ExpressoesAdicOtimizaSelect, expressaoPk_);
}

void TCvToolBar::MostraGridChaves(bool lChaves) {
    if (!grid_) return;
    if (lChaves) {
        // Stored only once; on a second call the grid already shows the key list, and that source
        // must not be taken for the original.
        if (!dataSourceGridOriginal_) dataSourceGridOriginal_ = grid_->DataSource();
        QStringList colunas;
        if (grid_->Modelo())
            for (int c = 0; c < grid_->Modelo()->columnCount(); ++c)
                if (TField* f = grid_->CampoDaColuna(c)) colunas << f->FieldName();
        // The column names were collected before this line because they come from the fields of
        // the old source; they are then put back in the same order.
        grid_->SetDataSource(dataSourceChaves_);
        if (!colunas.isEmpty()) grid_->SetColunas(colunas);
    } else if (dataSourceGridOriginal_) {
        grid_->SetDataSource(static_cast<TDataSource*>(dataSourceGridOriginal_.data()));
    }
}

void TCvToolBar::MontaListaChaves() {
    TCvAcessoDados* a = AcessoDados();
    if (!dataSet_ || !a) return;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // The destructor restores the cursor on each return path, the early one for an empty list
    // included.
    struct Restaura {
        ~Restaura() { QApplication::restoreOverrideCursor(); }
    } restaura;
    cdsChaves_->Close();
    const QString comando = MontaSelectChaves(a->PegaSql(*dataSet_));
    modoAbertura_ = maTodos;
    a->AbreComando(*cdsChaves_, *dataSet_, comando);
    // With no keys to step through the list is given up, and FechaListaChaves puts the dataset and
    // the grid back.
    if (!cdsChaves_->Active() || cdsChaves_->IsEmpty()) {
        listaChavesAtiva_ = true; // so that FechaListaChaves closes it
        FechaListaChaves();
        return;
    }
    // Sorting by PK puts the greatest key last, where it is read into maiorPk_. The order of the
    // form's dataset is set afterwards.
    cdsChaves_->SetIndexFieldNames(u"PK"_s);
    cdsChaves_->Last();
    maiorPk_ = PkDe(cdsChaves_.get());
    listaChavesAtiva_ = true;
    cdsChaves_->SetIndexFieldNames(dataSet_->IndexFieldNames());
    if (grid_) {
        MostraGridChaves(true);
        for (int i = 0; i < cdsChaves_->FieldCount(); ++i) {
            TField* f = cdsChaves_->Fields(i);
            // The list has field objects of its own, so the display formats are copied to make its
            // values look the same in the grid.
            if (TField* o = dataSet_->FindField(f->FieldName())) f->SetDisplayFormat(o->DisplayFormat());
        }
    }
}

void TCvToolBar::FechaListaChaves() {
    if (!listaChavesAtiva_) return;
    // Cleared before ReabreDataSet is called, because that method calls this one while the list is
    // active.
    listaChavesAtiva_ = false;
    maiorPk_ = 0;
    cdsChaves_->Close();
    ReabreDataSet();
    MostraGridChaves(false);
}

void TCvToolBar::ReabreDataSet() {
    if (!OtimizaSelect || !dataSet_ || !AcessoDados()) return;
    // No key is kept for opening by PK again, and all the rows are not wanted here, so both modes
    // fall back to the last record.
    if (modoAbertura_ == maPorPk || modoAbertura_ == maTodos) modoAbertura_ = maUltimo;
    ControlesDesligados d{dataSet_};
    // Closing the list calls this method again with the flag off, and that second call does the
    // opening.
    if (listaChavesAtiva_) {
        FechaListaChaves();
        return;
    }
    AcessoDados()->AbreTipoSelect(*dataSet_, modoAbertura_, 0);
}

void TCvToolBar::RemoveChaveAtual() {
    if (!listaChavesAtiva_ || !cdsChaves_->Active() || cdsChaves_->IsEmpty()) return;
    const int pk = PkDe(cdsChaves_.get());
    // When the greatest key leaves, the one before it must take its place in maiorPk_. With keys
    // 3, 7 and 9, removing 9 leaves 7; if 9 is the only key, Prior() stays on it and the result is
    // 0.
    if (pk == maiorPk_) {
        const TBookmark marca = cdsChaves_->GetBookmark();
        const QString indice = cdsChaves_->IndexFieldNames();
        cdsChaves_->SetIndexFieldNames(u"PK"_s);
        cdsChaves_->Locate(u"PK"_s, pk);
        cdsChaves_->Prior();
        maiorPk_ = cdsChaves_->Bof() && PkDe(cdsChaves_.get()) == pk ? 0 : PkDe(cdsChaves_.get());
        cdsChaves_->SetIndexFieldNames(indice);
        // The search moved the cursor and changed the order; both are put back first, so that the
        // delete below hits the intended row.
        if (cdsChaves_->BookmarkValid(marca)) cdsChaves_->GotoBookmark(marca);
    }
    cdsChaves_->Delete();
    if (cdsChaves_->IsEmpty()) FechaListaChaves();
}

bool TCvToolBar::AtualizaLinhaChave() {
    if (!listaChavesAtiva_ || !dataSet_) return false;
    const int pk = PkDe(dataSet_);
    // The list is moved to the record of the form if it stands elsewhere; a record that is not in
    // the list gives false and changes nothing.
    if (PkDe(cdsChaves_.get()) != pk && !cdsChaves_->Locate(u"PK"_s, pk)) return false;
    cdsChaves_->Edit();
    for (int i = 0; i < cdsChaves_->FieldCount(); ++i) {
        TField* f = cdsChaves_->Fields(i);
        // Fields are matched by name, and those that exist only in the list keep their old values.
        if (TField* o = dataSet_->FindField(f->FieldName())) f->SetValue(o->Value());
    }
    cdsChaves_->Post();
    return true;
}

void TCvToolBar::BuscaNovasChaves() {
    if (!listaChavesAtiva_ || !AcessoDados()) return;
    // The appends below move the cursor of the list, so the place to return to is noted first: the
    // row of the list in grid mode, otherwise the record on the form.
    const int referencia = ModoGrid ? PkDe(cdsChaves_.get()) : PkDe(dataSet_);
    // With maiorPk_ at 120 and the expression A.ID, the condition "A.ID > 120" fetches only keys
    // added since. This counts on new keys being greater than the old ones.
    const QString comando = AdicionaCondicaoWhere(
        cdsChaves_->CommandText(), expressaoPk_ + u" > "_s + QString::number(maiorPk_));
    cdsAuxiliar_->Close();
    AcessoDados()->AbreComando(*cdsAuxiliar_, *dataSet_, comando);
    if (cdsAuxiliar_->Active()) {
        for (cdsAuxiliar_->First(); !cdsAuxiliar_->Eof(); cdsAuxiliar_->Next()) {
            cdsChaves_->Append();
            for (int i = 0; i < cdsChaves_->FieldCount(); ++i) {
                TField* f = cdsChaves_->Fields(i);
                if (TField* o = cdsAuxiliar_->FindField(f->FieldName())) f->SetValue(o->Value());
            }
            cdsChaves_->Post();
            maiorPk_ = std::max(maiorPk_, PkDe(cdsAuxiliar_.get()));
        }
    }
    if (referencia != 0) cdsChaves_->Locate(u"PK"_s, referencia);
    cdsAuxiliar_->Close();
}

bool TCvToolBar::RecarregaPorPk() {
    // Without OtimizaSelect nothing is fetched and the current row counts as loaded.
    if (!OtimizaSelect) return true;
    if (!dataSet_ || !AcessoDados()) return false;
    // Must be read before the dataset is opened again, which replaces the current row.
    const int pk = PkDe(dataSet_);
    AcessoDados()->AbreTipoSelect(*dataSet_, maPorPk, pk);
    modoAbertura_ = maPorPk;
    if (dataSet_->Active() && !dataSet_->IsEmpty()) return true;
    MensagemComponente(u"Registro inexistente ou já foi eliminado."_s, 2, 2);
    ReabreDataSet();
    return false;
}

// Loads the record of the current key and drops keys whose record has vanished until one loads or
// the list ends. True means that the key current at the start was loaded; false means that another
// record took its place or none was left. The message appears at most once.
bool TCvToolBar::CarregaRegistroChave(bool lMensagem, bool lRetrocede) {
    if (!dataSet_) return true;
    if (!listaChavesAtiva_) return RecarregaPorPk();
    ControlesDesligados d{dataSet_};
    bool primeiraPassagem = true;
    for (;;) {
        if (cdsChaves_->IsEmpty()) return false;
        AcessoDados()->AbreTipoSelect(*dataSet_, maPorPk, PkDe(cdsChaves_.get()));
        modoAbertura_ = maPorPk;
        if (dataSet_->Active() && !dataSet_->IsEmpty()) {
            AtualizaLinhaChave();
            return primeiraPassagem;
        }
        if (primeiraPassagem && lMensagem)
            MensagemComponente(u"Registro inexistente ou já foi eliminado."_s, 2, 2);
        const int antes = cdsChaves_->RecNo();
        RemoveChaveAtual();
        // RemoveChaveAtual closes the list when its last key goes, and the form's dataset is then
        // already open again.
        if (!listaChavesAtiva_) return false;
        if (lRetrocede) {
            // After row 3 is removed the cursor stands on the row that followed it, so going back
            // takes one Prior() to reach row 2.
            if (antes <= 1) return false; // nothing before the vanished key
            cdsChaves_->Prior();
        } else if (antes > cdsChaves_->RecordCount()) {
            return false; // the vanished key was the last one
        }
        primeiraPassagem = false;
    }
}

bool TCvToolBar::CarregaRegistroDaLista(bool lMensagem, bool lRetrocede) {
    if (listaChavesAtiva_) {
        // In grid mode moving within the list is enough; the record is not fetched at each step.
        if (ModoGrid) return true;
        return CarregaRegistroChave(lMensagem, lRetrocede);
    }
    return RecarregaPorPk();
}

bool TCvToolBar::RecarregaRegistroAtual() {
    if (!OtimizaSelect) return true;
    // Goes straight to CarregaRegistroChave, so the record is fetched in grid mode too, unlike in
    // CarregaRegistroDaLista.
    if (listaChavesAtiva_) return CarregaRegistroChave(true, false);
    return RecarregaPorPk();
}

void TCvToolBar::PosicionaRegistro(int Pk, bool lCarrega) {
    // Comes first so that a record just inserted is already in the list when its key is looked
    // for.
    BuscaNovasChaves();
    if (Pk == 0) {
        Ultimo();
        return;
    }
    if (listaChavesAtiva_) {
        if (cdsChaves_->Locate(u"PK"_s, Pk) && !ModoGrid && lCarrega)
            CarregaRegistroChave(true, false);
    } else if (OtimizaSelect) {
        if (dataSet_ && AcessoDados()) AcessoDados()->AbreTipoSelect(*dataSet_, maPorPk, Pk);
        modoAbertura_ = maPorPk;
    } else if (dataSet_) {
        // a code the database gave on insert is read back with the rows
        if (lCarrega && numeracaoAutomatica_ && dataSet_->Active()) dataSet_->Refresh();
        dataSet_->Locate(u"PK"_s, Pk);
    }
}

void TCvToolBar::LocalizaRegistro(int Pk) {
    // Differs from PosicionaRegistro in two ways: zero does nothing instead of going to the last
    // record, and new keys are not fetched first.
    if (Pk == 0) return;
    if (listaChavesAtiva_) {
        if (cdsChaves_->Locate(u"PK"_s, Pk) && !ModoGrid) CarregaRegistroChave(true, false);
    } else if (OtimizaSelect) {
        if (dataSet_ && AcessoDados()) AcessoDados()->AbreTipoSelect(*dataSet_, maPorPk, Pk);
        modoAbertura_ = maPorPk;
    } else if (dataSet_) {
        dataSet_->Locate(u"PK"_s, Pk);
    }
}

// ---------------------------------------------------------------------------------------------
// Navigation

void TCvToolBar::Primeiro() {
    VaiAoExtremo(false);
}

void TCvToolBar::Ultimo() {
    VaiAoExtremo(true);
}

void TCvToolBar::Anterior() {
    DaUmPasso(false);
}

void TCvToolBar::Posterior() {
    DaUmPasso(true);
}

void TCvToolBar::VaiAoExtremo(bool lUltimo) {
    if (!dataSet_) return;
    ControlesDesligados d{dataSet_};
    const auto vai = [lUltimo](TClientDataSet& ds) { lUltimo ? ds.Last() : ds.First(); };
    // Three cases: all moves stay in the dataset, or they go through the key list, or, with no
    // list yet, the first or last record is opened directly. The last case does not build the
    // list.
    if (!OtimizaSelect) {
        vai(*dataSet_);
    } else if (listaChavesAtiva_) {
        vai(*cdsChaves_);
        CarregaRegistroDaLista(false, false);
    } else if (AcessoDados()) {
        const TModoAbertura modo = lUltimo ? maUltimo : maPrimeiro;
        AcessoDados()->AbreTipoSelect(*dataSet_, modo, 0);
        modoAbertura_ = modo;
    }
}

void TCvToolBar::DaUmPasso(bool lAvanca) {
    if (!dataSet_) return;
    ControlesDesligados d{dataSet_};
    // one step, then whether it fell off that end of the list
    const auto passa = [lAvanca](TClientDataSet& ds) {
        if (lAvanca)
            ds.Next();
        else
            ds.Prior();
        // At an end the move sets the flag and stays on the row, so it must be tested after the
        // step, not before.
        return lAvanca ? ds.Eof() : ds.Bof();
    };
    const QString naPonta = lAvanca ? u"Tabela já se encontra no Último Registro."_s
                                    : u"Tabela já se encontra no Primeiro Registro."_s;
    if (OtimizaSelect) {
        // The first step builds the key list, and Atualiza places it on the record now shown, so
        // the step starts from there.
        if (!listaChavesAtiva_) {
            // without a refresh button the list is built here all the same
            if (BotaoAtualiza)
                BotaoAtualiza->Click();
            else
                Atualiza();
        }
        // The list stays closed when the select gives no keys, and there is nowhere to step to.
        if (!listaChavesAtiva_) return;
        const bool fora = passa(*cdsChaves_);
        // If the record reached has vanished, the search goes on in the direction of the step,
        // hence the inverted argument.
        if (!fora) CarregaRegistroDaLista(false, !lAvanca);
        if (fora && !cdsChaves_->IsEmpty()) MensagemComponente(naPonta, 2, 2);
    } else if (passa(*dataSet_)) {
        MensagemComponente(naPonta, 2, 2);
    }
}

void TCvToolBar::Atualiza() {
    if (!dataSet_) return;
    if (!OtimizaSelect) {
        dataSet_->Refresh();
        return;
    }
    ControlesDesligados d{dataSet_};
    // Read before the list is rebuilt, because that can close and reopen the datasets. In grid
    // mode the user's place is the row of the list, not the record last loaded.
    const int pk = ModoGrid && listaChavesAtiva_ ? PkDe(cdsChaves_.get()) : PkDe(dataSet_);
    MontaListaChaves();
    if (listaChavesAtiva_ && cdsChaves_->Locate(u"PK"_s, pk))
        CarregaRegistroDaLista(false, false);
}

// ---------------------------------------------------------------------------------------------
// Grid popup

void TCvToolBar::MontaMenuGrid() {
    menuGrid_->clear();
    if (!grid_) return;
    menuGrid_->addAction(u"Salva Configuração"_s, this, [this] {
        if (grid_) configuracao_->GravaGrid(grid_, true);
    });
    menuGrid_->addAction(u"Carrega Configuração"_s, this, [this] {
        if (grid_) configuracao_->CarregaGrid(grid_, true);
        ReabreMenuGrid();
    });
    menuGrid_->addSeparator();
    // One checkable item for each column title; the title is also the key by which the handler
    // finds the column again.
    for (const auto& [titulo, visivel] : grid_->TitulosColunas()) {
        QAction* item = menuGrid_->addAction(titulo);
        item->setCheckable(true);
        item->setChecked(visivel);
        connect(item, &QAction::triggered, this, [this, item](bool marcado) {
            if (!grid_) return;
            QString titulo = item->text();
            // The marker for a menu shortcut letter can appear in the item's text and would keep
            // the title from matching.
            titulo.remove(QLatin1Char('&'));
            grid_->SetColunaVisivelPorTitulo(titulo, marcado);
            // several columns are switched in a row
            ReabreMenuGrid();
        });
    }
}

void TCvToolBar::ReabreMenuGrid() {
    // once the menu has closed after the click, at the point where the user opened it
    QTimer::singleShot(0, menuGrid_, [this] {
        // The menu is the context of the timer, so nothing runs if it is destroyed first; the grid
        // can still go away in between and is tested by itself.
        if (grid_) menuGrid_->popup(pontoMenuGrid_);
    });
}

// ---------------------------------------------------------------------------------------------

void BloqueiaToolBarsDetalhe(QWidget* ToolBarMaster) {
    if (!ToolBarMaster) return;
    // Only the details that name this toolbar as their master are blocked, so two masters on one
    // form do not disturb each other.
    for (TCvCustomToolBarDetalhe* d : DetalhesDoForm(ToolBarMaster->window()))
        if (d->ToolBarMaster() == ToolBarMaster) d->BloqueiaEdicao();
}

void LiberaToolBarsDetalhe(QWidget* ToolBarMaster) {
    if (!ToolBarMaster) return;
    // The counterpart of BloqueiaToolBarsDetalhe: it puts the details in the same state that
    // ModoEdicao gives them when the master starts an edit.
    for (TCvCustomToolBarDetalhe* d : DetalhesDoForm(ToolBarMaster->window()))
        if (d->ToolBarMaster() == ToolBarMaster) d->ModoConsulta(true);
}
