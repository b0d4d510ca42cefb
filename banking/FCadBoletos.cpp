/*
 * Builds the form where a company's boletos are typed, numbered, changed and printed, as one
 * master record with two nested lists: the instalments it charges and its status history. The
 * constructor binds the controls and hangs the rules on events, and the field handlers go on after
 * the dataset opens, when its fields exist. Instalments flow upwards: choosing one fills its
 * columns and the customer, storing it sums the value, and the value feeds the discount. On
 * saving, the toolbar's last check decides whether a number is needed, and the access object draws
 * it inside the transaction; a rollback puts the former number back. The remembered "previous"
 * values tell a real change from a field merely left again, so they have to be refreshed when
 * editing begins.
 */
#include "banking/FCadBoletos.h"

#include "banking/LibBoletos.h"

#include "banking/LibChequesRecebidos.h"
#include "framework/LibAberturas.h"
#include "collection/CobrancaPorBanco.h"
#include "collection/DMEmissaoBoletos.h"
#include "components/LibFuncoesControls.h"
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
#include "framework/LibDMLumetra.h"
#include "framework/LibFuncoesClient.h"
#include "components/LibCadastrosBancarios.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Company 0 stands for no loaded environment; the queries then filter by a company key of 0
// instead of failing on a null pointer.
int EmpresaAtual() {
    return Ambiente ? Ambiente->PkEmpresa : 0;
}

// Text that is empty or not a number turns into 0, which AplicaDiasVencimento takes as no rule for
// that date.
int DiasConfig(const QString& chave) {
    return ConfigFinanBoleto(chave).toInt();
}

// Accepts the null pointer FindField gives for an absent column, so a missing field and a null one
// both read as the empty date. The date checks rely on that to skip what was not filled in.
TDateTime DataDe(const TField* f) {
    return f && !f->IsNull() ? f->AsDateTime() : DataVazia;
}

// An absent or null amount counts as zero, which lets sums and comparisons run without testing the
// fields first.
Currency ValorDe(const TField* f) {
    return f && !f->IsNull() ? f->AsCurrency() : Currency();
}

// Key 0 means "none" throughout the form: no account, no wallet, no status. The callers compare
// with 0 instead of testing for null.
int ChaveDe(const TField* f) {
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

} // namespace

// The toolbar's way to the server, with the draw of the nosso número put between the beginning
// of the save's transaction and the apply: a save that fails rolls the draw back with it.
class TAcessoDadosBoletos : public TCvAcessoDados {
public:
    // Keeps a reference to the form, which in turn owns this object through acesso_, so it must
    // not be handed to anything that outlives the form.
    explicit TAcessoDadosBoletos(TCadBoletos& form) : form_(form) {}
    bool AbreTipoSelect(TClientDataSet& ds, TModoAbertura Modo, int Pk) override {
        return Base()->AbreTipoSelect(ds, Modo, Pk);
    }
    QString PegaSql(TClientDataSet& ds) override { return Base()->PegaSql(ds); }
    void AbreComando(TClientDataSet& d, TClientDataSet& o, const QString& c) override {
        Base()->AbreComando(d, o, c);
    }
    void IniciaTransacao(TClientDataSet& ds) override { Base()->IniciaTransacao(ds); }
    // The number has to be in the record before the changes are sent, or the row would be stored
    // without it. An exception from the draw leaves here before the apply, so nothing of the
    // boleto is written. The call may repeat within a save: the flags NumeraNaTransacao consumes
    // make later calls do nothing.
    int AplicaAlteracoes(TClientDataSet& ds) override {
        form_.NumeraNaTransacao();
        return Base()->AplicaAlteracoes(ds);
    }
    void CommitTransacao(TClientDataSet& ds) override { Base()->CommitTransacao(ds); }
    void RollBackTransacao(TClientDataSet& ds) override { Base()->RollBackTransacao(ds); }
    int LeGenerator(const QString& g) override { return Base()->LeGenerator(g); }
    bool NumeracaoAutomatica(const QString& t) override { return Base()->NumeracaoAutomatica(t); }

private:
    // Looked up at each call rather than kept, so the form can be built before a default access
    // exists. With none registered, the call ends in an exception with a readable message instead
    // of a null dereference.
    static TCvAcessoDados* Base() {
        TCvAcessoDados* a = AcessoDadosPadrao();
        if (!a) throw Exception(u"Sem conexão com o servidor."_s);
        return a;
    }
    TCadBoletos& form_;
};

