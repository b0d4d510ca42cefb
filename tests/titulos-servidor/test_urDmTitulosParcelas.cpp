// The modules of títulos and instalments through the host in-process: a título saved with its
// nested instalments and apportionment, the lists of open instalments, of instalments to cancel,
// to approve and of generated expenses, the reimbursement calculation, and the providers that
// run inside the transaction the client opened for a título.
#include "ApoioTitulos.h"
#include "platform/core/Exceptions.h"
#include "platform/remote/CodigoDataRequest.h"
#include "tests/server/casos/ServerTestSupport.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace apoiotitulos;
using cenario::TCenarioEmpresas;

namespace {

class ModulosTitulos : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        c_ = new TCenarioEmpresas();
        TDados d(*c_);
        d.Cadastros();
    }
    static void TearDownTestSuite() {
        delete c_;
        c_ = nullptr;
    }
    TCenarioEmpresas& C() { return *c_; }
    TDados D() { return TDados(*c_); }
    static TCenarioEmpresas* c_;
};

TCenarioEmpresas* ModulosTitulos::c_ = nullptr;

const QDate kEmissao(2026, 3, 2);

TEST_F(ModulosTitulos, APayableTituloIsSavedWithItsTwoInstalmentsAndApportionment) {
    C().Executa(u"insert into CENTROCUSTO (PK, FK_EMPRESAS, CODIGOCENTROCUSTO, DESCRICAO) values (7, 1, '01', 'ADM')"_s);
    auto s = C().EntraMaria(u"DmCadTitulosPagar"_s, u"dspCadTitulosPagar"_s);
    TClientDataSet ds(u"cdsTitulos"_s);
    Abre(*s->prov, ds, {{u"PK", -1}, {u"FK_EMPRESAS", 1}, {u"sLctoSimplificado", u"N"_s}});
    ASSERT_EQ(ds.RecordCount(), 0);
    TClientDataSet parcelas(u"cdsParcelas"_s);
    parcelas.SetDataSetField(ds.FieldByName(u"QParcTitulosPagar"));
    TClientDataSet centros(u"cdsCentros"_s);
    centros.SetDataSetField(ds.FieldByName(u"QApropriacaoCentroCusto"));
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(1000);
    ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
    ds.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
    ds.FieldByName(u"FK_TIPODOCUMENTO")->SetAsInteger(1);
    ds.FieldByName(u"PAGARRECEBER")->SetAsString(u"P"_s);
    ds.FieldByName(u"LCTOSIMPLIFICADO")->SetAsString(u"N"_s);
    ds.FieldByName(u"DOCUMENTO")->SetAsString(u"NF 77"_s);
    ds.FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(kEmissao));
    ds.FieldByName(u"VALORORIGINAL")->SetAsCurrency(Currency::FromString(u"1000.01").value());
    ds.FieldByName(u"VALORTOTAL")->SetAsCurrency(Currency::FromString(u"1000.01").value());
    ds.FieldByName(u"QUANTIDADEPARCELAS")->SetAsInteger(2);
    ds.Post();
    struct Parc {
        int pk, numero;
        QDate vencimento;
        const char16_t* valor;
    };
    const Parc ps[] = {{1001, 1, QDate(2026, 4, 2), u"500.01"}, {1002, 2, QDate(2026, 5, 2), u"500.00"}};
    for (const Parc& p : ps) {
        parcelas.Append();
        parcelas.FieldByName(u"PK")->SetAsInteger(p.pk);
        parcelas.FieldByName(u"FK_TITULOPAGARRECEBER")->SetAsInteger(1000);
        parcelas.FieldByName(u"NUMERODAPARCELA")->SetAsInteger(p.numero);
        parcelas.FieldByName(u"DOCUMENTOPARCELA")->SetAsString(u"NF 77/%1"_s.arg(p.numero));
        parcelas.FieldByName(u"DATAVENCIMENTO")->SetAsDateTime(FromQDate(p.vencimento));
        parcelas.FieldByName(u"VALORPARCELA")->SetAsCurrency(Currency::FromString(p.valor).value());
        parcelas.FieldByName(u"VALORTOTAL")->SetAsCurrency(Currency::FromString(p.valor).value());
        // A client that claims the instalment is already paid does not make it so.
        parcelas.FieldByName(u"VALOREMABERTOPARCELA")->SetAsCurrency(Currency(0));
        parcelas.FieldByName(u"APROVADO")->SetAsString(u"N"_s);
        parcelas.Post();
    }
    centros.Append();
    centros.FieldByName(u"PK")->SetAsInteger(1003);
    centros.FieldByName(u"FK_TITULOPAGARRECEBER")->SetAsInteger(1000);
    centros.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
    centros.FieldByName(u"FK_CENTROCUSTO")->SetAsInteger(7);
    centros.FieldByName(u"PERCENTUAL")->SetAsFloat(100);
    centros.FieldByName(u"VALOR")->SetAsCurrency(Currency::FromString(u"1000.01").value());
    centros.Post();
    ASSERT_EQ(ds.ApplyUpdates(0), 0);

    EXPECT_EQ(C().Conta(u"select count(*) from PARCPAGARRECEBER where FK_TITULOPAGARRECEBER = 1000"_s), 2);
    // Open for their whole totals: 500.01 and 500.00.
    EXPECT_EQ(C().Conta(u"select sum(VALOREMABERTOPARCELA * 100) from PARCPAGARRECEBER\n"
                        "where FK_TITULOPAGARRECEBER = 1000"_s),
              100001);
    EXPECT_EQ(C().Conta(u"select count(*) from APROPRIACAOCENTROCUSTO where FK_TITULOPAGARRECEBER = 1000"_s), 1);

    // Read back: instalments with their current status, the cost centre with its code.
    Abre(*s->prov, ds, {{u"PK", 1000}, {u"FK_EMPRESAS", 1}, {u"sLctoSimplificado", u"N"_s}});
    ASSERT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName(u"NOMEFORNECEDOR")->AsString(), u"ACME LTDA"_s);
    EXPECT_EQ(ds.FieldByName(u"TIPODOCUMENTO")->AsString(), u"DUPLICATA"_s);
    TClientDataSet lidas(u"cdsParcelas"_s);
    lidas.SetDataSetField(ds.FieldByName(u"QParcTitulosPagar"));
    EXPECT_EQ(Coluna(lidas), (QList<int>{1001, 1002}));
    EXPECT_EQ(Coluna(lidas, u"FK_STATUS"_s), (QList<int>{1, 1}));
    lidas.First();
    EXPECT_EQ(lidas.FieldByName(u"STATUSATUAL")->AsString(), u"Em Aberto"_s);
    TClientDataSet centrosLidos(u"cdsCentros"_s);
    centrosLidos.SetDataSetField(ds.FieldByName(u"QApropriacaoCentroCusto"));
    EXPECT_EQ(centrosLidos.FieldByName(u"DESCRICAOCENTROCUSTO")->AsString(), u"ADM"_s);

    // Changing an unsettled instalment's total moves its open value with it.
    lidas.First();
    lidas.Edit();
    lidas.FieldByName(u"VALORTOTAL")->SetAsCurrency(Currency::FromString(u"600.00").value());
    lidas.FieldByName(u"VALOREMABERTOPARCELA")->SetAsCurrency(Currency(1));
    lidas.Post();
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(C().Conta(u"select VALOREMABERTOPARCELA from PARCPAGARRECEBER where PK = 1001"_s), 600);

    // Another company's títulos are not hers to read.
    try {
        Abre(*s->prov, ds, {{u"PK", 0}, {u"FK_EMPRESAS", 3}, {u"sLctoSimplificado", u"N"_s}});
        ADD_FAILURE() << "leu a empresa 3";
    } catch (const ERemoteError& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf16(cenario::kMariaSemDireito));
    }
}

