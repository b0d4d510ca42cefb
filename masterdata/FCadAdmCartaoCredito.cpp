/*
 * Builds the form that registers card administrators: one master record plus two nested detail
 * datasets, the instalment fee lines and the rows of accounting accounts. The constructor creates
 * and binds the controls and hangs the rules on toolbar, field and data source events; AposAbrir
 * links the details once the master is open. The two ticks for credit and debit decide which other
 * fields may be filled, and AplicaCartaoCredito and AplicaCartaoDebito enforce that on entering
 * edit and on each click. The two account boxes are not bound to fields: MostraContas fills them
 * from the detail rows, and the save button writes them back just before the post.
 */
#include "masterdata/FCadAdmCartaoCredito.h"

#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditChar.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibFuncoesEditChar.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibPercursoDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMLumetra.h"
#include "components/LibCadastrosBancarios.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// These two kinds tell apart the account rows kept for one administrator. MostraContas and the
// save handler must use the same kind for the same box, or a box would show one account and store
// another.
constexpr int kTipoContaAdministradora = 2;
constexpr int kTipoContaDespAdministradora = 3;
// the height the accounting group takes when it is shown
constexpr int kAlturaContasContabeis = 105;

// Gives 0 when there is no environment, so the queries and account calls below still receive a
// number.
int EmpresaAtual() {
    return Ambiente ? Ambiente->PkEmpresa : 0;
}
} // namespace

