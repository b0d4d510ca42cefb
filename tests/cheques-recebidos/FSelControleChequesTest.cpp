// The received-cheque query and report offscreen through the server: the status bounds over the
// current status, cheques without a bank, the date pairs, the totals and the history per cheque,
// and the report's parameter lines and layouts.
#include "banking/FSelControleCheques.h"
#include "FixtureCheques.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "framework/CLibClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QLabel>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace {

// The five cheques share company and issue date but differ in value, deposit date, bank and latest
// occurrence, so an expected key list or total shows which criterion let a cheque in or kept it
// out.
class SelControleCheques : public ChequesTeste {
protected:
    void SetUp() override {
        ChequesTeste::SetUp();
        // X deposited (8); Y returned after its deposit (9); Z re-presented (10); W deposited, no bank
        Cheque(1, 1, u"X1"_s, u"2026-03-10"_s, 1, u"2026-03-01"_s, u"100"_s);
        // Cheque() has already written the entry, status 1, under key 10 (1 * 10), so this row is
        // the second of the history and moves the current status to 8.
        Ocorrencia(11, 1, 8, u"2026-03-10"_s);
        Executa(u"update HISTORICOCHEQUE set OBSERVACAO = 'NO BANCO' where PK = 11"_s);
        Cheque(2, 1, u"Y2"_s, u"2026-03-11"_s, 1, u"2026-03-01"_s, u"200"_s);
        Ocorrencia(21, 2, 8, u"2026-03-11"_s);
        Ocorrencia(22, 2, 9, u"2026-03-12"_s);
        Cheque(3, 1, u"Z3"_s, u"2026-03-12"_s, 1, u"2026-03-01"_s, u"300"_s);
        Ocorrencia(31, 3, 8, u"2026-03-12"_s);
        Ocorrencia(32, 3, 9, u"2026-03-13"_s);
        Ocorrencia(33, 3, 10, u"2026-03-14"_s);
        Cheque(4, 1, u"W4"_s, u"2026-03-10"_s, 1, u"2026-03-01"_s, u"400"_s);
        Ocorrencia(41, 4, 8, u"2026-03-10"_s);
        // Cheque() writes bank 901 for every cheque, so the bank is removed afterwards. The value
        // 400 makes a wrong inclusion visible: the total for status 8 would be 550 instead of 150.
        Executa(u"update CONTROLECHEQUE set FK_BANCOS = null where PK = 4"_s);
        Cheque(5, 1, u"V5"_s, u"2026-03-20"_s, 1, u"2026-03-01"_s, u"50"_s);
        Ocorrencia(51, 5, 8, u"2026-03-20"_s);
    }
    // The keys come in the dataset's own order, so comparing the list checks the sorting as well.
    // The walk leaves the cursor at the end, and a caller that needs a current cheque must
    // position it again.
    static QList<int> Chaves(TClientDataSet& ds) {
        QList<int> l;
        for (ds.First(); !ds.Eof(); ds.Next())
            l << ds.FieldByName(u"PK")->AsInteger();
        return l;
    }
    // Bounds wide enough for launches 1 to 5 and for statuses 1 to 19, with a bank range that
    // holds both the key 901 and the code 999. The dates stay unset.
    static TFiltroControleCheques Todos() {
        TFiltroControleCheques f;
        f.LancamentoInicial = 1;
        f.LancamentoFinal = 999999;
        f.BancoInicial = 1;
        f.BancoFinal = 9999;
        f.StatusInicial = 1;
        f.StatusFinal = 19;
        return f;
    }
};

