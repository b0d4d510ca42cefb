/*
 * Pays marked payable instalments by cheque: the user sets account, model, first number and
 * filters, marks instalments in a second dialog, and the marked rows are grouped into cheques.
 * Each cheque gets an issued-cheque row, a settlement with its paid instalments nested, and rows
 * used for printing, all built in client data sets first. Checks against the database come next,
 * then printing, then the user's word that the paper came out right, and last one transaction that
 * saves everything. A failure at any of these steps discards the built rows. The two dialogs share
 * one candidate data set, whose internal fields carry the mark and the amounts from selection to
 * emission.
 */
#include "banking/FEmissaoCheques.h"

#include "banking/AgrupamentoCheques.h"
#include "banking/CLibCheques.h"
#include "banking/LibChequesEmitidos.h"
#include "framework/LibAberturas.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibRadioGroup.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibPercursoDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesClient.h"
#include "components/LibCadastroBase.h"
#include "components/LibCadastrosBancarios.h"
#include "payables/LibTitulosBaixar.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"

#include <QCheckBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

// The two questions put to the user are replaceable functions, preset to the dialogs at the end of
// the file. Callers test them for null: without the first no selection opens, without the second
// the proposed payee stands.
std::function<bool(QWidget*, TClientDataSet&)> TEmissaoCheques::SelecionaTitulos = AbreSelecaoTitulos;
std::function<bool(QWidget*, int, QString&)> TEmissaoCheques::PedeFavorecido = AbreNomeFavorecidoCheque;

namespace {
// Without a loaded environment the company key is 0, and the same goes for the group below; both
// are used as filters and, for the company, as a saved key.
int Empresa() {
    return Ambiente ? Ambiente->PkEmpresa : 0;
}
int Grupo() {
    return Ambiente ? Ambiente->PkGrupoEmpresas : 0;
}
// The first item is chosen here, before the constructor connects any handler, so the rules tied to
// that choice have to be applied later, by Inicializa.
TCvRadioGroup* Radio(QWidget* pai, const QString& nome, const QString& titulo, const QStringList& itens) {
    auto* r = new TCvRadioGroup(pai);
    r->setObjectName(nome);
    r->setTitle(titulo);
    r->SetItems(itens);
    r->SetColumns(1);
    r->SetItemIndex(0);
    return r;
}
// The values are both item indexes and button positions of RgFavorecido, so they must follow the
// order of the texts given to that group in the constructor.
enum { kFornecedor = 0, kBancoCobranca = 1, kBancoPagamento = 2, kEspecificar = 3 };

// What the emission keeps of one marked instalment.
struct TParcelaEmissao {
    // A copy, so that grouping, settlement and the last check before printing work by position in
    // a vector and do not depend on the cursor of the candidates. EmAberto is the open value as
    // listed, ValorTotal what the cheque pays for the instalment.
    int Pk = 0, FkEntidades = 0, FkBancos = 0;
    TDateTime Vencimento = DataVazia, DataCheque = DataVazia;
    QString Documento, NomeEntidade, NomeBancoCobranca, Historico, BaixaTotal;
    Currency EmAberto, ValorTotal, PagoParcela, Juros, Mora, Desconto, Abatimentos;
};

// A field that is absent or null counts as zero, so charges nobody filled in drop out of the sums.
Currency Moeda(const TClientDataSet& ds, const char16_t* campo) {
    const TField* f = ds.FindField(QStringView(campo));
    return f && !f->IsNull() ? f->AsCurrency() : Currency();
}

// The internal fields of the candidates, kept on the client.
void CamposInternos(TClientDataSet& t) {
    // "X" means marked; a space or an empty field means not marked. The constructor adds these
    // fields before the data set is first opened.
    t.AddCalculatedField(u"CalcMarcado"_s, ftString, 1, fkInternalCalc);
    t.AddCalculatedField(u"CalcDataEmissaoCheque"_s, ftDate, 0, fkInternalCalc);
    // The amounts given for the row. Apart from CalcValorBaixa, EmiteCheques reads them all and
    // copies them to the paid instalment.
    for (const char16_t* c : {u"CalcValorJuros", u"CalcValorMora", u"CalcValorDesconto", u"CalcValorAbatimentos",
                              u"CalcValorPagoParcela", u"CalcValorBaixa"})
        t.AddCalculatedField(QString::fromUtf16(c), ftCurrency, 0, fkInternalCalc);
    // "S" when the row settles its instalment in full, "N" after it is unmarked; the value goes
    // unchanged to BAIXATOTAL of the paid instalment.
    t.AddCalculatedField(u"CalcBaixaTotal"_s, ftString, 1, fkInternalCalc);
}
} // namespace

