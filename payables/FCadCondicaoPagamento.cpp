/*
 * Edits a payment condition through the base form and shows its PARCELAMENTO text, the stored
 * plan, as rows of an in-memory dataset. The rows are a read-only view: MontaParcelas parses the
 * text again after a scroll, a cancel, a changed count or a confirmed edit in the plan editor. A
 * changed instalment count travels from the focus filter to SaiNumeroParcelas, which writes an
 * equal split and then opens the editor through DefineParcelamento. Code that writes PARCELAMENTO
 * has to call MontaParcelas afterwards, or the grid goes on showing the previous plan.
 */
#include "payables/FCadCondicaoPagamento.h"

#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMLumetra.h"
#include "payables/FDefinicaoParcelamento.h"
#include "payables/FuncoesParcelamento.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
// Describes one column of the in-memory plan dataset, which has no provider to supply its field
// definitions.
TFieldDef Campo(const QString& Nome, TFieldType Tipo) {
    TFieldDef d;
    d.Name = Nome;
    d.DataType = Tipo;
    return d;
}

// The boxes made here store text, "S" when checked and "N" when not, so the field behind each one
// must be a character field and a new record needs one of the two values, which AfterInsert
// supplies.
TCvDbCheckBox* NovaCaixa(QWidget* Pai, const QString& Nome, const QString& Legenda, const QString& Campo,
                         TDataSource* Fonte) {
    auto* c = new TCvDbCheckBox(Pai);
    c->setObjectName(Nome);
    c->setText(Legenda);
    c->SetDataSource(Fonte);
    c->SetDataField(Campo);
    c->ValueChecked = u"S"_s;
    c->ValueUnchecked = u"N"_s;
    return c;
}
} // namespace

