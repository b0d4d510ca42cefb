// The balance report's selection: each side's captions, its lines in the report's order built from
// chosen rows and the program's date (never typed text), and the report definition running on them.
#include "payables/FSelRelSaldoCreditosEntidades.h"
#include "ApoioCreditos.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSelect.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "reports/FSelRelatorioCodigos.h"

#include <QLabel>
#include <QLineEdit>

namespace {

class SelSaldoCreditos : public CreditosTeste {
protected:
    void SetUp() override {
        CreditosTeste::SetUp();
        Executa(u"insert into GRUPOENTIDADES (PK, FK_GRUPOEMPRESAS, CODIGOGRUPO, DESCRICAO, UTILIZACLIENTES, "
                "UTILIZAFORNECEDORES) values (41, 10, 41, 'VAREJO', 'S', 'N')"_s);
        Executa(u"update ENTIDADES set FK_GRUPOENTIDADESCLIENTE = 41 where PK = 301"_s);
        Executa(u"insert into LAYOUTSCUSTOMIZADOS (PK, FK_SELECTSRELATORIOS, CODIGO, DESCRICAO, FLAGSISTEMA) "
                u"values "
                "(12601, 126, 1, 'SALDOS', 'N')"_s);
        DefineExecutorSelRelatorio([this](QObject*, int layout, const QString& titulo, const QStringList& p) {
            executados << QString::number(layout) + u"|"_s + titulo + u"|"_s + p.join(u';');
        });
    }
    void TearDown() override {
        DefineExecutorSelRelatorio(nullptr);
        CreditosTeste::TearDown();
    }
    // Chooses the row of that code in the lookup, as the user would by typing it.
    static void Escolhe(TCvDbLookupComboBox* c, const QString& codigo) {
        c->AtribuiTexto(codigo);
        c->ValidaValor();
    }
    QStringList executados;
};

TEST_F(SelSaldoCreditos, CadaLadoComSeusRotulos) {
    struct Caso {
        const char* lado;
        const char* titulo;
        const char* entidade;
        const char* grupo;
    };
    const Caso casos[] = {
        {"C", "Seleção para impressão de Saldos de Créditos de Clientes", "Clientes", "Grupo de Clientes"},
        {"F", "Seleção para impressão de Saldos de Créditos de Fornecedores", "Fornecedores",
         "Grupo de Fornecedores"},
    };
    for (const Caso& c : casos) {
        TSelRelSaldoCreditosEntidades f(nullptr, QString::fromLatin1(c.lado));
        EXPECT_EQ(f.windowTitle(), QString::fromUtf8(c.titulo));
        EXPECT_EQ(f.LbEntidade->text(), QString::fromLatin1(c.entidade));
        EXPECT_EQ(f.LbGrupo->text(), QString::fromLatin1(c.grupo));
        EXPECT_EQ(ToQDate(f.EDData->AsDate()), QDate::currentDate());
    }
}

// Empty filters pass 0; chosen rows pass their keys; the group goes to the side's own line; the
// date is the program's 'dd.mm.yyyy'; typed text that is no row never becomes a key.
TEST_F(SelSaldoCreditos, LinhasDoRelatorio) {
    TSelRelSaldoCreditosEntidades f(nullptr, u"C"_s);
    f.show();
    f.EDData->SetAsDate(FromQDate(QDate(2026, 3, 31)));
    EXPECT_EQ(f.Parametros(),
              (QStringList{u"iFK_Empresas=1"_s, u"iFK_GrupoEmpresas=10"_s, u"iFK_Entidades=0"_s,
                           u"iFK_GrupoCliente=0"_s, u"iFK_GrupoFornecedor=0"_s, u"iFK_TipoConceito=0"_s,
                           u"iFK_TipoBloqueio=0"_s, u"sClienteFornecedor='C'"_s, u"dData='31.03.2026'"_s}));
    EXPECT_EQ(f.Titulo(), u"Saldo de Créditos Clientes Em "_s + f.EDData->text());
    Escolhe(f.DbLCBEntidade, u"301"_s);
    Escolhe(f.DbLCBGrupoEntidade, u"41"_s);
    const QStringList p = f.Parametros();
    EXPECT_EQ(p[2], u"iFK_Entidades=301"_s);
    EXPECT_EQ(p[3], u"iFK_GrupoCliente=41"_s);
    EXPECT_EQ(p[4], u"iFK_GrupoFornecedor=0"_s);
    f.DbLCBEntidade->AtribuiTexto(u"1 or 1=1"_s);
    EXPECT_EQ(f.Parametros()[2], u"iFK_Entidades=0"_s);

    // the suppliers' side sends the group on its own line
    TSelRelSaldoCreditosEntidades g(nullptr, u"F"_s);
    g.show();
    EXPECT_EQ(g.Parametros()[7], u"sClienteFornecedor='F'"_s);
}

// "&Imprime" hands the layout, title and lines to the report generator, and the definition's SQL
// takes every line: ALFA CLIENTE has 100,00 less 40,00 at the end of March.
TEST_F(SelSaldoCreditos, ImprimeComOsSaldos) {
    Credito(801, "C", 301, 1, "2026-03-01", "100.00");
    Credito(802, "C", 301, 3, "2026-03-20", "40.00");
    Credito(803, "C", 100, 1, "2026-04-02", "9.00");
    TSelRelSaldoCreditosEntidades f(nullptr, u"C"_s);
    f.show();
    f.EDData->SetAsDate(FromQDate(QDate(2026, 3, 31)));
    Escolhe(f.DbLCBGrupoEntidade, u"41"_s);
    ASSERT_EQ(f.PkLayout(), 12601);
    EXPECT_TRUE(f.Imprime()) << Textos.join(u" | "_s).toStdString();
    ASSERT_EQ(executados.size(), 1);
    EXPECT_TRUE(executados[0].startsWith(u"12601|Saldo de Créditos Clientes Em "_s))
        << executados[0].toStdString();

    QString sql = Valor(u"select TEXTOSQL from SELECTSRELATORIOS where PK = 126"_s).toString();
    bool vazio = false;
    ASSERT_TRUE(SubstituiParametros(sql, f.Parametros(), vazio));
    auto ds = CriaConsultaGenerica(u"select CODIGOENTIDADE, SALDO from ("_s + sql + u") order by 1"_s);
    ds->Open();
    QStringList r;
    for (ds->First(); !ds->Eof(); ds->Next())
        r << ds->FieldByName(u"CODIGOENTIDADE")->AsString() + u"="_s +
                 ds->FieldByName(u"SALDO")->AsCurrency().ToString(QLatin1Char('.'), 2);
    EXPECT_EQ(r, (QStringList{u"301=60.00"_s}));
    Fotografa(&f, u"FSelRelSaldoCreditosEntidades"_s);
}

// Without a date nothing is printed.
TEST_F(SelSaldoCreditos, DataObrigatoria) {
    TSelRelSaldoCreditosEntidades f(nullptr, u"F"_s);
    f.show();
    f.EDData->SetAsDate(DataVazia);
    EXPECT_FALSE(f.Imprime());
    EXPECT_TRUE(executados.isEmpty());
}

} // namespace