// Data sets are created before the controls, because the controls bind to the panel's data source
// as they are built.
TEmissaoCheques::TEmissaoCheques(QWidget* owner) : QDialog(owner) {
    setObjectName(u"EmissaoCheques"_s);
    setWindowTitle(u"Emissao de Cheques"_s);
    panel_ = std::make_unique<TClientDataSet>(u"cdsPanel"_s);
    // A single in-memory row holds what the user types; the field names are the ones the controls
    // below bind to.
    panel_->FieldDefs() = {DefCampo(u"FK_CONTACORRENTE", ftInteger), DefCampo(u"FK_CONFIGURACAOCHEQUE", ftInteger),
                           DefCampo(u"NUMEROCHEQUE", ftInteger),     DefCampo(u"DATAEMISSAO", ftDate),
                           DefCampo(u"LOCALIDADE", ftString),        DefCampo(u"VENCINICIAL", ftDate),
                           DefCampo(u"VENCFINAL", ftDate),           DefCampo(u"FK_BANCOS", ftInteger),
                           DefCampo(u"FK_ENTIDADES", ftInteger),     DefCampo(u"FK_TIPOPAGAMENTORECEBIMENTO", ftInteger)};
    // Position 4 is LOCALIDADE. A field inserted before it in the list would take this size
    // instead; the edit's maximum length below repeats the same 30.
    panel_->FieldDefs()[4].Size = 30;
    panel_->CreateDataSet();
    // The row stays in insert state so the controls can write to it. Methods that post it to
    // collect pending input put it back in edit at once.
    panel_->Append();
    fonte_ = new TDataSource(this);
    fonte_->SetDataSet(panel_.get());

    conexao_ = std::make_unique<TCvSharedConnection>();
    // The form works through a child of the finance connection; with no client data module there
    // is no parent.
    conexao_->ParentConnection = DMClient ? DMClient->SCGeralFinan : nullptr;
    conexao_->ChildName = u"DmEmissaoCheques"_s;
    const auto dataset = [this](const char16_t* nome, const char16_t* provedor) {
        auto ds = std::make_unique<TCvClientDataSet>(QString::fromUtf16(nome), this);
        ds->SetRemoteServer(conexao_.get());
        ds->SetProviderName(QString::fromUtf16(provedor));
        return ds;
    };
    titulos_ = dataset(u"cdsTitulos", u"dspEmissaoChequesTitulos");
    CamposInternos(*titulos_);
    baixa_ = dataset(u"cdsBaixa", u"dspEmissaoChequesBaixa");
    // No server or provider is set for this one: its rows live inside the settlement, through the
    // nested field that EmiteCheques attaches once baixa_ is open.
    parcelasPagas_ = std::make_unique<TCvClientDataSet>(u"cdsParcelasPagas"_s, this);
    copia_ = dataset(u"cdsEmissaoChequesCopia", u"dspEmissaoChequesCopia");
    conta_ = dataset(u"cdsContaCorrente", u"dspContaCorrente");
    pagamentos_ = NovoDataSetPagamentosCheques();
    impressao_ = NovoDataSetImpressaoCheques();

    auto* v = new QVBoxLayout(this);
    auto* dados = new QGroupBox(u"Cheque"_s, this);
    dados->setObjectName(u"GbxCheque"_s);
    auto* fd = new QFormLayout(dados);
    DbLCBContaCorrente = CriaLookupContaCheque(dados, u"DbLCBContaCorrente"_s, fonte_, u"FK_CONTACORRENTE"_s, false);
    DbLCBContaCorrente->Corvane()->Obrigatorio = true;
    // The handler compares the account with the last one seen, so a repeated call for the same
    // account leaves a typed number and model alone.
    DbLCBContaCorrente->OnAfterDisplayEdits = [this](QObject*) { ContaEscolhida(); };
    fd->addRow(u"Conta Corrente"_s, DbLCBContaCorrente);
    EdAgencia = CriaMostrador(dados, u"EdAgencia"_s);
    fd->addRow(u"Agência"_s, EdAgencia);
    EdBanco = CriaMostrador(dados, u"EdBanco"_s);
    fd->addRow(u"Banco"_s, EdBanco);
    DbLCBModeloCheque = CriaLookupModeloCheque(dados, u"DbLCBModeloCheque"_s, fonte_, u"FK_CONFIGURACAOCHEQUE"_s);
    DbLCBModeloCheque->Corvane()->Obrigatorio = true;
    fd->addRow(u"Modelo de Cheque"_s, DbLCBModeloCheque);
    TCamposCadastro c(dados, fd, fonte_);
    // clang-format off
    DbENNumeroCheque = c.Campo<TCvDbEditNum>(  u"DbENNumeroCheque"_s, u"999999"_s, u"NUMEROCHEQUE"_s, u"Primeiro Cheque"_s, Obrigatorio);
    DbEDDataEmissao  = c.Campo<TCvDbEditDate>( u"DbEDDataEmissao"_s,  {},           u"DATAEMISSAO"_s,  u"Emissão"_s,         Obrigatorio);
    DbECLocalidade   = c.Campo<TCvDbEditChar>( u"DbECLocalidade"_s,   {},           u"LOCALIDADE"_s,   u"Localidade"_s,      Obrigatorio);
    // clang-format on
    DbECLocalidade->SetMaxLength(30);
    v->addWidget(dados);

    auto* filtros = new QGroupBox(u"Títulos"_s, this);
    filtros->setObjectName(u"GbxTitulos"_s);
    auto* ff = new QFormLayout(filtros);
    TCamposCadastro f(filtros, ff, fonte_);
    DbEDVencInicial = f.Campo<TCvDbEditDate>(u"DbEDVencInicial"_s, {}, u"VENCINICIAL"_s, u"Vencimento Inicial"_s);
    DbEDVencFinal = f.Campo<TCvDbEditDate>(u"DbEDVencFinal"_s, {}, u"VENCFINAL"_s, u"Vencimento Final"_s);
    // The final date opens for input once an initial date exists; VencimentoAlterado switches it.
    DbEDVencFinal->setEnabled(false);
    DbEDVencFinal->Corvane()->OnValida = [this](QObject*, bool& valido) { valido = ValidaVencimentoFinal(); };
    // The handler hangs on a field and captures the form, so the destructor has to take it off.
    panel_->FieldByName(u"VENCINICIAL")->OnChange = [this](TField&) { VencimentoAlterado(); };
    DbLCBBancoCobranca = CriaLookupBancario(
        filtros,
        {u"DbLCBBancoCobranca"_s, u"Select B.PK, B.CODIGOBANCO, B.DESCRICAO From BANCOS B Where ClausulaLookup"_s,
         u"B"_s, u"PK"_s, u"CODIGOBANCO"_s, u"DESCRICAO"_s, u"B.CODIGOBANCO;B.DESCRICAO"_s, u"Código;Banco"_s},
        fonte_, u"FK_BANCOS"_s);
    ff->addRow(u"Banco de Cobrança"_s, DbLCBBancoCobranca);
    // the suppliers of the company or its group
    const QString fornecedores =
        u"Select E.PK, E.CODIGO, E.NOME From ENTIDADES E Where (E.FK_EMPRESAS = %1 or "
        "E.FK_GRUPOEMPRESAS = %2) and ClausulaLookup"_s.arg(Empresa())
            .arg(Grupo());
    // The company and group keys are written into the query text when the form is built, so a
    // later change of environment does not reach this lookup.
    DbLCBFornecedor = CriaLookupBancario(filtros,
                                         {u"DbLCBFornecedor"_s, fornecedores, u"E"_s, u"PK"_s, u"CODIGO"_s,
                                          u"NOME"_s, u"E.CODIGO;E.NOME"_s, u"Código;Nome"_s},
                                         fonte_, u"FK_ENTIDADES"_s);
    ff->addRow(u"Fornecedor"_s, DbLCBFornecedor);
    DbLCBTipoPagamento = CriaLookupBancario(
        filtros,
        {u"DbLCBTipoPagamento"_s,
         u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOPAGAMENTORECEBIMENTO T Where ClausulaLookup"_s, u"T"_s,
         u"PK"_s, u"CODIGO"_s, u"DESCRICAO"_s, u"T.CODIGO;T.DESCRICAO"_s, u"Código;Descrição"_s},
        fonte_, u"FK_TIPOPAGAMENTORECEBIMENTO"_s);
    ff->addRow(u"Tipo de Pagamento"_s, DbLCBTipoPagamento);
    ChkSomenteConta = new QCheckBox(u"Somente Títulos da Conta Corrente selecionada"_s, filtros);
    ChkSomenteConta->setObjectName(u"ChkSomenteConta"_s);
    ff->addRow(ChkSomenteConta);
    ChkMantemVencimento = new QCheckBox(u"Mantém Data de Vencimento"_s, filtros);
    ChkMantemVencimento->setObjectName(u"ChkMantemVencimento"_s);
    connect(ChkMantemVencimento, &QCheckBox::toggled, this, [this] { MantemVencimentoAlterado(); });
    ff->addRow(ChkMantemVencimento);
    ChkEmiteCopia = new QCheckBox(u"Emitir Cópia de Cheque"_s, filtros);
    ChkEmiteCopia->setObjectName(u"ChkEmiteCopia"_s);
    ff->addRow(ChkEmiteCopia);
    v->addWidget(filtros);

    auto* opcoes = new QHBoxLayout;
    // The order of these texts is a contract: the index is cast to TAgrupamentoCheques in
    // EmiteCheques and drives the switch in AgrupamentoAlterado.
    RgAgrupamento = Radio(this, u"RgAgrupamento"_s, u"Agrupamento dos Títulos"_s,
                          {u"Cheque a Cheque"_s, u"Único Cheque"_s, u"Fornecedor"_s, u"Banco de Cobrança"_s,
                           u"Vencimento"_s});
    RgFavorecido = Radio(this, u"RgFavorecido"_s, u"Favorecido"_s,
                         {u"Fornecedor"_s, u"Banco de Cobrança"_s, u"Banco de Pagamento"_s, u"Especificar"_s});
    connect(RgAgrupamento, &TCvCustomRadioGroup1::Click, this, [this] { AgrupamentoAlterado(); });
    opcoes->addWidget(RgAgrupamento);
    opcoes->addWidget(RgFavorecido);
    v->addLayout(opcoes);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BtnSelecionaTitulos = new QPushButton(u"Selecionar Títulos"_s, this);
    BtnSelecionaTitulos->setObjectName(u"BtnSelecionaTitulos"_s);
    BtnEmiteCheques = new QPushButton(u"Emitir Cheques"_s, this);
    BtnEmiteCheques->setObjectName(u"BtnEmiteCheques"_s);
    BtnCancela = new QPushButton(u"Cancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    for (QPushButton* b : {BtnSelecionaTitulos, BtnEmiteCheques, BtnCancela})
        botoes->addWidget(b);
    v->addLayout(botoes);
    connect(BtnSelecionaTitulos, &QPushButton::clicked, this, [this] { SelecionaTitulosClick(); });
    connect(BtnEmiteCheques, &QPushButton::clicked, this, [this] { EmiteCheques(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 680);
}

TEmissaoCheques::~TEmissaoCheques() {
    // Child widgets are destroyed by the QWidget base, after the members that own the data sets.
    // The lookups are detached first, so none of them reaches the panel once it is gone.
    for (TCvDbLookupComboBox* l :
         {DbLCBContaCorrente, DbLCBModeloCheque, DbLCBBancoCobranca, DbLCBFornecedor, DbLCBTipoPagamento})
        l->SetDataSource(nullptr);
    // The handler touches an edit of this form and must not run while the form is coming apart.
    panel_->FieldByName(u"VENCINICIAL")->OnChange = nullptr;
    // The field it hangs on belongs to baixa_, so the link is cut while both data sets still
    // exist.
    parcelasPagas_->SetDataSetField(nullptr);
}

void TEmissaoCheques::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Defaults are set at the first showing; showing the form again keeps what was typed. A caller
    // that ran Inicializa beforehand also keeps its values, as the flag is already set.
    if (!inicializado_) Inicializa();
}

void TEmissaoCheques::Inicializa() {
    inicializado_ = true;
    panel_->FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(QDate::currentDate()));
    panel_->FieldByName(u"LOCALIDADE")->SetAsString(MunicipioEmpresa());
    // Applies the payee rules to the initial grouping, since no click has happened yet. With
    // "Cheque a Cheque" the collection bank is switched off.
    AgrupamentoAlterado();
}

void TEmissaoCheques::ContaEscolhida() {
    const int conta = panel_->FieldByName(u"FK_CONTACORRENTE")->AsInteger();
    // No account clears the two displays and leaves ultimaConta_ as it was, so choosing the same
    // account again does not count as a change.
    if (conta == 0) {
        EdAgencia->clear();
        EdBanco->clear();
        return;
    }
    const TContaCheque c = LeContaCheque(conta);
    EdAgencia->setText(c.Agencia + u" - "_s + c.NomeAgencia);
    EdBanco->setText(c.CodigoBanco + u" - "_s + c.NomeBanco);
    const bool mudou = conta != ultimaConta_;
    ultimaConta_ = conta;
    // The account's model replaces the current one when the account changed or none was chosen. An
    // account without a model leaves the present choice in place.
    if ((panel_->FieldByName(u"FK_CONFIGURACAOCHEQUE")->AsInteger() == 0 || mudou) && c.PkModelo != 0)
        DbLCBModeloCheque->AtribuiChave(c.PkModelo);
    // The number follows the account's last cheque: after 120 the form proposes 121. A number
    // typed by the user survives until another account is chosen.
    if (panel_->FieldByName(u"NUMEROCHEQUE")->AsInteger() == 0 || mudou)
        panel_->FieldByName(u"NUMEROCHEQUE")->SetAsInteger(c.UltimoCheque + 1);
}

void TEmissaoCheques::VencimentoAlterado() {
    DbEDVencFinal->setEnabled(panel_->FieldByName(u"VENCINICIAL")->AsDateTime() != DataVazia);
}

bool TEmissaoCheques::ValidaVencimentoFinal() {
    const TDateTime inicial = panel_->FieldByName(u"VENCINICIAL")->AsDateTime();
    const TDateTime final_ = panel_->FieldByName(u"VENCFINAL")->AsDateTime();
    // An empty date at either end passes, and so do equal dates; the period is refused only when
    // it ends before it starts.
    if (inicial != DataVazia && final_ != DataVazia && final_ < inicial) {
        Mensagem(u"Data Final deve ser maior ou igual a Data Inicial."_s, 1);
        return false;
    }
    return true;
}

void TEmissaoCheques::MantemVencimentoAlterado() {
    const bool mantem = ChkMantemVencimento->isChecked();
    DbEDDataEmissao->setEnabled(!mantem);
    // Going back to a typed date empties the field, so it has to be given again; the due-date mode
    // just disables the edit.
    if (!mantem) panel_->FieldByName(u"DATAEMISSAO")->Clear();
    // Runs after the clearing, because the listed rows take their date from the panel field.
    DefineDatasEmissao();
}

void TEmissaoCheques::DefineDatasEmissao() {
    // With no list open there is nothing to update; AbreTitulos calls this again after loading, so
    // a date chosen earlier still reaches the rows.
    if (!titulos_->Active()) return;
    const bool mantem = ChkMantemVencimento->isChecked();
    const TDateTime emissao = panel_->FieldByName(u"DATAEMISSAO")->AsDateTime();
    titulos_->PercorreRegistros(true, [&](bool&) {
        titulos_->Edit();
        // Each row is given its own due date or the one typed date, according to the check box.
        titulos_->FieldByName(u"CalcDataEmissaoCheque")
            ->SetAsDateTime(mantem ? titulos_->FieldByName(u"DATAVENCIMENTO")->AsDateTime() : emissao);
        titulos_->Post();
    });
}

void TEmissaoCheques::AgrupamentoAlterado() {
    // All choices are enabled again first, otherwise the limits of the previous grouping would
    // pile up on those of the new one.
    for (int i = 0; i < RgFavorecido->QuantidadeBotoes(); ++i)
        RgFavorecido->PegaBotao(i)->setEnabled(true);
    const int agrupamento = RgAgrupamento->ItemIndex();
    const auto desliga = [this](int i) { RgFavorecido->PegaBotao(i)->setEnabled(false); };
    const int favorecido = RgFavorecido->ItemIndex();
    // A payee taken from the instalments has to fit the whole cheque, because EmiteCheques reads
    // it from the first one of the group. "Único Cheque" and "Vencimento" can mix suppliers and
    // banks, so both are switched off there; grouping by collection bank can mix suppliers. A
    // choice that is no longer allowed moves on: "Fornecedor" under "Único Cheque" becomes
    // "Especificar".
    switch (agrupamento) {
    case 0:
    case 2:
        desliga(kBancoCobranca);
        if (favorecido == kBancoCobranca) RgFavorecido->SetItemIndex(kFornecedor);
        break;
    case 1:
    case 4:
        desliga(kFornecedor);
        desliga(kBancoCobranca);
        if (favorecido == kFornecedor || favorecido == kBancoCobranca) RgFavorecido->SetItemIndex(kEspecificar);
        break;
    case 3:
        desliga(kFornecedor);
        if (favorecido == kFornecedor) RgFavorecido->SetItemIndex(kBancoCobranca);
        break;
    default:
        break;
    }
}

bool TEmissaoCheques::AbreTitulos() {
    const TClientDataSet& p = *panel_;
    titulos_->Close();
    const TDateTime inicial = p.FieldByName(u"VENCINICIAL")->AsDateTime();
    DefineParametros(*titulos_,
                     {{u"FK_EMPRESAS"_s, Empresa()},
                      {u"FK_BANCOS"_s, p.FieldByName(u"FK_BANCOS")->AsInteger()},
                      {u"FK_CONTACORRENTE"_s,
                       ChkSomenteConta->isChecked() ? p.FieldByName(u"FK_CONTACORRENTE")->AsInteger() : 0},
                      {u"FK_TIPOPAGAMENTORECEBIMENTO"_s, p.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->AsInteger()},
                      {u"FK_ENTIDADES"_s, p.FieldByName(u"FK_ENTIDADES")->AsInteger()},
                      {u"TodosVencimentos"_s, inicial == DataVazia ? u"S"_s : u"N"_s},
                      {u"VENCINICIAL"_s, DataParametro(inicial)},
                      {u"VENCFINAL"_s, DataParametro(p.FieldByName(u"VENCFINAL")->AsDateTime())}});
    if (!titulos_->Abre()) return false;
    // Has to follow the opening, as it returns at once on a closed list; reloading also brings
    // rows whose cheque date is not yet filled.
    DefineDatasEmissao();
    titulos_->First();
    return true;
}

void TEmissaoCheques::SelecionaTitulosClick() {
    // Posting moves pending input into the row before the filters are read; Edit then reopens it
    // for the controls.
    if (panel_->State() != dsBrowse) panel_->Post();
    panel_->Edit();
    if (!AbreTitulos()) return;
    // Confirming the selection leads straight into the emission. When it is cancelled or nothing
    // is marked, the list stays open.
    if (SelecionaTitulos && SelecionaTitulos(this, *titulos_)) EmiteCheques();
}

// Drops all that one attempt built, both rows waiting to be saved and rows for the printer. The
// candidates and their marks stay, so the user can correct the cause and try again. Keys already
// reserved are not returned and leave gaps.
void TEmissaoCheques::DescartaEmissao() {
    for (TCvClientDataSet* d : {baixa_.get(), copia_.get(), conta_.get()})
        if (d->Active()) d->CancelUpdates();
    pagamentos_->EmptyDataSet();
    impressao_->EmptyDataSet();
}

// True means the cheques were saved. The order is fixed: build in memory, check, print, ask, save,
// so that no settlement is recorded for a cheque the user has not confirmed on paper.
bool TEmissaoCheques::EmiteCheques() {
    if (panel_->State() != dsBrowse) panel_->Post();
    panel_->Edit();
    if (!ValidaControles(this)) return false;
    if (!titulos_->Active() || titulos_->IsEmpty()) {
        // Accepting opens the selection, which calls this method again when confirmed. That inner
        // call does the work, and this one returns false whatever came of it.
        if (Mensagem(u"Não existem titulos selecionados. Deseja seleciona-los ?"_s, 3, 1) == mrYes)
            SelecionaTitulosClick();
        return false;
    }
    const TClientDataSet& p = *panel_;
    const int conta = p.FieldByName(u"FK_CONTACORRENTE")->AsInteger();
    // The account is read again here and not taken from the screen, as the checks below depend on
    // its reconciliation date.
    const TContaCheque dadosConta = LeContaCheque(conta);
    const auto reabre = [](TCvClientDataSet& ds, const char16_t* param, int valor) {
        ds.Close();
        DefineParametros(ds, {{QString::fromUtf16(param), valor}});
        ds.Abre();
    };
    // The nested data set is released before baixa_ closes, because the field it hangs on belongs
    // to that data set; it is attached again to the field of the reopened one.
    parcelasPagas_->SetDataSetField(nullptr);
    reabre(*conta_, u"pk", conta);
    // Key 0 is used as these data sets serve for appending new rows, not for editing saved ones;
    // the cheque copies below are opened the same way.
    reabre(*baixa_, u"PK", 0);
    parcelasPagas_->SetDataSetField(baixa_->FieldByName(u"QParcelasPagas"));
    reabre(*copia_, u"PK", 0);
    // Rows of an earlier emission are still here after a success, since the copies are printed
    // from them, and would otherwise be printed again.
    pagamentos_->EmptyDataSet();
    impressao_->EmptyDataSet();

    // the marked instalments, in the order loaded
    std::vector<TParcelaEmissao> parcelas;
    for (titulos_->First(); !titulos_->Eof(); titulos_->Next()) {
        const TClientDataSet& t = *titulos_;
        // The list keeps unmarked rows too, so the mark decides what gets paid.
        if (t.FieldByName(u"CalcMarcado")->AsString() != u"X"_s) continue;
        TParcelaEmissao x;
        x.Pk = t.FieldByName(u"PK")->AsInteger();
        x.FkEntidades = t.FieldByName(u"FK_ENTIDADES")->AsInteger();
        x.FkBancos = t.FieldByName(u"FK_BANCOS")->AsInteger();
        x.Vencimento = t.FieldByName(u"DATAVENCIMENTO")->AsDateTime();
        x.DataCheque = t.FieldByName(u"CalcDataEmissaoCheque")->AsDateTime();
        x.Documento = t.FieldByName(u"DOCUMENTOPARCELA")->AsString();
        x.NomeEntidade = t.FieldByName(u"NOMEENTIDADE")->AsString();
        x.NomeBancoCobranca = t.FieldByName(u"NOMEBANCOCOBRANCA")->AsString();
        x.Historico = t.FieldByName(u"DESCRICAOHISTORICO")->AsString();
        x.BaixaTotal = t.FieldByName(u"CalcBaixaTotal")->AsString();
        x.EmAberto = Moeda(t, u"VALOREMABERTOPARCELA");
        x.ValorTotal = Moeda(t, u"VALORTOTAL");
        x.PagoParcela = Moeda(t, u"CalcValorPagoParcela");
        x.Juros = Moeda(t, u"CalcValorJuros");
        x.Mora = Moeda(t, u"CalcValorMora");
        x.Desconto = Moeda(t, u"CalcValorDesconto");
        x.Abatimentos = Moeda(t, u"CalcValorAbatimentos");
        parcelas.push_back(x);
    }
    // An open list without marks ends here with no message.
    if (parcelas.empty()) return false;
    std::vector<TParcelaAgrupada> chaves;
    for (const TParcelaEmissao& x : parcelas)
        chaves.push_back({x.FkEntidades, x.FkBancos, x.Vencimento});
    // The keys go in the same order as parcelas, and each group comes back as positions in that
    // vector. Reordering or filtering parcelas after this point would pay the wrong instalments.
    const auto grupos = AgrupaParcelasCheques(chaves, TAgrupamentoCheques(RgAgrupamento->ItemIndex()));

    const bool mantem = ChkMantemVencimento->isChecked();
    // Grows by one for each cheque: starting at 100, three groups take 100, 101 and 102, and 103
    // is left as the next number.
    int numero = p.FieldByName(u"NUMEROCHEQUE")->AsInteger();
    // Ties a cheque to its settlement through keys chosen in advance. Parcelas holds positions in
    // the vector above, not database keys.
    struct TChequeMontado {
        int Pk = 0, PkBaixa = 0, Numero = 0;
        TDateTime Data = DataVazia;
        Currency Valor;
        std::vector<int> Parcelas;
    };
    // the keys of the cheques, of their settlements and of the paid instalments, reserved at once
    int64_t pkCopia = ReservaGenerator(u"G_COPIACHEQUE"_s, int(grupos.size()));
    int64_t pkBaixa = ReservaGenerator(u"G_BAIXAPAGARRECEBER"_s, int(grupos.size()));
    // Sized by instalments, not by cheques, as each marked instalment gets one row of its own.
    int64_t pkParcelaPaga = ReservaGenerator(u"G_PARCELASPAGASBAIXA"_s, int(parcelas.size()));
    std::vector<TChequeMontado> cheques;
    for (const auto& grupo : grupos) {
        const TParcelaEmissao& primeira = parcelas[size_t(grupo.front())];
        TChequeMontado ch;
        ch.Pk = int(pkCopia++);
        ch.PkBaixa = int(pkBaixa++);
        ch.Numero = numero;
        // When due dates are kept, the first instalment dates the whole cheque: a group whose
        // first is due on the 10th and second on the 20th gives one cheque dated the 10th.
        ch.Data = mantem ? primeira.Vencimento : p.FieldByName(u"DATAEMISSAO")->AsDateTime();
        ch.Parcelas = grupo;
        // The cheque's value is the sum of what it pays for each instalment, charges included:
        // 100.00 and 50.50 make 150.50.
        for (int i : grupo)
            ch.Valor = ch.Valor + parcelas[size_t(i)].ValorTotal;
        QString favorecido;
        switch (RgFavorecido->ItemIndex()) {
        case kFornecedor: favorecido = primeira.NomeEntidade; break;
        case kBancoCobranca: favorecido = primeira.NomeBancoCobranca; break;
        case kBancoPagamento: favorecido = dadosConta.NomeBanco; break;
        default:
            favorecido = dadosConta.NomeBanco;
            // Asked once per cheque, with the account's bank as the proposal. The result is
            // ignored: the dialog changes the name only when confirmed, so cancelling keeps the
            // bank's name and the emission goes on.
            if (PedeFavorecido) PedeFavorecido(this, numero, favorecido);
        }
        // The same limit of 40 characters as in the payee dialog, applied here to names that come
        // from the tables as well.
        favorecido = favorecido.left(40);
        copia_->Append();
        copia_->FieldByName(u"PK")->SetAsInteger(ch.Pk);
        copia_->FieldByName(u"FK_EMPRESAS")->SetAsInteger(Empresa());
        copia_->FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(conta);
        copia_->FieldByName(u"NUMEROCHEQUE")->SetAsInteger(numero);
        copia_->FieldByName(u"VALOR")->SetAsCurrency(ch.Valor);
        copia_->FieldByName(u"DATAEMISSAO")->SetAsDateTime(ch.Data);
        copia_->FieldByName(u"FAVORECIDO")->SetAsString(favorecido);
        copia_->FieldByName(u"LOCALIDADE")->SetAsString(p.FieldByName(u"LOCALIDADE")->AsString());
        // Points to a settlement appended further down, which works because its key is already
        // reserved.
        copia_->FieldByName(u"FK_BAIXAPAGARRECEBER")->SetAsInteger(ch.PkBaixa);
        copia_->Post();
        // The printer's row repeats the saved one and adds bank and account texts; both must get
        // the same number, date, value and payee, or paper and record would differ.
        impressao_->Append();
        impressao_->FieldByName(u"PK")->SetAsInteger(ch.Pk);
        impressao_->FieldByName(u"Valor")->SetAsCurrency(ch.Valor);
        impressao_->FieldByName(u"CodigoBanco")->SetAsString(dadosConta.CodigoBanco);
        impressao_->FieldByName(u"DataEmissao")->SetAsDateTime(ch.Data);
        impressao_->FieldByName(u"Favorecido")->SetAsString(favorecido);
        impressao_->FieldByName(u"Localidade")->SetAsString(p.FieldByName(u"LOCALIDADE")->AsString());
        impressao_->FieldByName(u"NumeroCheque")->SetAsInteger(numero);
        impressao_->FieldByName(u"ContaCorrente")->SetAsString(dadosConta.ContaCorrente);
        impressao_->FieldByName(u"NomeBanco")->SetAsString(dadosConta.NomeBanco);
        impressao_->FieldByName(u"FK_BaixaPagarReceber")->SetAsInteger(ch.PkBaixa);
        impressao_->Post();
        cheques.push_back(ch);
        ++numero;
    }

    // one settlement per cheque, its paid instalments nested
    for (const TChequeMontado& ch : cheques) {
        baixa_->Append();
        baixa_->FieldByName(u"PK")->SetAsInteger(ch.PkBaixa);
        baixa_->FieldByName(u"FK_EMPRESAS")->SetAsInteger(Empresa());
        baixa_->FieldByName(u"FK_USUARIO")->SetAsInteger(Ambiente ? Ambiente->PkUsuario : 0);
        baixa_->FieldByName(u"PAGARRECEBER")->SetAsString(u"P"_s);
        baixa_->FieldByName(u"SUPRIMEINSERTMVTOBANCO")->SetAsString(u"S"_s);
        baixa_->FieldByName(u"DATABAIXA")->SetAsDateTime(ch.Data);
        baixa_->FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(conta);
        baixa_->FieldByName(u"DOCUMENTOBAIXA")->SetAsString(DocumentoBaixaCheque(ch.Numero));
        baixa_->FieldByName(u"DESCRICAOHISTORICO")->SetAsString(HistoricoBaixaCheque(ch.Numero));
        baixa_->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(2);
        baixa_->FieldByName(u"VALORPAGOBAIXA")->SetAsCurrency(ch.Valor);
        // The settlement is posted before its instalments, which are then appended into the
        // current row's nested set; baixa_ must not move until the inner loop ends.
        baixa_->Post();
        for (int i : ch.Parcelas) {
            const TParcelaEmissao& x = parcelas[size_t(i)];
            parcelasPagas_->Append();
            // the key from its generator, and the abatement given in the charges dialog: without
            // it the abatement would vanish from the settlement
            parcelasPagas_->FieldByName(u"PK")->SetAsInteger(int(pkParcelaPaga++));
            parcelasPagas_->FieldByName(u"FK_BAIXAPAGARRECEBER")->SetAsInteger(ch.PkBaixa);
            parcelasPagas_->FieldByName(u"FK_PARCELAPAGARRECEBER")->SetAsInteger(x.Pk);
            // Three amounts are kept apart: the open value, the part of it being paid, and the
            // total paid once charges are added or taken off.
            parcelasPagas_->FieldByName(u"VALORPARCELA")->SetAsCurrency(x.EmAberto);
            parcelasPagas_->FieldByName(u"VALORPARCELAPAGO")->SetAsCurrency(x.PagoParcela);
            parcelasPagas_->FieldByName(u"VALORBAIXA")->SetAsCurrency(x.ValorTotal);
            parcelasPagas_->FieldByName(u"VALORJUROS")->SetAsCurrency(x.Juros);
            parcelasPagas_->FieldByName(u"VALORDESCONTO")->SetAsCurrency(x.Desconto);
            parcelasPagas_->FieldByName(u"VALORMORA")->SetAsCurrency(x.Mora);
            parcelasPagas_->FieldByName(u"VALORABATIMENTOS")->SetAsCurrency(x.Abatimentos);
            // An instalment without an entity leaves the field null instead of storing key 0.
            if (x.FkEntidades != 0) parcelasPagas_->FieldByName(u"FK_ENTIDADES")->SetAsInteger(x.FkEntidades);
            parcelasPagas_->FieldByName(u"BAIXATOTAL")->SetAsString(x.BaixaTotal);
            parcelasPagas_->Post();
            // A flat copy for printing, tied to its cheque by CalcFk_CopiaCheque; the texts are
            // cut to 20 and 40 characters.
            pagamentos_->Append();
            pagamentos_->FieldByName(u"CalcFK_Parcelas")->SetAsInteger(x.Pk);
            pagamentos_->FieldByName(u"CalcFk_CopiaCheque")->SetAsInteger(ch.Pk);
            pagamentos_->FieldByName(u"ValorBaixa")->SetAsCurrency(x.ValorTotal);
            pagamentos_->FieldByName(u"DocumentoParcela")->SetAsString(x.Documento.left(20));
            pagamentos_->FieldByName(u"DataVencimento")->SetAsDateTime(x.Vencimento);
            pagamentos_->FieldByName(u"NomeFornecedor")->SetAsString(x.NomeEntidade.left(40));
            pagamentos_->FieldByName(u"DescricaoHistorico")->SetAsString(x.Historico.left(40));
            pagamentos_->FieldByName(u"Fk_BaixaPagarReceber")->SetAsInteger(ch.PkBaixa);
            pagamentos_->Post();
        }
    }

    // A cheque dated inside the account's concluded reconciliation would be printed and then
    // refused by the database with its settlement: none is printed.
    if (dadosConta.ConciliacaoConcluida != DataVazia) {
        for (const TChequeMontado& ch : cheques) {
            // The closing day itself counts as reconciled: with the account closed up to the 10th,
            // a cheque of the 10th is refused and one of the 11th passes. When due dates are kept,
            // an overdue instalment can end up here.
            if (ch.Data > dadosConta.ConciliacaoConcluida) continue;
            Mensagem(u"Data inferior a conclusão da conciliação da Conta Corrente. A conta %1 está conciliada até %2 "
                     "e o cheque %3 tem data de emissão %4."_s.arg(dadosConta.ContaCorrente.trimmed(),
                                                                   ToQDate(dadosConta.ConciliacaoConcluida)
                                                                       .toString(u"dd/MM/yyyy"_s))
                         .arg(ch.Numero)
                         .arg(ToQDate(ch.Data).toString(u"dd/MM/yyyy"_s)),
                     1);
            DescartaEmissao();
            return false;
        }
    }

    // What the database would refuse once the cheques came out of the printer is found before
    // printing: a number another station issued since this one read the account, or an instalment
    // another settlement changed since it was listed.
    for (const TChequeMontado& ch : cheques) {
        // Every number of the run is tested, not just the typed one: starting at 100 with three
        // cheques, a 102 already taken stops all three.
        if (!ChequeJaLancado(conta, ch.Numero, 0)) continue;
        Mensagem(u"Cheque já lançado."_s, 1);
        DescartaEmissao();
        DbENNumeroCheque->setFocus();
        return false;
    }
    std::map<int, Currency> abertos;
    // The keys are asked for in blocks of 500, which bounds the length of each IN list: 1200
    // instalments make queries of 500, 500 and 200.
    for (size_t inicio = 0; inicio < parcelas.size(); inicio += 500) {
        QStringList chaves;
        for (size_t i = inicio; i < std::min(parcelas.size(), inicio + 500); ++i)
            chaves << QString::number(parcelas[i].Pk);
        auto q = CriaConsultaGenerica(
            u"select PK, VALOREMABERTOPARCELA from PARCPAGARRECEBER where PK in (%1)"_s.arg(
                chaves.join(u","_s)));
        q->Open();
        for (q->First(); !q->Eof(); q->Next())
            abertos[q->FieldByName(u"PK")->AsInteger()] = Moeda(*q, u"VALOREMABERTOPARCELA");
    }
    for (const TParcelaEmissao& x : parcelas) {
        const auto atual = abertos.find(x.Pk);
        // The open value must match the listed one exactly. An instalment that no longer exists is
        // missing from the map and is treated as changed too.
        if (atual != abertos.end() && atual->second == x.EmAberto) continue;
        Mensagem(
            u"A parcela %1 foi alterada por outra baixa. Consulte-a novamente."_s.arg(x.Documento.trimmed()),
            1);
        DescartaEmissao();
        return false;
    }

    TCvCheques impressora(this);
    impressora.SetModeloCheque(p.FieldByName(u"FK_CONFIGURACAOCHEQUE")->AsInteger());
    // The same object prints the copies after saving, so the rows in these two data sets have to
    // stay untouched until then.
    impressora.DefineDataSets(impressao_.get(), pagamentos_.get());
    if (!impressora.ImprimeCheques(PortaImpressoraCheque())) {
        DescartaEmissao();
        return false;
    }
    // Only the user can tell whether the paper came out right. Any answer but yes saves nothing,
    // and the panel keeps its first number, so the next attempt uses the same numbers.
    if (Mensagem(u"A impressão dos cheques foi feita com sucesso ?"_s, 3, 1) != mrYes) {
        DescartaEmissao();
        return false;
    }
    bool gravou = false;
    try {
        // Settlements, cheques and account go in one transaction, so a cheque is not recorded
        // without its settlement. An error is shown and then handled like a plain refusal.
        gravou = baixa_->ApplyUpdatesTransacao({copia_.get(), conta_.get()});
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1);
    }
    if (!gravou) {
        DescartaEmissao();
        return false;
    }
    if (ChkEmiteCopia->isChecked()) impressora.ImprimeCopias(true);
    // The paid instalments must not be issued a second time, so the list closes and a further
    // emission has to start from a new selection.
    titulos_->Close();
    // One past the last number used. It is set after the save, so failed attempts do not move the
    // number on.
    panel_->FieldByName(u"NUMEROCHEQUE")->SetAsInteger(numero);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Selection of the instalments

TSelecaoTitulos::TSelecaoTitulos(QWidget* owner, TClientDataSet* Titulos) : QDialog(owner), titulos_(Titulos) {
    // Works directly on the caller's data set and does not own it. Marks and amounts are posted to
    // its rows as they are given, so closing with Cancel does not undo them.
    setObjectName(u"SelecaoTitulos"_s);
    setWindowTitle(u"Selecao de Títulos"_s);
    fonte_ = new TDataSource(this);
    fonte_->SetDataSet(titulos_);
    auto* v = new QVBoxLayout(this);
    GrdTitulos = new TCvDbGrid(this);
    GrdTitulos->setObjectName(u"GrdTitulos"_s);
    GrdTitulos->SetDataSource(fonte_);
    GrdTitulos->SetColunas(std::vector<TColunaDbGrid>{{u"CalcMarcado"_s, u" "_s, 20},
                                                     {u"DOCUMENTOPARCELA"_s, u"Título"_s},
                                                     {u"DATAVENCIMENTO"_s, u"Vencimento"_s},
                                                     {u"VALOREMABERTOPARCELA"_s, u"Valor Parcela"_s},
                                                     {u"VALORTOTAL"_s, u"Valor"_s},
                                                     {u"NOMEENTIDADE"_s, u"Fornecedor"_s}});
    // Lets the dialog see the keys before the grid acts on them; see eventFilter.
    GrdTitulos->installEventFilter(this);
    connect(GrdTitulos, &QAbstractItemView::doubleClicked, this, [this] { AlternaAtual(); });
    v->addWidget(GrdTitulos, 1);
    auto* totais = new QHBoxLayout;
    LblQtdeTitulos = new QLabel(this);
    LblQtdeTitulos->setObjectName(u"LblQtdeTitulos"_s);
    LblValor = new QLabel(this);
    LblValor->setObjectName(u"LblValor"_s);
    totais->addWidget(new QLabel(u"Qtde Titulos"_s, this));
    totais->addWidget(LblQtdeTitulos);
    totais->addSpacing(20);
    totais->addWidget(new QLabel(u"Valor"_s, this));
    totais->addWidget(LblValor);
    totais->addStretch(1);
    v->addLayout(totais);
    auto* botoes = new QHBoxLayout;
    const auto botao = [&](const QString& nome, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nome);
        botoes->addWidget(b);
        return b;
    };
    BtnMarca = botao(u"BtnMarca"_s, u"[ Espaço ] Marca/Desmarca"_s);
    BtnMarcaTodos = botao(u"BtnMarcaTodos"_s, u"[ + ] Marca Todos"_s);
    BtnDesmarcaTodos = botao(u"BtnDesmarcaTodos"_s, u"[ - ] Desmarca Todos"_s);
    BtnJurosDesconto = botao(u"BtnJurosDesconto"_s, u"Juros/Desconto/Parcial"_s);
    botoes->addStretch(1);
    BtnConfirma = botao(u"BtnConfirma"_s, u"Confirma"_s);
    BtnCancela = botao(u"BtnCancela"_s, u"Cancela"_s);
    v->addLayout(botoes);
    connect(BtnMarca, &QPushButton::clicked, this, [this] { AlternaAtual(); });
    connect(BtnMarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(true); });
    connect(BtnDesmarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(false); });
    connect(BtnJurosDesconto, &QPushButton::clicked, this, [this] { JurosDesconto(); });
    // The charges dialog is reached by name through a registry; when nothing is registered under
    // it, the button stays disabled.
    BtnJurosDesconto->setEnabled(AberturaRegistrada(u"AbreJurosDescontoCheque"_s));
    connect(BtnConfirma, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    resize(760, 520);
    AtualizaTotais();
}

