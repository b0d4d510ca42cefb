/*
 * Shows the form where the user sets the criteria for entity labels and opens the list of matching
 * entities. The controls are bound to a single row of a client dataset, which carries the defaults
 * and receives what the user types or picks. Pesquisa validates the controls, has Criterios turn
 * the row into a plain structure and gives that to the list dialog, which does the query and the
 * printing. AbreSelImpressaoEtiquetasEntidades is the entry point: it checks the access right and
 * fills in further defaults before showing the form.
 */
#include "reports/FSelImpressaoEtiquetasEntidades.h"

#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibGroupBox.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "components/LibCadastroBase.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "reports/FSelEtiquetasEntidades.h"
#include <QLabel>

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Replaces the modal display of the list when set; empty by default. The dialog it receives is a
// local variable of Pesquisa, so the reference must not be kept after the call.
std::function<void(QDialog&)> TSelImpressaoEtiquetasEntidades::MostraLista;

namespace {

// Builds one column definition. Tamanho is given for the text columns; the integer and date
// columns leave it at 0.
TFieldDef Def(const QString& Nome, TFieldType Tipo, int Tamanho = 0) {
    TFieldDef d;
    d.Name = Nome;
    d.DataType = Tipo;
    d.Size = Tamanho;
    return d;
}

// Gives 0 both for a null value and for a column that does not exist, so a criterion left blank
// reaches the criteria structure as 0. A misspelled column name would also give 0 and raise no
// error.
int Inteiro(const TClientDataSet& ds, const QString& Campo) {
    const TField* f = ds.FindField(Campo);
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

} // namespace

TSelImpressaoEtiquetasEntidades::TSelImpressaoEtiquetasEntidades(QWidget* owner) : QDialog(owner) {
    setObjectName(u"SelImpressaoEtiquetasEntidades"_s);
    setWindowTitle(u"Seleção Impressão de Etiquetas de Entidades"_s);
    // The criteria live in a one-row dataset that the controls edit.
    cdsFiltro_ = std::make_unique<TClientDataSet>(u"cdsFiltro"_s);
    // The widths of the text columns follow the masks of their controls: 5 for 99/99, 9 for
    // 99999-999 and 1 for the S/N flags. A mask and its column have to change together.
    cdsFiltro_->FieldDefs() = {Def(u"CODIGOINICIAL"_s, ftInteger),      Def(u"CODIGOFINAL"_s, ftInteger),
                               Def(u"FK_SITUACAO"_s, ftInteger),        Def(u"FK_TIPOBLOQUEIO"_s, ftInteger),
                               Def(u"FK_TIPOCONCEITO"_s, ftInteger),    Def(u"FK_REGIAO"_s, ftInteger),
                               Def(u"FK_ESTADO"_s, ftInteger),          Def(u"FK_PAISES"_s, ftInteger),
                               Def(u"CODIGOMUNICIPIO"_s, ftInteger),    Def(u"FK_GRUPOCLIENTE"_s, ftInteger),
                               Def(u"FK_GRUPOFORNECEDOR"_s, ftInteger), Def(u"CADASTROINICIAL"_s, ftDate),
                               Def(u"CADASTROFINAL"_s, ftDate),         Def(u"NASCINICIAL"_s, ftString, 5),
                               Def(u"NASCFINAL"_s, ftString, 5),        Def(u"CEPINICIAL"_s, ftString, 9),
                               Def(u"CEPFINAL"_s, ftString, 9),         Def(u"FK_TIPOENDERECO"_s, ftInteger),
                               Def(u"CLIENTE"_s, ftString, 1),          Def(u"FORNECEDOR"_s, ftString, 1),
                               Def(u"PESSOAFISICA"_s, ftString, 1),     Def(u"PESSOAJURIDICA"_s, ftString, 1),
                               Def(u"TRANSPORTADORA"_s, ftString, 1)};
    cdsFiltro_->CreateDataSet();
    // The row stays in insert state and is not posted, so the defaults below, the controls and the
    // opening function can all write to it directly.
    cdsFiltro_->Append();
    for (const char16_t* c : {u"CLIENTE", u"FORNECEDOR", u"PESSOAFISICA", u"PESSOAJURIDICA"})
        cdsFiltro_->FieldByName(QStringView(c))->SetAsString(u"S"_s);
    cdsFiltro_->FieldByName(u"TRANSPORTADORA")->SetAsString(u"N"_s);
    // Day and month only, with the day first. The default range runs from the first to the last
    // day of the year.
    cdsFiltro_->FieldByName(u"NASCINICIAL")->SetAsString(u"01/01"_s);
    cdsFiltro_->FieldByName(u"NASCFINAL")->SetAsString(u"31/12"_s);
    fonte_ = new TDataSource(this);
    fonte_->SetDataSet(cdsFiltro_.get());

    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    v->addLayout(f);
    const int empresa = Ambiente ? Ambiente->PkEmpresa : 0;
    const int grupo = Ambiente ? Ambiente->PkGrupoEmpresas : 0;
    // The company's rows, or its group's.
    const QString daEmpresa = u"(T.FK_EMPRESAS = :FK_EMPRESAS or T.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS)"_s;
    // Creates a lookup, binds it to a column of the criteria row and adds it to the form. Chave is
    // the column whose value is stored, Exibe the one shown for it. Empresa must be true exactly
    // when the statement holds the company and group markers, because only then are they given
    // values. The inner callback runs long after the constructor has ended, so it copies the
    // control and the two keys instead of referring to them.
    const auto lookup = [&](const QString& Nome, const QString& Legenda, const QString& Sql,
                            const QString& Chave, const QString& Exibe, const QString& Lista,
                            const QString& Campo, bool Empresa) {
        auto* c = new TCvDbLookupComboBox(this);
        c->setObjectName(Nome);
        c->setMinimumWidth(110);
        c->SetRemoteServer(Ambiente ? Ambiente->RemoteServer : nullptr);
        c->SetProviderName(NomeProviderGenerico);
        c->SetSQL(Sql);
        c->ListNomeTabelas = u"T"_s;
        c->SetKeyField(Chave);
        c->SetKeyFieldDisplay(Exibe);
        c->ListField = Lista;
        if (Empresa) {
            // given before each query: the lookup reads its parameters afresh from the statement
            c->OnBeforeAtivaSelect = [c, empresa, grupo](QObject*) {
                c->Params().ParamByName(u"FK_EMPRESAS"_s).SetAsInteger(empresa);
                c->Params().ParamByName(u"FK_GRUPOEMPRESAS"_s).SetAsInteger(grupo);
            };
        }
        c->SetDataSource(fonte_);
        c->SetDataField(Campo);
        f->addRow(Legenda, c);
        return c;
    };
    const QString entidades = u"Select T.PK, T.CODIGO, T.NOME, T.NOMEREDUZIDO From ENTIDADES T Where "_s +
                              daEmpresa + u" and ClausulaLookup"_s;
    // The code is the stored key here, not the PK as in most lookups below, because the two fields
    // are the ends of a range of codes.
    DbLCEntidadeInicial = lookup(u"DbLCEntidadeInicial"_s, u"Entidade Inicial"_s, entidades, u"CODIGO"_s,
                                 u"CODIGO"_s, u"T.CODIGO;T.NOME;T.NOMEREDUZIDO"_s, u"CODIGOINICIAL"_s, true);
    DbLCEntidadeFinal = lookup(u"DbLCEntidadeFinal"_s, u"Entidade Final"_s, entidades, u"CODIGO"_s,
                               u"CODIGO"_s, u"T.CODIGO;T.NOME;T.NOMEREDUZIDO"_s, u"CODIGOFINAL"_s, true);
    // Both ends of the code range are mandatory, so ValidaControles in Pesquisa covers them
    // without a check of their own.
    for (auto* c : {DbLCEntidadeInicial, DbLCEntidadeFinal}) {
        c->Corvane()->Obrigatorio = true;
        c->SetMinimoParaSelect(3);
    }
    // Serves the tables that have the columns CODIGO and DESCRICAO. For SITUACAOENTIDADES it gives
    // "Select T.PK, T.CODIGO, T.DESCRICAO From SITUACAOENTIDADES T Where ClausulaLookup". Tables
    // with other column names have their statement written out.
    const auto tabela = [](const QString& t) {
        return u"Select T.PK, T.CODIGO, T.DESCRICAO From "_s + t + u" T Where ClausulaLookup"_s;
    };
    DbLCSituacao = lookup(u"DbLCSituacao"_s, u"Situação "_s, tabela(u"SITUACAOENTIDADES"_s), u"PK"_s,
                          u"CODIGO"_s, u"T.CODIGO;T.DESCRICAO"_s, u"FK_SITUACAO"_s, false);
    DbLCTipoBloqueio = lookup(u"DbLCTipoBloqueio"_s, u"Bloqueado"_s, tabela(u"TIPOBLOQUEIOENTIDADES"_s),
                              u"PK"_s, u"CODIGO"_s, u"T.CODIGO;T.DESCRICAO"_s, u"FK_TIPOBLOQUEIO"_s, false);
    DbLCTipoConceito = lookup(u"DbLCTipoConceito"_s, u"Conceito"_s, tabela(u"TIPOCONCEITOENTIDADES"_s),
                              u"PK"_s, u"CODIGO"_s, u"T.CODIGO;T.DESCRICAO"_s, u"FK_TIPOCONCEITO"_s, false);
    DbLCRegiao = lookup(u"DbLCRegiao"_s, u"Região"_s,
                        u"Select T.PK, T.CODREGIAO, T.DESCRICAO From REGIAO T Where "_s + daEmpresa +
                            u" and ClausulaLookup"_s,
                        u"PK"_s, u"CODREGIAO"_s, u"T.CODREGIAO;T.DESCRICAO"_s, u"FK_REGIAO"_s, true);
    DbLCEstado = lookup(u"DbLCEstado"_s, u"U.F"_s,
                        u"Select T.PK, T.SIGLAESTADOS, T.DESCRICAO From ESTADOS T Where ClausulaLookup"_s,
                        u"PK"_s, u"SIGLAESTADOS"_s, u"T.SIGLAESTADOS;T.DESCRICAO"_s, u"FK_ESTADO"_s, false);
    DbLCPais = lookup(u"DbLCPais"_s, u"País"_s,
                      u"Select T.PK, T.CODIGOBACEN, T.NOME From PAISES T Where ClausulaLookup"_s, u"PK"_s,
                      u"CODIGOBACEN"_s, u"T.CODIGOBACEN;T.NOME"_s, u"FK_PAISES"_s, false);
    DbLCCidade =
        lookup(u"DbLCCidade"_s, u"Cidade"_s,
               u"Select T.CODIGOIBGE, T.NOME_LOCAL, T.UF_LOCAL From CEP_LOC T Where T.TIPO_LOCAL = 'M' and "
               u"ClausulaLookup"_s,
               u"CODIGOIBGE"_s, u"CODIGOIBGE"_s, u"T.NOME_LOCAL;T.UF_LOCAL;T.CODIGOIBGE"_s,
               u"CODIGOMUNICIPIO"_s, false);
    // Replaces the generic provider that the helper has just set, so it has to come after the
    // call. The city lookup stores the CODIGOIBGE value, not a PK.
    DbLCCidade->SetProviderName(u"DSPGenericoCorreio"_s);
    DbLCCidade->SetMinimoParaSelect(3);
    // Common start of the two group lookups. Both read GRUPOENTIDADES and differ in the flag they
    // require, so a group flagged for both uses appears in both lists.
    const QString grupos =
        u"Select T.PK, T.CODIGOGRUPO, T.DESCRICAO From GRUPOENTIDADES T Where "_s + daEmpresa;
    DbLCGrupoClientes = lookup(u"DbLCGrupoClientes"_s, u"Grupo Clientes"_s,
                               grupos + u" and T.UtilizaClientes = 'S' and ClausulaLookup"_s, u"PK"_s,
                               u"CODIGOGRUPO"_s, u"T.CODIGOGRUPO;T.DESCRICAO"_s, u"FK_GRUPOCLIENTE"_s, true);
    DbLCGrupoFornecedores =
        lookup(u"DbLCGrupoFornecedores"_s, u"Grupo Fornecedores"_s,
               grupos + u" and T.UtilizaFornecedores = 'S' and ClausulaLookup"_s, u"PK"_s, u"CODIGOGRUPO"_s,
               u"T.CODIGOGRUPO;T.DESCRICAO"_s, u"FK_GRUPOFORNECEDOR"_s, true);
    // Creates a date control bound to a column of the criteria row. A date left blank stays null
    // there, and Criterios turns it into 0.0.
    const auto data = [&](const QString& Nome, const QString& Legenda, const QString& Campo) {
        auto* e = new TCvDbEditDate(this);
        e->setObjectName(Nome);
        e->SetDataSource(fonte_);
        e->SetDataField(Campo);
        f->addRow(Legenda, e);
        return e;
    };
    DbEDCadastroInicial = data(u"DbEDCadastroInicial"_s, u"Cad. Inicial"_s, u"CADASTROINICIAL"_s);
    DbEDCadastroFinal = data(u"DbEDCadastroFinal"_s, u"Cad. Final"_s, u"CADASTROFINAL"_s);
    // Adds its controls to the same form layout and data source as the lookups. The rows appear in
    // the order of creation, which is why the address type lookup is created between the postal
    // code fields and the check boxes.
    TCamposCadastro c(this, f, fonte_);
    // clang-format off
    DbECNascimentoInicial = c.Campo<TCvDbEditChar>( u"DbECNascimentoInicial"_s, u"99/99"_s,     u"NASCINICIAL"_s, u"Nasc.Inicial"_s);
    DbECNascimentoFinal   = c.Campo<TCvDbEditChar>( u"DbECNascimentoFinal"_s,   u"99/99"_s,     u"NASCFINAL"_s,   u"Nasc.Final"_s);
    DbECCepInicial        = c.Campo<TCvDbEditChar>( u"DbECCepInicial"_s,        u"99999-999"_s, u"CEPINICIAL"_s,  u"Cep Inicial"_s);
    DbECCepFinal          = c.Campo<TCvDbEditChar>( u"DbECCepFinal"_s,          u"99999-999"_s, u"CEPFINAL"_s,    u"Cep Final"_s);
    // clang-format on
    DbLCTipoEndereco = lookup(u"DbLCTipoEndereco"_s, u"Tipo Endereco para Pessoa Jurídica"_s,
                              u"Select T.PK, T.CODIGOTIPOENDERECO, T.DESCRICAO From TIPOENDERECO T Where "
                              u"ClausulaLookup"_s,
                              u"PK"_s, u"CODIGOTIPOENDERECO"_s, u"T.CODIGOTIPOENDERECO;T.DESCRICAO"_s,
                              u"FK_TIPOENDERECO"_s, false);
    // clang-format off
    DbCBCliente        = c.Campo<TCvDbCheckBox>( u"DbCBCliente"_s,        {}, u"CLIENTE"_s,        u"Cliente"_s);
    DbCBFornecedor     = c.Campo<TCvDbCheckBox>( u"DbCBFornecedor"_s,     {}, u"FORNECEDOR"_s,     u"Fornecedor"_s);
    DbCBPessoaFisica   = c.Campo<TCvDbCheckBox>( u"DbCBPessoaFisica"_s,   {}, u"PESSOAFISICA"_s,   u"Pessoa Física"_s);
    DbCBPessoaJuridica = c.Campo<TCvDbCheckBox>( u"DbCBPessoaJuridica"_s, {}, u"PESSOAJURIDICA"_s, u"Pessoa Jurídica"_s);
    DbCBTransportadora = c.Campo<TCvDbCheckBox>( u"DbCBTransportadora"_s, {}, u"TRANSPORTADORA"_s, u"Transportadora"_s);
    // clang-format on

    DbECNascimentoFinal->SetOnValida([this](QObject*, bool& lValido) {
        cdsFiltro_->UpdateRecord();
        if (NascimentoEmOrdem(cdsFiltro_->FieldByName(u"NASCINICIAL")->AsString(),
                              cdsFiltro_->FieldByName(u"NASCFINAL")->AsString()))
            return;
        ::Mensagem(u"Nascimento Inicial Maior que Nascimento Final"_s, 1, 2);
        lValido = false;
    });
    // The address type is required only while PESSOAJURIDICA is "S", so the fixed Obrigatorio
    // property does not fit and the rule is tested here. The row is updated first so that the
    // current state of the check box counts. Inteiro gives 0 for a blank field, which is refused.
    DbLCTipoEndereco->SetOnValida([this](QObject*, bool& lValido) {
        cdsFiltro_->UpdateRecord();
        if (cdsFiltro_->FieldByName(u"PESSOAJURIDICA")->AsString() != u"S"_s) return;
        if (Inteiro(*cdsFiltro_, u"FK_TIPOENDERECO"_s) != 0) return;
        ::Mensagem(u"Campo de preenchimento obrigatório"_s, 1, 2);
        lValido = false;
    });

    auto* botoes = new QHBoxLayout;
    BtnPesquisa = new QPushButton(u"&Pesquisa"_s, this);
    BtnPesquisa->setObjectName(u"BtnPesquisa"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    botoes->addStretch();
    botoes->addWidget(BtnPesquisa);
    botoes->addWidget(BtnCancela);
    v->addLayout(botoes);
    connect(BtnPesquisa, &QPushButton::clicked, this, [this] { Pesquisa(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

// The data source is a child of the dialog and lives until the base class destructor, while
// cdsFiltro_ is destroyed before that. Detaching it here keeps it from pointing to a destroyed
// dataset.
TSelImpressaoEtiquetasEntidades::~TSelImpressaoEtiquetasEntidades() {
    fonte_->SetDataSet(nullptr);
}

// Copies the criteria row into a structure that no longer depends on the form. Although const, it
// first moves pending edits of the controls into the row, because a value still being typed would
// otherwise be missed. It does not validate; Pesquisa does that before calling it.
TCriteriosEtiquetasEntidades TSelImpressaoEtiquetasEntidades::Criterios() const {
    TClientDataSet& d = *cdsFiltro_;
    if (d.State() == dsEdit || d.State() == dsInsert) d.UpdateRecord();
    // Only "S" counts as true; "N", null or any other text gives false.
    const auto sim = [&d](const char16_t* c) { return d.FieldByName(QStringView(c))->AsString() == u"S"_s; };
    // A null date becomes 0.0, so the reader of the criteria has to take 0.0 as no date given.
    const auto data = [&d](const char16_t* c) {
        const TField* f = d.FieldByName(QStringView(c));
        return f->IsNull() ? 0.0 : double(f->AsDateTime());
    };
    TCriteriosEtiquetasEntidades k;
    k.CodigoInicial = Inteiro(d, u"CODIGOINICIAL"_s);
    k.CodigoFinal = Inteiro(d, u"CODIGOFINAL"_s);
    k.FkSituacao = Inteiro(d, u"FK_SITUACAO"_s);
    k.FkTipoBloqueio = Inteiro(d, u"FK_TIPOBLOQUEIO"_s);
    k.FkTipoConceito = Inteiro(d, u"FK_TIPOCONCEITO"_s);
    k.FkRegiao = Inteiro(d, u"FK_REGIAO"_s);
    k.FkEstado = Inteiro(d, u"FK_ESTADO"_s);
    k.FkPaises = Inteiro(d, u"FK_PAISES"_s);
    k.CodigoMunicipio = Inteiro(d, u"CODIGOMUNICIPIO"_s);
    k.FkGrupoCliente = Inteiro(d, u"FK_GRUPOCLIENTE"_s);
    k.FkGrupoFornecedor = Inteiro(d, u"FK_GRUPOFORNECEDOR"_s);
    k.FkTipoEndereco = Inteiro(d, u"FK_TIPOENDERECO"_s);
    k.CadastroInicial = data(u"CADASTROINICIAL");
    k.CadastroFinal = data(u"CADASTROFINAL");
    // Birth dates and postal codes go on as the text held in the row, without conversion.
    k.NascimentoInicial = d.FieldByName(u"NASCINICIAL")->AsString();
    k.NascimentoFinal = d.FieldByName(u"NASCFINAL")->AsString();
    k.CepInicial = d.FieldByName(u"CEPINICIAL")->AsString();
    k.CepFinal = d.FieldByName(u"CEPFINAL")->AsString();
    k.Cliente = sim(u"CLIENTE");
    k.Fornecedor = sim(u"FORNECEDOR");
    k.PessoaFisica = sim(u"PESSOAFISICA");
    k.PessoaJuridica = sim(u"PESSOAJURIDICA");
    k.Transportadora = sim(u"TRANSPORTADORA");
    return k;
}

// The list dialog loads its rows in its constructor, so the query has already run when the window
// appears. It is destroyed when this method returns, while this form keeps its criteria for
// another search.
void TSelImpressaoEtiquetasEntidades::Pesquisa() {
    if (!ValidaControles(this)) return;
    TSelEtiquetasEntidades lista(this, Criterios());
    if (MostraLista)
        MostraLista(lista);
    else
        ShowFormModal(&lista);
}

// Without the access right nothing is created or shown. The defaults set here belong to this way
// of opening; a form constructed directly starts with blank postal codes and no address type.
void AbreSelImpressaoEtiquetasEntidades(QWidget* Owner) {
    if (!VerificaDireito(u"SelImpressaoEtiquetasEntidades"_s, tdAcesso)) return;
    TSelImpressaoEtiquetasEntidades f(Owner);
    TClientDataSet& d = *f.cdsFiltro();
    // The widest range the mask allows, so by default it spans every postal code.
    d.FieldByName(u"CEPINICIAL")->SetAsString(u"00000-000"_s);
    d.FieldByName(u"CEPFINAL")->SetAsString(u"99999-999"_s);
    // The address type of code 2.
    try {
        // The key is looked up by code, since the criteria store the PK. If the query fails or
        // finds no row the field stays blank and the form still opens; the user then has to choose
        // an address type as long as PESSOAJURIDICA is checked.
        auto t = CriaConsultaGenerica(u"select PK from TIPOENDERECO where CODIGOTIPOENDERECO = 2"_s);
        t->Open();
        if (!t->IsEmpty())
            d.FieldByName(u"FK_TIPOENDERECO")->SetAsInteger(t->FieldByName(u"PK")->AsInteger());
    } catch (const std::exception&) {
    }
    ShowFormModal(&f);
}
