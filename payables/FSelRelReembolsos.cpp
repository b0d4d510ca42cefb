/*
 * Selects reimbursements by code range, customer and period and runs a report over them. The base
 * class builds the shared controls, fills the code range from the register and owns the print
 * sequence; a subclass supplies the table, the captions and the report number, then adds its own
 * filter box. Printing starts in the base Imprime, which reaches the subclass through the virtual
 * Variaveis and Titulo. Base construction therefore comes first, and the subclass depends on the
 * order in which the rows were added to the shared column.
 */
#include "payables/FSelRelReembolsos.h"

#include "client/LibFuncoesSeguranca.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "payables/FSelRelFinanceiroBase.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "reports/FSelRelatorioCodigos.h"
#include "reports/LibDMGeradorRelatorios.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The codes are of up to 7 digits: an empty final combo is the highest one there can be.
constexpr int kCodigoFinalVazio = 9999999;

// The code of the row chosen in a code combo, or the bound of an empty one.
QString Codigo(TCvDbLookupComboBox* c, int Vazio) {
    // toInt clears ok for an empty string, for text that is not a number and for a value too large
    // for an int, and each of these falls back to Vazio. An empty initial combo thus gives 0 and
    // an empty final one 9999999, which leaves the range open at that end.
    bool ok = false;
    const int codigo = CodigoEscolhido(c).toInt(&ok);
    return QString::number(ok ? codigo : Vazio);
}

// The combo starts on the lowest (or highest) code of the company's rows.
void PosicionaCodigo(TCvDbLookupComboBox* c, const QString& Tabela, bool Maior) {
    // A table name cannot be a bound parameter, so it is written into the text, while the company
    // key is bound. For the final combo of TSelRelReembolsos this reads: select max(CODIGO) as
    // CODIGO from REEMBOLSOS where FK_EMPRESAS = :EMPRESA.
    auto q = CriaConsultaGenerica(u"select %1(CODIGO) as CODIGO from %2 where FK_EMPRESAS = :EMPRESA"_s.arg(
                                      Maior ? u"max"_s : u"min"_s, Tabela),
                                  {{u"EMPRESA"_s, Ambiente ? Ambiente->PkEmpresa : 0}});
    q->Open();
    // An aggregate without GROUP BY returns one row even when nothing matches, with a null value.
    // The IsNull test is therefore what recognises a company without rows; the combo then stays
    // empty and Codigo supplies the bound.
    if (q->IsEmpty() || q->FieldByName(u"CODIGO")->IsNull()) return;
    // The text must be in place before ValidaValor, which works on what the combo holds.
    c->AtribuiTexto(q->FieldByName(u"CODIGO")->AsString());
    c->ValidaValor();
}

} // namespace

