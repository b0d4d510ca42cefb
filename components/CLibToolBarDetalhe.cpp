/*
 * Drives the editing of detail rows in a client dataset from a toolbar placed beside the row's
 * controls. A button click runs the form's own handler first, which may interrupt it, then acts on
 * the dataset and switches the toolbar between browse and edit mode, enabling and disabling
 * buttons, controls and grid to match. Opening a row first copies the existing rows for the
 * duplicate-key check, and altering one also takes a savepoint that cancelling restores. When
 * focus leaves the group box during an edit, the pending row is settled by clicking save or cancel
 * in code. Saving validates the controls before it posts and renumbers.
 */
#include "components/CLibToolBarDetalhe.h"

#include "components/CLibCustomComboBox.h"
#include "components/LibFuncoesControls.h"
#include "components/LibMudaFoco.h"
#include "components/LibMensagemComponentes.h"
#include "components/LibVisibilidadeControles.h"
#include "framework/FLibMsg.h"
#include "framework/LibImagens.h"
#include "framework/LibRespostaDialogo.h"
#include "platform/dataset/ClientDataSet.h"

#include <QApplication>
#include <QChildEvent>
#include <QFocusEvent>
#include <QHash>
#include <algorithm>
#include <climits>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QScrollArea>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// Entries are trimmed and blank ones dropped, so "A; ;B" gives A and B. A blank list gives an
// empty result, which the callers test for.
QStringList CamposDe(const QString& lista) {
    QStringList r;
    for (const QString& c : lista.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!c.trimmed().isEmpty()) r << c.trimmed();
    return r;
}

// "&Sim" 1, "&Não" 2, "&Cancela" 3 (0 for Esc / closed): a three-button question.
int PerguntaTresBotoes(const QString& texto) {
    TPerguntaDialogo p;
    p.Dialogo = u"MensagemBotoes"_s;
    p.Titulo = u"Atenção"_s;
    p.Texto = texto;
    p.Tipo = 3;
    p.Botoes = {u"&Sim"_s, u"&Não"_s, u"&Cancela"_s};
    // An answer supplied here is returned as it is and no message box is shown.
    if (std::optional<int> r = PerguntaRespondedor(p)) return *r;
    QMessageBox caixa(QMessageBox::Question, p.Titulo, texto);
    QAbstractButton* sim = caixa.addButton(p.Botoes[0], QMessageBox::YesRole);
    QAbstractButton* nao = caixa.addButton(p.Botoes[1], QMessageBox::NoRole);
    caixa.addButton(p.Botoes[2], QMessageBox::RejectRole);
    caixa.exec();
    if (caixa.clickedButton() == sim) return 1;
    if (caixa.clickedButton() == nao) return 2;
    // Whatever is neither of the first two buttons ends here. VerificaAlteracaoPendente acts on 1
    // and 2 and takes any other answer as staying in the row.
    return 3;
}

} // namespace

// ---------------------------------------------------------------------------------------------

TCvCustomToolBarDetalhe::TCvCustomToolBarDetalhe(QWidget* parent)
    : TCvCustomToolBar(parent), copiaDetalhe_(std::make_unique<TClientDataSet>()) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(1);
    setMinimumWidth(190);
    setFixedHeight(30);
}

// Destroying the unique_ptr members needs their complete types, which the includes above supply.
TCvCustomToolBarDetalhe::~TCvCustomToolBarDetalhe() = default;

// An empty DataField falls back to the control's own "DataField" property. The key field also
// becomes the duplicate-check list, but only when CamposValidacao is still empty, so a list set
// earlier by the form is kept.
void TCvCustomToolBarDetalhe::SetCampoChave(QWidget* Valor, const QString& DataField) {
    campoChave_ = Valor;
    dataFieldChave_ = DataField;
    if (!Valor) return;
    if (dataFieldChave_.isEmpty()) dataFieldChave_ = Valor->property("DataField").toString();
    if (CamposValidacao.isEmpty()) CamposValidacao = dataFieldChave_;
}

// The mode switches write DetalheEmEdicao on the master, so it has to be another toolbar. A
// refused value leaves the previous master in place.
void TCvCustomToolBarDetalhe::SetToolBarMaster(TCvCustomToolBar* Valor) {
    if (Valor == this) {
        MensagemComponente(u"A ToolBar Master não pode ser ela mesma"_s, 1, 2);
        return;
    }
    toolBarMaster_ = Valor;
}

// The old copy is destroyed here, so no reference to it may be held across this call. The pointer
// is filled in the constructor and replaced rather than cleared, so it can be dereferenced without
// a null check.
void TCvCustomToolBarDetalhe::RecriaCopiaDetalhe() {
    copiaDetalhe_ = std::make_unique<TClientDataSet>();
}

// With lTodos false the current row is left out, so that a row being altered is not reported as a
// duplicate of itself: standing on the second of three rows, the copy gets the first and the
// third. A closed dataset leaves a new, unfilled copy.
void TCvCustomToolBarDetalhe::PreencheCopiaDetalhe(bool lTodos) {
    RecriaCopiaDetalhe();
    if (!DataSet || !DataSet->Active()) return;
    DataSet->CopyStructureTo(*copiaDetalhe_);
    copiaDetalhe_->CreateDataSet();
    const TBookmark atual = DataSet->GetBookmark();
    // Bound controls would otherwise follow the cursor through every row. The position is put back
    // before they are enabled again.
    DataSet->DisableControls();
    for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
        if (!lTodos && DataSet->GetBookmark() == atual) continue;
        DataSet->CopyRecordTo(*copiaDetalhe_);
    }
    if (DataSet->BookmarkValid(atual)) DataSet->GotoBookmark(atual);
    DataSet->EnableControls();
}

