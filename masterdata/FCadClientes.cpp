/*
 * Builds the customer form on top of the shared entity form and adds the data and rules that only
 * customers have. The constructor wires the edits to detail datasets that hold nothing yet;
 * Inicializa reads the user's rights and lets the base start, and AposAbrir links the details to
 * the master record. Edit mode makes sure a natural-person row exists, and AntesDeGravar later
 * removes that row or gives it the entity's key. The answer of Juridica() steers the delivery
 * document, the additional tab and the saving, so a change to one of them has to be carried
 * through the others.
 */
#include "masterdata/FCadClientes.h"
#include "client/LibFuncoesSeguranca.h"

#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditCnpjCpf.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbComboBox.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibPageControl.h"
#include "components/CLibRadioGroup.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibPercursoDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMLumetra.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "framework/LibRegrasEntidades.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace entidades;

TCadClientes::TCadClientes(QWidget* owner)
    : TCadEntidadesBase(owner, TRegistro::Clientes, u"CadClientes"_s, u"Clientes"_s, u"DmCadClientes"_s,
                        u"dspCadClientes"_s) {
    // Kept as a replaceable function; AbreDocumento calls it only after the path has passed
    // DocumentoPodeSerAberto.
    AbreNoVisualizador = [](const QString& a) { AbreArquivoNoDesktop(a); };

    // the delivery or pick-up place's document, in the address
    DbECNPJLocalEntrega = new TCvDbEditCnpjCpf(Enderecos.Grupo);
    DbECNPJLocalEntrega->setObjectName(u"DbECNPJLocalEntrega"_s);
    DbECNPJLocalEntrega->SetPermiteTroca(false);
    DbECNPJLocalEntrega->SetDataSource(Enderecos.Fonte);
    // a document another customer already has is accepted only deliberately, as the entity's CNPJ
    DbECNPJLocalEntrega->SetOnValida([this](QObject*, bool& lValido) {
        // The flag is only ever lowered here, so a refusal already present in lValido is not
        // turned back into acceptance.
        if (!LocalEntregaValido()) lValido = false;
    });
    LblCNPJLocalEntrega = new QLabel(u"CNPJ Entrega / Retirada"_s, Enderecos.Grupo);
    Enderecos.Campos->addRow(LblCNPJLocalEntrega, DbECNPJLocalEntrega);
    DbLCBTipoEndereco->OnCloseUp = [this](QObject*) { EscolheTipoEndereco(); };
    // The handler the base installed is copied before the assignment below replaces it, and is
    // called first; without the copy the base's reaction to a new address type would be lost.
    const auto anterior = DbLCBTipoEndereco->OnAfterDisplayEdits;
    DbLCBTipoEndereco->OnAfterDisplayEdits = [this, anterior](QObject* s) {
        if (anterior) anterior(s);
        EscolheTipoEndereco();
    };
    DbLCBPais->OnAfterDisplayEdits = [this](QObject*) { HabilitaMunicipio(); };
    Enderecos.ToolBar->OnAfterModoEdicao = [this, edicao = Enderecos.ToolBar->OnAfterModoEdicao](QObject* s) {
        // The capture took the earlier handler before this lambda replaced it. It runs first, so
        // the two calls after it have the last word on which edits are enabled.
        if (edicao) edicao(s);
        EscolheTipoEndereco();
        HabilitaMunicipio();
    };

    // "Observações": the block, the rating and the purchases
    auto* fo = static_cast<QFormLayout*>(TSObservacoes->layout());
    TCamposCadastro o(TSObservacoes, fo, DataSource());
    // DMLumetra may be null, and then the lookup is built with no list instead of taking the
    // address of a member through a null pointer. The other static lookups of this form follow the
    // same pattern.
    DbLCBConceito = LookupEstatico(TSObservacoes, DataSource(), u"DbLCBConceito"_s, u"FK_TIPOCONCEITO"_s,
                                   DMLumetra ? &DMLumetra->cdsTipoConceitoEntidade : nullptr);
    DbLCBConceito->Corvane()->Obrigatorio = true;
    fo->addRow(u"Conceito"_s, DbLCBConceito);
    DbLCBBloqueado = LookupEstatico(TSObservacoes, DataSource(), u"DbLCBBloqueado"_s, u"FK_TIPOBLOQUEIO"_s,
                                    DMLumetra ? &DMLumetra->cdsTipoBloqueioEntidades : nullptr);
    fo->addRow(u"Bloqueado"_s, DbLCBBloqueado);
    // clang-format off
    DbECObsConceito        = o.Campo<TCvDbEditChar>( u"DbECObsConceito"_s,        {},                 u"OBSCONCEITO"_s,        u"Obs. Conceito"_s);
    DbEDDataBloqueio       = o.Campo<TCvDbEditDate>( u"DbEDDataBloqueio"_s,       {},                 u"DATABLOQUEIO"_s,       u"Data Bloqueio"_s);
    DbECObservacaoBloqueio = o.Campo<TCvDbEditChar>( u"DbECObservacaoBloqueio"_s, {},                 u"OBSERVACAOBLOQUEIO"_s, u"Obs. Bloqueio"_s);
    DbEDData1aCompra       = o.Campo<TCvDbEditDate>( u"DbEDData1aCompra"_s,       {},                 u"DATA1ACOMPRA"_s,       u"1a. Compra"_s);
    DbEDDataUltimaCompra   = o.Campo<TCvDbEditDate>( u"DbEDDataUltimaCompra"_s,   {},                 u"DATAULTIMACOMPRA"_s,   u"Última Compra"_s);
    DbENValorUltimaCompra  = o.Campo<TCvDbEditNum>(  u"DbENValorUltimaCompra"_s,  u"999.999.999,99"_s, u"VALORULTIMACOMPRA"_s,  u"Valor Última Compra"_s);
    // clang-format on
    DbECObsConceito->SetMaxLength(40);
    DbECObservacaoBloqueio->SetMaxLength(200);

    // "Adicional P.Física": one row of the natural person's data
    complemento_ = std::make_unique<TCvClientDataSet>(u"cdsComplementoCliente"_s, this);
    auto* fonteComplemento = new TDataSource(this);
    fonteComplemento->SetDataSet(complemento_.get());
    TSAdicional = new QWidget;
    TSAdicional->setObjectName(u"TSAdicional"_s);
    CvSeguranca1 = new TCvSeguranca(this);
    // after "Contatos"
    PCEntidade->insertTab(PCEntidade->indexOf(TSContatos) + 1, TSAdicional, u"Adicional P.Física"_s);
    auto* fa = new QFormLayout(TSAdicional);
    // Bound to the main record and not to the additional row, unlike its neighbours on this tab:
    // it mirrors the CPF typed on the entity and is read-only, so the number is edited in one
    // place.
    DBECCpfAdicional = new TCvDbEditCnpjCpf(TSAdicional);
    DBECCpfAdicional->setObjectName(u"DBECCpfAdicional"_s);
    DBECCpfAdicional->SetPermiteTroca(false);
    DBECCpfAdicional->SetDefault(ecCpf);
    DBECCpfAdicional->SetDataSource(DataSource());
    DBECCpfAdicional->SetDataField(u"CPF"_s);
    DBECCpfAdicional->SetPicture(PictureCpf);
    DBECCpfAdicional->setReadOnly(true);
    fa->addRow(u"CPF"_s, DBECCpfAdicional);
    TCamposCadastro a(TSAdicional, fa, fonteComplemento);
    DbLCBEstadoCivil = LookupEstatico(TSAdicional, fonteComplemento, u"DbLCBEstadoCivil"_s,
                                      u"FK_ESTADOCIVIL"_s, DMLumetra ? &DMLumetra->cdsEstadoCivil : nullptr);
    fa->addRow(u"Estado Civil"_s, DbLCBEstadoCivil);
    // clang-format off
    DbCBSexo              = a.Campo<TCvDbComboBox>(  u"DbCBSexo"_s,              {},                  u"SEXO"_s,              u"Sexo"_s);
    DbECNomePai           = a.Campo<TCvDbEditChar>(  u"DbECNomePai"_s,           {},                  u"NOMEPAI"_s,           u"Pai"_s);
    DbECNomeMae           = a.Campo<TCvDbEditChar>(  u"DbECNomeMae"_s,           {},                  u"NOMEMAE"_s,           u"Mãe"_s);
    DbECConjuge           = a.Campo<TCvDbEditChar>(  u"DbECConjuge"_s,           {},                  u"CONJUGE"_s,           u"Cônjuge"_s);
    DbEDDataNascimento    = a.Campo<TCvDbEditDate>(  u"DbEDDataNascimento"_s,    {},                  u"DATANASCIMENTO"_s,    u"Nascimento"_s);
    DbECOrgaoEmissorRG    = a.Campo<TCvDbEditChar>(  u"DbECOrgaoEmissorRG"_s,    {},                  u"ORGAOEMISSORRG"_s,    u"Órgão Emissor RG"_s);
    DbEDDataEmissaoRG     = a.Campo<TCvDbEditDate>(  u"DbEDDataEmissaoRG"_s,     {},                  u"DATAEMISSAORG"_s,     u"Emissão RG"_s);
    DbECCarteira          = a.Campo<TCvDbEditChar>(  u"DbECCarteira"_s,          {},                  u"CARTEIRA"_s,          u"Carteira Trabalho"_s);
    DbECEmpresa           = a.Campo<TCvDbEditChar>(  u"DbECEmpresa"_s,           {},                  u"EMPRESA"_s,           u"Empresa"_s);
    DbECCargo             = a.Campo<TCvDbEditChar>(  u"DbECCargo"_s,             {},                  u"CARGO"_s,             u"Cargo"_s);
    DbEDDataAdmissao      = a.Campo<TCvDbEditDate>(  u"DbEDDataAdmissao"_s,      {},                  u"DATAADMISSAO"_s,      u"Admissão"_s);
    DbENSalario           = a.Campo<TCvDbEditNum>(   u"DbENSalario"_s,           u"999.999.999,99"_s, u"SALARIO"_s,           u"Salário"_s);
    DbCBResidenciaPropria = a.Campo<TCvDbCheckBox>(  u"DbCBResidenciaPropria"_s, {},                  u"RESIDENCIAPROPRIA"_s, u"Residência Própria"_s);
    DbENValorAluguel      = a.Campo<TCvDbEditNum>(   u"DbENValorAluguel"_s,      u"999.999.999,99"_s, u"VALORALUGUEL"_s,      u"Valor Aluguel"_s);
    DbECObservacoes       = a.Campo<TCvDbEditChar>(  u"DbECObservacoes"_s,       {},                  u"OBSERVACOES"_s,       u"Observações"_s);
    // clang-format on
    DbCBSexo->SetItems({u"M - Masculino"_s, u"F - Feminino"_s});
    DbLCBEstadoEmissaoRG =
        LookupEstatico(TSAdicional, fonteComplemento, u"DbLCBEstadoEmissaoRG"_s, u"FK_ESTADOEMISSAORG"_s,
                       DMLumetra ? &DMLumetra->cdsEstados : nullptr);
    DbLCBEstadoEmissaoRG->SetKeyFieldDisplay(u"SIGLAESTADOS"_s);
    fa->addRow(u"UF Emissão RG"_s, DbLCBEstadoEmissaoRG);
    DbECOrgaoEmissorRG->SetMaxLength(5);
    // The clicked signal comes from a click and not from setChecked, so merely showing a row never
    // zeroes its rent. Ticking the box on a row with a rent of 1200 locks the rent and writes 0,
    // provided the row is being edited or inserted; unticking unlocks the edit but does not bring
    // the 1200 back.
    connect(DbCBResidenciaPropria, &QAbstractButton::clicked, this, [this](bool marcado) {
        DbENValorAluguel->setReadOnly(marcado);
        if (marcado && complemento_->Active() &&
            (complemento_->State() == dsEdit || complemento_->State() == dsInsert))
            complemento_->FieldByName(u"VALORALUGUEL")->SetAsFloat(0);
    });
    vendedores_ = std::make_unique<TCvClientDataSet>(u"cdsVendedorCliente"_s, this);

    // "Documentos"
    TSDocumentos = NovaAba(PCEntidade, u"TSDocumentos"_s, u"Documentos"_s);
    auto* vd = new QVBoxLayout(TSDocumentos);
    Documentos = NovoDetalhe(TSDocumentos, u"GBDocumentos"_s, u"Documentos"_s, u"QDocumentos"_s,
                             u"G_DOCUMENTOSENTIDADE"_s, {u"DESCRICAO"_s, u"ARQUIVO"_s});
    vd->addWidget(Documentos.Grupo);
    TCamposCadastro d(Documentos.Grupo, Documentos.Campos, Documentos.Fonte);
    DbECDescricaoDocumento =
        d.Campo<TCvDbEditChar>(u"DbECDescricaoDocumento"_s, {}, u"DESCRICAO"_s, u"Descrição"_s);
    DbECDescricaoDocumento->SetMaxLength(100);
    DbECArquivo = d.Campo<TCvDbEditChar>(u"DbECArquivo"_s, {}, u"ARQUIVO"_s, u"Arquivo"_s, Obrigatorio);
    DbECArquivo->SetMaxLength(200);
    BtnAbreArquivo = new QPushButton(u"..."_s, Documentos.Grupo);
    BtnAbreArquivo->setObjectName(u"BtnAbreArquivo"_s);
    BtnAbreArquivo->setEnabled(false);
    Documentos.Campos->addRow(QString(), BtnAbreArquivo);
    ImgIcone = new QLabel(Documentos.Grupo);
    ImgIcone->setObjectName(u"ImgIcone"_s);
    Documentos.Campos->addRow(QString(), ImgIcone);
    Documentos.ToolBar->SetCampoChave(DbECArquivo, u"ARQUIVO"_s);
    Documentos.ToolBar->AceitaRepetidos = true;
    // The file button starts disabled and follows the detail toolbar, because its click writes
    // straight into ARQUIVO, which needs a row open for writing.
    Documentos.ToolBar->OnAfterModoEdicao = [this](QObject*) { BtnAbreArquivo->setEnabled(true); };
    Documentos.ToolBar->OnAfterModoConsulta = [this](QObject*) { BtnAbreArquivo->setEnabled(false); };
    connect(BtnAbreArquivo, &QPushButton::clicked, this, [this] {
        // A cancelled dialog returns an empty string and leaves the stored path alone. What goes
        // into the row is the path, not the file's content, so the document must stay where it was
        // chosen.
        const QString a = QFileDialog::getOpenFileName(this);
        if (!a.isEmpty() && Documentos.DataSet->Active())
            Documentos.DataSet->FieldByName(u"ARQUIVO")->SetAsString(a);
    });
    connect(Documentos.Grid, &QAbstractItemView::doubleClicked, this, [this] { AbreDocumento(); });
    // the picture shows the current document's icon, also of a file just chosen or typed
    Documentos.DataSet->AfterScroll = [this](TClientDataSet&) { MostraIconeDocumento(); };
    // AfterScroll covers the move to another row, and this covers a new value within the same row.
    // The null test has to come first, as a notification may arrive without a field and the name
    // is read through the pointer.
    connect(Documentos.Fonte, &TDataSource::DataChange, this, [this](TField* campo) {
        if (campo && campo->FieldName().compare(u"ARQUIVO"_s, Qt::CaseInsensitive) == 0) MostraIconeDocumento();
    });

    // the CPF belongs to one entity of the company or group
    DBECCpf->SetOnValida([this](QObject*, bool& lValido) {
        if (!CpfValido(DBECCpf->text())) lValido = false;
    });

    // the additional row is back after a rolled-back save
    static_cast<TBtnGrava*>(ToolBar->BotaoGrava)->AfterRollBack = [this](TCustomButton*) {
        // AntesDeGravar may already have deleted the row when the save fails. The call does
        // nothing if a row is still there or the master is no longer being edited.
        GaranteComplemento();
    };

    // Pairs of field and caption, split by "|" and closed by ";", as in "CODIGO|Código;". The
    // adjacent literals are joined into one string, so a break between two pieces must not add or
    // drop a character.
    ToolBar->CamposPesquisa =
        u"NOME|Nome;CODIGO|Código;NOMEREDUZIDO|Nome Fantasia;CNPJ|CNPJ;CPF|CPF;INSCRICAOESTADUAL|Inscrição "
        "Estadual;RG|RG;DATACADASTRO|Data de Cadastro;PESSOAJURIDICA|Pessoa Juridíco;ESTRANGEIRA|Estrangeiro;"
        "DESCRICAOGRUPOCLIENTE|Grupo Cliente;DESCRICAOCONCEITO|Conceito;DESCRICAOSITUACAO|Situação;"
        "OBSERVACAO|Observação;"_s;
    // clang-format off
    Grid->SetColunas(std::vector<TColunaDbGrid>{
        {u"CODIGO"_s,                u"Código"_s,             0, true},
        {u"NOME"_s,                  u"Nome"_s,               0, true},
        {u"NOMEREDUZIDO"_s,          u"Nome Fantasia"_s,      0, true},
        {u"CNPJ"_s,                  u"C.N.P.J."_s,           0, true},
        {u"INSCRICAOESTADUAL"_s,     u"Inscrição Estadual"_s, 0, true},
        {u"CPF"_s,                   u"C.P.F."_s,             0, true},
        {u"DATACADASTRO"_s,          u"Data Cadastro"_s,      0, true},
        {u"PESSOAJURIDICA"_s,        u"Pessoa Juridica"_s,    0, true},
        {u"DESCRICAOCONCEITO"_s,     u"Conceito"_s,           0, true},
        {u"DESCRICAOSITUACAO"_s,     u"Situação"_s,           0, true},
        {u"DESCRICAOTIPOBLOQUEIO"_s, u"Tipo Bloqueio"_s,      0, true}});
    // clang-format on
    ToolBar->BotaoImprime->OnClick = [this](TCustomButton* b) {
        // The selection window is opened by its registered name, and InterrompeProcesso then stops
        // the button's own processing, so the standard printing does not follow.
        ExecutaAbertura(u"AbreSelConsultaEntidades"_s, this, {0});
        b->InterrompeProcesso();
    };
}

