/*
 * Dialog that cancels or reinstates títulos of one side, payable or receivable. The upper panel
 * collects the filters and Pesquisa loads the matching rows into cdsTitulos_, with the occurrences
 * of the current row in the nested cdsHistorico_. The two panels take turns: a successful search
 * disables the filters and enables the list, and Cancela swaps them back. The marks live in
 * marcados_, a set of title keys that the grid reads for its X column and highlighting, and
 * MarcaLinha keeps it in step with the occurrences. Nothing reaches the server until Confirma
 * applies cdsTitulos_.
 */
#include "payables/FCancelaTitulos.h"

#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbGrid.h"
#include "components/CLibEditDate.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibFuncoesControls.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibPercursoDataSet.h"
#include "framework/FLibAguardeProcessando.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "payables/ListasCicloParcelas.h"
#include "payables/RegrasOcorrencias.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TCancelaTitulos::TCancelaTitulos(QWidget* owner, QChar PagarReceber) : QDialog(owner), lado_(PagarReceber) {
    setObjectName(u"CancelaTitulos"_s);
    setWindowTitle(u"Cancelamento de Títulos a "_s + TextoLado(lado_));
    auto* v = new QVBoxLayout(this);

    PSelecao = new QFrame(this);
    PSelecao->setObjectName(u"PSelecao"_s);
    auto* f = new QFormLayout(PSelecao);
    EdVctoInicial = NovoEditData(PSelecao, u"EdVctoInicial"_s);
    EdVctoFinal = NovoEditData(PSelecao, u"EdVctoFinal"_s);
    EdEmissaoInicial = NovoEditData(PSelecao, u"EdEmissaoInicial"_s);
    EdEmissaoFinal = NovoEditData(PSelecao, u"EdEmissaoFinal"_s);
    // A final date is mandatory but starts out disabled; SaiDataInicial enables it once its
    // initial date is filled, so a period is either left out or closed at both ends.
    for (TCvEditDate* e : {EdVctoFinal, EdEmissaoFinal}) {
        e->Corvane()->Obrigatorio = true;
        e->setEnabled(false);
    }
    f->addRow(u"Vcto Inicial"_s, EdVctoInicial);
    f->addRow(u"Vcto Final"_s, EdVctoFinal);
    f->addRow(u"Emissão Inicial"_s, EdEmissaoInicial);
    f->addRow(u"Emissão Final"_s, EdEmissaoFinal);
    DbLCBEntidade = new QComboBox(PSelecao);
    DbLCBEntidade->setObjectName(u"DbLCBEntidade"_s);
    f->addRow(EntidadeLado(lado_), DbLCBEntidade);
    DBLCBContaCorrente = new QComboBox(PSelecao);
    DBLCBContaCorrente->setObjectName(u"DBLCBContaCorrente"_s);
    f->addRow(u"Conta Corrente"_s, DBLCBContaCorrente);
    DbLCBTipoPagamento = new QComboBox(PSelecao);
    DbLCBTipoPagamento->setObjectName(u"DbLCBTipoPagamento"_s);
    f->addRow(u"Tipo de Pagamento"_s, DbLCBTipoPagamento);
    auto* grupo = new QGroupBox(u"Títulos"_s, PSelecao);
    grupo->setObjectName(u"RGTitulos"_s);
    auto* g = new QHBoxLayout(grupo);
    RBTodos = new QRadioButton(u"Todos os Títulos"_s, grupo);
    RBCancelados = new QRadioButton(u"Títulos Cancelados"_s, grupo);
    RBNaoCancelados = new QRadioButton(u"Títulos Não Cancelados"_s, grupo);
    RBNaoCancelados->setChecked(true);
    for (QRadioButton* r : {RBTodos, RBCancelados, RBNaoCancelados})
        g->addWidget(r);
    f->addRow(grupo);
    auto* bs = new QHBoxLayout;
    BtnPesquisa = NovoBotao(PSelecao, u"BtnPesquisa"_s, u"&Pesquisa"_s);
    BtnSair = NovoBotao(PSelecao, u"BtnSair"_s, u"&Sair"_s);
    bs->addStretch();
    bs->addWidget(BtnPesquisa);
    bs->addWidget(BtnSair);
    f->addRow(bs);
    v->addWidget(PSelecao);

    PCancelamento = new QFrame(this);
    PCancelamento->setObjectName(u"PCancelamento"_s);
    auto* c = new QVBoxLayout(PCancelamento);
    DBGTitulos = new TCvDbGrid(PCancelamento);
    DBGTitulos->setObjectName(u"DBGTitulos"_s);
    // the list takes the space bar and the pad's signs for its own search: they mark here first
    DBGTitulos->installEventFilter(this);
    c->addWidget(DBGTitulos, 1);
    LblHistorico = new QLabel(PCancelamento);
    LblHistorico->setObjectName(u"LblHistorico"_s);
    c->addWidget(LblHistorico);
    auto* obs = new QFormLayout;
    DBEObservacao = new QLineEdit(PCancelamento);
    DBEObservacao->setObjectName(u"DBEObservacao"_s);
    DBEObservacao->setMaxLength(120);
    obs->addRow(u"Observações"_s, DBEObservacao);
    c->addLayout(obs);
    auto* bc = new QHBoxLayout;
    BtnMarca = NovoBotao(PCancelamento, u"BtnMarca"_s, u"[ &Espaço ] Marca/Desmarca"_s);
    BtnDesmarcaTodos = NovoBotao(PCancelamento, u"BtnDesmarcaTodos"_s, u"[ - ] &Desmarca Todos"_s);
    BtnMarcaTodos = NovoBotao(PCancelamento, u"BtnMarcaTodos"_s, u"[ + ] Marca &Todos"_s);
    BtnConfirma = NovoBotao(PCancelamento, u"BtnConfirma"_s, u"&Confirma"_s);
    BtnCancela = NovoBotao(PCancelamento, u"BtnCancela"_s, u"C&ancela"_s);
    for (QPushButton* b : {BtnMarca, BtnDesmarcaTodos, BtnMarcaTodos, BtnConfirma, BtnCancela})
        bc->addWidget(b);
    c->addLayout(bc);
    v->addWidget(PCancelamento, 1);
    // The list stays out of reach until Pesquisa has opened it.
    PCancelamento->setEnabled(false);

    // The connection is declared before the datasets in the class, so it is destroyed after them
    // and outlives both.
    conexao_ = ConexaoModulo(u"DMCancelaTitulos"_s);
    cdsTitulos_ = std::make_unique<TCvClientDataSet>(u"cdsTitulos"_s, this);
    cdsTitulos_->SetRemoteServer(conexao_.get());
    cdsTitulos_->SetProviderName(u"dspCancelaTitulos"_s);
    // This column exists on the client alone and is worked out from marcados_, so marking a row
    // does not edit the title record itself.
    cdsTitulos_->AddCalculatedField(u"CalcCancelado"_s, ftString, 1);
    cdsTitulos_->OnCalcFields = [this](TClientDataSet& ds) {
        ds.FieldByName(u"CalcCancelado")->SetAsString(
            marcados_.contains(ds.FieldByName(u"PK")->AsInteger()) ? u"X"_s : u" "_s);
    };
    // Every move of the cursor refreshes the history text and the observation, which belong to the
    // current row.
    cdsTitulos_->AfterScroll = [this](TClientDataSet&) { MostraLinha(); };
    // It gets no provider of its own: Pesquisa attaches it to the QHistorico field of cdsTitulos_.
    cdsHistorico_ = std::make_unique<TCvClientDataSet>(u"cdsHistorico"_s, this);
    dsTitulos_ = new TDataSource(this);
    dsTitulos_->SetDataSet(cdsTitulos_.get());
    DBGTitulos->SetDataSource(dsTitulos_);
    DBGTitulos->SetColunas(std::vector<TColunaDbGrid>{{u"CalcCancelado"_s, u"Canc"_s},
                                                      {u"CODIGOTIPODOCUMENTO"_s, u"Doc."_s},
                                                      {u"DOCUMENTOPARCELA"_s, u"Título"_s},
                                                      {u"DATAVENCIMENTO"_s, u"Vencim."_s},
                                                      {u"VALORTOTAL"_s, u"Valor"_s},
                                                      {u"NOME"_s, EntidadeLado(lado_)}});
    // The grid asks about any row it paints, not just the current one, so the key is read by row
    // number and the cursor stays where it is.
    DBGTitulos->OnDestacaLinha = [this](TCvDbGrid*, int Linha, bool& lDestaca) {
        const int i = cdsTitulos_->FieldByName(u"PK")->Index();
        lDestaca = marcados_.contains(cdsTitulos_->ValueAt(Linha, i).toInt());
    };

    PreencheEntidadesLado(DbLCBEntidade, lado_,
                          u"Todos os "_s + (lado_ == u'P' ? u"Fornecedores"_s : u"Clientes"_s));
    PreencheContasEmpresa(DBLCBContaCorrente, u"Todas as Contas"_s, false);
    PreencheTiposPagamento(DbLCBTipoPagamento, lado_, u"Todos os Tipos de Pagamento"_s);

    connect(EdVctoInicial, &QLineEdit::editingFinished, this, [this] { SaiDataInicial(EdVctoInicial, EdVctoFinal); });
    connect(EdEmissaoInicial, &QLineEdit::editingFinished, this,
            [this] { SaiDataInicial(EdEmissaoInicial, EdEmissaoFinal); });
    connect(BtnPesquisa, &QPushButton::clicked, this, [this] { Pesquisa(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnMarca, &QPushButton::clicked, this, [this] { AlternaMarca(); });
    connect(BtnMarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(true); });
    connect(BtnDesmarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(false); });
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(BtnCancela, &QPushButton::clicked, this, [this] { Cancela(); });
    connect(DBGTitulos, &QAbstractItemView::doubleClicked, this, [this] { AlternaMarca(); });
    // The observation is stored when the edit loses focus or Enter is pressed, not at each
    // keystroke.
    connect(DBEObservacao, &QLineEdit::editingFinished, this, [this] { GravaObservacao(); });
}

