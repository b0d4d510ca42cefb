/*
 * Builds the dialog that picks which commitment notes to print, then runs the chosen report. The
 * constructor fixes the book, receivable or payable, and that choice shapes the lookup queries,
 * the captions and one report variable. A click on the print button goes to Imprime, which
 * validates the controls and then gathers the layout key, the title and the variable lines from
 * the widgets as they stand at that moment. The layout combo reads from a dataset the form owns,
 * so the two have to be separated before the form is torn down.
 */
#include "payables/FSelRelNotasEmpenho.h"

#include "client/LibFuncoesSeguranca.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/core/Exceptions.h"
#include "payables/FSelRelFinanceiroBase.h"
#include "platform/dataset/ClientDataSet.h"
#include "reports/FSelRelatorioCodigos.h"
#include "reports/LibDMGeradorRelatorios.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The key of the row chosen in a lookup (never the text typed into it); 0 when none.
QString Chave(const TCvDbLookupComboBox* c) {
    return QString::number(ChaveEscolhida(c));
}

} // namespace

// Reduces the argument to exactly 'R' or 'P': only an uppercase "R" gives the receivable book, so
// "r" or an empty string gives 'P'. The SQL and the report line below rely on lado_ having no
// other value.
TSelRelNotasEmpenho::TSelRelNotasEmpenho(QWidget* Owner, const QString& PagarReceber)
    : QDialog(Owner), lado_(PagarReceber == u"R"_s ? u"R"_s : u"P"_s) {
    const bool receber = lado_ == u"R"_s;
    setObjectName(u"SelRelNotasEmpenho"_s);
    setWindowTitle(u"Seleção para Impressão de Notas de Empenho"_s);
    auto* corpo = new QVBoxLayout(this);

    EdDataInicial = new TCvEditDate(this);
    EdDataInicial->setObjectName(u"EdDataInicial"_s);
    EdDataFinal = new TCvEditDate(this);
    EdDataFinal->setObjectName(u"EdDataFinal"_s);
    auto* periodo = new QGroupBox(u" Notas Empenho "_s, this);
    periodo->setObjectName(u"GBPeriodo"_s);
    auto* lp = new QHBoxLayout(periodo);
    lp->addWidget(EdDataInicial);
    lp->addWidget(new QLabel(u"a"_s, periodo));
    lp->addWidget(EdDataFinal);
    lp->addStretch();
    corpo->addWidget(periodo);

    auto* f = new QFormLayout;
    // Quoted for use as an SQL literal, giving for example T.PAGARRECEBER = 'R'. Concatenation is
    // acceptable here because lado_ can hold only the two letters set above.
    const QString livro = u"'"_s + lado_ + u"'"_s;
    // the notes of the company and book: number, date and entity
    DbLCBNotaEmpenho = NovoLookupFinanceiro(
        this, u"DbLCBNotaEmpenho"_s,
        u"Select T.PK, T.CODIGO, T.DATA, E.NOME From NOTAEMPENHO T left join ENTIDADES E on E.PK = "
        "T.FK_ENTIDADES Where T.FK_EMPRESAS = :FK_EMPRESAS and T.PAGARRECEBER = "_s +
            livro + u" and ClausulaLookup"_s,
        u"CODIGO"_s, u"NOME"_s);
    // Fields and captions are matched by position between the semicolons, so a column added to one
    // list needs its counterpart in the other.
    DbLCBNotaEmpenho->ListField = u"T.CODIGO;T.DATA;E.NOME"_s;
    DbLCBNotaEmpenho->ListFieldDisplay = u"Código;Data;Entidade"_s;
    auto* ln = new QHBoxLayout;
    ln->addWidget(DbLCBNotaEmpenho);
    ln->addWidget(DbLCBNotaEmpenho->EditAssociado(), 1);
    f->addRow(u"Nota de Empenho"_s, ln);

    // the entities of the book (customers or suppliers) of the company or its group
    DbLCBEntidade = NovoLookupFinanceiro(
        this, u"DbLCBEntidade"_s,
        u"Select T.PK, T.CODIGO, T.NOME From ENTIDADES T Where ((:FK_GRUPOEMPRESAS <> 0 and "
        "T.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) or T.FK_EMPRESAS = :FK_EMPRESAS) and "_s +
            (receber ? u"T.CLIENTE = 'S'"_s : u"T.FORNECEDOR = 'S'"_s) + u" and ClausulaLookup"_s,
        u"CODIGO"_s, u"NOME"_s);
    // An entity left unchosen is sent as key 0, which is what this placeholder describes to the
    // user.
    DbLCBEntidade->EditAssociado()->setPlaceholderText(receber ? u"Todos os Clientes"_s
                                                               : u"Todos os Fornecedores"_s);
    auto* le = new QHBoxLayout;
    le->addWidget(DbLCBEntidade);
    le->addWidget(DbLCBEntidade->EditAssociado(), 1);
    f->addRow(receber ? u"Cliente"_s : u"Fornecedor"_s, le);
    corpo->addLayout(f);

    auto* situacao = new QGroupBox(u"Situação"_s, this);
    situacao->setObjectName(u"RGSituacao"_s);
    auto* ls = new QHBoxLayout(situacao);
    RBEmAberto = new QRadioButton(u"Em Aberto"_s, situacao);
    RBEncerradas = new QRadioButton(u"Encerradas"_s, situacao);
    RBTodas = new QRadioButton(u"Todas"_s, situacao);
    for (QRadioButton* r : {RBEmAberto, RBEncerradas, RBTodas})
        ls->addWidget(r);
    // Radio buttons with the same parent exclude one another, so with this default one of the
    // three is checked from the start.
    RBEmAberto->setChecked(true);
    corpo->addWidget(situacao);

    // The dataset has to exist before the next call, which takes it by reference. Layouts of both
    // report definitions are offered in the same combo.
    cdsLayouts_ = std::make_unique<TClientDataSet>();
    DbLCBLayout = NovoLookupLayout(this, *cdsLayouts_, {RelatorioNotasEmpenho, RelatorioNotasEmpenhoTitulos});
    auto* ll = new QHBoxLayout;
    ll->addWidget(DbLCBLayout);
    ll->addWidget(DbLCBLayout->EditAssociado(), 1);
    auto* lf = new QFormLayout;
    lf->addRow(u"Configuração"_s, ll);
    corpo->addLayout(lf);

    BtnImprime = new QPushButton(u"&Imprime"_s, this);
    BtnImprime->setObjectName(u"BtnImprime"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnImprime);
    botoes->addWidget(BtnCancela);
    corpo->addLayout(botoes);
    connect(BtnImprime, &QPushButton::clicked, this, [this] { Imprime(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

// Members are destroyed before the QDialog base deletes its child widgets, so cdsLayouts_ goes
// while the combo is still alive. Detaching it first keeps the combo from holding a pointer to a
// freed dataset.
TSelRelNotasEmpenho::~TSelRelNotasEmpenho() {
    DbLCBLayout->SetCDSExplicito(nullptr);
}

int TSelRelNotasEmpenho::PkLayout() const {
    return PkLayoutEscolhido(DbLCBLayout, *cdsLayouts_);
}

// Each line is name=value, with text values in single quotes and numbers bare. For the receivable
// book in company 3, with no note or entity chosen and the default situation, the lines include
// iFk_Empresas=3, iPkNotaEmpenho=0, iFk_Entidades=0, sPagarReceber='R' and sSituacao='A'. Without
// an Ambiente the company goes out as 0.
QStringList TSelRelNotasEmpenho::Variaveis() const {
    const QString situacao = RBEncerradas->isChecked() ? u"E"_s : RBTodas->isChecked() ? u"T"_s : u"A"_s;
    return {u"iFk_Empresas="_s + QString::number(Ambiente ? Ambiente->PkEmpresa : 0),
            u"dInicial="_s + DataLinhaRelatorio(EdDataInicial->AsDate()),
            u"dFinal="_s + DataLinhaRelatorio(EdDataFinal->AsDate()),
            u"iPkNotaEmpenho="_s + Chave(DbLCBNotaEmpenho),
            u"iFk_Entidades="_s + Chave(DbLCBEntidade),
            u"sPagarReceber='"_s + lado_ + u"'"_s,
            u"sSituacao='"_s + situacao + u"'"_s};
}

// Tests the radio buttons in the same order as Variaveis, so the heading names the situation that
// was actually sent. The dates here are the text shown in the edits, while the variables are built
// from their date values.
QString TSelRelNotasEmpenho::Titulo() const {
    // "Enderradas" is the system's own caption of the closed notes
    const QString situacao = RBEncerradas->isChecked() ? u"Enderradas"_s
                             : RBTodas->isChecked()    ? u"Todas"_s
                                                       : u"Em Aberto"_s;
    return u"Notas de Empenho - Situação: "_s + situacao + u" - "_s + EdDataInicial->text() + u" a "_s +
           EdDataFinal->text();
}

// The layout key, title and variables are computed inside the callable, so an exception raised
// while reading them reaches ExecutaMostrandoErro just like one raised by the report itself.
bool TSelRelNotasEmpenho::Imprime() {
    if (!ValidaControles(this)) return false;
    return ExecutaMostrandoErro([&] {
        ExecutaRelatorioSelecao(this, PkLayout(), Titulo(), Variaveis());
    });
}

// The unique_ptr destroys the dialog on return, even though Owner is also its Qt parent; deleting
// a child first removes it from the parent, so it is not deleted twice. Nothing may keep a pointer
// to the form afterwards.
void AbreSelRelNotasEmpenho(QWidget* Owner, const QString& PagarReceber) {
    auto form = std::make_unique<TSelRelNotasEmpenho>(Owner, PagarReceber);
    ShowFormModal(form.get());
}
