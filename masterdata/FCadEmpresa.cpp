/*
 * Builds the company register on top of TCadastroBase: the constructor creates the controls, binds
 * them to the main dataset and wires the toolbar and leave handlers. Opening goes through
 * Inicializa, which prepares the query parameters, lets the toolbar open the rows and ends in
 * AposAbrir, where the nested internet addresses are linked and the logo is loaded. While editing,
 * the event filter stores the name and CEP found on entering their edits, and SaiNome and SaiCep
 * compare against those stored values to decide what to fill in. The lookups for state and address
 * type read datasets of the application data module, so they get their rows in PreparaParametros
 * and not in the constructor.
 */
#include "masterdata/FCadEmpresa.h"

#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditCnpjCpf.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbComboBox.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibFuncoesEditChar.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibPercursoDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMLumetra.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesImagens.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"

#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Serves both as the edit's limit and as the cut in SaiNome. SaiNome also uses it to recognise a
// short name that is still a copy of the old name, so a different length in one of these places
// would stop the short name from following.
constexpr int kTamanhoNomeReduz = 40;

} // namespace

TCadEmpresa::TCadEmpresa(QWidget* owner)
    : TCadastroBase(owner, u"CadEmpresa"_s, u"Empresa"_s, u"CadEmpresasDm"_s, u"dspCadEmpresas"_s) {
    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodigo          = c.Campo<TCvDbEditNum>(  u"DbENCodigo"_s,          u"999999"_s,    u"CODIGO"_s,          u"Código"_s);
    DbECNome            = c.Campo<TCvDbEditChar>( u"DbECNome"_s,            {},             u"NOME"_s,            u"Nome"_s,          Obrigatorio);
    DbECNomeReduz       = c.Campo<TCvDbEditChar>( u"DbECNomeReduz"_s,       {},             u"NOMEREDUZ"_s,       u"Nome Fantasia"_s, Obrigatorio);
    DbECCep             = c.Campo<TCvDbEditChar>( u"DbECCep"_s,             u"99999-999"_s, u"CEP"_s,             u"CEP"_s);
    DbECEndereco        = c.Campo<TCvDbEditChar>( u"DbECEndereco"_s,        {},             u"ENDERECO"_s,        u"Endereço"_s);
    DbECNumero          = c.Campo<TCvDbEditChar>( u"DbECNumero"_s,          {},             u"NUMERO"_s,          u"Número"_s);
    DbECComplemento     = c.Campo<TCvDbEditChar>( u"DbECComplemento"_s,     {},             u"COMPLEMENTO"_s,     u"Complemento"_s);
    DbECBairro          = c.Campo<TCvDbEditChar>( u"DbECBairro"_s,          {},             u"BAIRRO"_s,          u"Bairro"_s);
    DbECMunicipio       = c.Campo<TCvDbEditChar>( u"DbECMunicipio"_s,       {},             u"MUNICIPIO"_s,       u"Município"_s);
    // clang-format on
    DbECNome->SetMaxLength(55);
    DbECNomeReduz->SetMaxLength(kTamanhoNomeReduz);
    DbECEndereco->SetMaxLength(40);
    DbECNumero->SetMaxLength(5);
    DbECBairro->SetMaxLength(25);
    DbECMunicipio->SetMaxLength(25);

    // the states of the application data module
    DbLCBEstado = new TCvDbLookupComboBox(PanelDados);
    DbLCBEstado->setObjectName(u"DbLCBEstado"_s);
    DbLCBEstado->SetKeyField(u"PK"_s);
    DbLCBEstado->SetKeyFieldDisplay(u"SIGLAESTADOS"_s);
    DbLCBEstado->KeyFieldAssociado = u"DESCRICAO"_s;
    // The three semicolon lists run in parallel: SIGLAESTADOS goes with the heading UF and 30,
    // DESCRICAO with Descrição and 150. A column added to one list needs its entry in the others
    // too.
    DbLCBEstado->ListField = u"SIGLAESTADOS;DESCRICAO"_s;
    DbLCBEstado->ListFieldDisplay = u"UF;Descrição"_s;
    DbLCBEstado->ListFieldLength = u"30;150"_s;
    DbLCBEstado->SetDataSource(DataSource());
    DbLCBEstado->SetDataField(u"FK_ESTADOS"_s);
    // This combo is not created through c.Campo, so the required mark that other fields get as an
    // argument is set by hand.
    DbLCBEstado->Corvane()->Obrigatorio = true;
    AdicionaCampo(u"U.F."_s, DbLCBEstado);

    // clang-format off
    DbENCodigoMunicipio = c.Campo<TCvDbEditNum>(  u"DbENCodigoMunicipio"_s, u"9999999"_s,   u"CODIGOMUNICIPIO"_s, u"Cód.Munic."_s);
    DbECTelefone        = c.Campo<TCvDbEditChar>( u"DbECTelefone"_s,        {},             u"TELEFONE"_s,        u"Telefone"_s);
    DbECFax             = c.Campo<TCvDbEditChar>( u"DbECFax"_s,             {},             u"FAX"_s,             u"Fax"_s);
    // clang-format on
    DbECTelefone->SetMaxLength(40);
    DbECFax->SetMaxLength(25);

    // one edit writes CNPJ or CPF; it starts as CNPJ and the user may switch it
    DbECCnpjCpf = new TCvDbEditCnpjCpf(PanelDados);
    DbECCnpjCpf->setObjectName(u"DbECCnpjCpf"_s);
    DbECCnpjCpf->SetDataSource(DataSource());
    DbECCnpjCpf->SetDataFieldCnpj(u"CNPJ"_s);
    DbECCnpjCpf->SetDataFieldCpf(u"CPF"_s);
    DbECCnpjCpf->SetPermiteTroca(true);
    AdicionaCampo(u"C.N.P.J./C.P.F."_s, DbECCnpjCpf);

    // clang-format off
    DbECInscrEstad      = c.Campo<TCvDbEditChar>( u"DbECInscrEstad"_s,      {},             u"INSCRESTAD"_s,      u"Inscrição Estadual"_s);
    DbECCcm             = c.Campo<TCvDbEditChar>( u"DbECCcm"_s,             {},             u"CCM"_s,             u"Inscrição CCM"_s);
    DbCBTipoEmpresa     = c.Campo<TCvDbComboBox>( u"DbCBTipoEmpresa"_s,     {},             u"TIPOEMPRESA"_s,     u"Tipo de Empresa"_s);
    DbENCnae            = c.Campo<TCvDbEditNum>(  u"DbENCnae"_s,            u"999999999"_s, u"CNAE"_s,            u"CNAE"_s);
    DbCBSimplesNacional = c.Campo<TCvDbCheckBox>( u"DbCBSimplesNacional"_s, {},             u"SIMPLESNACIONAL"_s, u"Optante pelo Simples Nacional"_s);
    DbECGrupo           = c.Campo<TCvDbEditChar>( u"DbECGrupo"_s,           {},             u"DESCRICAOGRUPOEMPRESA"_s, u"Grupo"_s);
    // clang-format on
    DbECInscrEstad->SetCharCase(ecUpperCase);
    DbECCcm->SetCharCase(ecUpperCase);
    DbECCcm->SetMaxLength(12);
    // The insert handler further down writes a bare "I" into TIPOEMPRESA, so the letter that leads
    // an item has to stay in step with that default.
    DbCBTipoEmpresa->SetItems(
        {u"I - Indústria ou Equiparada"_s, u"C - Comércio"_s, u"S - Prestação de Serviço"_s});
    // The group is for display here: read-only stops typing, and NoFocus keeps the edit from
    // taking the focus by Tab or mouse.
    DbECGrupo->setReadOnly(true);
    DbECGrupo->setFocusPolicy(Qt::NoFocus);

    // the logo: a row of the image register, its picture shown below
    DbLCBLogo = new TCvDbLookupComboBox(PanelDados);
    DbLCBLogo->setObjectName(u"DbLCBLogo"_s);
    DbLCBLogo->SetRemoteServer(Ambiente ? Ambiente->RemoteServer : nullptr);
    DbLCBLogo->SetSQL(u"Select I.PK, I.CODIGO, I.DESCRICAO From IMAGENS I Where ClausulaLookup"_s);
    DbLCBLogo->ListNomeTabelas = u"I"_s;
    DbLCBLogo->SetKeyField(u"PK"_s);
    DbLCBLogo->SetKeyFieldDisplay(u"CODIGO"_s);
    DbLCBLogo->KeyFieldAssociado = u"DESCRICAO"_s;
    DbLCBLogo->ListField = u"I.CODIGO;I.DESCRICAO"_s;
    DbLCBLogo->ListFieldDisplay = u"Código;Descrição"_s;
    DbLCBLogo->ListFieldLength = u"40;150"_s;
    DbLCBLogo->SetDataSource(DataSource());
    DbLCBLogo->SetDataField(u"FK_IMAGENS"_s);
    DbLCBLogo->SetBotaoAdicional(true);
    // The image register is reached by the name of its opener and receives the company's present
    // FK_IMAGENS. The key it returns goes back to the combo through the reference pk.
    DbLCBLogo->OnClickBtnAdicional = [this](QObject*, int& pk) {
        const QVariant r =
            ExecutaAbertura(u"AbreLibCadImagens"_s, this, {cds()->FieldByName(u"FK_IMAGENS")->AsInteger()});
        // A call that brings back no valid value becomes 0, which CarregaLogo treats as having no
        // logo.
        pk = r.isValid() ? r.toInt() : 0;
    };
    // CarregaLogo reads FK_IMAGENS from the dataset and not from the combo's text, so the picture
    // follows the stored key.
    DbLCBLogo->OnAfterDisplayEdits = [this](QObject*) { CarregaLogo(); };
    AdicionaCampo(u"Logo"_s, DbLCBLogo);
    ScrollLogo = new QScrollArea(PanelDados);
    ScrollLogo->setObjectName(u"ScrollLogo"_s);
    ScrollLogo->setMinimumHeight(80);
    ImgLogo = new QLabel;
    ImgLogo->setObjectName(u"ImgLogo"_s);
    ScrollLogo->setWidget(ImgLogo);
    campos_->addRow(ScrollLogo);

    // internet addresses: nested rows of the company, a type and address pair once
    cdsInternet_ = std::make_unique<TCvClientDataSet>(u"cdsEnderecoInternet"_s, this);
    auto* fonteInternet = new TDataSource(this);
    fonteInternet->SetDataSet(cdsInternet_.get());
    GBEnderecoInternet = new TCvGroupBoxDetalhe(PanelDados);
    GBEnderecoInternet->setObjectName(u"GBEnderecoInternet"_s);
    GBEnderecoInternet->setTitle(u"Endereços Internet"_s);
    auto* gv = new QVBoxLayout(GBEnderecoInternet);
    TBDEnderecoInternet = new TCvToolBarDetalhe(GBEnderecoInternet);
    TBDEnderecoInternet->setObjectName(u"TBDEnderecoInternet"_s);
    CriaBotoesToolBarDetalhe(TBDEnderecoInternet);
    gv->addWidget(TBDEnderecoInternet);
    auto* linha = new QFormLayout;
    DbLCBTipoEnderecoInternet = new TCvDbLookupComboBox(GBEnderecoInternet);
    DbLCBTipoEnderecoInternet->setObjectName(u"DbLCBTipoEnderecoInternet"_s);
    DbLCBTipoEnderecoInternet->SetKeyField(u"PK"_s);
    DbLCBTipoEnderecoInternet->SetKeyFieldDisplay(u"CODIGO"_s);
    DbLCBTipoEnderecoInternet->KeyFieldAssociado = u"DESCRICAO"_s;
    DbLCBTipoEnderecoInternet->ListField = u"CODIGO;DESCRICAO"_s;
    DbLCBTipoEnderecoInternet->ListFieldLength = u"60;150"_s;
    DbLCBTipoEnderecoInternet->SetDataSource(fonteInternet);
    DbLCBTipoEnderecoInternet->SetDataField(u"FK_TIPOENDERECOINTERNET"_s);
    // the type's description goes into the line while it is edited
    DbLCBTipoEnderecoInternet->OnAfterDisplayEdits = [this](QObject*) {
        // The event can also come while the line is merely being shown; without the edit test,
        // browsing would try to write into the dataset.
        if (!cdsInternet_->EmEdicao() || !DMLumetra) return;
        TClientDataSet& tipos = *DMLumetra->cdsTipoEnderecoInternet;
        const int pk = cdsInternet_->FieldByName(u"FK_TIPOENDERECOINTERNET")->AsInteger();
        // Locate moves the cursor of the data module's dataset, so the description is read
        // straight after it. Key 0 means no type chosen and skips the search. The copy in
        // DESCRICAO is what the grid's first column shows.
        if (pk != 0 && tipos.Active() && tipos.Locate(u"PK"_s, pk))
            cdsInternet_->FieldByName(u"DESCRICAO")->SetAsString(tipos.FieldByName(u"DESCRICAO")->AsString());
    };
    linha->addRow(u"Tipo"_s, DbLCBTipoEnderecoInternet);
    // A second field builder, given the group box, its own form layout and the nested data source,
    // so that what it creates edits the address line and not the company.
    TCamposCadastro i(GBEnderecoInternet, linha, fonteInternet);
    DbECEnderecoInternet =
        i.Campo<TCvDbEditChar>(u"DbECEnderecoInternet"_s, {}, u"ENDERECOINTERNET"_s, u"Endereço"_s);
    DbECEnderecoInternet->SetMaxLength(200);
    DbECEnderecoInternet->SetCharCase(ecLowerCase);
    gv->addLayout(linha);
    GridEnderecoInternet = new TCvDbGrid(GBEnderecoInternet);
    GridEnderecoInternet->setObjectName(u"GridEnderecoInternet"_s);
    GridEnderecoInternet->SetDataSource(fonteInternet);
    GridEnderecoInternet->SetColunas({u"DESCRICAO"_s, u"ENDERECOINTERNET"_s});
    gv->addWidget(GridEnderecoInternet);
    campos_->addRow(GBEnderecoInternet);
    TBDEnderecoInternet->DataSet = cdsInternet_.get();
    TBDEnderecoInternet->Grid = GridEnderecoInternet;
    // Ties the lines to their company: PK on the company's side, FK_EMPRESAS on the line's side.
    // G_EMPRESAINTERNET is the lines' own generator, separate from the company's G_EMPRESAS.
    TBDEnderecoInternet->FieldMaster = u"PK"_s;
    TBDEnderecoInternet->FieldLink = u"FK_EMPRESAS"_s;
    TBDEnderecoInternet->Generator = u"G_EMPRESAINTERNET"_s;
    TBDEnderecoInternet->SetToolBarMaster(ToolBar);
    TBDEnderecoInternet->SetCampoChave(DbLCBTipoEnderecoInternet, u"FK_TIPOENDERECOINTERNET"_s);
    TBDEnderecoInternet->CamposValidacao = u"FK_TIPOENDERECOINTERNET;ENDERECOINTERNET"_s;

    // the code names one company of all
    DbENCodigo->SetOnValida([this](QObject*, bool& lValido) { lValido = CodigoValido() && lValido; });
    DbENCodigoMunicipio->SetOnValida(
        [this](QObject*, bool& lValido) { lValido = CodigoValido() && lValido; });
    DbENCnae->SetOnValida([this](QObject*, bool& lValido) { lValido = CodigoValido() && lValido; });
    // Name and CEP use the validation event as a leave event: their handlers don't touch lValido
    // and so cannot refuse the value.
    DbECNome->SetOnValida([this](QObject*, bool&) { SaiNome(); });
    DbECCep->SetOnValida([this](QObject*, bool&) { SaiCep(); });
    // The filter takes the focus-in snapshots that SaiNome and SaiCep compare with; without it
    // they would compare with an empty or outdated value.
    DbECNome->installEventFilter(this);
    DbECCep->installEventFilter(this);

    cds()->IgnoraTipoSelect = true;
    // The provider answers only the user's companies (all of them for the key 0); the key list of
    // the optimised select would read through the rights procedure, which generic queries may not
    // run, so the toolbar moves over the rows the provider sent.
    ToolBar->OtimizaSelect = false;
    ToolBar->SetCampoChave(DbENCodigo);
    // PreparaParametros looks up PkSistema and PKUsuario by these names, ignoring case, so a
    // renaming has to be made in both places.
    Parametros = {u"PK"_s, u"PkSistema"_s, u"PKUsuario"_s};
    ToolBar->CamposPesquisa = u"CODIGO|Código;NOME|Nome;NOMEREDUZ|Nome Reduzido;CNPJ|CNPJ;CPF|CPF;"
                              u"INSCRESTAD|Inscrição Estadual;TipoEmpresa|Tipo de Empresa;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->SetTabelaNumeroAutomatica(u"EMPRESA"_s);
    ToolBar->Generator = u"G_EMPRESAS"_s;
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        // The click may end without an insert having begun; the defaults must then not overwrite
        // the company on screen.
        if (cds()->State() != dsInsert) return;
        cds()->FieldByName(u"TIPOEMPRESA")->SetAsString(u"I"_s);
        cds()->FieldByName(u"SIMPLESNACIONAL")->SetAsString(u"N"_s);
        DbECCnpjCpf->AplicaCnpj();
    };
    // the company list is another area's form, reached by its opener's name
    ToolBar->BotaoImprime->OnClick = [this](TCustomButton*) {
        ExecutaAbertura(u"AbreImpressaoEmpresas"_s, this);
    };
    // The toolbar may have set its buttons anew on entering this mode, so the condition on the
    // print button is applied again afterwards.
    ToolBar->OnAfterModoConsulta = [this](QObject*) { HabilitaImprime(); };
    resize(640, 860);
}