// The body runs before the members and the base class are destroyed, so both datasets let go of
// the master's nested fields while the master still exists.
TCadClientes::~TCadClientes() {
    complemento_->SetDataSetField(nullptr);
    vendedores_->SetDataSetField(nullptr);
}

QString TCadClientes::CampoPapel() const {
    return u"CLIENTE"_s;
}
QString TCadClientes::PerguntaJaCadastrado() const {
    return u"Alterar dados do Cliente ?"_s;
}
QString TCadClientes::PerguntaAtivar() const {
    return u"Entidade já cadastrada, deseja ativá-la também como Cliente ?"_s;
}
// This is a piece of an SQL condition, so the quotes around S belong to the text. It tests the
// column that CampoPapel names; a change of column has to reach both.
QString TCadClientes::CondicaoPapelCnpj() const {
    return u"Cliente = 'S'"_s;
}
// Only the exact text "S" turns this on; an empty setting or a lower-case "s" counts as no.
bool TCadClientes::JuridicaSemDocumento() const {
    return CampoConfigFinan(u"ClienteDefaultJuridico"_s)->AsString() == u"S"_s;
}

bool TCadClientes::Inicializa(int Pk) {
    // read before the base enables the tabs by the person type
    CvSeguranca1->LeDireitos();
    // When the base refuses, the form returns before touching tabs or edits, and the caller gets
    // the same refusal.
    if (!TCadEntidadesBase::Inicializa(Pk)) return false;
    const bool adicional = CampoConfigFinan(u"UsaDadosPessoaFisica"_s)->AsString() == u"S"_s;
    // The setting decides whether the tab is seen at all, while HabilitaAdicional decides whether
    // it can be used. With the setting at "S", a company's record therefore shows the tab, but
    // disabled.
    PCEntidade->setTabVisible(PCEntidade->indexOf(TSAdicional), adicional);
    AjustaDocumentoEntrega();
    HabilitaPorPessoa();
    return true;
}

