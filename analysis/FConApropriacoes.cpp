/*
 * Queries financial appropriations by one of three dimensions, using one selection dialog and one
 * result form that take their names, captions, providers and parameters from a row of kDimensoes.
 * TSelConApropriacao turns its controls into a TFiltroConAprop and hands it to AbreAnalitico, by
 * default AbreConApropriacao, which shows TConApropriacao. There the upper grid lists the entries
 * of the dimension, and moving in it reloads the movements of the current entry below, with their
 * totals and origin. The flag abrindo_ mutes the scroll events while datasets are opened or
 * walked, so each load ends with an explicit refresh. The AbreCon functions skip the selection and
 * go straight to the result form.
 */
#include "analysis/FConApropriacoes.h"

#include "framework/LibAberturas.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibFuncoesControls.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "components/LibLookupsRateio.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Accepts null and turns it into an empty string, so table entries can be passed on without a
// test.
QString S(const char16_t* t) {
    return t ? QString::fromUtf16(t) : QString();
}

// The rows are positional, so a value must be added at the same place in all three. The texts are
// provider, parameter and column names as the server knows them, and they differ in spelling
// between rows; they must not be made uniform.
const TDimensaoConAprop kDimensoes[] = {
    {TDimensaoAprop::ClassFinanceira, u"SelConClassFinanceira",
     u"Consulta de Apropriação de Classificação Financeira", u"Inclui Classificações Financeiras Inativas",
     u"ConClassFinanceira", u"Consulta de Classificação Financeira Analítica", u"DmConClassifFinanceira",
     u"dspConClassifFinanceira", u"dspConClassifFinanceiraAnalitica", u"iPk_ClassFinanceira",
     u"iPkClassFinan", u"IPKAPROPRIACAOCLASSFINAN", u"Lancamento Avulso de Classificação Financeira",
     u"Classificação Financeira", u"Todas as Classificações Financeiras", u"CLASSFINANCEIRA",
     u"CODIGOCLASSIFICACAO"},
    {TDimensaoAprop::CentroCusto, u"SelConCentroCusto", u"Consulta de Apropriação de Centro de Custo",
     u"Inclui Centros de Custos Inativos", u"ConCentroCusto", u"Consulta de Centro de Custos Analítica",
     u"DmConCentroCustos", u"dspConCentroCustos", u"dspConCentroCustosAnalitico", u"iPk_CentroCusto",
     u"iPkCentroCustos", u"IPKAPROPRIACAOCENTROCUSTO", u"Lancamento Avulso de Centro de Custos",
     u"Centro de Custo", u"Todos os Centro de Custos", u"CENTROCUSTO", u"CODIGOCENTROCUSTO"},
    {TDimensaoAprop::Areas, u"SelConAreas", u"Consulta de Apropriação de Área", u"Inclui Áreas Inativas",
     u"ConAreas", u"Consulta de Áreas Analítica", u"DMConAreas", u"dspConAreas", u"dspConAreasAnalitico",
     u"iPk_Areas", u"iPkAreas", u"IPKAPROPRIACAOAREAS", u"Lancamento Avulso de Áreas", u"Áreas",
     u"Todas as Áreas", u"AREAS", u"CODIGO"},
};

// Keeps only letters and digits, so codes can be compared with or without their mask: "1.02-A"
// becomes "102A".
QString SemLiterais(const QString& t) {
    QString r;
    for (QChar c : t)
        if (c.isLetterOrNumber()) r += c;
    return r;
}

// A lookup of the selection over the generic provider, of the company or its group when its SQL
// names them.
TCvDbLookupComboBox* Lookup(QWidget* pai, const QString& nome, const QString& sql, const QString& codigo,
                            const QString& colunas, const QString& vazio, const QString& consulta = {}) {
    // All lookups here query with the alias T, so their SQL must use that alias too.
    TDefLookupRateio def;
    def.Nome = nome;
    def.Sql = sql;
    def.Alias = u"T"_s;
    def.CampoExibido = codigo;
    def.ListField = colunas;
    def.Consulta = consulta;
    // No data source and no field name are given: the selection has no record behind it, and
    // Filtro reads the controls directly.
    TCvDbLookupComboBox* l = NovoLookupRateio(pai, nullptr, QString(), def);
    l->setMinimumWidth(110);
    l->RelacionamentoObrigatorio = true;
    // The text for an empty lookup is optional; the document type passes none and therefore shows
    // nothing when blank.
    l->ExibeMensagemSeVazio = !vazio.isEmpty();
    l->MensagemSeVazio = vazio;
    auto* descricao = new QLineEdit(pai);
    descricao->setObjectName(u"Ed"_s + nome);
    descricao->setReadOnly(true);
    descricao->setFocusPolicy(Qt::NoFocus);
    l->SetEditAssociado(descricao);
    return l;
}