// The order matters: a list's dataset and source come before the lookups and grid bound to them,
// and the controls come before the checks and toolbar events that capture them. Nothing here
// touches the fields of the datasets, since they are not open yet; that is left to AposAbrir.
TCadBoletos::TCadBoletos(QWidget* owner)
    : TCadastroBase(owner, u"CadBoletos"_s, u"Cadastro de Boletos"_s, u"DmCadBoletos"_s, u"dspCadBoletos"_s) {
    ToolBar->setObjectName(u"TBarBoletos"_s);
    TCamposCadastro c = Campos();
    // clang-format off
    DbECNossoNumero       = c.Campo<TCvDbEditChar>(u"DbECNossoNumero"_s,       {}, u"NOSSONUMERO"_s,       u"Nosso Número"_s);
    DbECDigitoVerificador = c.Campo<TCvDbEditChar>(u"DbECDigitoVerificador"_s, {}, u"DIGITOVERIFICADOR"_s, u"Dígito"_s);
    // clang-format on

    // the company's active accounts with an active wallet; a stored account always shows
    DbLCBContaCorrente = CriaLookupBancario(
        PanelDados,
        {u"DbLCBContaCorrente"_s,
         u"Select C.PK, C.CONTACORRENTE, B.CODIGOBANCO || ' - ' || A.CODIGOAGENCIA || ' - ' || A.NOMEAGENCIA "
         u"as "
         "DESCRICAO From CONTACORRENTE C left join AGENCIAS A on A.PK = C.FK_AGENCIAS left join BANCOS B on "
         "B.PK "
         "= A.FK_BANCOS Where C.FK_EMPRESAS = :FK_EMPRESAS <<and C.ATIVO = 'S' and exists (select 1 from "
         "CARTEIRASCONTACORRENTE W where W.FK_CONTACORRENTE = C.PK and W.ATIVO = 'S')>> and ClausulaLookup"_s,
         u"C;A;B"_s, u"PK"_s, u"CONTACORRENTE"_s, u"DESCRICAO"_s, u"C.CONTACORRENTE;B.CODIGOBANCO"_s,
         u"Conta;Banco"_s},
        DataSource(), u"FK_CONTACORRENTE"_s);
    // Set by hand because the lookups are made without the Obrigatorio flag that the plain fields
    // take as an argument.
    DbLCBContaCorrente->Corvane()->Obrigatorio = true;
    auto* conta = new QHBoxLayout;
    conta->addWidget(DbLCBContaCorrente, 1);
    // Not bound to a field: MostraBancoAgencia writes its text from a query. Read-only and without
    // focus, it stays out of the tab order between account and wallet.
    ECBancoAgencia = new QLineEdit(PanelDados);
    ECBancoAgencia->setObjectName(u"ECBancoAgencia"_s);
    ECBancoAgencia->setReadOnly(true);
    ECBancoAgencia->setFocusPolicy(Qt::NoFocus);
    conta->addWidget(ECBancoAgencia, 2);
    campos_->addRow(u"Conta Corrente"_s, conta);
    // the account's active wallets
    DbLCBCarteira = CriaLookupBancario(PanelDados,
                                       {u"DbLCBCarteira"_s,
                                        u"Select W.PK, W.CODIGO, W.GERANUMEROBOLETO From "
                                        u"CARTEIRASCONTACORRENTE W Where <<W.FK_CONTACORRENTE = "
                                        ":iPkContaCorrente and W.ATIVO = 'S' and>> ClausulaLookup"_s,
                                        u"W"_s, u"PK"_s, u"CODIGO"_s, u"GERANUMEROBOLETO"_s, u"W.CODIGO"_s,
                                        u"Carteira"_s},
                                       DataSource(), u"FK_CARTEIRASCONTACORRENTE"_s);
    DbLCBCarteira->Corvane()->Obrigatorio = true;
    AdicionaCampo(u"Carteira"_s, DbLCBCarteira);
    // clang-format off
    DbECNumeroDocumento = c.Campo<TCvDbEditChar>(u"DbECNumeroDocumento"_s, {},                         u"NUMERODOCUMENTO"_s, u"Número Documento"_s, Obrigatorio);
    // Filled by ParcelaEscolhida from the instalment's title, not typed; AjustaControles disables
    // it during editing.
    DbECCliente         = c.Campo<TCvDbEditChar>(u"DbECCliente"_s,         {},                         u"NOMECLIENTE"_s,     u"Cliente"_s);
    DbEDEmissao         = c.Campo<TCvDbEditDate>(u"DbEDEmissao"_s,         {},                         u"EMISSAO"_s,         u"Emissão"_s,          Obrigatorio);
    DbEDVencimento      = c.Campo<TCvDbEditDate>(u"DbEDVencimento"_s,      {},                         u"VENCIMENTO"_s,      u"Vencimento"_s,       Obrigatorio);
    // Holds the sum of the instalments' VALORTOTAL, written by RecalculaValor. It is disabled
    // during editing so that the total cannot drift from the list.
    DbENValor           = c.Campo<TCvDbEditNum>( u"DbENValor"_s,           u"9.999.999.999.999,99"_s,  u"VALOR"_s,           u"Valor"_s);
    DbENValorAbatimento = c.Campo<TCvDbEditNum>( u"DbENValorAbatimento"_s, u"9.999.999.999.999,99"_s,  u"VALORABATIMENTO"_s, u"Abatimento"_s);
    DbENPercDesconto    = c.Campo<TCvDbEditNum>( u"DbENPercDesconto"_s,    u"999,99"_s,                u"PERCDESCONTO"_s,    u"% Desc."_s);
    DbENValorDesconto   = c.Campo<TCvDbEditNum>( u"DbENValorDesconto"_s,   u"9.999.999.999.999,99"_s,  u"VALORDESCONTO"_s,   u"Valor Desconto"_s);
    DbEDLimiteDesconto  = c.Campo<TCvDbEditDate>(u"DbEDLimiteDesconto"_s,  {},                         u"LIMITEDESCONTO"_s,  u"Limite Desconto"_s);
    DbENPercMulta       = c.Campo<TCvDbEditNum>( u"DbENPercMulta"_s,       u"999,99"_s,                u"PERCMULTA"_s,       u"% Multa"_s);
    DbEDDataMulta       = c.Campo<TCvDbEditDate>(u"DbEDDataMulta"_s,       {},                         u"DATAMULTA"_s,       u"Data Multa"_s);
    DbENPercMora        = c.Campo<TCvDbEditNum>( u"DbENPercMora"_s,        u"999,99"_s,                u"PERCMORA"_s,        u"% Mora"_s);
    DbEDDataMora        = c.Campo<TCvDbEditDate>(u"DbEDDataMora"_s,        {},                         u"DATAMORA"_s,        u"Data Mora"_s);
    // clang-format on
    SemSinal({DbENValor, DbENValorAbatimento, DbENPercDesconto, DbENValorDesconto, DbENPercMulta, DbENPercMora});
    // the bank instructions of the account's bank
    for (int i = 0; i < 4; ++i) {
        // The index runs from 0 to 3 while names and columns run from 1 to 4: i = 0 gives
        // DbLCBInstrucao1 on FK_INSTRUCOESCNAB1. The list is narrowed by iCodigoBanco, which
        // ContaEscolhida sets from the chosen account.
        DbLCBInstrucao[i] = CriaLookupBancario(PanelDados,
                                               {u"DbLCBInstrucao%1"_s.arg(i + 1),
                                                u"Select I.PK, I.CODIGO, I.DESCRICAO From INSTRUCOESCNAB I "
                                                u"Where <<I.CODIGOBANCO = :iCodigoBanco and>> "
                                                "ClausulaLookup"_s,
                                                u"I"_s, u"PK"_s, u"CODIGO"_s, u"DESCRICAO"_s,
                                                u"I.CODIGO;I.DESCRICAO"_s, u"Código;Descrição"_s},
                                               DataSource(), u"FK_INSTRUCOESCNAB%1"_s.arg(i + 1));
        AdicionaCampo(u"Instrução %1"_s.arg(i + 1), DbLCBInstrucao[i]);
    }
    DbMInstrucoesAdicionais = c.Campo<TCvDbMemo>(u"DbMInstrucoesAdicionais"_s, {}, u"INSTRUCOESADICIONAIS"_s,
                                                 u"Instruções Adicionais"_s);
    DbMInstrucoesAdicionais->setMaximumHeight(50);
    // A computed figure without a field of its own: MostraValorLiquido works it out again whenever
    // the record changes.
    ECValorLiquido = new QLineEdit(PanelDados);
    ECValorLiquido->setObjectName(u"ECValorLiquido"_s);
    ECValorLiquido->setReadOnly(true);
    ECValorLiquido->setFocusPolicy(Qt::NoFocus);
    AdicionaCampo(u"Valor Líquido Recebido"_s, ECValorLiquido);
    BtnCopiarLinhaDigitavel = new QPushButton(u"Copiar Linha Digitável"_s, PanelDados);
    BtnCopiarLinhaDigitavel->setObjectName(u"BtnCopiarLinhaDigitavel"_s);
    campos_->addRow(QString(), BtnCopiarLinhaDigitavel);

    // the instalments
    cdsParcelas_ = std::make_unique<TCvClientDataSet>(u"cdsParcelas"_s, this);
    // One source serves the lookups and the grid, so the row being typed and the row shown in the
    // grid are the same. The form is its parent and deletes it.
    auto* fonteParcelas = new TDataSource(this);
    fonteParcelas->SetDataSet(cdsParcelas_.get());
    GBParcelas = new TCvGroupBoxDetalhe(PanelDados);
    GBParcelas->setObjectName(u"GBParcelas"_s);
    GBParcelas->setTitle(u"Parcelas"_s);
    auto* gp = new QVBoxLayout(GBParcelas);
    TBarParcelas = new TCvToolBarDetalhe(GBParcelas);
    TBarParcelas->setObjectName(u"TBarParcelas"_s);
    CriaBotoesToolBarDetalhe(TBarParcelas);
    gp->addWidget(TBarParcelas);
    auto* lp = new QFormLayout;
    // The type typed here narrows the instalment lookup beside it: its OnChange, attached in
    // AposAbrir, passes the key on as iFK_TipoDocumento.
    DbLCBTipoDocumento = CriaLookupBancario(
        GBParcelas,
        {u"DbLCBTipoDocumento"_s,
         u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPODOCUMENTO T Where ClausulaLookup"_s, u"T"_s, u"PK"_s,
         u"CODIGO"_s, u"DESCRICAO"_s, u"T.CODIGO;T.DESCRICAO"_s, u"Código;Descrição"_s},
        fonteParcelas, u"FK_TIPODOCUMENTO"_s);
    lp->addRow(u"Tipo Documento"_s, DbLCBTipoDocumento);
    // open receivable instalments of the company without an open boleto, or this boleto's own
    DbLCBParcela = CriaLookupBancario(
        GBParcelas,
        {u"DbLCBParcela"_s,
         u"Select P.PK, P.DOCUMENTOPARCELA, E.NOME From PARCPAGARRECEBER P join TITULOPAGARRECEBER T on T.PK "
         u"= "
         "P.FK_TITULOPAGARRECEBER left join ENTIDADES E on E.PK = T.FK_ENTIDADES Where T.FK_EMPRESAS = "
         ":FK_EMPRESAS and T.PAGARRECEBER = 'R' <<and coalesce(T.FK_TIPODOCUMENTO, 0) = :iFK_TipoDocumento "
         "and ((coalesce(P.VALOREMABERTOPARCELA, 0) <> 0 and (select S.FK_STATUS from "
         "PROC_STATUSATUALPARCTITULO(P.PK) S) not in (2, 7, 8, 9, 10, 11) and (select SB.FK_STATUS from "
         "P_STATUSBOLETOPARCELA(P.PK) SB) in (0, 4, 5)) or exists (select 1 from BOLETOPARCPAGARRECEBER BP "
         "where BP.FK_PARCPAGARRECEBER = P.PK and BP.FK_BOLETOS = :iFK_Boletos))>> and ClausulaLookup"_s,
         u"P;T;E"_s, u"PK"_s, u"DOCUMENTOPARCELA"_s, u"NOME"_s, u"P.DOCUMENTOPARCELA;E.NOME"_s,
         u"Documento;Cliente"_s},
        fonteParcelas, u"FK_PARCPAGARRECEBER"_s);
    DbLCBParcela->Corvane()->Obrigatorio = true;
    lp->addRow(u"Parcela"_s, DbLCBParcela);
    gp->addLayout(lp);
    GridParcelas = new TCvDbGrid(GBParcelas);
    GridParcelas->setObjectName(u"GridParcelas"_s);
    GridParcelas->SetDataSource(fonteParcelas);
    GridParcelas->SetColunas(std::vector<TColunaDbGrid>{{u"DOCUMENTOPARCELA"_s, u"Documento"_s},
                                                        {u"DATAEMISSAO"_s, u"Emissão"_s},
                                                        {u"DATAVENCIMENTO"_s, u"Vencimento"_s},
                                                        {u"DATAPREVISAO"_s, u"Previsão"_s},
                                                        {u"VALORTOTAL"_s, u"Valor"_s},
                                                        {u"NOME"_s, u"Cliente"_s},
                                                        {u"DESCRICAOHISTORICO"_s, u"Histórico"_s}});
    gp->addWidget(GridParcelas);
    campos_->addRow(GBParcelas);
    TBarParcelas->DataSet = cdsParcelas_.get();
    TBarParcelas->Grid = GridParcelas;
    // The rows hang on the boleto by FK_BOLETOS = PK, with row keys from the list's own generator.
    // The master toolbar is tied in below so that both lists follow the state of the boleto.
    TBarParcelas->FieldMaster = u"PK"_s;
    TBarParcelas->FieldLink = u"FK_BOLETOS"_s;
    TBarParcelas->Generator = u"G_BOLETOPARCPAGARRECEBER"_s;
    // RecalculaValor adds up the rows as they stand, so an instalment entered twice would be
    // charged twice.
    TBarParcelas->AceitaRepetidos = false;
    TBarParcelas->SetToolBarMaster(ToolBar);
    TBarParcelas->SetCampoChave(DbLCBParcela, u"FK_PARCPAGARRECEBER"_s);
    // Runs after the row is stored, because the sum walks the dataset: before that the new row
    // would be left out. The deletion below needs the same order, or the removed row would still
    // count.
    TBarParcelas->BotaoGrava->OnAfterClick = [this](TCvCustomButtonDetalhe*) { RecalculaValor(); };
    TBarParcelas->BotaoExclue->OnAfterClick = [this](TCvCustomButtonDetalhe*) { RecalculaValor(); };

    // the status history
    cdsHistorico_ = std::make_unique<TCvClientDataSet>(u"cdsHistorico"_s, this);
    auto* fonteHistorico = new TDataSource(this);
    fonteHistorico->SetDataSet(cdsHistorico_.get());
    GBHistorico = new TCvGroupBoxDetalhe(PanelDados);
    GBHistorico->setObjectName(u"GBHistorico"_s);
    GBHistorico->setTitle(u"Hitórico"_s);
    auto* gh = new QVBoxLayout(GBHistorico);
    TBarHistorico = new TCvToolBarDetalhe(GBHistorico);
    TBarHistorico->setObjectName(u"TBarHistorico"_s);
    CriaBotoesToolBarDetalhe(TBarHistorico);
    gh->addWidget(TBarHistorico);
    auto* lh = new QFormLayout;
    // typed statuses are only the manual ones; a stored status of any kind shows
    DbLCBStatus = CriaLookupBancario(
        GBHistorico,
        {u"DbLCBStatus"_s,
         u"Select S.PK, S.CODIGO, S.DESCRICAO From STATUSBOLETO S Where <<S.PK in (5, 6) and>> ClausulaLookup"_s,
         u"S"_s, u"PK"_s, u"CODIGO"_s, u"DESCRICAO"_s, u"S.CODIGO;S.DESCRICAO"_s, u"Código;Descrição"_s},
        fonteHistorico, u"FK_STATUSBOLETO"_s);
    DbLCBStatus->Corvane()->Obrigatorio = true;
    lh->addRow(u"Status"_s, DbLCBStatus);
    TCamposCadastro h(GBHistorico, lh, fonteHistorico);
    // clang-format off
    DbEDDataHistorico = h.Campo<TCvDbEditDate>(u"DbEDDataHistorico"_s, {}, u"DATA"_s,       u"Data"_s,       Obrigatorio);
    DbECObservacao    = h.Campo<TCvDbEditChar>(u"DbECObservacao"_s,    {}, u"OBSERVACAO"_s, u"Observação"_s);
    // clang-format on
    DbECObservacao->SetMaxLength(200);
    gh->addLayout(lh);
    GridHistorico = new TCvDbGrid(GBHistorico);
    GridHistorico->setObjectName(u"GridHistorico"_s);
    GridHistorico->SetDataSource(fonteHistorico);
    GridHistorico->SetColunas(std::vector<TColunaDbGrid>{{u"DATA"_s, u"Data"_s},
                                                         {u"CODIGOSTATUS"_s, u"Status"_s},
                                                         {u"DESCRICAOSTATUS"_s, u"Descrição"_s},
                                                         {u"CODIGOLOTEBOLETOS"_s, u"Lote"_s},
                                                         {u"OBSERVACAO"_s, u"Observação"_s}});
    gh->addWidget(GridHistorico);
    campos_->addRow(GBHistorico);
    TBarHistorico->DataSet = cdsHistorico_.get();
    TBarHistorico->Grid = GridHistorico;
    TBarHistorico->FieldMaster = u"PK"_s;
    TBarHistorico->FieldLink = u"FK_BOLETOS"_s;
    TBarHistorico->Generator = u"G_HISTORICOBOLETO"_s;
    TBarHistorico->AceitaRepetidos = true;
    TBarHistorico->SetToolBarMaster(ToolBar);
    TBarHistorico->SetCampoChave(DbLCBStatus, u"FK_STATUSBOLETO"_s);
    // Looks at the current history row. Rows written by the system or by the bank's return have
    // other statuses and must stay as they are. A row without a status reads as 0 and is not
    // manual either. The two handlers keep their own copy of this lambda, so it may go out of
    // scope with the constructor.
    const auto manual = [this] {
        const int s = ChaveDe(cdsHistorico_->FindField(u"FK_STATUSBOLETO"_s));
        return s == sbCancelado || s == sbAlterado;
    };
    // the rows as they are when the manual entry begins are what it is checked against
    TBarHistorico->BotaoInclue->OnClick = [this](TCvCustomButtonDetalhe*) { CopiaHistorico(); };
    TBarHistorico->BotaoAltera->OnClick = [this, manual](TCvCustomButtonDetalhe* b) {
        // With nothing to change there is nothing to refuse: the handler returns without
        // interrupting and leaves the case to the button itself.
        if (!cdsHistorico_->Active() || cdsHistorico_->IsEmpty()) return;
        if (!manual()) {
            MensagemComponente(u"Histórico não pode ser alterado."_s, 1, 2);
            b->InterrompeProcesso();
            return;
        }
        // Has to happen before the row enters edit: CopiaHistorico keeps nothing once the dataset
        // is being edited, and the later check would then compare with an empty list.
        CopiaHistorico();
    };
    TBarHistorico->BotaoExclue->OnClick = [this, manual](TCvCustomButtonDetalhe* b) {
        if (!cdsHistorico_->Active() || cdsHistorico_->IsEmpty()) return;
        // A deletion is tested for its status but takes no copy of the rows, since ValidaHistorico
        // runs for stored entries, not for deleted ones.
        if (!manual()) {
            MensagemComponente(u"Histórico não pode ser excluido."_s, 1, 2);
            b->InterrompeProcesso();
        }
    };
    TBarHistorico->BotaoExclue->OnAfterClick = [this](TCvCustomButtonDetalhe*) { RecalculaValor(); };
    TBarHistorico->BotaoInclue->OnAfterClick = [this](TCvCustomButtonDetalhe*) {
        // The state is tested because the click may have ended without a new row; writing the date
        // then would hit a row that is not being inserted.
        if (cdsHistorico_->State() == dsInsert) cdsHistorico_->FieldByName(u"DATA"_s)->SetAsDateTime(Date());
    };
    TBarHistorico->BotaoGrava->OnClick = [this](TCvCustomButtonDetalhe* b) {
        // Interrupting here keeps the row in edit with what was typed, so the user can correct it
        // after the message.
        if (!ValidaHistorico()) b->InterrompeProcesso();
    };
    // Drops the copy when the entry ends, so that a later one is not checked against rows from an
    // earlier moment.
    TBarHistorico->OnAfterModoConsulta = [this](QObject*) { copiaHistorico_.clear(); };

    // field checks
    DbEDVencimento->SetOnValida([this](QObject*, bool& v) {
        // The due date is taken from the editor, the issue date from the record.
        const TDateTime venc = DbEDVencimento->AsDate();
        const TDateTime emissao = DataDe(cds()->FindField(u"EMISSAO"_s));
        // If either date is empty there is no comparison, and a due date equal to the issue date
        // passes, as in a new boleto where both start as today.
        if (venc != DataVazia && emissao != DataVazia && venc < emissao) {
            MensagemComponente(u"Data de Vencimento não pode ser menor que a data de emissão."_s, 1, 2);
            v = false;
            return;
        }
        // The three derived dates are rewritten only for a due date that really changed. Without
        // this test, passing through the field would overwrite a discount limit, fine date or
        // interest date typed by hand.
        if (venc != vencimentoAnterior_) {
            AplicaDiasVencimento();
            vencimentoAnterior_ = venc;
        }
    });
    // One check shared by two editors: exactly 100 passes, 100,01 is refused. The discount has its
    // own handler because it must also recompute an amount.
    const auto percentual = [](TCvDbEditNum* e, const QString& msg) {
        e->SetOnValida([e, msg](QObject*, bool& v) {
            if (e->AsFloat() > 100) {
                MensagemComponente(msg, 1, 2);
                v = false;
            }
        });
    };
    percentual(DbENPercMulta, u"Multa não pode ser maior que 100%"_s);
    percentual(DbENPercMora, u"Mora não pode ser maior que 100%"_s);
    DbENPercDesconto->SetOnValida([this](QObject*, bool& v) {
        if (DbENPercDesconto->AsFloat() > 100) {
            MensagemComponente(u"Desconto não pode ser maior que 100%"_s, 1, 2);
            v = false;
            return;
        }
        const Currency perc = ValorDe(cds()->FindField(u"PERCDESCONTO"_s));
        // Comparing with the last percentage protects a discount amount typed by hand: leaving the
        // percentage unchanged does not compute the amount again.
        if (perc != percDescontoAnterior_) {
            percDescontoAnterior_ = perc;
            RecalculaDesconto();
        }
    });
    DbENValorAbatimento->SetOnValida([this](QObject*, bool& v) {
        if (ValorDe(cds()->FindField(u"VALORABATIMENTO"_s)) > ValorDe(cds()->FindField(u"VALOR"_s))) {
            MensagemComponente(u"O Valor do Abatimento deve ser menor que o Valor do Boleto."_s, 1, 2);
            v = false;
        }
    });
    DbENValorDesconto->SetOnValida([this](QObject*, bool& v) {
        // The discount is limited by what is left after the abatement. With a value of 500,00 and
        // an abatement of 50,00 the limit is 450,00, so 460,00 is refused although it is below the
        // boleto's value.
        const Currency liquido =
            ValorDe(cds()->FindField(u"VALOR"_s)) - ValorDe(cds()->FindField(u"VALORABATIMENTO"_s));
        if (ValorDe(cds()->FindField(u"VALORDESCONTO"_s)) > liquido) {
            MensagemComponente(u"O Valor do Desconto deve ser menor que o Valor Líquido do Boleto."_s, 1, 2);
            v = false;
        }
    });
    // each of the three dates against the due date, on its own editor
    const auto posVencimento = [this](TCvDbEditDate* e, const QString& nome, bool limite) {
        // Builds the handler of one date editor; the flag adds the comparison with the issue date,
        // used for the discount limit alone. The name goes into the message, so one text serves
        // the three dates.
        e->SetOnValida([this, e, nome, limite](QObject*, bool& v) {
            const TDateTime d = e->AsDate();
            // These dates are optional, so an empty one passes.
            if (d == DataVazia) return;
            const TDateTime emissao = DataDe(cds()->FindField(u"EMISSAO"_s));
            // Tested before the due date to give the more exact message. With issue on 10 March
            // and due date on 20 March, a limit of 5 March is told it precedes the issue, one of
            // 15 March that it precedes the due date; 20 March passes.
            if (limite && emissao != DataVazia && d < emissao) {
                MensagemComponente(u"Data de limite de desconto não pode ser menor que a data de emissão."_s,
                                   1, 2);
                v = false;
                return;
            }
            const TDateTime venc = DataDe(cds()->FindField(u"VENCIMENTO"_s));
            if (venc != DataVazia && d < venc) {
                MensagemComponente(u"Data de %1 não pode ser menor que a data de vencimento."_s.arg(nome), 1,
                                   2);
                v = false;
            }
        });
    };
    posVencimento(DbEDLimiteDesconto, u"limite de desconto"_s, true);
    posVencimento(DbEDDataMulta, u"multa"_s, false);
    posVencimento(DbEDDataMora, u"mora"_s, false);
    // a changed issue date moves the date of a boleto's lone history row
    DbEDEmissao->SetOnValida([this](QObject*, bool&) {
        const TDateTime emissao = DbEDEmissao->AsDate();
        // Without this comparison, leaving the issue date untouched would write over a history
        // date the user had set.
        if (emissao == emissaoAnterior_) return;
        emissaoAnterior_ = emissao;
        // A lone row is the one the boleto was born with, so it follows the issue date. With two
        // or more rows the dates tell what happened when, and none is moved.
        if (emissao != DataVazia && cdsHistorico_->Active() && cdsHistorico_->RecordCount() == 1) {
            cdsHistorico_->First();
            // Edits the dataset directly, not through the list's toolbar, so the rule that
            // protects non-manual rows does not stand in the way of this row.
            cdsHistorico_->Edit();
            cdsHistorico_->FieldByName(u"DATA"_s)->SetAsDateTime(emissao);
            cdsHistorico_->Post();
        }
    });
    // Leaving the account is handled apart from its change: ContaEscolhida follows the field at
    // once, while the request to choose the wallet again waits until the user leaves the control.
    DbLCBContaCorrente->SetOnValida([this](QObject*, bool&) { SaiConta(); });
    DbLCBCarteira->SetOnValida([this](QObject*, bool& v) {
        // a wallet the bank would refuse is refused when chosen; a boleto kept in it before keeps it
        const bool escolhida = CarteiraAtual() != carteiraInicioEdicao_;
        // The short circuit shows one message at a time. The duplicate check runs even for a
        // wallet that was kept, because the number it is paired with may clash all the same.
        if ((escolhida && !CarteiraSuportada()) || !CarteiraValida()) {
            v = false;
            return;
        }
        // Reached only for an accepted wallet, so a refused one does not replace the instructions
        // already on the boleto.
        SaiCarteira();
    });

    ToolBar->SetCampoChave(DbLCBContaCorrente);
    // The names of the parameters the record's query is opened with; PreparaParametros gives
    // FK_EMPRESAS its value.
    Parametros = {u"TipoSelect"_s, u"PK"_s, u"FK_EMPRESAS"_s};
    ToolBar->CamposPesquisa =
        u"NOSSONUMERO|Nosso Número;NUMERODOCUMENTO|Número Documento;NOMECLIENTE|Cliente;"
        "CODIGOCARTEIRA|Carteira;CODIGOBANCO|Banco;CONTACORRENTE|Conta Corrente;VALOR|Valor;"
        "EMISSAO|Emissão;VENCIMENTO|Vencimento;DATARECEBIMENTO|Recebimento;DATACREDITO|Crédito;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->OtimizaSelect = true;
    ToolBar->Generator = u"G_BOLETOS"_s;
    // Puts the form's own access between the toolbar and the server. The toolbar receives a bare
    // pointer, so acesso_ must stay alive for as long as the toolbar may save.
    acesso_ = std::make_unique<TAcessoDadosBoletos>(*this);
    ToolBar->Acesso = acesso_.get();
    Grid->SetColunas(std::vector<TColunaDbGrid>{{u"NOSSONUMERO"_s, u"Nosso Número"_s},
                                                {u"NUMERODOCUMENTO"_s, u"Documento"_s},
                                                {u"NOMECLIENTE"_s, u"Cliente"_s},
                                                {u"CODIGOBANCO"_s, u"Banco"_s},
                                                {u"CONTACORRENTE"_s, u"Conta"_s},
                                                {u"CODIGOCARTEIRA"_s, u"Carteira"_s},
                                                {u"EMISSAO"_s, u"Emissão"_s},
                                                {u"VENCIMENTO"_s, u"Vencimento"_s},
                                                {u"VALOR"_s, u"Valor"_s},
                                                {u"DESCRICAOSTATUS"_s, u"Status"_s}});

    cdsProxNumBoleto_ = std::make_unique<TCvClientDataSet>(u"cdsProxNumBoleto"_s, this);
    // Shares the record's server: the draw has to run in the transaction that the save began, or a
    // rollback would not take the number back.
    cdsProxNumBoleto_->SetRemoteServer(cds()->RemoteServer());
    cdsProxNumBoleto_->SetProviderName(u"dspProxNumBoleto"_s);

    // a new boleto: the company, today, and at once its "Boleto Gerado" row
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        // The click may have been stopped before a record was inserted; the defaults would then
        // land on another boleto.
        if (cds()->State() != dsInsert) return;
        const TDateTime hoje = Date();
        cds()->FieldByName(u"FK_EMPRESAS"_s)->SetAsInteger(EmpresaAtual());
        cds()->FieldByName(u"EMISSAO"_s)->SetAsDateTime(hoje);
        cds()->FieldByName(u"VENCIMENTO"_s)->SetAsDateTime(hoje);
        // Today's defaults count as already seen, so leaving these two fields unchanged neither
        // moves the history date nor applies the configured days. Those start with the first due
        // date that differs.
        emissaoAnterior_ = vencimentoAnterior_ = hoje;
        int pk = 0;
        try {
            pk = int(LeGenerator(u"G_HISTORICOBOLETO"_s));
        } catch (const std::exception&) {
            pk = 0; // the database gives the key on insert
        }
        // Appended directly to the dataset, so what the toolbar would do for a typed row, the key
        // and the link to the boleto, is done here by hand.
        cdsHistorico_->Append();
        if (pk != 0) cdsHistorico_->FieldByName(u"PK"_s)->SetAsInteger(pk);
        cdsHistorico_->FieldByName(u"FK_BOLETOS"_s)->SetAsInteger(cds()->PegaPk());
        cdsHistorico_->FieldByName(u"FK_STATUSBOLETO"_s)->SetAsInteger(sbBoletoGerado);
        // The same constant is written as the status's key and as its code. StatusAtual also
        // compares these constants with CODIGO while the history compares them with
        // FK_STATUSBOLETO, so key and code of a status have to stay equal in STATUSBOLETO.
        DefineCampoLeitura(cdsHistorico_->FindField(u"CODIGOSTATUS"_s), sbBoletoGerado);
        DefineCampoLeitura(cdsHistorico_->FindField(u"DESCRICAOSTATUS"_s), u"Boleto Gerado"_s);
        cdsHistorico_->FieldByName(u"DATA"_s)->SetAsDateTime(hoje);
        cdsHistorico_->Post();
    };
    // a settled boleto is frozen
    ToolBar->BotaoAltera->OnClick = [this](TCustomButton* b) {
        // The status comes from the server at the moment of the click, not from the screen, so a
        // settlement recorded elsewhere since the boleto was loaded also blocks the change.
        const auto [status, descricao] = StatusAtual();
        if (status == sbLiquidado) {
            MensagemComponente(u"Boleto não pode ser alterado pois seu Status é "_s + descricao, 2, 2);
            b->InterrompeProcesso();
        }
    };
    ToolBar->BotaoExclue->OnClick = [this](TCustomButton* b) {
        // Same question as for changing, asked again at the click: removing a settled boleto would
        // take away the record its receipt refers to.
        const auto [status, descricao] = StatusAtual();
        if (status == sbLiquidado) {
            MensagemComponente(u"Boleto não pode ser excluido pois seu Status é "_s + descricao, 2, 2);
            b->InterrompeProcesso();
        }
    };
    ToolBar->BotaoImprime->OnClick = [this](TCustomButton* b) {
        // Interrupts first, whatever follows: the toolbar's own printing is replaced by the
        // emission selection.
        b->InterrompeProcesso();
        if (!cds()->Active() || cds()->IsEmpty()) return;
        const auto [status, descricao] = StatusAtual();
        if (status == sbCancelado || status == sbLiquidado) {
            MensagemComponente(u"Boleto "_s + descricao, 2, 2);
            return;
        }
        // The number used next must be the stored one, so the record is read again before it is
        // taken.
        ToolBar->RecarregaRegistroAtual();
        const qint64 numero = cds()->FieldByName(u"NOSSONUMERO"_s)->AsString().trimmed().toLongLong();
        // The selection is opened by its registered name, which spares this form its header.
        // AjustaControles enables the button under the same name, so the two texts have to change
        // together.
        ExecutaAbertura(u"AbreSelEmissaoBoletos"_s, this,
                        {ChaveDe(cds()->FindField(u"FK_CONTACORRENTE"_s)), CarteiraAtual(), numero, numero});
    };
    // The last gate before the post, in a fixed order: pending rows, presence of instalments,
    // wallet, numbering. Each refusal interrupts the save before a transaction has anything to
    // undo.
    static_cast<TBtnGrava*>(ToolBar->BotaoGrava)->OnBeforePost = [this](TCustomButton* b) {
        // a row still being typed in a list is saved or dropped first, never sent half made
        for (TCvToolBarDetalhe* d : {TBarParcelas, TBarHistorico})
            if (d->Estado == 1 || d->Estado == 2) d->VerificaAlteracaoPendente(false);
        // Comes after the pending rows are settled, since dropping a half-typed row may leave the
        // list empty. A boleto without instalments would have no value to charge.
        if (!cdsParcelas_->Active() || cdsParcelas_->IsEmpty()) {
            MensagemComponente(u"Não existem parcelas informadas"_s, 1, 2);
            b->InterrompeProcesso();
            return;
        }
        TDadosCarteira w;
        try {
            // Reading the wallet goes to the server and may fail; the error is shown and the save
            // stops, because without these data neither the check nor the numbering decision is
            // possible.
            w = LeCarteiraBoleto(CarteiraAtual());
        } catch (const std::exception& e) {
            MostraErroBoleto(e);
            b->InterrompeProcesso();
            return;
        }
        // a boleto already kept in such a carteira may still be edited (its history, its cancelling)
        const bool novaCarteira = cds()->State() == dsInsert || CarteiraAtual() != carteiraInicioEdicao_;
        // The reason is worked out for any wallet but refuses only a new boleto or a changed
        // wallet.
        if (const QString erro = MotivoCarteiraNaoComponivel(w);
            novaCarteira && !erro.isEmpty()) {
            MensagemComponente(erro, 1, 2);
            b->InterrompeProcesso();
            return;
        }
        // Decided here and carried out later by NumeraNaTransacao. The decision weighs the
        // wallet's own setting, the number already there and whether the wallet differs from the
        // one editing began with, which is why carteiraInicioEdicao_ must not change between the
        // two moments.
        numerar_ = PrecisaNumerarBoleto(w.GeraNumero, cds()->FieldByName(u"NOSSONUMERO"_s)->AsString(),
                                        CarteiraAtual(), carteiraInicioEdicao_);
        // Cleared for each attempt: if this save fails before drawing, AfterRollBack must not
        // restore a number remembered from an earlier one.
        numerou_ = false;
        // Allows one correction of the digit in this save, for the case in which no number is
        // drawn.
        acertaDigito_ = true;
    };
    static_cast<TBtnGrava*>(ToolBar->BotaoGrava)->AfterRollBack = [this](TCustomButton*) {
        // the drawn number went back with the transaction: so does the record's copy of it
        if (!numerou_) return;
        // Lowered first, so the restoring happens once per draw.
        numerou_ = false;
        numerar_ = true;
        // The save had already posted the record, so it must be opened again before the old values
        // can be written. If it cannot be brought to an editing state, the fields are left alone
        // rather than raising a second error.
        if (cds()->State() == dsBrowse) cds()->Edit();
        if (cds()->State() != dsEdit && cds()->State() != dsInsert) return;
        cds()->FieldByName(u"NOSSONUMERO"_s)->SetAsString(numeroAnterior_);
        cds()->FieldByName(u"DIGITOVERIFICADOR"_s)->SetAsString(digitoAnterior_);
    };
    ToolBar->OnAfterModoEdicao = [this](QObject*) {
        // The baseline for "was the wallet changed": the wallet's check, the save's check and the
        // numbering decision all compare with it. A new boleto normally starts without a wallet,
        // so its baseline is 0 and a chosen wallet counts as changed.
        carteiraInicioEdicao_ = CarteiraAtual();
        contaAnterior_ = ChaveDe(cds()->FindField(u"FK_CONTACORRENTE"_s));
        emissaoAnterior_ = DataDe(cds()->FindField(u"EMISSAO"_s));
        vencimentoAnterior_ = DataDe(cds()->FindField(u"VENCIMENTO"_s));
        // This and the values above are what the field checks compare with. If they kept those of
        // the boleto edited before, an untouched field would look changed and its dependent values
        // would be rewritten.
        percDescontoAnterior_ = ValorDe(cds()->FindField(u"PERCDESCONTO"_s));
        // Discards what a previous save may have left pending, so it cannot number this boleto.
        numerar_ = numerou_ = false;
        AjustaControles();
    };
    ToolBar->OnAfterModoConsulta = [this](QObject*) { AjustaControles(); };
    ToolBar->OnAfterShow = [this](QObject*) { AjustaControles(); };
    connect(BtnCopiarLinhaDigitavel, &QPushButton::clicked, this, [this] { CopiaLinhaDigitavel(); });
    // A null field announces a change of the record as a whole, while a given one is a single
    // edit. Reacting to the former alone avoids a server query for each field typed; a change of
    // account refreshes its text through ContaEscolhida.
    connect(DataSource(), &TDataSource::DataChange, this, [this](TField* f) {
        if (!f) {
            MostraBancoAgencia();
            MostraValorLiquido();
        }
    });
    resize(820, 900);
}