TSelecaoTitulos::~TSelecaoTitulos() {
    // The data set belongs to the caller and outlives this dialog, so the grid lets go of the
    // source before the children are destroyed.
    GrdTitulos->SetDataSource(nullptr);
}

void TSelecaoTitulos::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    AtualizaTotais();
}

void TSelecaoTitulos::MarcaAtual(bool Marca) {
    if (!titulos_->Active() || titulos_->IsEmpty()) return;
    // A row already so keeps the amounts given to it.
    if ((titulos_->FieldByName(u"CalcMarcado")->AsString() == u"X"_s) == Marca) return;
    TClientDataSet& t = *titulos_;
    t.Edit();
    t.FieldByName(u"CalcMarcado")->SetAsString(Marca ? u"X"_s : u" "_s);
    // Setting "N" makes the next mark work the amounts out again. VALORTOTAL keeps its last
    // figure, which does no harm to the totals because unmarked rows are left out of them.
    if (!Marca) {
        // the interest, late fee, discount and abatements given stay for a later mark
        t.FieldByName(u"CalcBaixaTotal")->SetAsString(u"N"_s);
    } else if (t.FieldByName(u"CalcBaixaTotal")->AsString() != u"S"_s) {
        // Marked, the row settles its whole open value, with the charges given to it: the cheque
        // pays the open value plus interest and late fee, less discount and abatements (a partial
        // amount kept here would settle the instalment in full with a smaller cheque).
        const Currency aberto = Moeda(t, u"VALOREMABERTOPARCELA");
        // Open 100.00 with interest 5.00, late fee 2.00, discount 4.00 and abatements 1.00 gives a
        // cheque of 102.00. The instalment is then recorded as paid by 100.00, while VALORTOTAL
        // and CalcValorBaixa both take the 102.00.
        const Currency total = aberto + Moeda(t, u"CalcValorJuros") + Moeda(t, u"CalcValorMora") -
                               Moeda(t, u"CalcValorDesconto") - Moeda(t, u"CalcValorAbatimentos");
        t.FieldByName(u"CalcBaixaTotal")->SetAsString(u"S"_s);
        t.FieldByName(u"CalcValorPagoParcela")->SetAsCurrency(aberto);
        t.FieldByName(u"VALORTOTAL")->SetAsCurrency(total);
        t.FieldByName(u"CalcValorBaixa")->SetAsCurrency(total);
    }
    t.Post();
}

