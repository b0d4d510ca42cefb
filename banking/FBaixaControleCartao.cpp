/*
 * Records what a card administrator has paid: the clerk searches the open instalments, marks those
 * received, adjusts their amounts and confirms a batch. The batch is one credit movement in the
 * administrator's bank account with a receipt row for each marked instalment, saved together. The
 * form alternates between two states, the search panel enabled or the selection panel enabled, and
 * a successful search, a confirmed batch or a cancellation switches between them. Marks and
 * amounts live in calculated fields of the selection dataset, and the totals derived from them
 * decide whether a batch can be confirmed. The receipts are a nested dataset of the movement, so
 * they must be attached to it before a batch is built.
 */
#include "banking/FBaixaControleCartao.h"

#include "banking/FAlteraValor.h"
#include "banking/LibCartoes.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"
#include "platform/remote/RemoteServer.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kMarcado = u"X"_s;
// A blank, not an empty text. Marcada compares with "X", so any other content counts as unmarked.
const QString kDesmarcado = u" "_s;

// Starts checked, so a first search covers both debit and credit cards unless the clerk narrows
// it.
QCheckBox* Caixa(QWidget* pai, const QString& nome, const QString& legenda) {
    auto* c = new QCheckBox(legenda, pai);
    c->setObjectName(nome);
    c->setChecked(true);
    return c;
}

QPushButton* Botao(QWidget* pai, const QString& nome, const QString& legenda) {
    auto* b = new QPushButton(legenda, pai);
    b->setObjectName(nome);
    return b;
}

// Looks at the row the cursor is on; a caller that wants another row has to move there first.
bool Marcada(TClientDataSet& ds) {
    return ds.FieldByName(u"CalcMarcado"_s)->AsString() == kMarcado;
}

} // namespace

