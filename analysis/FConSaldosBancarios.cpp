/*
 * Two dialogs work in sequence: the first lists bank accounts for marking and takes a date, and
 * the second asks for the balance of each marked account at that date and shows the rows with
 * their totals. The first hands over a pointer to its own dataset through the replaceable function
 * AbreResultado, so the second reads the marks straight from the selection, which must stay alive
 * meanwhile. Both constructors only build widgets and datasets; data is fetched on the first show.
 * The balances are kept twice, in a vector that feeds the totals and the printout and in an
 * in-memory dataset that feeds the grid.
 */
#include "analysis/FConSaldosBancarios.h"

#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbGrid.h"
#include "components/CLibEditDate.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"
#include "reports/CLibRelatorio.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Consulta calls this without testing it, so a replacement must be callable: an empty
// std::function would throw.
std::function<void(QWidget*, TClientDataSet*, TDateTime)> TSelConSaldoBancos::AbreResultado =
    AbreConSaldoBancos;

namespace {

// Name of the mark column, which holds "X" for a marked account and a blank otherwise. MontaSaldos
// spells the same name out as a literal, so a rename has to reach both places.
const QString kMarca = u"CalcMarcado"_s;

// Formats with Brazilian separators and two decimals whatever the system locale: 1234.5 becomes
// "1.234,50".
QString Dinheiro(Currency c) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(c.ToDouble(), 'f', 2);
}

// The box belongs to pai, which deletes it. It takes no focus, so Tab passes over it.
QLineEdit* Total(QWidget* pai, const QString& nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Sets the colour in both cases, so a box that was red returns to black when it is refilled. The
// caller decides what counts as negative.
void Pinta(QLineEdit* e, Currency valor, bool negativo) {
    e->setText(Dinheiro(valor));
    QPalette p = e->palette();
    p.setColor(QPalette::Text, negativo ? Qt::red : Qt::black);
    e->setPalette(p);
}

} // namespace

// ------------------------------------------------------------------------------------------
// Selection

