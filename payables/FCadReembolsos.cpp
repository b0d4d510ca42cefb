/*
 * Registers reimbursements of clients and ties each one to the calculation and the payable título
 * that may come to hold it. Once either link is set, the toolbar's change and delete buttons
 * refuse the record with a message. The client's name is kept in the record beside the key,
 * refreshed when the lookup is validated and again before the post. Button states follow the
 * toolbar's mode events and the dataset's scrolling, through handlers chained after those already
 * installed.
 */
#include "payables/FCadReembolsos.h"

#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbComboBox.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibDbMemo.h"
#include "components/CLibToolBar.h"
#include "components/LibFuncoesControls.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesClient.h"
#include "components/LibLookupsRateio.h"
#include "payables/CamposDataSet.h"
#include "payables/FSelRelReembolsos.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

TCadReembolsos::TCadReembolsos(QWidget* owner)
    : TCadastroBase(owner, u"CadReembolsos"_s, u"Cadastro de Reembolsos"_s, u"DMCadReembolsos"_s,
                    u"dspReembolsos"_s) {
    ToolBar->setObjectName(u"TBarReembolsos"_s);
    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodigo = c.Campo<TCvDbEditNum>(u"DbENCodigo"_s, u"9999999"_s, u"CODIGO"_s, u"Código"_s, Obrigatorio);
    // Offers only entities flagged as clients that match the company or the group parameter, so a
    // supplier without the client flag does not appear.
    DbLCBCliente = NovoLookupRateio(PanelDados, DataSource(), u"FK_ENTIDADES"_s,
        {.Nome = u"DbLCBCliente"_s,
         .Sql = u"Select E.PK, E.CODIGO, E.NOME From ENTIDADES E Where (E.FK_EMPRESAS = :FK_EMPRESAS or "
                "E.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and E.CLIENTE = 'S' and ClausulaLookup"_s,
         .Alias = u"E"_s, .CampoExibido = u"CODIGO"_s, .ListField = u"E.CODIGO;E.NOME"_s,
         .Abertura = u"AbreCadClientes"_s, .Consulta = {}, .MinimoParaSelect = 3, .Picture = {}});
    DbLCBCliente->KeyFieldAssociado = u"NOME"_s;
    DbLCBCliente->Corvane()->Obrigatorio = true;
    AdicionaCampo(u"Cliente"_s, DbLCBCliente);
    DbEDData          = c.Campo<TCvDbEditDate>(u"DbEDData"_s,          {},                  u"DATA"_s,          u"Data"_s,  Obrigatorio);
    DbENValor         = c.Campo<TCvDbEditNum>( u"DbENValor"_s,         u"999.999.999,99"_s, u"VALOR"_s,         u"Valor"_s, Obrigatorio);
    DBCBTipoMovimento = c.Campo<TCvDbComboBox>(u"DBCBTipoMovimento"_s, {},                  u"DEBITOCREDITO"_s, u"Tipo"_s,  Obrigatorio);
    // Limited to the histories flagged for bank movements, of the company or of its group.
    DbLCBHistorico = NovoLookupRateio(PanelDados, DataSource(), u"FK_HISTORICOS"_s,
        {.Nome = u"DbLCBHistorico"_s,
         .Sql = u"Select H.PK, H.CODIGOHISTORICO, H.DESCRICAO From HISTORICO H Where (H.FK_EMPRESAS = "
                ":FK_EMPRESAS or H.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and H.UTILIZAMOVTOBANCARIO = 'S' "
                "and ClausulaLookup"_s,
         .Alias = u"H"_s, .CampoExibido = u"CODIGOHISTORICO"_s, .ListField = u"H.CODIGOHISTORICO;H.DESCRICAO"_s,
         .Abertura = u"AbreCadHistorico"_s, .Consulta = {}, .MinimoParaSelect = 0, .Picture = {}});
    // The coded history may be left empty; the description in the memo below is the one that must
    // be filled.
    DbLCBHistorico->Corvane()->Obrigatorio = false;
    AdicionaCampo(u"Histórico"_s, DbLCBHistorico);
    DbECHistorico      = c.Campo<TCvDbMemo>(    u"DbECHistorico"_s,      {},          u"DESCRICAOHISTORICO"_s, u"Descrição Histórico"_s, Obrigatorio);
    DbENCodigoApuracao = c.Campo<TCvDbEditNum>( u"DbENCodigoApuracao"_s, u"9999999"_s, u"CODIGOAPURACAO"_s,    u"Apuração"_s);
    DbEDDataApuracao   = c.Campo<TCvDbEditDate>(u"DbEDDataApuracao"_s,   {},          u"DATAAPURACAO"_s,      u"Data Apuração"_s);
    // clang-format on
    DBCBTipoMovimento->SetItems({u"C - Crédito"_s, u"D - Débito"_s});
    DbECHistorico->setMaximumHeight(60);
    // Calculation number and date are shown for reference and cannot be typed here.
    HabilitaEdicaoControle(DbENCodigoApuracao, false);
    HabilitaEdicaoControle(DbEDDataApuracao, false);

    SBApuracao = new QPushButton(u"..."_s, PanelDados);
    SBApuracao->setObjectName(u"SBApuracao"_s);
    SBApuracao->setEnabled(false);
    BtnTituloPagar = new QPushButton(u"Título a Pagar"_s, PanelDados);
    BtnTituloPagar->setObjectName(u"BtnTituloPagar"_s);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(SBApuracao);
    botoes->addWidget(BtnTituloPagar);
    botoes->addStretch();
    campos_->addRow(botoes);
    connect(SBApuracao, &QPushButton::clicked, this, [this] { AbreApuracao(); });
    connect(BtnTituloPagar, &QPushButton::clicked, this, [this] { AbreTituloPagar(); });

    DbLCBCliente->SetOnValida([this](QObject*, bool&) { CopiaNomeCliente(); });
    cds()->AfterInsert = [](TClientDataSet& ds) {
        ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
        ds.FieldByName(u"DATA")->SetAsDateTime(Date());
    };
    // Copies the name once more at the post, so a client key set without passing through the
    // lookup's validation still gets its matching name.
    cds()->BeforePost = [this](TClientDataSet&) { CopiaNomeCliente(); };

    // An empty reason lets the button carry on into the edit. Otherwise the message is shown and
    // the process is interrupted, so the record never enters edit mode.
    ToolBar->BotaoAltera->OnClick = [this](TCustomButton* b) {
        const QString motivo = MotivoRecusa(false);
        if (motivo.isEmpty()) return;
        Mensagem(motivo, 1);
        b->InterrompeProcesso();
    };
    ToolBar->BotaoExclue->OnClick = [this](TCustomButton* b) {
        const QString motivo = MotivoRecusa(true);
        if (motivo.isEmpty()) return;
        Mensagem(motivo, 1);
        b->InterrompeProcesso();
    };
    // the calculation's button follows the edit mode, as the register's own controls do
    ToolBar->OnAfterModoEdicao = [this, anterior = ToolBar->OnAfterModoEdicao](QObject* s) {
        // The capture took the earlier handler before this assignment replaced it. Calling it
        // first keeps the behaviour already attached to the event; dropping the call would
        // silently lose it.
        if (anterior) anterior(s);
        SBApuracao->setEnabled(AberturaRegistrada(u"AbreCadApuracaoReembolsos"_s));
    };
    ToolBar->OnAfterModoConsulta = [this, anterior = ToolBar->OnAfterModoConsulta](QObject* s) {
        if (anterior) anterior(s);
        SBApuracao->setEnabled(false);
        HabilitaTituloPagar();
    };
    // The existing scroll handler is saved and called first, then the título button is judged
    // again, since each record may or may not have a título.
    TClientDataSet::TDataSetNotifyEvent rolagem = cds()->AfterScroll;
    cds()->AfterScroll = [this, rolagem](TClientDataSet& ds) {
        if (rolagem) rolagem(ds);
        HabilitaTituloPagar();
    };

    Parametros = {u"FK_Empresas"_s, u"TipoSelect"_s, u"PK"_s};
    ToolBar->CamposPesquisa =
        u"Codigo|Código;Data|Data;Nome|Nome do Cliente;Valor|Valor;DescricaoHistorico|Histórico;"_s;
    ToolBar->TipoPesquisa = tpParte;
    ToolBar->InclusaoEmLote = true;
    // typed, or drawn by the database on insert when the company numbers them
    ToolBar->SetCampoChave(DbENCodigo);
    ToolBar->SetTabelaNumeroAutomatica(u"REEMBOLSOS"_s);
    ToolBar->OtimizaSelect = true;
    ToolBar->Generator = u"G_REEMBOLSOS"_s;
    ToolBar->BotaoImprime->OnClick = [this](TCustomButton*) { AbreSelRelReembolsos(this); };
    Grid->SetColunas(std::vector<TColunaDbGrid>{{u"CODIGO"_s, u"Código"_s},
                                                {u"DATA"_s, u"Data"_s},
                                                {u"NOME"_s, u"Nome do Cliente"_s},
                                                {u"VALOR"_s, u"Valor"_s},
                                                {u"DEBITOCREDITO"_s, u"D/C"_s},
                                                {u"DESCRICAOHISTORICO"_s, u"Histórico"_s}});
    resize(640, 600);
}

