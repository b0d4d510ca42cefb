// The card control query: the display rows and totals built from the query's rows (one per
// instalment and receipt), and the forms end to end through the server.
#include "FixtureEmpresas.h"
#include "analysis/ConsultaControleCartao.h"
#include "analysis/FConControleCartao.h"
#include "analysis/FSelConControleCartao.h"
#include "platform/core/DateTime.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

Currency Dinheiro(const char* texto) {
    return Currency::FromString(QString::fromLatin1(texto)).value();
}

// The query's rows, as the server gives them (unordered).
struct TLinhaConsulta {
    int pk, codigo;
    const char16_t* adm;
    const char16_t* tipo;
    QDate venda;
    int parcelas, parcela;
    QDate repasse;
    const char *valorParcela, *receber, *aberto, *recebido;
    QDate recebimento;
};

// Sale 10 (ALFA, credit, 01/03): instalment 1 of 97 received in two batches (30 and 67),
// instalment 2 of 97 open. Sale 11 (BETA, debit, 15/02): one instalment of 49 open.
const TLinhaConsulta kLinhas[] = {
    {10, 1, u"ALFA", u"C", QDate(2026, 3, 1), 2, 2, QDate(2026, 4, 30), "100", "97", "97", nullptr, {}},
    {10, 1, u"ALFA", u"C", QDate(2026, 3, 1), 2, 1, QDate(2026, 3, 31), "100", "97", "0", "30", QDate(2026, 4, 1)},
    {11, 2, u"BETA", u"D", QDate(2026, 2, 15), 1, 1, QDate(2026, 4, 10), "50", "49", "49", nullptr, {}},
    {10, 1, u"ALFA", u"C", QDate(2026, 3, 1), 2, 1, QDate(2026, 3, 31), "100", "97", "0", "67", QDate(2026, 4, 5)},
};

void CriaConsulta(TClientDataSet& ds) {
    const std::pair<const char16_t*, TFieldType> campos[] = {
        {u"PK", ftInteger},           {u"CODIGO", ftInteger},          {u"APROVACAO", ftString},
        {u"CARTAODEBITOCREDITO", ftString}, {u"DATALANCAMENTO", ftDate}, {u"NUMEROPARCELAS", ftInteger},
        {u"VALORVENDA", ftCurrency},  {u"TAXAADMINISTRATIVA", ftCurrency}, {u"DATAREPASSE", ftDate},
        {u"VALORRECEBER", ftCurrency}, {u"VALOREMABERTO", ftCurrency},  {u"NUMEROPARCELA", ftInteger},
        {u"VALORPARCELA", ftCurrency}, {u"NOMEADMCARTAO", ftString},    {u"PARCPELAADMINISTRADORA", ftString},
        {u"VALORRECEBIDO", ftCurrency}, {u"DATARECEBIMENTO", ftDate}};
    for (const auto& [nome, tipo] : campos) {
        TFieldDef d;
        d.Name = QString::fromUtf16(nome);
        d.DataType = tipo;
        d.Size = tipo == ftString ? 40 : 0;
        ds.FieldDefs().push_back(d);
    }
    ds.CreateDataSet();
    for (const TLinhaConsulta& l : kLinhas) {
        ds.Append();
        ds.FieldByName(u"PK"_s)->SetAsInteger(l.pk);
        ds.FieldByName(u"CODIGO"_s)->SetAsInteger(l.codigo);
        ds.FieldByName(u"NOMEADMCARTAO"_s)->SetAsString(QString::fromUtf16(l.adm));
        ds.FieldByName(u"CARTAODEBITOCREDITO"_s)->SetAsString(QString::fromUtf16(l.tipo));
        ds.FieldByName(u"DATALANCAMENTO"_s)->SetAsDateTime(FromQDate(l.venda));
        ds.FieldByName(u"NUMEROPARCELAS"_s)->SetAsInteger(l.parcelas);
        ds.FieldByName(u"NUMEROPARCELA"_s)->SetAsInteger(l.parcela);
        ds.FieldByName(u"DATAREPASSE"_s)->SetAsDateTime(FromQDate(l.repasse));
        ds.FieldByName(u"VALORPARCELA"_s)->SetAsCurrency(Dinheiro(l.valorParcela));
        ds.FieldByName(u"VALORRECEBER"_s)->SetAsCurrency(Dinheiro(l.receber));
        ds.FieldByName(u"VALOREMABERTO"_s)->SetAsCurrency(Dinheiro(l.aberto));
        if (l.recebido) {
            ds.FieldByName(u"VALORRECEBIDO"_s)->SetAsCurrency(Dinheiro(l.recebido));
            ds.FieldByName(u"DATARECEBIMENTO"_s)->SetAsDateTime(FromQDate(l.recebimento));
        }
        ds.Post();
    }
}

