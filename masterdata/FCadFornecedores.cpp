/*
 * Specialises the shared entity register for records marked as supplier, carrier or expense, and
 * can also create one from NF-e data. The three marks live in the dataset as "S" or "N"; Tipos
 * reads them, the rules from the entidades namespace adjust them, and the handlers write them
 * back. In the NF-e route the opener stores the issuer's data before showing the form, showEvent
 * then starts an insert once, and DefaultsNovoRegistro calls PreencheNFe to fill it. Saving
 * returns to the caller with the new key. The flag aplicandoDefaults_ keeps the mark handlers
 * quiet while defaults are written.
 */
#include "masterdata/FCadFornecedores.h"

#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibRadioGroup.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMLumetra.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/dataset/Field.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace entidades;

TCadFornecedores::TCadFornecedores(QWidget* owner)
    : TCadEntidadesBase(owner, TRegistro::Fornecedores, u"CadFornecedores"_s,
                        u"Fornecedores/Transportadoras/Despesas"_s, u"DmCadFornecedores"_s,
                        u"dspCadFornecedores"_s) {
    TCamposCadastro c = Campos();
    // clang-format off
    DbCBFornecedor     = c.Campo<TCvDbCheckBox>( u"DbCBFornecedor"_s,     {}, u"FORNECEDOR"_s,     u"Fornecedor"_s);
    DbCBTransportadora = c.Campo<TCvDbCheckBox>( u"DbCBTransportadora"_s, {}, u"TRANSPORTADORA"_s, u"Transportadora"_s);
    DbCBDespesa        = c.Campo<TCvDbCheckBox>( u"DbCBDespesa"_s,        {}, u"DESPESA"_s,        u"Despesa"_s);
    // clang-format on
    connect(DbCBFornecedor, &QAbstractButton::clicked, this, [this] { MarcaTipo(TTipoMarcado::Fornecedor); });
    // The clicked signal comes from a user's click and not from setChecked, so showing another
    // record does not set off MarcaTipo.
    connect(DbCBTransportadora, &QAbstractButton::clicked, this,
            [this] { MarcaTipo(TTipoMarcado::Transportadora); });
    connect(DbCBDespesa, &QAbstractButton::clicked, this, [this] { MarcaTipo(TTipoMarcado::Despesa); });

    // a change of person kind (or its refusal) applies the kind rule again
    RGPessoa->OnChange = [this](QObject*) {
        ClicaPessoa();
        // While defaults are applied, the marks are being written one after another; applying the
        // rule halfway would work on an incomplete set.
        if (!cds()->EmEdicao() || aplicandoDefaults_) return;
        const TTiposFornecedor t = AplicaRegraDespesa(Tipos());
        cds()->FieldByName(u"FORNECEDOR")->SetAsString(t.Fornecedor ? u"S"_s : u"N"_s);
        cds()->FieldByName(u"TRANSPORTADORA")->SetAsString(t.Transportadora ? u"S"_s : u"N"_s);
    };

    // the kinds: at least one before anything is saved
    ToolBar->BotaoGrava->OnClick = [this](TCustomButton* b) {
        // Tipos reads the dataset, so values still waiting in the controls are pushed into it
        // before the check.
        if (cds()->EmEdicao()) cds()->UpdateRecord();
        if (cds()->EmEdicao() && !TemAlgumTipo(Tipos())) {
            Mensagem(u"Deve ser espeficicado como Fornecedor, Transportadora ou Despesa."_s, 1, 2);
            // Stops the save: with all three marks at "N" the record stays in editing.
            b->InterrompeProcesso();
        }
    };
    // a supplier made from an NF-e goes back to the payable as soon as it is saved
    ToolBar->BotaoGrava->OnAfterClick = [this](TCustomButton*) {
        // The return button is pressed on the user's behalf; AbreCadFornecedoresDadosNFe then
        // gives its caller the toolbar's PkRetorno.
        if (DadosNFe && ToolBar->BotaoRetornaRegistro) ToolBar->BotaoRetornaRegistro->Click();
    };
    ToolBar->CamposPesquisa =
        u"NOME|Nome;CODIGO|Código;NOMEREDUZIDO|Nome Fantasia;CNPJ|CNPJ;CPF|CPF;INSCRICAOESTADUAL|Inscrição "
        "Estadual;RG|RG;DATACADASTRO|Data de Cadastro;DESCRICAOGRUPOFORNECEDOR|Grupo Fornecedores;"
        "DESCRICAOSITUACAO|Situação;PESSOAJURIDICA|Pessoa Jurídica;ESTRANGEIRA|Estrangeira;OBSERVACAO|Observação;"_s;
    Grid->SetColunas({u"CODIGO"_s, u"NOME"_s, u"NOMEREDUZIDO"_s, u"CNPJ"_s, u"INSCRICAOESTADUAL"_s, u"CPF"_s,
                      u"DATACADASTRO"_s, u"PESSOAJURIDICA"_s, u"DESCRICAOSITUACAO"_s});
    ToolBar->BotaoImprime->OnClick = [this](TCustomButton* b) {
        ExecutaAbertura(u"AbreSelConsultaEntidades"_s, this, {1});
        b->InterrompeProcesso();
    };
    // the NF-e's supplier skips the search
    const auto pesquisa = PesquisaEntidade;
    // The previous function was copied above because calling the member from inside would run this
    // same lambda again. DadosNFe is tested at each call, as the opener sets it only after
    // construction. In that case an empty result with true lets the insert go on without asking
    // for a document.
    PesquisaEntidade = [this, pesquisa](QWidget* o, QChar t, TResultadoPesqEntidade& r) {
        if (DadosNFe) {
            r = TResultadoPesqEntidade();
            return true;
        }
        return pesquisa(o, t, r);
    };
}