// Only builds and wires the controls and handlers. The list of payment kinds is attached and the
// first plan rows are made later, in AposAbrir.
TCadCondicaoPagamento::TCadCondicaoPagamento(QWidget* owner)
    : TCadastroBase(owner, u"CadCondicaoPagamento"_s, u"Condições Pagamento"_s, u"DmCadCondicaoPagamento"_s,
                    u"dspCadCondicaoPagto"_s) {
    PanelDados->setObjectName(u"PCondicaoPagamento"_s);
    Grid->setObjectName(u"AsDbGrid1"_s);
    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodigo         = c.Campo<TCvDbEditNum>(  u"DbENCodigo"_s,         u"9999"_s,  u"CODIGO"_s,             u"Código"_s);
    DbECDescricao      = c.Campo<TCvDbEditChar>( u"DbECDescricao"_s,      {},         u"DESCRICAO"_s,          u"Descrição"_s,   Obrigatorio);
    DBENNumeroParcelas = c.Campo<TCvDbEditNum>(  u"DBENNumeroParcelas"_s, u"999"_s,   u"NUMEROPARCELAS"_s,     u"Nº Parcelas"_s, Obrigatorio);
    DBENDesconto       = c.Campo<TCvDbEditNum>(  u"DBENDesconto"_s,       u"99,99"_s, u"PERCENTUALDESCONTO"_s, u"% Desc."_s);
    // clang-format on
    DbECDescricao->SetMaxLength(50);

    // the payment kinds of the application data module usable on either side
    DbLCBTipoPagamentoParcela = new TCvDbLookupComboBox(PanelDados);
    DbLCBTipoPagamentoParcela->setObjectName(u"DbLCBTipoPagamentoParcela"_s);
    DbLCBTipoPagamentoParcela->SetKeyField(u"PK"_s);
    DbLCBTipoPagamentoParcela->SetKeyFieldDisplay(u"CODIGO"_s);
    DbLCBTipoPagamentoParcela->KeyFieldAssociado = u"DESCRICAO"_s;
    DbLCBTipoPagamentoParcela->ListField = u"CODIGO;DESCRICAO"_s;
    DbLCBTipoPagamentoParcela->ListFieldDisplay = u"Código;Descrição"_s;
    DbLCBTipoPagamentoParcela->ListFieldLength = u"40;150"_s;
    // A kind enabled for just one side is still offered, because the condition itself may be used
    // for payables, receivables or both.
    DbLCBTipoPagamentoParcela->Filtro = u"UsaNoContasPagar = 'S' or UsaNoContasReceber = 'S'"_s;
    DbLCBTipoPagamentoParcela->RelacionamentoObrigatorio = true;
    DbLCBTipoPagamentoParcela->ConfirmaNaoRelacionamento = true;
    DbLCBTipoPagamentoParcela->SetBotaoAdicional(false);
    DbLCBTipoPagamentoParcela->SetDataSource(DataSource());
    DbLCBTipoPagamentoParcela->SetDataField(u"FK_TIPOPAGAMENTORECEBIMENTO"_s);
    // the code in the combo, the description beside it
    auto* linhaTipo = new QWidget(PanelDados);
    auto* tipo = new QHBoxLayout(linhaTipo);
    tipo->setContentsMargins(0, 0, 0, 0);
    EdDescricaoTipoPagamento = new QLineEdit(linhaTipo);
    EdDescricaoTipoPagamento->setObjectName(u"EdDescricaoTipoPagamento"_s);
    EdDescricaoTipoPagamento->setReadOnly(true);
    EdDescricaoTipoPagamento->setFocusPolicy(Qt::NoFocus);
    // The combo was created on the panel, so it is moved under the row widget to be laid out with
    // its description; the stretches 1 and 3 give the description three quarters of the spare
    // width.
    DbLCBTipoPagamentoParcela->setParent(linhaTipo);
    DbLCBTipoPagamentoParcela->SetEditAssociado(EdDescricaoTipoPagamento);
    tipo->addWidget(DbLCBTipoPagamentoParcela, 1);
    tipo->addWidget(EdDescricaoTipoPagamento, 3);
    AdicionaCampo(u"Tipo de Pagamento Default"_s, linhaTipo);

    BtnDefinirDiasAlternados = new QPushButton(u"Definir Parcelamento"_s, PanelDados);
    BtnDefinirDiasAlternados->setObjectName(u"BtnDefinirDiasAlternados"_s);
    campos_->addRow(QString(), BtnDefinirDiasAlternados);

    // the plan of the current record, read only
    parcelas_ = std::make_unique<TClientDataSet>(u"cdsParcelas"_s);
    // These names and types are what MontaParcelas fills. The definitions have to be in place
    // before CreateDataSet, and the fields exist to be looked up only after it.
    parcelas_->FieldDefs() = {Campo(u"Parcela"_s, ftInteger), Campo(u"Dias"_s, ftInteger),
                              Campo(u"Percentual"_s, ftFloat)};
    parcelas_->CreateDataSet();
    TField* percentual = parcelas_->FieldByName(u"Percentual");
    percentual->SetDisplayFormat(u"#0.000000"_s);
    // shown as the plan writes it: six decimals, "," as decimal mark
    percentual->OnGetText = [](TField& f, QString& texto, bool) {
        // A share of 33.3 is shown as "33,300000" and a null one as empty text. The number is
        // first written with a point, whatever the locale, and the point is then replaced.
        texto = f.IsNull() ? QString() : QString::number(f.AsFloat(), 'f', 6).replace(u'.', u',');
    };
    fonteParcelas_ = new TDataSource(this);
    fonteParcelas_->SetDataSet(parcelas_.get());
    DBGParcelas = new TCvDbGrid(PanelDados);
    DBGParcelas->setObjectName(u"DBGParcelas"_s);
    DBGParcelas->SetDataSource(fonteParcelas_);
    DBGParcelas->SetColunas(std::vector<TColunaDbGrid>{
        {u"Parcela"_s, u"Parcela"_s}, {u"Dias"_s, u"Dias"_s}, {u"Percentual"_s, u"Percentual"_s}});
    DBGParcelas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGParcelas->setMinimumHeight(110);
    campos_->addRow(QString(), DBGParcelas);

    DBCBIcmsST1aParcela = NovaCaixa(PanelDados, u"DBCBIcmsST1aParcela"_s,
                                    u"Cobrar Icms Subst.Tributária na 1a Parcela"_s, u"ICMSST1APARCELA"_s,
                                    DataSource());
    campos_->addRow(QString(), DBCBIcmsST1aParcela);
    DBCBIpi1aParcela =
        NovaCaixa(PanelDados, u"DBCBIpi1aParcela"_s, u"Cobrar Ipi na 1a Parcela"_s, u"IPI1APARCELA"_s, DataSource());
    campos_->addRow(QString(), DBCBIpi1aParcela);
    GBUsarEm = new QGroupBox(u"Usar Em"_s, PanelDados);
    GBUsarEm->setObjectName(u"GBUsarEm"_s);
    auto* usar = new QHBoxLayout(GBUsarEm);
    DBCBUsarContasReceber = NovaCaixa(GBUsarEm, u"DBCBUsarContasReceber"_s, u"Contas a Receber"_s,
                                      u"UTILIZATITULOSRECEBER"_s, DataSource());
    DBCBUsarContasPagar = NovaCaixa(GBUsarEm, u"DBCBUsarContasPagar"_s, u"Contas a Pagar"_s,
                                    u"UTILIZATITULOSPAGAR"_s, DataSource());
    usar->addWidget(DBCBUsarContasReceber);
    usar->addWidget(DBCBUsarContasPagar);
    campos_->addRow(QString(), GBUsarEm);

    Grid->SetColunas(std::vector<TColunaDbGrid>{{u"CODIGO"_s, u"Codigo"_s},
                                                {u"DESCRICAO"_s, u"Descrição"_s},
                                                {u"UTILIZATITULOSPAGAR"_s, u"Pagar"_s},
                                                {u"UTILIZATITULOSRECEBER"_s, u"Receber"_s},
                                                {u"NUMEROPARCELAS"_s, u"Nº Parc."_s},
                                                {u"PERCENTUALDESCONTO"_s, u"% Desc."_s}});

    UsaEmpresa = true;
    // a code names one condition of the company or group
    ValidaCodigoUnico(DbENCodigo, u"CondicaoPagamento"_s, u"Codigo"_s);

    // Rows are ordered by code, the same field that serves as the toolbar's key and is checked for
    // uniqueness.
    cds()->SetIndexFieldNames(u"CODIGO"_s);
    ToolBar->setObjectName(u"TBarCondicaoPagamento"_s);
    ToolBar->SetCampoChave(DbENCodigo);
    Parametros = {u"PK"_s, u"FK_GRUPOEMPRESAS"_s, u"FK_EMPRESAS"_s};
    ToolBar->CamposPesquisa = u"CODIGO|Código;DESCRICAO|Descrição;NUMEROPARCELAS|Número de Parcelas;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->InclusaoEmLote = true;
    ToolBar->OtimizaSelect = true;
    ToolBar->SetTabelaNumeroAutomatica(u"CONDIÇÃO PAGAMENTO"_s);
    ToolBar->Generator = u"G_CONDICAOPAGAMENTO"_s;
    // The report is opened by its registered name, so this unit needs no include of its form. Back
    // in browse mode the button is disabled when nothing is registered under that name.
    ToolBar->BotaoImprime->OnClick = [this](TCustomButton*) {
        ExecutaAbertura(u"AbreSelRelatorioCondicaoPagamento"_s, this);
    };
    ToolBar->OnAfterModoConsulta = [this](QObject*) {
        if (!AberturaRegistrada(u"AbreSelRelatorioCondicaoPagamento"_s)) ToolBar->BotaoImprime->setEnabled(false);
    };

    // the key and the owner appear in the provider's SELECT more than once: every entry is set
    cds()->BeforeOpen = [](TClientDataSet& ds) {
        TParams& q = ds.Params();
        if (Ambiente) Ambiente->SetParamEmpresa(q, u"FK_EMPRESAS"_s, u"FK_GRUPOEMPRESAS"_s);
        // The value of the entry found under PK is the one copied to all entries of that name,
        // compared without regard to case. A query that has no PK parameter is left as it is.
        const TParam* primeiro = q.FindParam(u"PK");
        if (!primeiro) return;
        const QVariant v = primeiro->Value();
        for (int i = 0; i < q.Count(); ++i)
            if (q[i].Name().compare(u"PK"_s, Qt::CaseInsensitive) == 0) q[i].SetValue(v);
    };
    // A new condition starts usable on both sides, with payment kind 6 and with neither tax
    // charged on the first instalment. The flags are written explicitly because the check boxes
    // know only "S" and "N".
    cds()->AfterInsert = [](TClientDataSet& ds) {
        if (Ambiente) Ambiente->SetFieldEmpresa(ds, u"FK_EMPRESAS"_s, u"FK_GRUPOEMPRESAS"_s);
        ds.FieldByName(u"UTILIZATITULOSPAGAR")->SetAsString(u"S"_s);
        ds.FieldByName(u"UTILIZATITULOSRECEBER")->SetAsString(u"S"_s);
        ds.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(6); // boleto/duplicata
        ds.FieldByName(u"ICMSST1APARCELA")->SetAsString(u"N"_s);
        ds.FieldByName(u"IPI1APARCELA")->SetAsString(u"N"_s);
    };
    // The rows hold a copy of the plan, so they must follow the cursor. A cancel puts the old
    // PARCELAMENTO back without necessarily moving the cursor, hence the second handler.
    cds()->AfterScroll = [this](TClientDataSet&) { MontaParcelas(); };
    cds()->AfterCancel = [this](TClientDataSet&) { MontaParcelas(); };

    // Focus events of the count's edit go through eventFilter, which compares the count on entry
    // with the count on exit.
    DBENNumeroParcelas->installEventFilter(this);
    connect(BtnDefinirDiasAlternados, &QPushButton::clicked, this, [this] { DefineParcelamento(); });
    resize(620, 560);
}