TEST_F(ModulosTitulos, OpenInstalmentsFollowRefreshNumberAndLaterOnes) {
    // Título 1100 with instalments 1 to 5; the third is cancelled, the fifth lost.
    D().Titulo(1100, 1, "R", kEmissao);
    for (int n = 1; n <= 5; ++n)
        D().Parcela(1100 + n, 1100, n, QDate(2026, 3 + n, 10), u"100"_s);
    D().Ocorrencia(91103, 1103, 8, QDate(2026, 3, 5));
    D().Ocorrencia(91105, 1105, 9, QDate(2026, 3, 5));
    auto s = C().EntraMaria(u"DmCadTitulosReceber"_s, u"dspParcelasEmAberto"_s);
    struct Case {
        const char16_t* refresh;
        int numero;
        const char16_t* posteriores;
        QList<int> esperado;
    };
    const Case cases[] = {
        {u"S", 2, u"S", {1101, 1102, 1103, 1104, 1105}}, // every instalment
        {u"N", 2, u"S", {1104}},                         // open ones after the second
        {u"N", 2, u"N", {1101, 1104}},                   // open ones but the second
        {u"N", 0, u"S", {1101, 1102, 1104}},
        {u"N", 4, u"S", {}},
    };
    for (const Case& c : cases) {
        TClientDataSet ds(u"cdsParcelasEmAberto"_s);
        Abre(*s->prov, ds,
             {{u"iPkTitulo", 1100},
              {u"sRefresh", QString::fromUtf16(c.refresh)},
              {u"iNumeroParcela", c.numero},
              {u"sPosteriores", QString::fromUtf16(c.posteriores)}});
        EXPECT_EQ(Coluna(ds), c.esperado) << char(c.refresh[0]) << c.numero << char(c.posteriores[0]);
    }
    TClientDataSet ds(u"cdsParcelasEmAberto"_s);
    Abre(*s->prov, ds, {{u"iPkTitulo", 1100}, {u"sRefresh", u"S"_s}, {u"iNumeroParcela", 0}, {u"sPosteriores", u"N"_s}});
    ds.First();
    ds.Next();
    ds.Next();
    EXPECT_EQ(ds.FieldByName(u"DESCRICAOSTATUS")->AsString(), u"Cancelado"_s);
}