TCadEmpresa::~TCadEmpresa() {
    // Unlinks the nested dataset from the company's field while both still exist: this body runs
    // before the unique_ptr member and the base class are destroyed.
    cdsInternet_->SetDataSetField(nullptr);
}

// Must run before the dataset is opened. The base goes first, so the values written below are the
// ones that remain. The loop visits the whole parameter list instead of stopping at a match, which
// also fills a name that occurs more than once; without an environment both keys are 0.
void TCadEmpresa::PreparaParametros() {
    TCadastroBase::PreparaParametros();
    TParams& p = cds()->Params();
    for (int i = 0; i < p.Count(); ++i) {
        if (p[i].Name().compare(u"PkSistema"_s, Qt::CaseInsensitive) == 0)
            p[i].SetAsInteger(Ambiente ? Ambiente->PkSistema : 0);
        else if (p[i].Name().compare(u"PKUsuario"_s, Qt::CaseInsensitive) == 0)
            p[i].SetAsInteger(Ambiente ? Ambiente->PkUsuario : 0);
    }
    // the key appears twice in the provider's SELECT: every entry takes the first's value
    cds()->BeforeOpen = [](TClientDataSet& ds) {
        // The copying waits for the open because the key is given to the toolbar only after this
        // method has ended. With the list PK = 7, PkSistema, PK empty, the first 7 is read and
        // then written to both PK entries, while PkSistema is left as it was. A list without PK is
        // left untouched.
        TParams& q = ds.Params();
        const TParam* primeiro = q.FindParam(u"PK");
        if (!primeiro) return;
        const QVariant v = primeiro->Value();
        for (int i = 0; i < q.Count(); ++i)
            if (q[i].Name().compare(u"PK"_s, Qt::CaseInsensitive) == 0) q[i].SetValue(v);
    };
    // The two datasets are opened before the combos receive them. Without the data module both
    // combos are left with no explicit dataset, and the rest of the form still opens.
    if (DMLumetra) {
        DMLumetra->cdsEstados->Abre();
        DMLumetra->cdsTipoEnderecoInternet->Abre();
        DbLCBEstado->SetCDSExplicito(DMLumetra->cdsEstados);
        DbLCBTipoEnderecoInternet->SetCDSExplicito(DMLumetra->cdsTipoEnderecoInternet);
    }
}