// Builds datasets, search panel and selection panel, then wires the buttons. The form starts in
// the search state with no dataset open.
TBaixaControleCartao::TBaixaControleCartao(QWidget* Owner) : QDialog(Owner) {
    setObjectName(u"BaixaControleCartao"_s);
    setWindowTitle(u"Recebimentos Administradora Cartões"_s);
    conexao_ = ConexaoModulo(u"DmBaixaControleCartao"_s);
    cdsSelecao_ = std::make_unique<TCvClientDataSet>(u"cdsSelecaoCartao"_s, this);
    cdsSelecao_->SetRemoteServer(conexao_.get());
    cdsSelecao_->SetProviderName(u"dspBaixaControleCartao"_s);
    // the marks and the amounts to receive belong to the rows; the instalment text is derived
    cdsSelecao_->AddCalculatedField(u"CalcMarcado"_s, ftString, 1, fkInternalCalc);
    cdsSelecao_->AddCalculatedField(u"CalcValorAReceber"_s, ftCurrency, 0, fkInternalCalc);
    cdsSelecao_->AddCalculatedField(u"CalcParcela"_s, ftString, 10);
    // Instalment 2 of 6 shows as "2/6".
    cdsSelecao_->OnCalcFields = [](TClientDataSet& ds) {
        ds.FieldByName(u"CalcParcela"_s)
            ->SetAsString(QString::number(ds.FieldByName(u"NUMEROPARCELA"_s)->AsInteger()) + u"/"_s +
                          QString::number(ds.FieldByName(u"NUMEROPARCELAS"_s)->AsInteger()));
    };
    // Links the mark to the amount: MarcaDesmarca and MarcaTodos change the mark alone and leave
    // the amount of the row to this handler.
    cdsSelecao_->OnAfterMarcaLinha = [this](TCvClientDataSet&, bool&) { CalculaLinha(); };
    cdsMovto_ = std::make_unique<TCvClientDataSet>(u"cdsMovtoContaCorrente"_s, this);
    cdsMovto_->SetRemoteServer(conexao_.get());
    cdsMovto_->SetProviderName(u"dspCadMovtoContaCorrente"_s);
    // Has no server or provider of its own: its rows come from a dataset field of cdsMovto_,
    // attached in Pesquisa.
    cdsRecebimentos_ = std::make_unique<TCvClientDataSet>(u"cdsRecebimentoParcControleCartao"_s, this);
    dsSelecao_ = new TDataSource(this);
    dsSelecao_->SetDataSet(cdsSelecao_.get());

    // the upper panel: who paid, when, which instalments
    PanelParametros = new QFrame(this);
    PanelParametros->setObjectName(u"PanelParametros"_s);
    auto* fp = new QFormLayout(PanelParametros);
    DbLCBAdmCartao = new TCvDbLookupComboBox(PanelParametros);
    DbLCBAdmCartao->setObjectName(u"DbLCBAdmCartao"_s);
    DbLCBAdmCartao->SetRemoteServer(Ambiente ? Ambiente->RemoteServer : nullptr);
    DbLCBAdmCartao->SetProviderName(NomeProviderGenerico);
    DbLCBAdmCartao->SetSQL(u"Select A.PK, A.CODADMCARTAO, A.NOME, A.FK_CONTACORRENTE, A.APELIDO From "
                           "ADMCARTAOCREDITO A Where "_s +
                           CondicaoAdmCartaoEmpresa(u"A"_s) + u" and ClausulaLookup"_s);
    DbLCBAdmCartao->ListNomeTabelas = u"A"_s;
    DbLCBAdmCartao->SetKeyField(u"PK"_s);
    DbLCBAdmCartao->SetKeyFieldDisplay(u"CODADMCARTAO"_s);
    DbLCBAdmCartao->KeyFieldAssociado = u"NOME"_s;
    DbLCBAdmCartao->ListField = u"A.CODADMCARTAO;A.NOME"_s;
    DbLCBAdmCartao->ListFieldDisplay = u"Código;Nome"_s;
    DbLCBAdmCartao->SetBotaoAdicional(false);
    DbLCBAdmCartao->Corvane()->Obrigatorio = true;
    auto* nomeAdm = new QLineEdit(PanelParametros);
    nomeAdm->setObjectName(u"EdNomeAdmCartao"_s);
    nomeAdm->setReadOnly(true);
    nomeAdm->setFocusPolicy(Qt::NoFocus);
    DbLCBAdmCartao->SetEditAssociado(nomeAdm);
    auto* adm = new QHBoxLayout;
    adm->addWidget(DbLCBAdmCartao);
    adm->addWidget(nomeAdm, 1);
    fp->addRow(u"Administradora"_s, adm);
    EdDataRecebimento = NovoEditData(PanelParametros, u"EdDataRecebimento"_s);
    EdDataRecebimento->Corvane()->Obrigatorio = true;
    // The receipt date starts as today, while the two period dates get no preset and Pesquisa
    // hands them on as they stand.
    EdDataRecebimento->SetAsDate(Date());
    fp->addRow(u"Recebimento"_s, EdDataRecebimento);
    EdPeriodoInicial = NovoEditData(PanelParametros, u"EdPeriodoInicial"_s);
    EdPeriodoFinal = NovoEditData(PanelParametros, u"EdPeriodoFinal"_s);
    auto* periodo = new QHBoxLayout;
    periodo->addWidget(EdPeriodoInicial);
    periodo->addWidget(new QLabel(u"Periodo Final"_s, PanelParametros));
    periodo->addWidget(EdPeriodoFinal);
    fp->addRow(u"Periodo Inicial"_s, periodo);
    CkCartaoDebito = Caixa(PanelParametros, u"CkCartaoDebito"_s, u"Cartão Débito"_s);
    CkCartaoCredito = Caixa(PanelParametros, u"CkCartaoCredito"_s, u"Cartão Crédito"_s);
    BtnPesquisa = Botao(PanelParametros, u"BtnPesquisa"_s, u"&Pesquisa"_s);
    BtnSair = Botao(PanelParametros, u"BtnSair"_s, u"&Sair"_s);
    auto* linha = new QHBoxLayout;
    linha->addWidget(CkCartaoDebito);
    linha->addWidget(CkCartaoCredito);
    linha->addStretch();
    linha->addWidget(BtnPesquisa);
    linha->addWidget(BtnSair);
    fp->addRow(linha);

    // the lower panel: the instalments, their marks and amounts, the totals
    PanelSelecao = new QFrame(this);
    PanelSelecao->setObjectName(u"PanelSelecao"_s);
    auto* vs = new QVBoxLayout(PanelSelecao);
    GridSelecao = new TCvDbGrid(PanelSelecao);
    GridSelecao->setObjectName(u"GridSelecao"_s);
    GridSelecao->SetDataSource(dsSelecao_);
    GridSelecao->SetColunas(std::vector<TColunaDbGrid>{{u"CalcMarcado"_s, u"X"_s},
                                                       {u"CARTAODEBITOCREDITO"_s, u"Tipo"_s},
                                                       {u"APROVACAO"_s, u"Aprovação"_s},
                                                       {u"DATALANCAMENTO"_s, u"Venda"_s},
                                                       {u"VALORVENDA"_s, u"Vlr.Venda"_s},
                                                       {u"CalcParcela"_s, u"Parc."_s},
                                                       {u"TAXAADMINISTRATIVA"_s, u"% Adm."_s},
                                                       {u"DATAREPASSE"_s, u"Repasse"_s},
                                                       {u"VALORRECEBER"_s, u"Vlr.Repasse"_s},
                                                       {u"VALOREMABERTO"_s, u"Vlr.Em Aberto"_s},
                                                       {u"CalcValorAReceber"_s, u"Vlr.Recebido"_s}});
    GridSelecao->OnDestacaLinha = [this](TCvDbGrid*, int Linha, bool& lDestaca) {
        // read in place: the cursor stays where it is while the grid paints
        TClientDataSet& ds = *cdsSelecao_;
        if (!ds.Active()) return;
        // Read by row number and field index; Marcada would look at the cursor's row instead of
        // the one being painted.
        lDestaca = ds.ValueAt(Linha, ds.FieldByName(u"CalcMarcado"_s)->Index()).toString() == kMarcado;
    };
    // The filter sees the grid's keys before the grid does, which is what lets Space and Enter act
    // on the current row.
    GridSelecao->installEventFilter(this);
    connect(GridSelecao, &QAbstractItemView::doubleClicked, this, [this] { MarcaDesmarca(); });
    vs->addWidget(GridSelecao, 1);
    auto* totais = new QGridLayout;
    LblTotalCredito = new QLabel(PanelSelecao);
    LblTotalCredito->setObjectName(u"LblTotalCredito"_s);
    LblTotalDebito = new QLabel(PanelSelecao);
    LblTotalDebito->setObjectName(u"LblTotalDebito"_s);
    LblTotalGeral = new QLabel(PanelSelecao);
    LblTotalGeral->setObjectName(u"LblTotalGeral"_s);
    totais->addWidget(new QLabel(u"Total Cartão Crédito"_s, PanelSelecao), 0, 0);
    totais->addWidget(LblTotalCredito, 0, 1);
    totais->addWidget(new QLabel(u"Total Cartão Débito"_s, PanelSelecao), 1, 0);
    totais->addWidget(LblTotalDebito, 1, 1);
    totais->addWidget(new QLabel(u"Total Geral"_s, PanelSelecao), 2, 0);
    totais->addWidget(LblTotalGeral, 2, 1);
    vs->addLayout(totais);
    BtnConfirma = Botao(PanelSelecao, u"BtnConfirma"_s, u"&Confirma"_s);
    BtnCancela = Botao(PanelSelecao, u"BtnCancela"_s, u"C&ancela"_s);
    BtnMarcaDesmarca = Botao(PanelSelecao, u"BtnMarcaDesmarca"_s, u"[ Espaço ] Marca/Desmarca"_s);
    BtnDesmarcaTodos = Botao(PanelSelecao, u"BtnDesmarcaTodos"_s, u"[ - ] Desmarca Todos"_s);
    BtnMarcaTodos = Botao(PanelSelecao, u"BtnMarcaTodos"_s, u"[ + ] Marca Todos"_s);
    BtnValorAReceber = Botao(PanelSelecao, u"BtnValorAReceber"_s, u"[ Enter ] Valor A Receber"_s);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {BtnMarcaDesmarca, BtnDesmarcaTodos, BtnMarcaTodos, BtnValorAReceber})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnCancela);
    vs->addLayout(botoes);

    auto* corpo = new QVBoxLayout(this);
    corpo->addWidget(PanelParametros);
    corpo->addWidget(PanelSelecao, 1);
    connect(BtnPesquisa, &QPushButton::clicked, this, [this] { Pesquisa(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnMarcaDesmarca, &QPushButton::clicked, this, [this] { MarcaDesmarca(); });
    connect(BtnMarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(true); });
    connect(BtnDesmarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(false); });
    connect(BtnValorAReceber, &QPushButton::clicked, this, [this] { ValorAReceber(); });
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(BtnCancela, &QPushButton::clicked, this, [this] { Cancela(); });
    PanelSelecao->setEnabled(false);
    // With the selection still closed this writes zero totals and disables BtnConfirma.
    AtualizaTotaisCartao();
    resize(980, 560);
}