// Expects a lookup made by Lookup, since it places the description edit that was associated there.
// The stretch of 1 lets the description take the spare width.
QHBoxLayout* ComDescricao(TCvDbLookupComboBox* l) {
    auto* h = new QHBoxLayout;
    h->addWidget(l);
    h->addWidget(l->EditAssociado(), 1);
    return h;
}

// Asks the server whether a title is payable or receivable. The answer is empty when there is no
// server or the title is not found, so the caller must cope with an unknown side.
QString LadoDoTituloNoServidor(qint64 titulo) {
    if (!Ambiente || !Ambiente->RemoteServer) return {};
    auto ds = CriaConsultaGenerica(u"Select PAGARRECEBER From TITULOPAGARRECEBER Where PK = :PK"_s,
                                   {{u"PK"_s, titulo}});
    ds->Open();
    return ds->Active() && !ds->IsEmpty() ? ds->Fields(0)->AsString().trimmed() : QString();
}

} // namespace

// The result refers to a static table and stays valid for the whole run. A dimension missing from
// the table falls back to the first row.
const TDimensaoConAprop& DimensaoConAprop(TDimensaoAprop Dimensao) {
    for (const TDimensaoConAprop& d : kDimensoes)
        if (d.Dimensao == Dimensao) return d;
    return kDimensoes[0];
}

// Returns the PK only when the text on screen really is the code of the record the lookup stands
// on; in the other cases it returns 0, which the filter uses for "not chosen".
int ChaveLookupApropriacao(const TCvDbLookupComboBox* Lookup) {
    if (!Lookup) return 0;
    TClientDataSet* ds = Lookup->DataSetLookup();
    const QString texto = SemLiterais(Lookup->GetAsTextSemLiterais());
    // Empty text means no choice even if the lookup dataset still stands on a record from an
    // earlier search.
    if (texto.isEmpty() || !ds || !ds->Active() || ds->IsEmpty()) return 0;
    const TField* codigo = ds->FindField(Lookup->KeyFieldDisplay());
    const TField* pk = ds->FindField(u"PK"_s);
    // Both sides lose their mask before the comparison: "1.01.002" typed and "101002" stored are
    // the same code. If they differ, the dataset stands on another record and its PK must not be
    // used.
    if (!codigo || !pk || codigo->IsNull() || SemLiterais(codigo->AsString()) != texto) return 0;
    return pk->AsInteger();
}

// --- the selection ------------------------------------------------------------------------------

std::function<void(QWidget*, const TDimensaoConAprop&, const TFiltroConAprop&)>
    TSelConApropriacao::AbreAnalitico = AbreConApropriacao;