// Unlinks both lists from the master's nested fields while the datasets on both sides still exist,
// so that none is destroyed with the other still pointing at it.
TCadBoletos::~TCadBoletos() {
    cdsParcelas_->SetDataSetField(nullptr);
    cdsHistorico_->SetDataSetField(nullptr);
}

// Gives the queries their parameters before the first opening. The base class goes first so that
// the company set here is not overwritten by it. A lookup parameter not yet known is created,
// since the lookups may not have read their SQL so far.
void TCadBoletos::PreparaParametros() {
    TCadastroBase::PreparaParametros();
    if (TParam* p = cds()->Params().FindParam(u"FK_EMPRESAS")) p->SetAsInteger(EmpresaAtual());
    const auto define = [](TCvDbLookupComboBox* l, const QString& nome, int valor) {
        TParams& p = l->Params();
        TParam* x = p.FindParam(nome);
        if (!x) x = &p.CreateParam(ftInteger, nome);
        x->SetAsInteger(valor);
    };
    define(DbLCBContaCorrente, u"FK_EMPRESAS"_s, EmpresaAtual());
    // With account 0 the wallet list finds nothing until an account is chosen, when ContaEscolhida
    // sets the real key.
    define(DbLCBCarteira, u"iPkContaCorrente"_s, 0);
    define(DbLCBParcela, u"FK_EMPRESAS"_s, EmpresaAtual());
    // Type 0 is a working filter, not a blank: the query turns a null type into 0, so it lists the
    // instalments whose title has no document type.
    define(DbLCBParcela, u"iFK_TipoDocumento"_s, 0);
    // No boleto owns instalments under key 0, so the list starts with free instalments;
    // AjustaControles later puts in the current key.
    define(DbLCBParcela, u"iFK_Boletos"_s, 0);
    for (TCvDbLookupComboBox* l : DbLCBInstrucao)
        define(l, u"iCodigoBanco"_s, 0);
}