// Works on the toolbar's parent, and does nothing without one. Both callers enable Grid after this
// call, so a grid inside the same parent still ends up enabled.
void TCvCustomToolBarDetalhe::DesabilitaControlesDetalhe() {
    if (QWidget* p = parentWidget())
        DesabilitaControles(p, {},
                            {&TCvButtonNavegaDetalhe::staticMetaObject, &QPushButton::staticMetaObject,
                             &TCvCustomToolBarDetalhe::staticMetaObject,
                             &TCvCustomGroupBoxDetalhe::staticMetaObject, &QTabWidget::staticMetaObject,
                             &QScrollArea::staticMetaObject},
                            true);
}

// Hooks the box's exit event on the first mode switch, keeping the handler the form had assigned
// by then and running it after the pending-row check, whatever the answer was. A handler assigned
// to OnExit later would replace this one and remove the check. The flag is set before the cast, so
// the parent is looked at only once.
void TCvCustomToolBarDetalhe::LigaGrupo() {
    if (ligadoGrupo_) return;
    ligadoGrupo_ = true;
    if (auto* g = qobject_cast<TCvGroupBoxDetalhe*>(parentWidget())) {
        auto proprio = g->OnExit;
        g->OnExit = [this, proprio](QObject* s) {
            VerificaAlteracaoPendente(false);
            if (proprio) proprio(s);
        };
    }
}

// Has to run before Edit(), because a point is taken only in dsBrowse. Any older point is dropped
// first, so in another state there is none and VoltaPontoAltera does nothing.
void TCvCustomToolBarDetalhe::MarcaPontoAltera() {
    pontoAltera_.reset();
    // taken with the row still posted: the point then holds the row as the user found it
    if (DataSet && DataSet->Active() && DataSet->State() == dsBrowse)
        pontoAltera_ = std::make_unique<TSavePoint>(DataSet->SavePoint());
}

void TCvCustomToolBarDetalhe::VoltaPontoAltera() {
    // Moving the point into a local uses it up, even when the restore throws or the dataset is
    // closed.
    const std::unique_ptr<TSavePoint> ponto = std::move(pontoAltera_);
    if (!ponto || !DataSet || !DataSet->Active()) return;
    try {
        DataSet->RestoreSavePoint(*ponto);
    } catch (const EDataSetError&) {
        // the rows were reopened or sent since: the cancel of the row's own fields is all there is
    }
}

void TCvCustomToolBarDetalhe::DescartaPontoAltera() {
    pontoAltera_.reset();
}

void TCvCustomToolBarDetalhe::ModoConsulta(bool lMantemFoco) {
    LigaGrupo();
    // Cleared before any focus moves below: VerificaAlteracaoPendente returns at once when it is
    // false, so those moves cannot raise the question about a row that is already settled.
    EditandoDetalhe = false;
    for (QWidget* b :
         {BotaoInclue, BotaoAltera, BotaoExclue, BotaoPrimeiro, BotaoAnterior, BotaoPosterior, BotaoUltimo})
        if (b) b->setEnabled(true);
    // The buttons were enabled just above because Qt does not give focus to a disabled widget.
    // VerificaAlteracaoPendente clears ContinuaInclusao while the user leaves the box, which keeps
    // this step from pulling the focus back to the toolbar.
    if (ContinuaInclusao && !lMantemFoco) {
        if (BotaoInclue)
            BotaoInclue->setFocus();
        else if (BotaoAltera)
            BotaoAltera->setFocus();
    }
    if (BotaoGrava) BotaoGrava->setEnabled(false);
    if (BotaoCancela) BotaoCancela->setEnabled(false);
    DesabilitaControlesDetalhe();
    BloqueiaToolBarsDetalhe(this);
    if (Grid) Grid->setEnabled(true);
    Estado = 0;
    if (toolBarMaster_) toolBarMaster_->DetalheEmEdicao = false;
    if (OnAfterModoConsulta) OnAfterModoConsulta(this);
}

void TCvCustomToolBarDetalhe::ModoEdicao() {
    LigaGrupo();
    // Keeps the item number the row had when it was opened. The save button compares it with the
    // final number to decide whether to renumber; 0 stands for no item field.
    ValorCodigoItem = 0;
    if (!FieldCodigoItem.isEmpty() && DataSet && DataSet->FindField(FieldCodigoItem))
        ValorCodigoItem = DataSet->FieldByName(FieldCodigoItem)->AsInteger();
    EditandoDetalhe = true;
    QWidget* p = parentWidget();
    if (p) HabilitaControles(p, {}, {});
    if (Grid) Grid->setEnabled(false);
    if (p && window()) {
        // Only tab widgets whose nearest enclosing detail box is this toolbar's parent go back to
        // their first page; those in a box nested inside it are left alone. This comes before the
        // search for the first control to focus.
        for (QTabWidget* t : window()->findChildren<QTabWidget*>()) {
            QWidget* grupo = nullptr;
            for (QWidget* q = t->parentWidget(); q && !grupo; q = q->parentWidget())
                if (qobject_cast<TCvCustomGroupBoxDetalhe*>(q)) grupo = q;
            if (grupo == p && t->count() > 0) t->setCurrentIndex(0);
        }
    }
    if (p)
        if (QWidget* w = PrimeiroControleFoco(
                p, {&TCvCustomToolBarDetalhe::staticMetaObject, &QPushButton::staticMetaObject}))
            w->setFocus();
    if (BotaoGrava) BotaoGrava->setEnabled(true);
    if (BotaoCancela) BotaoCancela->setEnabled(true);
    // A button clicked with the mouse holds the focus: disabled, it would hand the focus on along
    // the chain out of the group, whose exit gives up the row just opened. It stays on "Grava".
    if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f) && BotaoGrava && f != BotaoGrava &&
                                                   f != BotaoCancela)
        BotaoGrava->setFocus();
    for (QWidget* b :
         {BotaoInclue, BotaoAltera, BotaoExclue, BotaoPrimeiro, BotaoAnterior, BotaoPosterior, BotaoUltimo})
        if (b) b->setEnabled(false);
    LiberaToolBarsDetalhe(this);
    if (toolBarMaster_) toolBarMaster_->DetalheEmEdicao = true;
    if (OnAfterModoEdicao) OnAfterModoEdicao(this);
    // Taken after OnAfterModoEdicao, so that defaults the form fills in there count as untouched.
    // For an altered row the list is empty, which switches off the comparison in
    // VerificaAlteracaoPendente.
    valoresAoIncluir_ = DataSet && DataSet->Active() && DataSet->State() == dsInsert ? ValoresLinha() : QVariantList();
}

