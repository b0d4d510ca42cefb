/*
 * Lets the user pick a customer, lists that customer's receivable instalments with a mark on each,
 * and passes the marked ones on to be received. The form alternates between two panels: Pesquisa
 * fills the list and locks the search panel, NovaPesquisa closes the list and unlocks it.
 * AbreLista, MarcaTodos and AlternaMarca all end in Totaliza, which keeps the totals on screen and
 * totalSelecionado_ in step with the marks. Each Receber adds to recebido_, which the opening
 * function returns once the dialog is closed.
 */
#include "payables/FSelBaixaTitulosPorCliente.h"

#include "framework/LibAberturas.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/CLibComboBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbGrid.h"
#include "components/CLibEditNum.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibPercursoDataSet.h"
#include "framework/FLibAguardeProcessando.h"
#include "framework/FLibMsg.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesSistema.h"
#include "payables/FBaixaTituloPorCliente.h"
#include "payables/LibTitulosBaixar.h"
#include "payables/ListasCicloParcelas.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPushButton* Botao(QWidget* pai, QBoxLayout* l, const QString& nome, const QString& texto) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    // Push buttons inside a QDialog are auto-default, so without this Enter could click one of
    // them.
    b->setAutoDefault(false);
    l->addWidget(b);
    return b;
}