TEST_F(ModulosTitulos, CancellationListSelectsByStatus) {
    // One instalment per status: open, protested, renegotiated, cancelled, lost.
    D().Titulo(1200, 1, "P", kEmissao, 101);
    const int status[] = {1, 6, 7, 8, 9};
    for (int i = 0; i < 5; ++i) {
        D().Parcela(1201 + i, 1200, i + 1, QDate(2026, 4, 10), u"10"_s);
        if (status[i] != 1) D().Ocorrencia(91201 + i, 1201 + i, status[i], QDate(2026, 3, 6));
    }
    auto s = C().EntraMaria(u"DMCancelaTitulos"_s, u"dspCancelaTitulos"_s);
    struct Case {
        const char16_t* cancelados;
        QList<int> esperado;
    };
    const Case cases[] = {
        {u"T", {1201, 1202, 1204}},
        {u"S", {1204}},
        {u"N", {1201, 1202}},
    };
    for (const Case& c : cases) {
        TClientDataSet ds(u"cdsTitulos"_s);
        Abre(*s->prov, ds,
             {{u"iFk_Empresas", 1},
              {u"sPagarReceber", u"P"_s},
              {u"dEmissaoInicial", QDate(1899, 12, 30)},
              {u"dEmissaoFinal", QDate(1899, 12, 30)},
              {u"iPkEntidades", 101},
              {u"dVctoInicial", QDate(1899, 12, 30)},
              {u"dVctoFinal", QDate(1899, 12, 30)},
              {u"iFK_TipoPagto", 0},
              {u"iFK_Conta", 0},
              {u"sCancelados", QString::fromUtf16(c.cancelados)}});
        EXPECT_EQ(Coluna(ds), c.esperado) << char(c.cancelados[0]);
    }

    // Reinstating deletes the cancellation occurrence, cancelling writes one.
    TClientDataSet ds(u"cdsTitulos"_s);
    Abre(*s->prov, ds,
         {{u"iFk_Empresas", 1},
          {u"sPagarReceber", u"P"_s},
          {u"dEmissaoInicial", kEmissao},
          {u"dEmissaoFinal", kEmissao},
          {u"iPkEntidades", 0},
          {u"dVctoInicial", QDate(2026, 4, 5)},
          {u"dVctoFinal", QDate(2026, 4, 30)},
          {u"iFK_TipoPagto", 0},
          {u"iFK_Conta", 0},
          {u"sCancelados", u"T"_s}});
    ASSERT_EQ(Coluna(ds), (QList<int>{1201, 1202, 1204}));
    TClientDataSet historico(u"cdsHistorico"_s);
    historico.SetDataSetField(ds.FieldByName(u"QHistorico"));
    ds.Locate(u"PK"_s, 1204);
    ASSERT_EQ(historico.RecordCount(), 1);
    historico.Delete();
    ds.Locate(u"PK"_s, 1201);
    historico.Append();
    historico.FieldByName(u"PK")->SetAsInteger(91300);
    historico.FieldByName(u"FK_PARCPAGARRECEBER")->SetAsInteger(1201);
    historico.FieldByName(u"FK_STATUSPARCPAGARRECEBER")->SetAsInteger(8);
    historico.FieldByName(u"DATA")->SetAsDateTime(FromQDate(QDate(2026, 3, 7)));
    historico.Post();
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(C().Conta(u"select FK_STATUS from PROC_STATUSATUALPARCTITULO(1204)"_s), 1);
    EXPECT_EQ(C().Conta(u"select FK_STATUS from PROC_STATUSATUALPARCTITULO(1201)"_s), 8);
}