TSelConApropriacao::TSelConApropriacao(QWidget* Owner, const TDimensaoConAprop& Dimensao)
    : QDialog(Owner), dim_(Dimensao) {
    setObjectName(S(dim_.NomeSelecao));
    setWindowTitle(S(dim_.CaptionSelecao));
    auto* v = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    v->addLayout(campos);

    const bool areas = dim_.Dimensao == TDimensaoAprop::Areas;
    const QString codigo = S(dim_.ColunaCodigo);
    // The same SQL serves the three dimensions, with the code column and the table filled in. For
    // the cost centre it selects T.PK, T.CODIGOCENTROCUSTO, T.DESCRICAO and T.ATIVO from
    // CENTROCUSTO T. Areas also list the ATIVO column and use a query of their own.
    DbLCBEntrada =
        Lookup(this,
               dim_.Dimensao == TDimensaoAprop::ClassFinanceira ? u"DbLCBClassFinanceira"_s
               : areas                                          ? u"DbLCBAreas"_s
                                                                : u"DBLCBCentroCustos"_s,
               u"Select T.PK, T.%1, T.DESCRICAO, T.ATIVO From %2 T Where (T.FK_EMPRESAS = :FK_EMPRESAS "
               "or T.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and ClausulaLookup"_s.arg(codigo, S(dim_.Tabela)),
               codigo, u"T.%1;T.DESCRICAO%2"_s.arg(codigo, areas ? u";T.ATIVO"_s : QString()),
               S(dim_.VazioLookup), areas ? u"AbreSelAreaEmpresa"_s : QString());
    // Only the financial classification has a configurable mask; when none is configured the
    // lookup stays free-form.
    if (dim_.Dimensao == TDimensaoAprop::ClassFinanceira) {
        const QString mascara = ConfigFinanTexto(u"MascaraClassFinanceira"_s).trimmed();
        if (!mascara.isEmpty()) DbLCBEntrada->SetPicture(mascara);
    }
    campos->addRow(S(dim_.LegendaLookup), ComDescricao(DbLCBEntrada));
    CBInativos = new QCheckBox(S(dim_.LegendaInativos), this);
    CBInativos->setObjectName(u"CBInativos"_s);
    CBInativos->setChecked(true);
    campos->addRow(QString(), CBInativos);

    auto* porData = new QGroupBox(u" Por data de: "_s, this);
    porData->setObjectName(u"RGTipoData"_s);
    auto* hp = new QHBoxLayout(porData);
    RBEmissao = new QRadioButton(u"Emissão"_s, porData);
    RBVencimento = new QRadioButton(u"Vencimento"_s, porData);
    RBBaixa = new QRadioButton(u"Baixa"_s, porData);
    for (QRadioButton* r : {RBEmissao, RBVencimento, RBBaixa})
        hp->addWidget(r);
    // One button starts checked, so there is a date type from the outset; it is also the one
    // Filtro falls back on.
    RBBaixa->setChecked(true);
    campos->addRow(porData);

    DbLCBTipoDocumento =
        Lookup(this, u"DbLCBTipoDocumento"_s,
               u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPODOCUMENTO T Where ClausulaLookup"_s, u"CODIGO"_s,
               u"T.CODIGO;T.DESCRICAO"_s, QString());
    CBApenasNaoDefinidos = new QCheckBox(u"Apenas Não Definidos"_s, this);
    CBApenasNaoDefinidos->setObjectName(u"CBApenasNaoDefinidos"_s);
    auto* ht = ComDescricao(DbLCBTipoDocumento);
    ht->addWidget(CBApenasNaoDefinidos);
    campos->addRow(u"Tipo Documento"_s, ht);
    // Runs after the lookup refreshes its texts, so the check box follows the document type as it
    // is chosen or cleared.
    DbLCBTipoDocumento->OnAfterDisplayEdits = [this](QObject*) { AjustaApenasNaoDefinidos(); };

    DbLCBEntidade =
        Lookup(this, u"DbLCBEntidade"_s,
               u"Select T.PK, T.CODIGO, T.NOME, T.NOMEREDUZIDO From ENTIDADES T Where (T.FK_EMPRESAS = "
               ":FK_EMPRESAS or T.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and ClausulaLookup"_s,
               u"CODIGO"_s, u"T.CODIGO;T.NOME;T.NOMEREDUZIDO"_s, u"Todas as Entidades"_s);
    // ENTIDADES is queried without a DESCRICAO column, so the associated edit is told to show NOME
    // instead.
    DbLCBEntidade->KeyFieldAssociado = u"NOME"_s;
    DbLCBEntidade->SetMinimoParaSelect(3);
    campos->addRow(u"Entidade"_s, ComDescricao(DbLCBEntidade));
    DbLCBHistorico =
        Lookup(this, u"DbLCBHistorico"_s,
               u"Select T.PK, T.CODIGOHISTORICO, T.DESCRICAO From HISTORICO T Where (T.FK_EMPRESAS = "
               ":FK_EMPRESAS or T.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and ClausulaLookup"_s,
               u"CODIGOHISTORICO"_s, u"T.CODIGOHISTORICO;T.DESCRICAO"_s, u"Todos os Históricos"_s);
    campos->addRow(u"Histórico"_s, ComDescricao(DbLCBHistorico));

    EDDataInicial = new TCvEditDate(this);
    EDDataInicial->setObjectName(u"EDDataInicial"_s);
    EDDataFinal = new TCvEditDate(this);
    EDDataFinal->setObjectName(u"EDDataFinal"_s);
    // Both dates are mandatory, and ValidaControles in Consulta is what enforces it. The other
    // criteria may stay blank.
    for (TCvEditDate* e : {EDDataInicial, EDDataFinal})
        e->Corvane()->Obrigatorio = true;
    campos->addRow(u"Data Inicial"_s, EDDataInicial);
    campos->addRow(u"Data Final"_s, EDDataFinal);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    BtnConsulta = new QPushButton(u"&Consulta"_s, this);
    BtnConsulta->setObjectName(u"BtnConsulta"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    botoes->addWidget(BtnConsulta);
    botoes->addWidget(BtnCancela);
    v->addLayout(botoes);
    connect(BtnConsulta, &QPushButton::clicked, this, [this] { Consulta(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

TSelConApropriacao::~TSelConApropriacao() = default;

// Qt can deliver this event more than once, for instance after the dialog is hidden and shown
// again, so the settings are applied only the first time.
void TSelConApropriacao::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (mostrado_) return;
    mostrado_ = true;
    // Read here and not in the constructor; until this point usaTipoDocumento_ holds its initial
    // value.
    usaTipoDocumento_ = ConfigFinanSim(u"UsaTipoDocumento"_s);
    if (!usaTipoDocumento_) {
        HabilitaEdicaoControle(DbLCBTipoDocumento, false);
        CBApenasNaoDefinidos->setChecked(false);
        CBApenasNaoDefinidos->setEnabled(false);
    }
}

// Choosing a type and asking for movements without one exclude each other. A filled type clears
// and disables the box; an empty type enables it again, but only in a company that uses document
// types.
void TSelConApropriacao::AjustaApenasNaoDefinidos() {
    const bool tipo = !DbLCBTipoDocumento->GetAsTextSemLiterais().trimmed().isEmpty();
    if (tipo || !usaTipoDocumento_) CBApenasNaoDefinidos->setChecked(false);
    CBApenasNaoDefinidos->setEnabled(!tipo && usaTipoDocumento_);
}

// Collects the criteria without checking them, so Consulta validates the controls first. Lookups
// left blank or not resolved enter as 0.
TFiltroConAprop TSelConApropriacao::Filtro() const {
    TFiltroConAprop f;
    // The letters go to the provider as they are: E for issue, V for due date, B for settlement. B
    // is also the result when neither of the first two is checked.
    f.TipoData = RBEmissao->isChecked() ? u"E"_s : RBVencimento->isChecked() ? u"V"_s : u"B"_s;
    f.PkEntrada = ChaveLookupApropriacao(DbLCBEntrada);
    f.Inicial = EDDataInicial->AsDate();
    f.Final = EDDataFinal->AsDate();
    f.IncluiInativos = CBInativos->isChecked();
    f.PkEntidade = ChaveLookupApropriacao(DbLCBEntidade);
    f.PkHistorico = ChaveLookupApropriacao(DbLCBHistorico);
    // a company without document types never filters by them
    f.PkTipoDocumento = usaTipoDocumento_ ? ChaveLookupApropriacao(DbLCBTipoDocumento) : 0;
    // Holds only when no type was resolved, so the filter never asks for one type and for
    // undefined types together.
    f.ApenasTpDocNaoDefinido =
        usaTipoDocumento_ && f.PkTipoDocumento == 0 && CBApenasNaoDefinidos->isChecked();
    return f;
}

bool TSelConApropriacao::Consulta() {
    if (!ValidaControles(this)) return false;
    // The dialog is not closed, so the user comes back to the same criteria and can query again.
    // AbreAnalitico can be replaced; when it is empty the criteria are only validated.
    if (AbreAnalitico) AbreAnalitico(this, dim_, Filtro());
    return true;
}

// --- the analytic form --------------------------------------------------------------------------

std::function<QString(qint64)> TConApropriacao::LadoTitulo = LadoDoTituloNoServidor;

TConApropriacao::TConApropriacao(QWidget* Owner, const TDimensaoConAprop& Dimensao,
                                 const TFiltroConAprop& Filtro)
    : QDialog(Owner), dim_(Dimensao), filtro_(Filtro) {
    setObjectName(S(dim_.NomeAnalitico));
    setWindowTitle(S(dim_.CaptionAnalitico));
    resize(880, 600);
    // Both datasets use this one connection, because the list and the analytic providers belong to
    // the same server module.
    conexao_ = ConexaoModulo(S(dim_.Modulo));
    cdsLista_ = std::make_unique<TCvClientDataSet>(u"cdsLista"_s, this);
    cdsLista_->SetRemoteServer(conexao_.get());
    cdsLista_->SetProviderName(S(dim_.ProviderLista));
    cdsAnalitico_ = std::make_unique<TCvClientDataSet>(u"cdsAnalitico"_s, this);
    cdsAnalitico_->SetRemoteServer(conexao_.get());
    cdsAnalitico_->SetProviderName(S(dim_.ProviderAnalitico));
    dsLista_ = std::make_unique<TDataSource>(this);
    dsLista_->SetDataSet(cdsLista_.get());
    dsAnalitico_ = std::make_unique<TDataSource>(this);
    dsAnalitico_->SetDataSet(cdsAnalitico_.get());
    // The chain that keeps the form in step: a new row in the list reloads the movements, and a
    // new row in the movements refreshes the origin. Both targets return at once while abrindo_ is
    // set.
    cdsLista_->AfterScroll = [this](TClientDataSet&) { AbreAnalitico(); };
    cdsAnalitico_->AfterScroll = [this](TClientDataSet&) { MostraOrigem(); };

    auto* v = new QVBoxLayout(this);
    GridLista = new TCvDbGrid(this);
    GridLista->setObjectName(u"DBGridLista"_s);
    GridLista->SetDataSource(dsLista_.get());
    // The code column changes its name with the dimension, and only areas have a level to show.
    switch (dim_.Dimensao) {
    case TDimensaoAprop::Areas:
        GridLista->SetColunas(std::vector<TColunaDbGrid>{{u"CODIGO"_s, u"Código"_s},
                                                         {u"DESCRICAO"_s, u"Área"_s},
                                                         {u"NIVELAREA"_s, u"Nível"_s},
                                                         {u"ATIVO"_s, u"Ativo"_s}});
        break;
    case TDimensaoAprop::ClassFinanceira:
        GridLista->SetColunas(std::vector<TColunaDbGrid>{{u"CODIGOCLASSIFICACAO"_s, u"Código"_s},
                                                         {u"DESCRICAO"_s, u"Classificação Financeira"_s},
                                                         {u"ATIVO"_s, u"Ativo"_s}});
        break;
    case TDimensaoAprop::CentroCusto:
        GridLista->SetColunas(std::vector<TColunaDbGrid>{{u"CODIGOCENTROCUSTO"_s, u"Codigo"_s},
                                                         {u"DESCRICAO"_s, u"Centro de Custos"_s},
                                                         {u"ATIVO"_s, u"Ativo"_s}});
        break;
    }
    v->addWidget(GridLista, 1);
    GridAnalitico = new TCvDbGrid(this);
    GridAnalitico->setObjectName(u"DBGridAnalitico"_s);
    GridAnalitico->SetDataSource(dsAnalitico_.get());
    // These columns are common to the three analytic providers, which is why one set is enough;
    // the keys used by LinhaAtual are not shown.
    GridAnalitico->SetColunas(std::vector<TColunaDbGrid>{{u"DDATA"_s, u"Data"_s},
                                                         {u"NVALOR"_s, u"Valor"_s},
                                                         {u"SDEBITOCREDITO"_s, u"D/C"_s},
                                                         {u"SDESCRICAOHISTORICO"_s, u"Historico"_s},
                                                         {u"SNOMEENTIDADE"_s, u"Entidade"_s}});
    // the value of a debit in red
    GridAnalitico->OnCorFonteCelula = [this](TCvDbGrid* g, int linha, int coluna, QColor& fonte) {
        const TField* campo = g->CampoDaColuna(coluna);
        TClientDataSet* d = g->DataSet();
        // The handler is called for each column, and only the value is coloured. The comparison
        // ignores case because servers may return names in another case.
        if (!campo || !d || campo->FieldName().compare(u"NVALOR"_s, Qt::CaseInsensitive) != 0) return;
        const TField* dc = d->FindField(u"SDEBITOCREDITO");
        if (!dc) return;
        // Reads the row being painted through ValueAt and not the current record: painting must
        // not move the cursor, and the cursor usually stands on another row.
        if (d->ValueAt(linha, dc->Index()).toString().trimmed() == u"D"_s)
            fonte = Qt::red;
        else
            fonte = Qt::black;
    };
    // Needed for Enter in the grid; a double click below leads to the same method.
    GridAnalitico->installEventFilter(this);
    connect(GridAnalitico, &QAbstractItemView::doubleClicked, this, [this] { Ir(); });
    v->addWidget(GridAnalitico, 1);

    auto* rodape = new QHBoxLayout;
    // The four footer fields are output only, so they are read-only and stay out of the tab order.
    const auto texto = [this](const QString& nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nome);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    EdOrigem = texto(u"EdOrigem"_s);
    EdTotalCreditos = texto(u"EdTotalCreditos"_s);
    EdTotalDebitos = texto(u"EdTotalDebitos"_s);
    EdSaldo = texto(u"EdSaldo"_s);
    for (QLineEdit* e : {EdTotalCreditos, EdTotalDebitos, EdSaldo})
        e->setAlignment(Qt::AlignRight);
    rodape->addWidget(new QLabel(u"Origem"_s, this));
    rodape->addWidget(EdOrigem, 2);
    rodape->addWidget(new QLabel(u"Total Creditos"_s, this));
    rodape->addWidget(EdTotalCreditos, 1);
    rodape->addWidget(new QLabel(u"Total Débitos"_s, this));
    rodape->addWidget(EdTotalDebitos, 1);
    rodape->addWidget(new QLabel(u"Saldo"_s, this));
    rodape->addWidget(EdSaldo, 1);
    v->addLayout(rodape);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    BtnIr = new QPushButton(u"Ir "_s, this);
    BtnIr->setObjectName(u"BtnIr"_s);
    BtnSair = new QPushButton(u"&Sair"_s, this);
    BtnSair->setObjectName(u"BtnSair"_s);
    botoes->addWidget(BtnIr);
    botoes->addWidget(BtnSair);
    v->addLayout(botoes);
    connect(BtnIr, &QPushButton::clicked, this, [this] { Ir(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
}

// The grids are children of the dialog and are destroyed by the base class, after the datasets and
// sources held by this class. They are detached here, and the scroll events are dropped first so
// that nothing calls back into a form being torn down.
TConApropriacao::~TConApropriacao() {
    cdsLista_->AfterScroll = nullptr;
    cdsAnalitico_->AfterScroll = nullptr;
    GridLista->SetDataSource(nullptr);
    GridAnalitico->SetDataSource(nullptr);
}

TClientDataSet& TConApropriacao::Lista() const {
    return *cdsLista_;
}
TClientDataSet& TConApropriacao::Analitico() const {
    return *cdsAnalitico_;
}

// The list is opened on the first showing and not in the constructor, so the object can be built
// without querying the server.
void TConApropriacao::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (mostrado_) return;
    mostrado_ = true;
    GridLista->setFocus();
    AbreLista();
}

// Fills the parameters by name and ignores the ones missing from the map, which keep their value.
// The keys must be in upper case, because the parameter name is converted before the search.
void PreencheParametrosAprop(TClientDataSet& Ds, const QHash<QString, QVariant>& Valores) {
    TParams& p = Ds.Params();
    // The definitions are fetched once; later openings with another entry reuse them and change
    // only the values.
    if (p.Count() == 0) Ds.FetchParams();
    for (int i = 0; i < p.Count(); ++i) {
        TParam& par = p[i];
        const auto v = Valores.constFind(par.Name().toUpper());
        if (v == Valores.constEnd()) continue;
        // The type stored in the map chooses the setter: a QDate is sent as a date, a QString as
        // text, and everything else as an integer. A key held in a string would therefore be sent
        // as text.
        if (v->typeId() == QMetaType::QDate)
            par.SetAsDate(FromQDate(v->toDate()));
        else if (v->typeId() == QMetaType::QString)
            par.SetAsString(v->toString());
        else
            par.SetAsInteger(v->toInt());
    }
}

void TConApropriacao::AbreLista() {
    cdsLista_->Close();
    // The entry parameter has a different name in each dimension, iPk_Areas for example, and is
    // put in upper case to match the search. A PkEntrada of 0 means that no entry was chosen.
    PreencheParametrosAprop(*cdsLista_, {{u"FK_EMPRESAS"_s, Ambiente ? Ambiente->PkEmpresa : 0},
                                         {u"FK_GRUPOEMPRESAS"_s, Ambiente ? Ambiente->PkGrupoEmpresas : 0},
                                         {S(dim_.ParametroLista).toUpper(), filtro_.PkEntrada},
                                         {u"SINCLUIINATIVOS"_s, filtro_.IncluiInativos ? u"S"_s : u"N"_s}});
    // Opening positions the cursor and would fire AfterScroll, loading movements before the list
    // is ready.
    abrindo_ = true;
    cdsLista_->Open();
    abrindo_ = false;
    cdsLista_->First();
    // Called explicitly because the scroll event may not come, as with an empty list, and the
    // totals must be set in that case too.
    AbreAnalitico();
}

// Reloads the movements of the current entry, then the totals and the origin. With no entry the
// dataset stays closed, the row list is empty, and the footer is refreshed from that instead of
// keeping the previous figures.
void TConApropriacao::AbreAnalitico() {
    if (abrindo_) return;
    // Closed before the parameters change, and also so that no old movements remain when the list
    // has no current entry.
    cdsAnalitico_->Close();
    const int entrada =
        cdsLista_->Active() && !cdsLista_->IsEmpty() ? cdsLista_->FieldByName(u"PK")->AsInteger() : 0;
    // Sends the criteria of the selection, except that SINCLUIINATIVOS is always S here: inactive
    // entries were already filtered when the list was opened, and the entry shown must bring its
    // movements.
    if (entrada != 0) {
        PreencheParametrosAprop(
            *cdsAnalitico_,
            {{u"IFK_EMPRESAS"_s, Ambiente ? Ambiente->PkEmpresa : 0},
             {u"IFK_GRUPOEMPRESAS"_s, Ambiente ? Ambiente->PkGrupoEmpresas : 0},
             {u"STIPODATA"_s, filtro_.TipoData},
             {u"DINICIAL"_s, ToQDate(filtro_.Inicial)},
             {u"DFINAL"_s, ToQDate(filtro_.Final)},
             {S(dim_.ParametroAnalitico).toUpper(), entrada},
             {u"SINCLUIINATIVOS"_s, u"S"_s},
             {u"IFK_ENTIDADE"_s, filtro_.PkEntidade},
             {u"IFK_HISTORICO"_s, filtro_.PkHistorico},
             {u"IFK_TIPODOCUMENTO"_s, filtro_.PkTipoDocumento},
             {u"SAPENASTPDOCNAODEFINIDO"_s, filtro_.ApenasTpDocNaoDefinido ? u"S"_s : u"N"_s}});
        abrindo_ = true;
        cdsAnalitico_->Open();
        abrindo_ = false;
        // Set after each opening, when the fields are available; a provider without one of these
        // columns is tolerated.
        if (TField* f = cdsAnalitico_->FindField(u"NVALOR"_s)) f->SetDisplayFormat(u"#0.00"_s);
        if (TField* f = cdsAnalitico_->FindField(u"DDATA"_s)) f->SetDisplayFormat(u"dd/mm/yy"_s);
    }
    std::vector<TLinhaAnaliticaAprop> linhas;
    if (cdsAnalitico_->Active()) {
        // The walk moves the cursor through each row, and without the flag each step would refresh
        // the origin.
        abrindo_ = true;
        for (cdsAnalitico_->First(); !cdsAnalitico_->Eof(); cdsAnalitico_->Next())
            linhas.push_back(LinhaAtual());
        // Goes back to the first row while the flag is still set, so the user starts at the top.
        cdsAnalitico_->First();
        abrindo_ = false;
    }
    // The totals are calculated from the rows read above and not by the server, so they match what
    // the grid shows. They are written with a comma and two decimals.
    totais_ = TotaisAnaliticos(linhas);
    EdTotalCreditos->setText(totais_.Creditos.ToString(QLatin1Char(','), 2));
    EdTotalDebitos->setText(totais_.Debitos.ToString(QLatin1Char(','), 2));
    EdSaldo->setText(totais_.Saldo.ToString(QLatin1Char(','), 2));
    // Makes up for the scroll events muted above.
    MostraOrigem();
}

// Converts the current movement into the plain structure used for the totals, the origin and the
// navigation. Without a row it returns the structure with its defaults.
TLinhaAnaliticaAprop TConApropriacao::LinhaAtual() const {
    TLinhaAnaliticaAprop l;
    TClientDataSet& d = *cdsAnalitico_;
    if (!d.Active() || d.IsEmpty()) return l;
    // A missing column and a null value both become 0, so the rules that read the row have a
    // single way to see that a link is absent.
    const auto chave = [&](const QString& c) -> qint64 {
        const TField* f = d.FindField(c);
        return f && !f->IsNull() ? f->AsLargeInt() : 0;
    };
    l.Valor = d.FieldByName(u"NVALOR")->AsCurrency();
    l.DebitoCredito = d.FieldByName(u"SDEBITOCREDITO")->AsString().trimmed();
    l.Titulo = chave(u"IPKTITULOPAGARRECEBER"_s);
    l.Baixa = chave(u"IPKBAIXAPAGARRECEBER"_s);
    l.Movimento = chave(u"IPKMOVTOCONTACORRENTE"_s);
    // The only key whose column depends on the dimension, IPKAPROPRIACAOAREAS for areas for
    // example.
    l.Apropriacao = chave(S(dim_.CampoApropriacao));
    return l;
}

void TConApropriacao::MostraOrigem() {
    // While rows are being loaded the cursor is only passing by; AbreAnalitico calls this method
    // again at the end.
    if (abrindo_) return;
    // a row that matches no case shows no origin rather than the previous row's
    EdOrigem->setText(OrigemAnalitica(LinhaAtual(), S(dim_.TextoAvulso)));
}

// Opens the record from which the current movement came.
void TConApropriacao::Ir() {
    // LadoTitulo is passed as a function and not as a result, so the server is asked only if the
    // rule needs to know the side of the title. Being a static member, it can be replaced.
    const TDestinoIr d = DestinoIrAnalitico(LinhaAtual(), LadoTitulo);
    // An empty destination means there is nothing to open for this row, and the key or click has
    // no effect.
    if (!d.Vazio()) ExecutaAbertura(d.Abertura, this, d.Argumentos);
}

bool TConApropriacao::eventFilter(QObject* o, QEvent* e) {
    // Enter acts on the current movement. Returning true keeps the key from the grid and from the
    // dialog, where Enter could press a default button.
    if (o == GridAnalitico && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            Ir();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Blocks until the form is closed; the form is then destroyed together with its datasets.
void AbreConApropriacao(QWidget* Owner, const TDimensaoConAprop& Dimensao, const TFiltroConAprop& Filtro) {
    auto form = std::make_unique<TConApropriacao>(Owner, Dimensao, Filtro);
    ShowFormModal(form.get());
}

namespace {
// Packs the loose arguments into the filter structure, so that the three public functions below
// differ only in the dimension. The keys follow the same convention as Filtro, where 0 means not
// chosen.
void AbreAnaliticoDe(QWidget* Owner, TDimensaoAprop Dimensao, const QString& TipoData, int PkEntrada,
                     TDateTime DataInicial, TDateTime DataFinal, bool IncluiInativos, int PkEntidade,
                     int PkHistorico, int PkTipoDocumento, bool ApenasTpDocNaoDefinido) {
    TFiltroConAprop f;
    f.TipoData = TipoData;
    f.PkEntrada = PkEntrada;
    f.Inicial = DataInicial;
    f.Final = DataFinal;
    f.IncluiInativos = IncluiInativos;
    f.PkEntidade = PkEntidade;
    f.PkHistorico = PkHistorico;
    f.PkTipoDocumento = PkTipoDocumento;
    f.ApenasTpDocNaoDefinido = ApenasTpDocNaoDefinido;
    AbreConApropriacao(Owner, DimensaoConAprop(Dimensao), f);
}
} // namespace

// For callers that already have the criteria; TipoData takes the letters E, V or B described in
// Filtro.
void AbreConAreas(QWidget* Owner, const QString& TipoData, int PkEntrada, TDateTime DataInicial,
                  TDateTime DataFinal, bool IncluiInativos, int PkEntidade, int PkHistorico,
                  int PkTipoDocumento, bool ApenasTpDocNaoDefinido) {
    AbreAnaliticoDe(Owner, TDimensaoAprop::Areas, TipoData, PkEntrada, DataInicial, DataFinal, IncluiInativos,
                    PkEntidade, PkHistorico, PkTipoDocumento, ApenasTpDocNaoDefinido);
}
void AbreConClassFinanceira(QWidget* Owner, const QString& TipoData, int PkEntrada, TDateTime DataInicial,
                            TDateTime DataFinal, bool IncluiInativos, int PkEntidade, int PkHistorico,
                            int PkTipoDocumento, bool ApenasTpDocNaoDefinido) {
    AbreAnaliticoDe(Owner, TDimensaoAprop::ClassFinanceira, TipoData, PkEntrada, DataInicial, DataFinal,
                    IncluiInativos, PkEntidade, PkHistorico, PkTipoDocumento, ApenasTpDocNaoDefinido);
}
void AbreConCentroCusto(QWidget* Owner, const QString& TipoData, int PkEntrada, TDateTime DataInicial,
                        TDateTime DataFinal, bool IncluiInativos, int PkEntidade, int PkHistorico,
                        int PkTipoDocumento, bool ApenasTpDocNaoDefinido) {
    AbreAnaliticoDe(Owner, TDimensaoAprop::CentroCusto, TipoData, PkEntrada, DataInicial, DataFinal,
                    IncluiInativos, PkEntidade, PkHistorico, PkTipoDocumento, ApenasTpDocNaoDefinido);
}

namespace {
// Common path of the three menu entries below.
void AbreSelecao(QWidget* Owner, TDimensaoAprop Dimensao) {
    const TDimensaoConAprop& d = DimensaoConAprop(Dimensao);
    // The access right has the same name as the selection dialog, SelConAreas for example, so
    // renaming the dialog in kDimensoes also changes the right that is checked.
    if (!VerificaDireito(S(d.NomeSelecao), tdAcesso)) return;
    // The dimension handed over comes from the static table, so it outlives the dialog.
    auto form = std::make_unique<TSelConApropriacao>(Owner, d);
    ShowFormModal(form.get());
}
} // namespace

void AbreSelConAreas(QWidget* Owner) {
    AbreSelecao(Owner, TDimensaoAprop::Areas);
}
void AbreSelConClassFinanceira(QWidget* Owner) {
    AbreSelecao(Owner, TDimensaoAprop::ClassFinanceira);
}
void AbreSelConCentroCusto(QWidget* Owner) {
    AbreSelecao(Owner, TDimensaoAprop::CentroCusto);
}
