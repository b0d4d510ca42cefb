/*
 * Builds the edit form shared by the customer and supplier registers and keeps an entity's record,
 * its detail lists and its accounts consistent while they are edited. The constructor creates the
 * edits and hangs the rules on their events; PreparaParametros attaches the static lists and
 * AposAbrir links the nested data sets to the master. An inclusion runs IncluiComPesquisa before
 * the insert and NovoRegistro after it, with the search result passed through pesquisa_. Rules
 * that react to a change compare with the values kept in the AoEntrar_ members, taken on focus or
 * when an edit starts.
 */
#include "masterdata/LibCadEntidadesBase.h"

#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditCnpjCpf.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibDbMemo.h"
#include "components/CLibEditChar.h"
#include "components/CLibPageControl.h"
#include "components/CLibRadioGroup.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibFuncoesEditChar.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibPercursoDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibDMLumetra.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesClient.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"
#include "platform/remote/ConsultasProprias.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace entidades;

namespace {
constexpr int kTamanhoNomeReduzido = 40;

} // namespace

// Binds the edits by field name only: the static lists are merely tagged for PreparaParametros,
// and the nested sets wait for AposAbrir. The base must already have made ToolBar, PanelDados and
// campos_, because the details attach to the master tool bar and the page control goes into the
// form's layout.
TCadEntidadesBase::TCadEntidadesBase(QWidget* owner, TRegistro Registro_, const QString& Nome,
                                     const QString& Titulo, const QString& ChildName, const QString& Provider)
    : TCadastroBase(owner, Nome, Titulo, ChildName, Provider), Registro(Registro_) {
    UsaEmpresa = true;
    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodigo       = c.Campo<TCvDbEditNum>(  u"DbENCodigo"_s,       u"999999"_s, u"CODIGO"_s,       u"Código"_s);
    DbECNome         = c.Campo<TCvDbEditChar>( u"DbECNome"_s,         {},          u"NOME"_s,         u"Razão Social"_s,  Obrigatorio);
    DbEDDataCadastro = c.Campo<TCvDbEditDate>( u"DbEDDataCadastro"_s, {},          u"DATACADASTRO"_s, u"Data Cadastro"_s);
    DbECNomeReduzido = c.Campo<TCvDbEditChar>( u"DbECNomeReduzido"_s, {},          u"NOMEREDUZIDO"_s, u"Nome Fantasia"_s, Obrigatorio);
    // clang-format on
    DbECNome->SetMaxLength(60);
    // PreencheDaPesquisa cuts the names it receives to the same lengths, 60 for the name and 30
    // for the short name. Change them together, as values set by code do not pass through the
    // edit.
    DbECNomeReduzido->SetMaxLength(30);
    DbLCBSituacao = LookupEstatico(PanelDados, DataSource(), u"DbLCBSituacao"_s, u"FK_SITUACAO"_s,
                                   DMLumetra ? &DMLumetra->cdsSituacaoEntidade : nullptr);
    DbLCBSituacao->Corvane()->Obrigatorio = true;
    AdicionaCampo(u"Situação"_s, DbLCBSituacao);
    // The register decides both the field and the filter of the group lookup. For customers it
    // stores FK_GRUPOENTIDADESCLIENTE and lists the groups with UTILIZACLIENTES = 'S'; for
    // suppliers it stores FK_GRUPOENTIDADESFORNECEDOR and lists those with UTILIZAFORNECEDORES =
    // 'S'.
    const bool clientes = Registro == TRegistro::Clientes;
    DbLCBGrupoEntidades =
        LookupSql(PanelDados, DataSource(), u"DbLCBGrupoEntidades"_s,
                  clientes ? u"FK_GRUPOENTIDADESCLIENTE"_s : u"FK_GRUPOENTIDADESFORNECEDOR"_s,
                  u"Select G.PK, G.CODIGOGRUPO, G.DESCRICAO From GRUPOENTIDADES G Where (G.FK_EMPRESAS = "
                  u":FK_EMPRESAS or "
                  "G.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and G.%1 = 'S' and ClausulaLookup"_s.arg(
                      clientes ? u"UTILIZACLIENTES"_s : u"UTILIZAFORNECEDORES"_s),
                  u"G"_s, u"CODIGOGRUPO"_s, u"AbreCadGrupoEntidades"_s);
    AdicionaCampo(clientes ? u"Grupo Cliente"_s : u"Grupo Fornecedor"_s, DbLCBGrupoEntidades);
    DbLCBRegiao = LookupSql(PanelDados, DataSource(), u"DbLCBRegiao"_s, u"FK_REGIAO"_s,
                            u"Select R.PK, R.CODREGIAO, R.DESCRICAO From REGIAO R Where (R.FK_EMPRESAS = "
                            ":FK_EMPRESAS or R.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and ClausulaLookup"_s,
                            u"R"_s, u"CODREGIAO"_s, u"AbreCadRegiao"_s);
    AdicionaCampo(u"Região"_s, DbLCBRegiao);

    PCEntidade = new TCvPageControl(PanelDados);
    PCEntidade->setObjectName(u"PCEntidade"_s);
    campos_->addRow(PCEntidade);

    // --- "Principal" ---------------------------------------------------------------------
    TSPrincipal = NovaAba(PCEntidade, u"TSPrincipal"_s, u"Principal"_s);
    auto* vp = new QVBoxLayout(TSPrincipal);
    auto* lp = new QHBoxLayout;
    vp->addLayout(lp);
    RGPessoa = new TCvDbRadioGroup(TSPrincipal);
    RGPessoa->setObjectName(u"RGPessoa"_s);
    RGPessoa->setTitle(u"Pessoa"_s);
    RGPessoa->SetItems({u"Física"_s, u"Jurídica"_s});
    // The values pair with the items by position: "Física" stores 'N' and "Jurídica" stores 'S' in
    // PESSOAJURIDICA.
    RGPessoa->SetValues({u"N"_s, u"S"_s});
    RGPessoa->SetDataSource(DataSource());
    RGPessoa->SetDataField(u"PESSOAJURIDICA"_s);
    RGPessoa->OnChange = [this](QObject*) { ClicaPessoa(); };
    RGPessoa->installEventFilter(this);
    lp->addWidget(RGPessoa);
    GBJuridica = new QGroupBox(TSPrincipal);
    GBJuridica->setObjectName(u"GBJuridica"_s);
    auto* fj = new QFormLayout(GBJuridica);
    TCamposCadastro j(GBJuridica, fj, DataSource());
    DBECCnpj = new TCvDbEditCnpjCpf(GBJuridica);
    DBECCnpj->setObjectName(u"DBECCnpj"_s);
    DBECCnpj->SetPermiteTroca(false);
    DBECCnpj->SetDefault(ecCnpj);
    DBECCnpj->SetDataSource(DataSource());
    DBECCnpj->SetDataField(u"CNPJ"_s);
    DBECCnpj->SetPicture(PictureCnpj);
    fj->addRow(u"CNPJ"_s, DBECCnpj);
    DbECInscricaoEstadual = j.Campo<TCvDbEditChar>(u"DbECInscricaoEstadual"_s, {}, u"INSCRICAOESTADUAL"_s,
                                                   u"Inscrição Estadual"_s);
    DbECInscricaoEstadual->SetCharCase(ecUpperCase);
    lp->addWidget(GBJuridica, 1);
    GBFisica = new QGroupBox(TSPrincipal);
    GBFisica->setObjectName(u"GBFisica"_s);
    auto* ff = new QFormLayout(GBFisica);
    TCamposCadastro fi(GBFisica, ff, DataSource());
    DBECCpf = new TCvDbEditCnpjCpf(GBFisica);
    DBECCpf->setObjectName(u"DBECCpf"_s);
    DBECCpf->SetPermiteTroca(false);
    DBECCpf->SetDefault(ecCpf);
    DBECCpf->SetDataSource(DataSource());
    DBECCpf->SetDataField(u"CPF"_s);
    DBECCpf->SetPicture(PictureCpf);
    ff->addRow(u"CPF"_s, DBECCpf);
    DbECRG = fi.Campo<TCvDbEditChar>(u"DbECRG"_s, {}, u"RG"_s, u"RG"_s);
    DbECRG->SetMaxLength(15);
    lp->addWidget(GBFisica, 1);
    auto* fpais = new QFormLayout;
    DbLCBPais = LookupSql(TSPrincipal, DataSource(), u"DbLCBPais"_s, u"FK_PAISES"_s,
                          u"Select P.PK, P.CODIGOBACEN, P.NOME From PAISES P Where ClausulaLookup"_s, u"P"_s,
                          u"PK"_s, u"AbreCadPaises"_s);
    DbLCBPais->Corvane()->Obrigatorio = true;
    fpais->addRow(u"País"_s, DbLCBPais);
    vp->addLayout(fpais);

    // addresses
    Enderecos = NovoDetalhe(
        TSPrincipal, u"GBEnderecos"_s, u"Endereços"_s, u"QEnderecos"_s, u"G_ENTIDADESENDERECOS"_s,
        {u"DescricaoTipoEndereco"_s, u"ENDERECO"_s, u"NUMERO"_s, u"BAIRRO"_s, u"CIDADE"_s, u"CEP"_s});
    vp->addWidget(Enderecos.Grupo);
    DbLCBTipoEndereco =
        LookupEstatico(Enderecos.Grupo, Enderecos.Fonte, u"DbLCBTipoEndereco"_s, u"FK_TIPOENDERECOS"_s,
                       DMLumetra ? &DMLumetra->cdsTipoEndereco : nullptr);
    DbLCBTipoEndereco->Corvane()->Obrigatorio = true;
    Enderecos.Campos->addRow(u"Tipo"_s, DbLCBTipoEndereco);
    TCamposCadastro e(Enderecos.Grupo, Enderecos.Campos, Enderecos.Fonte);
    // clang-format off
    DbECCep         = e.Campo<TCvDbEditChar>( u"DbECCep"_s,         u"99999-999"_s, u"CEP"_s,             u"CEP"_s);
    DbECEndereco    = e.Campo<TCvDbEditChar>( u"DbECEndereco"_s,    {},             u"ENDERECO"_s,        u"Endereço"_s, Obrigatorio);
    DbECNumero      = e.Campo<TCvDbEditChar>( u"DbECNumero"_s,      {},             u"NUMERO"_s,          u"Número"_s);
    DbECComplemento = e.Campo<TCvDbEditChar>( u"DbECComplemento"_s, {},             u"COMPLEMENTO"_s,     u"Complemento"_s);
    DbECBairro      = e.Campo<TCvDbEditChar>( u"DbECBairro"_s,      {},             u"BAIRRO"_s,          u"Bairro"_s);
    DbECCidade      = e.Campo<TCvDbEditChar>( u"DbECCidade"_s,      {},             u"CIDADE"_s,          u"Cidade"_s);
    // clang-format on
    DbECEndereco->SetMaxLength(40);
    DbECNumero->SetMaxLength(6);
    DbLCBEstado = LookupEstatico(Enderecos.Grupo, Enderecos.Fonte, u"DbLCBEstado"_s, u"FK_ESTADOS"_s,
                                 DMLumetra ? &DMLumetra->cdsEstados : nullptr);
    DbLCBEstado->SetKeyFieldDisplay(u"SIGLAESTADOS"_s);
    DbLCBEstado->ListField = u"SIGLAESTADOS;DESCRICAO"_s;
    Enderecos.Campos->addRow(u"U.F."_s, DbLCBEstado);
    DbENCodigoMunicipio = e.Campo<TCvDbEditNum>(u"DbENCodigoMunicipio"_s, u"9999999"_s, u"CODIGOMUNICIPIO"_s,
                                                u"Cód.Município"_s);
    // An address is told apart by its type and not by an item code, so the code field is cleared
    // while the key, the validation and the index all use FK_TIPOENDERECOS.
    Enderecos.ToolBar->FieldCodigoItem.clear();
    Enderecos.ToolBar->SetCampoChave(DbLCBTipoEndereco, u"FK_TIPOENDERECOS"_s);
    Enderecos.ToolBar->CamposValidacao = u"FK_TIPOENDERECOS"_s;
    Enderecos.DataSet->SetIndexFieldNames(u"FK_TIPOENDERECOS"_s);
    DbECCep->installEventFilter(this);
    // An incomplete CEP is refused before SaiCep runs, so the address search is not started with a
    // partial one. The country comes from the master record, as an address row has no country of
    // its own here.
    DbECCep->SetOnValida([this](QObject*, bool& lValido) {
        if (CepIncompleto(DbECCep->text(), cds()->FieldByName(u"FK_PAISES")->AsInteger())) {
            MensagemComponente(u"CEP incompleto para País = BRASIL"_s, 1, 2);
            lValido = false;
            return;
        }
        SaiCep();
    });
    // The grid shows the description from the row, not from the lookup, so it is copied in
    // whenever the type is displayed. Outside an insert or edit the row cannot be written, and a
    // type of 0 or one missing from the list leaves the old description.
    DbLCBTipoEndereco->OnAfterDisplayEdits = [this](QObject*) {
        TClientDataSet* ds = Enderecos.DataSet;
        if (!ds->Active() || (ds->State() != dsInsert && ds->State() != dsEdit) || !DMLumetra) return;
        TClientDataSet& tipos = *DMLumetra->cdsTipoEndereco;
        const int pk = ds->FieldByName(u"FK_TIPOENDERECOS")->AsInteger();
        if (pk != 0 && tipos.Active() && tipos.Locate(u"PK"_s, pk))
            ds->FieldByName(u"DescricaoTipoEndereco")
                ->SetAsString(tipos.FieldByName(u"DESCRICAO")->AsString());
    };
    // A new row gets the type proposed by TipoNovoEndereco, and the lookup is refreshed because
    // the field was set by code and not by the user. The stored CEP becomes the reference value,
    // so leaving the edit without a change does not search for the address again.
    Enderecos.ToolBar->OnAfterModoEdicao = [this](QObject*) {
        TClientDataSet* ds = Enderecos.DataSet;
        if (ds->State() == dsInsert) {
            const int tipo = TipoNovoEndereco();
            if (tipo != 0) ds->FieldByName(u"FK_TIPOENDERECOS")->SetAsInteger(tipo);
            DbLCBTipoEndereco->AtualizaLookup();
        }
        if (semEnderecoNoInicio_) DbECCep->setFocus();
        cepAoEntrar_ = ds->FieldByName(u"CEP")->AsString();
    };
    // the type chain counts the addresses saved before the new one
    Enderecos.ToolBar->BotaoInclue->OnClick = [this](TCvCustomButtonDetalhe*) {
        ultimoTipoEndereco_ = MaiorTipoEndereco();
    };
    Enderecos.ToolBar->BotaoGrava->OnAfterClick = [this](TCvCustomButtonDetalhe*) { AposGravarEndereco(); };
    // A deletion or a cancelled row can leave the entity without addresses, and this decides anew
    // whether types are proposed for the next ones.
    const auto recalculaSemEndereco = [this](TCvCustomButtonDetalhe*) {
        semEnderecoNoInicio_ = Enderecos.DataSet->Active() && Enderecos.DataSet->IsEmpty();
    };
    Enderecos.ToolBar->BotaoExclue->OnAfterClick = recalculaSemEndereco;
    Enderecos.ToolBar->BotaoCancela->OnAfterClick = recalculaSemEndereco;

    // telephones
    Telefones =
        NovoDetalhe(TSPrincipal, u"GBTelefones"_s, u"Telefones"_s, u"QTelefones"_s, u"G_ENTIDADESTELEFONE"_s,
                    {u"DESCRICAOTIPOTELEFONE"_s, u"TELEFONE"_s, u"RAMAL"_s});
    vp->addWidget(Telefones.Grupo);
    DbLCBTipoTelefone =
        LookupEstatico(Telefones.Grupo, Telefones.Fonte, u"DbLCBTipoTelefone"_s, u"FK_TIPOTELEFONE"_s,
                       DMLumetra ? &DMLumetra->cdsTipoTelefone : nullptr);
    DbLCBTipoTelefone->Corvane()->Obrigatorio = true;
    Telefones.Campos->addRow(u"Tipo"_s, DbLCBTipoTelefone);
    TCamposCadastro t(Telefones.Grupo, Telefones.Campos, Telefones.Fonte);
    DbECTelefone = t.Campo<TCvDbEditChar>(u"DbECTelefone"_s, u"(99)99999-9999"_s, u"TELEFONE"_s,
                                          u"Telefone"_s, Obrigatorio);
    DbECRamal = t.Campo<TCvDbEditChar>(u"DbECRamal"_s, {}, u"RAMAL"_s, u"Ramal"_s);
    DbECRamal->SetMaxLength(6);
    Telefones.ToolBar->SetCampoChave(DbLCBTipoTelefone, u"FK_TIPOTELEFONE"_s);
    Telefones.ToolBar->CamposValidacao = u"FK_TIPOTELEFONE;TELEFONE"_s;
    // Same copy as for the address types: the grid column is filled from the type list while the
    // row is being written.
    DbLCBTipoTelefone->OnAfterDisplayEdits = [this](QObject*) {
        TClientDataSet* ds = Telefones.DataSet;
        if (!ds->Active() || (ds->State() != dsInsert && ds->State() != dsEdit) || !DMLumetra) return;
        TClientDataSet& tipos = *DMLumetra->cdsTipoTelefone;
        const int pk = ds->FieldByName(u"FK_TIPOTELEFONE")->AsInteger();
        if (pk != 0 && tipos.Active() && tipos.Locate(u"PK"_s, pk))
            ds->FieldByName(u"DESCRICAOTIPOTELEFONE")
                ->SetAsString(tipos.FieldByName(u"DESCRICAO")->AsString());
    };

    // internet addresses
    Internet = NovoDetalhe(TSPrincipal, u"GBInternet"_s, u"Endereços Internet"_s, u"QInternet"_s,
                           u"G_ENTIDADESINTERNET"_s, {u"DESCRICAOINTERNET"_s, u"ENDERECOINTERNET"_s});
    vp->addWidget(Internet.Grupo);
    DbLCBTipoEnderecoInternet = LookupEstatico(Internet.Grupo, Internet.Fonte, u"DbLCBTipoEnderecoInternet"_s,
                                               u"FK_TIPOENDERECOINTERNET"_s,
                                               DMLumetra ? &DMLumetra->cdsTipoEnderecoInternet : nullptr);
    DbLCBTipoEnderecoInternet->Corvane()->Obrigatorio = true;
    Internet.Campos->addRow(u"Tipo"_s, DbLCBTipoEnderecoInternet);
    TCamposCadastro in(Internet.Grupo, Internet.Campos, Internet.Fonte);
    DbECEnderecoInternet = in.Campo<TCvDbEditChar>(u"DbECEnderecoInternet"_s, {}, u"ENDERECOINTERNET"_s,
                                                   u"Endereço"_s, Obrigatorio);
    DbECEnderecoInternet->SetMaxLength(200);
    DbECEnderecoInternet->SetCharCase(ecLowerCase);
    DbCBEmissaoNFe = in.Campo<TCvDbCheckBox>(u"DbCBEmissaoNFe"_s, {}, u"EMISSAONFE"_s, u"Emissão NF-e"_s);
    DbCBFinanceiro = in.Campo<TCvDbCheckBox>(u"DbCBFinanceiro"_s, {}, u"FINANCEIRO"_s, u"Financeiro"_s);
    Internet.ToolBar->SetCampoChave(DbLCBTipoEnderecoInternet, u"FK_TIPOENDERECOINTERNET"_s);
    Internet.ToolBar->CamposValidacao = u"FK_TIPOENDERECOINTERNET;ENDERECOINTERNET"_s;
    // The flag boxes are enabled only for type 1, so a row of another type keeps the values set
    // here instead of staying null.
    Internet.DataSet->OnNewRecord = [](TClientDataSet& ds) {
        ds.FieldByName(u"EMISSAONFE")->SetAsString(u"N"_s);
        ds.FieldByName(u"FINANCEIRO")->SetAsString(u"N"_s);
    };
    // The boxes are set before the early return so that they are also disabled while browsing and
    // for types other than 1. The description is copied only while the row is being inserted or
    // edited.
    DbLCBTipoEnderecoInternet->OnAfterDisplayEdits = [this](QObject*) {
        TClientDataSet* ds = Internet.DataSet;
        const bool tipo1 = ds->Active() && ds->FieldByName(u"FK_TIPOENDERECOINTERNET")->AsInteger() == 1;
        const bool editando = ds->Active() && (ds->State() == dsInsert || ds->State() == dsEdit);
        // the e-mail flags belong to e-mail addresses (type 1)
        DbCBEmissaoNFe->setEnabled(tipo1 && editando);
        DbCBFinanceiro->setEnabled(tipo1 && editando);
        if (!editando || !DMLumetra) return;
        TClientDataSet& tipos = *DMLumetra->cdsTipoEnderecoInternet;
        const int pk = ds->FieldByName(u"FK_TIPOENDERECOINTERNET")->AsInteger();
        if (pk != 0 && tipos.Active() && tipos.Locate(u"PK"_s, pk))
            ds->FieldByName(u"DESCRICAOINTERNET")->SetAsString(tipos.FieldByName(u"DESCRICAO")->AsString());
    };

    // --- "Contatos" ----------------------------------------------------------------------
    TSContatos = NovaAba(PCEntidade, u"TSContatos"_s, u"Contatos"_s);
    auto* vc = new QVBoxLayout(TSContatos);
    Contatos =
        NovoDetalhe(TSContatos, u"GBContatos"_s, u"Contatos"_s, u"QContatos"_s, u"G_ENTIDADESCONTATO"_s,
                    {u"CODIGO"_s, u"NOME"_s, u"DESCTIPOCONTATO"_s, u"TELEFONE"_s, u"EMAIL"_s});
    vc->addWidget(Contatos.Grupo);
    TCamposCadastro ct(Contatos.Grupo, Contatos.Campos, Contatos.Fonte);
    DbECNomeContato = ct.Campo<TCvDbEditChar>(u"DbECNomeContato"_s, {}, u"NOME"_s, u"Nome"_s, Obrigatorio);
    DbECNomeContato->SetMaxLength(60);
    DbLCBTipoContato =
        LookupSql(Contatos.Grupo, Contatos.Fonte, u"DbLCBTipoContato"_s, u"FK_TIPOCONTATO"_s,
                  u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOCONTATOS T Where ClausulaLookup"_s, u"T"_s,
                  u"CODIGO"_s, u"AbreCadTipoContato"_s);
    Contatos.Campos->addRow(u"Tipo Contato"_s, DbLCBTipoContato);
    // clang-format off
    DbECTelefoneContato = ct.Campo<TCvDbEditChar>( u"DbECTelefoneContato"_s, {}, u"TELEFONE"_s,     u"Telefone"_s);
    DbECCelular         = ct.Campo<TCvDbEditChar>( u"DbECCelular"_s,         {}, u"CELULAR"_s,      u"Celular"_s);
    DbECFax             = ct.Campo<TCvDbEditChar>( u"DbECFax"_s,             {}, u"FAX"_s,          u"Fax"_s);
    DbECEmail           = ct.Campo<TCvDbEditChar>( u"DbECEmail"_s,           {}, u"EMAIL"_s,        u"E-mail"_s);
    DbECSkype           = ct.Campo<TCvDbEditChar>( u"DbECSkype"_s,           {}, u"SKYPE"_s,        u"Skype"_s);
    DbECFuncao          = ct.Campo<TCvDbEditChar>( u"DbECFuncao"_s,          {}, u"FUNCAO"_s,       u"Função"_s);
    DbECDepartamento    = ct.Campo<TCvDbEditChar>( u"DbECDepartamento"_s,    {}, u"DEPARTAMENTO"_s, u"Departamento"_s);
    // clang-format on
    DbECEmail->SetCharCase(ecLowerCase);
    DbECSkype->SetCharCase(ecLowerCase);
    Contatos.ToolBar->FieldCodigoItem = u"CODIGO"_s;
    Contatos.ToolBar->SetCampoChave(DbECNomeContato, u"NOME"_s);
    Contatos.ToolBar->CamposValidacao = u"NOME"_s;
    Contatos.DataSet->SetIndexFieldNames(u"CODIGO"_s);
    // PADRAO gets no edit among the fields built here, so a new contact needs its value from this
    // handler.
    Contatos.DataSet->OnNewRecord = [](TClientDataSet& ds) {
        ds.FieldByName(u"PADRAO")->SetAsString(u"N"_s);
    };
    DbLCBTipoContato->OnAfterDisplayEdits = [this](QObject*) {
        TClientDataSet* ds = Contatos.DataSet;
        if (!ds->Active() || (ds->State() != dsInsert && ds->State() != dsEdit)) return;
        // This lookup runs its own query, so the description comes from the current row of the
        // lookup's data set and not from a list in DMLumetra. The checks cover a query that has
        // not run yet or found nothing.
        TClientDataSet* l = DbLCBTipoContato->DataSetLookup();
        if (l && l->Active() && !l->IsEmpty() && !ds->FieldByName(u"FK_TIPOCONTATO")->IsNull())
            ds->FieldByName(u"DESCTIPOCONTATO")->SetAsString(l->FieldByName(u"DESCRICAO")->AsString());
    };

    // --- "Dados Bancários" ---------------------------------------------------------------
    TSDadosBancarios = NovaAba(PCEntidade, u"TSDadosBancarios"_s, u"Dados Bancários"_s);
    auto* vb = new QVBoxLayout(TSDadosBancarios);
    ContasCorrente =
        NovoDetalhe(TSDadosBancarios, u"GBContasCorrente"_s, u"Contas"_s, u"QContaCorrente"_s,
                    u"G_ENTIDADESCONTACORRENTE"_s,
                    {u"CODIGOBANCO"_s, u"NOMEBANCO"_s, u"AGENCIA"_s, u"NUMEROCONTA"_s, u"ATIVO"_s});
    vb->addWidget(ContasCorrente.Grupo);
    DbLCBBanco = LookupSql(ContasCorrente.Grupo, ContasCorrente.Fonte, u"DbLCBBanco"_s, u"FK_BANCOS"_s,
                           u"Select B.PK, B.CODIGOBANCO, B.DESCRICAO From BANCOS B Where ClausulaLookup"_s,
                           u"B"_s, u"CODIGOBANCO"_s, u"AbreCadBancos"_s);
    DbLCBBanco->SetMinimoParaSelect(2);
    DbLCBBanco->Corvane()->Obrigatorio = true;
    ContasCorrente.Campos->addRow(u"Banco"_s, DbLCBBanco);
    TCamposCadastro b(ContasCorrente.Grupo, ContasCorrente.Campos, ContasCorrente.Fonte);
    // clang-format off
    DbECAgencia         = b.Campo<TCvDbEditChar>( u"DbECAgencia"_s,         {}, u"AGENCIA"_s,     u"Agência"_s,    Obrigatorio);
    DbECNumeroConta     = b.Campo<TCvDbEditChar>( u"DbECNumeroConta"_s,     {}, u"NUMEROCONTA"_s, u"Conta"_s,      Obrigatorio);
    DbECObservacaoConta = b.Campo<TCvDbEditChar>( u"DbECObservacaoConta"_s, {}, u"OBSERVACAO"_s,  u"Observação"_s);
    DbCBAtivo           = b.Campo<TCvDbCheckBox>( u"DbCBAtivo"_s,           {}, u"ATIVO"_s,       u"Ativo"_s);
    // clang-format on
    DbECAgencia->SetMaxLength(10);
    ContasCorrente.ToolBar->SetCampoChave(DbLCBBanco, u"FK_BANCOS"_s);
    ContasCorrente.ToolBar->CamposValidacao = u"FK_BANCOS;AGENCIA;NUMEROCONTA"_s;
    ContasCorrente.DataSet->OnNewRecord = [](TClientDataSet& ds) {
        ds.FieldByName(u"ATIVO")->SetAsString(u"S"_s);
    };
    // The grid shows the bank's code and name from the account row, so both are copied from the
    // lookup's current row. An unset bank leaves the two columns as they were.
    DbLCBBanco->OnAfterDisplayEdits = [this](QObject*) {
        TClientDataSet* ds = ContasCorrente.DataSet;
        if (!ds->Active() || (ds->State() != dsInsert && ds->State() != dsEdit)) return;
        TClientDataSet* l = DbLCBBanco->DataSetLookup();
        if (l && l->Active() && !l->IsEmpty() && !ds->FieldByName(u"FK_BANCOS")->IsNull()) {
            ds->FieldByName(u"CODIGOBANCO")->SetAsString(l->FieldByName(u"CODIGOBANCO")->AsString());
            ds->FieldByName(u"NOMEBANCO")->SetAsString(l->FieldByName(u"DESCRICAO")->AsString());
        }
    };

    // --- "Observações" -------------------------------------------------------------------
    TSObservacoes = NovaAba(PCEntidade, u"TSObservacoes"_s, u"Observações"_s);
    auto* fo = new QFormLayout(TSObservacoes);
    TCamposCadastro o(TSObservacoes, fo, DataSource());
    DbMObservacao = o.Campo<TCvDbMemo>(u"DbMObservacao"_s, {}, u"OBSERVACAO"_s, u"Observação"_s);

    // --- "Dados Contábeis" ---------------------------------------------------------------
    TSDadosContabeis = new QWidget;
    TSDadosContabeis->setObjectName(u"TSDadosContabeis"_s);
    auto* fc = new QFormLayout(TSDadosContabeis);
    EdContaContabil = new TCvEditChar(TSDadosContabeis);
    EdContaContabil->setObjectName(u"EdContaContabil"_s);
    EdContaCreditos = new TCvEditChar(TSDadosContabeis);
    EdContaCreditos->setObjectName(u"EdContaCreditos"_s);
    LblContaContabil = new QLabel(TSDadosContabeis);
    LblContaCreditos = new QLabel(TSDadosContabeis);
    fc->addRow(LblContaContabil, EdContaContabil);
    fc->addRow(LblContaCreditos, EdContaCreditos);
    // This set holds the entity's account rows, one per account kind and company. The two edits
    // are not bound to it: ContaDoTipo reads them from the rows and GravaConta writes them back.
    contaContabil_ = std::make_unique<TCvClientDataSet>(u"cdsContaContabil"_s, this);
    for (auto* ed : {EdContaContabil, EdContaCreditos}) {
        ed->installEventFilter(this);
        // The order counts: a reduced code is first replaced by the full code, because
        // ContaSintetica searches by the full code and would not find the reduced one.
        ed->SetOnValida([this, ed](QObject*, bool& lValido) {
            // the reduced code of an account is typed in place of its code
            if (const QString conta = ContaPeloReduzido(ed->text()); conta != ed->text().trimmed())
                ed->setText(conta);
            if (ContaSintetica(ed->text())) {
                MensagemComponente(u"Não é permitido lançamentos em Contas Contábeis Sintéticas."_s, 1, 2);
                lValido = false;
                return;
            }
            // a changed account goes at once to the existing row of its kind
            const int i = ed == EdContaContabil ? 0 : 1;
            // Index 0 is the main account and 1 the advances account. Nothing is written when the
            // text equals the one the edit had on entry, or when the account rows are not open.
            if (ed->text() == contaAoEntrar_[i] || !contaContabil_->Active()) return;
            // Only a row that already exists for this kind and company is changed here. An account
            // typed for the first time has no row yet and is created by GravaConta when the record
            // is saved.
            const int tipo = i == 0 ? TipoContaPrincipal() : TipoContaAdiantamento();
            const int empresa = Ambiente ? Ambiente->PkEmpresa : 0;
            for (contaContabil_->First(); !contaContabil_->Eof(); contaContabil_->Next())
                if (contaContabil_->FieldByName(u"FK_TIPOCONTACONTABIL")->AsInteger() == tipo &&
                    contaContabil_->FieldByName(u"FK_EMPRESAS")->AsInteger() == empresa &&
                    cds()->EmEdicao()) {
                    contaContabil_->Edit();
                    contaContabil_->FieldByName(u"CONTA")->SetAsString(ed->text().trimmed());
                    contaContabil_->Post();
                    break;
                }
            // The accepted text becomes the new reference, so a second validation without a new
            // focus does not write the row again.
            contaAoEntrar_[i] = ed->text();
        });
    }

    // --- shared behaviour --------------------------------------------------------------------
    DbECNome->installEventFilter(this);
    DbECNome->SetOnValida([this](QObject*, bool&) { SaiNome(); });
    // The number goes through qint64 so that the search text has no decimals or exponent.
    // CondicaoEntidade leaves out the record itself, so an unchanged code does not count as
    // already used.
    DbENCodigo->SetOnValida([this](QObject*, bool& lValido) {
        if (!cds()->Active() || cds()->FieldByName(u"CODIGO")->IsNull()) return;
        const QString codigo = QString::number(qint64(DbENCodigo->AsFloat()));
        if (ExisteRegistro(u"Entidades"_s, u"Codigo"_s, codigo, CondicaoEntidade(), QString(), nullptr,
                           false)) {
            MensagemComponente(u"Código já existe"_s, 1, 2);
            lValido = false;
        }
    });
    DBECCnpj->installEventFilter(this);
    DBECCnpj->SetOnValida([this](QObject*, bool& lValido) {
        if (!CnpjValido()) lValido = false;
    });

    // The account edits are not data-bound and have to be refilled when the record changes. During
    // an edit they are left alone, otherwise a scroll would overwrite an account that was typed
    // but not yet saved.
    cds()->AfterScroll = [this](TClientDataSet&) {
        if (!cds()->EmEdicao()) {
            EdContaContabil->setText(ContaContabil());
            EdContaCreditos->setText(ContaCreditos());
        }
    };
    ToolBar->SetCampoChave(DbENCodigo);
    Parametros = {u"FK_GRUPOEMPRESAS"_s, u"FK_EMPRESAS"_s, u"TipoSelect"_s, u"PK"_s};
    ToolBar->TipoPesquisa = tpParte;
    ToolBar->OtimizaSelect = true;
    ToolBar->SetTabelaNumeroAutomatica(u"CLIENTES/FORNECEDORES"_s);
    ToolBar->Generator = u"G_ENTIDADES"_s;
    ToolBar->InclusaoEmLote = false;
    // The search runs before the insert and can interrupt it. The handler after the click
    // therefore tests for dsInsert, so NovoRegistro does not write defaults into a record that was
    // merely opened.
    ToolBar->BotaoInclue->OnClick = [this](TCustomButton*) { IncluiComPesquisa(); };
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        if (cds()->State() == dsInsert) NovoRegistro();
    };
    // Cancelling makes the radio group display the stored value again, which reaches ClicaPessoa
    // as a change. The flag keeps that call from asking about a change of person type, and
    // ClicaPessoa clears it.
    ToolBar->BotaoCancela->OnClick = [this](TCustomButton*) { cancelaClicado_ = true; };
    // Takes the starting values for the edit that begins: CNPJ, person type and whether there are
    // addresses. Estado is 1 for an inclusion and 2 for an alteration. ContinuaInclusao is
    // switched on again because AposGravarEndereco switches it off at the end of an address chain.
    ToolBar->OnAfterModoEdicao = [this](QObject*) {
        if (ToolBar->Estado == 1) cnpjDuplicadoConfirmado_ = false;
        // an alteration tests the CNPJ only once it differs from the record's
        cnpjAoEntrar_ = DBECCnpj->text();
        semEnderecoNoInicio_ = Enderecos.DataSet->Active() && Enderecos.DataSet->IsEmpty();
        Enderecos.ToolBar->ContinuaInclusao = true;
        pessoaAoEntrar_ = Juridica();
        AplicaFiltrosTipos(Juridica(), false);
        HabilitaPorPessoa();
        // Without automatic numbering the code is typed and required (an entity without a code
        // cannot be found by the lookups that show codes); a record stored without one takes
        // its code at its next alteration.
        const bool codigoDigitado = !ToolBar->NumeracaoAutomatica();
        DbENCodigo->Corvane()->Obrigatorio = codigoDigitado;
        if (codigoDigitado && ToolBar->Estado == 2 && cds()->FieldByName(u"CODIGO")->AsInteger() == 0)
            DbENCodigo->setEnabled(true);
        AposModoEdicao();
    };
    // Back in consultation, the edits show what the rows hold, so text typed in a cancelled edit
    // does not stay on screen.
    ToolBar->OnAfterModoConsulta = [this](QObject*) {
        EdContaContabil->setText(ContaContabil());
        EdContaCreditos->setText(ContaCreditos());
    };
    RegistraGravaContas();
    resize(900, 760);
}