// Needs a non-null DataSet. The values come in field order, so two lists taken from the same
// structure can be compared directly.
QVariantList TCvCustomToolBarDetalhe::ValoresLinha() const {
    QVariantList v;
    for (int i = 0; i < DataSet->FieldCount(); ++i)
        v << DataSet->Fields(i)->Value();
    return v;
}

// Ends in browse mode like ModoConsulta, but with include, alter and delete disabled too, leaving
// only navigation. Estado is 4 just while the controls are being disabled and is back to 0 before
// OnAfterModoConsulta runs.
void TCvCustomToolBarDetalhe::BloqueiaEdicao() {
    EditandoDetalhe = false;
    Estado = 4;
    for (QWidget* b : {static_cast<QWidget*>(BotaoInclue), static_cast<QWidget*>(BotaoAltera),
                       static_cast<QWidget*>(BotaoExclue), static_cast<QWidget*>(BotaoGrava),
                       static_cast<QWidget*>(BotaoCancela)})
        if (b) b->setEnabled(false);
    for (QWidget* b : {BotaoPrimeiro, BotaoAnterior, BotaoPosterior, BotaoUltimo})
        if (b) b->setEnabled(true);
    DesabilitaControlesDetalhe();
    BloqueiaToolBarsDetalhe(this);
    if (Grid) Grid->setEnabled(true);
    Estado = 0;
    if (toolBarMaster_) toolBarMaster_->DetalheEmEdicao = false;
    if (OnAfterModoConsulta) OnAfterModoConsulta(this);
}

// Returns false only when the user chooses to stay in the row. True means that nothing was being
// edited or that the question was settled with yes or no; whether the row was really closed shows
// in EditandoDetalhe, which ModoConsulta clears.
bool TCvCustomToolBarDetalhe::VerificaAlteracaoPendente(bool lSaindoDoForm) {
    descartouLinhaVazia_ = false;
    if (!EditandoDetalhe) return true;
    auto* grupo = qobject_cast<TCvCustomGroupBoxDetalhe*>(parentWidget());
    const QStringList campos = CamposDe(CamposValidacao);
    // If every field in CamposValidacao is null, the row counts as empty and is cancelled without
    // asking. With "A;B", a value in either field is enough to bring up the question. An empty
    // list proves nothing, so it starts as false.
    bool nadaDigitado = !campos.isEmpty() && DataSet;
    for (const QString& c : campos) {
        TField* f = DataSet ? DataSet->FindField(c) : nullptr;
        if (f && !f->IsNull()) nadaDigitado = false;
    }
    // a new row the form opened by itself (the next address of a chain) and the user never
    // touched holds only the form's defaults: there is nothing to save
    if (!nadaDigitado && DataSet && DataSet->Active() && DataSet->State() == dsInsert &&
        !valoresAoIncluir_.isEmpty()) {
        // Brings text still held in a control into its field, so that the comparison with the
        // opening values sees it.
        DataSet->UpdateRecord();
        nadaDigitado = ValoresLinha() == valoresAoIncluir_;
    }
    int resposta;
    if (nadaDigitado) {
        resposta = 2;
    } else {
        QString texto = u"As informações "_s;
        if (grupo && !grupo->title().isEmpty()) texto += u"de "_s + grupo->title();
        texto += u" não foram salvas. Deseja salvá-las ?"_s;
        resposta = PerguntaTresBotoes(texto);
    }
    if (resposta == 1 || resposta == 2) {
        const bool continua = ContinuaInclusao;
        // With ContinuaInclusao on, saving a new row clicks Inclue again and would open another
        // row for a user who is leaving the box. The form's setting is put back after the click.
        if (!lSaindoDoForm) ContinuaInclusao = false;
        // The row may have been posted while the toolbar still counts as editing. Reopening it
        // gives the save or cancel click an open row to work on.
        if (DataSet && DataSet->Active() && DataSet->State() == dsBrowse && !DataSet->IsEmpty())
            DataSet->Edit();
        if (resposta == 1) {
            if (BotaoGrava) {
                BotaoGrava->setFocus();
                BotaoGrava->Click();
            }
        } else if (BotaoCancela) {
            BotaoCancela->Click();
            // True only for a row dropped without a question, and only if the cancel went through:
            // a cancel interrupted by the form's handler never reaches ModoConsulta, so Estado is
            // still 1 or 2.
            descartouLinhaVazia_ = nadaDigitado && Estado == 0;
        }
        ContinuaInclusao = continua;
        return true;
    }
    if (!lSaindoDoForm && parentWidget())
        if (QWidget* w = PrimeiroControleFoco(
                parentWidget(), {&TCvCustomToolBarDetalhe::staticMetaObject, &QPushButton::staticMetaObject}))
            w->setFocus();
    return false;
}