void TSelecaoTitulos::AlternaAtual() {
    if (!titulos_->Active() || titulos_->IsEmpty()) return;
    // An empty mark differs from "X" too, so the first press on a fresh row marks it. Totals are
    // refreshed here and not in MarcaAtual, which also runs once per row for the whole list.
    MarcaAtual(titulos_->FieldByName(u"CalcMarcado")->AsString() != u"X"_s);
    AtualizaTotais();
}

void TSelecaoTitulos::MarcaTodos(bool Marca) {
    if (!titulos_->Active()) return;
    // Rows already in the wanted state are skipped by MarcaAtual, so marking all keeps the partial
    // amounts given to rows marked before.
    ParaCadaLinha(*titulos_, [this, Marca] { MarcaAtual(Marca); });
    AtualizaTotais();
}

void TSelecaoTitulos::JurosDesconto() {
    if (!titulos_->Active() || titulos_->IsEmpty()) return;
    // Charges are taken for marked rows only, since marking works out the amounts they start from.
    if (titulos_->FieldByName(u"CalcMarcado")->AsString() != u"X"_s) return;
    // The data set travels as a void pointer, so the receiving side must cast it back to exactly
    // TClientDataSet*. It works on the current row, hence the new totals afterwards.
    ExecutaAbertura(u"AbreJurosDescontoCheque"_s, this, {QVariant::fromValue(static_cast<void*>(titulos_))});
    AtualizaTotais();
}