// Field handlers belong here and not in the constructor because the fields exist once the dataset
// is open. The lists are linked before their own fields are looked for.
void TCadBoletos::AposAbrir() {
    // the account is chosen on the boleto although it is the wallet's: it only filters
    if (TField* f = cds()->FindField(u"FK_CONTACORRENTE"_s)) {
        f->SetReadOnly(false);
        // Fires for values set by code as well as typed ones, so the filters of wallet and
        // instructions follow the account however it changes.
        f->OnChange = [this](TField&) { ContaEscolhida(); };
    }
    // Columns joined from other tables, shown but belonging to other records. ContaEscolhida,
    // SaiCarteira and ParcelaEscolhida fill them on screen so the user sees the new choice before
    // the record is read again.
    for (const char16_t* n : {u"NOMECLIENTE", u"CODIGOBANCO", u"CONTACORRENTE", u"CODIGOCARTEIRA"})
        if (TField* f = cds()->FindField(QString::fromUtf16(n))) f->SetReadOnly(false);
    LigaDetalhe(*cdsParcelas_, *cds(), u"QBoletoParcPagarReceber"_s);
    LigaDetalhe(*cdsHistorico_, *cds(), u"QHistoricoBoleto"_s);
    if (cdsParcelas_->Active()) {
        if (TField* f = cdsParcelas_->FindField(u"FK_TIPODOCUMENTO"_s)) {
            // The type belongs to the instalment's title; on this list it serves to filter the
            // lookup, so it has to accept typing.
            f->SetReadOnly(false);
            f->OnChange = [this](TField& c) {
                TParams& p = DbLCBParcela->Params();
                TParam* x = p.FindParam(u"iFK_TipoDocumento");
                if (!x) x = &p.CreateParam(ftInteger, u"iFK_TipoDocumento"_s);
                // A cleared type goes back to 0, which lists instalments without a type, not those
                // of every type.
                x->SetAsInteger(c.IsNull() ? 0 : c.AsInteger());
            };
        }
        if (TField* f = cdsParcelas_->FindField(u"FK_PARCPAGARRECEBER"_s))
            f->OnChange = [this](TField& c) { ParcelaEscolhida(c); };
    }
    // Date first, then key, so rows of the same day stay in the order their keys were given.
    if (cdsHistorico_->Active()) cdsHistorico_->SetIndexFieldNames(u"DATA;PK"_s);
    AjustaControles();
}