// The order matters: parameters first, then the open, then AposAbrir, which works on the opened
// rows. A key other than 0 asks for that one record, 0 for all of them. If the toolbar fails, the
// method returns false and AposAbrir is not run.
bool TCadEmpresa::Inicializa(int Pk) {
    PreparaParametros();
    if (!ToolBar->Inicializa(Pk != 0 ? maPorPk : maTodos, Pk, false)) return false;
    // Moves before AposAbrir, so that the logo loaded there belongs to the company left on screen.
    if (Pk == 0 && cds()->Active()) cds()->Last();
    AposAbrir();
    return true;
}

void TCadEmpresa::HabilitaImprime() {
    // This can only take the permission away: a button the toolbar has disabled stays disabled,
    // and an enabled one stays so only if the opener is registered.
    ToolBar->BotaoImprime->setEnabled(ToolBar->BotaoImprime->isEnabled() &&
                                      AberturaRegistrada(u"AbreImpressaoEmpresas"_s));
}

void TCadEmpresa::AposAbrir() {
    HabilitaImprime();
    // Linking waits until the company dataset is open, as the lines come from its nested field
    // QEnderecoInternet.
    LigaDetalhe(*cdsInternet_, *cds(), u"QEnderecoInternet");
    CarregaLogo();
}

bool TCadEmpresa::eventFilter(QObject* Objeto, QEvent* Evento) {
    // The snapshot comes from the dataset fields and needs an active dataset. The event is then
    // passed on to the base, so focus handling goes on as usual.
    if (Evento->type() == QEvent::FocusIn && cds()->Active()) {
        if (Objeto == DbECNome) nomeAoEntrar_ = cds()->FieldByName(u"NOME")->AsString();
        if (Objeto == DbECCep) cepAoEntrar_ = cds()->FieldByName(u"CEP")->AsString();
    }
    return TCadastroBase::eventFilter(Objeto, Evento);
}

