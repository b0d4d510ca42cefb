// The ledger and the entity statement end to end: the long-period question at 90 and 91 days,
// the printed ledger's lines, and the statement listing a settled instalment as "T" and "B" with
// "Total  Em Aberto" their difference.
#include "analysis/FConRazaoAuxiliar.h"
#include "ApoioConsultas.h"
#include "ApoioTitulos.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "framework/CLibClientDataSet.h"
#include "payables/FSelRelFinanceiroBase.h"
#include "platform/dataset/Field.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// Seeds one receivable título with a part-paid and an open instalment, and keeps what the report
// would have been run with in Layout, Titulo and Parametros. The forms are tested up to that call;
// no report is printed.
class RazaoAuxiliarForms : public ConsultasTeste {
protected:
    void SetUp() override {
        ConsultasTeste::SetUp();
        apoiotitulos::TDados d(*cenario_);
        d.Cadastros();
        // a 300 instalment paid 200 (5 interest, 2 arrears) and a 100 one still open
        d.Titulo(5000, 1, "R", QDate(2026, 1, 10));
        d.Parcela(5001, 5000, 1, QDate(2026, 2, 10), u"300"_s);
        d.Parcela(5002, 5000, 2, QDate(2026, 3, 10), u"100"_s);
        d.Baixa(7000, 1, "R", QDate(2026, 2, 12));
        // 200 is paid of the 300, so the final flag is false and 100 of the instalment is still
        // owed.
        d.Paga(7001, 7000, 5001, u"300"_s, u"200"_s, false);
        // The line and its header change in a single statement and end with the same amount: 200 +
        // 5 + 2 = 207.
        Executa(u"execute block as begin\n"
                "update PARCELASPAGASBAIXA set VALORJUROS = 5, VALORMORA = 2, VALORBAIXA = 207 where PK = 7001;\n"
                "update BAIXAPAGARRECEBER set VALORPAGOBAIXA = 207 where PK = 7000;\n"
                "end"_s);
        // the ledger's report definition, where the database does not deliver it
        Executa(u"insert into SELECTSRELATORIOS (PK, CODIGO, DESCRICAO, TEXTOSQL) select 42, 42, 'RAZAO', "
                "'select 1 from RDB$DATABASE' from RDB$DATABASE where not exists (select 1 from SELECTSRELATORIOS "
                "where PK = 42)"_s);
        // Ties layout 70042 to report definition 42. The form has to find this layout, and the
        // report test expects its key.
        Executa(u"insert into LAYOUTSCUSTOMIZADOS (PK, FK_SELECTSRELATORIOS, CODIGO, DESCRICAO) "
                "values (70042, 42, 1, 'RAZAO')"_s);
        // Keeps the key, title and parameters in place of running the report, and ignores the
        // value types and the last flag. It holds this, so TearDown must remove it before the
        // fixture is destroyed.
        DefineExecutorRelFinanceiro([this](QObject*, int pk, const QString& titulo, const QStringList& p,
                                           const QHash<QString, TTipoValorSql>&, bool) {
            Layout = pk;
            Titulo = titulo;
            Parametros = p;
        });
    }
    void TearDown() override {
        DefineExecutorRelFinanceiro(nullptr);
        // Both result hooks are static and may point at lambdas that refer to a test's locals, so
        // the real openers are put back.
        TSelRazaoAuxiliarBase::AbreResultadoRazao = AbreConRazaoAuxiliar;
        TSelRazaoAuxiliarBase::AbreResultadoExtrato = AbreConExtratoFinanceiro;
        ConsultasTeste::TearDown();
    }
    // Stays 0 unless the executor is called.
    int Layout = 0;
    QString Titulo;
    QStringList Parametros;
};

// The limit is a difference of 90 days: from 1 January 2026 to 1 April goes through silently,
// while 2 April asks first.
TEST_F(RazaoAuxiliarForms, PeriodoDeNoventaDiasNaoPergunta) {
    int abertos = 0;
    TSelRazaoAuxiliarBase::AbreResultadoRazao = [&](QWidget*, const TParametrosRazao&) { ++abertos; };
    TSelConRazaoAuxiliar f(nullptr, u"R"_s);
    f.show();
    EXPECT_EQ(f.windowTitle(), u"Seleção para Razão Auxiliar de Clientes"_s);
    EXPECT_EQ(ToQDate(f.EdDataFinal->AsDate()), QDate::currentDate());
    // An entity is required, so one is chosen here; otherwise the query would stop before it
    // looked at the period.
    f.DbLCBEntidade->AtribuiChave(100);
    f.EdDataInicial->SetAsDate(FromQDate(QDate(2026, 1, 1)));
    f.EdDataFinal->SetAsDate(FromQDate(QDate(2026, 1, 1).addDays(90)));
    f.Consulta();
    EXPECT_EQ(abertos, 1);
    EXPECT_FALSE(Textos.contains(QString::fromUtf16(kPerguntaPeriodoLongo)));
    // 91 days: asked; "Não" stops, "Sim" goes on
    f.EdDataFinal->SetAsDate(FromQDate(QDate(2026, 1, 1).addDays(91)));
    // The prepared answer 7 is "Não": the question is asked, and the result does not open a second
    // time.
    Respostas = {7};
    f.Consulta();
    EXPECT_EQ(abertos, 1);
    EXPECT_TRUE(Textos.contains(QString::fromUtf16(kPerguntaPeriodoLongo)));
    // The answer 6 is "Sim", so the same period now goes through and the count reaches 2.
    Respostas = {6};
    f.Consulta();
    EXPECT_EQ(abertos, 2);
}