TEST_F(SelControleCheques, StatusOitoAOito) {
    TFiltroControleCheques filtro = Todos();
    // Cheques 2 and 3 also have an 8 in their history, but their latest occurrences are 9 and 10,
    // so they must stay out.
    filtro.StatusInicial = 8;
    filtro.StatusFinal = 8;
    TConControleCheques f(nullptr, filtro);
    ASSERT_TRUE(f.Consulta());
    f.show();
    // only the current deposits, and never a cheque without a bank
    EXPECT_EQ(Chaves(*f.cdsCheques()), (QList<int>{1, 5}));
    EXPECT_EQ(f.LblTotalCheques->text(), u"150,00"_s);
    // the history follows the current cheque
    f.cdsCheques()->First();
    f.CarregaHistorico();
    // The entry (key 10) and the deposit (key 11). The note was stored on the deposit alone, so
    // the memo must show that row's text.
    EXPECT_EQ(f.cdsHistorico()->RecordCount(), 2);
    EXPECT_EQ(f.MObservacao->toPlainText(), u"NO BANCO"_s);
    f.cdsCheques()->Last();
    f.CarregaHistorico();
    EXPECT_EQ(f.cdsHistorico()->RecordCount(), 2);
    // Neither occurrence of cheque 5 has a note, so the text of cheque 1 must be cleared.
    EXPECT_EQ(f.MObservacao->toPlainText(), QString());
    // every status and the deposit dates of one day
    filtro = Todos();
    // Cheques 1 and 2 fall in the range; 3 is due on the 12th and 5 on the 20th, while 4 is due on
    // the 10th but has no bank. The total is 100 + 200 = 300.
    filtro.DepositoInicial = EncodeDate(2026, 3, 10);
    filtro.DepositoFinal = EncodeDate(2026, 3, 11);
    TConControleCheques g(nullptr, filtro);
    ASSERT_TRUE(g.Consulta());
    EXPECT_EQ(Chaves(*g.cdsCheques()), (QList<int>{1, 2}));
    EXPECT_EQ(g.LblTotalCheques->text(), u"300,00"_s);
}

TEST_F(SelControleCheques, DatasDoPar) {
    TSelConControleCheques f(nullptr);
    EXPECT_FALSE(f.EDEmissaoFinal->isEnabled());
    EXPECT_EQ(f.EDOcorrenciaInicial, nullptr);
    f.EDEmissaoInicial->SetAsDate(EncodeDate(2026, 3, 1));
    // An empty end date takes the start date and becomes editable; one already typed, like the 5th
    // below, is kept.
    f.AjustaDatas();
    EXPECT_TRUE(f.EDEmissaoFinal->isEnabled());
    EXPECT_EQ(ToQDate(f.EDEmissaoFinal->AsDate()), QDate(2026, 3, 1));
    f.EDEmissaoFinal->SetAsDate(EncodeDate(2026, 3, 5));
    f.AjustaDatas();
    EXPECT_EQ(ToQDate(f.EDEmissaoFinal->AsDate()), QDate(2026, 3, 5));
    f.EDEmissaoInicial->SetAsDate(DataVazia);
    f.AjustaDatas();
    EXPECT_FALSE(f.EDEmissaoFinal->isEnabled());
    EXPECT_EQ(f.EDEmissaoFinal->AsDate(), DataVazia);
}

