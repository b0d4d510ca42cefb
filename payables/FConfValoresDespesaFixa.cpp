/*
 * Searches the títulos generated from fixed expenses and lets the user mark them as confirmed,
 * edit them and save the result. The dialog alternates between two states: selection panel enabled
 * with the dataset closed, or list panel enabled with it open. Pesquisa enters the second state,
 * Confirma and Cancela lead back to the first, and the key handlers tell them apart by whether the
 * dataset is active. Four nested lists of each título are attached after a successful opening and
 * have to be detached before the dataset closes.
 */
#include "payables/FConfValoresDespesaFixa.h"

#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibFuncoesControls.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibAguardeProcessando.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "payables/CamposDataSet.h"
#include "payables/FAlteraDadosDespesaFixaGerada.h"
#include "payables/FSelRelFinanceiroBase.h"
#include "payables/ListasCicloParcelas.h"
#include "payables/RegrasOrdensDespesas.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The nested lists of a generated título, as the module names them.
const char16_t* const kDetalhes[4] = {u"QParcelas", u"QApropriacaoClassFinanceira", u"QApropriacaoCentroCusto",
                                      u"QApropriacaoAreas"};
} // namespace

// Builds both panels and the datasets and leaves the dialog in its selection state; nothing is
// fetched until Pesquisa.
TConfValoresDespesaFixa::TConfValoresDespesaFixa(QWidget* owner) : QDialog(owner) {
    setObjectName(u"ConfValoresDespesaFixa"_s);
    setWindowTitle(u"Confirmação dos Valores Gerados"_s);
    auto* v = new QVBoxLayout(this);

    PSelecao = new QFrame(this);
    PSelecao->setObjectName(u"PSelecao"_s);
    auto* f = new QFormLayout(PSelecao);
    DBLCBDespesa = NovoLookupFinanceiro(
        PSelecao, u"DBLCBDespesa"_s,
        u"Select T.PK, T.CODIGO, T.DESCRICAOHISTORICO From DESPESASFIXAS T Where T.FK_EMPRESAS = :FK_EMPRESAS and "
        "ClausulaLookup"_s,
        u"CODIGO"_s, u"DESCRICAOHISTORICO"_s);
    // This list is wider than the expense one: it takes entities of the group as well as of the
    // company, and those flagged DESPESA besides the suppliers.
    DBLCBFornecedor = NovoLookupFinanceiro(
        PSelecao, u"DBLCBFornecedor"_s,
        u"Select T.PK, T.CODIGO, T.NOME From ENTIDADES T Where (T.FK_EMPRESAS = :FK_EMPRESAS or T.FK_GRUPOEMPRESAS = "
        ":FK_GRUPOEMPRESAS) and (T.FORNECEDOR = 'S' or T.DESPESA = 'S') and ClausulaLookup"_s,
        u"CODIGO"_s, u"NOME"_s);
    for (TCvDbLookupComboBox* c : {DBLCBDespesa, DBLCBFornecedor}) {
        c->ExibeMensagemSeVazio = true;
        c->MensagemSeVazio = u"Nenhum registro encontrado."_s;
    }
    f->addRow(u"Despesa"_s, DBLCBDespesa);
    f->addRow(u"Fornecedor"_s, DBLCBFornecedor);
    RGValores = new QComboBox(PSelecao);
    RGValores->setObjectName(u"RGValores"_s);
    RGValores->addItems({u"Todos"_s, u"Fixos"_s, u"Variáveis"_s});
    // Pesquisa translates the position, not the text, so the order of the items matters. Together
    // with index 1 of RGDespesas, the dialog starts on variable values still to be confirmed.
    RGValores->setCurrentIndex(2);
    f->addRow(u"Valores"_s, RGValores);
    EDVencimentoInicial = new TCvEditDate(PSelecao);
    EDVencimentoInicial->setObjectName(u"EDVencimentoInicial"_s);
    EDVencimentoFinal = new TCvEditDate(PSelecao);
    EDVencimentoFinal->setObjectName(u"EDVencimentoFinal"_s);
    // The period starts as the whole current month. On 10 February of a leap year it runs from 1
    // to 29 February, as daysInMonth gives the last day.
    const QDate hoje = QDate::currentDate();
    EDVencimentoInicial->SetAsDate(FromQDate(QDate(hoje.year(), hoje.month(), 1)));
    EDVencimentoFinal->SetAsDate(FromQDate(QDate(hoje.year(), hoje.month(), hoje.daysInMonth())));
    auto* venc = new QHBoxLayout;
    venc->addWidget(EDVencimentoInicial);
    venc->addWidget(EDVencimentoFinal);
    f->addRow(u"Vencimento"_s, venc);
    RGDespesas = new QComboBox(PSelecao);
    RGDespesas->setObjectName(u"RGDespesas"_s);
    RGDespesas->addItems({u"Todas"_s, u"Não Confirmadas"_s, u"Confirmadas"_s});
    RGDespesas->setCurrentIndex(1);
    f->addRow(u"Despesas"_s, RGDespesas);
    auto* bs = new QHBoxLayout;
    BtnPesquisa = NovoBotao(PSelecao, u"BtnPesquisa"_s, u"&Pesquisa"_s);
    BtnSair = NovoBotao(PSelecao, u"BtnSair"_s, u"&Sair"_s);
    bs->addStretch();
    bs->addWidget(BtnPesquisa);
    bs->addWidget(BtnSair);
    f->addRow(bs);
    v->addWidget(PSelecao);

    PDados = new QFrame(this);
    PDados->setObjectName(u"PDados"_s);
    auto* c = new QVBoxLayout(PDados);
    DBGTitulos = new TCvDbGrid(PDados);
    DBGTitulos->setObjectName(u"DBGTitulos"_s);
    DBGTitulos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    c->addWidget(DBGTitulos, 1);
    auto* bc = new QHBoxLayout;
    BtnMarca = NovoBotao(PDados, u"BtnMarca"_s, u"[ &Espaço ] Marca/Desmarca"_s);
    BtnMarcaTodos = NovoBotao(PDados, u"BtnMarcaTodos"_s, u"[ + ] Marca &Todos"_s);
    BtnDesmarcaTodos = NovoBotao(PDados, u"BtnDesmarcaTodos"_s, u"[ - ] &Desmarca Todos"_s);
    BtnAltera = NovoBotao(PDados, u"BtnAltera"_s, u"Al&tera"_s);
    BtnConfirma = NovoBotao(PDados, u"BtnConfirma"_s, u"&Confirma"_s);
    BtnCancela = NovoBotao(PDados, u"BtnCancela"_s, u"C&ancela"_s);
    for (QPushButton* b : {BtnMarca, BtnMarcaTodos, BtnDesmarcaTodos, BtnAltera, BtnConfirma, BtnCancela})
        bc->addWidget(b);
    c->addLayout(bc);
    v->addWidget(PDados, 1);
    // Disabled until a search finds something, which also keeps the marking buttons from acting on
    // a closed dataset.
    PDados->setEnabled(false);

    conexao_ = ConexaoModulo(u"DmCadDespesasFixas"_s);
    titulos_ = std::make_unique<TCvClientDataSet>(u"cdsTitulosGerados"_s, this);
    titulos_->SetRemoteServer(conexao_.get());
    titulos_->SetProviderName(u"dspTitulosGerados"_s);
    titulos_->SetIndexFieldNames(u"DATAVENCIMENTO;DOCUMENTO"_s);
    // The detail datasets get no provider of their own: their rows come from nested fields of the
    // títulos, connected in Pesquisa. Their positions follow kDetalhes, and Altera relies on that
    // order.
    for (int i = 0; i < 4; ++i)
        detalhes_[i] = std::make_unique<TCvClientDataSet>(QString::fromUtf16(kDetalhes[i]), this);
    fonte_ = new TDataSource(this);
    fonte_->SetDataSet(titulos_.get());
    DBGTitulos->SetDataSource(fonte_);
    DBGTitulos->SetColunas(std::vector<TColunaDbGrid>{{u"DESPESAFIXACONFIRMADA"_s, u"Conf"_s},
                                                      {u"DOCUMENTO"_s, u"Documento"_s},
                                                      {u"VALORTOTAL"_s, u"Valor"_s},
                                                      {u"DATAVENCIMENTO"_s, u"Vencimento"_s},
                                                      {u"NOMEFORNECEDOR"_s, u"Fornecedor"_s},
                                                      {u"DESCRICAOHISTORICO"_s, u"Histórico"_s}});
    // Highlights the confirmed rows. The value is read by row number, since the grid asks about
    // rows other than the current one.
    DBGTitulos->OnDestacaLinha = [this](TCvDbGrid*, int Linha, bool& lDestaca) {
        const int i = titulos_->FieldByName(u"DESPESAFIXACONFIRMADA")->Index();
        lDestaca = titulos_->ValueAt(Linha, i).toString() == u"S"_s;
    };

    connect(BtnPesquisa, &QPushButton::clicked, this, [this] { Pesquisa(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnMarca, &QPushButton::clicked, this, [this] { AlternaMarca(); });
    connect(BtnMarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(true); });
    connect(BtnDesmarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(false); });
    connect(BtnAltera, &QPushButton::clicked, this, [this] { Altera(); });
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(BtnCancela, &QPushButton::clicked, this, [this] { Cancela(); });
    connect(DBGTitulos, &QAbstractItemView::doubleClicked, this, [this] { AlternaMarca(); });
    // The filter lets the form see the marking keys before the grid handles them itself.
    DBGTitulos->installEventFilter(this);
}

