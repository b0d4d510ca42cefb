/*
 * Drives the fixed-expense form and its report selection through their widgets and dataset, then
 * checks what reaches the DESPESASFIXAS table or the report executor. A form test opens the form
 * with Abre, clicks BotaoInclue to start a record and sets fields on cds(), so the form's
 * reactions to a field change run as they would for a user. Messages shown along the way collect
 * in Textos, which the tests read for refusals and print when a save fails. The report test swaps
 * the global executor for one that records its calls, and has to put it back before it ends.
 */
#include "FixtureOrdensDespesas.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "payables/FCadDespesasFixas.h"
#include "payables/FSelRelDespesasFixas.h"
#include "payables/FSelRelFinanceiroBase.h"

using namespace Qt::StringLiterals;

namespace {

class DespesasFixas : public OrdensDespesasTeste {
protected:
    // The checks here are EXPECT and not ASSERT because a fatal assertion needs a void function
    // and this one returns the form. A failed Inicializa is therefore reported while the test goes
    // on.
    std::unique_ptr<TCadDespesasFixas> Abre(int pk = 0) {
        auto f = std::make_unique<TCadDespesasFixas>(nullptr);
        EXPECT_TRUE(f->Inicializa(pk));
        // one record per insert: the saved row stays on screen
        f->ToolBar->InclusaoEmLote = false;
        f->show();
        return f;
    }
    // Writes a model straight to the table, past the form's validations, so that the table's own
    // keys can be tested too. Company 3 gets supplier 103 and the others 100. An empty identifier
    // is stored as null, not as an empty string. Modelo(811, 20, 1, "ALG") gives code 20 with the
    // history 'MODELO 20'.
    void Modelo(int pk, int codigo, int empresa = 1, const QString& identificador = {}) {
        Executa(u"insert into DESPESASFIXAS (PK, FK_EMPRESAS, FK_ENTIDADES, CODIGO, DESCRICAOHISTORICO, VALOR, "
                "VALORFIXO, MESESPARAMEDIA, DIAVENCIMENTO, QUANDOFERIADO, QTDEMESESCOBRANCA, IDENTIFICADOR) values "
                "(%1, %2, %3, %4, 'MODELO %4', 10, 'S', 0, 10, 'P', 1, %5)"_s.arg(pk)
                    .arg(empresa)
                    .arg(empresa == 3 ? 103 : 100)
                    .arg(codigo)
                    .arg(identificador.isEmpty() ? u"null"_s : u"'"_s + identificador + u"'"_s));
    }
};

TEST_F(DespesasFixas, NovoModeloComOsPadroesEFixoZeraMeses) {
    auto f = Abre();
    f->ToolBar->BotaoInclue->Click();
    // Estado is 1 while a record is being inserted and goes back to 0 once the save succeeds.
    ASSERT_EQ(f->ToolBar->Estado, 1);
    TCvClientDataSet& ds = *f->cds();
    EXPECT_EQ(ds.FieldByName(u"FK_EMPRESAS")->AsInteger(), 1);
    EXPECT_EQ(ds.FieldByName(u"VALORFIXO")->AsString(), u"S"_s);
    EXPECT_EQ(ds.FieldByName(u"QUANDOFERIADO")->AsString(), u"P"_s);
    EXPECT_EQ(ds.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->AsInteger(), 6);
    EXPECT_EQ(ds.FieldByName(u"QTDEMESESCOBRANCA")->AsInteger(), 1);
    // The default is 3 even though the value starts as fixed. The months go to 0 when VALORFIXO
    // changes to S, not when the record is created, which is why the test goes through N first.
    EXPECT_EQ(ds.FieldByName(u"MESESPARAMEDIA")->AsInteger(), 3);
    EXPECT_FALSE(f->DBENMesesMedia->isEnabled());
    // variable with months typed, then back to fixed: the months go to 0
    ds.FieldByName(u"VALORFIXO")->SetAsString(u"N"_s);
    EXPECT_TRUE(f->DBENMesesMedia->isEnabled());
    ds.FieldByName(u"MESESPARAMEDIA")->SetAsInteger(5);
    ds.FieldByName(u"VALORFIXO")->SetAsString(u"S"_s);
    EXPECT_EQ(ds.FieldByName(u"MESESPARAMEDIA")->AsInteger(), 0);
    EXPECT_FALSE(f->DBENMesesMedia->isEnabled());

    ds.FieldByName(u"CODIGO")->SetAsInteger(15);
    ds.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
    // The supplier's name was not typed: setting the key 100 fills it in.
    EXPECT_EQ(ds.FieldByName(u"NOMEFORNECEDOR")->AsString(), u"ACME LTDA"_s);
    ds.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(u"ALUGUEL"_s);
    ds.FieldByName(u"DIAVENCIMENTO")->SetAsInteger(31);
    ds.FieldByName(u"VALOR")->SetAsCurrency(Rs("1500.00"));
    // Confirms that the bound edit follows the dataset before the save. It is fatal because the
    // query below finds the row by this history.
    ASSERT_EQ(f->DbECHistorico->text(), u"ALUGUEL"_s);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString() << " / " << Vazios(f.get());
    // Joining with || gives null as soon as one column is null, so the one comparison also proves
    // that the seven columns were filled. Day 31 is stored as typed.
    EXPECT_EQ(Texto(u"select VALORFIXO || '|' || MESESPARAMEDIA || '|' || DIAVENCIMENTO || '|' || QUANDOFERIADO || "
                    "'|' || QTDEMESESCOBRANCA || '|' || FK_TIPOPAGAMENTORECEBIMENTO || '|' || VALOR from "
                    "DESPESASFIXAS where DESCRICAOHISTORICO = 'ALUGUEL'"_s),
              u"S|0|31|P|1|6|1500.00"_s);
    Fotografa(f.get(), u"DespesasFixas"_s);
}

// A history that names an area and an area table fills the area and empties the table; its cost-
// centre table and class come along; the text becomes the history text.
TEST_F(DespesasFixas, HistoricoPreencheOsCamposEAreaExcluiTabela) {
    Nivel(201, 1, u"N1"_s);
    Area(211, 1, u"ADM"_s, 201, 0);
    Executa(u"insert into RATEIOAREASEMPRESA (PK, FK_GRUPOEMPRESAS, CODIGO, DESCRICAO) values (221, 10, 1, 'AREAS')"_s);
    // The history carries both an area (211) and an area table (221), which exclude each other in
    // the form, so applying it has to settle the conflict.
    Executa(u"insert into HISTORICO (PK, FK_GRUPOEMPRESAS, CODIGOHISTORICO, DESCRICAO, FK_CLASSFINANCEIRA, "
            "FK_AREASEMPRESA, FK_RATEIOAREASEMPRESA, FK_RATEIOCENTROCUSTO) values (231, 10, 1, 'ALUGUEL DA SEDE', "
            "301, 211, 221, 451)"_s);
    auto f = Abre();
    f->ToolBar->BotaoInclue->Click();
    TCvClientDataSet& ds = *f->cds();
    // Set before the history is chosen, so the null expected further down proves that a filled
    // table was emptied and not just left blank.
    ds.FieldByName(u"FK_RATEIOAREASEMPRESA")->SetAsInteger(221);
    ds.FieldByName(u"FK_HISTORICOS")->SetAsInteger(231);
    EXPECT_EQ(ds.FieldByName(u"DESCRICAOHISTORICO")->AsString(), u"ALUGUEL DA SEDE"_s);
    EXPECT_EQ(ds.FieldByName(u"FK_CLASSFINANCEIRA")->AsInteger(), 301);
    EXPECT_EQ(ds.FieldByName(u"FK_AREASEMPRESA")->AsInteger(), 211);
    EXPECT_TRUE(ds.FieldByName(u"FK_RATEIOAREASEMPRESA")->IsNull());
    EXPECT_FALSE(f->DbLCBRateioAreas->EditEnabled());
    EXPECT_EQ(ds.FieldByName(u"FK_RATEIOCENTROCUSTO")->AsInteger(), 451);
    EXPECT_TRUE(f->DbLCBRateioCentroCusto->EditEnabled());
    // a cost centre excludes the cost-centre table
    ds.FieldByName(u"FK_CENTROCUSTO")->SetAsInteger(401);
    EXPECT_TRUE(ds.FieldByName(u"FK_RATEIOCENTROCUSTO")->IsNull());
    EXPECT_FALSE(f->DbLCBRateioCentroCusto->EditEnabled());
}

// Code and identifier are unique within the company (another company may repeat them); the due
// day is a day of a month, refused without a message otherwise; a group class is refused.
TEST_F(DespesasFixas, ValidacoesNaOrdemDoFormulario) {
    // The form works in company 1. Code 20 and ALG belong to that company and must collide, while
    // code 30 and LUZ belong to company 3 and must pass.
    Modelo(811, 20, 1, u"ALG"_s);
    Modelo(812, 30, 3, u"LUZ"_s);
    auto f = Abre();
    f->ToolBar->BotaoInclue->Click();
    TCvClientDataSet& ds = *f->cds();
    // A null mensagem means that the case must stay silent, whether the value is accepted or
    // refused.
    struct Case {
        const char16_t* campo;
        QVariant valor;
        bool valido;
        const char16_t* mensagem;
    };
    // The days 0 and 32 sit just outside the accepted range, 1 and 31 on its edges. Class 300 is a
    // group and 301 is not.
    const Case cases[] = {
        {u"CODIGO", 20, false, u"Código já existe"},       {u"CODIGO", 30, true, nullptr},
        {u"IDENTIFICADOR", u"ALG"_s, false, u"Identificador já existe"},
        {u"IDENTIFICADOR", u"LUZ"_s, true, nullptr},        {u"IDENTIFICADOR", QString(), true, nullptr},
        {u"DIAVENCIMENTO", 0, false, nullptr},              {u"DIAVENCIMENTO", 32, false, nullptr},
        {u"DIAVENCIMENTO", 31, true, nullptr},              {u"DIAVENCIMENTO", 1, true, nullptr},
        {u"FK_CLASSFINANCEIRA", 300, false, u"Lançamento não permitido em título de grupo."},
        {u"FK_CLASSFINANCEIRA", 301, true, nullptr},
    };
    // The cases share one record in insertion, which is not saved. Textos is emptied before the
    // field is set, so a message raised by the assignment counts as well as one from the
    // validator, but none is left over from the case before.
    for (const Case& c : cases) {
        Textos.clear();
        const QString campo = QString::fromUtf16(c.campo);
        TField* fld = ds.FieldByName(campo);
        // The variant's type picks the setter: text goes in as a string, an empty text clears the
        // field to null and numbers go in as integers.
        if (c.valor.typeId() == QMetaType::QString) {
            if (c.valor.toString().isEmpty())
                fld->Clear();
            else
                fld->SetAsString(c.valor.toString());
        } else {
            fld->SetAsInteger(c.valor.toInt());
        }
        // Starts as false, so a case for a field without a validator below fails if it expects
        // acceptance.
        bool valido = false;
        if (campo == u"CODIGO"_s) valido = f->CodigoValido();
        if (campo == u"IDENTIFICADOR"_s) valido = f->IdentificadorValido();
        if (campo == u"DIAVENCIMENTO"_s) valido = f->DiaValido();
        if (campo == u"FK_CLASSFINANCEIRA"_s) valido = f->ClasseValida();
        EXPECT_EQ(valido, c.valido) << campo.toStdString() << " " << c.valor.toString().toStdString();
        if (c.mensagem)
            EXPECT_TRUE(Textos.contains(QString::fromUtf16(c.mensagem))) << campo.toStdString();
        else
            EXPECT_TRUE(Textos.isEmpty()) << campo.toStdString();
    }
    // the database refuses a repeated code within the company
    EXPECT_ANY_THROW(Modelo(813, 20));
    // Code 20 is repeated here under company 3, which has just code 30, so the insert goes
    // through.
    EXPECT_NO_THROW(Modelo(814, 20, 3));
}

// The report's parameters are integers and dates built by the form: the codes of the rows chosen,
// the empty dates as 30.12.1899.
TEST_F(DespesasFixas, RelatorioComCodigosEDatasDaSelecao) {
    // The keys 821 and 822 differ from the codes 4 and 9, so a key passed in place of a code would
    // show up in the title and the parameters.
    Modelo(821, 4);
    Modelo(822, 9);
    struct Chamada {
        int layout;
        QString titulo;
        QStringList parametros;
    };
    std::vector<Chamada> chamadas;
    // The executor keeps a reference to the local chamadas, so it must not stay installed after
    // this test returns.
    DefineExecutorRelFinanceiro([&chamadas](QObject*, int pk, const QString& t, const QStringList& p,
                                            const QHash<QString, TTipoValorSql>&, bool) {
        chamadas.push_back({pk, t, p});
    });
    TSelRelDespesasFixas f(nullptr);
    f.show();
    f.DBLCBDespesaInicial->AtribuiChave(821);
    f.DBLCBDespesaFinal->AtribuiChave(822);
    f.DBLCBFornecedorInicial->AtribuiChave(100);
    f.DBLCBFornecedorFinal->AtribuiChave(101);
    f.EDFimVigenciaFinal->SetAsDate(EncodeDate(2026, 12, 31));
    const bool impresso = f.Imprime();
    // Restored before the first fatal assertion, since a failing ASSERT leaves the test at once
    // and would skip it.
    DefineExecutorRelFinanceiro(nullptr);
    ASSERT_TRUE(impresso) << Textos.join(u" | "_s).toStdString();
    ASSERT_EQ(chamadas.size(), 1u);
    EXPECT_EQ(chamadas[0].layout, 1000000048);
    EXPECT_EQ(chamadas[0].titulo, u"Relação de Despesas Fixas - Codigos de:4 ate:9"_s);
    // The list comparison checks the order as well as the text. Integers go unquoted and dates
    // quoted as day.month.year; the single date chosen, 2026-12-31, becomes '31.12.2026'.
    EXPECT_EQ(chamadas[0].parametros,
              (QStringList{u"FK_Empresas=1"_s, u"CodigoInicial=4"_s, u"CodigoFinal=9"_s,
                           u"CodigoEntidadeInicial=100"_s, u"CodigoEntidadeFinal=101"_s,
                           u"DataInicialInicioVigencia='30.12.1899'"_s, u"DataFinalInicioVigencia='30.12.1899'"_s,
                           u"DataInicialFimVigencia='30.12.1899'"_s, u"DataFinalFimVigencia='31.12.2026'"_s}));
}

} // namespace