// The data source is a child of the dialog and is deleted after the dataset members, so it must
// let go of the selection here. The receipts are likewise released from the movement's field
// before either dataset is destroyed.
TBaixaControleCartao::~TBaixaControleCartao() {
    cdsRecebimentos_->SetDataSetField(nullptr);
    dsSelecao_->SetDataSet(nullptr);
}

// Gives the key of the chosen administrator, or 0 for no choice. Blank text counts as no choice
// even if the lookup dataset still stands on a row.
int TBaixaControleCartao::PkAdministradora() const {
    TClientDataSet* adm = DbLCBAdmCartao->DataSetLookup();
    if (DbLCBAdmCartao->GetAsTextSemLiterais().trimmed().isEmpty() || !adm || !adm->Active() ||
        adm->IsEmpty())
        return 0;
    return adm->FieldByName(u"PK"_s)->AsInteger();
}

// Checks the input, loads the administrator, opens the instalments and prepares the movement. On a
// failure it returns false before the panels are switched, so the clerk can correct the search and
// repeat it.
bool TBaixaControleCartao::Pesquisa() {
    if (!ValidaControles(PanelParametros) || !ValidaCamposCartao({DbLCBAdmCartao, EdDataRecebimento}))
        return false;
    try {
        const auto adm = LeAdmCartao(PkAdministradora(), 1);
        if (!adm) return false;
        // The batch is credited to this account, so without one the search stops before any
        // instalment is offered.
        if (adm->FkContaCorrente == 0) {
            Mensagem(u"Administradora de Cartão sem Conta Corrente definida."_s, 1, 2);
            return false;
        }
        // Account and short name are kept from the search, and GeraLoteRecebimento uses them
        // without consulting the lookup again.
        contaCorrente_ = adm->FkContaCorrente;
        apelido_ = adm->Apelido;
        TParams& p = cdsSelecao_->Params();
        // The parameter list is fetched when it is still empty; later searches reuse it and
        // replace the values.
        if (p.Count() == 0) cdsSelecao_->FetchParams();
        for (int i = 0; i < p.Count(); ++i) {
            TParam& par = p[i];
            // Matched by name in upper case, so neither the order nor the letter case of the
            // provider's parameters matters. A name not listed here keeps its value.
            const QString nome = par.Name().toUpper();
            if (nome == u"FK_EMPRESAS"_s)
                par.SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
            else if (nome == u"FK_ADMCARTAO"_s)
                par.SetAsInteger(adm->Pk);
            else if (nome == u"CARTAODEBITO"_s)
                par.SetAsString(CkCartaoDebito->isChecked() ? u"S"_s : u"N"_s);
            else if (nome == u"CARTAOCREDITO"_s)
                par.SetAsString(CkCartaoCredito->isChecked() ? u"S"_s : u"N"_s);
            else if (nome == u"DATAINICIAL"_s)
                par.SetAsDate(EdPeriodoInicial->AsDate());
            else if (nome == u"DATAFINAL"_s)
                par.SetAsDate(EdPeriodoFinal->AsDate());
        }
        cdsSelecao_->Reabre();
        MostraValoresCartao(*cdsSelecao_,
                            {u"VALORVENDA", u"VALORRECEBER", u"VALOREMABERTO", u"CalcValorAReceber"});
        // The receipts hang on a field of cdsMovto_. They are detached before it is reopened and
        // attached afterwards to the field of the reopened dataset.
        cdsRecebimentos_->SetDataSetField(nullptr);
        cdsMovto_->Reabre();
        cdsRecebimentos_->SetDataSetField(cdsMovto_->FieldByName(u"QRecebimentoParcControleCartao"_s));
    } catch (const Exception& e) {
        Mensagem(e.Message(), 1, 2);
        return false;
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1, 2);
        return false;
    }
    // Switched after the datasets have opened, so an error above does not leave the clerk in an
    // empty selection.
    PanelSelecao->setEnabled(true);
    PanelParametros->setEnabled(false);
    // The selection starts with the rows marked, and the clerk unmarks what was not paid. This
    // also fills the amounts and the totals.
    MarcaTodos(true);
    GridSelecao->setFocus();
    return true;
}

