/*
 * Settles many instalments at once from a list that the user marks. Inicia opens the list and
 * applies the currency filter of the chosen account; marking methods then change rows and refresh
 * the totals kept in quantidade_ and valor_. Confirma turns the marked rows into one settlement
 * header with nested lines and applies them together. The count also decides whether closing the
 * form asks first. Inicia has to succeed before the form is shown, because the constructor leaves
 * the datasets closed.
 */
#include "payables/FBaixaPagarReceberEmLote.h"

#include "components/CLibComboBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbGrid.h"
#include "components/CLibEditDate.h"
#include "components/CLibEditNum.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibFuncoesControls.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "payables/CamposDataSet.h"
#include "payables/FJurosDescontoCheque.h"
#include "payables/LibListaBaixaLote.h"
#include "payables/ListasCicloParcelas.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel* Rotulo(QWidget* pai, const QString& nome) {
    auto* l = new QLabel(pai);
    l->setObjectName(nome);
    return l;
}

// Returns 0 in several cases: no account chosen, no environment or server, a failed query or an
// account not found. ContaEscolhida treats 0 as "no currency", so all of these lead to the list of
// instalments without one.
int MoedaDaConta(int Conta) {
    if (Conta == 0 || !Ambiente || !Ambiente->RemoteServer) return 0;
    auto q =
        CriaConsultaGenerica(u"select FK_MOEDAS from CONTACORRENTE where PK = :PK"_s, {{u"PK"_s, Conta}});
    if (!q->Abre() || q->IsEmpty()) return 0;
    return q->FieldByName(u"FK_MOEDAS")->AsInteger();
}

} // namespace