// Creates a display-only amount box; with NoFocus the Tab key and the mouse skip it.
TCvEditNum* Total(QWidget* pai, const QString& nome) {
    auto* e = new TCvEditNum(pai);
    e->setObjectName(nome);
    e->SetPicture(u"9.999.999.999,99"_s);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

TSelBaixaTitulosPorCliente::TSelBaixaTitulosPorCliente(QWidget* owner) : QDialog(owner) {
    setObjectName(u"SelBaixaTitulosPorCliente"_s);
    setWindowTitle(u"Seleção de Títulos para Baixa por Cliente"_s);
    auto* v = new QVBoxLayout(this);
    PSelecao = new QFrame(this);
    PSelecao->setObjectName(u"PSelecao"_s);
    auto* f = new QFormLayout(PSelecao);
    DBLCBCliente = new TCvComboBox(PSelecao);
    DBLCBCliente->setObjectName(u"DBLCBCliente"_s);
    // A key of zero means that no customer is chosen. Pesquisa relies on this check, since
    // AbreLista puts the key straight into the filter.
    DBLCBCliente->SetOnValida([this](QObject*, bool& lValido) {
        if (ChaveCombo(DBLCBCliente) != 0) return;
        Mensagem(u"Campo de preenchimento Obrigatório."_s, 1);
        lValido = false;
    });
    // Filled in by BotaoCadastroCombo through the pointer passed to it, so the row can be added to
    // the form only after that call. The callback loads the combo with the same arguments as the
    // first fill further down.
    QWidget* linhaCliente = nullptr;
    BotaoCadastroCombo(
        DBLCBCliente, u"AbreCadClientes"_s, [this] { PreencheEntidadesLado(DBLCBCliente, u'R', QString()); },
        &linhaCliente);
    f->addRow(u"Cliente"_s, linhaCliente);
    CBLiquidados = new QCheckBox(u"Inclui Liquidados"_s, PSelecao);
    CBLiquidados->setObjectName(u"CBLiquidados"_s);
    f->addRow(CBLiquidados);
    auto* bp = new QHBoxLayout;
    bp->addStretch(1);
    BtnPesquisa = Botao(PSelecao, bp, u"BtnPesquisa"_s, u"&Pesquisa"_s);
    f->addRow(bp);
    v->addWidget(PSelecao);

    PTitulos = new QFrame(this);
    PTitulos->setObjectName(u"PTitulos"_s);
    auto* t = new QVBoxLayout(PTitulos);
    DBGTitulos = new TCvDbGrid(PTitulos);
    DBGTitulos->setObjectName(u"DBGTitulos"_s);
    // Sends the grid's key presses through eventFilter before the grid handles them.
    DBGTitulos->installEventFilter(this);
    t->addWidget(DBGTitulos, 1);
    auto* totais = new QFormLayout;
    ENTotalAberto = Total(PTitulos, u"ENTotalAberto"_s);
    ENTotalSelecionado = Total(PTitulos, u"ENTotalSelecionado"_s);
    totais->addRow(u"Total em Aberto"_s, ENTotalAberto);
    totais->addRow(u"Total Selecionado"_s, ENTotalSelecionado);
    t->addLayout(totais);
    auto* bm = new QHBoxLayout;
    BtnMarca = Botao(PTitulos, bm, u"BtnMarca"_s, u"[ Espaço ] Marca/Desmarca"_s);
    BtnMarcaTodos = Botao(PTitulos, bm, u"BtnMarcaTodos"_s, u"[ + ] Marca Todos"_s);
    BtnDesmarcaTodos = Botao(PTitulos, bm, u"BtnDesmarcaTodos"_s, u"[ - ] Desmarca Todos"_s);
    BtnReceber = Botao(PTitulos, bm, u"BtnReceber"_s, u"&Receber"_s);
    BtnNovaPesquisa = Botao(PTitulos, bm, u"BtnNovaPesquisa"_s, u"&Nova Pesquisa"_s);
    t->addLayout(bm);
    v->addWidget(PTitulos, 1);
    auto* bs = new QHBoxLayout;
    bs->addStretch(1);
    BtnSair = Botao(this, bs, u"BtnSair"_s, u"&Sair"_s);
    v->addLayout(bs);
    PTitulos->setEnabled(false);

    conexao_ = ConexaoModulo(u"DMCadBaixaTitulosPagar"_s);
    cdsTitulos_ = std::make_unique<TCvClientDataSet>(u"cdsTitulos"_s, this);
    cdsTitulos_->SetRemoteServer(conexao_.get());
    cdsTitulos_->SetProviderName(u"dspTitulosBaixar"_s);
    CriaCamposLote(*cdsTitulos_);
    dsTitulos_ = new TDataSource(this);
    dsTitulos_->SetDataSet(cdsTitulos_.get());
    DBGTitulos->SetDataSource(dsTitulos_);
    DBGTitulos->SetColunas(std::vector<TColunaDbGrid>{{u"CalcMarcado"_s, u"X"_s},
                                                      {u"CODIGOTIPODOCUMENTO"_s, u"Doc"_s},
                                                      {u"DOCUMENTOPARCELA"_s, u"Documento"_s},
                                                      {u"DATAEMISSAO"_s, u"Emissão"_s},
                                                      {u"DATAVENCIMENTO"_s, u"Vencimento"_s},
                                                      {u"VALORPARCELA"_s, u"Valor Parcela"_s},
                                                      {u"VALOREMABERTOPARCELA"_s, u"Em Aberto"_s},
                                                      {u"DESCRICAOSTATUS"_s, u"Situação"_s},
                                                      {u"DESCRICAOHISTORICO"_s, u"Histórico"_s}});
    // Reads the mark by row number instead of moving the dataset's cursor, because painting must
    // not change the current line that AlternaMarca works on.
    DBGTitulos->OnDestacaLinha = [this](TCvDbGrid*, int Linha, bool& lDestaca) {
        const int i = cdsTitulos_->FieldByName(u"CalcMarcado")->Index();
        lDestaca = cdsTitulos_->ValueAt(Linha, i).toString() == u"X"_s;
    };
    PreencheEntidadesLado(DBLCBCliente, u'R', QString());
    // Starts with no customer selected, so that the user has to choose one before the first
    // search.
    DBLCBCliente->setCurrentIndex(-1);

    connect(BtnPesquisa, &QPushButton::clicked, this, [this] { Pesquisa(); });
    connect(BtnMarca, &QPushButton::clicked, this, [this] { AlternaMarca(); });
    connect(BtnMarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(true); });
    connect(BtnDesmarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(false); });
    connect(BtnReceber, &QPushButton::clicked, this, [this] { Receber(); });
    connect(BtnNovaPesquisa, &QPushButton::clicked, this, [this] { NovaPesquisa(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGTitulos, &QAbstractItemView::doubleClicked, this, [this] { AlternaMarca(); });
    resize(860, 560);
}

// The grid is a child widget and is deleted by the base class, after the members of this class are
// gone. It is detached first so that it never points at a destroyed dataset. The dataset is
// declared after conexao_ and is therefore destroyed before the connection it uses.
TSelBaixaTitulosPorCliente::~TSelBaixaTitulosPorCliente() {
    DBGTitulos->SetDataSource(nullptr);
    cdsTitulos_->Close();
}

// Reads the list for the customer and option on screen, then marks every line. Receber calls it
// too, so marks the user had removed before a receipt are set again after it. Errors are left to
// the callers, and both show them as a message.
void TSelBaixaTitulosPorCliente::AbreLista() {
    TFiltroTitulosBaixar f;
    f.PagarReceber = u'R';
    f.Entidade = ChaveCombo(DBLCBCliente);
    f.Liquidado = CBLiquidados->isChecked();
    f.ExcluiDuplicatasDescontadas = true;
    AbreTitulosBaixar(*cdsTitulos_, f);
    // the order of the list is the order in which the amount received is spread
    cdsTitulos_->SetIndexFieldNames(u"Dataemissao;DOCUMENTOPARCELA"_s);
    for (cdsTitulos_->First(); !cdsTitulos_->Eof(); cdsTitulos_->Next())
        MarcaLinhaLote(*cdsTitulos_, true);
    // The marking loop ends past the last line; this puts the cursor back on the first one.
    cdsTitulos_->First();
    Totaliza();
}

bool TSelBaixaTitulosPorCliente::Pesquisa() {
    // Only the search panel is validated.
    if (!ValidaControles(PSelecao)) return false;
    try {
        AguardeProcessando(this, u"Aguarde verificando Títulos Pendentes"_s, [this] { AbreLista(); });
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1);
        return false;
    }
    if (!cdsTitulos_->Active() || cdsTitulos_->IsEmpty()) {
        // An empty list is closed again, so that the Active tests in the other methods treat it as
        // no list at all.
        cdsTitulos_->Close();
        Mensagem(u"Não existem Titulos em Aberto."_s, 2);
        DBLCBCliente->setFocus();
        return false;
    }
    // The customer must stay fixed while the list is shown: Receber takes the key and the name
    // from the combo again, and they have to match the listed lines.
    PSelecao->setEnabled(false);
    PTitulos->setEnabled(true);
    DBGTitulos->setEnabled(true);
    DBGTitulos->setFocus();
    return true;
}