int TCadBoletos::CarteiraAtual() const {
    return ChaveDe(cds()->FindField(u"FK_CARTEIRASCONTACORRENTE"_s));
}

// Asks the database for the current status instead of reading the last history row on screen,
// which may hold unsaved entries. Returns the status's code and text, or 0 and an empty text when
// there is no record or the query finds nothing; the callers that block settled boletos let 0
// through.
std::pair<int, QString> TCadBoletos::StatusAtual() const {
    const int pk = cds()->Active() && !cds()->IsEmpty() ? cds()->PegaPk() : 0;
    if (pk == 0) return {0, QString()};
    auto ds = CriaConsultaGenerica(u"Select S.CODIGO, S.DESCRICAO From P_STATUSBOLETO(:PK) P "
                                   "join STATUSBOLETO S on S.PK = P.FK_STATUS"_s,
                                   {{u"PK"_s, pk}});
    ds->Open();
    if (!ds->Active() || ds->IsEmpty()) return {0, QString()};
    return {ds->FieldByName(u"CODIGO"_s)->AsInteger(), ds->FieldByName(u"DESCRICAO"_s)->AsString().trimmed()};
}

// Walks the instalments and writes their total into VALOR: rows of 300,00 and 200,00 give 500,00,
// and an empty list gives zero. Outside an edit it does nothing, since the record could not take
// the value.
void TCadBoletos::RecalculaValor() {
    if (!cds()->EmEdicao() || !cdsParcelas_->Active()) return;
    Currency soma;
    cdsParcelas_->PercorreRegistros(
        true, [&](bool&) { soma += ValorDe(cdsParcelas_->FindField(u"VALORTOTAL"_s)); });
    cds()->FieldByName(u"VALOR"_s)->SetAsCurrency(soma);
    // The discount amount depends on the value just written, so it has to come after it.
    RecalculaDesconto();
}