// Returns true when the code may stay. A closed dataset or a null CODIGO has nothing to compare
// and passes. The record's own key is left out of the search, or a saved company would clash with
// itself: for PK 12 with code 5, it looks for Codigo 5 where PK <> 12.
bool TCadEmpresa::CodigoValido() {
    if (!cds()->Active() || cds()->FieldByName(u"CODIGO")->IsNull()) return true;
    // The edit gives a floating-point number; going through qint64 yields plain digits for the
    // query, 5.0 becoming "5".
    const QString codigo = QString::number(qint64(DbENCodigo->AsFloat()));
    if (ExisteRegistro(u"Empresas"_s, u"Codigo"_s, codigo, u"PK <> "_s + QString::number(cds()->PegaPk()),
                       QString(), nullptr, false)) {
        MensagemComponente(u"Código já existe"_s, 1, 2);
        return false;
    }
    return true;
}

// Works from the edit's text and brings the field up to date itself before touching the short
// name. If the old name had 45 characters and NOMEREDUZ holds its first 40, the short name is
// replaced by the first 40 of the new name. A short name the user wrote differently is kept.
void TCadEmpresa::SaiNome() {
    if (!cds()->EmEdicao()) return;
    TField* nome = cds()->FieldByName(u"NOME");
    const QString novo = DbECNome->text();
    if (nome->AsString() != novo) nome->SetAsString(novo);
    TField* reduz = cds()->FieldByName(u"NOMEREDUZ");
    const QString atual = reduz->AsString();
    if (atual.trimmed().isEmpty() || atual == nomeAoEntrar_.left(kTamanhoNomeReduz))
        reduz->SetAsString(novo.left(kTamanhoNomeReduz));
    // The new name becomes the reference, so a second change without a new focus-in is still
    // compared with the right name.
    nomeAoEntrar_ = novo;
}