// Undoes the links before the members go: the grid outlives them as a child widget, so it must
// lose its filter and its source, and the details must let go of the nested fields before the
// dataset that holds them closes.
TConfValoresDespesaFixa::~TConfValoresDespesaFixa() {
    DBGTitulos->removeEventFilter(this);
    DBGTitulos->SetDataSource(nullptr);
    for (auto& d : detalhes_) d->SetDataSetField(nullptr);
    titulos_->Close();
}

// Returns true only when the list is loaded and enabled. The panels are switched at the very end,
// so after an error or an empty result the user is still in the selection with the filters as
// typed.
bool TConfValoresDespesaFixa::Pesquisa() {
    TCvClientDataSet& ds = *titulos_;
    ds.Close();
    // The parameters are prepared on the closed dataset and then filled one by one; the opening
    // below sends them.
    PreparaParametros(ds);
    DefineParametroCiclo(ds, ftInteger, u"iFK_Empresas"_s, Ambiente ? Ambiente->PkEmpresa : 0);
    DefineParametroCiclo(ds, ftInteger, u"iFK_DespesaFixa"_s, ChaveEscolhida(DBLCBDespesa));
    DefineParametroCiclo(ds, ftString, u"sValorFixo"_s, FiltroValorFixo(RGValores->currentIndex()));
    DefineParametroCiclo(ds, ftInteger, u"iFK_Entidades"_s, ChaveEscolhida(DBLCBFornecedor));
    DefineParametroCiclo(ds, ftString, u"sDespesaFixaConfirmada"_s, FiltroConfirmacao(RGDespesas->currentIndex()));
    DefineParametroData(ds, u"DataVencInicial"_s, EDVencimentoInicial->AsDate());
    DefineParametroData(ds, u"DataVencFinal"_s, EDVencimentoFinal->AsDate());
    try {
        AguardeProcessando(this, u"Verificando Títulos."_s, [&ds] { ds.Open(); });
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1);
        return false;
    }
    // An empty result is closed again, because an active dataset means "list state" to the key
    // handlers and Escape would no longer leave the dialog.
    if (ds.IsEmpty()) {
        Mensagem(u"Não foram encontrados Títulos."_s, 1);
        ds.Close();
        return false;
    }
    // The nested fields can be looked up only once the dataset is open. A list the module did not
    // send is left unattached.
    for (int i = 0; i < 4; ++i)
        if (TField* campo = ds.FindField(QString::fromUtf16(kDetalhes[i]))) detalhes_[i]->SetDataSetField(campo);
    // The panel is enabled before the grid takes the focus, as a disabled widget cannot receive
    // it.
    PDados->setEnabled(true);
    PSelecao->setEnabled(false);
    ds.First();
    DBGTitulos->setFocus();
    return true;
}