// Brings the amount of the current row in line with its mark. For an open value of 150,00, a
// marked row holding 0,00 gets 150,00, a marked row holding 100,00 keeps it, and an unmarked row
// goes to 0,00. It writes to the row without calling Edit, so the row must already be open for
// editing.
void TBaixaControleCartao::CalculaLinha() {
    TClientDataSet& ds = *cdsSelecao_;
    TField* valor = ds.FieldByName(u"CalcValorAReceber"_s);
    // an unmarked row receives nothing; a marked one its open value unless an amount was typed
    if (!Marcada(ds))
        valor->SetAsCurrency(Currency());
    else if (valor->AsCurrency() == Currency())
        valor->SetAsCurrency(ds.FieldByName(u"VALOREMABERTO"_s)->AsCurrency());
}

void TBaixaControleCartao::MarcaDesmarca() {
    if (!cdsSelecao_->Active() || cdsSelecao_->IsEmpty()) return;
    // The new mark is the inverse of the current one; the totals are summed afterwards, once the
    // amount has followed the mark.
    cdsSelecao_->MarcaLinha(!Marcada(*cdsSelecao_), u"CalcMarcado"_s, kMarcado, kDesmarcado);
    AtualizaTotaisCartao();
}

// Sets the same mark throughout, whatever a row had before. Does nothing while no search is open.
void TBaixaControleCartao::MarcaTodos(bool Marca) {
    if (!cdsSelecao_->Active()) return;
    cdsSelecao_->MarcaTodasLinhas(Marca, u"CalcMarcado"_s, kMarcado, kDesmarcado);
    AtualizaTotaisCartao();
}