// The grid is a child widget, deleted by the base class after the dataset members are gone, so it
// must let go of the data first. The nested history closes before the titles that contain it.
TCancelaTitulos::~TCancelaTitulos() {
    DBGTitulos->SetDataSource(nullptr);
    cdsHistorico_->Close();
    cdsTitulos_->Close();
}

// Keeps a final date dependent on its initial one. With an empty initial date the final one is
// cleared and disabled; with 10/03 typed in, it is enabled and keeps whatever it already held.
void TCancelaTitulos::SaiDataInicial(TCvEditDate* Inicial, TCvEditDate* Final) {
    const bool preenchida = !EhDataVazia(Inicial->AsDate());
    if (!preenchida) Final->SetAsDate(DataVazia);
    Final->setEnabled(preenchida);
}

// Returns false when a filter is invalid, the server call throws or the dataset does not open. In
// those cases the panels are not swapped, so the user can correct the filters and search again.
bool TCancelaTitulos::Pesquisa() {
    // Applied again because Pesquisa may be called without the focus having left an initial date,
    // and the validation below depends on the state of the final ones.
    SaiDataInicial(EdVctoInicial, EdVctoFinal);
    SaiDataInicial(EdEmissaoInicial, EdEmissaoFinal);
    if (!ValidaControles(PSelecao)) return false;
    TCvClientDataSet& ds = *cdsTitulos_;
    // The detail closes first, since its rows live inside a field of the master.
    cdsHistorico_->Close();
    ds.Close();
    PreparaParametros(ds);
    DefineParametroCiclo(ds, ftInteger, u"iFk_Empresas"_s, Ambiente ? Ambiente->PkEmpresa : 0);
    DefineParametroCiclo(ds, ftString, u"sPagarReceber"_s, QString(lado_));
    DefineParametroData(ds, u"dEmissaoInicial"_s, EdEmissaoInicial->AsDate());
    DefineParametroData(ds, u"dEmissaoFinal"_s, EdEmissaoFinal->AsDate());
    DefineParametroData(ds, u"dVctoInicial"_s, EdVctoInicial->AsDate());
    DefineParametroData(ds, u"dVctoFinal"_s, EdVctoFinal->AsDate());
    DefineParametroCiclo(ds, ftInteger, u"iPkEntidades"_s, ChaveCombo(DbLCBEntidade));
    DefineParametroCiclo(ds, ftInteger, u"iFK_TipoPagto"_s, ChaveCombo(DbLCBTipoPagamento));
    DefineParametroCiclo(ds, ftInteger, u"iFK_Conta"_s, ChaveCombo(DBLCBContaCorrente));
    // T brings every title, S the cancelled ones and N, the choice preset by the constructor,
    // those not cancelled.
    DefineParametroCiclo(ds, ftString, u"sCancelados"_s,
                         RBTodos->isChecked() ? u"T"_s : RBCancelados->isChecked() ? u"S"_s : u"N"_s);
    try {
        AguardeProcessando(this, u"Buscando Títulos."_s, [&ds] { ds.Open(); });
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1);
        return false;
    }
    if (!ds.Active()) return false;
    // From here on the history follows the cursor of the titles, and its changes are carried
    // inside cdsTitulos_. That is why Confirma applies a single dataset. The field exists only
    // after the open, so this cannot move up.
    cdsHistorico_->SetDataSetField(ds.FieldByName(u"QHistorico"_s));
    cdsHistorico_->Open();
    // new cancellations take their keys from the database
    cdsHistorico_->FieldByName(u"PK"_s)->SetRequired(false);
    // rows already cancelled come marked, the history untouched
    marcados_.clear();
    // At each step the nested set holds the occurrences of that title, so a count of 1 or more
    // means it is already cancelled and its key goes into the set.
    for (ds.First(); !ds.Eof(); ds.Next())
        if (cdsHistorico_->RecordCount() > 0) marcados_.insert(ds.FieldByName(u"PK")->AsInteger());
    ds.First();
    PSelecao->setEnabled(false);
    PCancelamento->setEnabled(true);
    // marcados_ was filled outside the dataset, so the grid has to be told to repaint.
    DBGTitulos->viewport()->update();
    // Called directly so that an empty result also clears the history text and the observation.
    MostraLinha();
    DBGTitulos->setFocus();
    return true;
}