TCadAdmCartaoCredito::TCadAdmCartaoCredito(QWidget* owner)
    : TCadastroBase(owner, u"CadAdmCartaoCredito"_s, u"Administradora Cartões"_s, u"DmCadAdmCartaoCredito"_s,
                    u"dspCadAdmCartao"_s) {
    UsaEmpresa = true;
    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodAdmCartao        = c.Campo<TCvDbEditNum>(  u"DbENCodAdmCartao"_s,        u"999999"_s,    u"CODADMCARTAO"_s,        u"Código"_s);
    DbECNome                = c.Campo<TCvDbEditChar>( u"DbECNome"_s,                {},             u"NOME"_s,                u"Nome"_s,                 Obrigatorio);
    DbECApelido             = c.Campo<TCvDbEditChar>( u"DbECApelido"_s,             {},             u"APELIDO"_s,             u"Nome Fantasia"_s,        Obrigatorio);
    DbECCodigoIdentificacao = c.Campo<TCvDbEditChar>( u"DbECCodigoIdentificacao"_s, {},             u"CODIGOIDENTIFICACAO"_s, u"Código Identificação"_s);
    DbECEndereco            = c.Campo<TCvDbEditChar>( u"DbECEndereco"_s,            {},             u"ENDERECO"_s,            u"Endereço"_s);
    DbECBairro              = c.Campo<TCvDbEditChar>( u"DbECBairro"_s,              {},             u"BAIRRO"_s,              u"Bairro"_s);
    DbECCidade              = c.Campo<TCvDbEditChar>( u"DbECCidade"_s,              {},             u"CIDADE"_s,              u"Cidade"_s);
    // clang-format on
    DbECNome->SetMaxLength(40);
    // The limit of 10 goes together with the left(10) in eventFilter, which fills this field from
    // the name.
    DbECApelido->SetMaxLength(10);
    DbECCodigoIdentificacao->SetMaxLength(30);
    DbECEndereco->SetMaxLength(40);
    DbECBairro->SetMaxLength(25);
    DbECCidade->SetMaxLength(25);
    // The states are listed by abbreviation and description, but the record stores their PK in
    // FK_ESTADOS. The list itself is attached later, in PreparaParametros.
    DbLCBEstado = new TCvDbLookupComboBox(PanelDados);
    DbLCBEstado->setObjectName(u"DbLCBEstado"_s);
    DbLCBEstado->SetKeyField(u"PK"_s);
    DbLCBEstado->SetKeyFieldDisplay(u"SIGLAESTADOS"_s);
    DbLCBEstado->KeyFieldAssociado = u"DESCRICAO"_s;
    DbLCBEstado->ListField = u"SIGLAESTADOS;DESCRICAO"_s;
    DbLCBEstado->SetDataSource(DataSource());
    DbLCBEstado->SetDataField(u"FK_ESTADOS"_s);
    DbLCBEstado->SetBotaoAdicional(false);
    AdicionaCampo(u"Estado"_s, DbLCBEstado);
    // clang-format off
    DbECCep      = c.Campo<TCvDbEditChar>( u"DbECCep"_s,      u"99999-999"_s, u"CEP"_s,      u"CEP"_s);
    DbECTelefone = c.Campo<TCvDbEditChar>( u"DbECTelefone"_s, {},             u"TELEFONE"_s, u"Telefone"_s);
    // clang-format on
    DbECTelefone->SetMaxLength(40);

    // the active accounts of the selected company
    DbLCBContaCorrente = CriaLookupBancario(
        PanelDados,
        {u"DbLCBContaCorrente"_s,
         u"Select C.PK, C.CONTACORRENTE, A.CODIGOAGENCIA || ' - ' || A.NOMEAGENCIA as AGENCIA, "
         "B.CODIGOBANCO || ' - ' || B.DESCRICAO as BANCO From CONTACORRENTE C "
         "left join AGENCIAS A on A.PK = C.FK_AGENCIAS left join BANCOS B on B.PK = A.FK_BANCOS "
         "Where C.ATIVO = 'S' and C.FK_EMPRESAS = %1 and ClausulaLookup"_s.arg(EmpresaAtual()),
         u"C"_s, u"PK"_s, u"CONTACORRENTE"_s, u"BANCO"_s, u"C.CONTACORRENTE;AGENCIA;BANCO"_s,
         u"Conta;Agência;Banco"_s},
        DataSource(), u"FK_CONTACORRENTE"_s);
    // The extra button opens the account registration by name, handing it the account now in the
    // record. The key it returns goes back through pk, and 0 is handed back when the opening
    // returns nothing valid.
    DbLCBContaCorrente->SetBotaoAdicional(true);
    DbLCBContaCorrente->OnClickBtnAdicional = [this](QObject*, int& pk) {
        const QVariant r = ExecutaAbertura(u"AbreCadContaCorrente"_s, this,
                                           {cds()->FieldByName(u"FK_CONTACORRENTE")->AsInteger()});
        pk = r.isValid() ? r.toInt() : 0;
    };
    AdicionaCampo(u"Conta Corrente"_s, DbLCBContaCorrente);
    // Unlike the accounts above, the acquirers carry no company condition, so each company sees
    // the same list.
    DbLCBCredenciadora = CriaLookupBancario(
        PanelDados,
        {u"DbLCBCredenciadora"_s,
         u"Select K.PK, K.CODIGO, K.NOME, K.CNPJ From CREDENCIADORASCARTAO K Where ClausulaLookup"_s, u"K"_s,
         u"PK"_s, u"CODIGO"_s, u"NOME"_s, u"K.CODIGO;K.NOME;K.CNPJ"_s, u"Código;Nome;CNPJ"_s},
        DataSource(), u"FK_CREDENCIADORACARTAO"_s);
    AdicionaCampo(u"Credenciadora"_s, DbLCBCredenciadora);

    // clang-format off
    DbCBCartaoCredito   = c.Campo<TCvDbCheckBox>( u"DbCBCartaoCredito"_s,   {},        u"CARTAOCREDITO"_s,   u"Cartão Crédito"_s);
    DbENQtdeDiasCredito = c.Campo<TCvDbEditNum>(  u"DbENQtdeDiasCredito"_s, u"999"_s,  u"QTDEDIASCREDITO"_s, u"Qtde Dias Crédito"_s);
    DbCBCartaoDebito    = c.Campo<TCvDbCheckBox>( u"DbCBCartaoDebito"_s,    {},        u"CARTAODEBITO"_s,    u"Cartão Débito"_s);
    DbENQtdeDiasDebito  = c.Campo<TCvDbEditNum>(  u"DbENQtdeDiasDebito"_s,  u"999"_s,  u"QTDEDIASDEBITO"_s,  u"Qtde Dias Crédito"_s);
    DbENPercTaxaDebito  = c.Campo<TCvDbEditNum>(  u"DbENPercTaxaDebito"_s,  u"99,99"_s, u"PERCTAXADEBITO"_s, u"% Taxa"_s);
    // clang-format on

    // the credit fee per number of instalments
    cdsParcelas_ = std::make_unique<TCvClientDataSet>(u"cdsParcelasAdmCartaoCredito"_s, this);
    // The grid shows this calculated text instead of the bare number: a line with NUMEROPARCELAS =
    // 6 reads "Até 6", since the fee holds up to that number of instalments.
    cdsParcelas_->AddCalculatedField(u"CalcNumeroParcelas"_s, ftString, 20);
    cdsParcelas_->OnCalcFields = [](TClientDataSet& ds) {
        ds.FieldByName(u"CalcNumeroParcelas")
            ->SetAsString(u"Até "_s + QString::number(ds.FieldByName(u"NUMEROPARCELAS")->AsInteger()));
    };
    auto* fonteParcelas = new TDataSource(this);
    fonteParcelas->SetDataSet(cdsParcelas_.get());
    GBParcelas = new TCvGroupBoxDetalhe(PanelDados);
    GBParcelas->setObjectName(u"GBParcelas"_s);
    GBParcelas->setTitle(u"Parcelas"_s);
    auto* gv = new QVBoxLayout(GBParcelas);
    TBarParcelas = new TCvToolBarDetalhe(GBParcelas);
    TBarParcelas->setObjectName(u"TBarParcelas"_s);
    CriaBotoesToolBarDetalhe(TBarParcelas);
    gv->addWidget(TBarParcelas);
    auto* linha = new QFormLayout;
    // This second field builder is bound to the source of the fee lines, so the two fields below
    // edit the current line and not the administrator.
    TCamposCadastro p(GBParcelas, linha, fonteParcelas);
    // clang-format off
    DbENNumeroParcelas  = p.Campo<TCvDbEditNum>( u"DbENNumeroParcelas"_s,  u"999"_s,   u"NUMEROPARCELAS"_s,  u"Até Parcelas"_s, Obrigatorio);
    DbENPercTaxaCredito = p.Campo<TCvDbEditNum>( u"DbENPercTaxaCredito"_s, u"99,99"_s, u"PERCTAXACREDITO"_s, u"% Taxa"_s);
    // clang-format on
    gv->addLayout(linha);
    GridParcelas = new TCvDbGrid(GBParcelas);
    GridParcelas->setObjectName(u"GridParcelas"_s);
    GridParcelas->SetDataSource(fonteParcelas);
    GridParcelas->SetColunas({u"CalcNumeroParcelas"_s, u"PERCTAXACREDITO"_s});
    gv->addWidget(GridParcelas);
    campos_->addRow(GBParcelas);
    // The detail bar ties each line to its administrator: the master's PK goes into
    // FK_ADMCARTAOCREDITO, and the line's own key comes from the generator named here. A change to
    // any of these names has to match the server's table.
    TBarParcelas->DataSet = cdsParcelas_.get();
    TBarParcelas->Grid = GridParcelas;
    TBarParcelas->FieldMaster = u"PK"_s;
    TBarParcelas->FieldLink = u"FK_ADMCARTAOCREDITO"_s;
    TBarParcelas->Generator = u"G_PARCELASADMCARTAOCREDITO"_s;
    TBarParcelas->SetToolBarMaster(ToolBar);
    TBarParcelas->SetCampoChave(DbENNumeroParcelas);

    // the accounting accounts of the selected company
    cdsContaContabil_ = std::make_unique<TCvClientDataSet>(u"cdsContaContabil"_s, this);
    GBContasContabeis = new QGroupBox(u"Contas Integração Contábil"_s, PanelDados);
    GBContasContabeis->setObjectName(u"GBContasContabeis"_s);
    auto* fc = new QFormLayout(GBContasContabeis);
    ECContaContabil = new TCvEditChar(GBContasContabeis);
    ECContaContabil->setObjectName(u"ECContaContabil"_s);
    fc->addRow(u"Conta Contábil"_s, ECContaContabil);
    ECContaDespAdministradora = new TCvEditChar(GBContasContabeis);
    ECContaDespAdministradora->setObjectName(u"ECContaDespAdministradora"_s);
    fc->addRow(u"Conta Desp. Administradora"_s, ECContaDespAdministradora);
    campos_->addRow(GBContasContabeis);
    // The account check stands on the left of && so that it runs even when an earlier check has
    // already failed. It can turn the result to false but never back to true.
    ECContaContabil->SetOnValida(
        [this](QObject*, bool& lValido) { lValido = ValidaContaContabil(ECContaContabil, true) && lValido; });
    ECContaDespAdministradora->SetOnValida([this](QObject*, bool& lValido) {
        lValido = ValidaContaContabil(ECContaDespAdministradora, true) && lValido;
    });

    // "Nome Fantasia" entered while empty takes the name
    DbECApelido->installEventFilter(this);
    // clicked comes from the user's action and not from a tick set by code, so moving through
    // records does not start these handlers. They read the dataset field rather than the tick,
    // which means the checkbox must have stored its value by then.
    connect(DbCBCartaoCredito, &QAbstractButton::clicked, this, [this] { AplicaCartaoCredito(); });
    connect(DbCBCartaoDebito, &QAbstractButton::clicked, this, [this] { AplicaCartaoDebito(); });

    ValidaCodigoUnico(DbENCodAdmCartao, u"AdmCartaoCredito"_s, u"CodAdmCartao"_s);
    cds()->IgnoraTipoSelect = true;
    ToolBar->SetCampoChave(DbENCodAdmCartao);
    Parametros = {u"PK"_s, u"FK_EMPRESAS"_s, u"FK_GRUPOEMPRESAS"_s};
    ToolBar->CamposPesquisa =
        u"CODADMCARTAO|Código;NOME|Nome;APELIDO|Apelido;CODIGOIDENTIFICACAO|Identificação;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->SetTabelaNumeroAutomatica(u"ADMINISTRADORA CARTÕES"_s);
    ToolBar->Generator = u"G_ADMCARTAOCREDITO"_s;
    // The defaults are written only if the click really left the dataset in insert; otherwise they
    // would land on an existing record. Both card kinds start ticked, so the fields of both can be
    // filled.
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        if (cds()->State() != dsInsert) return;
        if (Ambiente) Ambiente->SetFieldEmpresa(*cds(), u"FK_EMPRESAS"_s, u"FK_GRUPOEMPRESAS"_s);
        cds()->FieldByName(u"CARTAOCREDITO")->SetAsString(u"S"_s);
        cds()->FieldByName(u"CARTAODEBITO")->SetAsString(u"S"_s);
    };
    // Entering edit brings the controls in line with the record loaded. A record without credit
    // cards also loses any fee lines and credit days it still had at this point.
    ToolBar->OnAfterModoEdicao = [this](QObject*) {
        AplicaCartaoCredito();
        AplicaCartaoDebito();
    };
    if (auto* grava = dynamic_cast<TBtnGrava*>(ToolBar->BotaoGrava))
        grava->OnBeforePost = [this](TCustomButton*) {
            // Without the integration the account boxes are hidden, so their text must not touch
            // the stored accounts.
            if (!integraContabil_) return;
            // Both account rows are tied to the administrator through this key. They are written
            // before the post so that the detail already holds them when the record is saved.
            const int pk = cds()->PegaPk();
            GravaContaAnalitica(*cdsContaContabil_, EmpresaAtual(), kTipoContaAdministradora,
                                u"FK_ADMCARTAOCREDITO"_s, pk, ECContaContabil->text());
            GravaContaAnalitica(*cdsContaContabil_, EmpresaAtual(), kTipoContaDespAdministradora,
                                u"FK_ADMCARTAOCREDITO"_s, pk, ECContaDespAdministradora->text());
        };
    // A null field means that the record as a whole changed, for example after a move to another
    // one. A change to a single field arrives with that field and is ignored, so typing elsewhere
    // does not reload the account boxes over what the user has entered.
    connect(DataSource(), &TDataSource::DataChange, this, [this](TField* f) {
        if (!f) MostraContas();
    });
    LigaImprimeLista(ToolBar, this, u"AbreSelRelatorioAdmCartao"_s);
    resize(620, 900);
}