// CalculaLinha has the last word between Edit and Post. An amount for an unmarked row is reset to
// zero, and zero on a marked row turns back into the open value, so receiving nothing for an
// instalment means unmarking it.
void TBaixaControleCartao::DefineValorAReceber(Currency Valor) {
    if (!cdsSelecao_->Active() || cdsSelecao_->IsEmpty()) return;
    cdsSelecao_->Edit();
    cdsSelecao_->FieldByName(u"CalcValorAReceber"_s)->SetAsCurrency(Valor);
    CalculaLinha();
    cdsSelecao_->Post();
    AtualizaTotaisCartao();
}

void TBaixaControleCartao::ValorAReceber() {
    if (!cdsSelecao_->Active() || cdsSelecao_->IsEmpty()) return;
    Currency valor = cdsSelecao_->FieldByName(u"CalcValorAReceber"_s)->AsCurrency();
    // The answer need not be checked: on cancel valor keeps the amount read above, and the same
    // amount is written back. The zero maximum sets no limit.
    AbreAlteraValor(this, valor, 2, u"Valor a Receber"_s, Currency());
    DefineValorAReceber(valor);
}

// Sums from scratch on each call instead of adjusting by differences, so it must follow every
// change of mark or amount. Marked rows of 100,00 with "C" and 40,00 with another kind give 100,00
// credit, 40,00 debit and 140,00 overall. A closed selection gives zeros.
void TBaixaControleCartao::AtualizaTotaisCartao() {
    totalCredito_ = totalDebito_ = totalGeral_ = Currency();
    TCvClientDataSet& ds = *cdsSelecao_;
    if (ds.Active())
        ds.PercorreRegistros(true, [&](bool&) {
            if (!Marcada(ds)) return;
            const Currency v = ds.FieldByName(u"CalcValorAReceber"_s)->AsCurrency();
            // Anything other than "C" is counted as debit, which keeps the two partial totals
            // adding up to the general one.
            if (ds.FieldByName(u"CARTAODEBITOCREDITO"_s)->AsString() == u"C"_s)
                totalCredito_ += v;
            else
                totalDebito_ += v;
            totalGeral_ += v;
        });
    LblTotalCredito->setText(FormataValor(totalCredito_));
    LblTotalDebito->setText(FormataValor(totalDebito_));
    LblTotalGeral->setText(FormataValor(totalGeral_));
    // A batch needs a positive total; Confirma tests the same condition again for calls that do
    // not come from the button.
    BtnConfirma->setEnabled(totalGeral_ > Currency());
}