// The base goes first, then each detail is attached to its nested field in the master. Until the
// additional row is linked and active, GaranteComplemento, LimpaDadosFisica and DadosPessoaFisica
// leave it untouched.
void TCadClientes::AposAbrir() {
    TCadEntidadesBase::AposAbrir();
    LigaDetalhe(*complemento_, *cds(), u"QComplementoCliente");
    LigaDetalhe(*vendedores_, *cds(), u"QVendedores");
    LigaDetalhe(*Documentos.DataSet, *cds(), Documentos.Nested);
}

// Caption, document type, field and mask must change together, or a CPF would be typed under a
// CNPJ mask or stored in the wrong column. For a natural person the edit ends up on field CPF with
// PictureCpf. LocalEntregaValido takes its column from this same edit, so the duplicate search
// follows too.
void TCadClientes::AjustaDocumentoEntrega() {
    const bool juridica = Juridica();
    LblCNPJLocalEntrega->setText(juridica ? u"CNPJ Entrega / Retirada"_s : u"CPF Entrega / Retirada"_s);
    DbECNPJLocalEntrega->SetDefault(juridica ? ecCnpj : ecCpf);
    DbECNPJLocalEntrega->SetDataField(juridica ? u"CNPJ"_s : u"CPF"_s);
    DbECNPJLocalEntrega->SetPicture(juridica ? PictureCnpj : PictureCpf);
}