TCadEntidadesBase::~TCadEntidadesBase() {
    SilenciaFontes();
    // without accounting integration the tab never joined the page control, which would free it
    if (!TSDadosContabeis->parent()) delete TSDadosContabeis;
    // the radio group reports every display of its field, also while the base closes the data
    RGPessoa->OnChange = nullptr;
    // The lists live in DMLumetra and are shared with it, so the lookups let go of them before
    // they are destroyed.
    for (auto* l : findChildren<TCvDbLookupComboBox*>())
        l->SetCDSExplicito(nullptr);
    // The nested sets are unlinked from the master's fields here, before the base class closes the
    // master data set they depend on.
    contaContabil_->SetDataSetField(nullptr);
    for (auto& d : detalhes_)
        d->SetDataSetField(nullptr);
}

QWidget* TCadEntidadesBase::NovaAba(TCvPageControl* Pc, const QString& Nome, const QString& Titulo) {
    auto* w = new QWidget;
    w->setObjectName(Nome);
    Pc->addTab(w, Titulo);
    return w;
}

// Builds one detail: data set, source, group box, tool bar, field layout and grid. Object names
// come from the arguments with their prefix removed, so "QEnderecos" gives "cdsEnderecos", and
// "GBEnderecos" gives "TBDEnderecos" and "GridEnderecos". Nested therefore needs a one-letter
// prefix and Nome a two-letter one.
TDetalheEntidade TCadEntidadesBase::NovoDetalhe(QWidget* Pai, const QString& Nome, const QString& Titulo,
                                                const QString& Nested, const QString& Generator,
                                                const QStringList& ColunasGrid) {
    TDetalheEntidade d;
    d.Nested = Nested;
    detalhes_.push_back(std::make_unique<TCvClientDataSet>(u"cds"_s + Nested.mid(1), this));
    // detalhes_ owns the data set and the returned struct only points to it. The pointer stays
    // valid when the vector grows, because the vector moves the unique_ptr and not the object.
    d.DataSet = detalhes_.back().get();
    d.Fonte = new TDataSource(this);
    d.Fonte->SetDataSet(d.DataSet);
    d.Grupo = new TCvGroupBoxDetalhe(Pai);
    d.Grupo->setObjectName(Nome);
    d.Grupo->setTitle(Titulo);
    auto* v = new QVBoxLayout(d.Grupo);
    d.ToolBar = new TCvToolBarDetalhe(d.Grupo);
    d.ToolBar->setObjectName(u"TBD"_s + Nome.mid(2));
    CriaBotoesToolBarDetalhe(d.ToolBar);
    v->addWidget(d.ToolBar);
    auto* h = new QHBoxLayout;
    d.Campos = new QFormLayout;
    h->addLayout(d.Campos, 1);
    d.Grid = new TCvDbGrid(d.Grupo);
    d.Grid->setObjectName(u"Grid"_s + Nome.mid(2));
    d.Grid->SetDataSource(d.Fonte);
    d.Grid->SetColunas(ColunasGrid);
    h->addWidget(d.Grid, 1);
    v->addLayout(h);
    d.ToolBar->DataSet = d.DataSet;
    d.ToolBar->Grid = d.Grid;
    // Rows belong to the entity through FK_ENTIDADES, which takes the master's PK.
    // PreencheDaPesquisa and GravaConta add rows without these tool bars and must fill such keys
    // themselves.
    d.ToolBar->FieldMaster = u"PK"_s;
    d.ToolBar->FieldLink = u"FK_ENTIDADES"_s;
    d.ToolBar->Generator = Generator;
    d.ToolBar->SetToolBarMaster(ToolBar);
    return d;
}