// Fills the movement and its receipts in memory; nothing is saved until Confirma applies
// cdsMovto_. It relies on totalGeral_ being up to date and on the receipts being attached by
// Pesquisa.
void TBaixaControleCartao::GeraLoteRecebimento() {
    const Currency total = totalGeral_.Rounded(2);
    if (total == Currency()) return;
    // Fetched before the rows are built because the receipts repeat it in FK_MOVTOCONTACORRENTE.
    const int pk = int(LeGenerator(u"G_MovtoContaCorrente"_s));
    const TDateTime data = EdDataRecebimento->AsDate();
    TClientDataSet& m = *cdsMovto_;
    m.Append();
    m.FieldByName(u"PK"_s)->SetAsInteger(pk);
    m.FieldByName(u"FK_EMPRESAS"_s)->SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
    m.FieldByName(u"FK_CONTACORRENTE"_s)->SetAsInteger(contaCorrente_);
    m.FieldByName(u"DESCRICAOHISTORICO"_s)->SetAsString(u"Recebimento "_s + apelido_);
    m.FieldByName(u"DEBITOCREDITO"_s)->SetAsString(u"C"_s);
    m.FieldByName(u"DATAEMISSAO"_s)->SetAsDateTime(data);
    m.FieldByName(u"DATACOMPENSACAO"_s)->SetAsDateTime(data);
    m.FieldByName(u"VALOR"_s)->SetAsCurrency(total);
    m.FieldByName(u"VINCULADO"_s)->SetAsString(u"N"_s);
    // Posted before the receipts are appended, since they are nested in this movement's row.
    m.Post();
    TCvClientDataSet& s = *cdsSelecao_;
    // the keys of the receipts reserved at once
    int marcadas = 0;
    // A first pass that just counts, so that the reservation below can ask for exactly as many
    // keys as there are receipts.
    s.PercorreRegistros(true, [&](bool&) { marcadas += Marcada(s) ? 1 : 0; });
    if (marcadas == 0) return;
    // The keys are handed out in sequence from the returned value: with three marked rows and 501
    // returned, the receipts get 501, 502 and 503.
    int64_t pkRecebimento = ReservaGenerator(u"G_RECEBIMENTOPARCCONTROLECARTAO"_s, marcadas);
    s.PercorreRegistros(true, [&](bool&) {
        if (!Marcada(s)) return;
        cdsRecebimentos_->Append();
        cdsRecebimentos_->FieldByName(u"PK"_s)->SetAsInteger(int(pkRecebimento++));
        cdsRecebimentos_->FieldByName(u"FK_MOVTOCONTACORRENTE"_s)->SetAsInteger(pk);
        cdsRecebimentos_->FieldByName(u"FK_PARCELASCONTROLECARTAO"_s)
            ->SetAsInteger(s.FieldByName(u"PK"_s)->AsInteger());
        // Takes the amount to receive, not the open value, so an instalment can be received in
        // part.
        cdsRecebimentos_->FieldByName(u"VALORRECEBIDO"_s)
            ->SetAsCurrency(s.FieldByName(u"CalcValorAReceber"_s)->AsCurrency());
        cdsRecebimentos_->Post();
    });
}