QString TCadFornecedores::CampoPapel() const {
    return u"FORNECEDOR"_s;
}
QString TCadFornecedores::PerguntaJaCadastrado() const {
    return u"Alterar dados do Fornecedor ?"_s;
}
QString TCadFornecedores::PerguntaAtivar() const {
    return u"Entidade já cadastrada, deseja ativá-la também como Fornecedor ?"_s;
}
// The same role as CampoPapel, here as a condition in SQL form; the two must name the same column.
QString TCadFornecedores::CondicaoPapelCnpj() const {
    return u"Fornecedor = 'S'"_s;
}

// Just an exact "S" counts as marked; a null field or another text gives false.
TTiposFornecedor TCadFornecedores::Tipos() const {
    TTiposFornecedor t;
    const auto s = [this](const char16_t* c) {
        return cds()->FieldByName(QString::fromUtf16(c))->AsString() == u"S"_s;
    };
    t.Fornecedor = s(u"FORNECEDOR");
    t.Transportadora = s(u"TRANSPORTADORA");
    t.Despesa = s(u"DESPESA");
    return t;
}

void TCadFornecedores::MarcaTipo(TTipoMarcado Marcado) {
    if (!cds()->EmEdicao() || aplicandoDefaults_) return;
    // The click has changed the check box but perhaps not yet the field, so it is brought into the
    // dataset before Tipos reads it. With Fornecedor at "S" and a click on Despesa, Tipos sees
    // both marked, and the rule, knowing which was clicked last, leaves just Despesa.
    cds()->UpdateRecord();
    const TTiposFornecedor t = AplicaTipoMarcado(Tipos(), Marcado);
    cds()->FieldByName(u"FORNECEDOR")->SetAsString(t.Fornecedor ? u"S"_s : u"N"_s);
    cds()->FieldByName(u"TRANSPORTADORA")->SetAsString(t.Transportadora ? u"S"_s : u"N"_s);
    cds()->FieldByName(u"DESPESA")->SetAsString(t.Despesa ? u"S"_s : u"N"_s);
}