// The lookup shows a fixed list instead of running a query. Its list is not attached here, because
// it may not be open yet when the form is constructed.
TCvDbLookupComboBox* TCadEntidadesBase::LookupEstatico(QWidget* Pai, TDataSource* Fonte, const QString& Nome,
                                                       const QString& Campo, TCvClientDataSet** Lista) {
    auto* l = new TCvDbLookupComboBox(Pai);
    l->setObjectName(Nome);
    l->SetKeyField(u"PK"_s);
    l->SetKeyFieldDisplay(u"PK"_s);
    l->KeyFieldAssociado = u"DESCRICAO"_s;
    l->ListField = u"PK;DESCRICAO"_s;
    l->ListFieldDisplay = u"Código;Descrição"_s;
    l->ListFieldLength = u"40;150"_s;
    l->SetDataSource(Fonte);
    l->SetDataField(Campo);
    // What is kept is the address of the DMLumetra member, not the data set it points to now, so
    // PreparaParametros reads the pointer at the time it attaches the list. Without a list the
    // property is missing and the lookup is passed over there.
    if (Lista && *Lista) l->setProperty("listaEstatica", QVariant::fromValue(static_cast<void*>(Lista)));
    return l;
}

// The lookup fetches its rows with the given query. Alias must be the table alias used in Sql,
// since it prefixes the list fields, and CodigoDisplay is the column shown as the code.
TCvDbLookupComboBox* TCadEntidadesBase::LookupSql(QWidget* Pai, TDataSource* Fonte, const QString& Nome,
                                                  const QString& Campo, const QString& Sql,
                                                  const QString& Alias, const QString& CodigoDisplay,
                                                  const QString& Abertura) {
    auto* l = new TCvDbLookupComboBox(Pai);
    l->setObjectName(Nome);
    l->SetRemoteServer(Ambiente ? Ambiente->RemoteServer : nullptr);
    l->SetProviderName(NomeProviderGenerico);
    l->SetSQL(Sql);
    l->ListNomeTabelas = Alias;
    l->SetKeyField(u"PK"_s);
    l->SetKeyFieldDisplay(CodigoDisplay);
    // The description column is found in the query text. The country query contains "P.NOME" and
    // gives the list "P.PK;P.NOME"; the region query has no ".NOME" and gives
    // "R.CODREGIAO;R.DESCRICAO". A query selecting any column that starts with NOME under an alias
    // takes the first path.
    const QString descricao = Sql.contains(u".NOME"_s) ? u"NOME"_s : u"DESCRICAO"_s;
    l->KeyFieldAssociado = descricao;
    l->ListField = Alias + u"."_s + CodigoDisplay + u";"_s + Alias + u"."_s + descricao;
    l->ListFieldDisplay = u"Código;Descrição"_s;
    l->ListFieldLength = u"60;200"_s;
    l->SetDataSource(Fonte);
    l->SetDataField(Campo);
    // the company and its group, set before each query of a lookup kept per owner
    if (Sql.contains(u":FK_EMPRESAS"_s)) {
        // Testing for :FK_EMPRESAS alone creates both parameters, so a query that names the
        // company must name the group as well.
        l->Params().CreateParam(ftInteger, u"FK_EMPRESAS"_s);
        l->Params().CreateParam(ftInteger, u"FK_GRUPOEMPRESAS"_s);
        l->OnBeforeAtivaSelect = [l](QObject*) {
            if (Ambiente) Ambiente->SetParamEmpresa(l->Params(), u"FK_EMPRESAS"_s, u"FK_GRUPOEMPRESAS"_s);
        };
    }
    if (!Abertura.isEmpty()) {
        // The button depends on the opener being registered at this moment, so
        // RegistraAberturasMasterData has to run before the form is built.
        l->SetBotaoAdicional(AberturaRegistrada(Abertura));
        // The opener starts on the record now chosen, or on 0 when the lookup has no field. The
        // key it returns goes back to the lookup through pk; an opener without a result gives 0.
        l->OnClickBtnAdicional = [this, l, Abertura](QObject*, int& pk) {
            TField* f = l->Field();
            const QVariant r = ExecutaAbertura(Abertura, this, {f ? f->AsInteger() : 0});
            pk = r.isValid() ? r.toInt() : 0;
        };
    }
    return l;
}