TEST_F(ModulosTitulos, ApprovalWritesOnlyTheApprovalAndTheAccount) {
    D().Titulo(1400, 1, "P", kEmissao);
    D().Parcela(1401, 1400, 1, QDate(2026, 6, 10), u"250"_s);
    D().Parcela(1402, 1400, 2, QDate(2026, 7, 10), u"250"_s);
    auto s = C().EntraMaria(u"DMAprovacaoTitulos"_s, u"dspAprovacaoTitulos"_s);
    TClientDataSet ds(u"cdsAprovacao"_s);
    const TParametros parametros = {{u"dVectoInicial", QDate(2026, 6, 1)},
                                    {u"dVectoFinal", QDate(2026, 7, 31)},
                                    {u"iFk_Empresas", 1},
                                    {u"cPagarReceber", u"P"_s},
                                    {u"iPkEntidades", 100}};
    Abre(*s->prov, ds, parametros);
    ASSERT_EQ(Coluna(ds), (QList<int>{1401, 1402}));
    ds.First();
    ds.Edit();
    ds.FieldByName(u"APROVADO")->SetAsString(u"S"_s);
    ds.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(2);
    // The grid is read only for these: a client that sends them anyway changes nothing.
    ds.FieldByName(u"VALORPARCELA")->SetAsCurrency(Currency(1));
    ds.FieldByName(u"DOCUMENTOPARCELA")->SetAsString(u"OUTRO"_s);
    ds.FieldByName(u"DATAVENCIMENTO")->SetAsDateTime(FromQDate(QDate(2030, 1, 1)));
    ds.Post();
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(C().Conta(u"select count(*) from PARCPAGARRECEBER where PK = 1401 and APROVADO = 'S'\n"
                        "  and FK_CONTACORRENTE = 2 and VALORPARCELA = 250 and DOCUMENTOPARCELA = 'P1401'\n"
                        "  and DATAVENCIMENTO = '2026-06-10'"_s),
              1);
    // An approved instalment leaves the list.
    Abre(*s->prov, ds, parametros);
    EXPECT_EQ(Coluna(ds), (QList<int>{1402}));
}

TEST_F(ModulosTitulos, ApprovalCannotReachAnotherCompanysInstalment) {
    D().Titulo(1450, 3, "P", kEmissao, 103);
    D().Parcela(1451, 1450, 1, QDate(2026, 6, 10), u"250"_s);
    const TParametros parametros = {{u"dVectoInicial", QDate(2026, 6, 1)},
                                    {u"dVectoFinal", QDate(2026, 6, 30)},
                                    {u"iFk_Empresas", 3},
                                    {u"cPagarReceber", u"P"_s},
                                    {u"iPkEntidades", 103}};
    auto maria = C().EntraMaria(u"DMAprovacaoTitulos"_s, u"dspAprovacaoTitulos"_s);
    TClientDataSet ds(u"cdsAprovacao"_s);
    EXPECT_THROW(Abre(*maria->prov, ds, parametros), ERemoteError);
    // The supervisor's change of that instalment, sent through her connection.
    auto chefe = C().EntraChefe(u"DMAprovacaoTitulos"_s, u"dspAprovacaoTitulos"_s);
    Abre(*chefe->prov, ds, parametros);
    ASSERT_EQ(Coluna(ds), (QList<int>{1451}));
    ds.Edit();
    ds.FieldByName(u"APROVADO")->SetAsString(u"S"_s);
    ds.Post();
    const TApplyResult r = maria->prov->ApplyUpdates(ds.Delta(), 0);
    ASSERT_EQ(r.ErrorCount, 1);
    EXPECT_EQ(r.Errors[0].Message, QString::fromUtf16(cenario::kMariaSemDireito));
    EXPECT_EQ(C().Conta(u"select count(*) from PARCPAGARRECEBER where PK = 1451 and APROVADO = 'S'"_s), 0);
}