// Makes the item numbers run 1..N again after a row was saved with a new number or, with
// NovoCodigo 0, after a deletion. Deleting the second of four rows leaves 1, 3, 4, which become 1,
// 2, 3. The index, position and controls are changed on the way and restored at the end, so an
// early return added in between would skip that.
void TCvCustomToolBarDetalhe::RenumeraItens(int NovoCodigo, int RecNoEditado) {
    if (FieldCodigoItem.isEmpty() || !DataSet || !DataSet->Active()) return;
    TClientDataSet& ds = *DataSet;
    ds.DisableControls();
    const QString indice = ds.IndexFieldNames();
    const TBookmark marca = ds.GetBookmark();
    ds.SetIndexFieldNames(FieldCodigoItem);
    TField* item = ds.FieldByName(FieldCodigoItem);
    // the moved row keeps its new number: its record is found by bookmark, not by position
    TBookmark editado;
    if (NovoCodigo != 0) {
        // Looks for the row with the new number at the position the caller gave, and failing that
        // at the bookmark the dataset stood on. If neither matches, editado stays empty and no row
        // gets preference among equal numbers.
        for (ds.First(); !ds.Eof(); ds.Next())
            if (item->AsInteger() == NovoCodigo && ds.RecNo() == RecNoEditado) editado = ds.GetBookmark();
        if (editado.IsEmpty())
            for (ds.First(); !ds.Eof(); ds.Next())
                if (item->AsInteger() == NovoCodigo && ds.GetBookmark() == marca) editado = ds.GetBookmark();
        // Bookmarks are collected before anything is changed, because posting a new item number
        // moves the row within the active index and would upset a walk with Next.
        std::vector<TBookmark> linhas;
        for (ds.First(); !ds.Eof(); ds.Next())
            linhas.push_back(ds.GetBookmark());
        // Makes room for the edited row by raising the others from the highest number down. With
        // 1, 2, 3, 4 and the last row changed to 2, the rows hold 1, 2, 2, 3: the 3 becomes 4, the
        // other 2 becomes 3, and the edited row keeps 2.
        if (NovoCodigo < int(linhas.size())) {
            for (auto it = linhas.rbegin(); it != linhas.rend(); ++it) {
                ds.GotoBookmark(*it);
                const int n = item->AsInteger();
                if (n < NovoCodigo) break;
                if (*it == editado) continue;
                ds.Edit();
                item->SetAsInteger(n + 1);
                ds.Post();
                if (n == NovoCodigo) break;
            }
        } else if (!linhas.empty()) {
            // The new number is at or past the row count. If four rows hold 1, 3, 4 and an edited
            // 9, the edited row is last and is left alone; the final pass then turns the numbers
            // into 1, 2, 3, 4.
            ds.GotoBookmark(linhas.back());
            if (linhas.back() != editado) {
                ds.Edit();
                item->SetAsInteger(item->AsInteger() + 1);
                ds.Post();
            }
        }
    }
    // numbers 1..N in item order (the edited row first among equals)
    std::vector<TBookmark> ordem;
    for (ds.First(); !ds.Eof(); ds.Next())
        ordem.push_back(ds.GetBookmark());
    // Each comparison moves the dataset's cursor to read the two numbers. This is harmless to the
    // sort, which works on the bookmark list, and no row is posted until the sort has finished.
    std::stable_sort(ordem.begin(), ordem.end(), [&](const TBookmark& a, const TBookmark& b) {
        ds.GotoBookmark(a);
        const int na = item->AsInteger();
        ds.GotoBookmark(b);
        const int nb = item->AsInteger();
        if (na != nb) return na < nb;
        return a == editado && b != editado;
    });
    int n = 1;
    for (const TBookmark& b : ordem) {
        ds.GotoBookmark(b);
        // Rows that already have the right number are not edited, so a list in order causes no
        // posts.
        if (item->AsInteger() != n) {
            ds.Edit();
            item->SetAsInteger(n);
            ds.Post();
        }
        ++n;
    }
    ds.SetIndexFieldNames(indice);
    // Goes back to the row that was current. If that row is gone, the one with the new number is
    // tried, then the first.
    if (ds.BookmarkValid(marca))
        ds.GotoBookmark(marca);
    else if (NovoCodigo == 0 || !ds.Locate(FieldCodigoItem, NovoCodigo))
        ds.First();
    ds.EnableControls();
}

// ---------------------------------------------------------------------------------------------

void TCvToolBarDetalhe::SetCampoChave(QWidget* Valor, const QString& DataField) {
    // The old control is unhooked before the base method overwrites campoChave_; afterwards it
    // could no longer be reached from here.
    if (auto* antigo = dynamic_cast<ICvControleCorvane*>(campoChave_.data()))
        if (antigo->Corvane()) antigo->Corvane()->ValidacaoDetalhe = nullptr;
    // The duplicate check hangs on ValidacaoDetalhe, which is reached through this interface, so a
    // control without it is refused. A null Valor passes both tests and just clears the key
    // control.
    if (Valor && !dynamic_cast<ICvControleCorvane*>(Valor)) {
        MensagemComponente(u"Este Componente não possui o Evento OnValida"_s, 1, 2);
        return;
    }
    // The field name must come from somewhere: either the argument or a DataField property the
    // control declares.
    if (Valor && DataField.isEmpty() && Valor->metaObject()->indexOfProperty("DataField") < 0) {
        MensagemComponente(u"Este Componente não possui a Propriedade DataField"_s, 1, 2);
        return;
    }
    TCvCustomToolBarDetalhe::SetCampoChave(Valor, DataField);
    if (auto* host = dynamic_cast<ICvControleCorvane*>(Valor))
        if (host->Corvane())
            host->Corvane()->ValidacaoDetalhe = [this](QObject* s, bool& v) { VerificaRepetido(s, v); };
}