// Opens each tagged list and hands it to its lookup. Lookups made by LookupSql carry no
// "listaEstatica" property and are skipped. Without DMLumetra no list is attached.
void TCadEntidadesBase::PreparaParametros() {
    TCadastroBase::PreparaParametros();
    if (!DMLumetra) return;
    for (auto* l : findChildren<TCvDbLookupComboBox*>()) {
        const QVariant v = l->property("listaEstatica");
        if (!v.isValid()) continue;
        TCvClientDataSet* lista = *static_cast<TCvClientDataSet**>(v.value<void*>());
        lista->Abre();
        l->SetCDSExplicito(lista);
    }
}

// The financial configuration is refreshed first, because the choice of tabs below reads it. The
// index test keeps the accounting tab from being added twice when the form is initialized again.
bool TCadEntidadesBase::Inicializa(int Pk) {
    AtualizaConfigFinan();
    if (!TCadastroBase::Inicializa(Pk)) return false;
    // tabs by the configuration
    const bool contabil = CampoConfigFinan(u"IntegraComContabilidade"_s)->AsString() == u"S"_s;
    const int i = PCEntidade->indexOf(TSDadosContabeis);
    if (contabil && i < 0) PCEntidade->addTab(TSDadosContabeis, u"Dados Contábeis"_s);
    HabilitaPorPessoa();
    return true;
}

