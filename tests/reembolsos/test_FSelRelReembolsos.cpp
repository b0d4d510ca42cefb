// The report selections of reimbursements (155) and of calculations (149): the lines handed to
// the report in their order (keys of chosen rows, codes bounded, dates built by the program), the
// title, and the report's rows picked by them.
#include "FixtureReembolsos.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSelect.h"
#include "payables/FSelRelApuracaoReembolsos.h"
#include "payables/FSelRelReembolsos.h"
#include "platform/dataset/ClientDataSet.h"

#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

class SelRelReembolsos : public ReembolsosTeste {
protected:
    void SetUp() override {
        ReembolsosTeste::SetUp();
        Apuracao(700, 5, 101, "2026-11-30");
        Apuracao(701, 6, 100, "2026-12-15");
        Reembolso(901, 1, 101, "100", "C", 700);
        Reembolso(902, 2, 101, "30", "D", 700);
        Reembolso(903, 3, 101, "50", "C", 0, 0, "2026-12-05");
        Reembolso(904, 4, 100, "10", "C", 701);
    }
    // The codes of the report's rows for the selection's lines.
    QString Codigos(int relatorio, const QStringList& variaveis) {
        QString sql =
            Valor(u"select TEXTOSQL from SELECTSRELATORIOS where PK = %1"_s.arg(relatorio)).toString();
        bool vazio = false;
        EXPECT_TRUE(SubstituiParametros(sql, variaveis, vazio));
        auto ds = CriaConsultaGenerica(u"select distinct CODIGO from ("_s + sql + u") order by 1"_s);
        ds->Open();
        QStringList r;
        for (ds->First(); !ds->Eof(); ds->Next())
            r << ds->FieldByName(u"CODIGO")->AsString();
        return r.join(u';');
    }
};

TEST_F(SelRelReembolsos, Reembolsos) {
    TSelRelReembolsos f(nullptr);
    f.show();
    EXPECT_EQ(f.windowTitle(), u"Relatório de Reembolsos"_s);
    EXPECT_TRUE(f.RBNaoApurados->isChecked());
    // the code range starts on the company's lowest and highest codes
    EXPECT_EQ(f.Variaveis(), (QStringList{u"iFK_Empresas=1"_s, u"iFK_Entidades=0"_s, u"iCodigoInicial=1"_s,
                                          u"iCodigoFinal=4"_s, u"dInicial='30.12.1899'"_s,
                                          u"dFinal='30.12.1899'"_s, u"sApurados='N'"_s}));
    EXPECT_EQ(Codigos(155, f.Variaveis()), u"3"_s);
    f.RBApurados->setChecked(true);
    EXPECT_EQ(Codigos(155, f.Variaveis()), u"1;2;4"_s);
    f.RBTodos->setChecked(true);
    EXPECT_EQ(f.Variaveis().last(), u"sApurados='T'"_s);
    EXPECT_EQ(Codigos(155, f.Variaveis()), u"1;2;3;4"_s);
    f.EdDataInicial->SetAsDate(EncodeDate(2026, 12, 1));
    f.EdDataFinal->SetAsDate(EncodeDate(2026, 12, 31));
    EXPECT_EQ(f.Titulo(), u"Reembolsos - Apurados: Todos - 01/12/26 a 31/12/26"_s);
    EXPECT_EQ(Codigos(155, f.Variaveis()), u"3"_s);
    // typed text that is no chosen row never becomes a key or a code
    f.DbLCBEntidade->AtribuiTexto(u"1 or 1=1"_s);
    f.DbLCBCodigoFinal->AtribuiTexto(u"2) or (1=1"_s);
    EXPECT_EQ(f.Variaveis()[1], u"iFK_Entidades=0"_s);
    EXPECT_EQ(f.Variaveis()[3], u"iCodigoFinal=9999999"_s);
    Fotografa(&f, u"FSelRelReembolsos"_s);
}

TEST_F(SelRelReembolsos, Apuracoes) {
    TSelRelApuracaoReembolsos f(nullptr);
    f.show();
    EXPECT_EQ(f.windowTitle(), u"Relatório de Apuração de Reembolsos"_s);
    EXPECT_EQ(f.Variaveis(),
              (QStringList{u"iFK_Empresas=1"_s, u"iFK_Entidades=0"_s, u"iCodigoInicial=5"_s,
                           u"iCodigoFinal=6"_s, u"dInicial='30.12.1899'"_s, u"dFinal='30.12.1899'"_s}));
    EXPECT_EQ(Codigos(149, f.Variaveis()), u"5;6"_s);
    f.EdDataFinal->SetAsDate(EncodeDate(2026, 11, 30));
    EXPECT_EQ(f.Titulo(), u"Apuração de Reembolsos - "_s + f.EdDataInicial->text() + u" a 30/11/26"_s);
    EXPECT_EQ(Codigos(149, f.Variaveis()), u"5"_s);
    // the calculation's value is its reimbursements' net
    EXPECT_EQ(Soma(u"select VALOR from APURACAOREEMBOLSOS where PK = 700"_s), Rs("70"));
    Fotografa(&f, u"FSelRelApuracaoReembolsos"_s);
}

} // namespace