// Recomputes the amount from the percentage over value less abatement. With 1.000,00, an abatement
// of 100,00 and 5%, the 5% is taken of 900,00, not of 1.000,00.
void TCadBoletos::RecalculaDesconto() {
    if (!cds()->EmEdicao()) return;
    const Currency perc = ValorDe(cds()->FindField(u"PERCDESCONTO"_s));
    // Without a percentage the amount is left as it is, so a discount typed directly in money
    // survives a new total.
    if (perc.IsZero()) return;
    const Currency base =
        ValorDe(cds()->FindField(u"VALOR"_s)) - ValorDe(cds()->FindField(u"VALORABATIMENTO"_s));
    cds()->FieldByName(u"VALORDESCONTO"_s)->SetAsCurrency(PercentualBoleto(base, perc));
}

// Derives the discount limit, fine and interest dates from the due date by adding configured days.
// With a due date of 10 March and DiasMultaBoletos at 1, DATAMULTA becomes 11 March.
void TCadBoletos::AplicaDiasVencimento() {
    if (!cds()->EmEdicao()) return;
    const TDateTime venc = DataDe(cds()->FindField(u"VENCIMENTO"_s));
    if (venc == DataVazia) return;
    // the days as the financial configuration stands now, whoever changed it since this station
    // first read it
    if (DMLumetra) AtualizaConfigFinan();
    // Pairs each configuration key with the column it feeds; a further derived date needs just
    // another pair.
    const std::pair<const char16_t*, const char16_t*> regras[] = {
        {u"DiasLimiteDescontoBoletos", u"LIMITEDESCONTO"},
        {u"DiasMultaBoletos", u"DATAMULTA"},
        {u"DiasMoraBoletos", u"DATAMORA"}};
    for (const auto& [chave, campo] : regras) {
        const int dias = DiasConfig(QString::fromUtf16(chave));
        // Zero days means not configured: the column keeps what it had, even a date typed by hand.
        if (dias != 0) cds()->FieldByName(QString::fromUtf16(campo))->SetAsDateTime(venc + dias);
    }
}

// A carteira whose boletos the bank would refuse: Itaú's that need data a boleto here lacks, or an
// account whose bank data its rules cannot compose.
bool TCadBoletos::CarteiraSuportada() {
    // Outside editing, or with no wallet chosen, there is nothing to refuse, and the wallet is not
    // read from the server.
    if (!cds()->Active() || !cds()->EmEdicao() || CarteiraAtual() == 0) return true;
    const TDadosCarteira w = LeCarteiraBoleto(CarteiraAtual());
    const QString erro = MotivoCarteiraNaoComponivel(w);
    if (erro.isEmpty()) return true;
    MensagemComponente(erro, 1, 2);
    return false;
}

// Looks for another boleto of the company with the same number in the same wallet. The same number
// in a different wallet is no clash.
bool TCadBoletos::CarteiraValida() {
    if (!cds()->Active() || !cds()->EmEdicao()) return true;
    const QString numero = cds()->FieldByName(u"NOSSONUMERO"_s)->AsString().trimmed();
    // A boleto not yet numbered cannot be a duplicate; its number is drawn at the save.
    if (numero.isEmpty() || numero.toLongLong() == 0 || CarteiraAtual() == 0) return true;
    auto ds =
        CriaConsultaGenerica(u"Select B.PK From BOLETOS B Where B.FK_EMPRESAS = :FK_EMPRESAS and "
                             "B.FK_CARTEIRASCONTACORRENTE = :FK_CARTEIRA and B.NOSSONUMERO = :NOSSONUMERO "
                             "and B.PK <> :PK"_s,
                             {{u"FK_EMPRESAS"_s, EmpresaAtual()},
                              {u"FK_CARTEIRA"_s, CarteiraAtual()},
                              {u"NOSSONUMERO"_s, numero},
                              {u"PK"_s, cds()->PegaPk()}});
    ds->Open();
    // The query leaves out the boleto's own key, so a stored boleto does not collide with itself
    // when edited.
    if (ds->Active() && !ds->IsEmpty()) {
        MensagemComponente(u"Boleto já cadastrado."_s, 1, 2);
        return false;
    }
    return true;
}