// Compares the open row with the copy and not with DataSet itself, whose cursor has to stay on the
// row being edited. Inclue fills the copy with all rows, Altera with all but the current one.
// lValido is only ever set to false here, so an earlier refusal stands.
void TCvToolBarDetalhe::VerificaRepetido(QObject*, bool& lValido) {
    if (AceitaRepetidos || CamposValidacao.isEmpty() || !DataSet) return;
    TClientDataSet& copia = CopiaDetalhe();
    if (!copia.Active() || copia.IsEmpty()) return;
    const QStringList campos = CamposDe(CamposValidacao);
    if (campos.isEmpty()) return;
    for (copia.First(); !copia.Eof(); copia.Next()) {
        bool igual = true;
        for (const QString& c : campos) {
            TField* a = DataSet->FindField(c);
            TField* b = copia.FindField(c);
            // Values are compared as text, and every listed field must match: with two fields, the
            // same first value and a different second one is no duplicate. A field missing from
            // either side rules out a match.
            if (!a || !b || a->AsString() != b->AsString()) igual = false;
        }
        if (igual) {
            MensagemComponente(u"Código repetido !!!"_s, 1, 2);
            lValido = false;
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Buttons

TCvCustomButtonDetalhe::TCvCustomButtonDetalhe(TCvCustomToolBarDetalhe* parent, uint8_t Imagem,
                                               const QString& Dica, bool Habilitado)
    : QPushButton(parent) {
    setFixedSize(20, 20);
    setCursor(Qt::PointingHandCursor);
    setToolTip(Dica);
    setEnabled(Habilitado);
    AtribuiImagem(this, Imagem);
    if (parent) parent->AdicionaBotao(this);
    // Only a click by the user passes through ExecutaAcaoUsuario here. Code that calls Click()
    // directly, as VerificaAlteracaoPendente does, skips this wrapper, and the button's enabled
    // state does not stop it either.
    connect(this, &QPushButton::clicked, this, [this] { ExecutaAcaoUsuario([this] { Click(); }); });
}

TCvCustomButtonDetalhe::TCvCustomButtonDetalhe(TCvCustomToolBarDetalhe* parent, uint8_t Imagem,
                                               const QString& Dica, bool Habilitado,
                                               TCvCustomButtonDetalhe* TCvCustomToolBarDetalhe::*Slot)
    : TCvCustomButtonDetalhe(parent, Imagem, Dica, Habilitado) {
    // Stores the button in the toolbar member chosen by the derived class. The toolbar tests these
    // members for null, so it also works with some buttons absent.
    if (parent) parent->*Slot = this;
}

TCvCustomToolBarDetalhe* TCvCustomButtonDetalhe::ToolBar() const {
    return qobject_cast<TCvCustomToolBarDetalhe*>(parentWidget());
}

void TCvCustomButtonDetalhe::ExecutaHandlerForm() {
    // Each click starts uninterrupted. The form's handler can then call InterrompeProcesso to stop
    // the button's own action.
    processoInterrompido_ = false;
    if (OnClick) OnClick(this);
}

void TCvCustomButtonDetalhe::Click() {
    ExecutaHandlerForm();
}

// Null stands for both an interrupted click and a parent that is no detail toolbar, so the derived
// buttons need a single test.
TCvCustomToolBarDetalhe* TCvCustomButtonDetalhe::IniciaClick() {
    ExecutaHandlerForm();
    return ProcessoInterrompido() ? nullptr : ToolBar();
}

void TCvCustomButtonDetalhe::Depois() {
    if (OnAfterClick) OnAfterClick(this);
}

// Each button: class, base, the toolbar's member that points at it, image, hint, enabled at start.
#define CV_CRIA_BOTAO_DETALHE(Classe, Base, Slot, Img, Dica, Hab)                                            \
    Classe::Classe(TCvCustomToolBarDetalhe* parent)                                                          \
        : Base(parent, Img, QString::fromUtf8(Dica), Hab, &TCvCustomToolBarDetalhe::Slot) {}

// Only save and cancel start disabled, which matches the state ModoConsulta leaves them in.
CV_CRIA_BOTAO_DETALHE(TBtnGravaDetalhe, TCvCustomButtonDetalhe, BotaoGrava, imGravaDetalhe, "Grava", false)
CV_CRIA_BOTAO_DETALHE(TBtnCancelaDetalhe, TCvCustomButtonDetalhe, BotaoCancela, imCancela, "Cancela", false)
CV_CRIA_BOTAO_DETALHE(TBtnInclueDetalhe, TCvCustomButtonDetalhe, BotaoInclue, imInclue, "Inclue", true)
CV_CRIA_BOTAO_DETALHE(TBtnAlteraDetalhe, TCvCustomButtonDetalhe, BotaoAltera, imAltera, "Altera", true)
CV_CRIA_BOTAO_DETALHE(TBtnExclueDetalhe, TCvCustomButtonDetalhe, BotaoExclue, imExclue, "Exclue", true)
CV_CRIA_BOTAO_DETALHE(TBtnPrimeiroDetalhe, TCvButtonNavegaDetalhe, BotaoPrimeiro, imPrimeiro, "Primeiro",
                      true)
CV_CRIA_BOTAO_DETALHE(TBtnAnteriorDetalhe, TCvButtonNavegaDetalhe, BotaoAnterior, imAnterior, "Anterior",
                      true)
CV_CRIA_BOTAO_DETALHE(TBtnPosteriorDetalhe, TCvButtonNavegaDetalhe, BotaoPosterior, imPosterior, "Posterior",
                      true)
CV_CRIA_BOTAO_DETALHE(TBtnUltimoDetalhe, TCvButtonNavegaDetalhe, BotaoUltimo, imUltimo, "Ultimo", true)
#undef CV_CRIA_BOTAO_DETALHE

void TBtnGravaDetalhe::Click() {
    TCvCustomToolBarDetalhe* tb = IniciaClick();
    if (!tb) return;
    // the text typed in the focused control reaches its field before the checks read it
    if (tb->DataSet && tb->DataSet->Active() &&
        (tb->DataSet->State() == dsEdit || tb->DataSet->State() == dsInsert))
        tb->DataSet->UpdateRecord();
    // A failed check leaves the row open and the toolbar in edit mode, so the user can correct it
    // and save again.
    if (!ValidaControles(tb->parentWidget())) {
        InterrompeProcesso();
        return;
    }
    TClientDataSet* ds = tb->DataSet;
    if (ds && ds->Active() && (ds->State() == dsEdit || ds->State() == dsInsert)) ds->Post();
    // Handlers run by Post may interrupt the process. The toolbar then stays in edit mode and
    // nothing is renumbered.
    if (ProcessoInterrompido()) return;
    if (ds && !tb->FieldCodigoItem.isEmpty() && ds->FindField(tb->FieldCodigoItem)) {
        const int novo = ds->FieldByName(tb->FieldCodigoItem)->AsInteger();
        // A new row opened with item 4 and saved as 4 needs no renumbering; saved as 2, it is
        // moved up among the others.
        if (novo != tb->ValorCodigoItem) tb->RenumeraItens(novo, ds->RecNo());
    }
    tb->DescartaPontoAltera();
    // Read before ModoConsulta sets it to 0, because the last step must know whether an inclusion
    // (1) was saved.
    const uint8_t estado = tb->Estado;
    tb->ModoConsulta(false);
    tb->RecriaCopiaDetalhe();
    if (ProcessoInterrompido()) return;
    Depois();
    // Comes after OnAfterClick, so the form can stop the chain of inclusions by interrupting
    // there.
    if (!ProcessoInterrompido() && estado == 1 && tb->ContinuaInclusao && tb->BotaoInclue)
        tb->BotaoInclue->Click();
}

void TBtnCancelaDetalhe::Click() {
    TCvCustomToolBarDetalhe* tb = IniciaClick();
    if (!tb) return;
    // the row typed since Inclue or Altera goes (the master's save has not sent anything yet)
    if (TClientDataSet* ds = tb->DataSet)
        if (ds->Active() && (ds->State() == dsEdit || ds->State() == dsInsert)) ds->Cancel();
    // Follows the dataset's Cancel, which undoes just the open edit; the savepoint also takes back
    // what was posted since Altera. A row opened by Inclue has no point, because Inclue discards
    // it.
    tb->VoltaPontoAltera();
    tb->ModoConsulta(false);
    tb->RecriaCopiaDetalhe();
    Depois();
}

void TBtnInclueDetalhe::Click() {
    TCvCustomToolBarDetalhe* tb = IniciaClick();
    if (!tb) return;
    TClientDataSet* ds = tb->DataSet;
    tb->DescartaPontoAltera();
    int maiorItem = 0;
    if (ds && ds->Active()) {
        // Copied before Append, so the new row is not compared with itself.
        tb->PreencheCopiaDetalhe(true);
        if (!tb->FieldCodigoItem.isEmpty() && ds->FindField(tb->FieldCodigoItem)) {
            TField* f = ds->FieldByName(tb->FieldCodigoItem);
            const TBookmark b = ds->GetBookmark();
            // The next number follows the highest one and not the row count: items 1, 2, 5 give 6.
            // The walk moves the cursor, so the position is put back before the row is appended.
            for (ds->First(); !ds->Eof(); ds->Next())
                maiorItem = std::max(maiorItem, f->AsInteger());
            if (ds->BookmarkValid(b)) ds->GotoBookmark(b);
        }
        ds->Append();
    }
    if (!ProcessoInterrompido() && ds && !tb->Generator.trimmed().isEmpty()) {
        TCvAcessoDados* a = tb->Acesso ? tb->Acesso : AcessoDadosPadrao();
        // a server that fails to give the key is shown and counts as no key: the row is given up
        int pk = 0;
        if (a) ExecutaAcaoUsuario([&] { pk = a->LeGenerator(tb->Generator.trimmed()); });
        if (pk == 0) {
            // The cancel button also brings the toolbar back to browse mode and runs its handlers.
            // Without that button only the dataset's row is cancelled. The interruption below then
            // keeps edit mode from being entered.
            if (tb->BotaoCancela)
                tb->BotaoCancela->Click();
            else
                ds->Cancel();
            InterrompeProcesso();
        } else if (TField* f = ds->FindField(u"PK")) {
            f->SetAsInteger(pk);
        }
    }
    // The state is checked again because the row may no longer be open for insertion at this
    // point. The link to the master row is filled in before the item number.
    if (!ProcessoInterrompido() && ds && ds->State() == dsInsert) {
        if (!tb->FieldMaster.isEmpty() && !tb->FieldLink.isEmpty() && ds->Master())
            if (TField* m = ds->Master()->FindField(tb->FieldMaster))
                if (TField* l = ds->FindField(tb->FieldLink)) l->SetValue(m->Value());
        // Set before ModoEdicao, which records this number as ValorCodigoItem; saving the row with
        // it unchanged therefore does not renumber.
        if (!tb->FieldCodigoItem.isEmpty())
            if (TField* f = ds->FindField(tb->FieldCodigoItem)) f->SetAsInteger(maiorItem + 1);
    }
    if (ProcessoInterrompido()) return;
    // Estado is 1 for an inclusion, 2 for an alteration and 0 when browsing. It is set before
    // ModoEdicao so that OnAfterModoEdicao already sees it.
    tb->Estado = 1;
    tb->ModoEdicao();
    Depois();
}

namespace {
// Altera and Exclue need a row: on a closed or empty list they say so and stop the process.
bool RecusaTabelaVazia(TCvCustomButtonDetalhe* b, TClientDataSet& ds) {
    if (ds.Active() && !ds.IsEmpty()) return false;
    MensagemComponente(
        u"Esta operação não poderá ser realizada, pois a Tabela encontra-se vazia"_s, 2, 2);
    b->InterrompeProcesso();
    return true;
}
} // namespace

void TBtnAlteraDetalhe::Click() {
    TCvCustomToolBarDetalhe* tb = IniciaClick();
    if (!tb) return;
    if (TClientDataSet* ds = tb->DataSet) {
        if (RecusaTabelaVazia(this, *ds)) return;
        // The order matters: the copy and the savepoint both need the row still in browse state,
        // so Edit() comes last.
        tb->PreencheCopiaDetalhe(false);
        tb->MarcaPontoAltera();
        ds->Edit();
    }
    tb->Estado = 2;
    tb->ModoEdicao();
    Depois();
}

void TBtnExclueDetalhe::Click() {
    TCvCustomToolBarDetalhe* tb = IniciaClick();
    if (!tb) return;
    if (TClientDataSet* ds = tb->DataSet) {
        if (RecusaTabelaVazia(this, *ds)) return;
        if (MensagemComponente(u"Confirma Exclusão ?"_s, 3, 1) == 6) {
            // The form gets a last chance to refuse after the user has confirmed: interrupting
            // here leaves the row in place.
            if (OnAfterConfirma) OnAfterConfirma(this);
            if (!ProcessoInterrompido()) ds->Delete();
        }
        if (ProcessoInterrompido()) return;
        // Closes the gap left by the deleted row. It also runs when the user declined, where a
        // list already numbered 1..N is left unchanged.
        if (!tb->FieldCodigoItem.isEmpty()) tb->RenumeraItens(0, 0);
    }
    Depois();
}

// The four navigation buttons differ only in the dataset method passed as Passo. A closed or
// absent dataset skips the move, but OnAfterClick still runs.
void TCvButtonNavegaDetalhe::Navega(void (TClientDataSet::*Passo)()) {
    ExecutaHandlerForm();
    if (ProcessoInterrompido()) return;
    TCvCustomToolBarDetalhe* tb = ToolBar();
    TClientDataSet* ds = tb ? tb->DataSet : nullptr;
    if (ds && ds->Active()) (ds->*Passo)();
    if (!ProcessoInterrompido()) Depois();
}

void TBtnPrimeiroDetalhe::Click() {
    Navega(&TClientDataSet::First);
}
void TBtnAnteriorDetalhe::Click() {
    Navega(&TClientDataSet::Prior);
}
void TBtnPosteriorDetalhe::Click() {
    Navega(&TClientDataSet::Next);
}
void TBtnUltimoDetalhe::Click() {
    Navega(&TClientDataSet::Last);
}

// The returned pointers can be dropped: each button has the toolbar as its Qt parent, which
// deletes it, and its constructor records it in the toolbar's member.
void CriaBotoesToolBarDetalhe(TCvCustomToolBarDetalhe* ToolBar) {
    new TBtnGravaDetalhe(ToolBar);
    new TBtnCancelaDetalhe(ToolBar);
    new TBtnInclueDetalhe(ToolBar);
    new TBtnAlteraDetalhe(ToolBar);
    new TBtnExclueDetalhe(ToolBar);
    new TBtnPrimeiroDetalhe(ToolBar);
    new TBtnAnteriorDetalhe(ToolBar);
    new TBtnPosteriorDetalhe(ToolBar);
    new TBtnUltimoDetalhe(ToolBar);
}

// ---------------------------------------------------------------------------------------------

TCvGroupBoxDetalhe::TCvGroupBoxDetalhe(QWidget* parent) : TCvCustomGroupBoxDetalhe(parent) {
    corvane_ = new TCorvaneProp(this);
    corvane_->UsaCorFoco = false;
}

void TCvGroupBoxDetalhe::childEvent(QChildEvent* e) {
    TCvCustomGroupBoxDetalhe::childEvent(e);
    // Qt may send this event while the child is still being constructed, so it is treated as a
    // plain QObject and not cast to its widget class. Widgets deeper down are picked up by
    // eventFilter.
    if (e->added() && e->child()->isWidgetType()) e->child()->installEventFilter(this);
}

namespace {
// The drop-down list of a control (a popup window owned by it) belongs to the control's box: the
// focus that goes into the list has not left the box.
bool DentroDoGrupo(const QWidget* Grupo, const QWidget* w) {
    for (; w; w = w->parentWidget()) {
        if (w == Grupo) return true;
        // A window that is not a popup, such as a dialog, ends the search even if the box owns it,
        // so focus going there counts as leaving.
        if (w->isWindow() && w->windowType() != Qt::Popup) return false;
    }
    return false;
}
} // namespace

// Watches the focus of the widgets inside the box and calls OnExit once when it moves to a widget
// outside. Events are observed only and go on to the base class.
bool TCvGroupBoxDetalhe::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        dentro_ = true;
    } else if (e->type() == QEvent::FocusOut && dentro_) {
        auto* fe = static_cast<QFocusEvent*>(e);
        if (!FocoSoDeJanela(fe->reason()) && !FormEmDestruicao(this)) {
            // Qt has already recorded the new focus widget when FocusOut is delivered, so this
            // tells where the focus is going. Null means that no widget of the application has it,
            // which is not an exit.
            QWidget* novo = QApplication::focusWidget();
            if (novo && !DentroDoGrupo(this, novo)) {
                // Cleared before the handler runs, because OnExit may open a message box and cause
                // more focus changes. The next FocusIn inside the box arms it again.
                dentro_ = false;
                if (OnExit) OnExit(this);
            }
        }
    } else if (e->type() == QEvent::ChildAdded) {
        // Extends the filter to widgets added below a watched child, so that focus changes at any
        // depth reach this method.
        if (auto* c = static_cast<QChildEvent*>(e)->child(); c && c->isWidgetType())
            c->installEventFilter(this);
    }
    return TCvCustomGroupBoxDetalhe::eventFilter(o, e);
}

// ---------------------------------------------------------------------------------------------

namespace {
// The tab stop of a control is that of the window that takes its focus (the inner edit of a
// combo); the combos of the library say it themselves.
bool PodeReceberTab(QWidget* w) {
    if (auto* c = qobject_cast<TCvCustomComboBox*>(w)) return c->GetTabStopLeitura();
    auto* host = dynamic_cast<ICvControleCorvane*>(w);
    const QWidget* janela = host && host->JanelaTabStop() ? host->JanelaTabStop() : w;
    return janela->focusPolicy() & Qt::TabFocus;
}
// A combo's panel stays enabled: its inner edit holds the state.
bool EstaHabilitado(QWidget* w) {
    if (auto* c = qobject_cast<TCvCustomComboBox1*>(w)) return w->isEnabled() && c->EditEnabled();
    return w->isEnabled();
}
// Hidden or disabled controls and those without a property object count as valid.
bool ValidaControle(QWidget* w) {
    if (!VisivelNoForm(w) || !EstaHabilitado(w)) return true;
    auto* host = dynamic_cast<ICvControleCorvane*>(w);
    if (!host || !host->Corvane()) return true;
    return host->Corvane()->Valida(w);
}
} // namespace

// Stops at the first control that fails and brings it into view. The direct children come first,
// then the nested controls sorted by tab position. No container counts as valid.
bool ValidaControles(QWidget* Container) {
    if (!Container) return true;
    QList<QWidget*> ordem = ListaOrdemTab(Container);
    // controls with a property object below the direct children (in panels, group boxes and tab
    // pages, a combo's panel) count too, in the order Tab visits them
    QHash<const QWidget*, int> posicao;
    int n = 0;
    for (QWidget* w : ControlesOrdemTab(Container->window())) posicao.insert(w, n++);
    const auto posicaoDe = [&](QWidget* c) {
        // A control that is not itself in the tab order takes the earliest position among its
        // descendants: a panel holding edits at 7 and 9 sorts as 7. With no position at all it
        // gets INT_MAX and goes last.
        int menor = posicao.value(c, INT_MAX);
        for (QWidget* d : c->findChildren<QWidget*>()) menor = std::min(menor, posicao.value(d, INT_MAX));
        return menor;
    };
    QList<QWidget*> internos;
    for (QWidget* w : Container->findChildren<QWidget*>())
        if (dynamic_cast<ICvControleCorvane*>(w) && !ordem.contains(w)) internos << w;
    std::stable_sort(internos.begin(), internos.end(),
                     [&](QWidget* a, QWidget* b) { return posicaoDe(a) < posicaoDe(b); });
    ordem << internos;
    for (QWidget* w : ordem) {
        // a control that is not a tab stop is not validated
        if (!PodeReceberTab(w) || !EstaHabilitado(w)) continue;
        // A failing group box ends the validation without moving focus or changing tab pages.
        if (qobject_cast<TCvGroupBoxDetalhe*>(w)) {
            if (!ValidaControle(w)) return false;
            continue;
        }
        if (!ValidaControle(w)) {
            // Walks outward and selects the page at each level, so a control inside nested tab
            // widgets becomes visible. QTabWidget keeps its pages in an inner stacked widget,
            // which is why the page's grandparent is tested.
            for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
                if (p->isWindow()) break;
                if (auto* tw = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget()
                                                                           : nullptr)) {
                    const int i = tw->indexOf(p);
                    if (i >= 0) tw->setCurrentIndex(i);
                }
            }
            // Done after the pages are switched, since a control on a hidden page cannot take the
            // focus yet.
            if (w->focusPolicy() != Qt::NoFocus) w->setFocus();
            // a form taller than the screen scrolls its fields: the empty one is brought into view
            for (QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
                if (auto* rolagem = qobject_cast<QScrollArea*>(p)) rolagem->ensureWidgetVisible(w);
            return false;
        }
    }
    return true;
}