// False on a closed or empty list, where there is no current key to read.
bool TCancelaTitulos::Marcado() const {
    return cdsTitulos_->Active() && !cdsTitulos_->IsEmpty() &&
           marcados_.contains(cdsTitulos_->FieldByName(u"PK")->AsInteger());
}

// Works on the current row and returns at once if it is already in the wanted state. So marking
// three titles of which one came cancelled appends two occurrences and leaves the existing one
// with its date and observation.
void TCancelaTitulos::MarcaLinha(bool Marca) {
    TCvClientDataSet& ds = *cdsTitulos_;
    if (!ds.Active() || ds.IsEmpty()) return;
    const int pk = ds.FieldByName(u"PK")->AsInteger();
    if (Marca == marcados_.contains(pk)) return;
    TClientDataSet& h = *cdsHistorico_;
    if (Marca) {
        if (h.IsEmpty()) {
            // the key comes from the database when the occurrence is written
            h.Append();
            h.FieldByName(u"FK_PARCPAGARRECEBER")->SetAsInteger(pk);
            h.FieldByName(u"FK_STATUSPARCPAGARRECEBER")->SetAsInteger(spCancelado);
            h.FieldByName(u"DATA")->SetAsDateTime(Date());
            // With no text the field is simply not assigned.
            if (!DBEObservacao->text().isEmpty()) h.FieldByName(u"OBSERVACAO")->SetAsString(DBEObservacao->text());
            h.Post();
        }
        marcados_.insert(pk);
    } else {
        // Removes every occurrence of the title, so one that holds two loses both. The First call
        // puts the cursor on a row before each Delete.
        while (!h.IsEmpty()) {
            h.First();
            h.Delete();
        }
        marcados_.remove(pk);
    }
    DBGTitulos->viewport()->update();
    MostraLinha();
}