// Brings what depends on the account into step: the wallet filter, the bank of the four
// instruction lookups and the text beside the account. It is called on each change of the field
// and also by AjustaControles, so it must work outside editing, where it sets filters and display
// without writing to the record.
void TCadBoletos::ContaEscolhida() {
    const int conta = ChaveDe(cds()->FindField(u"FK_CONTACORRENTE"_s));
    TParams& p = DbLCBCarteira->Params();
    TParam* x = p.FindParam(u"iPkContaCorrente");
    if (!x) x = &p.CreateParam(ftInteger, u"iPkContaCorrente"_s);
    x->SetAsInteger(conta);
    // Stays 0 without an account or when the account is not found, which leaves the instruction
    // lists without matches instead of showing another bank's codes.
    int banco = 0;
    if (conta != 0) {
        auto ds =
            CriaConsultaGenerica(u"Select B.CODIGOBANCO, C.CONTACORRENTE From CONTACORRENTE C left join "
                                 "AGENCIAS A on A.PK = C.FK_AGENCIAS left join BANCOS B on B.PK = "
                                 "A.FK_BANCOS Where C.PK = :PK"_s,
                                 {{u"PK"_s, conta}});
        ds->Open();
        if (ds->Active() && !ds->IsEmpty()) {
            banco = ds->FieldByName(u"CODIGOBANCO"_s)->AsInteger();
            // AjustaControles also comes here while the boleto is just being viewed; writing
            // fields then would fail.
            if (cds()->EmEdicao()) {
                DefineCampoLeitura(cds()->FindField(u"CODIGOBANCO"_s), banco);
                DefineCampoLeitura(cds()->FindField(u"CONTACORRENTE"_s),
                                   ds->FieldByName(u"CONTACORRENTE"_s)->AsString());
            }
        }
    }
    for (TCvDbLookupComboBox* l : DbLCBInstrucao) {
        TParams& pi = l->Params();
        TParam* y = pi.FindParam(u"iCodigoBanco");
        if (!y) y = &pi.CreateParam(ftInteger, u"iCodigoBanco"_s);
        y->SetAsInteger(banco);
    }
    MostraBancoAgencia();
}

// Runs on leaving the account. ContaEscolhida has already changed the wallet filter, so the lookup
// refreshed here works on the new account.
void TCadBoletos::SaiConta() {
    if (!cds()->EmEdicao()) return;
    const int conta = ChaveDe(cds()->FindField(u"FK_CONTACORRENTE"_s));
    if (conta == contaAnterior_) return;
    // Remembered before the message, so the same change is announced once.
    contaAnterior_ = conta;
    if (CarteiraAtual() != 0) {
        MensagemComponente(u"Informe o Código da Carteira novamente."_s, 2, 2);
        DbLCBCarteira->AtualizaLookup();
    }
}

// Takes the wallet's code and its four default instructions into the boleto, replacing what the
// four fields held.
void TCadBoletos::SaiCarteira() {
    if (!cds()->EmEdicao() || CarteiraAtual() == 0) return;
    const TDadosCarteira w = LeCarteiraBoleto(CarteiraAtual());
    // The code is text in the wallet and a number in this column: "017" is shown as 17.
    DefineCampoLeitura(cds()->FindField(u"CODIGOCARTEIRA"_s), w.Carteira.toInt());
    for (int i = 0; i < 4; ++i) {
        TField* f = cds()->FieldByName(u"FK_INSTRUCOESCNAB%1"_s.arg(i + 1));
        // A wallet without this instruction clears the field; otherwise the instruction of the
        // wallet chosen before would stay on the boleto.
        if (w.Instrucoes[i] != 0)
            f->SetAsInteger(w.Instrucoes[i]);
        else
            f->Clear();
    }
}

// Completes the row from the chosen instalment. VALORTOTAL copied here is what RecalculaValor adds
// up after the row is stored, so without it the instalment would count as zero.
void TCadBoletos::ParcelaEscolhida(TField& Campo) {
    // The handler hangs on the field and may fire with the list not in edit, when the columns
    // below cannot be written.
    if (!cdsParcelas_->EmEdicao()) return;
    const int parcela = Campo.IsNull() ? 0 : Campo.AsInteger();
    if (parcela == 0) return;
    auto ds = CriaConsultaGenerica(
        u"Select P.DOCUMENTOPARCELA, P.DATAVENCIMENTO, P.DATAPREVISAO, P.VALORTOTAL, T.DATAEMISSAO, "
        "T.DESCRICAOHISTORICO, T.FK_ENTIDADES, E.NOME From PARCPAGARRECEBER P join TITULOPAGARRECEBER T on "
        "T.PK "
        "= P.FK_TITULOPAGARRECEBER left join ENTIDADES E on E.PK = T.FK_ENTIDADES Where P.PK = :PK"_s,
        {{u"PK"_s, parcela}});
    ds->Open();
    if (!ds->Active() || ds->IsEmpty()) return;
    for (const char16_t* n : {u"DOCUMENTOPARCELA", u"DATAVENCIMENTO", u"DATAPREVISAO", u"VALORTOTAL",
                              u"DATAEMISSAO", u"DESCRICAOHISTORICO", u"NOME"}) {
        const QString nome = QString::fromUtf16(n);
        const TField* origem = ds->FieldByName(nome);
        // A null goes over as an empty value, not as zero or an empty date, so the grid shows a
        // blank, and nothing is left from an instalment chosen before in the same row.
        DefineCampoLeitura(cdsParcelas_->FindField(nome), origem->IsNull() ? QVariant() : origem->Value());
    }
    // The boleto takes its customer from the instalment; with several, the one chosen last
    // decides.
    if (cds()->EmEdicao()) {
        cds()->FieldByName(u"FK_ENTIDADES"_s)->SetAsInteger(ds->FieldByName(u"FK_ENTIDADES"_s)->AsInteger());
        DefineCampoLeitura(cds()->FindField(u"NOMECLIENTE"_s), ds->FieldByName(u"NOME"_s)->AsString());
    }
}

// Photographs the history as it is before a manual entry, for ValidaHistorico to compare with.
void TCadBoletos::CopiaHistorico() {
    copiaHistorico_.clear();
    // Walking the rows moves the cursor, which would disturb a row being edited, so in that state
    // the copy stays empty.
    if (!cdsHistorico_->Active() || cdsHistorico_->EmEdicao()) return;
    // The walk ends elsewhere, and the button then edits the current row: without going back to
    // the bookmark, a row other than the selected one would be changed.
    const TBookmark marca = cdsHistorico_->GetBookmark();
    cdsHistorico_->PercorreRegistros(true, [this](bool&) {
        copiaHistorico_.push_back({cdsHistorico_->PegaPk(),
                                   ChaveDe(cdsHistorico_->FindField(u"FK_STATUSBOLETO"_s)),
                                   cdsHistorico_->FieldByName(u"DESCRICAOSTATUS"_s)->AsString().trimmed(),
                                   DataDe(cdsHistorico_->FindField(u"DATA"_s))});
    });
    cdsHistorico_->PosicionaBookmark(marca);
}

// Checks the typed status and date against the issue date and the copied rows before the row is
// stored. True also when nothing is being edited, so the button goes on.
bool TCadBoletos::ValidaHistorico() {
    if (!cdsHistorico_->Active() || !cdsHistorico_->EmEdicao()) return true;
    const int status = ChaveDe(cdsHistorico_->FindField(u"FK_STATUSBOLETO"_s));
    const TDateTime data = DataDe(cdsHistorico_->FindField(u"DATA"_s));
    const TDateTime emissao = DataDe(cds()->FindField(u"EMISSAO"_s));
    // A row being altered is itself in the copy, so its key is passed to set it apart from the
    // others. A new row is not in the copy and passes 0.
    const int proprio = cdsHistorico_->State() == dsEdit ? cdsHistorico_->PegaPk() : 0;
    if (const auto erro = ConflitoHistoricoManual(status, data, emissao, copiaHistorico_, proprio)) {
        MensagemComponente(*erro, 1, 2);
        return false;
    }
    return true;
}