// Typing in the entity box does not choose an entity. Without a key the query must stop, even
// though the box is not empty.
TEST_F(RazaoAuxiliarForms, EntidadeObrigatoria) {
    int abertos = 0;
    TSelRazaoAuxiliarBase::AbreResultadoRazao = [&](QWidget*, const TParametrosRazao&) { ++abertos; };
    TSelConRazaoAuxiliar f(nullptr, u"P"_s);
    f.show();
    if (auto* e = qobject_cast<QLineEdit*>(f.DbLCBEntidade->Edit())) e->setText(u"1 or 1=1"_s);
    f.Consulta();
    EXPECT_EQ(abertos, 0);
}

// The side given to the constructor decides the wording: "P" speaks of suppliers here, while "R"
// speaks of clients in the test of the period.
TEST_F(RazaoAuxiliarForms, RelatorioLinhasETitulo) {
    TSelRelRazaoAuxiliar f(nullptr, u"P"_s);
    f.show();
    EXPECT_EQ(f.windowTitle(), u"Seleção para impressão de Razão Auxiliar de Fornecedores"_s);
    f.DbLCBEntidade->AtribuiChave(100);
    f.EdDataInicial->SetAsDate(FromQDate(QDate(2026, 1, 15)));
    f.EdDataFinal->SetAsDate(FromQDate(QDate(2026, 2, 14)));
    // Unticked to see it arrive as sCreditosEntidade='N'. The other two options keep their
    // defaults, which arrive as sTitulos='S' and sConsolidado='N'.
    f.CBCreditos->setChecked(false);
    ASSERT_TRUE(f.Imprime());
    EXPECT_EQ(Layout, 70042);
    // Joining the list checks the order as well as the values. Texts and dates arrive already
    // quoted and integers bare. Dates are written with dots, as in '15.01.2026', while the title
    // below uses slashes.
    EXPECT_EQ(
        Parametros.join(u'|'),
        u"iFK_Empresas=1|iFK_GrupoEmpresas=10|iFK_Entidades=100|sPagarReceber='P'|sCreditosEntidade='N'|"
        "sTitulos='S'|sConsolidado='N'|dInicial='15.01.2026'|dFinal='14.02.2026'"_s);
    EXPECT_EQ(Titulo, u"Razão Auxiliar Fornecedor ACME LTDA - 15/01/2026 a 14/02/2026"_s);
}

// A settled instalment gives two rows: "T" with its full amount as a debit, and "B" with the paid
// amount as a credit. The open amount therefore comes from a subtraction and not from the "T"
// rows.
TEST_F(RazaoAuxiliarForms, ExtratoFinanceiroTituloEBaixa) {
    TParametrosRazao p;
    p.PkEntidade = 100;
    p.NomeEntidade = u"ACME LTDA"_s;
    // The side is "C" or "F" here, not the "R" or "P" the selection forms take; "C" lists the
    // receivables seeded above.
    p.Lado = u"C"_s;
    TConExtratoFinanceiro f(nullptr, p);
    f.resize(900, 400);
    f.show();
    EXPECT_EQ(f.windowTitle(), u"Extrato de Cliente"_s);
    TClientDataSet& ds = *f.cdsConRazaoAuxiliar();
    QStringList linhas;
    // Each row becomes one text, type:debit/credit/interest, so a single comparison checks the
    // order and the amounts.
    for (ds.First(); !ds.Eof(); ds.Next())
        linhas << ds.FieldByName(u"TIPO")->AsString() + u":"_s +
                      ds.FieldByName(u"ValorDebito")->AsCurrency().ToString() + u"/"_s +
                      ds.FieldByName(u"ValorCredito")->AsCurrency().ToString() + u"/"_s +
                      ds.FieldByName(u"CalcJuros")->AsCurrency().ToString();
    // by date: the 300 instalment (10/02), its settlement (12/02), the 100 instalment (10/03)
    EXPECT_EQ(linhas, (QStringList{u"T:300/0/0"_s, u"B:0/200/5"_s, u"T:100/0/0"_s}));
    // The instalments come to 300 + 100 = 400. With 200 paid, 200 is open: 100 left on the first
    // instalment and the whole of the second.
    EXPECT_EQ(f.EdTotTitulos->text(), u"400,00"_s);
    EXPECT_EQ(f.EdTotPago->text(), u"200,00"_s);
    EXPECT_EQ(f.EdTotAberto->text(), u"200,00"_s);
    EXPECT_EQ(f.EdTotJuros->text(), u"5,00"_s); // arrears are not interest
    Fotografa(&f, u"ConExtratoFinanceiro"_s);
    // suppliers see none of it
    p.Lado = u"F"_s;
    // The same entity on the suppliers' side: the seeded título is a receivable, so nothing may
    // come back.
    TConExtratoFinanceiro fornecedor(nullptr, p);
    fornecedor.Consulta();
    EXPECT_TRUE(fornecedor.cdsConRazaoAuxiliar()->IsEmpty());
}

} // namespace