void TCadEmpresa::SaiCep() {
    if (!cds()->EmEdicao()) return;
    // the text typed (the field takes it only after the checks)
    const QString cep = DbECCep->text();
    // An unchanged CEP ends here, so passing through the edit does not overwrite an address
    // corrected by hand.
    if (cep == cepAoEntrar_) return;
    if (cds()->FieldByName(u"CEP")->AsString() != cep) cds()->FieldByName(u"CEP")->SetAsString(cep);
    // Stored before the address is filled, so that the handler, if run again with the same CEP,
    // stops at the comparison above.
    cepAoEntrar_ = cep;
    // The state goes through two callbacks instead of a field name: the company stores the key
    // FK_ESTADOS, while the lookup deals in the state's text, and the combo translates between the
    // two.
    PreencheEnderecoPorCep(cep, cds(), u"ENDERECO"_s, u"BAIRRO"_s, u"MUNICIPIO"_s, u"CODIGOMUNICIPIO"_s,
                           TTextoUF{[this] { return DbLCBEstado->GetAsTextSemLiterais(); },
                                    [this](const QString& uf) { DbLCBEstado->AtribuiTexto(uf); }});
}

void TCadEmpresa::CarregaLogo() {
    QPixmap imagem;
    const int pk = cds()->Active() ? cds()->FieldByName(u"FK_IMAGENS")->AsInteger() : 0;
    if (pk != 0) {
        try {
            // A picture that cannot be read leaves the label blank instead of stopping the form
            // from opening or moving to another record.
            CarregarImagemBanco(pk, imagem);
        } catch (const std::exception&) {
            imagem = QPixmap();
        }
    }
    ImgLogo->setPixmap(imagem);
    // at least the box's client area less 4 pixels, or the picture's own size when larger
    const QSize area = ScrollLogo->viewport()->size() - QSize(4, 4);
    // The scroll area does not resize its widget by default, so the label's size is set here. With
    // a viewport of 304 x 84 the area is 300 x 80; a picture of 200 x 120 then gives a label of
    // 300 x 120, which scrolls vertically.
    ImgLogo->resize(imagem.size().expandedTo(area));
}

// The form is handed over to AbreCadastro and no pointer to it is kept here.
void AbreCadEmpresa(QWidget* Owner, int Pk) {
    AbreCadastro(new TCadEmpresa(Owner), Pk);
}