// The details are unlinked while the master still exists: the body of the destructor runs before
// the members are destroyed, and the base class goes last. Both pointers were created in the
// constructor and need no test.
TCadAdmCartaoCredito::~TCadAdmCartaoCredito() {
    cdsParcelas_->SetDataSetField(nullptr);
    cdsContaContabil_->SetDataSetField(nullptr);
}

// The state list belongs to the application's data module and is shared, so it is opened here and
// only lent to the combo. Without that module the combo keeps no explicit list.
void TCadAdmCartaoCredito::PreparaParametros() {
    TCadastroBase::PreparaParametros();
    if (DMLumetra) {
        DMLumetra->cdsEstados->Abre();
        DbLCBEstado->SetCDSExplicito(DMLumetra->cdsEstados);
    }
}

// The details hang on nested fields of the master, so they can be linked only after it has been
// opened. The accounts are shown last because MostraContas reads the second detail.
void TCadAdmCartaoCredito::AposAbrir() {
    LigaDetalhe(*cdsParcelas_, *cds(), u"QParcelasAdmCartaoCredito");
    LigaDetalhe(*cdsContaContabil_, *cds(), u"QContaContabil");
    MostraContas();
}

// The flag is read again on each show and is false until the first one. It governs both the
// visibility of the group and whether the save handler writes the accounts.
void TCadAdmCartaoCredito::showEvent(QShowEvent* e) {
    // the company's configuration says whether the accounts are integrated with accounting
    integraContabil_ = IntegraComContabilidade();
    GBContasContabeis->setVisible(integraContabil_);
    // The window gives up the room of the hidden group only once, for instance from a height of
    // 900 to 795. Without encolhido_ each new show would take away another 105.
    if (!integraContabil_ && !encolhido_) {
        resize(width(), height() - kAlturaContasContabeis);
        encolhido_ = true;
    }
    TCadastroBase::showEvent(e);
}