void TConfValoresDespesaFixa::Marca(bool Confirma) {
    MarcaSimNao(*titulos_, u"DESPESAFIXACONFIRMADA", Confirma);
}

void TConfValoresDespesaFixa::AlternaMarca() {
    if (!titulos_->Active() || titulos_->IsEmpty()) return;
    // Whatever is not "S" becomes "S", so an empty value is marked at the first toggle, while "S"
    // goes back to "N".
    Marca(titulos_->FieldByName(u"DESPESAFIXACONFIRMADA")->AsString() != u"S"_s);
    // The highlight covers the row and is decided while painting, so the whole view is repainted,
    // not just the changed cell.
    DBGTitulos->viewport()->update();
}

// Makes no check of its own: the buttons are enabled and the keys accepted only while the list is
// open.
void TConfValoresDespesaFixa::MarcaTodos(bool Confirma) {
    MarcaTodosSimNao(*titulos_, u"DESPESAFIXACONFIRMADA", Confirma);
    DBGTitulos->viewport()->update();
}

bool TConfValoresDespesaFixa::Altera() {
    if (!titulos_->Active() || titulos_->IsEmpty()) return false;
    // The details go in the order of kDetalhes: instalments, financial classification, cost
    // centres, areas. The view is repainted whatever the answer.
    const bool r = AbreAlteraDadosDespesaFixaGerada(this, *titulos_, *detalhes_[0], *detalhes_[1], *detalhes_[2],
                                                    *detalhes_[3]);
    DBGTitulos->viewport()->update();
    return r;
}