void TSelBaixaTitulosPorCliente::AlternaMarca() {
    if (!cdsTitulos_->Active() || cdsTitulos_->IsEmpty()) return;
    MarcaLinhaLote(*cdsTitulos_, !LinhaMarcada(*cdsTitulos_));
    Totaliza();
}

void TSelBaixaTitulosPorCliente::MarcaTodos(bool Marca) {
    if (!cdsTitulos_->Active()) return;
    ParaCadaLinha(*cdsTitulos_, [this, Marca] { MarcaLinhaLote(*cdsTitulos_, Marca); });
    Totaliza();
}

// Recalculates both totals from the dataset instead of adjusting them per mark. The grid is
// repainted because OnDestacaLinha depends on the marks.
void TSelBaixaTitulosPorCliente::Totaliza() {
    const TTotaisSelecao t = TotalizaMarcados(*cdsTitulos_, u"VALOREMABERTOPARCELA"_s);
    totalSelecionado_ = t.Valor;
    ENTotalAberto->SetAsCurrency(t.ValorTodos);
    ENTotalSelecionado->SetAsCurrency(t.Valor);
    DBGTitulos->viewport()->update();
}

void TSelBaixaTitulosPorCliente::Receber() {
    if (!cdsTitulos_->Active()) return;
    Totaliza();
    // Tests the amount and not the number of marks, so marked lines that add up to zero are
    // refused as well.
    if (totalSelecionado_ == Currency()) {
        Mensagem(u"Não existem títulos selecionados."_s, 1);
        return;
    }
    // Accumulates over the life of the dialog: receipts of 300,00 and 150,00 leave 450,00 in
    // recebido_, even with a new search between them.
    recebido_ += AbreBaixaTituloPorCliente(this, ChaveCombo(DBLCBCliente), DBLCBCliente->currentText(),
                                           *cdsTitulos_, totalSelecionado_);
    // The receipt is already counted at this point, so a failure to read the list again is only
    // shown and does not change recebido_.
    try {
        AbreLista();
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1);
    }
}

// Reverses the panel switch made by Pesquisa and closes the list. recebido_ is kept, as it covers
// the whole session.
void TSelBaixaTitulosPorCliente::NovaPesquisa() {
    PTitulos->setEnabled(false);
    DBGTitulos->setEnabled(false);
    PSelecao->setEnabled(true);
    DBLCBCliente->setFocus();
    cdsTitulos_->Close();
}

// Space counts only while the grid has the focus, so it still presses a focused button. Plus and
// minus need the keypad modifier but work from other controls too, through keyPressEvent. With no
// open list or with the panel disabled nothing is taken, and the key goes on its normal way.
bool TSelBaixaTitulosPorCliente::TeclaMarca(const QKeyEvent* e) {
    const bool lista = cdsTitulos_->Active() && PTitulos->isEnabled();
    if (lista && e->key() == Qt::Key_Space && focusWidget() == DBGTitulos) {
        AlternaMarca();
        return true;
    }
    if (lista && (e->modifiers() & Qt::KeypadModifier) &&
        (e->key() == Qt::Key_Plus || e->key() == Qt::Key_Minus)) {
        MarcaTodos(e->key() == Qt::Key_Plus);
        return true;
    }
    return false;
}

void TSelBaixaTitulosPorCliente::keyPressEvent(QKeyEvent* e) {
    if (TeclaMarca(e)) return;
    QDialog::keyPressEvent(e);
}

// The list takes the space bar and the pad's signs for itself (moving its cursor, searching):
// the marks act on them first.
bool TSelBaixaTitulosPorCliente::eventFilter(QObject* Objeto, QEvent* Evento) {
    // The event type is tested before the cast, which is valid only for key events. Returning true
    // keeps the key from the grid.
    if (Objeto == DBGTitulos && Evento->type() == QEvent::KeyPress && TeclaMarca(static_cast<QKeyEvent*>(Evento)))
        return true;
    return QDialog::eventFilter(Objeto, Evento);
}

Currency AbreSelBaixaTitulosPorCliente(QWidget* Owner) {
    // Without the access right the form is not even built, and the caller gets zero, the same
    // result as a session with no receipt.
    if (!VerificaDireito(u"CadBaixaTitulosReceber"_s, tdAcesso)) return Currency();
    TSelBaixaTitulosPorCliente f(Owner);
    f.PTitulos->setEnabled(false);
    ShowFormModal(&f);
    return f.TotalRecebido();
}