// Tabela ends up inside SQL text here and in PosicionaCodigo, so it must be a fixed table name
// from the code, never user input. The table needs the columns PK, CODIGO, DATA, FK_ENTIDADES and
// FK_EMPRESAS.
TSelRelReembolsosBase::TSelRelReembolsosBase(QWidget* Owner, const QString& Nome, const QString& Caption,
                                             int Relatorio, const QString& Tabela, const QString& Periodo)
    : QDialog(Owner), relatorio_(Relatorio) {
    setObjectName(Nome);
    setWindowTitle(Caption);
    Corpo = new QVBoxLayout(this);

    auto* f = new QFormLayout;
    // the company's rows of the register: code, date and the customer's name
    const auto codigo = [&](const QString& nome) {
        // Both ends of the range share this query, so they offer the same rows. The left join
        // keeps a row whose entity is missing, with an empty name.
        auto* c =
            NovoLookupFinanceiro(this, nome,
                                 u"Select T.PK, T.CODIGO, T.DATA, E.NOME From %1 T left join ENTIDADES E "
                                 "on E.PK = T.FK_ENTIDADES Where T.FK_EMPRESAS = :FK_EMPRESAS and "
                                 "ClausulaLookup"_s.arg(Tabela),
                                 u"CODIGO"_s, u"NOME"_s);
        c->ListField = u"T.CODIGO;T.DATA;E.NOME"_s;
        c->ListFieldDisplay = u"Código;Data;Nome"_s;
        return c;
    };
    DbLCBCodigoInicial = codigo(u"DbLCBCodigoInicial"_s);
    DbLCBCodigoFinal = codigo(u"DbLCBCodigoFinal"_s);
    for (auto [legenda, c] : {std::pair{u"Código Inicial"_s, DbLCBCodigoInicial},
                              std::pair{u"Código Final"_s, DbLCBCodigoFinal}}) {
        auto* l = new QHBoxLayout;
        l->addWidget(c);
        l->addWidget(c->EditAssociado(), 1);
        f->addRow(legenda, l);
    }
    // the customers of the company or its group
    DbLCBEntidade = NovoLookupFinanceiro(
        this, u"DbLCBEntidade"_s,
        u"Select T.PK, T.CODIGO, T.NOME From ENTIDADES T Where ((:FK_GRUPOEMPRESAS <> 0 and "
        "T.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) or T.FK_EMPRESAS = :FK_EMPRESAS) and T.CLIENTE = 'S' and "
        "ClausulaLookup"_s,
        u"CODIGO"_s, u"NOME"_s);
    DbLCBEntidade->SetMinimoParaSelect(3);
    DbLCBEntidade->EditAssociado()->setPlaceholderText(u"Todos os Clientes"_s);
    auto* le = new QHBoxLayout;
    le->addWidget(DbLCBEntidade);
    le->addWidget(DbLCBEntidade->EditAssociado(), 1);
    f->addRow(u"Cliente"_s, le);
    Corpo->addLayout(f);

    EdDataInicial = new TCvEditDate(this);
    EdDataInicial->setObjectName(u"EdDataInicial"_s);
    EdDataFinal = new TCvEditDate(this);
    EdDataFinal->setObjectName(u"EdDataFinal"_s);
    auto* periodo = new QGroupBox(Periodo, this);
    periodo->setObjectName(u"GBPeriodo"_s);
    auto* lp = new QHBoxLayout(periodo);
    lp->addWidget(EdDataInicial);
    lp->addWidget(new QLabel(u"a"_s, periodo));
    lp->addWidget(EdDataFinal);
    lp->addStretch();
    Corpo->addWidget(periodo);

    // Created before the combo that reads from it, and held by the form rather than by the combo.
    cdsLayouts_ = std::make_unique<TClientDataSet>();
    DbLCBLayout = NovoLookupLayout(this, *cdsLayouts_, {Relatorio});
    auto* ll = new QHBoxLayout;
    ll->addWidget(DbLCBLayout);
    ll->addWidget(DbLCBLayout->EditAssociado(), 1);
    auto* lf = new QFormLayout;
    lf->addRow(u"Configuração"_s, ll);
    Corpo->addLayout(lf);

    BtnImprime = new QPushButton(u"&Imprime"_s, this);
    BtnImprime->setObjectName(u"BtnImprime"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnImprime);
    botoes->addWidget(BtnCancela);
    // This row and the layout row above it must stay the last two items of Corpo, because
    // TSelRelReembolsos places its box by counting back from the end.
    Corpo->addLayout(botoes);
    // The call happens at click time, when the whole object exists, so the virtual calls in
    // Imprime reach the subclass versions.
    connect(BtnImprime, &QPushButton::clicked, this, [this] { Imprime(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);

    // If the company has codes 12, 40 and 97, the dialog opens with 12 and 97, covering the whole
    // register until the user narrows it.
    PosicionaCodigo(DbLCBCodigoInicial, Tabela, false);
    PosicionaCodigo(DbLCBCodigoFinal, Tabela, true);
}

// The layout dataset is a member and dies before QDialog deletes the child widgets, so the combo
// has to let go of it here. This body runs after the subclass destructor, which needs no step of
// its own.
TSelRelReembolsosBase::~TSelRelReembolsosBase() {
    DbLCBLayout->SetCDSExplicito(nullptr);
}

int TSelRelReembolsosBase::PkLayout() const {
    return PkLayoutEscolhido(DbLCBLayout, *cdsLayouts_);
}

QString TSelRelReembolsosBase::PeriodoTexto() const {
    return EdDataInicial->text() + u" a "_s + EdDataFinal->text();
}

// Subclasses append to this list, so these six lines keep their place at the front. With both code
// combos empty and no customer chosen, it carries iFK_Entidades=0, iCodigoInicial=0 and
// iCodigoFinal=9999999.
QStringList TSelRelReembolsosBase::Variaveis() const {
    return {u"iFK_Empresas="_s + QString::number(Ambiente ? Ambiente->PkEmpresa : 0),
            u"iFK_Entidades="_s + QString::number(ChaveEscolhida(DbLCBEntidade)),
            u"iCodigoInicial="_s + Codigo(DbLCBCodigoInicial, 0),
            u"iCodigoFinal="_s + Codigo(DbLCBCodigoFinal, kCodigoFinalVazio),
            u"dInicial="_s + DataLinhaRelatorio(EdDataInicial->AsDate()),
            u"dFinal="_s + DataLinhaRelatorio(EdDataFinal->AsDate())};
}

// Validation comes first, so a refused form returns false before any value is collected.
// Everything after that runs inside the callable, where ExecutaMostrandoErro also covers
// exceptions from the subclass overrides.
bool TSelRelReembolsosBase::Imprime() {
    if (!ValidaControles(this)) return false;
    return ExecutaMostrandoErro([&] { ExecutaRelatorioSelecao(this, PkLayout(), Titulo(), Variaveis()); });
}

TSelRelReembolsos::TSelRelReembolsos(QWidget* Owner)
    : TSelRelReembolsosBase(Owner, u"SelRelReembolsos"_s, u"Relatório de Reembolsos"_s, RelatorioReembolsos,
                            u"REEMBOLSOS"_s, u" Reembolsos "_s) {
    // The base has already added four items to Corpo: the form rows, the period, the layout row
    // and the buttons. The insertion below therefore uses index 4 - 2 = 2, between the period and
    // the layout row.
    auto* apurados = new QGroupBox(u"Apurados"_s, this);
    apurados->setObjectName(u"RGApurados"_s);
    auto* la = new QHBoxLayout(apurados);
    RBNaoApurados = new QRadioButton(u"Não Apurados"_s, apurados);
    RBApurados = new QRadioButton(u"Apurados"_s, apurados);
    RBTodos = new QRadioButton(u"Todos"_s, apurados);
    for (QRadioButton* r : {RBNaoApurados, RBApurados, RBTodos})
        la->addWidget(r);
    RBNaoApurados->setChecked(true);
    // above the layout, the buttons and the layout combo
    Corpo->insertWidget(Corpo->count() - 2, apurados);
}

// Sends 'S' for calculated, 'T' for all and otherwise 'N', which is also the default selection.
// The text value carries its own quotes, as in sApurados='N'.
QStringList TSelRelReembolsos::Variaveis() const {
    const QString apurados = RBApurados->isChecked() ? u"S"_s : RBTodos->isChecked() ? u"T"_s : u"N"_s;
    return TSelRelReembolsosBase::Variaveis() << u"sApurados='"_s + apurados + u"'"_s;
}

QString TSelRelReembolsos::Titulo() const {
    const QString apurados = RBApurados->isChecked() ? u"Sim"_s
                             : RBTodos->isChecked()  ? u"Todos"_s
                                                     : u"Não"_s;
    return u"Reembolsos - Apurados: "_s + apurados + u" - "_s + PeriodoTexto();
}

// The form is built before the access check because its objectName, SelRelReembolsos, is the name
// the right is looked up by. On refusal the unique_ptr destroys it without showing it, though its
// constructor has already queried the code range.
void AbreSelRelReembolsos(QWidget* Owner) {
    auto form = std::make_unique<TSelRelReembolsos>(Owner);
    if (!VerificaDireito(form->objectName(), tdAcesso)) return;
    ShowFormModal(form.get());
}