void TCadFornecedores::DefaultsNovoRegistro() {
    // Covers the whole filling, PreencheNFe included, so that a change of person kind or mark
    // caused by these writes does not start the handlers.
    aplicandoDefaults_ = true;
    cds()->FieldByName(u"DESPESA")->SetAsString(u"N"_s);
    cds()->FieldByName(u"TRANSPORTADORA")->SetAsString(u"N"_s);
    cds()->FieldByName(u"FORNECEDOR")->SetAsString(u"S"_s);
    if (DadosNFe) {
        PreencheNFe();
        preenchendoPesquisa_ = false;
    }
    aplicandoDefaults_ = false;
}

// For whole-number keys, a legal entity is left with address type 2 and a natural person with the
// types below 3. PreencheNFe uses type 2 for both address and telephone, which passes in either
// case; a change to these filters has to keep that true. The second argument plays no part here.
void TCadFornecedores::AplicaFiltrosTipos(bool Juridica_, bool) {
    if (!cds()->EmEdicao()) return;
    // only the main and billing addresses belong to a supplier
    DbLCBTipoEndereco->Filtro = Juridica_ ? u"PK > 1 and PK < 3"_s : u"PK < 3"_s;
    DbLCBTipoTelefone->Filtro = Juridica_ ? u"PK > 1"_s : QString();
}

void TCadFornecedores::AntesDeGravar() {
    // A natural person is saved with CNPJ and state registration null, even if they were filled
    // before the person kind changed or by PreencheNFe. This comes before the base's own
    // preparation, which then sees the cleared fields.
    if (!Juridica()) {
        cds()->FieldByName(u"CNPJ")->SetValue(QVariant());
        cds()->FieldByName(u"INSCRICAOESTADUAL")->SetValue(QVariant());
    }
    TCadEntidadesBase::AntesDeGravar();
}

void TCadFornecedores::showEvent(QShowEvent* e) {
    TCadEntidadesBase::showEvent(e);
    // A form can be shown more than once, for example after being hidden; the flag keeps the
    // insert from starting again.
    if (DadosNFe && !nfeIniciada_) {
        nfeIniciada_ = true;
        // A zero timer puts the insert off until control is back in the event loop, after this
        // show event is done. With this as context, the call is dropped if the form is destroyed
        // first.
        QTimer::singleShot(0, this, [this] { IncluiDaNFe(); });
    }
}

void TCadFornecedores::IncluiDaNFe() {
    // Pressing the button takes the same route as a user's insert, with the toolbar's own steps.
    if (ToolBar->BotaoInclue) ToolBar->BotaoInclue->Click();
}

