/*
 * Keeps the cheques of a company on a master form, with the occurrences of each cheque in a detail
 * dataset shown below it. The constructor builds the controls and their handlers,
 * PreparaParametros supplies the company and group keys, and AposAbrir hooks the field changes and
 * links the history to the cheque dataset. Including a cheque also posts its entry occurrence, the
 * one kind of occurrence this form lets the user change. MostraOrigem and HabilitaAlteraHistorico
 * work out again what is enabled as the record or the mode changes. The date check of an
 * occurrence relies on a list taken when its change begins.
 */
#include "banking/FCadControleCheque.h"

#include "banking/FCadHistoricoCheque.h"
#include "banking/LibChequesRecebidos.h"
#include "banking/RegrasOcorrenciaCheque.h"
#include "framework/LibAberturas.h"
#include "components/CLibAcessoDadosToolBar.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibDbMemo.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibPercursoDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesClient.h"
#include "components/LibCadastrosBancarios.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Gives 0 when there is no Ambiente, so the filters, the duplicate checks and a new cheque still
// receive a number as their company.
int EmpresaAtual() {
    return Ambiente ? Ambiente->PkEmpresa : 0;
}

// One column of one row read through the generic query, the key bound.
QVariant LeColuna(const QString& sql, int pk) {
    // Key 0 stands for nothing chosen and skips the query. An invalid QVariant is the answer for
    // that, for no row and for a failed read alike, so callers test isValid() or pass it on to
    // blank the shown field.
    if (pk == 0) return {};
    try {
        auto ds = CriaConsultaGenerica(sql, {{u"PK"_s, pk}});
        ds->Open();
        if (!ds->Active() || ds->IsEmpty()) return {};
        return ds->Fields(0)->Value();
    } catch (const std::exception&) {
        return {}; // the name is only shown; the key the user chose stays
    }
}

} // namespace

