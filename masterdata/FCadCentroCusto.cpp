/*
 * Builds the cost centre form, whose customer and accounting code fields appear or vanish with the
 * company's financial configuration. The constructor creates all the controls, wires the customer
 * check and the defaults of a new record, and then applies the configuration once. Records belong
 * to a company or to its group, so the owner takes part in the query parameters, in new records
 * and in the search for duplicates.
 */
#include "masterdata/FCadCentroCusto.h"

#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibDbMemo.h"
#include "components/CLibToolBar.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesClient.h"
#include "components/LibLookupsRateio.h"
#include "platform/dataset/Field.h"

#include <QLabel>

using namespace Qt::StringLiterals;

TCadCentroCusto::TCadCentroCusto(QWidget* owner)
    : TCadastroBase(owner, u"CadCentroCusto"_s, u"Centro de Custo"_s, u"DmCadCentroCustos"_s,
                    u"dspCadCentroCustos"_s) {
    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodigo         = c.Campo<TCvDbEditNum>(  u"DbENCodigo"_s,         u"999999"_s, u"CODIGOCENTROCUSTO"_s, u"Código"_s);
    DbECDescricao      = c.Campo<TCvDbEditChar>( u"DbECDescricao"_s,      {},          u"DESCRICAO"_s,         u"Descrição"_s, Obrigatorio);
    DbCBAtivo          = c.Campo<TCvDbCheckBox>( u"DbCBAtivo"_s,          {},          u"ATIVO"_s,             u"Ativo"_s);
    DbMLocalizacao     = c.Campo<TCvDbMemo>(     u"DbMLocalizacao"_s,     {},          u"LOCALIZACAO"_s,       u"Localização"_s);
    DbECCodigoContabil = c.Campo<TCvDbEditChar>( u"DbECCodigoContabil"_s, {},          u"CODIGOCONTABIL"_s,    u"Código na Contabilidade"_s);
    // clang-format on
    DbECDescricao->SetMaxLength(50);
    DbECCodigoContabil->SetMaxLength(6);
    // Kept so that AplicaConfiguracao can hide the caption together with its field.
    LblCodigoContabil = DbECCodigoContabil->Corvane()->LabelAssociado();

    // Offers entities flagged as customers that belong to the company or to its group. The
    // parentheses around the two owner tests matter: without them the customer flag would bind to
    // the group test alone.
    DbLCBCliente = NovoLookupRateio(
        PanelDados, DataSource(), u"FK_ENTIDADES"_s,
        {.Nome = u"DbLCBCliente"_s,
         .Sql =
             u"Select E.PK, E.CODIGO, E.NOME as DESCRICAO, E.NOMEREDUZIDO From ENTIDADES E Where "
             u"(E.FK_EMPRESAS = "
             ":FK_EMPRESAS or E.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and E.CLIENTE = 'S' and ClausulaLookup"_s,
         .Alias = u"E"_s,
         .CampoExibido = u"CODIGO"_s,
         .ListField = u"E.CODIGO;E.NOME;E.NOMEREDUZIDO"_s,
         .Abertura = u"AbreCadClientes"_s,
         .Consulta = {},
         .MinimoParaSelect = 3,
         .Picture = {}});
    LblCliente = AdicionaCampo(u"Cliente"_s, ComDescricao(DbLCBCliente, u"ECNomeCliente"_s));
    DbLCBCliente->Corvane()->SetLabelAssociado(LblCliente);
    // ClienteValido stands first so that it runs, and can show its message, even when an earlier
    // check has already set lValido to false. The result can turn true into false, but not the
    // reverse.
    DbLCBCliente->SetOnValida([this](QObject*, bool& lValido) { lValido = ClienteValido() && lValido; });

    UsaEmpresa = true;
    ValidaCodigoUnico(DbENCodigo, u"CentroCusto"_s, u"CodigoCentroCusto"_s);

    ToolBar->SetCampoChave(DbENCodigo);
    Parametros = {u"FK_GRUPOEMPRESAS"_s, u"FK_EMPRESAS"_s, u"TipoSelect"_s, u"PK"_s};
    ToolBar->CamposPesquisa =
        u"CODIGOCENTROCUSTO|Código;DESCRICAO|Descrição;ATIVO|Ativo;LOCALIZACAO|Localização;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->SetTabelaNumeroAutomatica(u"CENTRO CUSTO"_s);
    ToolBar->Generator = u"G_CENTROCUSTO"_s;
    Grid->SetColunas({u"CODIGOCENTROCUSTO"_s, u"DESCRICAO"_s, u"ATIVO"_s});
    // Runs after the insert button, but the insert may not have taken place, so the state is
    // tested before any field is written. A new record then gets its owner and starts active.
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        if (cds()->State() != dsInsert) return;
        if (Ambiente) Ambiente->SetFieldEmpresa(*cds(), u"FK_EMPRESAS"_s, u"FK_GRUPOEMPRESAS"_s);
        cds()->FieldByName(u"ATIVO")->SetAsString(u"S"_s);
    };
    ImprimePorAbertura(ToolBar, this, u"AbreSelRelatorioCentroCusto"_s);
    // Comes last because it touches the customer lookup, its description box and both captions,
    // which must exist by now.
    AplicaConfiguracao();
    resize(600, 400);
}

// Hides a field together with its caption, and for the customer also the box showing the name.
void TCadCentroCusto::AplicaConfiguracao() {
    const bool cliente = ConfigFinanSim(u"UtilizaRateioCentroCusto"_s);
    DbLCBCliente->setVisible(cliente);
    LblCliente->setVisible(cliente);
    if (DbLCBCliente->EditAssociado()) DbLCBCliente->EditAssociado()->setVisible(cliente);
    const bool contabil = ConfigFinanSim(u"UsaCentroCustoContabil"_s);
    DbECCodigoContabil->setVisible(contabil);
    if (LblCodigoContabil) LblCodigoContabil->setVisible(contabil);
    // The requirement follows the visibility, so a hidden accounting code cannot block saving.
    DbECCodigoContabil->Corvane()->Obrigatorio = contabil;
}

// Having no customer, null or 0, is valid and skips the search.
bool TCadCentroCusto::ClienteValido() {
    TField* f = cds()->FieldByName(u"FK_ENTIDADES");
    if (f->IsNull() || f->AsInteger() == 0) return true;
    // The record's own key is left out, or an already saved cost centre would clash with itself.
    // For record 7 and customer 31, the search is for FK_Entidades 31 within the owner's rows
    // where PK <> 7.
    const QString condicao = CondicaoEmpresa() + u" and PK <> "_s + QString::number(cds()->PegaPk());
    if (ExisteRegistro(u"CentroCusto"_s, u"FK_Entidades"_s, QString::number(f->AsInteger()), condicao,
                       QString(), nullptr, false)) {
        MensagemComponente(u"Já existe um Centro de Custo para este Cliente."_s, 1, 2);
        return false;
    }
    return true;
}

int AbreCadCentroCusto(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadCentroCusto(Owner), Pk);
}