// Links the nested sets to the master's nested fields. The account edits are filled last, since
// ContaDoTipo returns empty text as long as the account set is not active.
void TCadEntidadesBase::AposAbrir() {
    for (TDetalheEntidade* d : {&Enderecos, &Telefones, &Internet, &Contatos, &ContasCorrente})
        LigaDetalhe(*d->DataSet, *cds(), d->Nested);
    LigaDetalhe(*contaContabil_, *cds(), u"QContaContabil");
    // The account kinds decide the labels: main kind 7 is the customer account and advances kind 8
    // the advances received, while other kinds show the supplier texts.
    LblContaContabil->setText(TipoContaPrincipal() == 7 ? u"Conta Cliente"_s
                                                        : u"Conta Fornec./Desp./Transp."_s);
    LblContaCreditos->setText(TipoContaAdiantamento() == 8 ? u"Conta Adiantamentos Recebidos"_s
                                                           : u"Conta Adiantamentos Efetuados"_s);
    EdContaContabil->setText(ContaContabil());
    EdContaCreditos->setText(ContaCreditos());
}

// Only an explicit 'N' means a natural person. Closed data, an empty field or any other value
// count as a legal person.
bool TCadEntidadesBase::Juridica() const {
    return !cds()->Active() || cds()->FieldByName(u"PESSOAJURIDICA")->AsString() != u"N"_s;
}