// Expects the main record to be in insertion with its PK already given, as the address and
// telephone lines below take it from PegaPk. The issuer's texts are cut where a length is given: a
// name of 70 characters gives 60 in NOME and 30 in NOMEREDUZIDO.
void TCadFornecedores::PreencheNFe() {
    const TEmitenteNFe& n = Emitente;
    cds()->FieldByName(u"NOME")->SetAsString(n.Nome.left(60));
    cds()->FieldByName(u"NOMEREDUZIDO")->SetAsString(n.Nome.left(30));
    cds()->FieldByName(u"FORNECEDOR")->SetAsString(u"S"_s);
    const QString digitos = ApenasDigitos(n.CnpjCpf);
    // The number of digits decides the person kind: 14 is a CNPJ and sets PESSOAJURIDICA to "S";
    // any other length, such as the 11 of a CPF, goes to the CPF field.
    const bool juridica = digitos.size() == 14;
    cds()->FieldByName(u"PESSOAJURIDICA")->SetAsString(juridica ? u"S"_s : u"N"_s);
    if (juridica)
        cds()->FieldByName(u"CNPJ")->SetAsString(FormataCnpj(digitos));
    else
        cds()->FieldByName(u"CPF")->SetAsString(FormataCpf(digitos));
    cds()->FieldByName(u"INSCRICAOESTADUAL")->SetAsString(n.InscricaoEstadual.toUpper());
    int pais = 0;
    try {
        pais = LePkSelect(u"Select Paises.Pk From Paises Where Paises.CodigoBacen = "_s +
                          QString::number(n.CodigoPais));
    } catch (const std::exception&) {
        pais = 0;
    }
    // A country not found and a failed query both arrive here as 0 and fall back to key 1, so the
    // import goes on.
    cds()->FieldByName(u"FK_PAISES")->SetAsInteger(pais != 0 ? pais : 1);
    TClientDataSet* e = Enderecos.DataSet;
    if (e->Active()) {
        e->Append();
        e->FieldByName(u"PK")->SetAsLargeInt(LeGenerator(u"G_ENTIDADESENDERECOS"_s));
        e->FieldByName(u"FK_ENTIDADES")->SetAsInteger(cds()->PegaPk());
        e->FieldByName(u"FK_TIPOENDERECOS")->SetAsInteger(2);
        e->FieldByName(u"ENDERECO")->SetAsString(n.Endereco.left(40));
        e->FieldByName(u"NUMERO")->SetAsString(n.Numero.left(6));
        e->FieldByName(u"COMPLEMENTO")->SetAsString(n.Complemento);
        e->FieldByName(u"BAIRRO")->SetAsString(n.Bairro);
        e->FieldByName(u"CIDADE")->SetAsString(n.Cidade);
        e->FieldByName(u"CEP")->SetAsString(FormataCep(ApenasDigitos(n.Cep)));
        // 0 is the value an issuer has when no municipality code was given; the field is then left
        // alone.
        if (n.CodigoMunicipio != 0) e->FieldByName(u"CODIGOMUNICIPIO")->SetAsInteger(n.CodigoMunicipio);
        if (DMLumetra && !n.UF.isEmpty()) {
            TClientDataSet& est = *DMLumetra->cdsEstados;
            // The state list belongs to the data module, so it may still be closed here. The
            // abbreviation is trimmed and put in capitals before the search, " sp" becoming "SP";
            // an unknown one leaves FK_ESTADOS unset.
            est.Open();
            if (est.Locate(u"SIGLAESTADOS"_s, n.UF.trimmed().toUpper()))
                e->FieldByName(u"FK_ESTADOS")->SetAsInteger(est.FieldByName(u"PK")->AsInteger());
        }
        e->Post();
    }
    TClientDataSet* t = Telefones.DataSet;
    // A telephone made of punctuation alone has no digits and creates no line.
    if (!ApenasDigitos(n.Telefone).isEmpty() && t->Active()) {
        t->Append();
        t->FieldByName(u"PK")->SetAsLargeInt(LeGenerator(u"G_ENTIDADESTELEFONE"_s));
        t->FieldByName(u"FK_ENTIDADES")->SetAsInteger(cds()->PegaPk());
        t->FieldByName(u"FK_TIPOTELEFONE")->SetAsInteger(2);
        t->FieldByName(u"TELEFONE")->SetAsString(FormataTelefone(ApenasDigitos(n.Telefone)));
        t->Post();
    }
}

int AbreCadFornecedores(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadFornecedores(Owner), Pk);
}

// The form is filled in this order: open on the last record, store the NF-e data, then show,
// because showEvent reads DadosNFe. If opening fails, the result is 0. The unique_ptr keeps the
// form alive until PkRetorno has been read and deletes it on return.
int AbreCadFornecedoresDadosNFe(QWidget* Owner, const TEmitenteNFe& Emitente) {
    std::unique_ptr<TCadFornecedores> f(new TCadFornecedores(Owner));
    // the last record is shown under the new one
    if (!f->Inicializa(0)) return 0;
    f->DadosNFe = true;
    f->Emitente = Emitente;
    ShowFormModal(f.get());
    return f->ToolBar->PkRetorno;
}