// Each row shown as "sale/instalment calc received open" ("-" for an empty column).
QStringList Exibidas(TClientDataSet& ds) {
    QStringList l;
    const auto texto = [&](const QString& campo) {
        TField* f = ds.FieldByName(campo);
        return f->IsNull() ? u"-"_s : f->AsString();
    };
    for (ds.First(); !ds.Eof(); ds.Next())
        l << u"%1/%2 %3 %4 %5"_s.arg(texto(u"PK"_s), texto(u"NUMEROPARCELA"_s), texto(u"CALCPARCELA"_s),
                                     texto(u"VALORRECEBIDO"_s), texto(u"VALOREMABERTO"_s));
    return l;
}

TEST(MontaConsultaCartao, GruposPorParcelaTotaisEFiltros) {
    struct Caso {
        const char* nome;
        const char16_t* ordem;
        bool emAberto, quitados;
        QStringList linhas;
        const char *vendas, *receber, *recebido, *aberto;
    };
    const Caso casos[] = {
        {"ambas por venda", u"Venda", true, true,
         {u"11/1 1/1 - 49"_s, u"10/1 1/2 30 -"_s, u"10/1 - 67 0"_s, u"10/2 2/2 - 97"_s}, "250", "243", "97", "146"},
        {"ambas por repasse", u"Repasse", true, true,
         {u"10/1 1/2 30 -"_s, u"10/1 - 67 0"_s, u"11/1 1/1 - 49"_s, u"10/2 2/2 - 97"_s}, "250", "243", "97", "146"},
        {"so quitados", u"Venda", false, true, {u"10/1 1/2 30 -"_s, u"10/1 - 67 0"_s}, "100", "97", "97", "0"},
        {"so em aberto", u"Venda", true, false, {u"11/1 1/1 - 49"_s, u"10/2 2/2 - 97"_s}, "150", "146", "0", "146"},
        {"nenhum", u"Venda", false, false, {}, "0", "0", "0", "0"},
    };
    for (const Caso& c : casos) {
        TClientDataSet consulta(u"cdsConCartao"_s);
        CriaConsulta(consulta);
        consulta.SetIndexFieldNames(OrdemConsultaCartao(QString::fromUtf16(c.ordem)));
        TClientDataSet exibicao(u"cdsTempCartoes"_s);
        const TTotaisCartao t = MontaConsultaCartao(consulta, exibicao, c.emAberto, c.quitados);
        EXPECT_EQ(Exibidas(exibicao), c.linhas) << c.nome;
        EXPECT_EQ(t.Vendas, Dinheiro(c.vendas)) << c.nome;
        EXPECT_EQ(t.Receber, Dinheiro(c.receber)) << c.nome;
        EXPECT_EQ(t.Recebido, Dinheiro(c.recebido)) << c.nome;
        EXPECT_EQ(t.EmAberto, Dinheiro(c.aberto)) << c.nome;
    }
}