// A closed or empty dataset gives an empty path. That, like a file this machine cannot find, ends
// in a null pixmap, which clears the icon of the document shown before.
void TCadClientes::MostraIconeDocumento() {
    const TClientDataSet& ds = *Documentos.DataSet;
    const QString a = ds.Active() && !ds.IsEmpty() ? ds.FieldByName(u"ARQUIVO")->AsString() : QString();
    const QFileInfo info(a);
    ImgIcone->setPixmap(!a.isEmpty() && info.exists() ? QFileIconProvider().icon(info).pixmap(32, 32) : QPixmap());
}

// Returning true lets the edit be left, and only an unconfirmed repetition returns false. The
// cheap exits come first, so the question is reached only for a filled document, on an address
// being written, that is neither confirmed already nor unchanged.
bool TCadClientes::LocalEntregaValido() {
    const QString texto = DbECNPJLocalEntrega->text();
    // The literals are stripped before the test because an untouched mask still holds its dots,
    // slash and dash and would otherwise look like a filled document.
    if (DocumentoSemLiterais(texto).isEmpty()) return true;
    const TClientDataSet* e = Enderecos.DataSet;
    if (!e->Active() || (e->State() != dsInsert && e->State() != dsEdit)) return true;
    // a confirmed repetition is not asked again until the text changes; an address being changed
    // is tested only when its document differs from the one it had
    if (texto == localEntregaConfirmado_) return true;
    const QString campo = DbECNPJLocalEntrega->DataField();
    // OldValue is the value from before the edit. An inserted address has no earlier document, so
    // this way out is limited to dsEdit.
    if (e->State() == dsEdit && texto == e->FieldByName(campo)->OldValue().toString()) return true;
    bool repetido = false;
    if (!ConfirmaDocumentoRepetido(texto, campo, &repetido)) return false;
    // One text is remembered at a time: after confirming repeated document A and then repeated
    // document B, going back to A asks again.
    if (repetido) localEntregaConfirmado_ = texto;
    return true;
}

