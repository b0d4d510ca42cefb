/*
 * Runs a two-step dialog: one panel gathers due dates, entity and account, the other lists the
 * instalments found and lets them be marked. The two panels are enabled in turn: Pesquisa opens
 * the dataset and hands over to the list, Cancela closes it and hands back. Marks live in the
 * APROVADO field of the client dataset and stay there until Confirma applies them. Buttons, double
 * click and keys end in the same marking methods. The side letter given to the constructor picks
 * the captions, the entities offered and the query parameter.
 */
#include "payables/FAprovacaoTitulos.h"

#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbGrid.h"
#include "components/CLibEditDate.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibFuncoesControls.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "payables/CamposDataSet.h"
#include "payables/ListasCicloParcelas.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TAprovacaoTitulos::TAprovacaoTitulos(QWidget* owner, QChar PagarReceber) : QDialog(owner), lado_(PagarReceber) {
    setObjectName(u"AprovacaoTitulos"_s);
    setWindowTitle(u"Aprovação de Títulos a "_s + TextoLado(lado_));
    auto* v = new QVBoxLayout(this);

    PSelecao = new QFrame(this);
    PSelecao->setObjectName(u"PSelecao"_s);
    auto* f = new QFormLayout(PSelecao);
    EdVctoInicial = new TCvEditDate(PSelecao);
    EdVctoInicial->setObjectName(u"EdVctoInicial"_s);
    EdVctoFinal = new TCvEditDate(PSelecao);
    EdVctoFinal->setObjectName(u"EdVctoFinal"_s);
    // Both ends of the period are mandatory; Pesquisa validates this panel before it touches the
    // dataset.
    for (TCvEditDate* e : {EdVctoInicial, EdVctoFinal})
        e->Corvane()->Obrigatorio = true;
    f->addRow(u"Vcto Inicial"_s, EdVctoInicial);
    f->addRow(u"Vcto Final"_s, EdVctoFinal);
    DbLCBCliente = new QComboBox(PSelecao);
    DbLCBCliente->setObjectName(u"DbLCBCliente"_s);
    f->addRow(EntidadeLado(lado_), DbLCBCliente);
    // The account sits in the selection panel, so it is chosen before the search and cannot change
    // while the list is open. Confirma reads it from here.
    DBLCBContaCorrente = new QComboBox(PSelecao);
    DBLCBContaCorrente->setObjectName(u"DBLCBContaCorrente"_s);
    f->addRow(u"Conta Corrente"_s, DBLCBContaCorrente);
    auto* bs = new QHBoxLayout;
    BtnPesquisa = NovoBotao(PSelecao, u"BtnPesquisa"_s, u"&Pesquisa"_s);
    BtnSair = NovoBotao(PSelecao, u"BtnSair"_s, u"&Sair"_s);
    bs->addStretch();
    bs->addWidget(BtnPesquisa);
    bs->addWidget(BtnSair);
    f->addRow(bs);
    v->addWidget(PSelecao);

    PAprovacao = new QFrame(this);
    PAprovacao->setObjectName(u"PAprovacao"_s);
    auto* c = new QVBoxLayout(PAprovacao);
    DBGTitulos = new TCvDbGrid(PAprovacao);
    DBGTitulos->setObjectName(u"DBGTitulos"_s);
    DBGTitulos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    c->addWidget(DBGTitulos, 1);
    LblHistorico = new QLabel(PAprovacao);
    LblHistorico->setObjectName(u"LblHistorico"_s);
    c->addWidget(LblHistorico);
    auto* bc = new QHBoxLayout;
    BtnMarca = NovoBotao(PAprovacao, u"BtnMarca"_s, u"[ &Espaço ] Marca/Desmarca"_s);
    BtnDesmarcaTodos = NovoBotao(PAprovacao, u"BtnDesmarcaTodos"_s, u"[ - ] &Desmarca Todos"_s);
    BtnMarcaTodos = NovoBotao(PAprovacao, u"BtnMarcaTodos"_s, u"[ + ] Marca &Todos"_s);
    BtnConfirma = NovoBotao(PAprovacao, u"BtnConfirma"_s, u"&Confirma"_s);
    BtnCancela = NovoBotao(PAprovacao, u"BtnCancela"_s, u"C&ancela"_s);
    for (QPushButton* b : {BtnMarca, BtnDesmarcaTodos, BtnMarcaTodos, BtnConfirma, BtnCancela})
        bc->addWidget(b);
    c->addLayout(bc);
    v->addWidget(PAprovacao, 1);
    // The list panel stays disabled until a search succeeds, so its buttons cannot be clicked on a
    // closed dataset.
    PAprovacao->setEnabled(false);

    conexao_ = ConexaoModulo(u"DMAprovacaoTitulos"_s);
    cdsTitulos_ = std::make_unique<TCvClientDataSet>(u"cdsTitulos"_s, this);
    cdsTitulos_->SetRemoteServer(conexao_.get());
    cdsTitulos_->SetProviderName(u"dspAprovacaoTitulos"_s);
    // The history label follows the current row. An empty result blanks it, so the text of an
    // earlier search does not linger.
    cdsTitulos_->AfterScroll = [this](TClientDataSet& ds) {
        LblHistorico->setText(ds.IsEmpty() ? QString() : ds.FieldByName(u"DESCRICAOHISTORICO")->AsString());
    };
    dsTitulos_ = new TDataSource(this);
    dsTitulos_->SetDataSet(cdsTitulos_.get());
    DBGTitulos->SetDataSource(dsTitulos_);
    DBGTitulos->SetColunas(std::vector<TColunaDbGrid>{{u"APROVADO"_s, u"Aprov."_s},
                                                      {u"DATAVENCIMENTO"_s, u"Vencimento"_s},
                                                      {u"TIPODOCUMENTO"_s, u"Doc."_s},
                                                      {u"DOCUMENTOPARCELA"_s, u"Título"_s},
                                                      {u"VALORPARCELA"_s, u"Valor"_s},
                                                      {u"NOME"_s, EntidadeLado(lado_)}});
    // The row being painted need not be the current record, so the value is fetched by row number
    // and field index instead of through FieldByName, which reads the current one.
    DBGTitulos->OnDestacaLinha = [this](TCvDbGrid*, int Linha, bool& lDestaca) {
        const int i = cdsTitulos_->FieldByName(u"APROVADO")->Index();
        lDestaca = cdsTitulos_->ValueAt(Linha, i).toString() == u"S"_s;
    };

    PreencheEntidadesLado(DbLCBCliente, lado_, u"TODOS"_s);
    PreencheContasEmpresa(DBLCBContaCorrente, QString(), true);

    connect(BtnPesquisa, &QPushButton::clicked, this, [this] { Pesquisa(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnMarca, &QPushButton::clicked, this, [this] { AlternaMarca(); });
    connect(BtnMarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(true); });
    connect(BtnDesmarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(false); });
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(BtnCancela, &QPushButton::clicked, this, [this] { Cancela(); });
    connect(DBGTitulos, &QAbstractItemView::doubleClicked, this, [this] { AlternaMarca(); });
    // the list takes the space bar and the pad's signs for its own search: they mark here first
    DBGTitulos->installEventFilter(this);
}

