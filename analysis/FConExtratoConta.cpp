/*
 * Provides the account statement as two dialogs. The selection turns its controls into a
 * TParametrosExtratoConta and passes it to AbreResultado, by default the function that opens the
 * result dialog. The result keeps its own copy of the parameters and loads on its first showing:
 * Carrega remembers the current movement and runs Consulta, which opens the query, sorts it and
 * has CalculaExtratoConta work over the rows before the totals are shown. Opening a movement from
 * the grid ends in another Carrega, so balances and totals follow what was changed there.
 */
#include "analysis/FConExtratoConta.h"

#include "framework/LibAberturas.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibFuncoesControls.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibAguardeProcessando.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesSistema.h"
#include "payables/FSelRelFinanceiroBase.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Held in a replaceable function so that the selection can be run with another receiver for its
// parameters. It must not be left empty, because Consulta calls it without a test and an empty
// std::function throws.
std::function<void(QWidget*, const TParametrosExtratoConta&)> TSelConExtratoConta::AbreResultado =
    AbreConExtratoConta;

namespace {

// One constant serves the button's state, the guard and the call in AbreLancamento, so the three
// can't drift apart.
const QString kAberturaLancamento = u"AbreCadLancamentoContaCorrente"_s;

QLineEdit* SoLeitura(QWidget* pai, const QString& nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Negative amounts are red; zero and positive ones are black. For example, -1234.5 shows as
// -1.234,50 in red. Black is set explicitly so that a field that was red on an earlier load turns
// back.
void Valor(QLineEdit* e, Currency v) {
    e->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.ToDouble(), 'f', 2));
    QPalette p = e->palette();
    p.setColor(QPalette::Text, v < Currency() ? Qt::red : Qt::black);
    e->setPalette(p);
}

} // namespace

// ------------------------------------------------------------------------------------------
// Selection