// Called on a new choice, after the edits are displayed and on entering edit mode, as both the
// type and the dataset state count. An address of type 4 being inserted enables the document; the
// same address merely shown disables it. A closed dataset gives type 0, which matches no case.
void TCadClientes::EscolheTipoEndereco() {
    TClientDataSet* e = Enderecos.DataSet;
    const int tipo = e->Active() ? e->FieldByName(u"FK_TIPOENDERECOS")->AsInteger() : 0;
    const bool editando = e->Active() && (e->State() == dsInsert || e->State() == dsEdit);
    // only a delivery (4) or pick-up (5) place has a document of its own
    DbECNPJLocalEntrega->setEnabled(editando && (tipo == 4 || tipo == 5));
    Enderecos.ToolBar->AceitaRepetidos =
        tipo == 3 && CampoConfigFinan(u"VariosEnderecosEntrega"_s)->AsString() == u"S"_s;
}

// The country with key 1 is taken as Brazil. With key 2, or with the master closed, city,
// municipality code and state are all disabled.
void TCadClientes::HabilitaMunicipio() {
    const bool brasil = cds()->Active() && cds()->FieldByName(u"FK_PAISES")->AsInteger() == 1;
    DbECCidade->setEnabled(brasil);
    DbENCodigoMunicipio->setEnabled(brasil);
    DbLCBEstado->setEnabled(brasil);
}

