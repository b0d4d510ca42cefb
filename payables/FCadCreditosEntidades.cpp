/*
 * Maintains credits held by customers or with suppliers, one side per form, together with the
 * cheque or card sale that paid them. The cheque, its history, the card and its instalments are
 * nested datasets under the credit, and meio_ fills them from the credit's date, value and entity.
 * Field changes arrive through the data sources at CampoMudou and CampoCartaoMudou, which refresh
 * the complements and the enabled controls; ajustando_ silences the former while code assigns
 * several fields. Saving validates, posts the details from the inside out, completes the cheque
 * and registers its deposit. The form can also be opened on a bank line, whose data then become
 * the new credit.
 */
#include "payables/FCadCreditosEntidades.h"

#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibDbMemo.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibPercursoDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMLumetra.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesClient.h"
#include "components/LibCadastrosBancarios.h"
#include "components/LibLookupsRateio.h"
#include "payables/FCadBaixaTitulosReceber.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// With no Ambiente the company and the group are both 0. The lookups below write these keys into
// their SQL while the form is being built.
int EmpresaAtual() {
    return Ambiente ? Ambiente->PkEmpresa : 0;
}
int GrupoAtual() {
    return Ambiente ? Ambiente->PkGrupoEmpresas : 0;
}

// Whatever is not exactly "C" counts as the supplier side; the constructor uses this to reduce its
// argument to "C" or "F".
bool Cliente(const QString& Lado) {
    return Lado == u"C"_s;
}

