/*
 * Builds the modal selection forms for the appropriation reports, in which the user sets filters
 * and a layout and then prints. The balance form is driven by a table with one row per dimension,
 * while the cross form takes a first and last code for two dimensions. Each derived constructor
 * adds its own filter rows and then calls MontaComuns, which adds the period, date basis and
 * layout rows below them. On print, the base validates the controls and asks the derived form for
 * its title and parameter lines, which come from the Filtro structure. The functions at the end
 * check the access right before a form is created.
 */
#include "analysis/FSelRelApropriacoes.h"

#include "analysis/FConApropriacoes.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibFuncoesControls.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesSistema.h"
#include "components/LibLookupsRateio.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "reports/FCadConfigRelatorios.h"
#include "reports/FSelRelatorioCodigos.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Gives 0 when there is no Ambiente, so a filter can still be built without dereferencing a null
// pointer. Grupo follows the same rule.
int Empresa() {
    return Ambiente ? Ambiente->PkEmpresa : 0;
}
int Grupo() {
    return Ambiente ? Ambiente->PkGrupoEmpresas : 0;
}

// Creates a lookup together with the read-only edit that shows its description. The SQL passed in
// must name its table T, because both the alias and the list fields are built on that prefix: the
// code CODIGO gives "T.CODIGO;T.DESCRICAO". A non-empty vazio turns on the message shown while
// nothing is chosen.
TCvDbLookupComboBox* Lookup(QWidget* pai, const QString& nome, const QString& sql, const QString& codigo,
                            const QString& vazio = {}, const QString& consulta = {}) {
    TDefLookupRateio def;
    def.Nome = nome;
    def.Sql = sql;
    def.Alias = u"T"_s;
    def.CampoExibido = codigo;
    def.ListField = u"T.%1;T.DESCRICAO"_s.arg(codigo);
    def.Consulta = consulta;
    TCvDbLookupComboBox* l = NovoLookupRateio(pai, nullptr, QString(), def);
    l->setMinimumWidth(110);
    l->RelacionamentoObrigatorio = true;
    l->ExibeMensagemSeVazio = !vazio.isEmpty();
    l->MensagemSeVazio = vazio;
    auto* descricao = new QLineEdit(pai);
    descricao->setObjectName(u"Ed"_s + nome);
    descricao->setReadOnly(true);
    // Without focus the description is skipped by Tab, so the keyboard goes from one filter
    // straight to the next.
    descricao->setFocusPolicy(Qt::NoFocus);
    l->SetEditAssociado(descricao);
    return l;
}

// Needs a lookup whose associated edit is already set, since that edit is placed beside it. The
// stretch of 1 gives the spare width to the description.
QHBoxLayout* ComDescricao(TCvDbLookupComboBox* l) {
    auto* h = new QHBoxLayout;
    h->addWidget(l);
    h->addWidget(l->EditAssociado(), 1);
    return h;
}

// The code of the chosen row as stored (literals of a mask included); empty when none is chosen.
QString CodigoDaEscolha(const TCvDbLookupComboBox* l) {
    if (ChaveLookupApropriacao(l) == 0) return {};
    // The code is read from the lookup's own dataset, not from the text on screen, so half-typed
    // text cannot be taken for a code. An unknown display field gives an empty string.
    const TField* f = l->DataSetLookup()->FindField(l->KeyFieldDisplay());
    return f ? f->AsString() : QString();
}

// The three-argument arg replaces all markers in one pass, so a percent sign inside extra is not
// expanded again. The extra text follows the closing parenthesis directly and must therefore start
// with " and ". With AREAS and CODIGO it selects T.PK, T.CODIGO and T.DESCRICAO from AREAS,
// limited to rows of the company or of its group.
QString SqlItens(const QString& tabela, const QString& codigo, const QString& extra = {}) {
    return u"Select T.PK, T.%1, T.DESCRICAO From %2 T Where (T.FK_EMPRESAS = :FK_EMPRESAS or "
           "T.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS)%3 and ClausulaLookup"_s.arg(codigo, tabela, extra);
}