bool TCadAdmCartaoCredito::eventFilter(QObject* Objeto, QEvent* Evento) {
    // The proposal is made on entry to the field and only in edit, since it writes to the record.
    // A short name already there is kept; a name of "Administradora Sul" gives "Administra". The
    // event then goes on to the base, so the focus behaves as usual.
    if (Objeto == DbECApelido && Evento->type() == QEvent::FocusIn && cds()->EmEdicao()) {
        TField* apelido = cds()->FieldByName(u"APELIDO");
        if (apelido->AsString().trimmed().isEmpty())
            apelido->SetAsString(cds()->FieldByName(u"NOME")->AsString().left(10));
    }
    return TCadastroBase::eventFilter(Objeto, Evento);
}

// Refills both boxes from the detail rows of the current company, replacing whatever text they
// had. It is therefore called when a record is shown, not while one is being typed.
void TCadAdmCartaoCredito::MostraContas() {
    ECContaContabil->setText(LeContaAnalitica(*cdsContaContabil_, EmpresaAtual(), kTipoContaAdministradora));
    ECContaDespAdministradora->setText(
        LeContaAnalitica(*cdsContaContabil_, EmpresaAtual(), kTipoContaDespAdministradora));
}

void TCadAdmCartaoCredito::AplicaCartaoCredito() {
    // Outside edit nothing may change: without this return, merely looking at a record with credit
    // off would delete its fee lines.
    if (!cds()->EmEdicao()) return;
    // Anything other than "S" counts as no credit, an empty field included.
    const bool credito = cds()->FieldByName(u"CARTAOCREDITO")->AsString() == u"S"_s;
    DbENQtdeDiasCredito->setEnabled(credito);
    if (credito) {
        // The bar goes back to consulting only when it is in state 4 or still disabled. In its
        // other states it is left alone, so repeating the call does not disturb work under way in
        // the lines.
        if (TBarParcelas->Estado == 4 || !TBarParcelas->isEnabled()) TBarParcelas->ModoConsulta(false);
        TBarParcelas->setEnabled(true);
        return;
    }
    // no credit cards: no fee lines and no credit days
    if (cdsParcelas_->Active()) {
        // A line still being typed is dropped first, so that the loop below meets only posted
        // lines. The loop then takes the first line until none is left.
        if (cdsParcelas_->State() == dsInsert || cdsParcelas_->State() == dsEdit) cdsParcelas_->Cancel();
        while (!cdsParcelas_->IsEmpty()) {
            cdsParcelas_->First();
            cdsParcelas_->Delete();
        }
    }
    // The bar leaves its editing state before it is disabled, so it does not stay locked in the
    // middle of a line.
    TBarParcelas->BloqueiaEdicao();
    TBarParcelas->setEnabled(false);
    cds()->FieldByName(u"QTDEDIASCREDITO")->Clear();
}

// Works like the credit case but without detail lines: both controls follow the tick, and the
// stored values are emptied so that no days or fee remain for a card kind that is not accepted.
void TCadAdmCartaoCredito::AplicaCartaoDebito() {
    if (!cds()->EmEdicao()) return;
    const bool debito = cds()->FieldByName(u"CARTAODEBITO")->AsString() == u"S"_s;
    DbENQtdeDiasDebito->setEnabled(debito);
    DbENPercTaxaDebito->setEnabled(debito);
    if (!debito) {
        cds()->FieldByName(u"QTDEDIASDEBITO")->Clear();
        cds()->FieldByName(u"PERCTAXADEBITO")->Clear();
    }
}

int AbreCadAdmCartaoCredito(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadAdmCartaoCredito(Owner), Pk);
}