// On an empty list Marcado gives false and MarcaLinha(true) then stops at its own check, so
// nothing happens.
void TCancelaTitulos::AlternaMarca() {
    MarcaLinha(!Marcado());
}

void TCancelaTitulos::MarcaTodos(bool Marca) {
    TCvClientDataSet& ds = *cdsTitulos_;
    if (!ds.Active()) return;
    // MarcaLinha acts on the current row, so the walk has to move the real cursor; the nested
    // history moves along with it.
    ParaCadaLinha(ds, [this, Marca] { MarcaLinha(Marca); });
}

// The observation belongs to the cancellation occurrence, so an unmarked row shows it empty and
// disabled. Filling the edit from code does not emit editingFinished, so moving between rows never
// triggers GravaObservacao from here.
void TCancelaTitulos::MostraLinha() {
    const bool ativo = cdsTitulos_->Active() && !cdsTitulos_->IsEmpty();
    LblHistorico->setText(ativo ? cdsTitulos_->FieldByName(u"DESCRICAOHISTORICO")->AsString() : QString());
    const bool marcado = Marcado();
    // The history may still be closed at this point, because Pesquisa opens the titles before it.
    DBEObservacao->setText(marcado && cdsHistorico_->Active() && !cdsHistorico_->IsEmpty()
                               ? cdsHistorico_->FieldByName(u"OBSERVACAO")->AsString()
                               : QString());
    DBEObservacao->setEnabled(marcado);
}