// What differs between the balance forms: names, captions, the source table with its code column,
// and the two report definitions whose layouts are offered. The pointers refer to string literals,
// so they stay valid for the whole run; T turns them into QString.
struct TSaldoDef {
    const char16_t* Nome;
    const char16_t* Caption;
    const char16_t* NomeLookup;
    const char16_t* Legenda;
    const char16_t* Tabela;
    const char16_t* Codigo;
    const char16_t* Vazio;
    int Relatorio1, Relatorio2;
};

// The enum value is used directly as the index, so the rows must stay in the numeric order of
// TDimensaoAprop. A new dimension needs its row at the matching position, or the form would read
// the wrong table or run past the end.
const TSaldoDef& Saldo(TDimensaoAprop d) {
    static const TSaldoDef defs[] = {
        {u"SelConSaldoClassFinanceira", u"Apropriação por Classificação Financeira", u"DbLCBClassFinanceira",
         u"Classificação Financeira", u"CLASSFINANCEIRA", u"CODIGOCLASSIFICACAO",
         u"Todas as Classificações Financeiras", 76, 133},
        {u"SelConSaldoCentroCusto", u"Apropriação por Centro de Custo", u"DBLCBCentroCustos",
         u"Centro de Custo", u"CENTROCUSTO", u"CODIGOCENTROCUSTO", u"Todos os Centros de Custo", 74, 134},
        {u"SelConSaldoAreasEmpresa", u"Apropriação por Áreas", u"DbLCBAreas", u"Áreas", u"AREAS", u"CODIGO",
         u"Todas as Áreas", 75, 135},
    };
    return defs[int(d)];
}

QString T(const char16_t* t) {
    return QString::fromUtf16(t);
}

} // namespace

// --- the base ----------------------------------------------------------------------------------