// The parcelas_ member is destroyed as soon as this body ends, before the base part of the form.
// The data source lives longer as a child object, so it is detached first, and the two handlers
// are cleared because they would rebuild rows in a dataset that no longer exists.
TCadCondicaoPagamento::~TCadCondicaoPagamento() {
    fonteParcelas_->SetDataSet(nullptr);
    cds()->AfterScroll = nullptr;
    cds()->AfterCancel = nullptr;
}

void TCadCondicaoPagamento::AposAbrir() {
    // The payment kinds come from the shared data module and are opened before the combo is given
    // them. Without the module the combo gets no list here, but the plan rows are still built.
    if (DMLumetra) {
        DMLumetra->cdsTipoPagamentoRecebimento->Abre();
        DbLCBTipoPagamentoParcela->SetCDSExplicito(DMLumetra->cdsTipoPagamentoRecebimento);
    }
    MontaParcelas();
}

// Works in any state of the main dataset: the old rows are emptied first, and with no current
// record the text to parse stays empty. Controls are disabled meanwhile so that the grid does not
// follow each appended row.
void TCadCondicaoPagamento::MontaParcelas() {
    TClientDataSet& p = *parcelas_;
    p.DisableControls();
    p.EmptyDataSet();
    QString texto;
    if (cds()->Active() && !cds()->IsEmpty()) texto = cds()->FieldByName(u"PARCELAMENTO")->AsString();
    std::vector<TEntradaParcelamento> entradas;
    try {
        // When the text does not parse, the exception leaves before the assignment, so the list is
        // still empty and the loop below adds no row.
        entradas = LeEntradasParcelamento(texto);
    } catch (const EConvertError&) {
        // a plan typed outside the editor that does not read: shown empty, the editor rewrites it
    }
    // The instalment number is the entry's position in the plan, counted from 1; it is not read
    // from the text.
    int n = 0;
    for (const TEntradaParcelamento& e : entradas) {
        p.Append();
        p.FieldByName(u"Parcela")->SetAsInteger(++n);
        p.FieldByName(u"Dias")->SetAsInteger(e.Dias);
        // Shares are held as whole millionths of a percent: 33333333 becomes 33.333333, which the
        // grid shows as "33,333333".
        p.FieldByName(u"Percentual")->SetAsFloat(double(e.Percentual) / 1'000'000.0);
        p.Post();
    }
    // Appending leaves the cursor on the last row, so it goes back to the first before the grid is
    // allowed to refresh.
    p.First();
    p.EnableControls();
}