// Rows are added to the form in the order of these calls, so moving a block moves its row on
// screen. The handlers set here read the datasets when they run, not now, and the history dataset
// gets its link to the cheque later, in AposAbrir.
TCadControleCheque::TCadControleCheque(QWidget* owner)
    : TCadastroBase(owner, u"CadControleCheque"_s, u"Controle de Cheque"_s, u"DmCadControleCheque"_s,
                    u"dspCadControleCheques"_s) {
    TCamposCadastro c = Campos();
    // clang-format off
    DbENLancamento       = c.Campo<TCvDbEditNum>(  u"DbENLancamento"_s,       u"999999999"_s,          u"LANCAMENTO"_s,       u"Código"_s);
    // clang-format on
    DbLCBBanco = CriaLookupBancario(
        PanelDados,
        {u"DbLCBBanco"_s, u"Select B.PK, B.CODIGOBANCO, B.DESCRICAO From BANCOS B Where ClausulaLookup"_s,
         u"B"_s, u"PK"_s, u"CODIGOBANCO"_s, u"DESCRICAO"_s, u"B.CODIGOBANCO;B.DESCRICAO"_s,
         u"Código;Descrição"_s},
        DataSource(), u"FK_BANCOS"_s);
    DbLCBBanco->Corvane()->Obrigatorio = true;
    DbLCBBanco->SetBotaoAdicional(true);
    // Opens the bank form on the key now in the record and hands its result back through pk. A
    // call that yields no valid result gives 0.
    DbLCBBanco->OnClickBtnAdicional = [this](QObject*, int& pk) {
        const QVariant r =
            ExecutaAbertura(u"AbreCadBancos"_s, this, {cds()->FieldByName(u"FK_BANCOS")->AsInteger()});
        pk = r.isValid() ? r.toInt() : 0;
    };
    AdicionaCampo(u"Banco"_s, DbLCBBanco);
    // clang-format off
    DbECAgencia          = c.Campo<TCvDbEditChar>( u"DbECAgencia"_s,          {},                      u"AGENCIA"_s,          u"Agência"_s);
    DbECConta            = c.Campo<TCvDbEditChar>( u"DbECConta"_s,            {},                      u"CONTA"_s,            u"Conta"_s);
    DbECCheque           = c.Campo<TCvDbEditChar>( u"DbECCheque"_s,           {},                      u"CHEQUE"_s,           u"Cheque"_s,     Obrigatorio);
    DbEDDataEmissao      = c.Campo<TCvDbEditDate>( u"DbEDDataEmissao"_s,      {},                      u"DATAEMISSAO"_s,      u"Emissão"_s,    Obrigatorio);
    DbEDDataParaDeposito = c.Campo<TCvDbEditDate>( u"DbEDDataParaDeposito"_s, {},                      u"DATAPARADEPOSITO"_s, u"Bom Para"_s,   Obrigatorio);
    DbENValor            = c.Campo<TCvDbEditNum>(  u"DbENValor"_s,            u"9.999.999.999.999,99"_s, u"VALOR"_s,          u"Valor"_s,      Obrigatorio);
    // clang-format on
    SemSinal({DbENValor});
    // These three texts, together with the bank, form the key that ChequeValido checks for
    // duplicates.
    for (TCvDbEditChar* e : {DbECAgencia, DbECConta, DbECCheque})
        e->SetMaxLength(20);

    // customers of the company or of its group
    DbLCBCliente = CriaLookupBancario(
        PanelDados,
        {u"DbLCBCliente"_s,
         u"Select E.PK, E.CODIGO, E.NOME From ENTIDADES E Where (E.FK_EMPRESAS = :FK_EMPRESAS or "
         "E.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and ClausulaLookup"_s,
         u"E"_s, u"PK"_s, u"CODIGO"_s, u"NOME"_s, u"E.CODIGO;E.NOME"_s, u"Código;Nome"_s},
        DataSource(), u"FK_ENTIDADES"_s);
    DbLCBCliente->SetBotaoAdicional(true);
    // Same exchange as for the bank: the current customer key goes in, the resulting key comes
    // back, and 0 means there was no result.
    DbLCBCliente->OnClickBtnAdicional = [this](QObject*, int& pk) {
        const QVariant r =
            ExecutaAbertura(u"AbreCadClientes"_s, this, {cds()->FieldByName(u"FK_ENTIDADES")->AsInteger()});
        pk = r.isValid() ? r.toInt() : 0;
    };
    AdicionaCampo(u"Cliente"_s, DbLCBCliente);
    // clang-format off
    DbECEmitente         = c.Campo<TCvDbEditChar>( u"DbECEmitente"_s,         {},                      u"EMITENTE"_s,         u"Emitente"_s);
    // clang-format on
    DbECEmitente->SetMaxLength(40);
    DbLCBHistorico = CriaLookupBancario(PanelDados,
                                        {u"DbLCBHistorico"_s,
                                         u"Select H.PK, H.CODIGOHISTORICO, H.DESCRICAO From HISTORICO H "
                                         u"Where (H.FK_EMPRESAS = :FK_EMPRESAS or "
                                         "H.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and ClausulaLookup"_s,
                                         u"H"_s, u"PK"_s, u"CODIGOHISTORICO"_s, u"DESCRICAO"_s,
                                         u"H.CODIGOHISTORICO;H.DESCRICAO"_s, u"Código;Descrição"_s},
                                        DataSource(), u"FK_HISTORICOS"_s);
    AdicionaCampo(u"Histórico"_s, DbLCBHistorico);
    // clang-format off
    DbECDescricaoHistorico = c.Campo<TCvDbEditChar>( u"DbECDescricaoHistorico"_s, {},                  u"DESCRICAOHISTORICO"_s, u"Descrição"_s);
    DbECNumeroControle     = c.Campo<TCvDbEditChar>( u"DbECNumeroControle"_s,     {},                  u"NUMEROCONTROLE"_s,     u"Número de Controle"_s);
    // clang-format on
    DbECDescricaoHistorico->SetMaxLength(40);
    DbECNumeroControle->SetMaxLength(20);

    // the origin of a cheque received by a settlement or an entity credit
    auto* origem = new QHBoxLayout;
    // Not bound to a field: MostraOrigem writes its text from two foreign keys of the cheque, so
    // it is read-only and takes no focus.
    ECOrigem = new QLineEdit(PanelDados);
    ECOrigem->setObjectName(u"ECOrigem"_s);
    ECOrigem->setReadOnly(true);
    ECOrigem->setFocusPolicy(Qt::NoFocus);
    BtnIr = new QPushButton(u"Ir"_s, PanelDados);
    BtnIr->setObjectName(u"BtnIr"_s);
    BtnManutHistCheque = new QPushButton(u"Manut. Hist. Cheque"_s, PanelDados);
    BtnManutHistCheque->setObjectName(u"BtnManutHistCheque"_s);
    origem->addWidget(ECOrigem, 1);
    origem->addWidget(BtnIr);
    origem->addStretch();
    origem->addWidget(BtnManutHistCheque);
    campos_->addRow(u"Origem"_s, origem);

    // the occurrences: only the entry's date and note are edited here
    cdsHistoricoCheque_ = std::make_unique<TCvClientDataSet>(u"cdsHistoricoCheque"_s, this);
    auto* fonteHistorico = new TDataSource(this);
    fonteHistorico->SetDataSet(cdsHistoricoCheque_.get());
    GBHistoricoCheque = new TCvGroupBoxDetalhe(PanelDados);
    GBHistoricoCheque->setObjectName(u"GBHistoricoCheque"_s);
    GBHistoricoCheque->setTitle(u"Histórico Cheque"_s);
    auto* gv = new QVBoxLayout(GBHistoricoCheque);
    TBarHistoricoCheque = new TCvToolBarDetalhe(GBHistoricoCheque);
    TBarHistoricoCheque->setObjectName(u"TBarHistoricoCheque"_s);
    CriaBotoesToolBarDetalhe(TBarHistoricoCheque);
    // Occurrences are neither added nor removed from this bar. The entry row is made by the
    // handler of the main include button, and the wider maintenance is reached through
    // BtnManutHistCheque.
    TBarHistoricoCheque->BotaoInclue->hide();
    TBarHistoricoCheque->BotaoExclue->hide();
    gv->addWidget(TBarHistoricoCheque);
    auto* linha = new QFormLayout;
    // A second field builder over the history's own data source and layout, so these two editors
    // write to the occurrence and not to the cheque.
    TCamposCadastro h(GBHistoricoCheque, linha, fonteHistorico);
    // clang-format off
    DbEDDataOcorrencia = h.Campo<TCvDbEditDate>( u"DbEDDataOcorrencia"_s, {}, u"DATAOCORRENCIA"_s, u"Data"_s,       Obrigatorio);
    DbMObservacao      = h.Campo<TCvDbMemo>(     u"DbMObservacao"_s,      {}, u"OBSERVACAO"_s,     u"Observação"_s);
    // clang-format on
    DbMObservacao->setMaximumHeight(60);
    gv->addLayout(linha);
    GridHistoricoCheque = new TCvDbGrid(GBHistoricoCheque);
    GridHistoricoCheque->setObjectName(u"GridHistoricoCheque"_s);
    GridHistoricoCheque->SetDataSource(fonteHistorico);
    GridHistoricoCheque->SetColunas(std::vector<TColunaDbGrid>{{u"DATAOCORRENCIA"_s, u"Data"_s},
                                                               {u"DESCRICAOSTATUSCHEQUE"_s, u"Ocorrência"_s},
                                                               {u"CONTACORRENTEDEPOSITO"_s, u"Conta"_s},
                                                               {u"NOMEBANCO"_s, u"Banco"_s},
                                                               {u"NOMEAGENCIA"_s, u"Agência"_s}});
    gv->addWidget(GridHistoricoCheque);
    campos_->addRow(GBHistoricoCheque);
    TBarHistoricoCheque->DataSet = cdsHistoricoCheque_.get();
    TBarHistoricoCheque->Grid = GridHistoricoCheque;
    // FK_CONTROLECHEQUE of an occurrence holds the PK of its cheque. The include handler below
    // fills the same link by hand, because it appends the entry row without going through this
    // bar.
    TBarHistoricoCheque->FieldMaster = u"PK"_s;
    TBarHistoricoCheque->FieldLink = u"FK_CONTROLECHEQUE"_s;
    TBarHistoricoCheque->Generator = u"G_HISTORICOCHEQUE"_s;
    TBarHistoricoCheque->AceitaRepetidos = true;
    TBarHistoricoCheque->SetToolBarMaster(ToolBar);
    TBarHistoricoCheque->SetCampoChave(DbEDDataOcorrencia);
    // With the grid disabled the user cannot click to another occurrence while one is being
    // edited. Returning to consultation enables it again and reassesses the change button for the
    // current row.
    TBarHistoricoCheque->OnAfterModoEdicao = [this](QObject*) { GridHistoricoCheque->setEnabled(false); };
    TBarHistoricoCheque->OnAfterModoConsulta = [this](QObject*) {
        GridHistoricoCheque->setEnabled(true);
        HabilitaAlteraHistorico();
    };
    // "Altera" follows the current occurrence as the rows move
    connect(fonteHistorico, &TDataSource::DataChange, this, [this](TField* campo) {
        if (!campo) HabilitaAlteraHistorico();
    });
    // only the entry occurrence is changed here
    TBarHistoricoCheque->BotaoAltera->OnClick = [this](TCvCustomButtonDetalhe* b) {
        if (!cdsHistoricoCheque_->Active() || cdsHistoricoCheque_->IsEmpty() ||
            cdsHistoricoCheque_->FieldByName(u"FK_STATUSCHEQUE")->AsInteger() != scEntrada) {
            b->InterrompeProcesso();
            return;
        }
        MontaListaOcorrencias();
    };
    DbEDDataOcorrencia->SetOnValida([this](QObject*, bool& lValido) { ValidaDataOcorrencia(lValido); });

    // validations of the cheque
    DbENLancamento->SetOnValida([this](QObject*, bool& lValido) {
        const QString codigo = QString::number(qint64(DbENLancamento->AsFloat()));
        const QString condicao = u"FK_EMPRESAS = %1 and PK <> %2"_s.arg(EmpresaAtual()).arg(cds()->PegaPk());
        if (ExisteRegistro(u"CONTROLECHEQUE"_s, u"LANCAMENTO"_s, codigo, condicao, QString(), nullptr,
                           false)) {
            MensagemComponente(u"Código já existe"_s, 1, 2);
            lValido = false;
        }
    });
    // ChequeValido stands first so that it runs even when lValido is already false, and the &&
    // keeps an earlier refusal from being turned back into an acceptance. The three text fields
    // below follow the same pattern, since a change to any part of the key can create a duplicate.
    DbLCBBanco->SetOnValida([this](QObject*, bool& lValido) { lValido = ChequeValido() && lValido; });
    for (TCvDbEditChar* e : {DbECAgencia, DbECConta, DbECCheque})
        e->SetOnValida([this](QObject*, bool& lValido) { lValido = ChequeValido() && lValido; });
    // The two dates are compared only when both are filled, and equal dates pass. With an issue
    // date of 10 March, a deposit on 10 March is accepted and one on 9 March is refused.
    DbEDDataParaDeposito->SetOnValida([this](QObject*, bool& lValido) {
        const TDateTime emissao = DbEDDataEmissao->AsDate();
        const TDateTime deposito = DbEDDataParaDeposito->AsDate();
        if (emissao != DataVazia && deposito != DataVazia && deposito < emissao) {
            MensagemComponente(u"Data para depósito, não pode ser inferior a data de Emissão"_s, 1, 2);
            lValido = false;
        }
    });

    // the chosen customer names the cheque, and its drawer while none is typed; the chosen bank
    // shows its code
    connect(DataSource(), &TDataSource::DataChange, this, [this](TField* f) {
        if (!f) MostraOrigem();
    });

    cds()->SetIndexFieldNames(u"LANCAMENTO"_s);
    ToolBar->SetCampoChave(DbENLancamento);
    // Names of the query parameters. The value of FK_EMPRESAS is set in PreparaParametros.
    Parametros = {u"TipoSelect"_s, u"PK"_s, u"FK_EMPRESAS"_s};
    ToolBar->CamposPesquisa = u"LANCAMENTO|Lançamento;DATAEMISSAO|Emissão;DATAPARADEPOSITO|Bom Para;"
                              "NUMEROCONTROLE|Número de Controle;CHEQUE|Cheque;VALOR|Valor;EMITENTE|Emitente;"
                              "NomeCliente|Cliente;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->SetTabelaNumeroAutomatica(u"CONTROLE CHEQUES"_s);
    ToolBar->Generator = u"G_CONTROLECHEQUE"_s;
    Grid->SetColunas(std::vector<TColunaDbGrid>{{u"LANCAMENTO"_s, u"Lcto"_s},
                                                {u"DATAEMISSAO"_s, u"Emissão"_s},
                                                {u"DATAPARADEPOSITO"_s, u"Bom Para"_s},
                                                {u"CODIGOBANCO"_s, u"Banco"_s},
                                                {u"CHEQUE"_s, u"Cheque"_s},
                                                {u"VALOR"_s, u"Valor"_s},
                                                {u"NUMEROCONTROLE"_s, u"Controle"_s},
                                                {u"EMITENTE"_s, u"Emitente"_s},
                                                {u"NOMECLIENTE"_s, u"Nome Cliente"_s},
                                                {u"DESCRICAOHISTORICO"_s, u"Descrição Históricos"_s}});

    // a new cheque enters the history with its entry occurrence
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        if (cds()->State() != dsInsert) return;
        // Read once, so the issue date, the deposit date and the entry occurrence agree even if
        // midnight passes during the handler.
        const TDateTime hoje = Date();
        cds()->FieldByName(u"FK_EMPRESAS")->SetAsInteger(EmpresaAtual());
        cds()->FieldByName(u"DATAEMISSAO")->SetAsDateTime(hoje);
        cds()->FieldByName(u"DATAPARADEPOSITO")->SetAsDateTime(hoje);
        int pk = 0;
        try {
            // Zero, from a missing data access or a failed read, leaves PK unset in the new row
            // instead of storing 0 as a key.
            pk = ToolBar->AcessoDados() ? ToolBar->AcessoDados()->LeGenerator(u"G_HISTORICOCHEQUE"_s) : 0;
        } catch (const std::exception&) {
            pk = 0; // the database gives the key on insert
        }
        cdsHistoricoCheque_->Append();
        if (pk != 0) cdsHistoricoCheque_->FieldByName(u"PK")->SetAsInteger(pk);
        cdsHistoricoCheque_->FieldByName(u"FK_CONTROLECHEQUE")->SetAsInteger(cds()->PegaPk());
        cdsHistoricoCheque_->FieldByName(u"FK_STATUSCHEQUE")->SetAsInteger(scEntrada);
        // The description belongs to the status and is filled by hand, so the grid can name the
        // new occurrence before anything is read back from the database.
        DefineCampoLeitura(cdsHistoricoCheque_->FindField(u"DESCRICAOSTATUSCHEQUE"),
                           NomeStatusCheque(scEntrada));
        cdsHistoricoCheque_->FieldByName(u"DATAOCORRENCIA")->SetAsDateTime(hoje);
        // Posting returns the history to browse state, which HabilitaAlteraHistorico requires
        // before it offers the entry for change.
        cdsHistoricoCheque_->Post();
    };
    // The mode decides both whether the origin's fields are locked and whether the entry can be
    // changed, so both are worked out again on entering edition and, below, on returning to
    // consultation.
    ToolBar->OnAfterModoEdicao = [this](QObject*) {
        MostraOrigem();
        HabilitaAlteraHistorico();
    };
    ToolBar->OnAfterModoConsulta = [this](QObject*) {
        MostraOrigem();
        HabilitaAlteraHistorico();
    };
    ToolBar->OnAfterShow = [this](QObject*) { MostraOrigem(); };
    // "Imprime" opens the cheques report selection
    ToolBar->BotaoImprime->OnClick = [this](TCustomButton* b) {
        ExecutaAbertura(u"AbreSelRelControleCheques"_s, this);
        b->InterrompeProcesso();
    };

    // Works on a cheque that is not being edited, since the other form receives just its key and
    // would not see pending values. The record is then loaded again, so that the occurrences shown
    // here match what is stored.
    connect(BtnManutHistCheque, &QPushButton::clicked, this, [this] {
        if (!cds()->Active() || cds()->IsEmpty() || cds()->EmEdicao()) return;
        AbreCadHistoricoCheque(this, cds()->PegaPk(), EmpresaAtual(), false);
        ToolBar->RecarregaRegistroAtual();
        MostraOrigem();
    });
    // The credit is tried before the settlement, the same precedence MostraOrigem uses for the
    // text and the button, so the form opened is the one named on screen. A null key and a key of
    // 0 both count as no origin.
    connect(BtnIr, &QPushButton::clicked, this, [this] {
        if (!cds()->Active() || cds()->IsEmpty() || cds()->EmEdicao()) return;
        const TField* credito = cds()->FieldByName(u"FK_CREDITOSENTIDADES");
        const TField* baixa = cds()->FieldByName(u"FK_BAIXAPAGARRECEBER");
        if (!credito->IsNull() && credito->AsInteger() != 0)
            ExecutaAbertura(u"AbreCadCreditosEntidades"_s, this, {u"C"_s, credito->AsInteger()});
        else if (!baixa->IsNull() && baixa->AsInteger() != 0)
            ExecutaAbertura(u"AbreCadBaixaTitulosReceber"_s, this, {baixa->AsInteger()});
    });
    resize(720, 860);
}