void TSelecaoTitulos::AtualizaTotais() {
    quantidade_ = 0;
    Currency soma;
    if (titulos_->Active()) {
        // Counting walks the whole list, so the user's row is remembered and restored; the
        // bookmark is tested first in case it no longer points to a row.
        const TBookmark b = titulos_->GetBookmark();
        for (titulos_->First(); !titulos_->Eof(); titulos_->Next())
            if (titulos_->FieldByName(u"CalcMarcado")->AsString() == u"X"_s) {
                ++quantidade_;
                soma = soma + Moeda(*titulos_, u"VALORTOTAL");
            }
        if (titulos_->BookmarkValid(b)) titulos_->GotoBookmark(b);
    }
    LblQtdeTitulos->setText(QString::number(quantidade_));
    LblValor->setText(StrCurrency(soma.ToLongDouble(), 0, true));
}

bool TSelecaoTitulos::eventFilter(QObject* o, QEvent* e) {
    if (o == GrdTitulos && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Plus and minus count only from the numeric keypad; on the main keyboard they pass on to
        // the grid.
        const bool teclado = k->modifiers() & Qt::KeypadModifier;
        if (k->key() == Qt::Key_Space) {
            AlternaAtual();
            return true;
        }
        if (k->key() == Qt::Key_Plus && teclado) {
            MarcaTodos(true);
            return true;
        }
        if (k->key() == Qt::Key_Minus && teclado) {
            MarcaTodos(false);
            return true;
        }
        // Enter opens the charges. Returning true consumes the key, which would otherwise go on to
        // the dialog and could press its default button.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            JurosDesconto();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

bool AbreSelecaoTitulos(QWidget* Owner, TClientDataSet& Titulos) {
    TSelecaoTitulos f(Owner, &Titulos);
    if (f.exec() != QDialog::Accepted) return false;
    // Recounts before reading the quantity, so the answer reflects the marks as they stand now.
    // Confirming with nothing marked returns false, like a cancel, and no emission starts.
    f.AtualizaTotais();
    return f.Quantidade() > 0;
}

// Favorecido goes in as the proposal and is replaced only when the user confirms; on cancel it
// comes back unchanged, which the emission relies on. An empty text is accepted as given.
bool AbreNomeFavorecidoCheque(QWidget* Owner, int NumeroCheque, QString& Favorecido) {
    QDialog d(Owner);
    d.setObjectName(u"NomeFavorecidoCheque"_s);
    d.setWindowTitle(u"Nome do Favorecido para Emissão Cheque"_s);
    auto* v = new QVBoxLayout(&d);
    v->addWidget(new QLabel(u"Informe o Favorecido para o Cheque Número: "_s + QString::number(NumeroCheque), &d));
    auto* ed = new QLineEdit(Favorecido, &d);
    ed->setObjectName(u"EdFavorecido"_s);
    ed->setMaxLength(40);
    v->addWidget(ed);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    QObject::connect(botoes, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    v->addWidget(botoes);
    if (d.exec() != QDialog::Accepted) return false;
    Favorecido = ed->text();
    return true;
}

void AbreEmissaoCheques(QWidget* Owner) {
    // the form is freed also when the right is refused
    TEmissaoCheques f(Owner);
    // The right is looked up under the form's object name, so the form must exist first. On
    // refusal it is not shown, and the defaults set at first showing are not loaded.
    if (!VerificaDireito(f.objectName(), 2)) return;
    f.exec();
}
