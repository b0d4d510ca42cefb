/*
 * Gathers the filters of the fixed-expenses report and runs it on the chosen layout. The
 * constructor builds the lookups for the expense and supplier ranges, two pairs of validity dates
 * and the layout list; Imprime validates them, copies their values into one filter structure and
 * derives both title and parameters from it. The ranges travel as codes read from the chosen rows,
 * not as record keys. The layouts dataset serves both the layout lookup and the later search for
 * the layout's key.
 */
#include "payables/FSelRelDespesasFixas.h"

#include "components/CLibCorvaneProp.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesSelect.h"
#include "framework/LibFuncoesSistema.h"
#include "payables/FSelRelFinanceiroBase.h"
#include "reports/FSelRelatorioCodigos.h"
#include "payables/RegrasOrdensDespesas.h"
#include "platform/dataset/ClientDataSet.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QString kSqlDespesas =
    u"Select T.PK, T.CODIGO, T.DESCRICAOHISTORICO From DESPESASFIXAS T Where T.FK_EMPRESAS = :FK_EMPRESAS and "
    "ClausulaLookup"_s;
// Offers suppliers of the company or of its group. The parentheses matter: AND binds tighter than
// OR, so without them the company's entities would be listed even when they are not suppliers.
const QString kSqlFornecedores =
    u"Select T.PK, T.CODIGO, T.NOME From ENTIDADES T Where (T.FK_EMPRESAS = :FK_EMPRESAS or T.FK_GRUPOEMPRESAS = "
    ":FK_GRUPOEMPRESAS) and T.FORNECEDOR = 'S' and ClausulaLookup"_s;

// Converts the column of the chosen row, where a text that is not a number becomes 0.
int Codigo(const TCvDbLookupComboBox* c) {
    return ColunaEscolhida(c, u"CODIGO"_s).toInt();
}
} // namespace