// May be called repeatedly: it acts only when the master is being edited and the linked dataset is
// empty and idle, so a second call finds the row just appended and leaves. The row is created for
// companies as well, and AntesDeGravar takes it out again.
void TCadClientes::GaranteComplemento() {
    if (!complemento_->Active() || !cds()->EmEdicao()) return;
    if (complemento_->State() != dsBrowse || !complemento_->IsEmpty()) return;
    complemento_->Append();
    complemento_->FieldByName(u"PK")->SetAsLargeInt(LeGenerator(u"G_COMPLEMENTOENTIDADES"_s));
    // A new entity may not have its final key at this point; AntesDeGravar compares the link again
    // and corrects it.
    complemento_->FieldByName(u"FK_ENTIDADES")->SetAsInteger(cds()->PegaPk());
    complemento_->FieldByName(u"RESIDENCIAPROPRIA")->SetAsString(u"S"_s);
    // Runs again so that the controls match the person kind now that there is a row behind them.
    HabilitaPorPessoa();
}

// The row is created before the edits are adjusted, so the additional tab has something to write
// to as soon as editing starts.
void TCadClientes::AposModoEdicao() {
    GaranteComplemento();
    AjustaDocumentoEntrega();
    HabilitaMunicipio();
}

// Starts from what the base collects and adds the additional row. Without an active row the base's
// answer goes out unchanged, so the fields added here keep whatever it gave them.
TDadosPessoaFisica TCadClientes::DadosPessoaFisica() const {
    TDadosPessoaFisica f = TCadEntidadesBase::DadosPessoaFisica();
    if (!complemento_->Active() || complemento_->IsEmpty()) return f;
    const auto s = [this](const char16_t* c) {
        return complemento_->FieldByName(QString::fromUtf16(c))->AsString();
    };
    const auto vazio = [this](const char16_t* c) {
        return complemento_->FieldByName(QString::fromUtf16(c))->IsNull();
    };
    f.Sexo = s(u"SEXO");
    f.NomePai = s(u"NOMEPAI");
    f.NomeMae = s(u"NOMEMAE");
    f.Empresa = s(u"EMPRESA");
    f.Cargo = s(u"CARGO");
    f.Conjuge = s(u"CONJUGE");
    f.Carteira = s(u"CARTEIRA");
    f.Observacoes = s(u"OBSERVACOES");
    f.OrgaoEmissor = s(u"ORGAOEMISSORRG");
    f.EstadoCivil = complemento_->FieldByName(u"FK_ESTADOCIVIL")->AsInteger();
    f.EstadoEmissao = complemento_->FieldByName(u"FK_ESTADOEMISSAORG")->AsInteger();
    // The two dates are passed on only as filled or not filled: a birth date in the row gives
    // true, a null gives false, and the date itself is not carried.
    f.DataNascimento = !vazio(u"DATANASCIMENTO");
    f.DataEmissaoRg = !vazio(u"DATAEMISSAORG");
    f.Aluguel = complemento_->FieldByName(u"VALORALUGUEL")->AsFloat();
    f.Salario = complemento_->FieldByName(u"SALARIO")->AsFloat();
    return f;
}