TSelConSaldoBancos::TSelConSaldoBancos(QWidget* Owner) : QDialog(Owner) {
    setObjectName(u"SelConSaldoBancos"_s);
    setWindowTitle(u"Saldo dos Bancos"_s);
    resize(640, 420);
    conexao_ = ConexaoModulo(u"DmConsultaFinan"_s);
    cdsSelecaoContas_ = std::make_unique<TCvClientDataSet>(u"cdsSelecaoContas"_s, this);
    cdsSelecaoContas_->SetRemoteServer(conexao_.get());
    cdsSelecaoContas_->SetProviderName(u"dspConContaCorrente"_s);
    // The mark does not come from the provider; it is declared here, before showEvent opens the
    // dataset, and one character is enough for "X" or a blank.
    cdsSelecaoContas_->AddCalculatedField(kMarca, ftString, 1, fkInternalCalc);
    dsContas_ = std::make_unique<TDataSource>(this);
    dsContas_->SetDataSet(cdsSelecaoContas_.get());

    EDEmissaoInicial = new TCvEditDate(this);
    EDEmissaoInicial->setObjectName(u"EDEmissaoInicial"_s);
    // a balance "at no date" means nothing: the date is required
    EDEmissaoInicial->Corvane()->Obrigatorio = true;
    DBGContas = new TCvDbGrid(this);
    DBGContas->setObjectName(u"DBGContas"_s);
    DBGContas->SetDataSource(dsContas_.get());
    DBGContas->SetColunas(std::vector<TColunaDbGrid>{{kMarca, u"Status"_s, 40},
                                                     {u"CONTACORRENTE"_s, u"Conta Corrente"_s, 120},
                                                     {u"BANCO"_s, u"Banco"_s, 200},
                                                     {u"AGENCIA"_s, u"Agência"_s, 80},
                                                     {u"TIPO"_s, u"Tipo"_s, 100}});
    // Reads the mark by row number instead of through the current record, because the row being
    // painted is often not the current one and moving the cursor while painting would disturb the
    // selection.
    DBGContas->OnDestacaLinha = [this](TCvDbGrid*, int linha, bool& destaca) {
        TField* f = cdsSelecaoContas_->FindField(kMarca);
        destaca = f && cdsSelecaoContas_->DisplayTextAt(linha, f->Index()) == u"X"_s;
    };
    BtnMarca = new QPushButton(u"[ Espaço ] Marca/Desmarca"_s, this);
    BtnMarca->setObjectName(u"BtnMarca"_s);
    BtnMarcaTodos = new QPushButton(u"[ + ] Marca Todos"_s, this);
    BtnMarcaTodos->setObjectName(u"BtnMarcaTodos"_s);
    BtnDesmarcaTodos = new QPushButton(u"[ - ] Desmarca Todos"_s, this);
    BtnDesmarcaTodos->setObjectName(u"BtnDesmarcaTodos"_s);
    // Without focus, a click on these buttons leaves the keyboard in the grid, so the space and
    // keypad shortcuts keep working right after it.
    for (QPushButton* b : {BtnMarca, BtnMarcaTodos, BtnDesmarcaTodos})
        b->setFocusPolicy(Qt::NoFocus);
    BtnConsulta = new QPushButton(u"&Consulta"_s, this);
    BtnConsulta->setObjectName(u"BtnConsulta"_s);
    BtnSair = new QPushButton(u"&Sair"_s, this);
    BtnSair->setObjectName(u"BtnSair"_s);

    auto* corpo = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    f->addRow(u"Data"_s, EDEmissaoInicial);
    corpo->addLayout(f);
    corpo->addWidget(DBGContas, 1);
    auto* marcas = new QHBoxLayout;
    for (QPushButton* b : {BtnMarca, BtnMarcaTodos, BtnDesmarcaTodos})
        marcas->addWidget(b);
    marcas->addStretch();
    corpo->addLayout(marcas);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnConsulta);
    botoes->addWidget(BtnSair);
    corpo->addLayout(botoes);
    connect(BtnMarca, &QPushButton::clicked, this, [this] { MarcaAtual(); });
    connect(BtnMarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(true); });
    connect(BtnDesmarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(false); });
    connect(DBGContas, &QAbstractItemView::doubleClicked, this, [this] { MarcaAtual(); });
    // Key presses go to the focused grid first; the filter lets the dialog take the marking keys
    // before the grid can use them.
    DBGContas->installEventFilter(this);
    connect(BtnConsulta, &QPushButton::clicked, this, [this] { Consulta(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
}

TSelConSaldoBancos::~TSelConSaldoBancos() {
    // The grid is a child widget, deleted by the base class only after the members are gone.
    // Detaching it here keeps it from holding a destroyed data source.
    DBGContas->SetDataSource(nullptr);
}

void TSelConSaldoBancos::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A dialog can receive several show events; loading again would overwrite the marks and the
    // date the user has set.
    if (aberto_) return;
    aberto_ = true;
    // Without an Ambiente the company key sent is 0. The dataset must be open before MarcaTodos
    // below, which does nothing on a closed one.
    cdsSelecaoContas_->AbreComParametros(
        {{u"iFK_EMPRESAS"_s, Ambiente ? Ambiente->PkEmpresa : 0}, {u"iFK_ContaCorrente"_s, 0}});
    EDEmissaoInicial->SetAsDate(Date());
    MarcaTodos(true);
    cdsSelecaoContas_->First();
}

bool TSelConSaldoBancos::eventFilter(QObject* o, QEvent* e) {
    if (o == DBGContas && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool teclado = k->modifiers().testFlag(Qt::KeypadModifier);
        // Plus and minus count only from the keypad: keypad + marks every account, while + on the
        // main keyboard goes on to the grid.
        if (k->key() == Qt::Key_Space || (teclado && (k->key() == Qt::Key_Plus || k->key() == Qt::Key_Minus))) {
            keyPressEvent(k);
            // Returning true ends the event here, so the grid does not also react to the key.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Reached from the event filter, and directly when another control lets the key through. Both
// routes apply the same keypad test, so they must be changed together.
void TSelConSaldoBancos::keyPressEvent(QKeyEvent* e) {
    const bool teclado = e->modifiers().testFlag(Qt::KeypadModifier);
    if (e->key() == Qt::Key_Space) return MarcaAtual();
    if (e->key() == Qt::Key_Plus && teclado) return MarcaTodos(true);
    if (e->key() == Qt::Key_Minus && teclado) return MarcaTodos(false);
    // The remaining keys need the base class, which among other things closes the dialog on Esc.
    QDialog::keyPressEvent(e);
}

// Flips the current row: "X" becomes a blank, and any other content, null included, becomes "X".
// An empty list has no current row to flip, hence the early return.
void TSelConSaldoBancos::MarcaAtual() {
    if (!cdsSelecaoContas_->Active() || cdsSelecaoContas_->IsEmpty()) return;
    const bool marcado = cdsSelecaoContas_->FieldByName(kMarca)->AsString() == u"X"_s;
    cdsSelecaoContas_->MarcaLinha(!marcado, kMarca, u"X"_s, u" "_s);
    // The highlight depends on the mark, so the visible rows are repainted at once.
    DBGContas->viewport()->update();
}

void TSelConSaldoBancos::MarcaTodos(bool Marca) {
    if (!cdsSelecaoContas_->Active()) return;
    cdsSelecaoContas_->MarcaTodasLinhas(Marca, kMarca, u"X"_s, u" "_s);
    DBGContas->viewport()->update();
}

void TSelConSaldoBancos::Consulta() {
    // Stops when a control fails validation, such as the required date. The marks are not tested:
    // with none marked, the result opens without rows.
    if (!ValidaControles(this)) return;
    AbreResultado(this, cdsSelecaoContas_.get(), EDEmissaoInicial->AsDate());
}

void AbreSelConSaldoBancos(QWidget* Owner) {
    // Without the access right the function returns before any dialog or connection is created.
    if (!VerificaDireito(u"SelConSaldoBancos"_s, tdAcesso)) return;
    auto form = std::make_unique<TSelConSaldoBancos>(Owner);
    // The form is destroyed as soon as this function ends, so the call has to last until the
    // dialog closes.
    ShowFormModal(form.get());
}

// ------------------------------------------------------------------------------------------
// Result

TConSaldoBancos::TConSaldoBancos(QWidget* Owner, TClientDataSet* Contas, TDateTime Data)
    : QDialog(Owner), contasSelecao_(Contas), data_(Data) {
    setObjectName(u"ConSaldoBancos"_s);
    setWindowTitle(u"Saldo Bancos"_s);
    resize(860, 420);
    conexao_ = ConexaoModulo(u"DmConFluxoCaixa"_s);
    cdsSaldoDia_ = std::make_unique<TCvClientDataSet>(u"cdsSaldoDia"_s, this);
    cdsSaldoDia_->SetRemoteServer(conexao_.get());
    cdsSaldoDia_->SetProviderName(u"DspSaldosDia"_s);
    // This dataset has no provider: its columns are declared below and its rows are written by
    // MontaSaldos.
    cdsResultado_ = std::make_unique<TClientDataSet>(u"cdsSelecaoContas"_s);
    const auto campo = [this](const char16_t* nome, TFieldType tipo, int tamanho = 0) {
        TFieldDef d;
        d.Name = QString::fromUtf16(nome);
        d.DataType = tipo;
        d.Size = tamanho;
        cdsResultado_->FieldDefs().push_back(d);
    };
    campo(u"Banco", ftString, 60);
    campo(u"Agencia", ftString, 20);
    campo(u"Conta", ftString, 20);
    campo(u"CodigoBanco", ftInteger);
    campo(u"PK", ftInteger);
    for (const char16_t* c : {u"Saldo", u"VincDebito", u"VincCredito", u"Disponivel"})
        campo(c, ftCurrency);
    // Turns the definitions into an open, empty dataset. All columns must be declared before this
    // call, and the field objects used for the display format exist only after it.
    cdsResultado_->CreateDataSet();
    // amounts with their thousands, as the totals under the grid show them
    for (const char16_t* c : {u"Saldo", u"VincDebito", u"VincCredito", u"Disponivel"})
        cdsResultado_->FieldByName(QString::fromUtf16(c))->SetDisplayFormat(u"#,##0.00"_s);
    dsResultado_ = std::make_unique<TDataSource>(this);
    dsResultado_->SetDataSet(cdsResultado_.get());

    EDData = new TCvEditDate(this);
    EDData->setObjectName(u"EDData"_s);
    EDData->SetAsDate(Data);
    // The date is fixed because the balances are fetched for data_; editing it here would not
    // fetch them again.
    EDData->setReadOnly(true);
    EDData->setFocusPolicy(Qt::NoFocus);
    DBGSaldos = new TCvDbGrid(this);
    DBGSaldos->setObjectName(u"DBGSaldos"_s);
    DBGSaldos->SetDataSource(dsResultado_.get());
    DBGSaldos->SetColunas(std::vector<TColunaDbGrid>{{u"Conta"_s, u"Conta"_s, 110},
                                                     {u"Banco"_s, u"Banco"_s, 180},
                                                     {u"Agencia"_s, u"Agencia"_s, 70},
                                                     {u"Saldo"_s, u"Saldo"_s, 100},
                                                     {u"VincDebito"_s, u"Vinc.Débito"_s, 100},
                                                     {u"VincCredito"_s, u"Vinc.Crédito"_s, 100},
                                                     {u"Disponivel"_s, u"Disponível"_s, 100}});
    // Only the booked and available balances turn red, and only below zero; a balance of exactly
    // zero keeps the normal colour.
    DBGSaldos->OnCorFonteCelula = [this](TCvDbGrid* g, int linha, int coluna, QColor& fonte) {
        TField* f = g->CampoDaColuna(coluna);
        if (!f || (f->FieldName() != u"Saldo"_s && f->FieldName() != u"Disponivel"_s)) return;
        if (cdsResultado_->ValueAt(linha, f->Index()).value<Currency>() < Currency()) fonte = Qt::red;
    };
    EdSaldoTotal = Total(this, u"EdSaldoTotal"_s);
    EdTotalVincDebito = Total(this, u"EdTotalVincDebito"_s);
    EdTotalVincCredito = Total(this, u"EdTotalVincCredito"_s);
    EdTotalDisponivel = Total(this, u"EdTotalDisponivel"_s);
    BtnImprimir = new QPushButton(u"&Imprimir"_s, this);
    BtnImprimir->setObjectName(u"BtnImprimir"_s);
    BtnSair = new QPushButton(u"&Sair"_s, this);
    BtnSair->setObjectName(u"BtnSair"_s);

    auto* corpo = new QVBoxLayout(this);
    auto* topo = new QFormLayout;
    topo->addRow(u"Data"_s, EDData);
    corpo->addLayout(topo);
    corpo->addWidget(DBGSaldos, 1);
    auto* totais = new QHBoxLayout;
    const auto rotulado = [&](const QString& rotulo, QLineEdit* e) {
        auto* l = new QVBoxLayout;
        l->addWidget(new QLabel(rotulo, this));
        l->addWidget(e);
        totais->addLayout(l);
    };
    rotulado(u"Saldo Total"_s, EdSaldoTotal);
    rotulado(u"Total Vinc. Débito"_s, EdTotalVincDebito);
    rotulado(u"Total Vinc. Crédito"_s, EdTotalVincCredito);
    rotulado(u"Total Disponível"_s, EdTotalDisponivel);
    totais->addStretch();
    totais->addWidget(BtnImprimir);
    totais->addWidget(BtnSair);
    corpo->addLayout(totais);
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { Imprime(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
}

TConSaldoBancos::~TConSaldoBancos() {
    // As in the selection dialog, the grid outlives the members and must let go of the data source
    // first.
    DBGSaldos->SetDataSource(nullptr);
    cdsResultado_->Close();
}

void TConSaldoBancos::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (montado_) return;
    montado_ = true;
    MontaSaldos();
}

void TConSaldoBancos::MontaSaldos() {
    // Both copies of the result are emptied first, so a repeated call rebuilds the list instead of
    // doubling it.
    cdsResultado_->EmptyDataSet();
    contas_.clear();
    // With a null or closed selection the loop is skipped, but the code after it still runs and
    // redraws the totals over an empty list.
    if (TClientDataSet* sel = contasSelecao_; sel && sel->Active()) {
        const TBookmark marca = sel->GetBookmark();
        sel->DisableControls();
        // The loop moves the cursor of a dataset that the selection dialog is still showing. The
        // guard puts it back even if a query throws, and does so before the controls are enabled,
        // so that grid does not follow the walk.
        const auto religa = qScopeGuard([sel, marca] {
            if (sel->BookmarkValid(marca)) sel->GotoBookmark(marca);
            sel->EnableControls();
        });
        for (sel->First(); !sel->Eof(); sel->Next()) {
            TField* m = sel->FindField(u"CalcMarcado");
            if (!m || m->AsString() != u"X"_s) continue;
            const int pk = sel->FieldByName(u"PK")->AsInteger();
            // One query per marked account: 12 marks make 12 calls. Reopening replaces the
            // previous answer, so its values must be copied out before the next turn.
            cdsSaldoDia_->AbreComParametros({{u"iPK_Conta"_s, pk}, {u"Data"_s, ToQDate(data_)}});
            TSaldoConta c;
            c.CodigoBanco = sel->FieldByName(u"CODIGOBANCO")->AsInteger();
            c.Banco = sel->FieldByName(u"BANCO")->AsString();
            c.Agencia = sel->FieldByName(u"AGENCIA")->AsString();
            c.Conta = sel->FieldByName(u"CONTACORRENTE")->AsString();
            c.PK = pk;
            // The identity fields are filled beforehand because c is passed in and then replaced
            // by the returned value. An account with no answer is still listed, with the amounts a
            // new TSaldoConta starts with.
            if (!cdsSaldoDia_->IsEmpty())
                c = SaldoDaConta(c, cdsSaldoDia_->FieldByName(u"NSALDO")->AsCurrency(),
                                 cdsSaldoDia_->FieldByName(u"NVINCULADODEBITO")->AsCurrency(),
                                 cdsSaldoDia_->FieldByName(u"NVINCULADOCREDITO")->AsCurrency());
            // The vector and the dataset must receive the same accounts in the same order, or the
            // printout and totals would disagree with the grid.
            contas_.push_back(c);
            cdsResultado_->Append();
            cdsResultado_->FieldByName(u"CodigoBanco")->SetAsInteger(c.CodigoBanco);
            cdsResultado_->FieldByName(u"Banco")->SetAsString(c.Banco);
            cdsResultado_->FieldByName(u"Agencia")->SetAsString(c.Agencia);
            cdsResultado_->FieldByName(u"Conta")->SetAsString(c.Conta);
            cdsResultado_->FieldByName(u"PK")->SetAsInteger(c.PK);
            cdsResultado_->FieldByName(u"Saldo")->SetAsCurrency(c.Saldo);
            cdsResultado_->FieldByName(u"VincDebito")->SetAsCurrency(c.VincDebito);
            cdsResultado_->FieldByName(u"VincCredito")->SetAsCurrency(c.VincCredito);
            cdsResultado_->FieldByName(u"Disponivel")->SetAsCurrency(c.Disponivel);
            cdsResultado_->Post();
        }
    }
    // Makes the appended rows the base data, so they do not remain as pending insertions in the
    // change log.
    cdsResultado_->MergeChangeLog();
    cdsResultado_->First();
    totais_ = TotalizaSaldos(contas_);
    // each total turns red by its own sign
    Pinta(EdSaldoTotal, totais_.Saldo, totais_.Saldo < Currency());
    // The two linked totals stay black whatever their sign, like their columns in the grid.
    Pinta(EdTotalVincDebito, totais_.VincDebito, false);
    Pinta(EdTotalVincCredito, totais_.VincCredito, false);
    Pinta(EdTotalDisponivel, totais_.Disponivel, totais_.Disponivel < Currency());
}

// Prints from contas_, not from the grid's dataset, so MontaSaldos must have run before. The
// bookmark returns the grid to the row the user was on, should the report move it.
void TConSaldoBancos::Imprime() {
    const TBookmark marca = cdsResultado_->GetBookmark();
    TCvRelatorio r(this);
    PreparaRelatSaldos(r, data_, contas_);
    r.Executa();
    if (cdsResultado_->BookmarkValid(marca)) cdsResultado_->GotoBookmark(marca);
}

// Contas is kept as a plain pointer and is neither copied nor owned, so the caller must keep the
// dataset alive until this returns.
void AbreConSaldoBancos(QWidget* Owner, TClientDataSet* Contas, TDateTime Data) {
    auto form = std::make_unique<TConSaldoBancos>(Owner, Contas, Data);
    ShowFormModal(form.get());
}