TCadControleCheque::~TCadControleCheque() {
    // Detaches the history from the cheque dataset while both still exist. The history is a member
    // of this class and is destroyed before the base class part.
    cdsHistoricoCheque_->SetDataSetField(nullptr);
}

// The base prepares its parameters first and the company is set afterwards. The customer and
// history lookups have their own parameters, used by the :FK_EMPRESAS and :FK_GRUPOEMPRESAS in
// their SQL.
void TCadControleCheque::PreparaParametros() {
    TCadastroBase::PreparaParametros();
    if (TParam* p = cds()->Params().FindParam(u"FK_EMPRESAS")) p->SetAsInteger(EmpresaAtual());
    for (TCvDbLookupComboBox* l : {DbLCBCliente, DbLCBHistorico}) {
        // the rows of the company and those of its group
        TParams& p = l->Params();
        for (const auto& [nome, valor] :
             {std::pair{u"FK_EMPRESAS"_s, EmpresaAtual()},
              std::pair{u"FK_GRUPOEMPRESAS"_s, Ambiente ? Ambiente->PkGrupoEmpresas : 0}}) {
            // A lookup may not have the parameter yet, so it is created when absent and merely
            // updated on later calls. Without an Ambiente both values are 0.
            TParam* x = p.FindParam(nome);
            if (!x) x = &p.CreateParam(ftInteger, nome);
            x->SetAsInteger(valor);
        }
    }
}