// Empties the personal fields but keeps the row with its PK and its link to the entity; deleting
// it is left to AntesDeGravar. A row already in insert or edit is used as it is, since only a
// browsing one must be opened for writing.
void TCadClientes::LimpaDadosFisica() {
    if (!complemento_->Active() || complemento_->IsEmpty()) return;
    if (complemento_->State() == dsBrowse) complemento_->Edit();
    // Holds every field DadosPessoaFisica reads from the row, and DATAADMISSAO besides. A field
    // added there belongs here too, or it would still count as filled after the clearing. The
    // invalid QVariant writes null, not zero or an empty text.
    for (const char16_t* c :
         {u"FK_ESTADOCIVIL", u"FK_ESTADOEMISSAORG", u"VALORALUGUEL", u"SEXO", u"NOMEPAI", u"NOMEMAE",
          u"EMPRESA", u"CARGO", u"DATAADMISSAO", u"SALARIO", u"CONJUGE", u"CARTEIRA", u"DATANASCIMENTO",
          u"DATAEMISSAORG", u"OBSERVACOES", u"ORGAOEMISSORRG"})
        complemento_->FieldByName(QString::fromUtf16(c))->SetValue(QVariant());
}

// The parameter ends in an underscore to keep it apart from the method Juridica(), which
// AjustaDocumentoEntrega asks for itself. That call stands before the setting test because the
// delivery document changes even where the additional tab is not used.
void TCadClientes::HabilitaAdicional(bool Juridica_) {
    AjustaDocumentoEntrega();
    if (CampoConfigFinan(u"UsaDadosPessoaFisica"_s)->AsString() != u"S"_s) return;
    // the tab and its controls; a component right that disabled the tab keeps it disabled
    CvSeguranca1->HabilitaComponente(TSAdicional, !Juridica_);
}

