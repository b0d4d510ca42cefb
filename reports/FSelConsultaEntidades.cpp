#include "reports/FSelConsultaEntidades.h"

#include "components/CLibCorvaneProp.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditChar.h"
#include "components/CLibEditDate.h"
#include "components/CLibRadioGroup.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibDMLumetra.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/core/DateTime.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"
#include "platform/remote/ConsultasProprias.h"
#include "reports/FCadConfigRelatorios.h"
#include "reports/LibDMGeradorRelatorios.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kRelatorioEntidades = 28;

TCvDbLookupComboBox* Lookup(QWidget* Pai, const QString& Nome, const QString& Sql, const QString& Alias,
                            const QString& Codigo, const QString& Descricao, const QString& Provider = {}) {
    auto* c = new TCvDbLookupComboBox(Pai);
    c->setObjectName(Nome);
    c->setMinimumWidth(110);
    if (!Sql.isEmpty()) {
        c->SetRemoteServer(Ambiente ? Ambiente->RemoteServer : nullptr);
        c->SetProviderName(Provider.isEmpty() ? QString(NomeProviderGenerico) : Provider);
        c->SetSQL(Sql);
        c->ListNomeTabelas = Alias;
        c->ListField = Alias + u"."_s + Codigo + u";"_s + Alias + u"."_s + Descricao;
        if (Sql.contains(u":FK_EMPRESAS"_s)) {
            c->Params().CreateParam(ftInteger, u"FK_EMPRESAS"_s);
            c->Params().CreateParam(ftInteger, u"FK_GRUPOEMPRESAS"_s);
            c->OnBeforeAtivaSelect = [c](QObject*) {
                if (Ambiente) Ambiente->SetParamEmpresa(c->Params(), u"FK_EMPRESAS"_s, u"FK_GRUPOEMPRESAS"_s);
            };
        }
    } else {
        c->ListField = Codigo + u";"_s + Descricao;
    }
    c->SetKeyField(Codigo == u"CODIGOIBGE"_s ? Codigo : u"PK"_s);
    c->SetKeyFieldDisplay(Codigo);
    c->KeyFieldAssociado = Descricao;
    c->ListFieldDisplay = u"Código;Descrição"_s;
    auto* associado = new QLineEdit(Pai);
    associado->setObjectName(u"Ed"_s + Nome);
    associado->setReadOnly(true);
    associado->setFocusPolicy(Qt::NoFocus);
    c->SetEditAssociado(associado);
    return c;
}

// What an empty lookup selects ("all"), shown in its edit while nothing is chosen.
void MostraVazio(TCvDbLookupComboBox* c, const QString& Vazio) {
    c->setToolTip(Vazio);
    if (auto* e = qobject_cast<QLineEdit*>(c->Edit())) e->setPlaceholderText(Vazio);
}

TCvDbLookupComboBox* Estatico(QWidget* Pai, const QString& Nome, TClientDataSet* Lista,
                              const QString& Vazio) {
    auto* c = Lookup(Pai, Nome, QString(), QString(), u"PK"_s, u"DESCRICAO"_s);
    if (Lista) {
        static_cast<TCvClientDataSet*>(Lista)->Abre();
        c->SetCDSExplicito(Lista);
    }
    MostraVazio(c, Vazio);
    return c;
}

// The key of the row the lookup shows; 0 when none is chosen.
int Chave(TCvDbLookupComboBox* c, const QString& Campo = u"PK"_s) {
    if (c->GetAsTextSemLiterais().trimmed().isEmpty()) return 0;
    TClientDataSet* l = c->CDSExplicito() ? c->CDSExplicito() : c->DataSetLookup();
    if (!l || !l->Active() || l->IsEmpty()) return 0;
    return l->FieldByName(Campo)->AsInteger();
}

QString Data(TCvEditDate* e) {
    const TDateTime d = e->AsDate();
    return d == DataVazia ? QString() : ToQDate(d).toString(u"dd.MM.yyyy"_s);
}
} // namespace