class ConsultaCartaoTeste : public EmpresasTeste {
protected:
    void SetUp() override {
        EmpresasTeste::SetUp();
        Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, CONTACORRENTE, ATIVO) values (71, 1, '71', 'S')"_s);
        Executa(u"insert into ADMCARTAOCREDITO (PK, FK_EMPRESAS, CODADMCARTAO, NOME) values (70, 1, 7, 'ALFA')"_s);
        Executa(u"insert into CONTROLECARTAO (PK, FK_EMPRESAS, FK_ADMCARTAOCREDITO, CODIGO, CARTAODEBITOCREDITO, "
                "DATALANCAMENTO, NUMEROPARCELAS, VALORVENDA, TAXAADMINISTRATIVA) "
                "values (10, 1, 70, 1, 'C', '2026-03-01', 2, 200, 3)"_s);
        Executa(u"insert into PARCELASCONTROLECARTAO (PK, FK_CONTROLECARTAO, NUMEROPARCELA, DATAREPASSE, "
                "VALORPARCELA, VALORRECEBER, VALOREMABERTO) values (101, 10, 1, '2026-03-31', 100, 97, 0)"_s);
        Executa(u"insert into PARCELASCONTROLECARTAO (PK, FK_CONTROLECARTAO, NUMEROPARCELA, DATAREPASSE, "
                "VALORPARCELA, VALORRECEBER, VALOREMABERTO) values (102, 10, 2, '2026-04-30', 100, 97, 97)"_s);
        const auto lote = [&](int pk, const char* data, const char* valor) {
            Executa(u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, LANCAMENTO, DEBITOCREDITO, "
                    "DATAEMISSAO, VALOR, DESCRICAOHISTORICO) values (%1, 1, 71, %1, 'C', '%2', %3, 'REPASSE')"_s
                        .arg(pk)
                        .arg(QLatin1String(data), QLatin1String(valor)));
            Executa(u"insert into RECEBIMENTOPARCCONTROLECARTAO (PK, FK_MOVTOCONTACORRENTE, "
                    "FK_PARCELASCONTROLECARTAO, VALORRECEBIDO) values (%1, %1, 101, %2)"_s.arg(pk)
                        .arg(QLatin1String(valor)));
        };
        lote(7101, "2026-04-01", "30");
        lote(7102, "2026-04-05", "67");
    }
};

TEST_F(ConsultaCartaoTeste, SelecaoPassaOsFiltrosEConsultaMostraAsParcelas) {
    TSelConControleCartao sel(nullptr);
    sel.show();
    TFiltroConControleCartao f = sel.Filtro();
    EXPECT_EQ(f.PkAdm, 0);
    EXPECT_EQ(f.Ordenacao, u"Venda"_s);
    EXPECT_EQ(f.IncluiQuitados, u"S"_s);
    EXPECT_EQ(f.CartaoCredito, u"S"_s);
    EXPECT_EQ(f.CartaoDebito, u"S"_s);
    EXPECT_EQ(f.EmissaoInicial, DataVazia);
    Fotografa(&sel, u"SelConControleCartao"_s);

    sel.CkCartaoCredito->setChecked(false);
    sel.CkCartaoDebito->setChecked(false);
    {
        TConControleCartao con(nullptr, sel.Filtro());
        con.MontaConsultaCartao();
        EXPECT_TRUE(con.cdsTempCartoes()->IsEmpty());
    }
    sel.CkCartaoCredito->setChecked(true);
    TConControleCartao con(nullptr, sel.Filtro());
    con.show(); // the query runs behind the wait box when the form shows
    EXPECT_TRUE(QTest::qWaitFor([&] { return !con.cdsTempCartoes()->IsEmpty(); }, 240000));
    ASSERT_EQ(Exibidas(*con.cdsTempCartoes()),
              (QStringList{u"10/1 1/2 30 -"_s, u"10/1 - 67 0"_s, u"10/2 2/2 - 97"_s}))
        << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(con.EdTotalRecebido->text(), u"97,00"_s);
    EXPECT_EQ(con.EdTotalEmAberto->text(), u"97,00"_s);
    EXPECT_EQ(con.EdTotalEmAberto->palette().color(QPalette::Text), QColor(Qt::red));
    // the register opens on the sale under the cursor
    QVariantList aberta;
    RegistraAbertura(u"AbreCadControleCartaoCredito"_s, [&](QWidget*, const QVariantList& a) {
        aberta = a;
        return QVariant();
    });
    con.cdsTempCartoes()->Last();
    con.AbreControleCartao();
    RemoveAbertura(u"AbreCadControleCartaoCredito"_s);
    EXPECT_EQ(aberta, (QVariantList{10}));
    Fotografa(&con, u"ConControleCartao"_s);
}

} // namespace
