/*
 * Implements the maintenance toolbar's buttons, which register themselves in their toolbar and act
 * on its dataset. A click runs the form's handler, which may interrupt the process through a flag
 * kept by the button, then does the button's own work and fires the after-click event. Estado is 1
 * while inserting and 2 while changing: the insert and change buttons set it, the save and cancel
 * buttons read it to decide how editing ends. Save and deletion follow one order on the server:
 * begin, save point, apply, commit, with an undo that puts the change log back.
 */
#include "components/CLibBotoesToolBar.h"

#include "components/CLibDbGrid.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/FLibPesquisa.h"
#include "components/LibFuncoesControls.h"
#include "components/LibMensagemComponentes.h"
#include "components/LibMudaFoco.h"
#include "framework/FLibAguardeProcessando.h"
#include "framework/LibImagens.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "framework/LibCursorEspera.h"

#include <QTime>
#include <QApplication>
#include <QKeyEvent>
#include <QScopeGuard>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Gives 0 when there is no dataset, no row, no PK field or a null key, and the callers read 0 as
// no record.
int PkDe(const TClientDataSet* ds) {
    if (!ds || !ds->Active() || ds->IsEmpty()) return 0;
    TField* f = ds->FindField(u"PK");
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

bool Vazio(const TClientDataSet* ds) {
    return !ds || !ds->Active() || ds->IsEmpty();
}

// The program's own exceptions carry a QString message; other standard ones carry bytes, read here
// as UTF-8.
void MostraExcecao(const std::exception& e) {
    if (auto* ex = dynamic_cast<const Exception*>(&e))
        MensagemComponente(ex->Message(), 1, 2);
    else
        MensagemComponente(QString::fromUtf8(e.what()), 1, 2);
}

const QString kTabelaVazia =
    u"Esta operação não poderá ser realizada, pois a Tabela encontra-se vazia"_s;

} // namespace

// ---------------------------------------------------------------------------------------------

TCustomButton::TCustomButton(QWidget* parent, uint8_t Imagem, const QString& Dica, bool Habilitado)
    : QPushButton(parent) {
    setFixedSize(31, 31);
    setCursor(Qt::PointingHandCursor);
    setToolTip(Dica);
    setEnabled(Habilitado);
    AtribuiImagem(this, Imagem);
    if (auto* tb = qobject_cast<TCvCustomToolBar*>(parent)) tb->AdicionaBotao(this);
    // a failure of the click (the server gone mid-save) is shown; the form keeps what was typed
    connect(this, &QPushButton::clicked, this, [this] { ExecutaAcaoUsuario([this] { Click(); }); });
}

// Null when the parent is not a TCvToolBar, so the clicks test the result before using it.
TCvToolBar* TCustomButton::ToolBar() const {
    return qobject_cast<TCvToolBar*>(parentWidget());
}

void TCustomButton::ExecutaHandlerForm() {
    // Cleared before the handler runs, so an interruption left by an earlier click cannot stop
    // this one. A click must call this before it relies on ProcessoInterrompido.
    processoInterrompido_ = false;
    if (OnClick) OnClick(this);
}

void TCustomButton::DisparaAfterClick() {
    if (OnAfterClick) OnAfterClick(this);
}

void TCustomButton::Click() {
    ExecutaHandlerForm();
}

void TCustomButton::keyPressEvent(QKeyEvent* e) {
    // Up and Down leave the toolbar for the next or the previous field of the form outside it
    if (e->key() == Qt::Key_Down || e->key() == Qt::Key_Up) {
        // The focus is put on this button first, so the move out of the toolbar starts from it.
        if (window()->focusWidget() != this) setFocus(Qt::OtherFocusReason);
        MudaFocoForaToolBar(window(), e->key() == Qt::Key_Down, false);
        // Accepting and returning keeps the arrow from QPushButton, whose own handling could move
        // the focus again.
        e->accept();
        return;
    }
    QPushButton::keyPressEvent(e);
}