// Attaches the change handlers to the dataset's fields, passing over a field the dataset does not
// have, and then links the history.
void TCadControleCheque::AposAbrir() {
    if (TField* f = cds()->FindField(u"FK_ENTIDADES"))
        f->OnChange = [this](TField& c) { ClienteEscolhido(c); };
    if (TField* f = cds()->FindField(u"FK_BANCOS"))
        f->OnChange = [this](TField& c) {
            // Outside edition nothing is written to the record. While editing, clearing the bank
            // looks up key 0, which gives an invalid value and so leaves no code of the former
            // bank on show.
            if (!cds()->EmEdicao()) return;
            DefineCampoLeitura(cds()->FindField(u"CODIGOBANCO"),
                               LeColuna(u"Select B.CODIGOBANCO From BANCOS B Where B.PK = :PK"_s,
                                        c.IsNull() ? 0 : c.AsInteger()));
        };
    LigaDetalhe(*cdsHistoricoCheque_, *cds(), u"QHistoricoCheques");
    // Date and then PK is also the order in which MontaListaOcorrencias sorts its pairs, so the
    // grid and the date check agree on which occurrence comes next. Change both together.
    if (cdsHistoricoCheque_->Active()) cdsHistoricoCheque_->SetIndexFieldNames(u"DATAOCORRENCIA;PK"_s);
    MostraOrigem();
}