TSelRelApropriacaoBase::TSelRelApropriacaoBase(QWidget* Owner, const QString& Nome, const QString& Caption,
                                               std::vector<int> Relatorios, QChar PorDataInicial)
    : QDialog(Owner), relatorios_(std::move(Relatorios)), porDataInicial_(PorDataInicial),
      cdsLayouts_(std::make_unique<TClientDataSet>(u"cdsLayouts"_s)) {
    setObjectName(Nome);
    setWindowTitle(Caption);
    auto* v = new QVBoxLayout(this);
    Campos = new QFormLayout;
    v->addLayout(Campos);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    BtnImprime = new QPushButton(u"&Imprime"_s, this);
    BtnImprime->setObjectName(u"BtnImprime"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    botoes->addWidget(BtnImprime);
    botoes->addWidget(BtnCancela);
    v->addLayout(botoes);
    // Imprime calls pure virtual methods of this class, which is fine from a click because the
    // derived object is complete by then. It must not be called from this constructor.
    connect(BtnImprime, &QPushButton::clicked, this, [this] { Imprime(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

TSelRelApropriacaoBase::~TSelRelApropriacaoBase() {
    // The dataset is a member and is destroyed right after this body, while the lookup is a child
    // widget that QDialog deletes later. Detaching it here keeps the lookup from holding a pointer
    // to a dead dataset. The test covers a form on which MontaComuns never ran.
    if (DbLCBLayOutCustomizado) DbLCBLayOutCustomizado->SetCDSExplicito(nullptr);
}

// Must be called once, at the end of a derived constructor: rows are appended in call order, and
// printing and the filters dereference the controls created here.
void TSelRelApropriacaoBase::MontaComuns() {
    EDInicial = new TCvEditDate(this);
    EDInicial->setObjectName(u"EDEmissaoInicial"_s);
    EDFinal = new TCvEditDate(this);
    EDFinal->setObjectName(u"EDEmissaoFinal"_s);
    auto* periodo = new QGroupBox(u"Emissão"_s, this);
    periodo->setObjectName(u"GBEmissao"_s);
    auto* fp = new QFormLayout(periodo);
    for (TCvEditDate* e : {EDInicial, EDFinal})
        e->Corvane()->Obrigatorio = true;
    fp->addRow(u"Inicial"_s, EDInicial);
    fp->addRow(u"Final"_s, EDFinal);
    Campos->addRow(periodo);

    auto* porData = new QGroupBox(u"Por data de "_s, this);
    porData->setObjectName(u"RGPorData"_s);
    auto* hp = new QHBoxLayout(porData);
    RBEmissao = new QRadioButton(u"Emissão"_s, porData);
    RBVencimento = new QRadioButton(u"Vencimento"_s, porData);
    RBBaixa = new QRadioButton(u"Baixa"_s, porData);
    for (QRadioButton* r : {RBEmissao, RBVencimento, RBBaixa})
        hp->addWidget(r);
    (porDataInicial_ == u'E'   ? RBEmissao
     : porDataInicial_ == u'V' ? RBVencimento
                               : RBBaixa)
        ->setChecked(true);
    Campos->addRow(porData);

    DbLCBLayOutCustomizado =
        NovoLookupSelecao(this, u"DbLCBLayOutCustomizado"_s, QString(), u"CODIGO"_s, u"DESCRICAO"_s);
    DbLCBLayOutCustomizado->ListField = u"CODIGO;DESCRICAO"_s;
    DbLCBLayOutCustomizado->Corvane()->Obrigatorio = true;
    DbLCBLayOutCustomizado->SetBotaoAdicional(true);
    // pk is an output parameter that hands the key from the layout register back to the lookup.
    // The list is reloaded before the key is assigned, because a layout just created there is not
    // yet among the loaded rows. A key of 0 assigns nothing.
    DbLCBLayOutCustomizado->OnClickBtnAdicional = [this](QObject*, int& pk) {
        pk = AbreLibCadConfigRelatorios(this, PkLayout());
        CarregaLayouts();
        if (pk != 0) DbLCBLayOutCustomizado->AtribuiChave(pk);
    };
    Campos->addRow(u"Configuração"_s, ComDescricao(DbLCBLayOutCustomizado));
    CarregaLayouts();
    // Preselects the first permitted layout, so the user can print without opening the list. The
    // dataset is inactive when CarregaLayouts returned early, hence the test of Active before the
    // rows are touched.
    if (cdsLayouts_->Active() && !cdsLayouts_->IsEmpty()) {
        cdsLayouts_->First();
        DbLCBLayOutCustomizado->AtribuiChave(cdsLayouts_->FieldByName(u"PK")->AsInteger());
    }
}

void TSelRelApropriacaoBase::CarregaLayouts() {
    // The lookup is detached before its dataset is refilled and is attached again only after a
    // successful read. Without a server, without report definitions or after a failed read it
    // stays detached and offers no stale rows. MontaComuns must have created the lookup first.
    DbLCBLayOutCustomizado->SetCDSExplicito(nullptr);
    if (!Ambiente || !Ambiente->RemoteServer || relatorios_.empty()) return;
    // the layouts of every report definition of the form, that the user may use
    if (LeLayoutsPermitidos(relatorios_, *cdsLayouts_)) DbLCBLayOutCustomizado->SetCDSExplicito(cdsLayouts_.get());
}

int TSelRelApropriacaoBase::PkLayout() const {
    return PkLayoutEscolhido(DbLCBLayOutCustomizado, *cdsLayouts_);
}

QChar TSelRelApropriacaoBase::PorData() const {
    return RBEmissao->isChecked() ? QChar(u'E') : RBVencimento->isChecked() ? QChar(u'V') : QChar(u'B');
}

// Gives the caption of the checked button for the report title, where PorData gives the letter for
// the filter. Both test the buttons in the same order and must stay in step.
QString TSelRelApropriacaoBase::TextoPorData() const {
    return RBEmissao->isChecked()      ? RBEmissao->text()
           : RBVencimento->isChecked() ? RBVencimento->text()
                                       : RBBaixa->text();
}

// Nothing is built until the controls validate. Parametros may throw to refuse the selection; that
// exception, like one from the report run itself, ends as a message box and a false result, so the
// form stays open for correction.
bool TSelRelApropriacaoBase::Imprime() {
    if (!ValidaControles(this)) return false;
    try {
        ExecutaRelatorioSelecao(this, PkLayout(), TituloRelatorio(), Parametros());
        return true;
    } catch (const Exception& e) {
        Mensagem(e.Message(), 1, 2);
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1, 2);
    }
    return false;
}

// --- balance ----------------------------------------------------------------------------------

TSelConSaldoApropriacao::TSelConSaldoApropriacao(QWidget* Owner, TDimensaoAprop Dimensao)
    : TSelRelApropriacaoBase(Owner, T(Saldo(Dimensao).Nome), T(Saldo(Dimensao).Caption),
                             {Saldo(Dimensao).Relatorio1, Saldo(Dimensao).Relatorio2}, u'B'),
      dim_(Dimensao) {
    const TSaldoDef& d = Saldo(Dimensao);
    // Only the areas dimension names a search form for its lookup; the others pass an empty
    // string.
    DbLCBDimensao = Lookup(this, T(d.NomeLookup), SqlItens(T(d.Tabela), T(d.Codigo)), T(d.Codigo), T(d.Vazio),
                           Dimensao == TDimensaoAprop::Areas ? u"AbreSelAreaEmpresa"_s : QString());
    Campos->addRow(T(d.Legenda), ComDescricao(DbLCBDimensao));
    DbLCBTipoDocumento = Lookup(
        this, u"DbLCBTipoDocumento"_s,
        u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPODOCUMENTO T Where ClausulaLookup"_s, u"CODIGO"_s);
    CBApenasNaoDefinidos = new QCheckBox(u"Apenas Não Definidos"_s, this);
    CBApenasNaoDefinidos->setObjectName(u"CBApenasNaoDefinidos"_s);
    auto* ht = ComDescricao(DbLCBTipoDocumento);
    ht->addWidget(CBApenasNaoDefinidos);
    Campos->addRow(u"Tipo Documento"_s, ht);
    // Set after the check box has been created, because the handler dereferences it as soon as the
    // lookup displays a value.
    DbLCBTipoDocumento->OnAfterDisplayEdits = [this](QObject*) { AjustaApenasNaoDefinidos(); };
    MontaComuns();
}

void TSelConSaldoApropriacao::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Qt can send more than one show event to the same window, for instance when it is hidden and
    // shown again. The flag keeps the configuration from being applied twice and the user's
    // choices from being reset.
    if (mostrado_) return;
    mostrado_ = true;
    if (dim_ == TDimensaoAprop::ClassFinanceira) {
        const QString mascara = ConfigFinanTexto(u"MascaraClassFinanceira"_s).trimmed();
        if (!mascara.isEmpty()) DbLCBDimensao->SetPicture(mascara);
    }
    // Until the first show this flag holds its initial true, so Filtro honours the document type
    // on a form that was never displayed.
    usaTipoDocumento_ = ConfigFinanSim(u"UsaTipoDocumento"_s);
    if (!usaTipoDocumento_) {
        HabilitaEdicaoControle(DbLCBTipoDocumento, false);
        CBApenasNaoDefinidos->setChecked(false);
        CBApenasNaoDefinidos->setEnabled(false);
    }
}

// A document type and "only undefined" exclude each other, so any text in the lookup clears and
// disables the check box. The test uses the text without mask literals, since a mask's separators
// alone do not count as input. Emptying the lookup enables the box again but does not restore its
// tick.
void TSelConSaldoApropriacao::AjustaApenasNaoDefinidos() {
    const bool tipo = !DbLCBTipoDocumento->GetAsTextSemLiterais().trimmed().isEmpty();
    if (tipo || !usaTipoDocumento_) CBApenasNaoDefinidos->setChecked(false);
    CBApenasNaoDefinidos->setEnabled(!tipo && usaTipoDocumento_);
}

// Converts the controls into the balance filter. The class code is filled in for the financial
// class dimension only; the others are identified by their key alone. With document types switched
// off, both related fields are neutral whatever the controls show.
TFiltroSaldoAprop TSelConSaldoApropriacao::Filtro() const {
    TFiltroSaldoAprop f;
    f.PkEmpresa = Empresa();
    f.PkGrupoEmpresas = Grupo();
    f.Dimensao = dim_;
    f.ChaveDimensao = ChaveLookupApropriacao(DbLCBDimensao);
    f.CodigoClasse = dim_ == TDimensaoAprop::ClassFinanceira ? CodigoDaEscolha(DbLCBDimensao) : QString();
    f.Inicial = EDInicial->AsDate();
    f.Final = EDFinal->AsDate();
    f.PorData = PorData();
    f.PkTipoDocumento = usaTipoDocumento_ ? ChaveLookupApropriacao(DbLCBTipoDocumento) : 0;
    // A chosen type wins over the check box: with key 12 chosen, this is false even if the box is
    // ticked.
    f.ApenasNaoDefinidos = usaTipoDocumento_ && f.PkTipoDocumento == 0 && CBApenasNaoDefinidos->isChecked();
    return f;
}

QStringList TSelConSaldoApropriacao::Parametros() const {
    return ParametrosSaldoApropriacao(Filtro());
}

QString TSelConSaldoApropriacao::TituloRelatorio() const {
    return TituloSaldoApropriacao(dim_, EDInicial->text(), EDFinal->text(), TextoPorData());
}

// --- cross ------------------------------------------------------------------------------------

TSelRelClassFinanceiraX::TSelRelClassFinanceiraX(QWidget* Owner, bool Areas)
    : TSelRelApropriacaoBase(
          Owner, Areas ? u"SelRelClassFinanceiraXAreas"_s : u"SelRelClassFinanceiraXCentroCusto"_s,
          Areas ? u"Relatório de Apropriação de Classificação Financeira por Áreas"_s
                : u"Relatório de Apropriação de Classificação Financeira por Centro de Custo"_s,
          {Areas ? 150 : 138}, u'E'),
      areas_(Areas) {
    // analytic classes only: a code whose ninth character is not blank
    const QString classes = SqlItens(u"CLASSFINANCEIRA"_s, u"CODIGOCLASSIFICACAO"_s,
                                     u" and TRIM(SUBSTRING(T.CODIGOCLASSIFICACAO FROM 9 FOR 1)) <> ''"_s);
    DbLCBClasseInicial = Lookup(this, u"DbLCBClassFinanceiraInicial"_s, classes, u"CODIGOCLASSIFICACAO"_s);
    DbLCBClasseFinal = Lookup(this, u"DbLCBClassFinanceiraFinal"_s, classes, u"CODIGOCLASSIFICACAO"_s);
    const QString mascara = ConfigFinanTexto(u"MascaraClassFinanceira"_s).trimmed();
    const QString tabela = Areas ? u"AREAS"_s : u"CENTROCUSTO"_s;
    const QString codigo = Areas ? u"CODIGO"_s : u"CODIGOCENTROCUSTO"_s;
    const QString consulta = Areas ? u"AbreSelAreaEmpresa"_s : QString();
    DbLCBInicial = Lookup(this, Areas ? u"DbLCBAreasInicial"_s : u"DbLCBCentroCustoInicial"_s,
                          SqlItens(tabela, codigo), codigo, {}, consulta);
    DbLCBFinal = Lookup(this, Areas ? u"DbLCBAreasFinal"_s : u"DbLCBCentroCustoFinal"_s,
                        SqlItens(tabela, codigo), codigo, {}, consulta);
    // All four limits are marked mandatory, because the report works on closed ranges with both a
    // first and a last code.
    for (TCvDbLookupComboBox* l : {DbLCBClasseInicial, DbLCBClasseFinal, DbLCBInicial, DbLCBFinal})
        l->Corvane()->Obrigatorio = true;
    // The mask applies to the two class lookups and not to areas or cost centres. An empty setting
    // leaves them without a picture.
    if (!mascara.isEmpty())
        for (TCvDbLookupComboBox* l : {DbLCBClasseInicial, DbLCBClasseFinal})
            l->SetPicture(mascara);
    Campos->addRow(u"Classificação Financeira Inicial"_s, ComDescricao(DbLCBClasseInicial));
    Campos->addRow(u"Classificação Financeira Final"_s, ComDescricao(DbLCBClasseFinal));
    const QString segunda = Areas ? u"Área"_s : u"Centro de Custo"_s;
    Campos->addRow(segunda + u" Inicial"_s, ComDescricao(DbLCBInicial));
    Campos->addRow(segunda + u" Final"_s, ComDescricao(DbLCBFinal));
    CBInativos = new QCheckBox(u"Inclui Inativos"_s, this);
    CBInativos->setObjectName(u"CBInativos"_s);
    CBInativos->setChecked(true);
    Campos->addRow(QString(), CBInativos);
    MontaComuns();
}

TFiltroCruzamentoAprop TSelRelClassFinanceiraX::Filtro() const {
    TFiltroCruzamentoAprop f;
    f.PkEmpresa = Empresa();
    f.PkGrupoEmpresas = Grupo();
    f.Areas = areas_;
    // Ranges are passed as codes, not keys, and a limit without a chosen row arrives as an empty
    // string, which Parametros rejects.
    f.SegundaInicial = CodigoDaEscolha(DbLCBInicial);
    f.SegundaFinal = CodigoDaEscolha(DbLCBFinal);
    f.ClasseInicial = CodigoDaEscolha(DbLCBClasseInicial);
    f.ClasseFinal = CodigoDaEscolha(DbLCBClasseFinal);
    f.Inicial = EDInicial->AsDate();
    f.Final = EDFinal->AsDate();
    f.IncluiInativos = CBInativos->isChecked();
    f.PorData = PorData();
    return f;
}

// Refuses the selection by throwing; when called through Imprime, the text is shown to the user
// and no report runs.
QStringList TSelRelClassFinanceiraX::Parametros() const {
    const TFiltroCruzamentoAprop f = Filtro();
    // typed text that picked no row never reaches a line
    if (f.SegundaInicial.isEmpty() || f.SegundaFinal.isEmpty() || f.ClasseInicial.isEmpty() ||
        f.ClasseFinal.isEmpty())
        throw Exception(u"Informe o início e o fim das faixas."_s);
    return ParametrosCruzamentoApropriacao(f);
}

QString TSelRelClassFinanceiraX::TituloRelatorio() const {
    return TituloCruzamentoApropriacao(areas_, EDInicial->text(), EDFinal->text(), TextoPorData());
}

// --- openers ----------------------------------------------------------------------------------

namespace {
// The factory runs only once the access right is confirmed, so a refused user costs no form and no
// layout query. The unique_ptr deletes the form after the modal run; as a child of Owner it then
// leaves the parent's list, so it is not deleted twice.
template <class F> void Abre(QWidget* Owner, const QString& Nome, F cria) {
    if (!VerificaDireito(Nome, tdAcesso)) return;
    std::unique_ptr<QDialog> form(cria());
    ShowFormModal(form.get());
}
} // namespace

void AbreSelConSaldoClassFinanceira(QWidget* Owner) {
    // The name checked as a right is the same text as Nome in the matching row of Saldo; keep them
    // equal when renaming.
    Abre(Owner, u"SelConSaldoClassFinanceira"_s,
         [Owner] { return new TSelConSaldoApropriacao(Owner, TDimensaoAprop::ClassFinanceira); });
}
void AbreSelConSaldoCentroCusto(QWidget* Owner) {
    Abre(Owner, u"SelConSaldoCentroCusto"_s,
         [Owner] { return new TSelConSaldoApropriacao(Owner, TDimensaoAprop::CentroCusto); });
}
void AbreSelConSaldoAreasEmpresa(QWidget* Owner) {
    Abre(Owner, u"SelConSaldoAreasEmpresa"_s,
         [Owner] { return new TSelConSaldoApropriacao(Owner, TDimensaoAprop::Areas); });
}
void AbreSelRelClassFinanceiraXAreas(QWidget* Owner) {
    // True builds the areas variant, false the cost centre one; the right's name must match that
    // choice.
    Abre(Owner, u"SelRelClassFinanceiraXAreas"_s,
         [Owner] { return new TSelRelClassFinanceiraX(Owner, true); });
}
void AbreSelRelClassFinanceiraXCentroCusto(QWidget* Owner) {
    Abre(Owner, u"SelRelClassFinanceiraXCentroCusto"_s,
         [Owner] { return new TSelRelClassFinanceiraX(Owner, false); });
}