TEST_F(SelControleCheques, RelatorioLinhasELayouts) {
    Executa(u"update or insert into SELECTSRELATORIOS (PK, CODIGO, DESCRICAO, TEXTOSQL) values (50, 50, "
            u"'CHEQUES', "
            "'select * from CONTROLECHEQUE') matching (PK)"_s);
    Executa(u"update or insert into SELECTSRELATORIOS (PK, CODIGO, DESCRICAO, TEXTOSQL) values (80, 80, "
            u"'CHEQUES 2', "
            "'select * from CONTROLECHEQUE') matching (PK)"_s);
    Executa(
        u"update or insert into SELECTSRELATORIOS (PK, CODIGO, DESCRICAO, TEXTOSQL) values (13, 13, 'OUTRO', "
        "'select * from REGIAO') matching (PK)"_s);
    Executa(u"delete from LAYOUTSCUSTOMIZADOS where FK_SELECTSRELATORIOS in (13, 50, 80)"_s);
    // Each key differs from its code (501 has key 1000000501), so typing a code shows that it is
    // translated. The marker %3 occurs twice and one arg fills both, giving 501 and 'L501'.
    for (const auto& [pk, select, codigo] :
         {std::tuple{1000000501, 50, 501}, std::tuple{1000000801, 80, 801}, std::tuple{1000000131, 13, 131}})
        Executa(
            u"insert into LAYOUTSCUSTOMIZADOS (PK, FK_SELECTSRELATORIOS, CODIGO, DESCRICAO, "
            u"LINHASPORPOLEGADA, "
            "FLAGSISTEMA, PAISAGEM, IMPRIMECOMPACTADO) values (%1, %2, %3, 'L%3', 6, 'N', 'N', 'N')"_s.arg(pk)
                .arg(select)
                .arg(codigo));
    QStringList linhas;
    QString titulo;
    int layout = 0;
    // Keeps what the form hands over. The lambda holds references to the locals above, so it must
    // be unregistered before they go out of scope.
    DefineExecutorRelControleCheques([&](QObject*, int pk, const QString& t, const QStringList& l) {
        layout = pk;
        titulo = t;
        linhas = l;
    });
    TSelRelControleCheques f(nullptr);
    f.show();
    f.DbLCBLancamentoInicial->AtribuiTexto(u"1"_s);
    f.DbLCBLancamentoFinal->AtribuiTexto(u"5"_s);
    f.DbLCBBancoInicial->AtribuiTexto(u"999"_s);
    f.DbLCBBancoFinal->AtribuiTexto(u"999"_s);
    f.DbLCBOcorrenciaInicial->AtribuiTexto(u"8"_s);
    f.DbLCBOcorrenciaFinal->AtribuiTexto(u"10"_s);
    f.EDEmissaoInicial->SetAsDate(EncodeDate(2026, 3, 1));
    f.EDOcorrenciaInicial->SetAsDate(EncodeDate(2026, 3, 10));
    f.EDOcorrenciaFinal->SetAsDate(EncodeDate(2026, 3, 20));
    f.DbLCBLayout->AtribuiTexto(u"801"_s);
    ASSERT_TRUE(f.Executa()) << Textos.join(u"|"_s).toStdString();
    EXPECT_EQ(layout, 1000000801);
    EXPECT_EQ(titulo, u"Relação de Cheques"_s);
    // Order and quoting count, since the lists are compared whole. The issue end, never typed,
    // takes the start day; the unset deposit dates appear as 30.12.1899, the zero day of
    // TDateTime.
    const QStringList esperadas = {u"FK_Empresas=1"_s,
                                   u"CodigoEntidade=0"_s,
                                   u"LancamentoInicial='1'"_s,
                                   u"LancamentoFinal='5'"_s,
                                   u"BancoInicial='999'"_s,
                                   u"BancoFinal='999'"_s,
                                   u"StatusInicial='8'"_s,
                                   u"StatusFinal='10'"_s,
                                   u"DataEmissaoInicial='01.03.2026'"_s,
                                   u"DataEmissaoFinal='01.03.2026'"_s,
                                   u"DataDepositoInicial='30.12.1899'"_s,
                                   u"DataDepositoFinal='30.12.1899'"_s,
                                   u"OcorrenciaInicial='10.03.2026'"_s,
                                   u"OcorrenciaFinal='20.03.2026'"_s};
    EXPECT_EQ(linhas, esperadas);
    // only the layouts of the cheque reports
    f.DbLCBLayout->AtribuiTexto(u"131"_s);
    // Code 131 exists, but under select 13, so it resolves to 0.
    EXPECT_EQ(f.PkLayout(), 0);
    f.DbLCBLayout->AtribuiTexto(u"501"_s);
    EXPECT_EQ(f.PkLayout(), 1000000501);
    Fotografa(&f, u"FSelRelControleCheques"_s);
    DefineExecutorRelControleCheques(nullptr);
}

} // namespace