TBaixaPagarReceberEmLote::TBaixaPagarReceberEmLote(QWidget* owner, const TFiltroTitulosBaixar& Filtro)
    : QDialog(owner), filtro_(Filtro) {
    // These two settings are forced on the form's own copy of the filter, whatever the caller
    // passed; the caller's object is not changed.
    filtro_.Liquidado = false;
    filtro_.ExcluiDuplicatasDescontadas = true;
    const QChar lado = filtro_.PagarReceber;
    setObjectName(u"BaixaPagarReceberEmLote"_s);
    setWindowTitle(u"Baixa em Lote de Títulos a "_s + TextoLado(lado));
    auto* v = new QVBoxLayout(this);

    DBGTitulos = new TCvDbGrid(this);
    DBGTitulos->setObjectName(u"DBGTitulos"_s);
    // the list takes the space bar, the pad's signs and Enter for itself: they act here first
    DBGTitulos->installEventFilter(this);
    v->addWidget(DBGTitulos, 1);
    auto* info = new QHBoxLayout;
    LblHistorico = Rotulo(this, u"LblHistorico"_s);
    LblStatus = Rotulo(this, u"LblStatus"_s);
    LblNumeroDocumento = Rotulo(this, u"LblNumeroDocumento"_s);
    LblNumeroDocumento->setVisible(lado != u'P');
    info->addWidget(LblHistorico, 1);
    info->addWidget(LblStatus);
    info->addWidget(LblNumeroDocumento);
    v->addLayout(info);
    auto* totais = new QHBoxLayout;
    totais->addWidget(new QLabel(u"Qtde Titulos"_s, this));
    LblQtdeTitulos = Rotulo(this, u"LblQtdeTitulos"_s);
    totais->addWidget(LblQtdeTitulos);
    totais->addWidget(new QLabel(u"Valor"_s, this));
    ENValor = new TCvEditNum(this);
    ENValor->setObjectName(u"ENValor"_s);
    ENValor->SetPicture(u"9.999.999.999,99"_s);
    // The total is computed from the marks, so the field can be neither typed in nor reached with
    // Tab.
    ENValor->setReadOnly(true);
    ENValor->setFocusPolicy(Qt::NoFocus);
    totais->addWidget(ENValor);
    totais->addStretch(1);
    v->addLayout(totais);

    PDados = new QFrame(this);
    PDados->setObjectName(u"PDados"_s);
    auto* f = new QFormLayout(PDados);
    DBLCBContaCorrente = new TCvComboBox(PDados);
    DBLCBContaCorrente->setObjectName(u"DBLCBContaCorrente"_s);
    // Key 0 means that no account is selected. The callback only ever lowers lValido, so a chosen
    // account leaves the verdict as it came in.
    DBLCBContaCorrente->SetOnValida([this](QObject*, bool& lValido) {
        if (ChaveCombo(DBLCBContaCorrente) != 0) return;
        Mensagem(u"Campo de preenchimento Obrigatório."_s, 1);
        lValido = false;
    });
    f->addRow(u"Conta Corrente"_s, DBLCBContaCorrente);
    EDDataBaixa = new TCvEditDate(PDados);
    EDDataBaixa->setObjectName(u"EDDataBaixa"_s);
    EDDataBaixa->Corvane()->Obrigatorio = true;
    EDDataBaixa->SetAsDate(Date());
    f->addRow(u"Data Baixa"_s, EDDataBaixa);
    ECDocumento = new QLineEdit(PDados);
    ECDocumento->setObjectName(u"ECDocumento"_s);
    ECDocumento->setMaxLength(20);
    f->addRow(u"Número do Documento"_s, ECDocumento);
    v->addWidget(PDados);

    auto* bs = new QHBoxLayout;
    // The buttons are unpacked by position, so the order here has to match the order in which
    // CriaBotoesLote returns them.
    std::tie(BtnMarca, BtnMarcaTodos, BtnDesmarcaTodos, BtnJurosDesconto, BtnConfirma, BtnCancela) =
        CriaBotoesLote(this, bs);
    v->addLayout(bs);

    // both sides read and write through the payables settlement module
    conexao_ = ConexaoModulo(u"DMCadBaixaTitulosPagar"_s);
    cdsTitulos_ = std::make_unique<TCvClientDataSet>(u"cdsTitulos"_s, this);
    cdsTitulos_->SetRemoteServer(conexao_.get());
    cdsTitulos_->SetProviderName(u"dspTitulosBaixar"_s);
    CriaCamposLote(*cdsTitulos_);
    cdsTitulos_->AfterScroll = [this](TClientDataSet&) { MostraLinha(); };
    cdsBaixa_ = std::make_unique<TCvClientDataSet>(u"cdsBaixa"_s, this);
    cdsBaixa_->SetRemoteServer(conexao_.get());
    cdsBaixa_->SetProviderName(u"dspCadBaixaTitulosPagar"_s);
    cdsBaixa_->IgnoraTipoSelect = true;
    // The lines have no provider of their own: Confirma attaches them to the QParcelasPagas field
    // of the settlement, and they travel with it when it is applied.
    cdsLinhas_ = std::make_unique<TCvClientDataSet>(u"cdsParcelasPagasBaixa"_s, this);
    dsTitulos_ = new TDataSource(this);
    dsTitulos_->SetDataSet(cdsTitulos_.get());
    ConfiguraGradeLote(DBGTitulos, dsTitulos_, *cdsTitulos_);
    // The combo is filled before its signal is connected further down, so filling it does not
    // trigger ContaEscolhida. Inicia makes that first call itself once the list is open.
    PreencheContasEmpresa(DBLCBContaCorrente, QString(), false);

    connect(BtnMarca, &QPushButton::clicked, this, [this] { AlternaMarca(); });
    connect(BtnMarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(true); });
    connect(BtnDesmarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(false); });
    connect(BtnJurosDesconto, &QPushButton::clicked, this, [this] { JurosDesconto(); });
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(BtnCancela, &QPushButton::clicked, this, [this] { reject(); });
    connect(DBGTitulos, &QAbstractItemView::doubleClicked, this, [this] { AlternaMarca(); });
    connect(DBLCBContaCorrente, &QComboBox::currentIndexChanged, this, [this] { ContaEscolhida(); });
    resize(900, 600);
}

// Child widgets outlive the dataset members, as the base destructor deletes them last. The combo
// is disconnected so that a late index change cannot reach ContaEscolhida, and the grid releases
// its source. The nested lines are detached before the settlement that holds them is closed.
TBaixaPagarReceberEmLote::~TBaixaPagarReceberEmLote() {
    disconnect(DBLCBContaCorrente, nullptr, this, nullptr);
    DBGTitulos->SetDataSource(nullptr);
    cdsLinhas_->SetDataSetField(nullptr);
    cdsBaixa_->Close();
    cdsTitulos_->Close();
}

// Opens the list, prepares its rows and only then applies the currency filter, so the preparation
// runs before that filter hides rows. False means the opening failed and the user was told; the
// caller then does not show the form.
bool TBaixaPagarReceberEmLote::Inicia() {
    try {
        AbreTitulosBaixar(*cdsTitulos_, filtro_);
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1);
        return false;
    }
    // the amount to pay starts at the open value
    IniciaLinhasLote(*cdsTitulos_);
    // MoedaDaConta gives 0 for "no currency", so -1 stands for "nothing applied yet" and makes the
    // comparison in ContaEscolhida fail on the first call, even for an account without currency.
    moeda_ = -1;
    ContaEscolhida();
    return true;
}