// The base class fills its parameters first, and the company is set after it, so the value given
// here is the one that stands. Without an environment it is 0.
void TCadReembolsos::PreparaParametros() {
    TCadastroBase::PreparaParametros();
    if (TParam* e = cds()->Params().FindParam(u"FK_Empresas"))
        e->SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
}

// Returns the text of the refusal, or an empty string when the record is free or there is none.
// The calculation is tested before the título, so a record with both links reports only the
// calculation. For a deletion, %1 becomes "excluido": "Este Reembolsos não pode ser excluido pois
// encontra-se apurado."
QString TCadReembolsos::MotivoRecusa(bool Exclusao) const {
    if (!cds()->Active() || cds()->IsEmpty()) return {};
    const QString acao = Exclusao ? u"excluido"_s : u"alterado"_s;
    if (InteiroCampo(*cds(), u"FK_APURACAOREEMBOLSOS") != 0)
        return u"Este Reembolsos não pode ser %1 pois encontra-se apurado."_s.arg(acao);
    if (InteiroCampo(*cds(), u"FK_TITULOPAGARRECEBER") != 0)
        return u"Este Reembolsos não pode ser %1 pois é vinculado a um Título a Pagar"_s.arg(acao);
    return {};
}

void TCadReembolsos::HabilitaTituloPagar() {
    // The link is read only after the dataset is known to be open and not empty, as the conditions
    // stop at the first false one. The button also stays off during an edit and when no opener is
    // registered for the payable form.
    BtnTituloPagar->setEnabled(!cds()->EmEdicao() && cds()->Active() && !cds()->IsEmpty() &&
                               InteiroCampo(*cds(), u"FK_TITULOPAGARRECEBER") != 0 &&
                               AberturaRegistrada(u"AbreCadTituloPagar"_s));
}