// The grid is a child widget and is deleted by the base destructor, after the dataset member is
// gone. It has to let go of the data source first, or it would still point at a destroyed dataset.
TAprovacaoTitulos::~TAprovacaoTitulos() {
    DBGTitulos->SetDataSource(nullptr);
    cdsTitulos_->Close();
}

// Closes any earlier result, sets the parameters and reopens, since the query takes its values at
// opening. Invalid controls or a failed opening return false with the selection panel still
// enabled, so the user can correct and retry. Without an environment the company parameter is 0.
bool TAprovacaoTitulos::Pesquisa() {
    if (!ValidaControles(PSelecao)) return false;
    TCvClientDataSet& ds = *cdsTitulos_;
    ds.Close();
    PreparaParametros(ds);
    DefineParametroData(ds, u"dVectoInicial"_s, EdVctoInicial->AsDate());
    DefineParametroData(ds, u"dVectoFinal"_s, EdVctoFinal->AsDate());
    DefineParametroCiclo(ds, ftInteger, u"iFk_Empresas"_s, Ambiente ? Ambiente->PkEmpresa : 0);
    DefineParametroCiclo(ds, ftString, u"cPagarReceber"_s, QString(lado_));
    DefineParametroCiclo(ds, ftInteger, u"iPkEntidades"_s, ChaveCombo(DbLCBCliente));
    try {
        ds.Open();
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1);
        return false;
    }
    // The criteria are frozen while their result is on screen. The list panel is enabled before
    // setFocus, because Qt gives no focus to a disabled widget.
    PSelecao->setEnabled(false);
    PAprovacao->setEnabled(true);
    ds.First();
    DBGTitulos->setFocus();
    return true;
}