// Handler of FK_ENTIDADES, hooked in AposAbrir; it acts only while the cheque is being edited.
void TCadControleCheque::ClienteEscolhido(TField& Campo) {
    if (!cds()->EmEdicao()) return;
    // the chosen customer names the cheque, and its drawer while none is typed
    const QVariant nome = LeColuna(u"Select E.NOME From ENTIDADES E Where E.PK = :PK"_s,
                                   Campo.IsNull() ? 0 : Campo.AsInteger());
    TField* emitente = cds()->FieldByName(u"EMITENTE");
    // A drawer already present is kept, including one filled from an earlier choice: picking
    // customer A on a blank drawer writes A's name, and switching to B then changes NOMECLIENTE
    // but not EMITENTE.
    if (nome.isValid() && emitente->AsString().trimmed().isEmpty()) emitente->SetAsString(nome.toString());
    DefineCampoLeitura(cds()->FindField(u"NOMECLIENTE"), nome);
}

// Derives the origin text, the two buttons and the locked fields from the current record and mode.
// It stores nothing, so it can be called again whenever either may have changed.
void TCadControleCheque::MostraOrigem() {
    const bool ativo = cds()->Active() && !cds()->IsEmpty();
    // A missing field, a null and a stored 0 all come out as 0, meaning no such origin.
    const auto chave = [this](const char16_t* nome) {
        const TField* f = cds()->FindField(QString::fromUtf16(nome));
        return f && !f->IsNull() ? f->AsInteger() : 0;
    };
    const bool credito = ativo && chave(u"FK_CREDITOSENTIDADES") != 0;
    const bool baixa = ativo && chave(u"FK_BAIXAPAGARRECEBER") != 0;
    // If both keys are filled the credit wins, and the opening name chosen below follows the same
    // choice.
    ECOrigem->setText(credito ? u"Credito Entidade"_s : baixa ? u"Baixa Receber"_s : QString());
    const bool edicao = cds()->EmEdicao();
    const QString abertura = credito ? u"AbreCadCreditosEntidades"_s : u"AbreCadBaixaTitulosReceber"_s;
    // The button also needs its target form to be registered. With no origin the settlement name
    // is still the one chosen above, but the test on credito and baixa keeps the button off.
    BtnIr->setEnabled(!edicao && (credito || baixa) && AberturaRegistrada(abertura));
    BtnManutHistCheque->setEnabled(!edicao && ativo);
    // what the origin gave the cheque stays as it came
    const bool travado = edicao && (credito || baixa);
    // The controls are touched only during edition; in consultation their state is left as it was.
    // A cheque with no origin has them enabled again, which undoes a lock left by a previous
    // record.
    for (QWidget* w : {static_cast<QWidget*>(DbENValor), static_cast<QWidget*>(DbEDDataEmissao),
                       static_cast<QWidget*>(DbLCBCliente)})
        if (edicao) w->setEnabled(!travado);
}