// The event is handed to the edit directly and true is returned, so that Qt does not deliver it a
// second time. Doing it in this order lets SaiNumeroParcelas read the count just typed from the
// field. Events whose reason FocoSoDeJanela accepts pass through untouched and do not count as
// entering or leaving the edit.
bool TCadCondicaoPagamento::eventFilter(QObject* Objeto, QEvent* Evento) {
    if (Objeto == DBENNumeroParcelas &&
        (Evento->type() == QEvent::FocusIn || Evento->type() == QEvent::FocusOut)) {
        if (FocoSoDeJanela(static_cast<QFocusEvent*>(Evento)->reason())) return false;
        // the edit writes its field on its own exit first
        DBENNumeroParcelas->event(Evento);
        if (Evento->type() == QEvent::FocusIn) {
            numeroAoEntrar_ = int(DBENNumeroParcelas->AsInteger());
        } else {
            SaiNumeroParcelas();
        }
        return true;
    }
    return TCadastroBase::eventFilter(Objeto, Evento);
}

// Does nothing in browse mode or when the count is the one found on entry, so a hand-made plan
// survives merely passing through the edit. Going from 3 to 4 replaces the plan with four equal
// shares, rebuilds the rows and opens the editor on them.
void TCadCondicaoPagamento::SaiNumeroParcelas() {
    TClientDataSet& ds = *cds();
    if (!ds.Active() || (ds.State() != dsInsert && ds.State() != dsEdit)) return;
    const int n = ds.FieldByName(u"NUMEROPARCELAS")->AsInteger();
    if (n == numeroAoEntrar_) return;
    // Remembered before the work below, so that leaving the edit again with the same count neither
    // resets the plan nor repeats the message.
    numeroAoEntrar_ = n;
    // without a count there are no shares to make (the save refuses an empty count)
    if (n <= 0) return;
    const QString plano = ParcelamentoPartesIguais(n);
    // The plan is stored as text of limited length, so its size is checked before the field is
    // written.
    if (plano.size() > kTamanhoMaximoParcelamento) {
        Mensagem(MensagemParcelamentoExcedido(), 1);
        return;
    }
    ds.FieldByName(u"PARCELAMENTO")->SetAsString(plano);
    MontaParcelas();
    DefineParcelamento();
}

// The editor also opens in browse mode, but there its result is dropped: the state is tested after
// it closes, and PARCELAMENTO is written only during insert or edit. The text goes in and comes
// back through the same variable, and a cancelled editor leaves the field alone.
void TCadCondicaoPagamento::DefineParcelamento() {
    TClientDataSet& ds = *cds();
    if (!ds.Active()) return;
    QString plano = ds.FieldByName(u"PARCELAMENTO")->AsString();
    if (!AbreDefinicaoParcelamento(ds.FieldByName(u"NUMEROPARCELAS")->AsInteger(), plano)) return;
    if (ds.State() != dsInsert && ds.State() != dsEdit) return;
    ds.FieldByName(u"PARCELAMENTO")->SetAsString(plano);
    MontaParcelas();
}

int AbreCadCondicaoPagamento(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadCondicaoPagamento(Owner), Pk);
}