// SQL condition for the other entities of the company or its group. With record 15, company 2 and
// group 1 it reads PK <> 15 and (FK_Empresas = 2 or FK_GrupoEmpresas = 1). The closing parenthesis
// must remain the last character, because ConfirmaDocumentoRepetido cuts it off to extend the
// text.
QString TCadEntidadesBase::CondicaoEntidade() const {
    const int empresa = Ambiente ? Ambiente->PkEmpresa : 0;
    const int grupo = Ambiente ? Ambiente->PkGrupoEmpresas : 0;
    const int pk = cds()->Active() ? cds()->PegaPk() : 0;
    return u"PK <> "_s + QString::number(pk) + u" and "_s + u"(FK_Empresas = "_s + QString::number(empresa) +
           u" or "_s + u" FK_GrupoEmpresas = "_s + QString::number(grupo) + u")"_s;
}

// --- inclusion ---------------------------------------------------------------------------------

void TCadEntidadesBase::IncluiComPesquisa() {
    // Decides what the include button does. A cancelled search stops the inclusion; an entity that
    // was found also stops it and is opened instead; otherwise the result is kept for
    // NovoRegistro, which runs after the insert.
    TCustomButton* b = ToolBar->BotaoInclue;
    TResultadoPesqEntidade r;
    if (!PesquisaEntidade(this, TipoPesquisa(), r)) {
        b->InterrompeProcesso();
        return;
    }
    if (r.PkEntidade != 0) {
        // the entity exists in the company or group: open it instead of a second row
        b->InterrompeProcesso();
        // The form leaves the grid for the single-record view before it moves to the entity that
        // was found.
        if (ToolBar->ModoGrid && ToolBar->BotaoEdit) ToolBar->BotaoEdit->Click();
        ToolBar->LocalizaRegistro(r.PkEntidade);
        // JaCadastrado separates an entity that already has this form's role from one known only
        // in another role. The first may be opened for alteration; the second is altered by
        // setting its role field to 'S', so one row serves several roles.
        if (r.JaCadastrado) {
            if (Mensagem(PerguntaJaCadastrado(), 3, 1) == 6) ToolBar->BotaoAltera->Click();
        } else if (Mensagem(PerguntaAtivar(), 3, 1) == 6) {
            ToolBar->BotaoAltera->Click();
            // The alteration may not have started, and the role is written only when the record
            // really is in edit.
            if (cds()->State() == dsEdit) cds()->FieldByName(CampoPapel())->SetAsString(u"S"_s);
        }
        return;
    }
    pesquisa_ = r;
    // Tells NovoRegistro to use the search result, and keeps ClicaPessoa from asking about the
    // person type while the record is being filled.
    preenchendoPesquisa_ = true;
}

// Fills a record that has just been inserted. The common defaults come first, then those of
// DefaultsNovoRegistro, and the search result last, so each step can overwrite the one before it.
void TCadEntidadesBase::NovoRegistro() {
    if (Ambiente) Ambiente->SetFieldEmpresa(*cds(), u"FK_EMPRESAS"_s, u"FK_GRUPOEMPRESAS"_s);
    cds()->FieldByName(u"DATACADASTRO")->SetAsDateTime(Date());
    cds()->FieldByName(u"FK_PAISES")->SetAsInteger(1);
    cds()->FieldByName(u"FK_SITUACAO")->SetAsInteger(1);
    cds()->FieldByName(u"FK_TIPOCONCEITO")->SetAsInteger(2);
    cds()->FieldByName(u"FK_TIPOBLOQUEIO")->SetAsInteger(1);
    cds()->FieldByName(CampoPapel())->SetAsString(u"S"_s);
    cds()->FieldByName(u"PESSOAJURIDICA")->SetAsString(u"S"_s);
    DefaultsNovoRegistro();
    if (preenchendoPesquisa_) PreencheDaPesquisa();
    // Cleared only after the filling, because writing PESSOAJURIDICA can call ClicaPessoa. The
    // person type is then taken as the starting value, so the defaults do not count as a change
    // made by the user.
    preenchendoPesquisa_ = false;
    pessoaAoEntrar_ = Juridica();
    AplicaFiltrosTipos(Juridica(), false);
    HabilitaPorPessoa();
    // Measured after the filling: an address taken from the search means the entity no longer
    // starts without one, and no address types are proposed.
    semEnderecoNoInicio_ = Enderecos.DataSet->Active() && Enderecos.DataSet->IsEmpty();
}

// Copies the search result into the new record. The document decides the person type and which of
// CNPJ and CPF is filled; without a usable document the type comes from JuridicaSemDocumento and
// both stay empty.
void TCadEntidadesBase::PreencheDaPesquisa() {
    const TPessoaDocumento p = PessoaPeloDocumento(pesquisa_.CnpjCpf);
    const bool juridica = p.Juridica.value_or(JuridicaSemDocumento());
    cds()->FieldByName(u"PESSOAJURIDICA")->SetAsString(juridica ? u"S"_s : u"N"_s);
    if (p.Juridica) {
        if (juridica)
            cds()->FieldByName(u"CNPJ")->SetAsString(p.Cnpj);
        else
            cds()->FieldByName(u"CPF")->SetAsString(p.Cpf);
    }
    // The names are replaced only when the search brought a company name, so defaults set earlier
    // survive an empty result.
    if (!pesquisa_.RazaoSocial.isEmpty()) {
        cds()->FieldByName(u"NOME")->SetAsString(pesquisa_.RazaoSocial.left(60));
        cds()->FieldByName(u"NOMEREDUZIDO")->SetAsString(pesquisa_.NomeFantasia.left(30));
    }
    // The row is added straight to the nested set and not through its tool bar, so the key, the
    // link to the entity and the type have to be set here. Texts with a limited edit are cut to
    // it: 40 characters for the street and 6 for the number.
    if (!pesquisa_.Endereco.isEmpty() && Enderecos.DataSet->Active()) {
        TClientDataSet* e = Enderecos.DataSet;
        e->Append();
        e->FieldByName(u"PK")->SetAsLargeInt(LeGenerator(u"G_ENTIDADESENDERECOS"_s));
        e->FieldByName(u"FK_ENTIDADES")->SetAsInteger(cds()->PegaPk());
        e->FieldByName(u"FK_TIPOENDERECOS")->SetAsInteger(TipoEnderecoPrincipal(juridica));
        e->FieldByName(u"ENDERECO")->SetAsString(pesquisa_.Endereco.left(40));
        e->FieldByName(u"NUMERO")->SetAsString(pesquisa_.Numero.left(6));
        e->FieldByName(u"COMPLEMENTO")->SetAsString(pesquisa_.Complemento);
        e->FieldByName(u"BAIRRO")->SetAsString(pesquisa_.Bairro);
        e->FieldByName(u"CIDADE")->SetAsString(pesquisa_.Cidade);
        // A code of 0 means that no municipality came with the result, and the field is left
        // unset.
        if (pesquisa_.CodigoMunicipio != 0)
            e->FieldByName(u"CODIGOMUNICIPIO")->SetAsInteger(pesquisa_.CodigoMunicipio);
        e->FieldByName(u"CEP")->SetAsString(pesquisa_.Cep);
        if (DMLumetra && !pesquisa_.UF.isEmpty()) {
            // The address stores the key of the state and not its letters: " sp" becomes "SP" and
            // is looked up by SIGLAESTADOS. Letters that are not in the list leave the state
            // unset.
            TClientDataSet& est = *DMLumetra->cdsEstados;
            est.Open();
            if (est.Locate(u"SIGLAESTADOS"_s, pesquisa_.UF.trimmed().toUpper()))
                e->FieldByName(u"FK_ESTADOS")->SetAsInteger(est.FieldByName(u"PK")->AsInteger());
        }
        e->Post();
    }
}

// --- field rules -------------------------------------------------------------------------------

bool TCadEntidadesBase::eventFilter(QObject* Objeto, QEvent* Evento) {
    // Keeps the value an edit has when it receives the focus, for the rules that later ask whether
    // it changed: SaiNome, CnpjValido, the account checks, ClicaPessoa and SaiCep. The event
    // itself is passed on to the base unchanged.
    if (Evento->type() == QEvent::FocusIn && cds()->Active()) {
        if (Objeto == DbECNome) nomeAoEntrar_ = cds()->FieldByName(u"NOME")->AsString();
        if (Objeto == DBECCnpj) cnpjAoEntrar_ = DBECCnpj->text();
        if (Objeto == EdContaContabil) contaAoEntrar_[0] = EdContaContabil->text();
        if (Objeto == EdContaCreditos) contaAoEntrar_[1] = EdContaCreditos->text();
        if (Objeto == RGPessoa || (Objeto->parent() == RGPessoa)) pessoaAoEntrar_ = Juridica();
        if (Objeto == DbECCep && Enderecos.DataSet->Active())
            cepAoEntrar_ = Enderecos.DataSet->FieldByName(u"CEP")->AsString();
    }
    return TCadastroBase::eventFilter(Objeto, Evento);
}