// Tells whether bank, agency, account and cheque number are still free within the company. It is
// called from the validation of each of these four fields and shows the message itself.
bool TCadControleCheque::ChequeValido() {
    if (!cds()->Active() || !cds()->EmEdicao()) return true;
    const TField* banco = cds()->FieldByName(u"FK_BANCOS");
    const QString agencia = DbECAgencia->text().trimmed();
    const QString conta = DbECConta->text().trimmed();
    const QString cheque = DbECCheque->text().trimmed();
    // An incomplete key cannot be compared, so it passes for now; the check takes effect when the
    // last of the four parts is filled.
    if (banco->IsNull() || banco->AsInteger() == 0 || agencia.isEmpty() || conta.isEmpty() ||
        cheque.isEmpty())
        return true;
    // Both sides are trimmed, so stored padding does not hide a duplicate: a stored "123 " matches
    // a typed "123". Excluding the record's own PK lets an existing cheque be validated without
    // colliding with itself.
    auto ds = CriaConsultaGenerica(
        u"Select C.PK From CONTROLECHEQUE C Where C.FK_EMPRESAS = :FK_EMPRESAS and C.FK_BANCOS = :FK_BANCOS "
        "and trim(C.AGENCIA) = :AGENCIA and trim(C.CONTA) = :CONTA and trim(C.CHEQUE) = :CHEQUE and C.PK <> :PK"_s,
        {{u"FK_EMPRESAS"_s, EmpresaAtual()},
         {u"FK_BANCOS"_s, banco->AsInteger()},
         {u"AGENCIA"_s, agencia},
         {u"CONTA"_s, conta},
         {u"CHEQUE"_s, cheque},
         {u"PK"_s, cds()->PegaPk()}});
    ds->Open();
    if (ds->Active() && !ds->IsEmpty()) {
        MensagemComponente(u"Cheque já cadastrado."_s, 1, 2);
        return false;
    }
    return true;
}