// If saving fails, the list stays open with its marks and the user can try again. After a
// successful save, Cancela serves only to close the list and return to the selection.
bool TConfValoresDespesaFixa::Confirma() {
    if (!GravaDataSetTransacao(*titulos_)) return false;
    Cancela();
    return true;
}

// Returns to the selection without writing anything. The details are detached before the dataset
// closes, and the selection panel is enabled before its date field takes the focus.
void TConfValoresDespesaFixa::Cancela() {
    for (auto& d : detalhes_) d->SetDataSetField(nullptr);
    titulos_->Close();
    PDados->setEnabled(false);
    PSelecao->setEnabled(true);
    EDVencimentoInicial->setFocus();
}

// Acts only on the grid's key presses while the list is open. Returning true consumes the key, so
// the grid does not handle it as well.
bool TConfValoresDespesaFixa::eventFilter(QObject* o, QEvent* e) {
    if (o == DBGTitulos && e->type() == QEvent::KeyPress && titulos_->Active()) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (TrataTeclaMarcacao(
                k, [this] { AlternaMarca(); }, [this](bool m) { MarcaTodos(m); }))
            return true;
    }
    return QDialog::eventFilter(o, e);
}

void TConfValoresDespesaFixa::keyPressEvent(QKeyEvent* e) {
    const bool lista = titulos_->Active();
    // With the list open Escape is swallowed, so one key press cannot throw away the marks; it
    // closes the dialog only from the selection. QDialog on its own would reject in both states.
    if (e->key() == Qt::Key_Escape) {
        if (!lista) reject();
        return;
    }
    // BtnMarca is excluded because Space on a focused button already clicks it, and a second
    // toggle would undo the first.
    if (lista && e->key() == Qt::Key_Space && focusWidget() != BtnMarca) {
        AlternaMarca();
        return;
    }
    // Enter edits only from the grid; with the focus elsewhere it keeps its usual dialog meaning.
    if (lista && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() == DBGTitulos) {
        Altera();
        return;
    }
    // Only plus and minus of the numeric keypad are taken here; the modifier tells them from the
    // main keys.
    if (lista && (e->modifiers() & Qt::KeypadModifier) && (e->key() == Qt::Key_Plus || e->key() == Qt::Key_Minus)) {
        MarcaTodos(e->key() == Qt::Key_Plus);
        return;
    }
    QDialog::keyPressEvent(e);
}

void AbreConfValoresDespesaFixa(QWidget* Owner) {
    // The form is created before the check because its object name is also the name of the right.
    // If access is denied, it is freed without having been shown.
    auto form = std::make_unique<TConfValoresDespesaFixa>(Owner);
    if (!VerificaDireito(form->objectName(), tdAcesso)) return;
    ShowFormModal(form.get());
}