TSelConsultaEntidades::TSelConsultaEntidades(QWidget* owner, int Tipo_) : QDialog(owner), Tipo(Tipo_) {
    setObjectName(u"SelConsultaEntidades"_s);
    ExecutaRelatorio = [](QObject* o, int pk, const QString& t, const QStringList& p, bool s, bool e) {
        ExecutaRelatorioCustomizado(o, pk, t, p, s, e);
    };
    setWindowTitle(u"Seleção de Impressão de"_s +
                   (Tipo == 0 ? u" Clientes:"_s : u" Fornecedores/Despesas:"_s));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    v->addLayout(f);
    const auto linha = [&](QLabel* legenda, TCvDbLookupComboBox* c) {
        auto* h = new QHBoxLayout;
        h->addWidget(c);
        if (auto* a = findChild<QLineEdit*>(u"Ed"_s + c->objectName())) h->addWidget(a, 1);
        f->addRow(legenda, h);
    };
    const QString papel = Tipo == 0 ? u" and Entidades.Cliente='S'"_s
                                    : u" and (Entidades.Fornecedor='S' or Entidades.Despesa='S')"_s;
    const QString entidades =
        u"Select Entidades.PK, Entidades.CODIGO, Entidades.NOME, Entidades.NOMEREDUZIDO From "
        "ENTIDADES Entidades Where (Entidades.FK_EMPRESAS = :FK_EMPRESAS or "
        "Entidades.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS)"_s +
        papel + u" and ClausulaLookup"_s;
    DbLCBInicial = Lookup(this, u"DbLCBInicial"_s, entidades, u"Entidades"_s, u"CODIGO"_s, u"NOME"_s);
    DbLCBFinal = Lookup(this, u"DbLCBFinal"_s, entidades, u"Entidades"_s, u"CODIGO"_s, u"NOME"_s);
    for (auto* c : {DbLCBInicial, DbLCBFinal}) {
        c->SetMinimoParaSelect(3);
        c->Corvane()->Obrigatorio = true;
    }
    LblInicial = new QLabel(Tipo == 0 ? u"Cliente Inicial:"_s : u"Inicial:"_s, this);
    LblFinal = new QLabel(Tipo == 0 ? u"Cliente Final:"_s : u"Final:"_s, this);
    linha(LblInicial, DbLCBInicial);
    linha(LblFinal, DbLCBFinal);

    GBAtributos = new QGroupBox(u"Atributos"_s, this);
    GBAtributos->setObjectName(u"GBAtributos"_s);
    auto* ha = new QHBoxLayout(GBAtributos);
    const auto caixa = [&](const QString& nome, const QString& texto) {
        auto* c = new QCheckBox(texto, GBAtributos);
        c->setObjectName(nome);
        ha->addWidget(c);
        return c;
    };
    CBCliente = caixa(u"CBCliente"_s, u"Cliente"_s);
    CBFornecedor = caixa(u"CBFornecedor"_s, u"Fornecedor"_s);
    CBTransportadora = caixa(u"CBTransportadora"_s, u"Transportadora"_s);
    CBDespesas = caixa(u"CBDespesas"_s, u"Despesas"_s);
    if (Tipo == 0) {
        CBCliente->setChecked(true);
        for (auto* c : {CBCliente, CBFornecedor, CBTransportadora, CBDespesas})
            c->setEnabled(false);
    } else {
        CBFornecedor->setChecked(true);
        CBDespesas->setChecked(true);
        CBCliente->setEnabled(false);
        CBTransportadora->setEnabled(false);
    }
    f->addRow(GBAtributos);
    RGPessoa = new TCvRadioGroup(this);
    RGPessoa->setObjectName(u"RGPessoa"_s);
    RGPessoa->setTitle(u" Pessoa: "_s);
    RGPessoa->SetItems({u"Física"_s, u"Jurídica"_s, u"Ambos"_s});
    RGPessoa->SetItemIndex(2);
    f->addRow(RGPessoa);

    const auto rotulo = [this](const QString& t) { return new QLabel(t, this); };
    const auto empresa = u"(X.FK_EMPRESAS = :FK_EMPRESAS or X.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS)"_s;
    DBLCBPais = Lookup(this, u"DBLCBPais"_s,
                       u"Select P.PK, P.CODIGOBACEN, P.NOME From PAISES P Where ClausulaLookup"_s, u"P"_s,
                       u"CODIGOBACEN"_s, u"NOME"_s);
    MostraVazio(DBLCBPais, u"Todos os Paises"_s);
    linha(rotulo(u"País"_s), DBLCBPais);
    DBLCBSituacao = Estatico(this, u"DBLCBSituacao"_s, DMLumetra ? DMLumetra->cdsSituacaoEntidade : nullptr,
                             u"Todas as Situações"_s);
    linha(rotulo(u"Situação"_s), DBLCBSituacao);
    DbLCBBloqueado = Estatico(this, u"DbLCBBloqueado"_s,
                              DMLumetra ? DMLumetra->cdsTipoBloqueioEntidades : nullptr, u"TODOS"_s);
    linha(rotulo(u"Bloqueado"_s), DbLCBBloqueado);
    DbLCBConceitoEntidade =
        Estatico(this, u"DbLCBConceitoEntidade"_s, DMLumetra ? DMLumetra->cdsTipoConceitoEntidade : nullptr,
                 u"TODOS CONCEITOS"_s);
    linha(rotulo(u"Conceito"_s), DbLCBConceitoEntidade);
    DbLCBUF = Estatico(this, u"DbLCBUF"_s, DMLumetra ? DMLumetra->cdsEstados : nullptr, u"TODOS ESTADOS"_s);
    linha(rotulo(u"U.F."_s), DbLCBUF);
    DbLCBRegiao = Lookup(this, u"DbLCBRegiao"_s,
                         u"Select X.PK, X.CODREGIAO, X.DESCRICAO From REGIAO X Where "_s + empresa +
                             u" and ClausulaLookup"_s,
                         u"X"_s, u"CODREGIAO"_s, u"DESCRICAO"_s);
    MostraVazio(DbLCBRegiao, u"TODAS REGIÕES"_s);
    linha(rotulo(u"Região"_s), DbLCBRegiao);
    DBLCBCodigoMunicipio =
        Lookup(this, u"DBLCBCodigoMunicipio"_s,
               u"Select C.CODIGOIBGE, C.NOME_LOCAL, C.UF_LOCAL From CEP_LOC C Where C.TIPO_LOCAL = 'M' and "
               "ClausulaLookup"_s,
               u"C"_s, u"CODIGOIBGE"_s, u"NOME_LOCAL"_s, u"DSPGenericoCorreio"_s);
    DBLCBCodigoMunicipio->SetMinimoParaSelect(3);
    MostraVazio(DBLCBCodigoMunicipio, u"Todos as Cidades"_s);
    linha(rotulo(u"Município"_s), DBLCBCodigoMunicipio);
    DbLCBVendedor =
        Lookup(this, u"DbLCBVendedor"_s,
               u"Select X.PK, X.CODIGO, X.NOME From VENDEDOR X Where "_s + empresa + u" and ClausulaLookup"_s,
               u"X"_s, u"CODIGO"_s, u"NOME"_s);
    MostraVazio(DbLCBVendedor, u"TODOS VENDEDORES"_s);
    linha(rotulo(u"Vendedor"_s), DbLCBVendedor);
    DBLCBFormaConhecimento =
        Lookup(this, u"DBLCBFormaConhecimento"_s,
               u"Select F.PK, F.CODIGO, F.DESCRICAO From FORMACONHECIMENTO F Where ClausulaLookup"_s, u"F"_s,
               u"CODIGO"_s, u"DESCRICAO"_s);
    linha(rotulo(u"Forma Conhecimento"_s), DBLCBFormaConhecimento);
    ECCepInicial = new TCvEditChar(this);
    ECCepInicial->setObjectName(u"ECCepInicial"_s);
    ECCepFinal = new TCvEditChar(this);
    ECCepFinal->setObjectName(u"ECCepFinal"_s);
    for (auto* e : {ECCepInicial, ECCepFinal})
        e->SetPicture(u"99999-999"_s);
    auto* hc = new QHBoxLayout;
    hc->addWidget(ECCepInicial);
    hc->addWidget(ECCepFinal);
    f->addRow(u"CEP"_s, hc);
    EDCadastroInicial = new TCvEditDate(this);
    EDCadastroInicial->setObjectName(u"EDCadastroInicial"_s);
    EDCadastroFinal = new TCvEditDate(this);
    EDCadastroFinal->setObjectName(u"EDCadastroFinal"_s);
    auto* hd = new QHBoxLayout;
    hd->addWidget(EDCadastroInicial);
    hd->addWidget(EDCadastroFinal);
    f->addRow(u"Data Cadastro"_s, hd);
    DBLCBGrupoEntidades =
        Lookup(this, u"DBLCBGrupoEntidades"_s,
               u"Select X.PK, X.CODIGOGRUPO, X.DESCRICAO From GRUPOENTIDADES X Where "_s + empresa +
                   (Tipo == 0 ? u" and X.UtilizaClientes = 'S'"_s : u" and X.UtilizaFornecedores = 'S'"_s) +
                   u" and ClausulaLookup"_s,
               u"X"_s, u"CODIGOGRUPO"_s, u"DESCRICAO"_s);
    linha(rotulo(u"Grupo"_s), DBLCBGrupoEntidades);
    DbLCBLayOutCustomizado =
        Lookup(this, u"DbLCBLayOutCustomizado"_s, QString(), QString(), u"CODIGO"_s, u"DESCRICAO"_s);
    cdsLayouts_ = std::make_unique<TClientDataSet>();
    CarregaLayouts();
    DbLCBLayOutCustomizado->SetBotaoAdicional(true);
    DbLCBLayOutCustomizado->OnClickBtnAdicional = [this](QObject*, int& pk) {
        pk = AbreLibCadConfigRelatorios(this, PkLayout());
        CarregaLayouts();
    };
    linha(rotulo(u"Layout"_s), DbLCBLayOutCustomizado);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    BtnImprime = new QPushButton(u"&Imprime"_s, this);
    BtnImprime->setObjectName(u"BtnImprime"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    BtnImprime->setAutoDefault(false);
    BtnCancela->setAutoDefault(false);
    botoes->addWidget(BtnImprime);
    botoes->addWidget(BtnCancela);
    v->addLayout(botoes);
    connect(BtnImprime, &QPushButton::clicked, this, [this] { Imprime(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

TSelConsultaEntidades::~TSelConsultaEntidades() {
    for (auto* l : findChildren<TCvDbLookupComboBox*>())
        l->SetCDSExplicito(nullptr);
}

void TSelConsultaEntidades::CarregaLayouts() {
    DbLCBLayOutCustomizado->SetCDSExplicito(nullptr);
    cdsLayouts_->Close();
    cdsLayouts_->FieldDefs().clear();
    try {
        auto ds = CriaConsultaGenerica(QString::fromUtf16(kSqlLayoutsPermitidos),
                                       {{u"iFkSelectsRelatorios"_s, kRelatorioEntidades},
                                        {u"iPkSistema"_s, Ambiente ? int(Ambiente->PkSistema) : 0},
                                        {u"iPkUsuario"_s, Ambiente ? Ambiente->PkUsuario : 0}});
        ds->Open();
        ds->CopyStructureTo(*cdsLayouts_, true);
        for (TFieldDef& d : cdsLayouts_->FieldDefs())
            d.Required = false;
        cdsLayouts_->CreateDataSet();
        for (ds->First(); !ds->Eof(); ds->Next())
            ds->CopyRecordTo(*cdsLayouts_);
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1, 2);
        return;
    }
    DbLCBLayOutCustomizado->SetCDSExplicito(cdsLayouts_.get());
}

int TSelConsultaEntidades::PkLayout() const {
    const QString codigo = DbLCBLayOutCustomizado->GetAsTextSemLiterais().trimmed();
    if (codigo.isEmpty() || !cdsLayouts_->Active()) return 0;
    for (cdsLayouts_->First(); !cdsLayouts_->Eof(); cdsLayouts_->Next())
        if (cdsLayouts_->FieldByName(u"CODIGO")->AsString().trimmed() == codigo)
            return cdsLayouts_->FieldByName(u"PK")->AsInteger();
    return 0;
}

entidades::TFiltroConsultaEntidades TSelConsultaEntidades::Filtro() const {
    entidades::TFiltroConsultaEntidades f;
    f.PkEmpresa = Ambiente ? Ambiente->PkEmpresa : 0;
    f.PkGrupoEmpresas = Ambiente ? Ambiente->PkGrupoEmpresas : 0;
    f.CodigoInicial = DbLCBInicial->GetAsTextSemLiterais().trimmed().toInt();
    f.CodigoFinal = DbLCBFinal->GetAsTextSemLiterais().trimmed().toInt();
    f.Cliente = CBCliente->isChecked();
    f.Fornecedor = CBFornecedor->isChecked();
    f.Transportadora = CBTransportadora->isChecked();
    f.Despesa = CBDespesas->isChecked();
    f.Pessoa = RGPessoa->ItemIndex() < 0 ? 2 : RGPessoa->ItemIndex();
    f.Pais = Chave(DBLCBPais);
    f.Situacao = Chave(DBLCBSituacao);
    f.Bloqueio = Chave(DbLCBBloqueado);
    f.Conceito = Chave(DbLCBConceitoEntidade);
    f.Estado = Chave(DbLCBUF);
    f.Regiao = Chave(DbLCBRegiao);
    f.CodigoMunicipio = DBLCBCodigoMunicipio->GetAsTextSemLiterais().trimmed().toInt();
    f.Vendedor = Chave(DbLCBVendedor);
    f.FormaConhecimento = Chave(DBLCBFormaConhecimento);
    f.CepInicial = ECCepInicial->text();
    f.CepFinal = ECCepFinal->text();
    f.CadastroInicial = Data(EDCadastroInicial);
    f.CadastroFinal = Data(EDCadastroFinal);
    f.Tipo = Tipo;
    f.Grupo = Chave(DBLCBGrupoEntidades);
    return f;
}

bool TSelConsultaEntidades::Imprime() {
    if (!CBCliente->isChecked() && !CBFornecedor->isChecked() && !CBTransportadora->isChecked() &&
        !CBDespesas->isChecked()) {
        Mensagem(u"Deve ser selecionado pelo menos um Atributo."_s, 1, 2);
        GBAtributos->setFocus();
        return false;
    }
    if (!ValidaControles(this)) return false;
    const entidades::TFiltroConsultaEntidades f = Filtro();
    try {
        ExecutaRelatorio(this, PkLayout(), entidades::TituloConsultaEntidades(f.CodigoInicial, f.CodigoFinal),
                         entidades::ParametrosConsultaEntidades(f), false, false);
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1, 2);
    }
    return true;
}

void AbreSelConsultaEntidades(QWidget* Owner, int Tipo) {
    TSelConsultaEntidades f(Owner, Tipo);
    ShowFormModal(&f);
}