TEST_F(ModulosTitulos, RemovingAReimbursementFromACalculationReleasesIt) {
    C().Executa(u"insert into APURACAOREEMBOLSOS (PK, FK_EMPRESAS, FK_ENTIDADES, CODIGO, DATA, VALOR)\n"
                "values (1500, 1, 100, 1, '2026-03-31', 30)"_s);
    for (int i = 1; i <= 3; ++i)
        C().Executa(u"insert into REEMBOLSOS (PK, FK_EMPRESAS, FK_ENTIDADES, CODIGO, DATA, VALOR, DEBITOCREDITO,\n"
                    "  FK_APURACAOREEMBOLSOS) values (%1, 1, 100, %1, '2026-03-10', 10, 'D', %2)"_s.arg(
                        QString::number(1500 + i), i < 3 ? u"1500"_s : u"null"_s));
    auto s = C().EntraMaria(u"DMCadApuracaoReembolsos"_s, u"dspApuracao"_s);
    TClientDataSet ds(u"cdsApuracao"_s);
    Abre(*s->prov, ds, {{u"TipoSelect", 3}, {u"PK", 1500}, {u"FK_Empresas", 1}});
    ASSERT_EQ(ds.RecordCount(), 1);
    TClientDataSet reembolsos(u"cdsReembolsos"_s);
    reembolsos.SetDataSetField(ds.FieldByName(u"QReembolsos"));
    ASSERT_EQ(Coluna(reembolsos), (QList<int>{1501, 1502}));
    reembolsos.Locate(u"PK"_s, 1501);
    reembolsos.Delete();
    // Adding the free reimbursement 1503 links it.
    reembolsos.Append();
    reembolsos.FieldByName(u"PK")->SetAsInteger(1503);
    reembolsos.FieldByName(u"FK_APURACAOREEMBOLSOS")->SetAsInteger(1500);
    reembolsos.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
    reembolsos.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
    reembolsos.Post();
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(C().Conta(u"select count(*) from REEMBOLSOS where PK between 1501 and 1503"_s), 3);
    EXPECT_EQ(C().Conta(u"select count(*) from REEMBOLSOS where PK = 1501 and FK_APURACAOREEMBOLSOS is null"_s), 1);
    EXPECT_EQ(C().Conta(u"select count(*) from REEMBOLSOS where PK in (1502, 1503)\n"
                        "  and FK_APURACAOREEMBOLSOS = 1500 and VALOR = 10 and CODIGO = PK"_s),
              2);
}

TEST_F(ModulosTitulos, GeneratedTitulosComeOncePerOpenInstalment) {
    C().Executa(u"insert into DESPESASFIXAS (PK, FK_EMPRESAS, FK_ENTIDADES, CODIGO, DESCRICAOHISTORICO, VALOR,\n"
                "  VALORFIXO, DIAVENCIMENTO) values (1600, 1, 100, 1, 'ALUGUEL', 900, 'S', 10)"_s);
    D().Titulo(1610, 1, "P", kEmissao, 100, u", FK_DESPESASFIXAS, DESPESAFIXACONFIRMADA"_s, u", 1600, 'N'"_s);
    D().Parcela(1611, 1610, 1, QDate(2026, 4, 10), u"300"_s);
    D().Parcela(1612, 1610, 2, QDate(2026, 5, 10), u"300"_s);
    D().Parcela(1613, 1610, 3, QDate(2026, 6, 10), u"300"_s);
    D().Ocorrencia(91613, 1613, 8, QDate(2026, 3, 3));
    // A título of no template does not show.
    D().Titulo(1620, 1, "P", kEmissao);
    D().Parcela(1621, 1620, 1, QDate(2026, 4, 10), u"300"_s);
    auto s = C().EntraMaria(u"DmCadDespesasFixas"_s, u"dspTitulosGerados"_s);
    struct Case {
        QDate inicio, fim;
        const char16_t* confirmada;
        QList<int> vencimentos; // months of the rows' due dates
    };
    const QDate zero(1899, 12, 30);
    const Case cases[] = {
        {zero, zero, u"T", {4, 5}},
        {QDate(2026, 5, 1), zero, u"T", {5}},
        {zero, QDate(2026, 4, 30), u"N", {4}},
        {zero, zero, u"S", {}},
    };
    for (const Case& c : cases) {
        TClientDataSet ds(u"cdsTitulosGerados"_s);
        Abre(*s->prov, ds,
             {{u"iFK_Empresas", 1},
              {u"iFK_DespesaFixa", 0},
              {u"sValorFixo", u"T"_s},
              {u"iFK_Entidades", 0},
              {u"sDespesaFixaConfirmada", QString::fromUtf16(c.confirmada)},
              {u"DataVencInicial", c.inicio},
              {u"DataVencFinal", c.fim}});
        QList<int> meses;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            EXPECT_EQ(ds.FieldByName(u"PK")->AsInteger(), 1610);
            meses.append(ToQDate(ds.FieldByName(u"DATAVENCIMENTO")->AsDateTime()).month());
        }
        EXPECT_EQ(meses, c.vencimentos) << c.inicio.toString().toStdString() << char(c.confirmada[0]);
    }
}

} // namespace