// Runs when the name is left. The text is written to the field first, then NomeReduzidoSegueNome
// works out the short name from the stored one, the name on entry and the new name, and at most 30
// characters of it are stored.
void TCadEntidadesBase::SaiNome() {
    if (!cds()->EmEdicao()) return;
    TField* nome = cds()->FieldByName(u"NOME");
    const QString novo = DbECNome->text();
    if (nome->AsString() != novo) nome->SetAsString(novo);
    TField* reduzido = cds()->FieldByName(u"NOMEREDUZIDO");
    const QString r = NomeReduzidoSegueNome(reduzido->AsString(), nomeAoEntrar_, novo, kTamanhoNomeReduzido);
    if (r != reduzido->AsString()) reduzido->SetAsString(r.left(30));
    // The new name becomes the reference, so a further change without a new focus is compared with
    // this one.
    nomeAoEntrar_ = novo;
}

// Tests whether another entity has the CNPJ and lets the user accept a repeated one. An empty
// document passes, as does an alteration that leaves the CNPJ as it was. A question already
// answered is not asked again until the text changes.
bool TCadEntidadesBase::CnpjValido() {
    const QString texto = DBECCnpj->text();
    if (DocumentoSemLiterais(texto).isEmpty()) return true;
    if (!cds()->EmEdicao()) return true;
    // A different text withdraws an earlier confirmation, which was given for the old number only.
    if (texto != cnpjAoEntrar_) cnpjDuplicadoConfirmado_ = false;
    if (ToolBar->Estado == 2 && texto == cnpjAoEntrar_) return true;
    if (cnpjDuplicadoConfirmado_) return true;
    bool repetido = false;
    if (!ConfirmaDocumentoRepetido(texto, u"CNPJ"_s, &repetido)) return false;
    if (repetido) {
        cnpjDuplicadoConfirmado_ = true;
        // The accepted text becomes the reference; otherwise the comparison above would withdraw
        // the confirmation at the next validation and ask again.
        cnpjAoEntrar_ = texto;
    }
    return true;
}

// Returns true when the document may be kept, either because no other entity has it or because the
// user confirmed it. Repetido is optional and tells the two cases apart; it is also true when the
// user refuses.
bool TCadEntidadesBase::ConfirmaDocumentoRepetido(const QString& Texto, const QString& Coluna, bool* Repetido) {
    if (Repetido) *Repetido = false;
    QString condicao = CondicaoEntidade();
    // The last parenthesis of CondicaoEntidade is cut off and written again in front of the extra
    // condition on the roles, which narrows the search for repeated documents.
    condicao.chop(1);
    condicao += u") and "_s + CondicaoPapelCnpj();
    QStringList achado;
    if (!ExisteRegistro(u"Entidades"_s, Coluna, Texto, condicao, u"CODIGO;NOME"_s, &achado, false))
        return true;
    if (Repetido) *Repetido = true;
    // achado holds the columns in the order asked for, CODIGO and then NOME, so the question names
    // the entity that already has the document.
    const QString pergunta = u"Já existe um Cliente/Fornecedor/Transportadora com este CNPJ. "_s + u"\n"_s +
                             achado.value(0) + u" - "_s + achado.value(1) + u"\n"_s +
                             u"Confirma este CNPJ ?"_s;
    return Mensagem(pergunta, 3, 1) == 6;
}

TDadosPessoaFisica TCadEntidadesBase::DadosPessoaFisica() const {
    TDadosPessoaFisica f;
    f.Cpf = cds()->FieldByName(u"CPF")->AsString();
    f.Rg = cds()->FieldByName(u"RG")->AsString();
    return f;
}

void TCadEntidadesBase::AplicaFiltrosTipos(bool Juridica_, bool Confirmada) {
    // Outside an edit the filters stay as they are. A natural person gets an empty filter and sees
    // every type; for a legal person both texts leave out type 1.
    if (!cds()->EmEdicao()) return;
    // a legal person has no main (type 1) address nor home telephone
    const QString filtro = !Juridica_ ? QString() : Confirmada ? u"PK <> 1"_s : u"PK > 1"_s;
    DbLCBTipoEndereco->Filtro = filtro;
    DbLCBTipoTelefone->Filtro = filtro;
}

// Reacts to the radio group, whether the user clicked it or it is displaying a record. The field
// is brought in line with the group first, and the question and the clearing apply only to a real
// change made during an edit.
void TCadEntidadesBase::ClicaPessoa() {
    // the group tells its choice before it writes the field: the field follows it here
    const bool juridica = RGPessoa->Value().isEmpty() ? Juridica() : RGPessoa->Value() != u"N"_s;
    TField* campo = cds()->Active() ? cds()->FieldByName(u"PESSOAJURIDICA") : nullptr;
    const bool emEdicao = ToolBar->Estado == 1 || ToolBar->Estado == 2;
    if (campo && cds()->EmEdicao() && campo->AsString() != RGPessoa->Value() && !RGPessoa->Value().isEmpty())
        campo->SetAsString(RGPessoa->Value());
    AplicaFiltrosTipos(juridica, false);
    // A change counts only against the type at the start of the edit. Filling from the search and
    // the redisplay after a cancel also arrive here, and the two flags keep them from clearing
    // data.
    if (juridica != pessoaAoEntrar_ && emEdicao && cds()->EmEdicao() && !preenchendoPesquisa_ &&
        !cancelaClicado_) {
        // The question is asked only when the type being left has data to lose. For a natural
        // person with a CPF who is switched to "Jurídica", any answer but 6 puts 'N' back in both
        // the field and the group.
        if (TemDadosDoOutroTipo(juridica, DadosPessoaFisica(), cds()->FieldByName(u"CNPJ")->AsString(),
                                cds()->FieldByName(u"INSCRICAOESTADUAL")->AsString()) &&
            Mensagem(PerguntaTrocaPessoa(juridica), 3, 2) != 6) {
            const QString antiga = pessoaAoEntrar_ ? u"S"_s : u"N"_s;
            campo->SetAsString(antiga);
            // pessoaAoEntrar_ still holds the old type at this point, so if setting the group
            // calls this method again it sees no change and asks nothing.
            RGPessoa->SetValue(antiga);
            AplicaFiltrosTipos(pessoaAoEntrar_, false);
            HabilitaPorPessoa();
            cancelaClicado_ = false;
            return;
        }
        // Set before the clearing, so later calls treat the new type as the starting point and
        // switching back is checked again.
        pessoaAoEntrar_ = juridica;
        if (juridica) {
            // The documents of the type being left are set to null and not to an empty text, so
            // the record does not keep both a CPF and a CNPJ.
            cds()->FieldByName(u"CPF")->SetValue(QVariant());
            cds()->FieldByName(u"RG")->SetValue(QVariant());
            LimpaDadosFisica();
        } else {
            cds()->FieldByName(u"CNPJ")->SetValue(QVariant());
            cds()->FieldByName(u"INSCRICAOESTADUAL")->SetValue(QVariant());
        }
        AplicaFiltrosTipos(juridica, true);
    }
    HabilitaPorPessoa();
    cancelaClicado_ = false;
}

// Only the group box of the current person type accepts input. The type is read from the field,
// which is why ClicaPessoa writes the field before it comes here.
void TCadEntidadesBase::HabilitaPorPessoa() {
    const bool juridica = Juridica();
    GBJuridica->setEnabled(juridica);
    GBFisica->setEnabled(!juridica);
    HabilitaAdicional(juridica);
}

// --- addresses ---------------------------------------------------------------------------------

int TCadEntidadesBase::TipoNovoEndereco() const {
    // Proposes a type only while the entity is in the chain of first addresses, going on from the
    // highest type saved so far. The result 0 means no proposal, and the caller then leaves the
    // type for the user to choose.
    if (!semEnderecoNoInicio_) return 0;
    return ProximoTipoEndereco(ultimoTipoEndereco_, Juridica());
}

// Walks the rows for the highest address type and returns to the row it started from; an empty set
// gives 0. While a row is being inserted or edited the walk would leave it, so the last known
// value is returned instead.
int TCadEntidadesBase::MaiorTipoEndereco() const {
    TClientDataSet* e = Enderecos.DataSet;
    if (!e->Active() || e->State() != dsBrowse) return ultimoTipoEndereco_;
    int maior = 0;
    const TBookmark b = e->GetBookmark();
    for (e->First(); !e->Eof(); e->Next())
        maior = std::max(maior, e->FieldByName(u"FK_TIPOENDERECOS")->AsInteger());
    if (e->BookmarkValid(b)) e->GotoBookmark(b);
    return maior;
}