// Settles the additional row before the base does its part: a company ends with no row, a natural
// person with one posted row that points to the right entity.
void TCadClientes::AntesDeGravar() {
    if (Juridica()) {
        if (complemento_->Active()) {
            // A row still being typed is dropped first, so the deletion below starts from a
            // dataset with no pending edit.
            if (complemento_->State() == dsEdit || complemento_->State() == dsInsert) complemento_->Cancel();
            ApagaTodosRegistros(*complemento_);
        }
    } else if (complemento_->Active() && !complemento_->IsEmpty()) {
        // a row started before the new entity had its key
        const int pk = cds()->PegaPk();
        // If the row was started with link 0 and the entity now has key 57, it is reopened and the
        // link becomes 57. A link that already matches leaves the dataset state alone.
        if (complemento_->FieldByName(u"FK_ENTIDADES")->AsInteger() != pk) {
            if (complemento_->State() == dsBrowse) complemento_->Edit();
            complemento_->FieldByName(u"FK_ENTIDADES")->SetAsInteger(pk);
        }
        // Catches both the correction above and values the user was still typing, which would
        // otherwise stay in the edit buffer and miss the save.
        if (complemento_->State() == dsEdit || complemento_->State() == dsInsert) complemento_->Post();
    }
    // A customer switched from company to natural person may still carry the company's numbers, so
    // both are set to null before the base goes on.
    if (!Juridica()) {
        cds()->FieldByName(u"CNPJ")->SetValue(QVariant());
        cds()->FieldByName(u"INSCRICAOESTADUAL")->SetValue(QVariant());
    }
    TCadEntidadesBase::AntesDeGravar();
}

// An empty CPF is accepted here, and so is any value while the record is only being viewed. The
// search is narrowed by CondicaoEntidade, and unlike the delivery document a repetition cannot be
// confirmed: it is refused.
bool TCadClientes::CpfValido(const QString& Cpf) {
    if (DocumentoSemLiterais(Cpf).isEmpty() || !cds()->EmEdicao()) return true;
    QStringList achado;
    if (!ExisteRegistro(u"Entidades"_s, u"CPF"_s, Cpf, CondicaoEntidade(), u"CODIGO;NOME"_s, &achado, false))
        return true;
    // The two entries follow the order of the "CODIGO;NOME" list asked for above.
    // QStringList::value gives an empty text for a missing entry, so a short answer cannot break
    // the message.
    MensagemComponente(
        u"Já existe um Clientes com este CPF. "_s + achado.value(0) + u" - "_s + achado.value(1), 1, 2);
    return false;
}

// Runs on a double click in the grid, which can happen with no document listed, hence the test for
// an empty dataset.
void TCadClientes::AbreDocumento() {
    TClientDataSet* d = Documentos.DataSet;
    if (!d->Active() || d->IsEmpty()) return;
    const QString arquivo = d->FieldByName(u"ARQUIVO")->AsString();
    QString motivo;
    // A refusal fills motivo with the text shown to the user, and the path goes no further.
    if (!DocumentoPodeSerAberto(arquivo, motivo)) {
        Mensagem(motivo, 1, 2);
        return;
    }
    AbreNoVisualizador(arquivo);
}

int AbreCadClientes(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadClientes(Owner), Pk);
}