// Equal text is not written, so merely passing through the edit does not turn an old occurrence
// into a changed one.
void TCancelaTitulos::GravaObservacao() {
    if (!Marcado() || cdsHistorico_->IsEmpty()) return;
    TClientDataSet& h = *cdsHistorico_;
    if (h.FieldByName(u"OBSERVACAO")->AsString() == DBEObservacao->text()) return;
    h.Edit();
    h.FieldByName(u"OBSERVACAO")->SetAsString(DBEObservacao->text());
    h.Post();
}

bool TCancelaTitulos::Confirma() {
    // Confirma can run while the edit still has the focus and its text is not yet stored, so it is
    // stored before the write.
    GravaObservacao();
    // On failure the list stays open with its marks, ready for another attempt; after success
    // Cancela returns to the filters.
    if (!GravaDataSetTransacao(*cdsTitulos_)) return false;
    Cancela();
    return true;
}

// Drops the list together with every mark not yet confirmed. Confirma also ends here, when its
// changes have already been written.
void TCancelaTitulos::Cancela() {
    DBGTitulos->clearSelection();
    cdsHistorico_->Close();
    cdsTitulos_->Close();
    marcados_.clear();
    PCancelamento->setEnabled(false);
    // Must come before setFocus, as a disabled widget cannot take the focus.
    PSelecao->setEnabled(true);
    EdVctoInicial->setFocus();
    SaiDataInicial(EdVctoInicial, EdVctoFinal);
    SaiDataInicial(EdEmissaoInicial, EdEmissaoFinal);
}

void TCancelaTitulos::keyPressEvent(QKeyEvent* e) {
    const bool lista = cdsTitulos_->Active();
    // Escape goes back one stage at a time: with the list open it returns to the filters, and the
    // next press closes the dialog. The base class would close it straight away.
    if (e->key() == Qt::Key_Escape) {
        if (lista)
            Cancela();
        else
            reject();
        return;
    }
    if (lista && TeclaMarca(e)) return;
    QDialog::keyPressEvent(e);
}

bool TCancelaTitulos::TeclaMarca(QKeyEvent* e) {
    if (!cdsTitulos_->Active()) return false;
    // In the observation a space is text, and on BtnMarca it already clicks the button, so a
    // second toggle here would undo the mark.
    if (e->key() == Qt::Key_Space && focusWidget() != BtnMarca && focusWidget() != DBEObservacao) {
        AlternaMarca();
        return true;
    }
    // The keypad modifier is required, so plus and minus on the main keyboard are left alone.
    if ((e->modifiers() & Qt::KeypadModifier) && (e->key() == Qt::Key_Plus || e->key() == Qt::Key_Minus)) {
        MarcaTodos(e->key() == Qt::Key_Plus);
        return true;
    }
    return false;
}

bool TCancelaTitulos::eventFilter(QObject* Objeto, QEvent* Evento) {
    // Returning true keeps the key from the grid. Keys that other children leave unhandled arrive
    // through keyPressEvent instead.
    if (Objeto == DBGTitulos && Evento->type() == QEvent::KeyPress && TeclaMarca(static_cast<QKeyEvent*>(Evento)))
        return true;
    return QDialog::eventFilter(Objeto, Evento);
}

// Each side has its own access right, and without it no form is created. The form is destroyed as
// soon as the modal call returns.
void AbreCancelaTitulos(QWidget* Owner, QChar PagarReceber) {
    if (!VerificaDireito(PagarReceber == u'P' ? u"CancelaTitulosPagar"_s : u"CancelaTitulosReceber"_s, tdAcesso))
        return;
    auto form = std::make_unique<TCancelaTitulos>(Owner, PagarReceber);
    ShowFormModal(form.get());
}