// Decides after each saved address whether the chain of first addresses goes on. At its end the
// tool bar stops starting new rows, no further type is proposed and the focus moves on to the
// telephones.
void TCadEntidadesBase::AposGravarEndereco() {
    TClientDataSet* e = Enderecos.DataSet;
    if (!e->Active() || e->IsEmpty()) return;
    const int tipo = e->FieldByName(u"FK_TIPOENDERECOS")->AsInteger();
    const bool reduzido = CampoConfigFinan(u"EnderecoReduzidoCliente"_s)->AsString() == u"S"_s;
    if (semEnderecoNoInicio_ && InterrompeCadeiaEnderecos(Registro, tipo, Juridica(), reduzido)) {
        Enderecos.ToolBar->ContinuaInclusao = false;
        semEnderecoNoInicio_ = false;
        if (Telefones.ToolBar->BotaoInclue) Telefones.ToolBar->BotaoInclue->setFocus();
    }
}

// Handles leaving the CEP of an address row in edit. An empty CEP copies the main address into a
// secondary one; a changed CEP searches for the address; an unchanged one does nothing, so
// corrections typed by hand are kept.
void TCadEntidadesBase::SaiCep() {
    TClientDataSet* e = Enderecos.DataSet;
    if (!e->Active() || (e->State() != dsInsert && e->State() != dsEdit)) return;
    const QString cep = DbECCep->text();
    const int tipo = e->FieldByName(u"FK_TIPOENDERECOS")->AsInteger();
    const int principal = TipoEnderecoPrincipal(Juridica());
    if (DocumentoSemLiterais(cep).isEmpty()) {
        // The main address has nothing to copy from, so an empty CEP is accepted there as it
        // stands.
        if (tipo == 1 || tipo == principal) return;
        // an empty CEP on a secondary address repeats the main address
        e->Post();
        const TBookmark atual = e->GetBookmark();
        QVariantList valores;
        const QStringList campos = {u"CEP"_s,    u"ENDERECO"_s, u"NUMERO"_s,     u"COMPLEMENTO"_s,
                                    u"BAIRRO"_s, u"CIDADE"_s,   u"FK_ESTADOS"_s, u"CODIGOMUNICIPIO"_s};
        bool achou = false;
        for (e->First(); !e->Eof(); e->Next())
            if (e->FieldByName(u"FK_TIPOENDERECOS")->AsInteger() == principal) {
                // The values are collected while the main row is current and written after the
                // return, as the set has one current row at a time. They keep the order of campos,
                // so index i means the same column in both lists.
                for (const QString& c : campos)
                    valores << e->FieldByName(c)->Value();
                achou = true;
                break;
            }
        e->GotoBookmark(atual);
        if (!achou) return;
        e->Edit();
        for (int i = 0; i < campos.size(); ++i)
            e->FieldByName(campos[i])->SetValue(valores[i]);
        return;
    }
    if (cep == cepAoEntrar_) return;
    if (e->FieldByName(u"CEP")->AsString() != cep) e->FieldByName(u"CEP")->SetAsString(cep);
    // Stored before the search, so a search that fails is not repeated for the same CEP at the
    // next exit.
    cepAoEntrar_ = cep;
    try {
        // The search fills the columns named here in the address row. The state takes another way,
        // through the text of its combo box, because the row stores a key and not the letters.
        PreencheEnderecoPorCep(cep, Enderecos.DataSet, u"ENDERECO"_s, u"BAIRRO"_s, u"CIDADE"_s,
                               u"CODIGOMUNICIPIO"_s,
                               TTextoUF{[this] { return DbLCBEstado->GetAsTextSemLiterais(); },
                                        [this](const QString& uf) { DbLCBEstado->AtribuiTexto(uf); }});
    } catch (const std::exception& e) {
        // without the postal database the address is typed
        Mensagem(QString::fromUtf8(e.what()), 1, 2);
    }
}

// --- accounting accounts -----------------------------------------------------------------------

namespace {
// Returns the account of the given kind for the current company, or empty text when there is none.
// The rows may include other companies, so both fields are compared. The set returns to its former
// row afterwards.
QString ContaDoTipo(TClientDataSet* ds, int Tipo) {
    if (!ds->Active()) return {};
    const int empresa = Ambiente ? Ambiente->PkEmpresa : 0;
    const TBookmark b = ds->GetBookmark();
    QString r;
    for (ds->First(); !ds->Eof(); ds->Next())
        if (ds->FieldByName(u"FK_TIPOCONTACONTABIL")->AsInteger() == Tipo &&
            ds->FieldByName(u"FK_EMPRESAS")->AsInteger() == empresa) {
            r = ds->FieldByName(u"CONTA")->AsString();
            break;
        }
    if (ds->BookmarkValid(b)) ds->GotoBookmark(b);
    return r;
}
} // namespace

QString TCadEntidadesBase::ContaContabil() const {
    return ContaDoTipo(contaContabil_.get(), TipoContaPrincipal());
}

QString TCadEntidadesBase::ContaCreditos() const {
    return ContaDoTipo(contaContabil_.get(), TipoContaAdiantamento());
}

// Accepts either code of an account in the same edit. A text is tried as the full code first and
// only then as the reduced one, so one that matches both stays a full code. Empty or unknown text
// comes back trimmed, which the caller sees as no change.
QString TCadEntidadesBase::ContaPeloReduzido(const QString& Texto) {
    const QString t = Texto.trimmed();
    if (t.isEmpty()) return t;
    const QString condicao = u"FK_EMPRESAS = "_s + QString::number(Ambiente ? Ambiente->PkEmpresa : 0);
    if (ExisteRegistro(u"PlanoContasContabil"_s, u"CodigoConta"_s, t, condicao, QString(), nullptr, true)) return t;
    QStringList v;
    if (ExisteRegistro(u"PlanoContasContabil"_s, u"CodigoReduzido"_s, t, condicao, u"CODIGOCONTA"_s, &v, true))
        return v.value(0).trimmed();
    return t;
}

// Tells whether postings to the account are barred because it is synthetic. Empty text and codes
// not found in the company's chart give false.
bool TCadEntidadesBase::ContaSintetica(const QString& Conta) {
    if (Conta.trimmed().isEmpty()) return false;
    const int empresa = Ambiente ? Ambiente->PkEmpresa : 0;
    QStringList v;
    if (!ExisteRegistro(u"PlanoContasContabil"_s, u"CodigoConta"_s, Conta.trimmed(),
                        u"FK_EMPRESAS = "_s + QString::number(empresa), u"SINTETICO"_s, &v, true))
        return false;
    return v.value(0) == u"S"_s;
}

// Brings the row of one account kind in line with the edit. Blank text deletes an existing row,
// other text changes it, and without a row a new one is appended. If there is neither a row nor
// text, nothing happens.
void TCadEntidadesBase::GravaConta(int Tipo, const QString& Conta) {
    TClientDataSet* ds = contaContabil_.get();
    if (!ds->Active()) return;
    const int empresa = Ambiente ? Ambiente->PkEmpresa : 0;
    bool achou = false;
    for (ds->First(); !ds->Eof(); ds->Next())
        if (ds->FieldByName(u"FK_TIPOCONTACONTABIL")->AsInteger() == Tipo &&
            ds->FieldByName(u"FK_EMPRESAS")->AsInteger() == empresa) {
            achou = true;
            break;
        }
    const QString conta = Conta.trimmed();
    if (conta.isEmpty()) {
        if (achou) ds->Delete();
        return;
    }
    if (achou) {
        ds->Edit();
    } else {
        ds->Append();
        // A new row needs its own key, the company, the kind and the entity. Company and kind are
        // what ContaDoTipo searches by, so a row without them would not be found again.
        ds->FieldByName(u"PK")->SetAsLargeInt(LeGenerator(u"G_CONTACONTABILANALITICA"_s));
        ds->FieldByName(u"FK_EMPRESAS")->SetAsInteger(empresa);
        ds->FieldByName(u"FK_TIPOCONTACONTABIL")->SetAsInteger(Tipo);
        ds->FieldByName(u"FK_ENTIDADES")->SetAsInteger(cds()->PegaPk());
    }
    ds->FieldByName(u"CONTA")->SetAsString(conta);
    ds->Post();
}

// Without the accounting tab the user cannot see the accounts, and the rows already stored are
// left untouched.
void TCadEntidadesBase::AntesDeGravar() {
    const bool contabil = PCEntidade->indexOf(TSDadosContabeis) >= 0;
    if (!contabil) return;
    GravaConta(TipoContaPrincipal(), EdContaContabil->text());
    GravaConta(TipoContaAdiantamento(), EdContaCreditos->text());
}

void TCadEntidadesBase::RegistraGravaContas() {
    // The cast relies on the tool bar's save button being a TBtnGrava; the event used below is set
    // through that type.
    auto* grava = static_cast<TBtnGrava*>(ToolBar->BotaoGrava);
    grava->OnBeforePost = [this](TCustomButton* b) {
        try {
            // the accounts' tab may be hidden behind another: its check runs here too
            if (PCEntidade->indexOf(TSDadosContabeis) >= 0)
                for (auto* ed : {EdContaContabil, EdContaCreditos})
                    if (ContaSintetica(ed->text()))
                        throw Exception(u"Não é permitido lançamentos em Contas Contábeis Sintéticas."_s);
            // Runs after both accounts were checked, so a refused one leaves the rows of both
            // unwritten.
            AntesDeGravar();
        } catch (const std::exception& e) {
            Mensagem(QString::fromUtf8(e.what()), 1, 2);
            // Showing the message is not enough: the button has to be interrupted, or the save
            // would go on after the error.
            b->InterrompeProcesso();
        }
    };
}