// Called inside the save's transaction, right before the changes are sent. Either draws a new
// number with its digit or, when none is due, brings the digit of the existing one up to date. It
// may be called more than once per save, so each path first lowers the flag that led to it.
void TCadBoletos::NumeraNaTransacao() {
    if (!cds()->Active() || cds()->IsEmpty()) return;
    const TDateTime emissao = DataDe(cds()->FindField(u"EMISSAO"_s));
    const TDateTime vencimento = DataDe(cds()->FindField(u"VENCIMENTO"_s));
    if (!numerar_) {
        // only the save of this boleto's own data, once
        if (acertaDigito_) {
            acertaDigito_ = false;
            AcertaDigitoNossoNumero(emissao, vencimento);
        }
        return;
    }
    // Lowered before the work, so that a repeated call draws no second number. The digit
    // correction goes too, since the draw computes the digit itself.
    numerar_ = acertaDigito_ = false;
    const int carteira = CarteiraAtual();
    const TDadosCarteira w = LeCarteiraBoleto(carteira);
    // no number is drawn for a boleto the bank's rules would refuse to compose at printing
    if (const QString erro = MotivoCarteiraNaoComponivel(w); !erro.isEmpty()) throw Exception(erro);
    // Opening this dataset is what draws the number for the wallet; it answers with one value in
    // IRESULT. It is closed at once so that the next draw asks the server again.
    cdsProxNumBoleto_->AbreComParametros({{u"iPkCarteirasContaCorrente"_s, carteira}});
    const qint64 numero = cdsProxNumBoleto_->FieldByName(u"IRESULT"_s)->AsLargeInt();
    cdsProxNumBoleto_->Close();
    const QString digito = DigitoNossoNumero(w, numero, emissao, vencimento);
    // Kept before being overwritten: AfterRollBack needs the former pair to undo the draw on
    // screen.
    numeroAnterior_ = cds()->FieldByName(u"NOSSONUMERO"_s)->AsString();
    digitoAnterior_ = cds()->FieldByName(u"DIGITOVERIFICADOR"_s)->AsString();
    // The save has already posted the record, so it is opened and posted again for the number to
    // be among the changes about to be sent.
    cds()->Edit();
    cds()->FieldByName(u"NOSSONUMERO"_s)->SetAsString(QString::number(numero));
    cds()->FieldByName(u"DIGITOVERIFICADOR"_s)->SetAsString(digito);
    cds()->Post();
    // Set last: if something fails earlier, the record still has its old number and there is
    // nothing to restore.
    numerou_ = true;
}

// The stored digit is the one the printed boleto carries: a bank whose digit covers the issue or
// due date (Sicredi, Safra, HSBC) gets it again when those dates change, or the bank would
// register a number other than the printed one.
void TCadBoletos::AcertaDigitoNossoNumero(TDateTime Emissao, TDateTime Vencimento) {
    const QString numero = cds()->FieldByName(u"NOSSONUMERO"_s)->AsString().trimmed();
    // A boleto without a number has no digit to correct.
    if (numero.isEmpty() || numero.toLongLong() == 0) return;
    const TDadosCarteira w = LeCarteiraBoleto(CarteiraAtual());
    // Silent here, unlike the draw: a boleto already kept in such a wallet must still be saveable,
    // for instance to cancel it.
    if (!MotivoCarteiraNaoComponivel(w).isEmpty()) return;
    QString digito;
    try {
        digito = DigitoNossoNumero(w, numero.toLongLong(), Emissao, Vencimento);
    } catch (const Exception&) {
        // a number the bank's rules refuse: the printing tells the user, the stored digit stays
        return;
    }
    // An unchanged digit leaves the record alone, so saving a history row does not add a change to
    // the boleto itself.
    if (digito == cds()->FieldByName(u"DIGITOVERIFICADOR"_s)->AsString()) return;
    cds()->Edit();
    cds()->FieldByName(u"DIGITOVERIFICADOR"_s)->SetAsString(digito);
    cds()->Post();
}

// Puts the typeable payment line on the clipboard, taken from the stored boleto and not from
// values being edited.
void TCadBoletos::CopiaLinhaDigitavel() {
    if (!cds()->Active() || cds()->IsEmpty() || cds()->EmEdicao()) return;
    // Reads the record again so that number and wallet are the saved ones; if that fails, nothing
    // is copied.
    if (!ToolBar->RecarregaRegistroAtual()) return;
    const auto [status, descricao] = StatusAtual();
    // only a boleto open at the bank has a line to pay
    if (status < sbBoletoGerado || status > sbEntradaConfirmada) {
        MensagemComponente(u"Boleto "_s + descricao, 2, 2);
        return;
    }
    try {
        QString linha;
        LinhaDigitavelBoleto(this, CarteiraAtual(), linha,
                             cds()->FieldByName(u"NOSSONUMERO"_s)->AsString().trimmed().toLongLong());
        // An empty line leaves the clipboard as it was instead of wiping what the user had there.
        if (!linha.isEmpty()) QApplication::clipboard()->setText(linha);
    } catch (const std::exception& e) {
        MostraErroBoleto(e);
    }
}

// Shows bank, branch code and branch name of the account as one text, such as "999 - 1234 -
// Centro", and a blank without an account.
void TCadBoletos::MostraBancoAgencia() {
    const int conta =
        cds()->Active() && !cds()->IsEmpty() ? ChaveDe(cds()->FindField(u"FK_CONTACORRENTE"_s)) : 0;
    QString texto;
    if (conta != 0) {
        // This runs whenever the record changes, so an error must not interrupt moving through the
        // boletos; the text is simply left blank.
        try {
            auto ds = CriaConsultaGenerica(
                u"Select B.CODIGOBANCO, A.CODIGOAGENCIA, A.NOMEAGENCIA From CONTACORRENTE C "
                "left join AGENCIAS A on A.PK = C.FK_AGENCIAS left join BANCOS B on B.PK = "
                "A.FK_BANCOS Where C.PK = :PK"_s,
                {{u"PK"_s, conta}});
            ds->Open();
            if (ds->Active() && !ds->IsEmpty())
                texto = QStringList{ds->FieldByName(u"CODIGOBANCO"_s)->AsString().trimmed(),
                                    ds->FieldByName(u"CODIGOAGENCIA"_s)->AsString().trimmed(),
                                    ds->FieldByName(u"NOMEAGENCIA"_s)->AsString().trimmed()}
                            .join(u" - "_s);
        } catch (const std::exception&) {
            texto.clear(); // only shown
        }
    }
    ECBancoAgencia->setText(texto);
}

// Net received is the nominal value less discount granted and collection cost, plus the interest
// and late charges received: 1.000,00 - 50,00 - 3,00 + 10,00 + 2,00 shows 959,00. Columns still
// null count as zero, so before a receipt it shows the nominal value.
void TCadBoletos::MostraValorLiquido() {
    if (!cds()->Active() || cds()->IsEmpty()) {
        ECValorLiquido->clear();
        return;
    }
    const auto v = [this](const char16_t* n) { return ValorDe(cds()->FindField(QString::fromUtf16(n))); };
    const Currency liquido = v(u"VALORNOMINAL") - v(u"VALORDESCONTOCONCEDIDO") - v(u"VALORDESPESACOBRANCA") +
                             v(u"VALORJUROSRECEBIDO") + v(u"VALORMORARECEBIDO");
    ECValorLiquido->setText(liquido.ToString(u',', 2));
}

// Sets what may be used in the current state. It runs after entering edit, after returning to
// viewing, on showing the form and after opening, so it must give the same result however often it
// is called.
void TCadBoletos::AjustaControles() {
    const bool edicao = cds()->Active() && cds()->EmEdicao();
    // what the wallet's numbering and the bank's return write is only shown
    for (QWidget* w :
         std::initializer_list<QWidget*>{DbECNossoNumero, DbECDigitoVerificador, DbECCliente, DbENValor})
        if (edicao) w->setEnabled(false);
    // read-only rather than disabled: the instalments' "Inclue" enables every control of its group
    if (edicao) HabilitaEdicaoControle(DbLCBTipoDocumento, ConfigFinanBoleto(u"UsaTipoDocumento"_s) == u"S"_s);
    // Follows the conditions CopiaLinhaDigitavel tests itself: a stored boleto, not being edited.
    BtnCopiarLinhaDigitavel->setEnabled(!edicao && cds()->Active() && !cds()->IsEmpty());
    // printing goes through the emission selection, a form of its own
    if (!edicao && ToolBar->BotaoImprime)
        ToolBar->BotaoImprime->setEnabled(cds()->Active() && !cds()->IsEmpty() &&
                                          AberturaRegistrada(u"AbreSelEmissaoBoletos"_s));
    // The current boleto's key keeps its own instalments in the lookup; they already have an open
    // boleto, this one, and would otherwise be filtered out.
    TParams& p = DbLCBParcela->Params();
    if (TParam* x = p.FindParam(u"iFK_Boletos"))
        x->SetAsInteger(cds()->Active() && !cds()->IsEmpty() ? cds()->PegaPk() : 0);
    // Moving to another boleto need not fire the account's OnChange, so the filters are set here
    // from the record now on screen.
    ContaEscolhida();
    MostraValorLiquido();
}

int AbreCadBoletos(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadBoletos(Owner), Pk);
}