// Does nothing before the list is open, or when the new account has the same currency; in that
// second case the marks survive the change of account. Otherwise it unmarks, refilters and
// refreshes totals and labels.
void TBaixaPagarReceberEmLote::ContaEscolhida() {
    if (!cdsTitulos_->Active()) return;
    const int moeda = MoedaDaConta(ChaveCombo(DBLCBContaCorrente));
    if (moeda == moeda_) return;
    moeda_ = moeda;
    // The old filter is lifted so that the walk reaches all rows. Marks have to go before the new
    // filter is set: a marked row hidden by it would be skipped by Confirma and yet still carry
    // its mark.
    cdsTitulos_->SetFiltered(false);
    for (cdsTitulos_->First(); !cdsTitulos_->Eof(); cdsTitulos_->Next())
        if (LinhaMarcada(*cdsTitulos_)) MarcaLinhaLote(*cdsTitulos_, false);
    // Currency 2 gives "FK_Moedas = 2". Currency 0 needs both tests, since a null does not compare
    // equal to 0.
    cdsTitulos_->SetFilter(moeda != 0 ? u"FK_Moedas = "_s + QString::number(moeda)
                                      : u"(FK_Moedas is null) or (FK_Moedas = 0)"_s);
    cdsTitulos_->SetFiltered(true);
    cdsTitulos_->First();
    AtualizaTotais();
    MostraLinha();
}

// A row already in the wanted state is left untouched, so MarcaLinhaLote runs on real changes and
// the totals are not recomputed for nothing.
void TBaixaPagarReceberEmLote::Marca(bool Marcar) {
    if (LinhaMarcada(*cdsTitulos_) == Marcar) return;
    MarcaLinhaLote(*cdsTitulos_, Marcar);
    AtualizaTotais();
}

void TBaixaPagarReceberEmLote::AlternaMarca() {
    if (!cdsTitulos_->Active() || cdsTitulos_->IsEmpty()) return;
    Marca(!LinhaMarcada(*cdsTitulos_));
}

void TBaixaPagarReceberEmLote::MarcaTodos(bool Marcar) {
    if (!cdsTitulos_->Active()) return;
    MarcaTodasLinhasLote(*cdsTitulos_, Marcar);
    AtualizaTotais();
}

// Works on a marked row alone. The settlement date is stored in the row and posted before the
// dialog opens, because the dialog works on this same dataset. The totals are refreshed
// afterwards, as charges may have changed the row's value.
void TBaixaPagarReceberEmLote::JurosDesconto() {
    if (!LinhaMarcada(*cdsTitulos_)) return;
    cdsTitulos_->Edit();
    cdsTitulos_->FieldByName(u"CalcDataEmissaoCheque")->SetAsDateTime(EDDataBaixa->AsDate());
    cdsTitulos_->Post();
    AbreJurosDescontoCheque(this, *cdsTitulos_);
    AtualizaTotais();
}

// Keeps the labels and the two cached members in step. Confirma and PodeFechar rely on
// quantidade_, so code that changes marks or values has to end here.
void TBaixaPagarReceberEmLote::AtualizaTotais() {
    const TTotaisSelecao t = MostraTotaisLote(*cdsTitulos_, LblQtdeTitulos, ENValor, DBGTitulos);
    quantidade_ = t.Quantidade;
    valor_ = t.Valor;
}

void TBaixaPagarReceberEmLote::MostraLinha() {
    MostraLinhaLote(*cdsTitulos_, LblHistorico, LblStatus, LblNumeroDocumento);
}