// Without a focus policy the edit is skipped by the Tab key and by clicks, as it only shows what
// another control or a query supplies.
QLineEdit* EditExibicao(QWidget* Pai, const QString& Nome) {
    auto* e = new QLineEdit(Pai);
    e->setObjectName(Nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// A control and the display edit beside it in one row.
QWidget* ComAoLado(QWidget* Pai, QWidget* Controle, QWidget* Lado) {
    // Both controls are moved from their first parent to the row widget; the display edit gets
    // twice the stretch of the control.
    auto* w = new QWidget(Pai);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    Controle->setParent(w);
    h->addWidget(Controle, 1);
    Lado->setParent(w);
    h->addWidget(Lado, 2);
    return w;
}

// Accepts a null widget. The caption is a separate label, reached through the control's Corvane
// properties, and would keep its enabled look if it were not switched too.
void Habilita(QWidget* w, bool v) {
    if (!w) return;
    w->setEnabled(v);
    if (auto* c = dynamic_cast<ICvControleCorvane*>(w))
        if (c->Corvane())
            if (QLabel* l = c->Corvane()->LabelAssociado()) l->setEnabled(v);
}

// A closed dataset, an absent field and a null value all give 0, so callers can treat 0 as "no
// key" without testing the state first.
int Inteiro(const TClientDataSet& ds, const char16_t* Campo) {
    const TField* f = ds.Active() ? ds.FindField(QString::fromUtf16(Campo)) : nullptr;
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// Blanks around the formatted value are removed because the text is placed inside messages and the
// origin line.
QString TextoValor(Currency v) {
    return StrPicture(v.ToLongDouble(), 16, 2).trimmed();
}

// Pads on the left with zeros: 42 becomes "000042", while 1234567 already exceeds six digits and
// is kept whole.
QString SeisDigitos(int Codigo) {
    return u"%1"_s.arg(Codigo, 6, 10, QLatin1Char('0'));
}

// Runs a query on each call, except for key 0. An entity that is not found gives the same empty
// text as no entity, so callers that must not erase a name test the result.
QString NomeDaEntidade(int Pk) {
    if (Pk == 0) return {};
    auto q = CriaConsultaGenerica(u"Select NOME From ENTIDADES Where PK = :PK"_s, {{u"PK"_s, Pk}});
    return q->Abre() && !q->IsEmpty() ? q->FieldByName(u"NOME")->AsString() : QString();
}

} // namespace

TCadCreditosEntidades::TCadCreditosEntidades(QWidget* owner, const QString& ClienteFornecedor,
                                             TLinhaBancoCredito Linha)
    : TCadastroBase(owner, Cliente(ClienteFornecedor) ? u"CadCreditosCliente"_s : u"CadCreditosFornecedor"_s,
                    Cliente(ClienteFornecedor) ? u"Créditos de Clientes"_s : u"Créditos com Fornecedores"_s,
                    u"DMCadCreditosEntidades"_s, u"dspCreditosEntidades"_s),
      lado_(Cliente(ClienteFornecedor) ? u"C"_s : u"F"_s), linha_(std::move(Linha)) {
    // The base class is constructed before lado_, which is why its arguments above test the
    // parameter; from here on the normalised lado_ is used.
    const bool cliente = Cliente(lado_);
    ToolBar->setObjectName(u"TBarCreditosEntidades"_s);
    // The four detail datasets and their sources must exist before the controls that bind to them.
    // They have no data yet: AposAbrir links them to the credit's nested fields.
    cdsCheque_ = std::make_unique<TCvClientDataSet>(u"cdsControleCheque"_s, this);
    cdsHistCheque_ = std::make_unique<TCvClientDataSet>(u"cdsHistoricoCheque"_s, this);
    cdsCartao_ = std::make_unique<TCvClientDataSet>(u"cdsControleCartao"_s, this);
    cdsParcCartao_ = std::make_unique<TCvClientDataSet>(u"cdsParcelasControleCartao"_s, this);
    auto* fCheque = new TDataSource(this);
    fCheque->SetDataSet(cdsCheque_.get());
    auto* fHist = new TDataSource(this);
    fHist->SetDataSet(cdsHistCheque_.get());
    auto* fCartao = new TDataSource(this);
    fCartao->SetDataSet(cdsCartao_.get());
    auto* fParc = new TDataSource(this);
    fParc->SetDataSet(cdsParcCartao_.get());

    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodigo = c.Campo<TCvDbEditNum>(  u"DbENCodigo"_s, u"999999"_s, u"CODIGO"_s, u"Código"_s, Obrigatorio);
    DbEDData   = c.Campo<TCvDbEditDate>( u"DbEDData"_s,   {},          u"DATA"_s,   u"Data"_s,   Obrigatorio);
    // clang-format on
    // customers or suppliers of the company or its group
    DbLCBEntidade = NovoLookupRateio(
        PanelDados, DataSource(), u"FK_ENTIDADES"_s,
        {.Nome = u"DbLCBEntidade"_s,
         .Sql = u"Select E.PK, E.CODIGO, E.NOME From ENTIDADES E Where (E.FK_EMPRESAS = :FK_EMPRESAS or "
                "E.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and "_s +
                (cliente ? u"E.CLIENTE = 'S'"_s : u"E.FORNECEDOR = 'S'"_s) + u" and ClausulaLookup"_s,
         .Alias = u"E"_s,
         .CampoExibido = u"CODIGO"_s,
         .ListField = u"E.CODIGO;E.NOME"_s,
         .Abertura = cliente ? u"AbreCadClientes"_s : u"AbreCadFornecedores"_s,
         .Consulta = {},
         .MinimoParaSelect = 3,
         .Picture = {}});
    DbLCBEntidade->KeyFieldAssociado = u"NOME"_s;
    DbLCBEntidade->Corvane()->Obrigatorio = true;
    auto* nomeEntidade = EditExibicao(PanelDados, u"ECNomeEntidade"_s);
    DbLCBEntidade->SetEditAssociado(nomeEntidade);
    AdicionaCampo(cliente ? u"Cliente"_s : u"Fornecedor"_s,
                  ComAoLado(PanelDados, DbLCBEntidade, nomeEntidade));
    DbENValor =
        c.Campo<TCvDbEditNum>(u"DbENValor"_s, u"999.999.999,99"_s, u"VALOR"_s, u"Valor"_s, Obrigatorio);

    // every operation type; only 1 and 3 are accepted (below)
    DbLCBTipoOperacao = CriaLookupBancario(
        PanelDados,
        {u"DbLCBTipoOperacao"_s,
         u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOOPERCREDITOENTIDADE T Where ClausulaLookup"_s, u"T"_s,
         u"PK"_s, u"CODIGO"_s, u"DESCRICAO"_s, u"T.CODIGO;T.DESCRICAO"_s, u"Código;Descrição"_s},
        DataSource(), u"FK_TIPOOPERCREDITOENTIDADE"_s);
    DbLCBTipoOperacao->Corvane()->Obrigatorio = true;
    auto* descrOperacao = EditExibicao(PanelDados, u"ECTipoOperacao"_s);
    DbLCBTipoOperacao->SetEditAssociado(descrOperacao);
    AdicionaCampo(u"Operação"_s, ComAoLado(PanelDados, DbLCBTipoOperacao, descrOperacao));

    DbLCBTipoPagamento = new TCvDbLookupComboBox(PanelDados);
    DbLCBTipoPagamento->setObjectName(u"DbLCBTipoPagamento"_s);
    DbLCBTipoPagamento->SetKeyField(u"PK"_s);
    DbLCBTipoPagamento->SetKeyFieldDisplay(u"CODIGO"_s);
    DbLCBTipoPagamento->KeyFieldAssociado = u"DESCRICAO"_s;
    DbLCBTipoPagamento->ListField = u"CODIGO;DESCRICAO"_s;
    DbLCBTipoPagamento->ListFieldDisplay = u"Código;Descrição"_s;
    // Suppliers are offered only types 1 and 5. This leaves out 2, the cheque, and 3 and 4, the
    // cards, whose complements are shown for customers only.
    DbLCBTipoPagamento->Filtro = cliente ? u"PK <= 5"_s : u"PK = 1 or PK = 5"_s;
    DbLCBTipoPagamento->SetBotaoAdicional(false);
    DbLCBTipoPagamento->SetDataSource(DataSource());
    DbLCBTipoPagamento->SetDataField(u"FK_TIPOPAGAMENTORECEBIMENTO"_s);
    DbLCBTipoPagamento->Corvane()->Obrigatorio = true;
    auto* descrTipo = EditExibicao(PanelDados, u"ECDescrTipoPagamento"_s);
    DbLCBTipoPagamento->SetEditAssociado(descrTipo);
    AdicionaCampo(u"Tipo Pagamento"_s, ComAoLado(PanelDados, DbLCBTipoPagamento, descrTipo));

    // the company's accounts, the active ones when typed
    DBLCBContaCorrente = CriaLookupBancario(
        PanelDados,
        {u"DBLCBContaCorrente"_s,
         u"Select C.PK, C.CONTACORRENTE, A.NOMEAGENCIA, B.CODIGOBANCO, B.DESCRICAO as BANCO From "
         u"CONTACORRENTE C "
         "left join AGENCIAS A on A.PK = C.FK_AGENCIAS left join BANCOS B on B.PK = A.FK_BANCOS "
         "Where C.FK_EMPRESAS = %1 <<and C.ATIVO = 'S'>> and ClausulaLookup"_s.arg(EmpresaAtual()),
         u"C"_s,
         u"PK"_s,
         u"CONTACORRENTE"_s,
         {},
         u"C.CONTACORRENTE;A.NOMEAGENCIA;BANCO"_s,
         u"Conta;Agência;Banco"_s},
        DataSource(), u"FK_CONTACORRENTE"_s);
    // This is the starting state; during an edit AjustaEdicao recalculates it from the operation
    // and the payment type.
    DBLCBContaCorrente->Corvane()->Obrigatorio = true;
    DBLCBContaCorrente->SetBotaoAdicional(true);
    // The account form opens on the account now in the credit, and the key it returns goes back to
    // the lookup through pk. An opening that returns no value counts as key 0.
    DBLCBContaCorrente->OnClickBtnAdicional = [this](QObject*, int& pk) {
        const QVariant r = ExecutaAbertura(u"AbreCadContaCorrente"_s, this,
                                           {cds()->FieldByName(u"FK_CONTACORRENTE")->AsInteger()});
        pk = r.isValid() ? r.toInt() : 0;
    };
    ECAgencia = EditExibicao(PanelDados, u"ECAgencia"_s);
    ECBanco = EditExibicao(PanelDados, u"ECBanco"_s);
    AdicionaCampo(u"Conta Corrente"_s, ComAoLado(PanelDados, DBLCBContaCorrente, ECAgencia));
    AdicionaCampo(u"Banco"_s, ECBanco);

    DbMDescricao = c.Campo<TCvDbMemo>(u"DbMDescricao"_s, {}, u"DESCRICAO"_s, u"Descrição"_s, Obrigatorio);
    DbMDescricao->setMaximumHeight(60);

    ECOrigem = EditExibicao(PanelDados, u"ECOrigem"_s);
    BtnOrigem = new QPushButton(u"Origem"_s, PanelDados);
    BtnOrigem->setObjectName(u"BtnOrigem"_s);
    AdicionaCampo(u"Origem"_s, ComAoLado(PanelDados, ECOrigem, BtnOrigem));
    connect(BtnOrigem, &QPushButton::clicked, this, [this] { IrOrigem(); });

    // complements: the cheque (with the observation of its history) and the card sale
    GBComplemento = new QGroupBox(u"Complemento:"_s, PanelDados);
    GBComplemento->setObjectName(u"GBComplemento"_s);
    auto* h = new QHBoxLayout(GBComplemento);
    GBCheque = new QGroupBox(u"Cheque"_s, GBComplemento);
    GBCheque->setObjectName(u"GBCheque"_s);
    auto* fc = new QFormLayout(GBCheque);
    DBLCBBancoCheque = CriaLookupBancario(
        GBCheque,
        {u"DBLCBBancoCheque"_s,
         u"Select B.PK, B.CODIGOBANCO, B.DESCRICAO From BANCOS B Where ClausulaLookup"_s, u"B"_s, u"PK"_s,
         u"CODIGOBANCO"_s, u"DESCRICAO"_s, u"B.CODIGOBANCO;B.DESCRICAO"_s, u"Código;Banco"_s},
        fCheque, u"FK_BANCOS"_s);
    DBLCBBancoCheque->Corvane()->Obrigatorio = true;
    fc->addRow(u"Banco"_s, DBLCBBancoCheque);
    // Fields made through this helper belong to the cheque's dataset. The observation further down
    // uses a second helper on the same layout, because it is stored in the history record.
    TCamposCadastro ch(GBCheque, fc, fCheque);
    // clang-format off
    DBECAgenciaCheque  = ch.Campo<TCvDbEditChar>( u"DBECAgenciaCheque"_s,  {}, u"AGENCIA"_s,          u"Agência"_s);
    DBECContaCheque    = ch.Campo<TCvDbEditChar>( u"DBECContaCheque"_s,    {}, u"CONTA"_s,            u"Conta"_s);
    DBECNumeroCheque   = ch.Campo<TCvDbEditChar>( u"DBECNumeroCheque"_s,   {}, u"CHEQUE"_s,           u"Nº Cheque"_s, Obrigatorio);
    DBEDBomPara        = ch.Campo<TCvDbEditDate>( u"DBEDBomPara"_s,        {}, u"DATAPARADEPOSITO"_s, u"Bom Para"_s,  Obrigatorio);
    DBECEmitenteCheque = ch.Campo<TCvDbEditChar>( u"DBECEmitenteCheque"_s, {}, u"EMITENTE"_s,         u"Emitente"_s);
    // clang-format on
    DBECEmitenteCheque->SetMaxLength(40);
    // customers, suppliers and carriers of the company or its group
    DBLCBEmitenteCheque = CriaLookupBancario(
        GBCheque,
        {u"DBLCBEmitenteCheque"_s,
         u"Select E.PK, E.CODIGO, E.NOME From ENTIDADES E Where (E.FK_EMPRESAS = %1 or E.FK_GRUPOEMPRESAS = "
         u"%2) "
         "and (E.CLIENTE = 'S' or E.FORNECEDOR = 'S' or E.TRANSPORTADORA = 'S') and ClausulaLookup"_s
             .arg(EmpresaAtual())
             .arg(GrupoAtual()),
         u"E"_s, u"PK"_s, u"CODIGO"_s, u"NOME"_s, u"E.CODIGO;E.NOME"_s, u"Código;Nome"_s},
        fCheque, u"FK_ENTIDADES"_s);
    fc->addRow(u"Emitente Cadastrado"_s, DBLCBEmitenteCheque);
    DBEDEmissaoCheque =
        ch.Campo<TCvDbEditDate>(u"DBEDEmissaoCheque"_s, {}, u"DATAEMISSAO"_s, u"Emissão"_s, Obrigatorio);
    TCamposCadastro hc(GBCheque, fc, fHist);
    DBMObservacaoCheque = hc.Campo<TCvDbMemo>(u"DBMObservacaoCheque"_s, {}, u"OBSERVACAO"_s, u"Observação"_s);
    DBMObservacaoCheque->setMaximumHeight(50);
    h->addWidget(GBCheque);

    GBCartao = new QGroupBox(u"Cartão"_s, GBComplemento);
    GBCartao->setObjectName(u"GBCartao"_s);
    auto* fk = new QFormLayout(GBCartao);
    // administrators that take the kind of card of the payment type, with the rate that applies:
    // the credit rate for the typed number of instalments, or the debit rate
    const auto sqlAdm = [this] {
        // Type 3 is the credit card, and whatever else reaches this lookup is treated as debit.
        // The text therefore depends on the type at the moment of the call and must be built again
        // when the type changes.
        const bool credito = meio_.Tipo() == 3;
        // The procedure is joined per administrator on a condition that is always true, so an
        // administrator for which it returns no row stays in the list, with an empty rate for
        // credit. The instalment parameter is in the text for debit too, where the rate comes from
        // the administrator's own column.
        return u"Select A.PK, A.CODADMCARTAO, A.APELIDO, %1 as TAXA From ADMCARTAOCREDITO A "
               "left join P_TAXAADMCARTAOCREDITO(A.PK, :iNumeroParcelas) T on 1 = 1 Where (A.FK_EMPRESAS = %2 "
               "or A.FK_GRUPOEMPRESAS = %3) and %4 = 'S' and ClausulaLookup"_s
            .arg(credito ? u"T.NPERCTAXACREDITO"_s : u"A.PERCTAXADEBITO"_s)
            .arg(EmpresaAtual())
            .arg(GrupoAtual())
            .arg(credito ? u"A.CARTAOCREDITO"_s : u"A.CARTAODEBITO"_s);
    };
    DBLCBAdmCartao = CriaLookupBancario(GBCartao,
                                        {u"DBLCBAdmCartao"_s, sqlAdm(), u"A"_s, u"PK"_s, u"CODADMCARTAO"_s,
                                         u"APELIDO"_s, u"A.CODADMCARTAO;A.APELIDO;TAXA"_s, u"Código;Nome;% Taxa"_s},
                                        fCartao, u"FK_ADMCARTAOCREDITO"_s);
    DBLCBAdmCartao->ListFieldPicture = u";;#0.00"_s;
    DBLCBAdmCartao->Corvane()->Obrigatorio = true;
    // Type and instalment count can change after the lookup is built, so both are applied just
    // before each select, the SQL first and then its parameter. With no card record the count is
    // 1, and a typed 0 is raised to 1; a sale in 3 instalments asks for the rate of 3.
    DBLCBAdmCartao->OnBeforeAtivaSelect = [this, sqlAdm](QObject*) {
        DBLCBAdmCartao->SetSQL(sqlAdm());
        const int parcelas = cdsCartao_->Active() && !cdsCartao_->IsEmpty()
                                 ? cdsCartao_->FieldByName(u"NUMEROPARCELAS")->AsInteger()
                                 : 1;
        if (TParam* p = DBLCBAdmCartao->Params().FindParam(u"iNumeroParcelas"))
            p->SetAsInteger(std::max(parcelas, 1));
    };
    fk->addRow(u"Administradora"_s, DBLCBAdmCartao);
    TCamposCadastro k(GBCartao, fk, fCartao);
    // clang-format off
    DBENQtdParcCartao          = k.Campo<TCvDbEditNum>(  u"DBENQtdParcCartao"_s,          u"99"_s,     u"NUMEROPARCELAS"_s,         u"Parc."_s,  Obrigatorio);
    DBCBParcPelaAdministradora = k.Campo<TCvDbCheckBox>( u"DBCBParcPelaAdministradora"_s, {},          u"PARCPELAADMINISTRADORA"_s, u"Parcelado Pela Administradora"_s);
    DBECAprovacao              = k.Campo<TCvDbEditChar>( u"DBECAprovacao"_s,              {},          u"APROVACAO"_s,              u"Aprovação"_s);
    DBENTaxaAdministrativa     = k.Campo<TCvDbEditNum>(  u"DBENTaxaAdministrativa"_s,     u"999,99"_s, u"TAXAADMINISTRATIVA"_s,     u"% Taxa"_s);
    // clang-format on
    DBECAprovacao->SetMaxLength(20);
    DBGParcelasCartao = new TCvDbGrid(GBCartao);
    DBGParcelasCartao->setObjectName(u"DBGParcelasCartao"_s);
    DBGParcelasCartao->SetDataSource(fParc);
    DBGParcelasCartao->SetColunas(std::vector<TColunaDbGrid>{{u"NUMEROPARCELA"_s, u"Parcela"_s},
                                                             {u"DATAREPASSE"_s, u"Repasse"_s},
                                                             {u"VALORPARCELA"_s, u"Valor"_s},
                                                             {u"VALORRECEBER"_s, u"A Receber"_s}});
    DBGParcelasCartao->setMinimumHeight(80);
    fk->addRow(DBGParcelasCartao);
    h->addWidget(GBCartao);
    campos_->addRow(GBComplemento);

    // The same helper serves the settlement of receivables, so it is told here which datasets to
    // work on and what the credit calls its date, value and link fields. It holds plain pointers:
    // the datasets remain owned by the form.
    meio_.Baixa = cds();
    meio_.Cheque = cdsCheque_.get();
    meio_.HistoricoCheque = cdsHistCheque_.get();
    meio_.Cartao = cdsCartao_.get();
    meio_.ParcelasCartao = cdsParcCartao_.get();
    meio_.CampoData = u"DATA"_s;
    meio_.CampoValor = u"VALOR"_s;
    meio_.CampoVinculo = u"FK_CREDITOSENTIDADES"_s;
    meio_.RepoeDadosCheque = true;
    PreparaMeioPagamento(meio_);

    // Tested only during an edit; otherwise browsing credits of other operations could bring up
    // the refusal message.
    DbLCBTipoOperacao->SetOnValida([this](QObject*, bool& lValido) {
        if (Editando() && !TipoOperacaoValido()) lValido = false;
    });
    // DataChange passes the changed field, or null when the change concerns the record as a whole;
    // the handlers tell the two cases apart by that pointer.
    connect(DataSource(), &TDataSource::DataChange, this, [this](TField* f) { CampoMudou(f); });
    connect(fCartao, &TDataSource::DataChange, this, [this](TField* f) { CampoCartaoMudou(f); });
    connect(fCheque, &TDataSource::DataChange, this, [this](TField* f) {
        // Only a change of one field during an edit of the cheque counts. The assignments made
        // below raise this signal again, but EMITENTE has no branch of its own, so the chain ends
        // there.
        if (!f || !cdsCheque_->EmEdicao()) return;
        const QString n = f->FieldName().toUpper();
        if (n == u"FK_ENTIDADES"_s && f->AsInteger() != 0) {
            // the emitter's name follows the emitter chosen
            const QString nome = NomeDaEntidade(f->AsInteger());
            // The name is cut to 40 characters, the limit of the edit. An entity without a name
            // leaves the emitter already typed in place.
            if (!nome.isEmpty()) cdsCheque_->FieldByName(u"EMITENTE")->SetAsString(nome.left(40));
        } else if (n == u"DATAEMISSAO"_s && cdsHistCheque_->EmEdicao() && !f->IsNull()) {
            // The history record carries the date of the event, so it is kept equal to the
            // emission date while both records are being edited.
            cdsHistCheque_->FieldByName(u"DATAOCORRENCIA")->SetAsDateTime(f->AsDateTime());
        } else if (n == u"FK_BANCOS"_s && cdsCheque_->FieldByName(u"DATAEMISSAO")->IsNull()) {
            // A missing emission date is taken as the sign of a cheque not yet filled in, so
            // choosing the bank fills it from the credit.
            meio_.PreencheCheque(NomeEntidade());
        }
    });

    cds()->AfterInsert = [this](TClientDataSet& ds) {
        // Each assignment below would call CampoMudou on a half-filled record. The flag holds
        // those calls back, and the two methods after it do the needed work once, with all
        // defaults in place.
        ajustando_ = true;
        ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(EmpresaAtual());
        ds.FieldByName(u"CLIENTEFORNECEDOR")->SetAsString(lado_);
        ds.FieldByName(u"FK_TIPOOPERCREDITOENTIDADE")->SetAsInteger(1);
        ds.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(5);
        if (!ModoLinhaBanco()) {
            ds.FieldByName(u"DATA")->SetAsDateTime(Date());
        } else {
            // The credit repeats the bank line's date, value and identifier, and the first 120
            // characters of its text. An account of 0 is not written, so the field stays null
            // instead of pointing to a key that means none.
            ds.FieldByName(u"DATA")->SetAsDateTime(linha_.DataCompensacao);
            ds.FieldByName(u"IDLCTOBANCO")->SetAsString(linha_.IDLctoBanco);
            if (linha_.ContaCorrente != 0)
                ds.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(linha_.ContaCorrente);
            ds.FieldByName(u"VALOR")->SetAsCurrency(linha_.Valor);
            ds.FieldByName(u"DESCRICAO")->SetAsString(linha_.Historico.left(120));
        }
        ajustando_ = false;
        TipoOperacaoExibido();
        MostraConta();
    };
    // The handler already installed is kept and called first, so that the form adds the origin
    // line without replacing what was there.
    TClientDataSet::TDataSetNotifyEvent rolagem = cds()->AfterScroll;
    cds()->AfterScroll = [this, rolagem](TClientDataSet& ds) {
        if (rolagem) rolagem(ds);
        MostraOrigem();
    };

    // Shared by change and delete: a credit created by another record is refused before the
    // toolbar goes on, and the message is given by OperacaoAtualEditavel.
    const auto recusaOrigem = [this](TCustomButton* b) {
        if (!OperacaoAtualEditavel()) b->InterrompeProcesso();
    };
    ToolBar->BotaoAltera->OnClick = recusaOrigem;
    ToolBar->BotaoExclue->OnClick = recusaOrigem;
    // the complements of the payment type are edited with the credit
    ToolBar->OnAfterModoEdicao = [this](QObject*) { TipoPagamentoExibido(); };
    // AjustaEdicao switched the origin button off during the edit. Once back in browse mode it is
    // switched on again, the complements become read-only and the origin text is renewed.
    ToolBar->OnAfterModoConsulta = [this](QObject*) {
        BtnOrigem->setEnabled(true);
        ExibeComplemento();
        MostraOrigem();
    };

    // The result is null if the button is of another class, and the rollback handler below is then
    // not installed.
    auto* grava = dynamic_cast<TBtnGrava*>(ToolBar->BotaoGrava);
    // Runs before the toolbar's own save, so InterrompeProcesso keeps an invalid credit from being
    // sent. The order matters: validate, post the open details, complete the cheque, then register
    // its deposit.
    ToolBar->BotaoGrava->OnClick = [this](TCustomButton* b) {
        if (!Editando()) return;
        if (!TipoOperacaoValido() || !ChavesObrigatoriasPreenchidas()) {
            b->InterrompeProcesso();
            return;
        }
        // Details are posted before their masters, instalments before the card and history before
        // the cheque, so that no master is closed over a detail still being edited.
        for (TCvClientDataSet* d :
             {cdsParcCartao_.get(), cdsCartao_.get(), cdsHistCheque_.get(), cdsCheque_.get()})
            if (d->Active() && d->EmEdicao()) d->Post();
        // a cheque received into the credit's account is deposited there at once
        if (cdsCheque_->Active() && !cdsCheque_->IsEmpty()) {
            TClientDataSet& ch = *cdsCheque_;
            // Posting above took the cheque out of edit, so it is opened again to receive the
            // credit's description and value. Both the description and the emitter are cut to 40
            // characters.
            ch.First();
            ch.Edit();
            ch.FieldByName(u"DESCRICAOHISTORICO")
                ->SetAsString(cds()->FieldByName(u"DESCRICAO")->AsString().left(40));
            // The cheque is worth the credit; what was typed on it after the credit's date, value or
            // entity last changed (another emitter, a later "Bom Para", its own emission date) stays,
            // and only what is missing takes the credit's.
            ch.FieldByName(u"VALOR")->SetAsCurrency(cds()->FieldByName(u"VALOR")->AsCurrency());
            // An empty "Bom Para" takes the credit's date, whereas one typed for a later day is
            // kept. With no credit date, empty dates stay empty.
            const TField* data = cds()->FieldByName(u"DATA");
            for (const char16_t* c : {u"DATAEMISSAO", u"DATAPARADEPOSITO"})
                if (TField* f = ch.FieldByName(QString::fromUtf16(c)); f->IsNull() && !data->IsNull())
                    f->SetAsDateTime(data->AsDateTime());
            if (TField* e = ch.FieldByName(u"EMITENTE"); e->AsString().trimmed().isEmpty())
                e->SetAsString(NomeEntidade().left(40));
            ch.Post();
            // Comes after the Post, so that the deposit is registered from the completed cheque
            // and not from values still in edit.
            meio_.RegistraDepositoCheque();
        }
    };
    // The deposit was registered in the datasets before the transaction ran. After a failed save
    // it is taken back, because saving again would register it once more; type 2 is the only one
    // with a deposit.
    if (grava)
        grava->AfterRollBack = [this](TCustomButton*) {
            if (meio_.Tipo() == 2) meio_.DesfazDepositoCheque();
        };
    // An ordinary credit leaves the form open after saving. For a bank line the key of the new
    // credit is set as the return value and the dialog closes, as one line gives one credit.
    ToolBar->BotaoGrava->OnAfterClick = [this](TCustomButton*) {
        if (!ModoLinhaBanco()) return;
        // the credit of the bank line is made: it goes back to the caller
        ToolBar->PkRetorno = cds()->PegaPk();
        accept();
    };
    ToolBar->BotaoImprime->OnClick = [this](TCustomButton*) {
        ExecutaAbertura(u"AbreSelRelLancamentosCreditos"_s, this, {lado_});
    };

    // The names the provider's query expects. PreparaParametros gives the company and the side
    // their values.
    Parametros = {u"TipoSelect"_s, u"PK"_s, u"Fk_Empresas"_s, u"sClienteFornecedor"_s};
    ToolBar->SetCampoChave(DbENCodigo);
    ToolBar->CamposPesquisa =
        u"Codigo|Código;Data|Data;Descricao|Descrição;NomeEntidade|Entidades;Valor|Valor;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    // Entering credits in sequence makes no sense for a single bank line, whose form closes after
    // the first save.
    ToolBar->InclusaoEmLote = !ModoLinhaBanco();
    ToolBar->OtimizaSelect = true;
    ToolBar->Generator = u"G_CREDITOSENTIDADES"_s;
    // The two sides take their automatic codes from differently named counters, so the table name
    // follows the side.
    ToolBar->SetTabelaNumeroAutomatica(cliente ? u"CREDITOS CLIENTES"_s : u"CREDITOS FORNECEDORES"_s);
    cds()->SetIndexFieldNames(u"CODIGO"_s);
    Grid->SetColunas(std::vector<TColunaDbGrid>{{u"CODIGO"_s, u"Código"_s},
                                                {u"DATA"_s, u"Data"_s},
                                                {u"VALOR"_s, u"Valor"_s},
                                                {u"TIPOOPERCREDITO"_s, u"Operação"_s},
                                                {u"DESCRICAO"_s, u"Descrição"_s},
                                                {u"NOMEENTIDADE"_s, u"Entidade"_s}});
    resize(900, 820);
}

// The handlers of the data sources use this form and its datasets, so they are disconnected before
// anything is taken apart. The nested datasets are then detached from the inside out, instalments
// before the card and history before the cheque, so that no detail still refers to a field of a
// master already released.
TCadCreditosEntidades::~TCadCreditosEntidades() {
    for (QObject* o : children())
        if (auto* f = qobject_cast<TDataSource*>(o)) disconnect(f, nullptr, this, nullptr);
    disconnect(DataSource(), nullptr, this, nullptr);
    cdsParcCartao_->SetDataSetField(nullptr);
    cdsCartao_->SetDataSetField(nullptr);
    cdsHistCheque_->SetDataSetField(nullptr);
    cdsCheque_->SetDataSetField(nullptr);
}

// The base fills its parameters first and the form's own values go on top. Parameters are looked
// up by name and skipped when the provider does not have them; the side is given its string type
// before its value.
void TCadCreditosEntidades::PreparaParametros() {
    TCadastroBase::PreparaParametros();
    TParams& p = cds()->Params();
    // the credits of the selected company itself and of this side
    if (TParam* e = p.FindParam(u"Fk_Empresas")) e->SetAsInteger(EmpresaAtual());
    if (TParam* l = p.FindParam(u"sClienteFornecedor")) {
        l->SetDataType(ftString);
        l->SetAsString(lado_);
    }
    if (DMLumetra) {
        DMLumetra->cdsTipoPagamentoRecebimento->Abre();
        DbLCBTipoPagamento->SetCDSExplicito(DMLumetra->cdsTipoPagamentoRecebimento);
    }
}

// Masters are linked before their details: the history hangs on a field of the cheque and the
// instalments on a field of the card, so those two must be attached to the credit first. The
// display methods come last because they read the linked datasets.
void TCadCreditosEntidades::AposAbrir() {
    LigaDetalhe(*cdsCheque_, *cds(), u"QControleCheques");
    LigaDetalhe(*cdsHistCheque_, *cdsCheque_, u"QHistoricoCheque");
    LigaDetalhe(*cdsCartao_, *cds(), u"QControleCartao");
    LigaDetalhe(*cdsParcCartao_, *cdsCartao_, u"QParcelasControleCartao");
    ExibeComplemento();
    MostraConta();
    MostraOrigem();
}

void TCadCreditosEntidades::showEvent(QShowEvent* e) {
    TCadastroBase::showEvent(e);
    // Qt sends a show event each time the form becomes visible, not just the first time. The flag
    // keeps a later one from starting a second insert; the click goes through the toolbar, so
    // AfterInsert fills the credit as in a normal insert.
    if (mostrado_) return;
    mostrado_ = true;
    // the credit of a bank line is entered at once
    if (ModoLinhaBanco() && ToolBar->BotaoInclue) ToolBar->BotaoInclue->Click();
}

bool TCadCreditosEntidades::Editando() const {
    return cds()->Active() && cds()->EmEdicao();
}

QString TCadCreditosEntidades::NomeEntidade() const {
    const TField* f = cds()->Active() ? cds()->FindField(u"NOMEENTIDADE"_s) : nullptr;
    return f ? f->AsString() : QString();
}

// Looks at the operation stored in the record, before any edit begins. With no record there is
// nothing to refuse and the answer is true. A refusal also shows its message, so this is not a
// silent test.
bool TCadCreditosEntidades::OperacaoAtualEditavel() {
    if (!cds()->Active() || cds()->IsEmpty()) return true;
    if (OperacaoDestaTela(Inteiro(*cds(), u"FK_TIPOOPERCREDITOENTIDADE"))) return true;
    Mensagem(u"Somente poderá ser alterado pelo Registro de Origem"_s, 1);
    return false;
}

// The counterpart for the operation being chosen or saved: it is called when the lookup validates
// and again on save, since the record may reach the save without the lookup being touched.
bool TCadCreditosEntidades::TipoOperacaoValido() {
    if (OperacaoDestaTela(Inteiro(*cds(), u"FK_TIPOOPERCREDITOENTIDADE"))) return true;
    Mensagem(u"Somente podem ser Inseridas, Alteradas ou Excluídas nesta tela\r"
             "as Operações 1-Adiantamento ou 3-Devolução de Adiantamento"_s,
             1);
    return false;
}

// Stops at the first missing key, shows the message and puts the focus there. Lookups that are
// disabled or not required are passed over, so the result depends on AjustaEdicao: for payment
// type 3 the account is disabled and may be empty, for type 5 on an ordinary credit it must be
// filled.
bool TCadCreditosEntidades::ChavesObrigatoriasPreenchidas() {
    // the keys a credit cannot be saved without (the account while it is asked for)
    const std::pair<TCvDbLookupComboBox*, const char16_t*> chaves[] = {
        {DbLCBEntidade, u"FK_ENTIDADES"},
        {DbLCBTipoOperacao, u"FK_TIPOOPERCREDITOENTIDADE"},
        {DbLCBTipoPagamento, u"FK_TIPOPAGAMENTORECEBIMENTO"},
        {DBLCBContaCorrente, u"FK_CONTACORRENTE"}};
    for (const auto& [lookup, campo] : chaves) {
        if (!lookup->isEnabled() || !lookup->Corvane()->Obrigatorio || Inteiro(*cds(), campo) != 0) continue;
        Mensagem(u"Campo de preenchimento Obrigatório."_s, 1);
        lookup->SetFocus();
        return false;
    }
    return true;
}

void TCadCreditosEntidades::CampoMudou(TField* f) {
    // A null field means another record or state, not an edit. Only the displays are renewed then;
    // recalculating the complements here would alter a record that is merely being shown.
    if (!f) {
        MostraConta();
        MostraOrigem();
        return;
    }
    // Comes after the null test, so the displays still follow the record while code is assigning
    // fields.
    if (ajustando_) return;
    const QString n = f->FieldName().toUpper();
    if (n == u"FK_TIPOOPERCREDITOENTIDADE"_s) {
        TipoOperacaoExibido();
    } else if (n == u"FK_TIPOPAGAMENTORECEBIMENTO"_s) {
        TipoPagamentoExibido();
    } else if (n == u"FK_CONTACORRENTE"_s) {
        MostraConta();
    } else if (n == u"FK_ENTIDADES"_s) {
        if (!Editando()) return;
        if (TField* nome = cds()->FindField(u"NOMEENTIDADE"_s)) {
            const QString texto = NomeDaEntidade(f->AsInteger());
            // The name comes with the query and may be read-only. The lock is lifted for this one
            // assignment and then put back as it was found, so that the grid and NomeEntidade have
            // the new name before the record is saved and read again.
            const bool leitura = nome->ReadOnly();
            nome->SetReadOnly(false);
            nome->SetAsString(texto);
            nome->SetReadOnly(leitura);
        }
        // the cheque's emitter is the credit's entity until another is chosen
        if (cdsCheque_->Active() && cdsCheque_->EmEdicao() && f->AsInteger() != 0 &&
            cdsCheque_->FieldByName(u"FK_ENTIDADES")->AsInteger() == 0)
            cdsCheque_->FieldByName(u"FK_ENTIDADES")->SetAsInteger(f->AsInteger());
        // Must follow the assignment of the name, because the complements are refreshed with the
        // text NomeEntidade reads from the record.
        AtualizaComplemento();
    } else if (n == u"DATA"_s || n == u"VALOR"_s) {
        AtualizaComplemento();
    }
}

// Handles edits of the card record only. With 1 instalment there is nothing for the administrator
// to split, so its box is disabled; with 3 it is enabled. The administrator, the count and the
// split each affect the transfers, so a change to one of them fills the card again.
void TCadCreditosEntidades::CampoCartaoMudou(TField* f) {
    if (!f || !cdsCartao_->EmEdicao()) return;
    const QString n = f->FieldName().toUpper();
    if (n == u"NUMEROPARCELAS"_s) {
        const bool varias = f->AsInteger() != 1;
        DBCBParcPelaAdministradora->setEnabled(varias && Editando());
    }
    if (n == u"FK_ADMCARTAOCREDITO"_s || n == u"NUMEROPARCELAS"_s || n == u"PARCPELAADMINISTRADORA"_s)
        meio_.PreencheCartao();
}

// Brings the record in line with the chosen operation; outside an edit it leaves everything alone.
// The description is fetched and written as the entity's name is, lifting a read-only lock for the
// moment.
void TCadCreditosEntidades::TipoOperacaoExibido() {
    if (!Editando()) return;
    const int operacao = Inteiro(*cds(), u"FK_TIPOOPERCREDITOENTIDADE");
    if (TField* d = cds()->FindField(u"TIPOOPERCREDITO"_s)) {
        QString texto;
        if (operacao != 0) {
            auto q = CriaConsultaGenerica(u"Select DESCRICAO From TIPOOPERCREDITOENTIDADE Where PK = :PK"_s,
                                          {{u"PK"_s, operacao}});
            if (q->Abre() && !q->IsEmpty()) texto = q->FieldByName(u"DESCRICAO")->AsString();
        }
        const bool leitura = d->ReadOnly();
        d->SetReadOnly(false);
        d->SetAsString(texto);
        d->SetReadOnly(leitura);
    }
    const bool destaTela = OperacaoDestaTela(operacao);
    if (!destaTela) {
        // An operation that belongs to another form keeps neither an account nor a means of
        // payment here. The flag stops the change to type 1 from running TipoPagamentoExibido,
        // which would work on complements about to be deleted.
        ajustando_ = true;
        cds()->FieldByName(u"FK_CONTACORRENTE")->Clear();
        cds()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(1);
        ajustando_ = false;
        // Details are deleted before their masters: the history while its cheque still exists, and
        // the instalments while their card does.
        TMeioPagamentoBaixa::ApagaTodosRegistros(cdsHistCheque_.get());
        TMeioPagamentoBaixa::ApagaTodosRegistros(cdsCheque_.get());
        TMeioPagamentoBaixa::ApagaTodosRegistros(cdsParcCartao_.get());
        TMeioPagamentoBaixa::ApagaTodosRegistros(cdsCartao_.get());
        MostraConta();
        ExibeComplemento();
    }
    AjustaEdicao();
}

// Showing the right group is done in browse mode too, while the rest needs an edit. The records
// are first adjusted to the new type and then refreshed from the credit, and the box is set only
// after that because it reads the card's instalment count. AjustaEdicao ends by showing the groups
// again, now with the adjusted records.
void TCadCreditosEntidades::TipoPagamentoExibido() {
    ExibeComplemento();
    if (!Editando()) return;
    meio_.AjustaMeioPagamento(Inteiro(*cds(), u"FK_ENTIDADES"));
    meio_.AtualizaMeioPagamento(NomeEntidade());
    if (cdsCartao_->Active() && !cdsCartao_->IsEmpty())
        DBCBParcPelaAdministradora->setEnabled(cdsCartao_->FieldByName(u"NUMEROPARCELAS")->AsInteger() != 1);
    AjustaEdicao();
}

// Decides what can be typed, from the operation, the payment type and the bank line. With an
// operation of this form and type 5 the account is enabled and required; with type 3 it is
// neither. For a bank line the account may stay required although disabled, and
// ChavesObrigatoriasPreenchidas passes it over.
void TCadCreditosEntidades::AjustaEdicao() {
    if (!Editando()) return;
    // IrOrigem reloads the current record, which must not happen in the middle of an edit. The
    // button returns with browse mode.
    BtnOrigem->setEnabled(false);
    const bool destaTela = OperacaoDestaTela(Inteiro(*cds(), u"FK_TIPOOPERCREDITOENTIDADE"));
    const int tipo = meio_.Tipo();
    const bool semConta = tipo == 3 || tipo == 4 || tipo == 10 || tipo == 11;
    // the bank line's date, value, account and payment type are the line's
    Habilita(DbEDData, !ModoLinhaBanco());
    Habilita(DbENValor, !ModoLinhaBanco());
    Habilita(DbLCBTipoPagamento, destaTela && !ModoLinhaBanco());
    Habilita(DBLCBContaCorrente, destaTela && !ModoLinhaBanco() && !semConta);
    DBLCBContaCorrente->Corvane()->Obrigatorio = destaTela && !semConta;
    ExibeComplemento();
}

// Visibility follows the side and the type, while enabling also needs an edit: a customer's credit
// of type 4 shows the card group in browse mode, but greyed. With no record the type is taken as 0
// and both groups are hidden.
void TCadCreditosEntidades::ExibeComplemento() {
    const bool cliente = Cliente(lado_);
    const int tipo = cds()->Active() && !cds()->IsEmpty() ? meio_.Tipo() : 0;
    const bool cheque = cliente && tipo == 2;
    const bool cartao = cliente && (tipo == 3 || tipo == 4);
    GBComplemento->setTitle(cheque   ? u"Complemento: Dados do Cheque"_s
                            : cartao ? u"Complemento: Dados do Cartão"_s
                                     : u"Complemento:"_s);
    // a supplier's credit never shows a cheque or a card
    GBCheque->setVisible(cheque);
    GBCartao->setVisible(cartao);
    const bool edita = Editando();
    GBCheque->setEnabled(edita && cheque);
    GBCartao->setEnabled(edita && cartao);
    // Enabling the group would also enable the box inside it, so the rule of the single instalment
    // is applied again afterwards.
    if (cartao && edita && cdsCartao_->Active() && !cdsCartao_->IsEmpty())
        DBCBParcPelaAdministradora->setEnabled(cdsCartao_->FieldByName(u"NUMEROPARCELAS")->AsInteger() != 1);
}

// The entity, the date and the value feed the cheque and the card, so a change to one of them ends
// here. Outside an edit the stored complements are left untouched.
void TCadCreditosEntidades::AtualizaComplemento() {
    if (!Editando()) return;
    meio_.AtualizaMeioPagamento(NomeEntidade());
}

// Both edits are cleared first, so that no account, no server, no row or a failed query leaves
// them blank instead of showing the agency of the previous record.
void TCadCreditosEntidades::MostraConta() {
    const int conta = cds()->Active() && !cds()->IsEmpty() ? Inteiro(*cds(), u"FK_CONTACORRENTE") : 0;
    ECAgencia->clear();
    ECBanco->clear();
    if (conta == 0 || !Ambiente || !Ambiente->RemoteServer) return;
    try {
        // The agency and the bank are read by the account's key and not taken from the lookup, so
        // they also appear while records are just browsed. The left joins keep the account's row
        // when it has no agency or bank.
        auto q = CriaConsultaGenerica(
            u"Select A.CODIGOAGENCIA, A.NOMEAGENCIA, B.CODIGOBANCO, B.DESCRICAO From CONTACORRENTE C left "
            u"join "
            "AGENCIAS A on A.PK = C.FK_AGENCIAS left join BANCOS B on B.PK = A.FK_BANCOS Where C.PK = :PK"_s,
            {{u"PK"_s, conta}});
        if (!q->Abre() || q->IsEmpty()) return;
        ECAgencia->setText(q->FieldByName(u"CODIGOAGENCIA")->AsString() + u" - "_s +
                           q->FieldByName(u"NOMEAGENCIA")->AsString());
        ECBanco->setText(q->FieldByName(u"CODIGOBANCO")->AsString() + u" - "_s +
                         q->FieldByName(u"DESCRICAO")->AsString());
    } catch (const std::exception&) {
        // the names are only shown
    }
}

// The first filled key in this order names the origin, so a credit that carries both a settled
// instalment and a título reads as a settlement. A credit with none of these keys was entered by
// itself and is "Avulso"; with no record the text is empty.
QString TCadCreditosEntidades::TextoOrigem() const {
    TClientDataSet& ds = *cds();
    if (!ds.Active() || ds.IsEmpty()) return {};
    if (Inteiro(ds, u"FK_PARCELASPAGASBAIXA") != 0) return u"Baixa de Titulo"_s;
    if (Inteiro(ds, u"FK_RECEBIMENTOCUPOMFISCAL") != 0)
        return u"Receb.Cupom Fiscal-Cód:"_s + ds.FieldByName(u"CODIGOCUPOM")->AsString() + u"-Valor:"_s +
               TextoValor(ds.FieldByName(u"VALORCUPOM")->AsCurrency());
    if (Inteiro(ds, u"FK_DEVOLUCAOVENDA") != 0)
        return u"Devolução de Venda - Código: "_s + SeisDigitos(Inteiro(ds, u"CODDEVOLUCAOVENDA"));
    if (Inteiro(ds, u"FK_TITULOPAGARRECEBER") != 0)
        return lado_ == u"F"_s ? u"Crédito em Titulo a Pagar"_s : u"Crédito em Titulo a Receber"_s;
    return u"Avulso"_s;
}

void TCadCreditosEntidades::MostraOrigem() {
    ECOrigem->setText(TextoOrigem());
}

void TCadCreditosEntidades::IrOrigem() {
    if (!cds()->Active() || cds()->IsEmpty()) return;
    // The keys are read again before they are followed, as the record may have changed since it
    // was loaded. It may also be gone, hence the second test for an empty dataset.
    ToolBar->RecarregaRegistroAtual();
    TClientDataSet& ds = *cds();
    if (ds.IsEmpty()) return;
    const bool fornecedor = lado_ == u"F"_s;
    const QString data = ToQDate(ds.FieldByName(u"DATA")->AsDateTime()).toString(u"dd/MM/yyyy"_s);
    if (Inteiro(ds, u"FK_PARCELASPAGASBAIXA") != 0) {
        // The settled instalment marks the origin, but the form is opened with the key of the
        // settlement it belongs to. The credit is reloaded on return, because work done in that
        // form can change it.
        ExecutaAbertura(fornecedor ? u"AbreCadBaixaTitulosPagar"_s : u"AbreCadBaixaTitulosReceber"_s, this,
                        {Inteiro(ds, u"FK_BAIXAPAGARRECEBER")});
        ToolBar->RecarregaRegistroAtual();
    } else if (Inteiro(ds, u"FK_TITULOPAGARRECEBER") != 0) {
        ExecutaAbertura(fornecedor ? u"AbreCadTituloPagar"_s : u"AbreCadTituloReceber"_s, this,
                        {Inteiro(ds, u"FK_TITULOPAGARRECEBER")});
    } else if (Inteiro(ds, u"FK_RECEBIMENTOCUPOMFISCAL") != 0) {
        // The receipt is not opened here; the message gives the code, date and value to look it up
        // by. A receipt with code 42 is quoted as 000042, with its own value, while the sale
        // return below quotes the value of the credit.
        Mensagem(u"Consulte no CorvaneCFe ou CorvaneEmpresarial o Cupom Fiscal\rCódigo: "_s +
                     SeisDigitos(Inteiro(ds, u"CODIGOCUPOM")) + u"\rData: "_s + data + u"\rValor: R$ "_s +
                     TextoValor(ds.FieldByName(u"VALORCUPOM")->AsCurrency()),
                 2);
    } else if (Inteiro(ds, u"FK_DEVOLUCAOVENDA") != 0) {
        Mensagem(u"Consulte no CorvaneEmpresarial a Devolução de Venda\rCódigo: "_s +
                     SeisDigitos(Inteiro(ds, u"CODDEVOLUCAOVENDA")) + u"\rData: "_s + data + u"\rValor: "_s +
                     TextoValor(ds.FieldByName(u"VALOR")->AsCurrency()),
                 2);
    } else {
        Mensagem(u"Lançamento Avulso"_s, 2);
    }
    // The record may have been reloaded above, so the origin line is written again whichever
    // branch ran.
    MostraOrigem();
}

// Packs the bank line into one structure and moves it into the form, which fills the new credit
// from it. The unnamed text between the value and Historico is accepted for the callers' sake and
// has no effect here.
int AbreCadCreditosEntidades(QWidget* Owner, const QString& ClienteFornecedor, int Pk,
                             const QString& IDLctoBanco, int ContaCorrente, TDateTime DataCompensacao,
                             Currency Valor, const QString&, const QString& Historico) {
    TLinhaBancoCredito l;
    l.IDLctoBanco = IDLctoBanco;
    l.ContaCorrente = ContaCorrente;
    l.DataCompensacao = DataCompensacao;
    l.Valor = Valor;
    l.Historico = Historico;
    return AbreCadastro(new TCadCreditosEntidades(Owner, ClienteFornecedor, std::move(l)), Pk);
}