// Keeps the entry between the cheque's issue date and the next occurrence, both limits included.
// An empty date is not judged here, and lValido is only ever set to false, so an earlier refusal
// stands.
void TCadControleCheque::ValidaDataOcorrencia(bool& lValido) {
    if (!cdsHistoricoCheque_->Active()) return;
    const TDateTime data = DbEDDataOcorrencia->AsDate();
    if (data == DataVazia) return;
    const TField* emissao = cds()->FieldByName(u"DATAEMISSAO");
    if (!emissao->IsNull() && data < emissao->AsDateTime()) {
        MensagemComponente(u"Data menor que Data de Emissão"_s, 1, 2);
        lValido = false;
        return;
    }
    // the list taken when the change began: the second occurrence in order bounds the entry
    if (ocorrencias_.size() > 1 && data > ocorrencias_[1].first) {
        MensagemComponente(u"Data maior que a próxima ocorrência"_s, 1, 2);
        lValido = false;
    }
}

void TCadControleCheque::HabilitaAlteraHistorico() {
    // while the cheque is included or changed, and the history is not itself being edited: only
    // the entry occurrence (status 1) can be changed here
    const TCvClientDataSet& h = *cdsHistoricoCheque_;
    const bool chequeEmEdicao = ToolBar->Estado == 1 || ToolBar->Estado == 2;
    // The order of the tests matters: the status is read only once the history is known to be open
    // and to have a row.
    const bool entrada = h.Active() && !h.IsEmpty() && h.State() == dsBrowse &&
                         h.FieldByName(u"FK_STATUSCHEQUE")->AsInteger() == scEntrada;
    TBarHistoricoCheque->BotaoAltera->setEnabled(chequeEmEdicao && !TBarHistoricoCheque->EditandoDetalhe && entrada);
}

// Takes a copy of each occurrence's date and key, replacing the list from any earlier change. With
// the history closed the list stays empty, which means no upper limit.
void TCadControleCheque::MontaListaOcorrencias() {
    ocorrencias_.clear();
    if (!cdsHistoricoCheque_->Active()) return;
    cdsHistoricoCheque_->PercorreRegistros(true, [this](bool&) {
        ocorrencias_.emplace_back(cdsHistoricoCheque_->FieldByName(u"DATAOCORRENCIA")->AsDateTime(),
                                  cdsHistoricoCheque_->FieldByName(u"PK")->AsInteger());
    });
    // Pairs compare by date first and by PK when dates are equal, so two occurrences on the same
    // day have a fixed order.
    std::sort(ocorrencias_.begin(), ocorrencias_.end());
}

// Creates a new form on each call and leaves showing it, and the result, to AbreCadastro.
int AbreCadControleCheque(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadControleCheque(Owner), Pk);
}