void TAprovacaoTitulos::Marca(bool Aprova) {
    MarcaSimNao(*cdsTitulos_, u"APROVADO", Aprova);
}

// Flips the current row: 'S' is unmarked, and a value other than 'S', blank included, becomes
// approved. A closed or empty dataset has no row to flip and is left alone.
void TAprovacaoTitulos::AlternaMarca() {
    if (!cdsTitulos_->Active() || cdsTitulos_->IsEmpty()) return;
    Marca(cdsTitulos_->FieldByName(u"APROVADO")->AsString() != u"S"_s);
    // The highlight spans the whole row and depends on APROVADO, so the viewport is repainted
    // rather than one cell.
    DBGTitulos->viewport()->update();
}

void TAprovacaoTitulos::MarcaTodos(bool Aprova) {
    MarcaTodosSimNao(*cdsTitulos_, u"APROVADO", Aprova);
    DBGTitulos->viewport()->update();
}

// Writes the chosen account into the approved rows, then applies the dataset. A refused apply
// returns false and leaves the list open with its marks; success goes through Cancela, which
// returns to the selection panel for another search.
bool TAprovacaoTitulos::Confirma() {
    TCvClientDataSet& ds = *cdsTitulos_;
    const int conta = ChaveCombo(DBLCBContaCorrente);
    // Key 0 means that no account was chosen, and the rows keep the one they have. With account 7
    // and rows marked S, N, S, the first and third receive 7 and the second is not edited.
    if (conta != 0) {
        for (ds.First(); !ds.Eof(); ds.Next()) {
            if (ds.FieldByName(u"APROVADO")->AsString() != u"S"_s) continue;
            ds.Edit();
            ds.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(conta);
            ds.Post();
        }
    }
    if (!GravaDataSetTransacao(ds)) return false;
    Cancela();
    return true;
}

// Closing the dataset drops marks that were not applied. The selection panel is enabled before its
// first date takes the focus, which a disabled control would refuse.
void TAprovacaoTitulos::Cancela() {
    cdsTitulos_->Close();
    PAprovacao->setEnabled(false);
    PSelecao->setEnabled(true);
    EdVctoInicial->setFocus();
}

// Reached by two routes: from eventFilter for keys aimed at the list, and from keyPressEvent for
// keys the focused control let through. A key taken in the filter goes no further, so one press
// does not mark twice.
bool TAprovacaoTitulos::TeclaMarca(QKeyEvent* e) {
    if (!cdsTitulos_->Active()) return false;
    // With the focus on BtnMarca the space bar is left to the button, whose click already calls
    // AlternaMarca; a second call would undo the first.
    if (e->key() == Qt::Key_Space && focusWidget() != BtnMarca) {
        AlternaMarca();
        return true;
    }
    // The modifier test restricts this to the numeric pad; plus and minus on the main keyboard go
    // on to the control.
    if ((e->modifiers() & Qt::KeypadModifier) && (e->key() == Qt::Key_Plus || e->key() == Qt::Key_Minus)) {
        MarcaTodos(e->key() == Qt::Key_Plus);
        return true;
    }
    return false;
}

bool TAprovacaoTitulos::eventFilter(QObject* Objeto, QEvent* Evento) {
    if (Objeto == DBGTitulos && Evento->type() == QEvent::KeyPress &&
        TeclaMarca(static_cast<QKeyEvent*>(Evento)))
        return true;
    return QDialog::eventFilter(Objeto, Evento);
}

// Esc steps back one stage: with the list open it returns to the selection, otherwise it closes
// the dialog. The early return keeps the key from QDialog, whose own handling of Esc would close
// the form at once.
void TAprovacaoTitulos::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        if (cdsTitulos_->Active())
            Cancela();
        else
            reject();
        return;
    }
    if (TeclaMarca(e)) return;
    QDialog::keyPressEvent(e);
}

// Each side has its own access right, checked before the form is built, so a refused user costs no
// connection or query.
void AbreAprovacaoTitulos(QWidget* Owner, QChar PagarReceber) {
    if (!VerificaDireito(PagarReceber == u'P' ? u"AprovacaoTitulosPagar"_s : u"AprovacaoTitulosReceber"_s,
                         tdAcesso))
        return;
    auto form = std::make_unique<TAprovacaoTitulos>(Owner, PagarReceber);
    ShowFormModal(form.get());
}