TSelConExtratoConta::TSelConExtratoConta(QWidget* Owner) : QDialog(Owner) {
    setObjectName(u"SelConExtratoConta"_s);
    setWindowTitle(u"Seleção para Extrato Conta"_s);
    // The left joins keep an account in the list even when it has no agency or bank. AoMudarConta
    // and Parametros read the agency, bank and account columns by these names, so a column dropped
    // from this Select would break them too.
    DbLCBContaCorrente = NovoLookupFinanceiro(
        this, u"DbLCBContaCorrente"_s,
        u"Select T.PK, T.CONTACORRENTE, B.CODIGOBANCO, B.DESCRICAO, A.CODIGOAGENCIA, A.NOMEAGENCIA "
        "From CONTACORRENTE T Left Join AGENCIAS A On A.PK = T.FK_AGENCIAS "
        "Left Join BANCOS B On B.PK = A.FK_BANCOS Where T.FK_EMPRESAS = :FK_EMPRESAS and ClausulaLookup"_s,
        u"CONTACORRENTE"_s, u"DESCRICAO"_s);
    // Paired by position with the headings in ListFieldDisplay: five fields, five titles. Change
    // both together.
    DbLCBContaCorrente->ListField =
        u"T.CONTACORRENTE;B.CODIGOBANCO;B.DESCRICAO;A.CODIGOAGENCIA;A.NOMEAGENCIA"_s;
    DbLCBContaCorrente->ListFieldDisplay = u"Conta;Banco;Nome Banco;Agência;Nome Agência"_s;
    // Hidden, but still in use: its textChanged signal is one of the two that trigger
    // AoMudarConta.
    DbLCBContaCorrente->EditAssociado()->hide();
    if (auto* e = qobject_cast<QLineEdit*>(DbLCBContaCorrente->Edit()))
        e->setPlaceholderText(u"TODAS AS CONTAS CORRENTES"_s);
    DbLCBTipoConta = NovoLookupFinanceiro(
        this, u"DbLCBTipoConta"_s,
        u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOCONTABANCARIA T Where ClausulaLookup"_s, u"CODIGO"_s,
        u"DESCRICAO"_s);
    DbLCBTipoConta->EditAssociado()->setPlaceholderText(u"Todos os Tipos de Conta"_s);
    EdAgencia = SoLeitura(this, u"EdAgencia"_s);
    EdBanco = SoLeitura(this, u"EdBanco"_s);
    EdDataInicial = new TCvEditDate(this);
    EdDataInicial->setObjectName(u"EdDataInicial"_s);
    EdDataInicial->Corvane()->Obrigatorio = true;
    EdDataFinal = new TCvEditDate(this);
    EdDataFinal->setObjectName(u"EdDataFinal"_s);
    EdDataFinal->Corvane()->Obrigatorio = true;
    // The default period runs from the first day of the current month to today: opened on 17 March
    // it is 1 to 17 March, and on the first of a month both dates are equal.
    const QDate hoje = ToQDate(Date());
    EdDataInicial->SetAsDate(FromQDate(QDate(hoje.year(), hoje.month(), 1)));
    EdDataFinal->SetAsDate(Date());
    CBExibeNaoCompensado = new QCheckBox(u"Exibe não compensados"_s, this);
    CBExibeNaoCompensado->setObjectName(u"CBExibeNaoCompensado"_s);
    CBExibeNaoCompensado->setChecked(true);
    CBExibeLctosFuturos = new QCheckBox(u"Exibe Lançamentos Futuros"_s, this);
    CBExibeLctosFuturos->setObjectName(u"CBExibeLctosFuturos"_s);
    BtnConsulta = new QPushButton(u"&Consulta"_s, this);
    BtnConsulta->setObjectName(u"BtnConsulta"_s);
    BtnSair = new QPushButton(u"&Sair"_s, this);
    BtnSair->setObjectName(u"BtnSair"_s);

    auto* corpo = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(u"Conta Corrente"_s, this), 0, 0);
    g->addWidget(DbLCBContaCorrente, 0, 1);
    g->addWidget(new QLabel(u"Agência"_s, this), 1, 0);
    g->addWidget(EdAgencia, 1, 1, 1, 2);
    g->addWidget(new QLabel(u"Banco"_s, this), 2, 0);
    g->addWidget(EdBanco, 2, 1, 1, 2);
    g->addWidget(new QLabel(u"Tipo Conta"_s, this), 3, 0);
    g->addWidget(DbLCBTipoConta, 3, 1);
    g->addWidget(DbLCBTipoConta->EditAssociado(), 3, 2);
    g->addWidget(new QLabel(u"Periodo"_s, this), 4, 0);
    auto* periodo = new QHBoxLayout;
    periodo->addWidget(new QLabel(u"Inicial"_s, this));
    periodo->addWidget(EdDataInicial);
    periodo->addWidget(new QLabel(u"Final"_s, this));
    periodo->addWidget(EdDataFinal);
    periodo->addStretch();
    g->addLayout(periodo, 4, 1, 1, 2);
    corpo->addLayout(g);
    corpo->addWidget(CBExibeNaoCompensado);
    corpo->addWidget(CBExibeLctosFuturos);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnConsulta);
    botoes->addWidget(BtnSair);
    corpo->addLayout(botoes);
    // Both edits of the lookup are watched, so a change in either one refreshes the dependent
    // fields. One choice may trigger AoMudarConta twice, which does no harm since it recomputes
    // everything from the chosen key.
    connect(DbLCBContaCorrente->EditAssociado(), &QLineEdit::textChanged, this, [this] { AoMudarConta(); });
    if (auto* e = qobject_cast<QLineEdit*>(DbLCBContaCorrente->Edit()))
        connect(e, &QLineEdit::textChanged, this, [this] { AoMudarConta(); });
    connect(BtnConsulta, &QPushButton::clicked, this, [this] { Consulta(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    // Sets the "all accounts" texts and the state of the account type for the initial selection,
    // without waiting for a text change.
    AoMudarConta();
}

void TSelConExtratoConta::AoMudarConta() {
    // Key 0 means that no account is chosen, which the whole selection reads as all accounts.
    const bool escolhida = ChaveEscolhida(DbLCBContaCorrente) != 0;
    if (escolhida) {
        // Agency code 0123 named Centro gives "0123 - Centro". Parametros reuses this text for the
        // account description, so its form also shows in the result window.
        EdAgencia->setText(ColunaEscolhida(DbLCBContaCorrente, u"CODIGOAGENCIA"_s) + u" - "_s +
                           ColunaEscolhida(DbLCBContaCorrente, u"NOMEAGENCIA"_s));
        EdBanco->setText(ColunaEscolhida(DbLCBContaCorrente, u"CODIGOBANCO"_s) + u" - "_s +
                         ColunaEscolhida(DbLCBContaCorrente, u"DESCRICAO"_s));
    } else {
        EdAgencia->setText(u"Todas as Agências"_s);
        EdBanco->setText(u"Todos os Bancos"_s);
    }
    // an account has its own type
    HabilitaEdicaoControle(DbLCBTipoConta, !escolhida);
}

TParametrosExtratoConta TSelConExtratoConta::Parametros() const {
    TParametrosExtratoConta p;
    p.PkContaCorrente = ChaveEscolhida(DbLCBContaCorrente);
    // The type counts only when no account is chosen. A type picked earlier may still stand in the
    // disabled lookup: with type 3 and then account 12 the result is account 12 and type 0, so the
    // leftover can't narrow the query.
    p.PkTipoConta = p.PkContaCorrente == 0 ? ChaveEscolhida(DbLCBTipoConta) : 0;
    p.DataInicial = EdDataInicial->AsDate();
    p.DataFinal = EdDataFinal->AsDate();
    p.ExibeNaoCompensado = CBExibeNaoCompensado->isChecked() ? u"S"_s : u"N"_s;
    p.ExibeLctosFuturos = CBExibeLctosFuturos->isChecked() ? u"S"_s : u"N"_s;
    // Account 1234 at bank 999 with agency text "0123 - Centro" gives "1234 Bco:999 Ag.0123 -
    // Centro". The agency part comes from EdAgencia, so it relies on AoMudarConta having run for
    // the current account.
    p.DescricaoConta = p.PkContaCorrente == 0
                           ? u"Todas as contas"_s
                           : ColunaEscolhida(DbLCBContaCorrente, u"CONTACORRENTE"_s) + u" Bco:"_s +
                                 ColunaEscolhida(DbLCBContaCorrente, u"CODIGOBANCO"_s) + u" Ag."_s +
                                 EdAgencia->text();
    // The text is made here from the same dates that go to the query, and the result window shows
    // it as received.
    p.Periodo = DataToStr(p.DataInicial) + u" a "_s + DataToStr(p.DataFinal);
    return p;
}

void TSelConExtratoConta::Consulta() {
    // On a failed validation nothing is opened and the selection stays as it was. After a
    // successful one it isn't closed either, so another statement can be asked for with changed
    // values.
    if (!ValidaControles(this)) return;
    AbreResultado(this, Parametros());
}

void AbreSelConExtratoConta(QWidget* Owner) {
    // The access right is tested before the form is built, so a user without it causes no lookup
    // to be created.
    if (!VerificaDireito(u"SelConExtratoConta"_s, tdAcesso)) return;
    auto form = std::make_unique<TSelConExtratoConta>(Owner);
    ShowFormModal(form.get());
}

// ------------------------------------------------------------------------------------------
// Result

TConExtratoConta::TConExtratoConta(QWidget* Owner, const TParametrosExtratoConta& Parametros)
    : QDialog(Owner), par_(Parametros) {
    setObjectName(u"ConExtratoConta"_s);
    setWindowTitle(u"Extrato Conta"_s);
    resize(960, 520);
    // Created before the dataset that gets its raw pointer, and declared before it in the class so
    // that it is destroyed later.
    conexao_ = ConexaoModulo(u"DmConsultaFinan"_s);
    cds_ = std::make_unique<TCvClientDataSet>(u"cdsConMovContaCorrente"_s, this);
    cds_->SetRemoteServer(conexao_.get());
    cds_->SetProviderName(u"dspConMovContaCorrente"_s);
    // These three fields are added before the dataset is first opened, because the grid columns,
    // the colouring and the formats in Consulta look them up by name.
    cds_->AddCalculatedField(u"CalcValDebCred"_s, ftCurrency, 0, fkInternalCalc);
    cds_->AddCalculatedField(u"CalcSaldo"_s, ftCurrency, 0, fkInternalCalc);
    cds_->AddCalculatedField(u"CalcTipoMovimento"_s, ftString, 12, fkInternalCalc);
    ds_ = std::make_unique<TDataSource>(this);
    ds_->SetDataSet(cds_.get());

    ECNomeConta = SoLeitura(this, u"ECNomeConta"_s);
    ECNomeConta->setText(par_.DescricaoConta);
    ECPeriodo = SoLeitura(this, u"ECPeriodo"_s);
    ECPeriodo->setText(par_.Periodo);
    DBGExtrato = new TCvDbGrid(this);
    DBGExtrato->setObjectName(u"DBGExtrato"_s);
    DBGExtrato->SetDataSource(ds_.get());
    DBGExtrato->SetColunas(std::vector<TColunaDbGrid>{{u"DATACOMPENSACAO"_s, u"Data"_s, 70},
                                                      {u"DOCUMENTO"_s, u"Documento"_s, 90},
                                                      {u"DESCRICAOHISTORICO"_s, u"Descrição"_s, 300},
                                                      {u"CalcValDebCred"_s, u"Débito/Crédito"_s, 100},
                                                      {u"CalcSaldo"_s, u"Saldo"_s, 100},
                                                      {u"CalcTipoMovimento"_s, u"Obs"_s, 80},
                                                      {u"SCONTACORRENTE"_s, u"Conta Corrente"_s, 100}});
    // Colours the cell being painted, using the grid's row instead of the dataset's cursor. The
    // type is compared by its exact text, so a changed wording in CalcTipoMovimento silently loses
    // its colour; a new one must also fit the field's 12 characters, of which "Lcto.Futuro" takes
    // 11. Amounts below zero are red, and everything else keeps the colour it came with.
    DBGExtrato->OnCorFonteCelula = [this](TCvDbGrid* g, int linha, int coluna, QColor& fonte) {
        TField* f = g->CampoDaColuna(coluna);
        if (!f) return;
        const QString nome = f->FieldName();
        if (nome == u"CalcTipoMovimento"_s) {
            const QString tipo = cds_->ValueAt(linha, f->Index()).toString();
            if (tipo == u"Vinculado"_s) fonte = QColor(128, 128, 0);
            if (tipo == u"Lcto.Futuro"_s) fonte = QColor(128, 0, 0);
        } else if (nome == u"CalcValDebCred"_s || nome == u"CalcSaldo"_s) {
            if (cds_->ValueAt(linha, f->Index()).value<Currency>() < Currency()) fonte = Qt::red;
        }
    };
    LbHistorico = new QLabel(this);
    LbHistorico->setObjectName(u"LbHistorico"_s);
    EdSaldoAnterior = SoLeitura(this, u"EdSaldoAnterior"_s);
    EdTotalEntradas = SoLeitura(this, u"EdTotalEntradas"_s);
    EdTotalSaidas = SoLeitura(this, u"EdTotalSaidas"_s);
    EdSaldoAtual = SoLeitura(this, u"EdSaldoAtual"_s);
    BtnLancamento = new QPushButton(u"Lançamento"_s, this);
    BtnLancamento->setObjectName(u"BtnLancamento"_s);
    BtnLancamento->setEnabled(AberturaRegistrada(kAberturaLancamento));
    BtnSair = new QPushButton(u"&Sair"_s, this);
    BtnSair->setObjectName(u"BtnSair"_s);
    // Shows the history of the current row below the grid, where it isn't cut by the column width.
    // A missing field or an empty dataset clears the label, so no text from a former row remains.
    cds_->AfterScroll = [this](TClientDataSet& d) {
        TField* h = d.FindField(u"DESCRICAOHISTORICO");
        LbHistorico->setText(h && !d.IsEmpty() ? h->AsString() : QString());
    };

    auto* corpo = new QVBoxLayout(this);
    auto* topo = new QFormLayout;
    topo->addRow(u"Conta"_s, ECNomeConta);
    topo->addRow(u"Periodo"_s, ECPeriodo);
    corpo->addLayout(topo);
    corpo->addWidget(DBGExtrato, 1);
    corpo->addWidget(LbHistorico);
    auto* rodape = new QHBoxLayout;
    const auto rotulado = [&](const QString& rotulo, QLineEdit* e) {
        auto* l = new QVBoxLayout;
        l->addWidget(new QLabel(rotulo, this));
        l->addWidget(e);
        rodape->addLayout(l);
    };
    rotulado(u"Saldo Anterior"_s, EdSaldoAnterior);
    rotulado(u"Total Entradas"_s, EdTotalEntradas);
    rotulado(u"Total Saidas"_s, EdTotalSaidas);
    rotulado(u"Saldo Atual"_s, EdSaldoAtual);
    rodape->addStretch();
    rodape->addWidget(BtnLancamento);
    rodape->addWidget(BtnSair);
    corpo->addLayout(rodape);
    connect(DBGExtrato, &QAbstractItemView::doubleClicked, this, [this] { AbreLancamento(); });
    connect(BtnLancamento, &QPushButton::clicked, this, [this] { AbreLancamento(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
}

TConExtratoConta::~TConExtratoConta() {
    // The callback captures this window and writes to its label, so it is removed before the
    // dataset is taken apart. The grid is detached next because, as a child widget, it outlives
    // the data source member.
    cds_->AfterScroll = nullptr;
    DBGExtrato->SetDataSource(nullptr);
}

void TConExtratoConta::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Loads once, on the first showing. The focus then goes to the grid because keyPressEvent
    // reacts to Enter only while the grid has it.
    if (carregado_) return;
    carregado_ = true;
    Carrega();
    DBGExtrato->setFocus();
}

void TConExtratoConta::keyPressEvent(QKeyEvent* e) {
    // Enter on the grid works like a double click. Returning without calling the base class
    // matters: QDialog would otherwise answer Enter by pressing its default button.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && DBGExtrato->hasFocus())
        return AbreLancamento();
    QDialog::keyPressEvent(e);
}

void TConExtratoConta::Carrega() {
    QVariant atual;
    // The key is saved before the query runs, since reopening loses the cursor's place. On the
    // first load the dataset is still closed and the key stays null, which leads to the first row.
    if (cds_->Active() && !cds_->IsEmpty()) atual = cds_->FieldByName(u"IPKMOVTOCONTACORRENTE")->Value();
    AguardeProcessando(this, u"Processando Consulta!"_s, [this] { Consulta(); });
    // Relies on the query being finished when AguardeProcessando returns. If the movement is no
    // longer listed, for instance because its date was moved out of the period, Locate fails and
    // the cursor goes to the first row.
    if (!atual.isNull() && cds_->Locate(u"IPKMOVTOCONTACORRENTE"_s, atual)) return;
    cds_->First();
}

void TConExtratoConta::Consulta() {
    // An account key of 0 stands for all accounts, as in the selection. The names must match the
    // provider's parameters, and ToQDate passes the period as plain dates.
    cds_->AbreComParametros({{u"iPkEmpresa"_s, Ambiente ? Ambiente->PkEmpresa : 0},
                             {u"iPkContaCorrente"_s, par_.PkContaCorrente},
                             {u"iPkTipoConta"_s, par_.PkTipoConta},
                             {u"dInicial"_s, ToQDate(par_.DataInicial)},
                             {u"dFinal"_s, ToQDate(par_.DataFinal)},
                             {u"sExibeNaoCompensado"_s, par_.ExibeNaoCompensado},
                             {u"sExibeLctosFuturos"_s, par_.ExibeLctosFuturos}});
    // The order must be set before the totals are calculated, because a running balance depends on
    // it. From an opening 100.00, entries of +50.00 and -30.00 give 150.00 and 120.00; in the
    // opposite order they give 70.00 and 120.00.
    cds_->SetIndexFieldNames(OrdemExtratoConta());
    cds_->FieldByName(u"DATACOMPENSACAO")->SetDisplayFormat(u"dd/mm/yy"_s);
    for (const char16_t* c : {u"VALOR", u"CalcValDebCred", u"CalcSaldo"})
        cds_->FieldByName(QString::fromUtf16(c))->SetDisplayFormat(u"#,##0.00"_s);
    // The totals come from the very rows the grid shows, so entries left out by the selection's
    // two options are missing from both.
    totais_ = CalculaExtratoConta(*cds_);
    Valor(EdSaldoAnterior, totais_.SaldoAnterior);
    Valor(EdTotalEntradas, totais_.TotalEntradas);
    Valor(EdTotalSaidas, totais_.TotalSaidas);
    Valor(EdSaldoAtual, totais_.SaldoAtual);
}

void TConExtratoConta::AbreLancamento() {
    // Button, double click and Enter all lead here, and only the button is ever disabled, so the
    // conditions are tested again.
    if (!AberturaRegistrada(kAberturaLancamento) || !cds_->Active() || cds_->IsEmpty()) return;
    const TField* chave = cds_->FieldByName(u"IPKMOVTOCONTACORRENTE");
    // An opening balance row has no movement behind it to open, and a row without a key gives
    // nothing to pass on.
    if (chave->IsNull() || cds_->FieldByName(u"ITIPOMOVTO")->AsInteger() == kExtratoSaldoAnterior) return;
    ExecutaAbertura(kAberturaLancamento, this, {chave->AsInteger()});
    // Reloads whatever was done in the movement form, since a changed amount also alters the
    // balance of the rows after it. Carrega returns to the same movement when it is still listed.
    Carrega();
}

void AbreConExtratoConta(QWidget* Owner, const TParametrosExtratoConta& Parametros) {
    // The form lives until ShowFormModal returns. It copies the parameters, so the caller's object
    // need not outlast the call to the constructor.
    auto form = std::make_unique<TConExtratoConta>(Owner, Parametros);
    ShowFormModal(form.get());
}