void TCadReembolsos::AbreTituloPagar() {
    // Repeats the tests made for the button, so a call that reaches this point without a record or
    // a linked título simply returns.
    if (!cds()->Active() || cds()->IsEmpty()) return;
    const int titulo = InteiroCampo(*cds(), u"FK_TITULOPAGARRECEBER");
    if (titulo == 0) return;
    ExecutaAbertura(u"AbreCadTituloPagar"_s, this, {titulo});
    // The record is loaded again after the título's opener returns, as the título and its link may
    // have changed in the meantime.
    ToolBar->CarregaRegistroDaLista(false, false);
}

void TCadReembolsos::AbreApuracao() {
    if (!cds()->Active() || cds()->IsEmpty()) return;
    const int apuracao = InteiroCampo(*cds(), u"FK_APURACAOREEMBOLSOS");
    if (apuracao == 0) return;
    ExecutaAbertura(u"AbreCadApuracaoReembolsos"_s, this, {apuracao});
}

// Writes to the record, so it returns at once outside an edit. A dataset without the NOME field is
// also accepted and left untouched.
void TCadReembolsos::CopiaNomeCliente() {
    if (!cds()->EmEdicao()) return;
    TField* nome = cds()->FindField(u"NOME"_s);
    if (!nome) return;
    const int cliente = InteiroCampo(*cds(), u"FK_ENTIDADES");
    QStringList v;
    // The database is queried only for a key other than 0, and the name comes back in the list.
    // With no client, or one not found, the name is cleared so that the previous client's does not
    // remain.
    if (cliente != 0 &&
        ExisteRegistro(u"Entidades"_s, u"PK"_s, QString::number(cliente), QString(), u"NOME"_s, &v, false))
        nome->SetAsString(v.value(0));
    else
        nome->Clear();
}

// Passes the key straight on; unlike the payment order's opener, there are no values to preset for
// a new record.
void AbreCadReembolsos(QWidget* Owner, int Pk) {
    AbreCadastro(new TCadReembolsos(Owner), Pk);
}