// Defines one constructor per button. The object name is the class name without its first letter,
// so TBtnGrava is named BtnGrava, and the toolbar member given as Slot is pointed at the new
// button. Hab is the initial enabled state: save and cancel start disabled because no record is
// being edited yet.
#define CV_BOTAO(Classe, Slot, Img, Dica, Hab)                                                               \
    Classe::Classe(QWidget* parent) : TCustomButton(parent, Img, QString::fromUtf8(Dica), Hab) {                \
        setObjectName(QString::fromLatin1(#Classe).mid(1));                                                       \
        if (auto* tb = qobject_cast<TCvToolBar*>(parent)) tb->Slot = this;                                   \
    }

CV_BOTAO(TBtnGrava, BotaoGrava, imGrava, "Grava - [Alt + G]", false)
CV_BOTAO(TBtnCancela, BotaoCancela, imCancela, "Cancela - [Alt + C]", false)
CV_BOTAO(TBtnInclue, BotaoInclue, imInclue, "Inclue - [Alt + I]", true)
CV_BOTAO(TBtnAltera, BotaoAltera, imAltera, "Altera - [Alt + A]", true)
CV_BOTAO(TBtnExclue, BotaoExclue, imExclue, "Exclue - [Alt + E]", true)
CV_BOTAO(TBtnPrimeiro, BotaoPrimeiro, imPrimeiro, "Primeiro - [Alt + P]", true)
CV_BOTAO(TBtnUltimo, BotaoUltimo, imUltimo, "Ultimo - [Alt + U]", true)
CV_BOTAO(TBtnImprime, BotaoImprime, imImprime, "Imprime - [Alt + M]", true)
CV_BOTAO(TBtnPesquisa, BotaoPesquisa, imPesquisa, "Pesquisa - [Alt + S]", true)
CV_BOTAO(TBtnEdit, BotaoEdit, imEdit, "Edit-Exibe um único registro - [Alt + D]", true)
CV_BOTAO(TBtnGrid, BotaoGrid, imGrid, "Grid-Exibe vários registros - [Alt + R]", true)
CV_BOTAO(TBtnAtualiza, BotaoAtualiza, imAtualiza, "Atualiza Tabela - [Alt + T]", true)
CV_BOTAO(TBtnRetornaRegistro, BotaoRetornaRegistro, imRetornaRegistro,
         "Retorno Registro Atual - [Shift + ESC]", true)
CV_BOTAO(TBtnFiltro, BotaoFiltro, imFiltroOff, "Filtra Registros - [Alt + F]", true)
#undef CV_BOTAO

TBtnAnterior::TBtnAnterior(QWidget* parent)
    : TCustomButton(parent, imAnterior, u"Anterior - [Alt + N]"_s, true) {
    setObjectName(u"BtnAnterior"_s);
    if (auto* tb = qobject_cast<TCvToolBar*>(parent)) {
        tb->BotaoAnterior = this;
        // OtimizaSelect is read once, at construction, so the toolbar must have it set before its
        // buttons are created for it to count here.
        setEnabled(!tb->OtimizaSelect);
    }
}

TBtnPosterior::TBtnPosterior(QWidget* parent)
    : TCustomButton(parent, imPosterior, u"Posterior - [Alt + O]"_s, true) {
    setObjectName(u"BtnPosterior"_s);
    if (auto* tb = qobject_cast<TCvToolBar*>(parent)) {
        tb->BotaoPosterior = this;
        setEnabled(!tb->OtimizaSelect);
    }
}

TBtnPesquisa::~TBtnPesquisa() {
    // The search window is created at the first click and kept between clicks. Deleting a null
    // pointer does nothing, so a button never clicked needs no test.
    delete libPesquisa_;
}

// ---------------------------------------------------------------------------------------------

void TBtnGrava::TransacaoGravacao(TCvToolBar* tb) {
    // The caller has already checked that there is a dataset. The outcome goes back to Click
    // through the interruption flag alone: set means that nothing was committed.
    TClientDataSet& ds = *tb->DataSet();
    TCvAcessoDados* a = tb->AcessoDados();
    CursorEspera cursor;
    // The change log as it was before the apply: an apply that succeeded merges it, so when a
    // later step fails and the server rolls back, the log comes back and a second "Grava" sends
    // the same changes again (instead of nothing, reported as saved).
    std::optional<TSavePoint> antes;
    // Tells the undo whether the log was merged. Only then is the save point needed, since an
    // apply that refused rows still holds its changes.
    bool aplicado = false;
    // Each recovery step catches its own failure, so a server that cannot roll back does not
    // prevent the log from being restored.
    auto desfaz = [&] {
        try {
            a->RollBackTransacao(ds);
        } catch (const std::exception& e) {
            MostraExcecao(e);
        }
        if (aplicado && antes && ds.Active()) {
            try {
                ds.RestoreSavePoint(*antes, true);
            } catch (const std::exception& e) {
                MostraExcecao(e);
            }
        }
        // the user stays on the record to correct it
        if (ds.Active() && ds.State() == dsBrowse && !ds.IsEmpty()) ds.Edit();
        if (AfterRollBack) AfterRollBack(this);
    };
    try {
        if (!a) throw Exception(u"Sem conexão com o servidor."_s);
        a->IniciaTransacao(ds);
        if (ds.Active()) antes = ds.SavePoint();
        const int erros = a->AplicaAlteracoes(ds);
        if (erros == 0) {
            // Set before BeforeCommit runs: that handler may throw or interrupt, and in both cases
            // the undo must know that the log was already merged.
            aplicado = true;
            if (BeforeCommit) BeforeCommit(this);
            // BeforeCommit can veto the save by interrupting the process. The flag is then already
            // set, which is why this branch does not set it.
            if (ProcessoInterrompido())
                desfaz();
            else
                a->CommitTransacao(ds);
        } else {
            desfaz();
            InterrompeProcesso();
        }
    } catch (const std::exception& e) {
        // The undo comes before the message, so the server's transaction does not stay open while
        // the user reads it.
        desfaz();
        InterrompeProcesso();
        MostraExcecao(e);
    }
}

// Works in stages, each skipped once the process is interrupted: the form's handler, the typed
// text, the validation, OnBeforePost, the post and the server transaction. An interrupted save
// returns before the switch to browsing, so the user can correct the record and save again.
void TBtnGrava::Click() {
    ExecutaHandlerForm();
    TCvToolBar* tb = ToolBar();
    if (!ProcessoInterrompido() && tb && tb->DataSet()) {
        TClientDataSet* ds = tb->DataSet();
        // the text typed in the focused control reaches its field before the checks read it
        if (ds->Active() && (ds->State() == dsEdit || ds->State() == dsInsert)) ds->UpdateRecord();
        if (!ValidaControles(tb->PanelDados)) InterrompeProcesso();
        if (!ProcessoInterrompido()) {
            if (OnBeforePost) OnBeforePost(this);
            if (!ProcessoInterrompido()) {
                TClientDataSet* ds = tb->DataSet();
                try {
                    // The state is read again because OnBeforePost may have posted or cancelled
                    // the record itself.
                    if (ds->State() == dsEdit || ds->State() == dsInsert) ds->Post();
                } catch (const std::exception& e) {
                    MostraExcecao(e);
                    InterrompeProcesso();
                }
            }
            // A virtual dataset ends at the post; its changes stay local and no transaction is
            // opened.
            if (!ProcessoInterrompido() && !tb->DataSetVirtual) TransacaoGravacao(tb);
        }
        if (!ProcessoInterrompido() && tb->Estado == 2) tb->ModoConsulta();
    }
    if (ProcessoInterrompido() || !tb) return;
    // Copied because the calls below may change Estado, while the batch insertion at the end still
    // has to know that this was an insertion.
    const uint8_t estado = tb->Estado;
    // An inserted record is looked up by its new key; otherwise the current one is reloaded.
    if (estado == 1)
        tb->PosicionaRegistro(PkDe(tb->DataSet()), true);
    else
        tb->RecarregaRegistroAtual();
    // Browsing is restored even when the after-click handler throws. The exception then goes on to
    // the wrapper around the click, which shows it.
    try {
        DisparaAfterClick();
    } catch (...) {
        tb->ModoConsulta();
        throw;
    }
    tb->ModoConsulta();
    tb->MostraSituacao(u"Registro gravado às %1."_s.arg(QTime::currentTime().toString(u"hh:mm:ss"_s)));
    // With InclusaoEmLote a saved insertion starts the next one at once. The flag is tested again
    // because the after-click handler may have interrupted the process to stop the series.
    if (!ProcessoInterrompido() && estado == 1 && tb->InclusaoEmLote && tb->BotaoInclue)
        tb->BotaoInclue->Click();
}

void TBtnCancela::Click() {
    // Any answer other than 6 leaves the edit as it was, before the form's handler has run.
    if (MensagemComponente(u"Deseja Cancelar a Operação ?"_s, 3, 1) != 6) return;
    ExecutaHandlerForm();
    if (ProcessoInterrompido()) return;
    TCvToolBar* tb = ToolBar();
    if (!tb) return;
    TClientDataSet* ds = tb->DataSet();
    if (ds && (tb->Estado == 1 || tb->Estado == 2)) {
        const uint8_t estado = tb->Estado;
        if (tb->DataSetVirtual)
            ds->Cancel();
        else if (ds->Active()) {
            // Two levels are undone: Cancel drops the row still being typed, and CancelUpdates
            // drops changes already posted to the log, such as those of a save the server refused.
            if (ds->State() == dsEdit || ds->State() == dsInsert) ds->Cancel();
            ds->CancelUpdates();
        }
        // never leave the cancelled empty record on the panel
        if (estado == 1 && tb->OtimizaSelect) {
            if (tb->ListaChavesAtiva())
                tb->CarregaRegistroChave(false, false);
            else
                tb->ReabreDataSet();
        }
    }
    tb->ModoConsulta();
    if (!ProcessoInterrompido()) DisparaAfterClick();
}

void TBtnInclue::Click() {
    TCvToolBar* tb = ToolBar();
    // The right is checked before the form's handler, so a refused user sets off none of the
    // form's code.
    if (tb && !tb->VerificaDireitoOperacao(1)) return;
    ExecutaHandlerForm();
    if (ProcessoInterrompido() || !tb) return;
    TClientDataSet* ds = tb->DataSet();
    if (ds && ds->Active()) {
        // Leftovers of an earlier edit are dropped first, or the next save would send them along
        // with the new record.
        if (!tb->DataSetVirtual) {
            if (ds->State() == dsEdit || ds->State() == dsInsert) ds->Cancel();
            ds->CancelUpdates();
        }
        ds->Append();
        tb->Estado = 1;
        if (!ProcessoInterrompido()) tb->ModoEdicao();
    }
    if (!tb->Generator.trimmed().isEmpty() && ds && ds->State() == dsInsert) {
        // A key of 0 means failure, whether the generator raised an error, there is no server
        // access or 0 came back. The insertion is then cancelled instead of leaving a record
        // without its key.
        int pk = 0;
        try {
            pk = tb->AcessoDados() ? tb->AcessoDados()->LeGenerator(tb->Generator.trimmed()) : 0;
        } catch (const std::exception& e) {
            MostraExcecao(e);
        }
        if (pk == 0) {
            ds->Cancel();
            InterrompeProcesso();
            tb->ModoConsulta();
            return;
        }
        // The key is in the record from the start, so the save can later find the row by it.
        if (TField* f = ds->FindField(u"PK")) f->SetAsInteger(pk);
    }
    DisparaAfterClick();
}

void TBtnAltera::Click() {
    TCvToolBar* tb = ToolBar();
    // The tests stop at the first failure: the right is asked before the dataset is touched, and a
    // reload that returns false abandons the change.
    if (!tb || !tb->VerificaDireitoOperacao(2) || !tb->DataSet() || !tb->RecarregaRegistroAtual()) return;
    TClientDataSet* ds = tb->DataSet();
    if (Vazio(ds)) {
        MensagemComponente(kTabelaVazia, 2, 2);
        return;
    }
    ExecutaHandlerForm();
    if (ProcessoInterrompido()) return;
    // Tested again because the form's handler may have reopened or emptied the dataset.
    if (Vazio(ds)) {
        MensagemComponente(
            u"Esta operação não poderá ser realizada, pois o Registro não foi localizado."_s, 2,
            2);
        InterrompeProcesso();
    } else {
        // Pending changes are dropped so that the save sends only this edit.
        if (!tb->DataSetVirtual) ds->CancelUpdates();
        ds->Edit();
    }
    if (ProcessoInterrompido()) return;
    tb->Estado = 2;
    tb->ModoEdicao();
    DisparaAfterClick();
}

void TBtnExclue::TransacaoExclusao(TCvToolBar* tb) {
    // Expects the record to be already deleted in the local dataset; this sends that deletion and,
    // on failure, brings the record back.
    TClientDataSet& ds = *tb->DataSet();
    TCvAcessoDados* a = tb->AcessoDados();
    CursorEspera cursor;
    // as in the save: a deletion applied and then rolled back gets its change log back first
    std::optional<TSavePoint> antes;
    bool aplicado = false;
    auto desfaz = [&] {
        // The order matters. The save point brings back the log with the deletion still in it, and
        // CancelUpdates then reverses that deletion. The other way round there would be nothing to
        // cancel, since a successful apply has merged the log.
        if (aplicado && antes && ds.Active()) {
            try {
                ds.RestoreSavePoint(*antes, true);
            } catch (const std::exception& e) {
                MostraExcecao(e);
            }
        }
        ds.CancelUpdates(); // the deleted record comes back
        try {
            if (a) a->RollBackTransacao(ds);
        } catch (const std::exception& e) {
            MostraExcecao(e);
        }
        if (AfterRollBack) AfterRollBack(this);
        // Tells Click that the deletion did not stand, so it returns to the record and keeps its
        // key in the list.
        InterrompeProcesso();
    };
    try {
        // Thrown inside the try so that a missing connection goes through the same undo as a
        // failed apply.
        if (!a) throw Exception(u"Sem conexão com o servidor."_s);
        a->IniciaTransacao(ds);
        if (ds.Active()) antes = ds.SavePoint();
        if (a->AplicaAlteracoes(ds) != 0) {
            desfaz();
            return;
        }
        aplicado = true;
        if (BeforeCommit) BeforeCommit(this);
        if (ProcessoInterrompido())
            desfaz();
        else
            a->CommitTransacao(ds);
    } catch (const std::exception& e) {
        desfaz();
        MostraExcecao(e);
    }
}

void TBtnExclue::Click() {
    TCvToolBar* tb = ToolBar();
    if (!tb || !tb->VerificaDireitoOperacao(3)) return;
    // a deletion authorised by another user is over when the click is, done or not
    const struct TFimExclusao {
        TCvToolBar* tb;
        // As a destructor it runs on every return and exception below. It is declared after the
        // check of the right, so a refused click does not reach it.
        ~TFimExclusao() { tb->EncerraOperacaoAutorizada(); }
    } fim{tb};
    if (!tb->DataSet() || !tb->RecarregaRegistroAtual()) return;
    TClientDataSet* ds = tb->DataSet();
    if (Vazio(ds)) {
        MensagemComponente(kTabelaVazia, 2, 2);
    } else {
        ExecutaHandlerForm();
        if (!ProcessoInterrompido() && MensagemComponente(u"Confirma Exclusão"_s, 3, 1) == 6) {
            {
                // the bound controls follow the dataset again whatever happens below (a refused
                // delete, the server gone): else they would show one record while the buttons act
                // on another
                ds->DisableControls();
                const auto religa = qScopeGuard([ds] { ds->EnableControls(); });
                if (!tb->DataSetVirtual) ds->CancelUpdates();
                // Read before Delete, which moves the dataset to another record.
                const int pk = PkDe(ds);
                ds->Delete();
                if (!ProcessoInterrompido() && !tb->DataSetVirtual) TransacaoExclusao(tb);
                // a deletion undone leaves the user on the record it tried to delete
                if (ProcessoInterrompido() && pk != 0 && ds->Active()) ds->Locate(u"PK"_s, pk);
                // The key leaves the list only when the deletion stood; removed earlier, a record
                // whose deletion was undone would be missing from the list.
                if (!ProcessoInterrompido() && tb->ListaChavesAtiva()) tb->RemoveChaveAtual();
            }
            // With OtimizaSelect the record to show is loaded again, from the key list when one is
            // active and by reopening otherwise. This is outside the inner block, so the bound
            // controls already follow the dataset.
            if (tb->OtimizaSelect) {
                if (tb->ListaChavesAtiva())
                    tb->CarregaRegistroDaLista(false, false);
                else
                    tb->ReabreDataSet();
            }
        }
    }
    if (!ProcessoInterrompido()) DisparaAfterClick();
}

// The four navigation buttons only place the toolbar's own move between the form's handler and the
// after-click event; which record comes next is decided by the toolbar.
void TBtnPrimeiro::Click() {
    ExecutaHandlerForm();
    if (ProcessoInterrompido() || !ToolBar()) return;
    ToolBar()->Primeiro();
    DisparaAfterClick();
}

void TBtnUltimo::Click() {
    ExecutaHandlerForm();
    if (ProcessoInterrompido() || !ToolBar()) return;
    ToolBar()->Ultimo();
    DisparaAfterClick();
}

void TBtnAnterior::Click() {
    ExecutaHandlerForm();
    if (ProcessoInterrompido() || !ToolBar()) return;
    if (ToolBar()->DataSet()) ToolBar()->Anterior();
    DisparaAfterClick();
}

void TBtnPosterior::Click() {
    ExecutaHandlerForm();
    if (ProcessoInterrompido() || !ToolBar()) return;
    if (ToolBar()->DataSet()) ToolBar()->Posterior();
    DisparaAfterClick();
}

// The printing itself belongs to the form's handlers; the button adds the check of the right and
// the order of the events.
void TBtnImprime::Click() {
    if (ToolBar() && !ToolBar()->VerificaDireitoOperacao(5)) return;
    ExecutaHandlerForm();
    if (!ProcessoInterrompido()) DisparaAfterClick();
}

void TBtnPesquisa::Click() {
    // One window serves all clicks, so its settings are filled in again each time below.
    if (!libPesquisa_) libPesquisa_ = new TLibPesquisa(this);
    ExecutaHandlerForm();
    if (ProcessoInterrompido()) return;
    TCvToolBar* tb = ToolBar();
    if (!tb) return;
    if (TClientDataSet* ds = tb->DataSet()) {
        bool filtroAtivo = false;
        // Without a filter button the cast gives null and the search is told that no filter is
        // active.
        if (auto* f = dynamic_cast<TBtnFiltro*>(tb->BotaoFiltro)) filtroAtivo = f->TemFiltro();
        TCvAcessoDados* a = tb->AcessoDados();
        libPesquisa_->Acesso = a;
        libPesquisa_->SqlPesquisa = a ? a->PegaSql(*ds) : QString();
        libPesquisa_->DataSetOrigem = ds;
        libPesquisa_->TipoPesquisa = tb->TipoPesquisa;
        libPesquisa_->CamposPesquisa = tb->CamposPesquisa;
        libPesquisa_->FiltroAtivo = filtroAtivo;
        // When installed, MostraPesquisa takes the place of the modal window. It must return with
        // the choice made, since PkSelecionado is read right after it.
        if (MostraPesquisa)
            MostraPesquisa(libPesquisa_);
        else
            libPesquisa_->exec();
        tb->LocalizaRegistro(libPesquisa_->PkSelecionado);
    }
    DisparaAfterClick();
}

void TBtnEdit::Click() {
    TCvToolBar* tb = ToolBar();
    // Outside grid mode the click does nothing, not even the form's handler.
    if (!tb || !tb->ModoGrid) return;
    ExecutaHandlerForm();
    if (ProcessoInterrompido()) return;
    tb->ModoGrid = false;
    setEnabled(false);
    if (tb->BotaoGrid) tb->BotaoGrid->setEnabled(true);
    if (tb->PanelDados) tb->PanelDados->show();
    if (tb->Grid()) tb->Grid()->hide();
    TClientDataSet* ds = tb->DataSet();
    // A record being inserted or changed is not reloaded, which would put what was typed at risk.
    if (ds && !(ds->State() == dsEdit || ds->State() == dsInsert)) tb->RecarregaRegistroAtual();
    if (QWidget* w = PrimeiroControleFoco(tb)) w->setFocus();
    DisparaAfterClick();
}

void TBtnGrid::Click() {
    ExecutaHandlerForm();
    TCvToolBar* tb = ToolBar();
    if (ProcessoInterrompido() || !tb || !tb->Grid() || tb->ModoGrid) return;
    if (tb->BotaoEdit) tb->BotaoEdit->setEnabled(true);
    // With no key list active the records are refreshed before the grid appears. Going through the
    // button, when there is one, also runs the form's handlers attached to it.
    if (!tb->ListaChavesAtiva()) {
        if (tb->BotaoAtualiza)
            tb->BotaoAtualiza->Click();
        else
            tb->Atualiza();
    }
    setEnabled(false);
    tb->Grid()->show();
    if (tb->PanelDados) tb->PanelDados->hide();
    tb->ModoGrid = true;
    if (tb->Grid()->isEnabled()) tb->Grid()->setFocus();
    DisparaAfterClick();
}

void TBtnAtualiza::Click() {
    ExecutaHandlerForm();
    TCvToolBar* tb = ToolBar();
    if (ProcessoInterrompido() || !tb) return;
    AguardeProcessando(tb->FormOwner(), u"Atualizando registros."_s, [tb] { tb->Atualiza(); });
    DisparaAfterClick();
}

void TBtnRetornaRegistro::Click() {
    TCvToolBar* tb = ToolBar();
    if (!tb) return;
    ExecutaHandlerForm();
    if (ProcessoInterrompido()) return;
    // In grid mode with a key list the selected row is the list's, so the key is taken from there,
    // otherwise from the form's dataset. It is stored before the after-click event, whose handler
    // can use it or still interrupt and keep the form open.
    tb->PkRetorno = tb->ModoGrid && tb->ListaChavesAtiva() ? PkDe(&tb->CDSChaves()) : PkDe(tb->DataSet());
    DisparaAfterClick();
    if (!ProcessoInterrompido())
        if (QWidget* f = tb->FormOwner()) f->close();
}

// The form answers through the second argument; with no handler installed the answer is that there
// is no filter.
bool TBtnFiltro::TemFiltro() {
    bool filtrado = false;
    if (OnTemFiltro) OnTemFiltro(this, filtrado);
    return filtrado;
}

void TBtnFiltro::Click() {
    TCvToolBar* tb = ToolBar();
    if (!tb) return;
    ExecutaHandlerForm();
    bool alterado = false;
    if (OnSelecionaFiltro) OnSelecionaFiltro(this, alterado);
    if (alterado) {
        TClientDataSet* ds = tb->DataSet();
        if (ds && tb->AcessoDados()) {
            // a reopen that fails (the server gone) still gives the bound controls back to the
            // dataset: disabled for the form's life they would show a record the buttons do not
            // act on
            ds->DisableControls();
            const auto religa = qScopeGuard([ds] { ds->EnableControls(); });
            if (Vazio(ds))
                tb->AcessoDados()->AbreTipoSelect(*ds, maUltimo, 0);
            else {
                // Tries to stay on the same record under the new filter: a key of 57 reopens by
                // key with 57, while a key of 0 opens the last record.
                const int pk = PkDe(ds);
                tb->AcessoDados()->AbreTipoSelect(*ds, pk != 0 ? maPorPk : maUltimo, pk);
            }
        }
        if (tb->ModoGrid && tb->BotaoAtualiza) tb->BotaoAtualiza->Click();
    }
    // Asked on every click, even when the selection did not change, so the icon and the title
    // follow the form's real state.
    const bool filtro = TemFiltro();
    AtribuiImagem(this, filtro ? imFiltroOn : imFiltroOff);
    if (QWidget* f = tb->FormOwner()) {
        // The title is remembered only while it carries no filter mark; otherwise a second filter
        // would add the mark twice. "Clientes" becomes "Clientes - *** Filtro Ativo ***" and goes
        // back to "Clientes" when the filter is removed.
        if (!f->windowTitle().contains(u"*** Filtro"_s)) TituloOriginal = f->windowTitle();
        f->setWindowTitle(filtro ? TituloOriginal + u" - *** Filtro Ativo ***"_s
                                 : TituloOriginal);
    }
    DisparaAfterClick();
}

// No pointer is kept here: each button has the toolbar as its parent, which deletes it, and its
// constructor stores it in the toolbar's member. The toolbar's options read by those constructors
// must be set before this call.
void CriaBotoesToolBar(TCvToolBar* tb) {
    new TBtnGrava(tb);
    new TBtnCancela(tb);
    new TBtnInclue(tb);
    new TBtnAltera(tb);
    new TBtnExclue(tb);
    new TBtnPrimeiro(tb);
    new TBtnAnterior(tb);
    new TBtnPosterior(tb);
    new TBtnUltimo(tb);
    new TBtnImprime(tb);
    new TBtnPesquisa(tb);
    new TBtnEdit(tb);
    new TBtnGrid(tb);
    new TBtnAtualiza(tb);
    new TBtnRetornaRegistro(tb);
    new TBtnFiltro(tb);
}