// Asks, builds the batch and saves it. Returns true after a successful save; otherwise the
// selection stays open with its marks and amounts.
bool TBaixaControleCartao::Confirma() {
    if (!cdsSelecao_->Active() || totalGeral_ <= Currency()) return false;
    // Any answer other than 6 leaves everything as it is.
    if (Mensagem(u"Confirma Criação do Lote?"_s, 3, 2) != 6) return false;
    try {
        GeraLoteRecebimento();
        // Applying the movement is enough: the receipts are nested in it and have no provider of
        // their own.
        if (!cdsMovto_->ApplyUpdatesTransacao({})) {
            // the batch stays unsaved; the marks stay for another try
            cdsMovto_->CancelUpdates();
            return false;
        }
    } catch (const Exception& e) {
        // The movement may already be posted in memory when the error comes. Left there, it would
        // be sent along with the new one at the next attempt.
        cdsMovto_->CancelUpdates();
        Mensagem(e.Message(), 1, 2);
        return false;
    } catch (const std::exception& e) {
        cdsMovto_->CancelUpdates();
        Mensagem(QString::fromUtf8(e.what()), 1, 2);
        return false;
    }
    // Reached after a successful save, so the instalments just received cannot be confirmed again
    // from the same list.
    LimpaSelecaoCartao();
    return true;
}

// Gives up the selection and returns to the search; the dialog itself stays open.
void TBaixaControleCartao::Cancela() {
    if (Mensagem(u"Deseja cancelar a operação ?"_s, 3, 2) != 6) return;
    LimpaSelecaoCartao();
}

// Common end of a saved and of a cancelled batch. The search panel is enabled before the focus
// moves, because Qt gives no focus to a disabled widget.
void TBaixaControleCartao::LimpaSelecaoCartao() {
    PanelParametros->setEnabled(true);
    PanelSelecao->setEnabled(false);
    DbLCBAdmCartao->setFocus();
    cdsSelecao_->Close();
    // Detached before the movement dataset that owns the field is closed.
    cdsRecebimentos_->SetDataSetField(nullptr);
    cdsMovto_->Close();
    // Comes after the selection is closed, so the totals fall to zero and BtnConfirma is disabled.
    AtualizaTotaisCartao();
}

// Returning true consumes the key, so the grid does not also react to it with its own navigation
// or editing.
bool TBaixaControleCartao::eventFilter(QObject* Objeto, QEvent* Evento) {
    if (Objeto == GridSelecao && Evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(Evento);
        // Plus and minus act from the numeric keypad; the same signs on the main keyboard go on to
        // the grid.
        const bool teclado = k->modifiers() & Qt::KeypadModifier;
        if (k->key() == Qt::Key_Space) {
            MarcaDesmarca();
            return true;
        }
        // Qt reports the main key as Return and the keypad one as Enter; both open the amount.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            ValorAReceber();
            return true;
        }
        if (teclado && k->key() == Qt::Key_Plus) {
            MarcaTodos(true);
            return true;
        }
        if (teclado && k->key() == Qt::Key_Minus) {
            MarcaTodos(false);
            return true;
        }
    }
    return QDialog::eventFilter(Objeto, Evento);
}

// QDialog would close on Esc by itself, so the key is handled here before the base class sees it.
void TBaixaControleCartao::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // Esc gives up the selection while one is open, and leaves the form otherwise
        if (cdsSelecao_->Active())
            Cancela();
        else
            reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void AbreBaixaControleCartao(QWidget* Owner) {
    if (!VerificaDireito(u"BaixaControleCartao"_s, tdAcesso)) return;
    // The form has Owner as its Qt parent, yet is deleted here when the modal call returns, so
    // closed forms do not pile up under the owner.
    std::unique_ptr<TBaixaControleCartao> form(new TBaixaControleCartao(Owner));
    ShowFormModal(form.get());
}