// The dataset is created in the initializer list because NovoLookupLayout receives a reference to
// it in the body.
TSelRelDespesasFixas::TSelRelDespesasFixas(QWidget* owner)
    : QDialog(owner), layouts_(std::make_unique<TClientDataSet>(u"cdsLayouts"_s)) {
    setObjectName(u"SelRelDespesasFixas"_s);
    setWindowTitle(u"Relatório Despesas Fixas"_s);
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    v->addLayout(f);
    // clang-format off
    DBLCBDespesaInicial    = NovoLookupFinanceiro(this, u"DBLCBDespesaInicial"_s,    kSqlDespesas,     u"CODIGO"_s, u"DESCRICAOHISTORICO"_s);
    DBLCBDespesaFinal      = NovoLookupFinanceiro(this, u"DBLCBDespesaFinal"_s,      kSqlDespesas,     u"CODIGO"_s, u"DESCRICAOHISTORICO"_s);
    DBLCBFornecedorInicial = NovoLookupFinanceiro(this, u"DBLCBFornecedorInicial"_s, kSqlFornecedores, u"CODIGO"_s, u"NOME"_s);
    DBLCBFornecedorFinal   = NovoLookupFinanceiro(this, u"DBLCBFornecedorFinal"_s,   kSqlFornecedores, u"CODIGO"_s, u"NOME"_s);
    // clang-format on
    DBLCBDespesaInicial->AbreTabelaEofBof = atBof;
    // The two ends are set before the reopening below, which depends on them to find the first and
    // the last expense.
    DBLCBDespesaFinal->AbreTabelaEofBof = atEof;
    // the range opens on the lowest and the highest code
    if (Ambiente && Ambiente->RemoteServer) {
        // A failure here is dropped on purpose of opening the dialog anyway: the range is then
        // left for the user to choose. If the first reopening throws, the second is not attempted.
        try {
            DBLCBDespesaInicial->ReabreTabelaEofBof();
            DBLCBDespesaFinal->ReabreTabelaEofBof();
        } catch (const std::exception&) {
        }
    }
    for (TCvDbLookupComboBox* c : {DBLCBFornecedorInicial, DBLCBFornecedorFinal})
        c->SetMinimoParaSelect(3);
    // Both ranges are marked as required for the validation in Imprime. The date fields get no
    // such mark here.
    for (TCvDbLookupComboBox* c :
         {DBLCBDespesaInicial, DBLCBDespesaFinal, DBLCBFornecedorInicial, DBLCBFornecedorFinal})
        c->Corvane()->Obrigatorio = true;
    f->addRow(u"Despesa Inicial"_s, DBLCBDespesaInicial);
    f->addRow(u"Despesa Final"_s, DBLCBDespesaFinal);
    f->addRow(u"Fornecedor Inicial"_s, DBLCBFornecedorInicial);
    f->addRow(u"Fornecedor Final"_s, DBLCBFornecedorFinal);
    // Ini and Fim are references to the pointer members, so each call creates a group and also
    // fills the two members that Imprime reads later.
    const auto periodo = [this, v](const QString& Titulo, const QString& Inicial, const QString& Final,
                                   TCvEditDate*& Ini, TCvEditDate*& Fim) {
        auto* g = new QGroupBox(Titulo, this);
        auto* h = new QHBoxLayout(g);
        Ini = new TCvEditDate(g);
        Ini->setObjectName(Inicial);
        Fim = new TCvEditDate(g);
        Fim->setObjectName(Final);
        h->addWidget(Ini);
        h->addWidget(Fim);
        v->addWidget(g);
    };
    periodo(u"Periodo Inicio Vigência"_s, u"EDInicioVigenciaInicial"_s, u"EDInicioVigenciaFinal"_s,
            EDInicioVigenciaInicial, EDInicioVigenciaFinal);
    periodo(u"Periodo Final Vigência"_s, u"EDFimVigenciaInicial"_s, u"EDFimVigenciaFinal"_s, EDFimVigenciaInicial,
            EDFimVigenciaFinal);
    // Kept as the form has them; neither reaches the report.
    CBDespesasGeradas = new QCheckBox(u"Lista Despesas Geradas"_s, this);
    CBDespesasGeradas->setObjectName(u"CBDespesasGeradas"_s);
    CBDespesasNaoGeradas = new QCheckBox(u"Lista Despesas não geradas"_s, this);
    CBDespesasNaoGeradas->setObjectName(u"CBDespesasNaoGeradas"_s);
    for (QCheckBox* c : {CBDespesasGeradas, CBDespesasNaoGeradas}) {
        c->setChecked(true);
        v->addWidget(c);
    }
    auto* fl = new QFormLayout;
    // Restricts the list to the layouts of this report and ties the lookup to layouts_, the same
    // dataset Imprime passes to PkLayoutEscolhido.
    DbLCBLayOutCustomizado = NovoLookupLayout(this, *layouts_, std::vector<int>{kRelatorio});
    fl->addRow(u"Layout"_s, DbLCBLayOutCustomizado);
    v->addLayout(fl);
    auto* b = new QHBoxLayout;
    BtnImprime = new QPushButton(u"&Imprime"_s, this);
    BtnImprime->setObjectName(u"BtnImprime"_s);
    BtnConsulta = new QPushButton(u"&Consulta"_s, this);
    BtnConsulta->setObjectName(u"BtnConsulta"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    for (QPushButton* p : {BtnImprime, BtnConsulta, BtnCancela}) {
        // Keeps Enter in a filter field from pressing a button, which QDialog does with
        // auto-default ones.
        p->setAutoDefault(false);
        b->addWidget(p);
    }
    v->addLayout(b);
    connect(BtnImprime, &QPushButton::clicked, this, [this] { Imprime(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here, where TClientDataSet is a complete type, as unique_ptr needs in order to delete
// it.
TSelRelDespesasFixas::~TSelRelDespesasFixas() = default;

// Returns false only when the validation stops it. No exception is caught here, so one that leaves
// ExecutaRelFinanceiro reaches the caller.
bool TSelRelDespesasFixas::Imprime() {
    if (!ValidaControles(this)) return false;
    TFiltroRelDespesasFixas f;
    f.PkEmpresa = Ambiente ? Ambiente->PkEmpresa : 0;
    // A choice from the expense with code 1 to the one with code 250 filters codes 1 to 250,
    // whatever the keys of those rows are.
    f.CodigoInicial = Codigo(DBLCBDespesaInicial);
    f.CodigoFinal = Codigo(DBLCBDespesaFinal);
    f.CodigoEntidadeInicial = Codigo(DBLCBFornecedorInicial);
    f.CodigoEntidadeFinal = Codigo(DBLCBFornecedorFinal);
    f.InicioVigenciaInicial = EDInicioVigenciaInicial->AsDate();
    f.InicioVigenciaFinal = EDInicioVigenciaFinal->AsDate();
    f.FimVigenciaInicial = EDFimVigenciaInicial->AsDate();
    f.FimVigenciaFinal = EDFimVigenciaFinal->AsDate();
    // integers and dates built here: nothing typed reaches the report's SQL as text
    QHash<QString, TTipoValorSql> tipos;
    // Declares the company and the four range limits as numbers. QHash compares its keys
    // case-sensitively, so these names must keep the exact spelling of the parameters they
    // describe.
    for (const char16_t* n : {u"FK_Empresas", u"CodigoInicial", u"CodigoFinal", u"CodigoEntidadeInicial",
                              u"CodigoEntidadeFinal"})
        tipos.insert(QString::fromUtf16(n), TTipoValorSql::Numero);
    // Title and parameters come from the same structure, so the heading names the range that is
    // really filtered.
    ExecutaRelFinanceiro(this, PkLayoutEscolhido(DbLCBLayOutCustomizado, *layouts_),
                         TituloRelDespesasFixas(f.CodigoInicial, f.CodigoFinal), ParametrosRelDespesasFixas(f),
                         tipos, false);
    return true;
}

void AbreSelRelDespesasFixas(QWidget* Owner) {
    auto form = std::make_unique<TSelRelDespesasFixas>(Owner);
    ShowFormModal(form.get());
}