// Validates the data panel, recounts the marks and refuses an empty selection. It then builds the
// settlement in memory, walking the filtered list, and applies it. On an exception or a refused
// apply it returns false and the form stays open.
bool TBaixaPagarReceberEmLote::Confirma() {
    if (!ValidaControles(PDados)) return false;
    AtualizaTotais();
    if (quantidade_ == 0) return false;
    TCvClientDataSet& b = *cdsBaixa_;
    TCvClientDataSet& l = *cdsLinhas_;
    const QChar lado = filtro_.PagarReceber;
    // every confirmation starts from an empty settlement: what a failed apply left is dropped
    l.SetDataSetField(nullptr);
    b.Close();
    PreparaParametros(b);
    // The key -1 is meant to match no record, so the dataset opens with its structure and no row.
    // The IsEmpty test in the loop depends on that to know when the header is still to be created.
    DefineParametroCiclo(b, ftInteger, u"PK"_s, -1);
    DefineParametroCiclo(b, ftInteger, u"FK_EMPRESAS"_s, Ambiente ? Ambiente->PkEmpresa : 0);
    try {
        b.Open();
        l.SetDataSetField(b.FieldByName(u"QParcelasPagas"_s));
        // The walk moves the current row, so its place is remembered and restored after the loop,
        // provided the bookmark is still valid.
        const TBookmark marca = cdsTitulos_->GetBookmark();
        TClientDataSet& t = *cdsTitulos_;
        for (t.First(); !t.Eof(); t.Next()) {
            if (!LinhaMarcada(t)) continue;
            const Currency valor = ValorCampo(t, u"VALORTOTAL");
            // The first marked row creates the header with its own value; later ones add theirs to
            // it. Rows of 100.00 and 50.50 give a header of 100.00 and then 150.50, with two
            // lines.
            if (b.IsEmpty()) {
                b.Append();
                // The key is drawn from the generator before the apply, because the lines added
                // below need it to refer to their header.
                b.FieldByName(u"PK")->SetAsLargeInt(LeGenerator(u"G_BaixaPagarReceber"_s));
                b.FieldByName(u"FK_EMPRESAS")->SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
                if (Ambiente) b.FieldByName(u"FK_USUARIO")->SetAsInteger(Ambiente->PkUsuario);
                b.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(1);
                b.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(ChaveCombo(DBLCBContaCorrente));
                b.FieldByName(u"SUPRIMEINSERTMVTOBANCO")->SetAsString(u"N"_s);
                b.FieldByName(u"PAGARRECEBER")->SetAsString(QString(lado));
                b.FieldByName(u"DATABAIXA")->SetAsDateTime(EDDataBaixa->AsDate());
                b.FieldByName(u"VALORPAGOBAIXA")->SetAsCurrency(valor);
                if (!ECDocumento->text().isEmpty())
                    b.FieldByName(u"DOCUMENTOBAIXA")->SetAsString(ECDocumento->text());
                b.FieldByName(u"DESCRICAOHISTORICO")
                    ->SetAsString((lado == u'P' ? u"Pagamento"_s : u"Recebimento"_s) + u" de Titulo(s)"_s);
                b.Post();
            } else {
                b.Edit();
                b.FieldByName(u"VALORPAGOBAIXA")->SetAsCurrency(ValorCampo(b, u"VALORPAGOBAIXA") + valor);
                b.Post();
            }
            // Runs after the header is posted in both branches, so the line can take the key of an
            // existing record.
            AcrescentaParcelaPaga(l, t, b.FieldByName(u"PK")->AsInteger());
        }
        if (t.BookmarkValid(marca)) t.GotoBookmark(marca);
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1);
        return false;
    }
    // one server transaction; a refusal is shown and leaves the form with its marks
    if (!GravaDataSetTransacao(b)) return false;
    // The key is read while the dataset is still open; closing it would lose the row.
    pkGravada_ = b.FieldByName(u"PK")->AsInteger();
    l.SetDataSetField(nullptr);
    b.Close();
    // With the count at zero and the flag set, PodeFechar lets the form close without asking
    // whether to cancel.
    quantidade_ = 0;
    fechando_ = true;
    accept();
    return true;
}

// Closing is free when nothing is marked or the form is already on its way out. Otherwise the user
// is asked, and an answer other than 6 keeps the form open.
bool TBaixaPagarReceberEmLote::PodeFechar() {
    if (fechando_ || quantidade_ == 0) return true;
    return Mensagem(u"Deseja cancelar Operação ?"_s, 3, 1) == 6;
}

void TBaixaPagarReceberEmLote::reject() {
    if (!PodeFechar()) return;
    // Set before the base call so that a further close request during it does not ask again.
    fechando_ = true;
    QDialog::reject();
}

// Keys are ignored while the list is closed or empty. TrataTeclaLote is told whether the grid has
// the focus, because Enter counts as a list key there alone. Both keyPressEvent and eventFilter
// come through here.
bool TBaixaPagarReceberEmLote::TeclaLote(QKeyEvent* e) {
    const bool lista = cdsTitulos_->Active() && !cdsTitulos_->IsEmpty();
    const bool naGrade = focusWidget() == DBGTitulos;
    return lista && TrataTeclaLote(
                        e, naGrade, [this] { AlternaMarca(); }, [this](bool m) { MarcaTodos(m); },
                        [this] { JurosDesconto(); });
}

void TBaixaPagarReceberEmLote::keyPressEvent(QKeyEvent* e) {
    if (TeclaLote(e)) return;
    QDialog::keyPressEvent(e);
}

bool TBaixaPagarReceberEmLote::eventFilter(QObject* Objeto, QEvent* Evento) {
    if (Objeto == DBGTitulos && Evento->type() == QEvent::KeyPress && TeclaLote(static_cast<QKeyEvent*>(Evento)))
        return true;
    return QDialog::eventFilter(Objeto, Evento);
}

// The form lives on the stack, so it is destroyed with its datasets as soon as the modal call
// returns.
void AbreBaixaPagarReceberEmLote(QWidget* Owner, const TFiltroTitulosBaixar& Filtro) {
    TBaixaPagarReceberEmLote f(Owner, Filtro);
    if (!f.Inicia()) return;
    ShowFormModal(&f);
}
