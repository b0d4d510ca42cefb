// The boleto modules through the host in-process: which instalments each provider offers as a
// boleto moves through its statuses, the draw of nosso número inside the client's transaction
// with a second station waiting on the wallet's sequence, the numbers compared by value, the
// return's writers in one transaction, and the graphic printing's data with its e-mails.
#include "ApoioBoletos.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "server/urDmBoletos.h"

#include <chrono>
#include <functional>
#include <future>
#include <vector>

using namespace Qt::StringLiterals;
using namespace apoioboletos;

namespace {

class ModulosBoletos : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        c_ = new TCenarioEmpresas();
        Cadastros(*c_);
    }
    static void TearDownTestSuite() {
        delete c_;
        c_ = nullptr;
    }
    TCenarioEmpresas& C() { return *c_; }
    static TCenarioEmpresas* c_;
};

TCenarioEmpresas* ModulosBoletos::c_ = nullptr;

// The instalments a provider offers for company 1 and entity `entidade`, by key.
QList<int> Oferecidas(TRemoteDataProvider& prov, int entidade) {
    TClientDataSet ds(u"cdsParcelas"_s);
    Abre(prov, ds,
         {{u"iFk_Empresas", 1},
          {u"iFK_TituloReceber", 0},
          {u"iFK_Entidades", entidade},
          {u"iFK_GrupoClientes", 0},
          {u"dEmissaoInicial", kZero},
          {u"dEmissaoFinal", kZero},
          {u"dVctoInicial", kZero},
          {u"dVctoFinal", kZero}});
    return Coluna(ds);
}

// The boletos printable for company 1 between two numbers (texts), by nosso número.
QStringList Impressos(TRemoteDataProvider& prov, const QString& inicial, const QString& final,
                      int carteira = 0) {
    TClientDataSet ds(u"cdsBoletos"_s);
    Abre(prov, ds,
         {{u"iFK_Empresas", 1},
          {u"iFK_Carteira", carteira},
          {u"iNumeroInicial", inicial},
          {u"iNumeroFinal", final},
          {u"iFK_Entidades", 0},
          {u"iFK_GrupoClientes", 0},
          {u"dEmissaoInicial", kZero},
          {u"dEmissaoFinal", kZero},
          {u"dVctoInicial", kZero},
          {u"dVctoFinal", kZero}});
    QStringList l;
    for (ds.First(); !ds.Eof(); ds.Next())
        l << ds.FieldByName(u"NOSSONUMERO")->AsString();
    return l;
}

QList<int> ParaRetorno(TRemoteDataProvider& prov, int conta) {
    TClientDataSet ds(u"cdsBoletosRetorno"_s);
    Abre(prov, ds, {{u"iFk_Empresas", 1}, {u"iFK_ContaCorrente", conta}});
    return Coluna(ds);
}

QList<int> ParaRemessa(TRemoteDataProvider& prov, int carteira, int conta) {
    TClientDataSet ds(u"cdsDadosTitulos"_s);
    Abre(prov, ds,
         {{u"iFK_Empresas", 1},
          {u"iFK_CarteirasContaCorrente", carteira},
          {u"iFK_ContaCorrente", conta},
          {u"dEmissaoInicial", kZero},
          {u"dEmissaoFinal", kZero},
          {u"dVencInicial", kZero},
          {u"dVencFinal", kZero}});
    return Coluna(ds);
}

qint64 Sorteia(TRemoteDataProvider& prov, int carteira) {
    TClientDataSet ds(u"cdsProxNumBoleto"_s);
    Abre(prov, ds, {{u"iPkCarteirasContaCorrente", carteira}});
    return ds.FieldByName(u"IRESULT")->AsLargeInt();
}

TEST_F(ModulosBoletos, EveryModuleAnswersWithItsProviders) {
    struct Case {
        const char16_t* modulo;
        QStringList provedores;
    };
    const Case cases[] = {
        {u"DmCadBoletos",
         {u"dspCadBoletos"_s, u"dspParcPagarReceber"_s, u"dspLoteBoletos"_s, u"dspBoletosEnvio"_s,
          u"dspBoletosRetorno"_s, u"dspBoletosFechadosRetorno"_s, u"dspRejeicoesCNAB"_s,
          u"dspCadBaixaTitulosReceber"_s, u"dspHistoricoTitulo"_s, u"dspMovtoContaCorrente"_s,
          u"dspProxNumBoleto"_s}},
        {u"DMEmissaoBoletosGrafico", {u"dspDadosEmitente"_s, u"dspBoletos"_s, u"dspEnvioEmailBoleto"_s}},
        {u"DMConfigArquivosCNAB",
         {u"dspConfigRemessaCNAB"_s, u"dspConfigRetornoCNAB"_s, u"dspDadosTitulos"_s,
          u"dspDadosTitulosPagar"_s, u"dspBancos"_s, u"dspTitulosABaixar"_s}},
        {u"DMCadTipoCobranca", {u"dspTipoCobranca"_s}},
        {u"DMEmailCobranca", {u"dspParcelasReceber"_s, u"dspEntidades"_s, u"dspEmpresas"_s}},
        {u"DmBloqueioClientes", {u"dspBloqueioClientes"_s}},
    };
    for (const Case& c : cases) {
        auto s = C().EntraMaria(QString::fromUtf16(c.modulo), c.provedores.first());
        QStringList nomes = s->modulo.AS_GetProviderNames();
        QStringList esperados = c.provedores;
        nomes.sort(Qt::CaseInsensitive);
        esperados.sort(Qt::CaseInsensitive);
        EXPECT_EQ(nomes, esperados) << QString::fromUtf16(c.modulo).toStdString();
    }
}

// An instalment whose boleto was rejected goes again to a bank that issues the boletos, and not
// to a new boleto; one whose boleto was cancelled gets a new boleto and is not sent.
TEST_F(ModulosBoletos, RejectedAndCancelledBoletosOfferTheirInstalmentsToOppositeLists) {
    ParcelaBoleto(C(), 1000, 1001, QDate(2026, 4, 10), u"100"_s, 101);
    ParcelaBoleto(C(), 1010, 1011, QDate(2026, 4, 11), u"100"_s, 101);
    ParcelaBoleto(C(), 1020, 1021, QDate(2026, 4, 12), u"100"_s, 101); // no boleto yet
    ParcelaBoleto(C(), 1030, 1031, QDate(2026, 4, 13), u"100"_s, 101); // a boleto just generated
    TDados(C()).Parcela(1022, 1020, 2, QDate(2026, 5, 12), u"50"_s);   // paid by another kind
    ParcelaBoleto(C(), 1040, 1041, QDate(2026, 4, 14), u"100"_s, 101); // a discounted bill
    TDados(C()).Ocorrencia(91041, 1041, 2, QDate(2026, 3, 5));
    ParcelaBoleto(C(), 1050, 1051, QDate(2026, 4, 16), u"100"_s, 101); // partly settled
    TDados(C()).Ocorrencia(91051, 1051, 10, QDate(2026, 3, 5));
    Boleto(C(), 1001, kCarteira31, u"1001"_s, 1001, 101);
    Status(C(), 1001, 1001, 4, 5);
    Boleto(C(), 1011, kCarteira31, u"1011"_s, 1011, 101);
    Status(C(), 1011, 1011, 5, 5);
    Boleto(C(), 1031, kCarteira31, u"1031"_s, 1031, 101);
    auto s = C().EntraMaria(u"DmCadBoletos"_s, u"dspParcPagarReceber"_s);
    auto envio = s->Provedor(u"dspBoletosEnvio"_s);
    EXPECT_EQ(Oferecidas(*s->prov, 101), (QList<int>{1011, 1021}));
    EXPECT_EQ(Oferecidas(*envio, 101), (QList<int>{1001, 1021, 1041}));
    // Neither a rejected nor a cancelled boleto is printed.
    auto g = C().EntraMaria(u"DMEmissaoBoletosGrafico"_s, u"dspBoletos"_s);
    const QStringList impressos = Impressos(*g->prov, u"1001"_s, u"1031"_s, kCarteira31);
    EXPECT_EQ(impressos, (QStringList{u"1031"_s}));
}

// A boleto moved through generated, in a file, rejected, in a file again and confirmed, as each
// provider sees it: a new boleto, the sending list, the printing, the return, the remittance data.
TEST_F(ModulosBoletos, ABoletoThroughItsStatusesAsEachProviderSeesIt) {
    ParcelaBoleto(C(), 1100, 1101, QDate(2026, 4, 20), u"100"_s, 100);
    Boleto(C(), 1101, kCarteira31, u"1101"_s, 1101);
    auto s = C().EntraMaria(u"DmCadBoletos"_s, u"dspCadBoletos"_s);
    auto novos = s->Provedor(u"dspParcPagarReceber"_s);
    auto envio = s->Provedor(u"dspBoletosEnvio"_s);
    auto retorno = s->Provedor(u"dspBoletosRetorno"_s);
    auto fechados = s->Provedor(u"dspBoletosFechadosRetorno"_s);
    auto g = C().EntraMaria(u"DMEmissaoBoletosGrafico"_s, u"dspBoletos"_s);
    auto r = C().EntraMaria(u"DMConfigArquivosCNAB"_s, u"dspDadosTitulos"_s);
    struct Case {
        int status; // 0: none written (generated)
        const char16_t* descricao;
        bool novo, enviar, imprime, noRetorno, naRemessa;
    };
    // a clerk's note ("Alterado") shows as the status it follows and closes nothing
    const Case cases[] = {
        {0, u"Boleto Gerado", false, false, true, true, true},
        {2, u"Arquivo Gerado", false, false, true, true, false},
        {4, u"Entrada Rejeitada", false, true, false, false, true},
        {2, u"Arquivo Gerado", false, false, true, true, false},
        {3, u"Entrada Confirmada", false, false, true, true, false},
        {6, u"Entrada Confirmada", false, false, true, true, false},
    };
    int dia = 1;
    for (const Case& c : cases) {
        if (c.status) Status(C(), 1100 + dia, 1101, c.status, dia);
        ++dia;
        const std::string passo = std::to_string(c.status);
        TClientDataSet ds(u"cdsBoletos"_s);
        Abre(*s->prov, ds, {{u"TipoSelect", 3}, {u"PK", 1101}, {u"FK_EMPRESAS", 1}});
        ASSERT_EQ(ds.RecordCount(), 1);
        EXPECT_EQ(ds.FieldByName(u"DESCRICAOSTATUS")->AsString(), QString::fromUtf16(c.descricao)) << passo;
        EXPECT_EQ(Oferecidas(*novos, 100).contains(1101), c.novo) << passo;
        EXPECT_EQ(Oferecidas(*envio, 100).contains(1101), c.enviar) << passo;
        EXPECT_EQ(Impressos(*g->prov, u"0"_s, u"0"_s).contains(u"1101"_s), c.imprime) << passo;
        EXPECT_EQ(ParaRetorno(*retorno, kConta21).contains(1101), c.noRetorno) << passo;
        // the closed ones, which a return line may name but never settle
        EXPECT_EQ(ParaRetorno(*fechados, kConta21).contains(1101), !c.noRetorno) << passo;
        EXPECT_EQ(ParaRemessa(*r->prov, kCarteira31, 0).contains(1101), c.naRemessa) << passo;
    }
}

// Bounds of nosso número are numbers written as text: "9" is below "10"; "0" is no bound; the
// register's first and last boletos are the lowest and the highest numbers.
TEST_F(ModulosBoletos, NumberBoundsAndNavigationCompareNossoNumeroByValue) {
    // Company 2's own boletos, on its own wallet.
    const char16_t* numeros[] = {u"3", u"5", u"9", u"10", u"012", u"100"};
    int pk = 1200;
    for (const char16_t* n : numeros)
        Boleto(C(), ++pk, kCarteira33, QString::fromUtf16(n), 0, 100, QDate(2026, 4, 10), 2);
    auto g = C().EntraMaria(u"DMEmissaoBoletosGrafico"_s, u"dspBoletos"_s);
    struct Case {
        const char16_t* inicial;
        const char16_t* final;
        QStringList esperado;
    };
    const Case cases[] = {
        {u"5", u"12", {u"5"_s, u"9"_s, u"10"_s, u"012"_s}},
        {u"0", u"9", {u"3"_s, u"5"_s, u"9"_s}},
        {u"10", u"0", {u"10"_s, u"012"_s, u"100"_s}},
        {u"0", u"0", {u"3"_s, u"5"_s, u"9"_s, u"10"_s, u"012"_s, u"100"_s}},
    };
    for (const Case& c : cases) {
        TClientDataSet ds(u"cdsBoletos"_s);
        Abre(*g->prov, ds,
             {{u"iFK_Empresas", 2},
              {u"iFK_Carteira", kCarteira33},
              {u"iNumeroInicial", QString::fromUtf16(c.inicial)},
              {u"iNumeroFinal", QString::fromUtf16(c.final)},
              {u"iFK_Entidades", 0},
              {u"iFK_GrupoClientes", 0},
              {u"dEmissaoInicial", kZero},
              {u"dEmissaoFinal", kZero},
              {u"dVctoInicial", kZero},
              {u"dVctoFinal", kZero}});
        QStringList l;
        for (ds.First(); !ds.Eof(); ds.Next())
            l << ds.FieldByName(u"NOSSONUMERO")->AsString();
        EXPECT_EQ(l, c.esperado) << QString::fromUtf16(c.inicial).toStdString();
    }
    auto s = C().EntraMaria(u"DmCadBoletos"_s, u"dspCadBoletos"_s);
    struct Navega {
        int tipo;
        QString esperado;
    };
    for (const Navega& n : {Navega{1, u"3"_s}, Navega{2, u"100"_s}}) {
        TClientDataSet ds(u"cdsBoletos"_s);
        Abre(*s->prov, ds, {{u"TipoSelect", n.tipo}, {u"PK", 0}, {u"FK_EMPRESAS", 2}});
        ASSERT_EQ(ds.RecordCount(), 1);
        EXPECT_EQ(ds.FieldByName(u"NOSSONUMERO")->AsString(), n.esperado);
    }
}

// Two stations draw from one wallet: the second waits on the first one's transaction; after its
// commit it gets the next number, after its rollback the same number.
TEST_F(ModulosBoletos, ASecondDrawWaitsForTheFirstTransaction) {
    struct Case {
        int carteira;
        int fim;
        qint64 primeiro, segundo;
        bool segundaEmTransacao = true; // else the second draw is its own, committed at once
    };
    const Case cases[] = {
        {kCarteira31, drCommit, 1, 2}, {kCarteira32, drRollBack, 1, 1}, {kCarteira31, drCommit, 3, 4, false}};
    for (const Case& c : cases) {
        auto a = C().EntraMaria(u"DmCadBoletos"_s, u"dspCadBoletos"_s);
        auto b = C().EntraChefe(u"DmCadBoletos"_s, u"dspCadBoletos"_s);
        auto proxA = a->Provedor(u"dspProxNumBoleto"_s);
        auto proxB = b->Provedor(u"dspProxNumBoleto"_s);
        a->prov->DataRequest(QVariant(int(drIniciaTransacao)));
        ASSERT_EQ(Sorteia(*proxA, c.carteira), c.primeiro);
        if (c.segundaEmTransacao) b->prov->DataRequest(QVariant(int(drIniciaTransacao)));
        auto segundo = std::async(std::launch::async, [&] { return Sorteia(*proxB, c.carteira); });
        EXPECT_EQ(segundo.wait_for(std::chrono::milliseconds(700)), std::future_status::timeout);
        a->prov->DataRequest(QVariant(c.fim));
        EXPECT_EQ(segundo.get(), c.segundo);
        if (c.segundaEmTransacao) b->prov->DataRequest(QVariant(int(drCommit)));
        EXPECT_EQ(C().Conta(u"select SEQUENCIA from CV_SEQUENCIA where FK_TIPOCADASTRO = 89\n"
                            "and DIFERENCIADOR = '%1'"_s.arg(c.carteira)),
                  c.segundo);
    }
}

// A station that keeps the wallet's sequence locked longer than the waits of a draw leaves the
// second station with the lock conflict, and nothing drawn.
TEST_F(ModulosBoletos, ADrawGivesUpWhenTheLockOutlastsItsWaits) {
    auto a = C().EntraMaria(u"DmCadBoletos"_s, u"dspCadBoletos"_s);
    auto b = C().EntraChefe(u"DmCadBoletos"_s, u"dspCadBoletos"_s);
    auto proxA = a->Provedor(u"dspProxNumBoleto"_s);
    auto proxB = b->Provedor(u"dspProxNumBoleto"_s);
    C().Executa(
        u"insert into CARTEIRASCONTACORRENTE (PK, FK_CONTACORRENTE, CODIGO, ATIVO) values (35, 22, 7, 'S')"_s);
    a->prov->DataRequest(QVariant(int(drIniciaTransacao)));
    ASSERT_EQ(Sorteia(*proxA, 35), 1);
    EXPECT_THROW(Sorteia(*proxB, 35), ERemoteError);
    a->prov->DataRequest(QVariant(int(drRollBack)));
    EXPECT_EQ(Sorteia(*proxB, 35), 1);
}

// A boleto refused by the database (a number repeated in its wallet) rolls the draw back with it:
// the next draw gives the same number.
TEST_F(ModulosBoletos, AFailedApplyGivesTheDrawnNumberBack) {
    auto s = C().EntraMaria(u"DmCadBoletos"_s, u"dspCadBoletos"_s);
    auto prox = s->Provedor(u"dspProxNumBoleto"_s);
    // Company 2's wallet, numbered from 40 on.
    C().Executa(u"update CARTEIRASCONTACORRENTE set NUMEROULTIMOBOLETO = '40' where PK = 33"_s);
    Boleto(C(), 1301, kCarteira33, u"41"_s, 0, 100, QDate(2026, 4, 10), 2);
    TClientDataSet ds(u"cdsBoletos"_s);
    Abre(*s->prov, ds, {{u"TipoSelect", 3}, {u"PK", -1}, {u"FK_EMPRESAS", 2}});
    s->prov->DataRequest(QVariant(int(drIniciaTransacao)));
    const qint64 numero = Sorteia(*prox, kCarteira33);
    EXPECT_EQ(numero, 41);
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(1302);
    ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(2);
    ds.FieldByName(u"FK_CARTEIRASCONTACORRENTE")->SetAsInteger(kCarteira33);
    ds.FieldByName(u"NOSSONUMERO")->SetAsString(QString::number(numero));
    ds.Post();
    EXPECT_EQ(ErroAplicacao(*s->prov, ds), u"O Nosso Número 41 já existe nesta carteira."_s);
    s->prov->DataRequest(QVariant(int(drRollBack)));
    s->prov->DataRequest(QVariant(int(drIniciaTransacao)));
    EXPECT_EQ(Sorteia(*prox, kCarteira33), 41);
    s->prov->DataRequest(QVariant(int(drRollBack)));
    // Without the client's transaction the draw is the read's own and stays drawn.
    EXPECT_EQ(Sorteia(*prox, kCarteira33), 41);
    EXPECT_EQ(Sorteia(*prox, kCarteira33), 42);
}

// A boleto written with its instalment and its first history row in the client's transaction,
// read back with both nested lists.
TEST_F(ModulosBoletos, ABoletoTravelsWithItsInstalmentsAndHistory) {
    ParcelaBoleto(C(), 1400, 1401, QDate(2026, 4, 30), u"250.75"_s);
    auto s = C().EntraMaria(u"DmCadBoletos"_s, u"dspCadBoletos"_s);
    auto prox = s->Provedor(u"dspProxNumBoleto"_s);
    TClientDataSet ds(u"cdsBoletos"_s), parcelas(u"cdsParcelas"_s), historico(u"cdsHistorico"_s);
    Abre(*s->prov, ds, {{u"TipoSelect", 3}, {u"PK", -1}, {u"FK_EMPRESAS", 1}});
    parcelas.SetDataSetField(ds.FieldByName(u"QBoletoParcPagarReceber"));
    historico.SetDataSetField(ds.FieldByName(u"QHistoricoBoleto"));
    s->prov->DataRequest(QVariant(int(drIniciaTransacao)));
    const qint64 numero = Sorteia(*prox, kCarteira32);
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(1401);
    ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
    ds.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
    ds.FieldByName(u"FK_CARTEIRASCONTACORRENTE")->SetAsInteger(kCarteira32);
    ds.FieldByName(u"NOSSONUMERO")->SetAsString(QString::number(numero));
    ds.FieldByName(u"DIGITOVERIFICADOR")->SetAsString(u"P1"_s);
    ds.FieldByName(u"VALOR")->SetAsCurrency(Currency::FromString(u"250.75"_s).value());
    ds.Post();
    parcelas.Append();
    parcelas.FieldByName(u"PK")->SetAsInteger(1401);
    parcelas.FieldByName(u"FK_BOLETOS")->SetAsInteger(1401);
    parcelas.FieldByName(u"FK_PARCPAGARRECEBER")->SetAsInteger(1401);
    parcelas.Post();
    historico.Append();
    historico.FieldByName(u"PK")->SetAsInteger(1401);
    historico.FieldByName(u"FK_BOLETOS")->SetAsInteger(1401);
    historico.FieldByName(u"FK_STATUSBOLETO")->SetAsInteger(1);
    historico.FieldByName(u"DATA")->SetAsDateTime(FromQDate(QDate(2026, 3, 2)));
    historico.Post();
    EXPECT_EQ(ErroAplicacao(*s->prov, ds), QString());
    s->prov->DataRequest(QVariant(int(drCommit)));

    TClientDataSet lido(u"cdsBoletos"_s), lidas(u"cdsParcelas"_s), lidos(u"cdsHistorico"_s);
    Abre(*s->prov, lido, {{u"TipoSelect", 3}, {u"PK", 1401}, {u"FK_EMPRESAS", 1}});
    lidas.SetDataSetField(lido.FieldByName(u"QBoletoParcPagarReceber"));
    lidos.SetDataSetField(lido.FieldByName(u"QHistoricoBoleto"));
    EXPECT_EQ(lido.FieldByName(u"NOMECLIENTE")->AsString(), u"ACME LTDA"_s);
    EXPECT_EQ(lido.FieldByName(u"CODIGOBANCO")->AsInteger(), 341);
    EXPECT_EQ(lido.FieldByName(u"CONTACORRENTE")->AsString(), u"1002"_s);
    EXPECT_EQ(lido.FieldByName(u"CODIGOCARTEIRA")->AsInteger(), 112);
    EXPECT_EQ(lido.FieldByName(u"DIGITOVERIFICADOR")->AsString(), u"P1"_s);
    EXPECT_EQ(lido.FieldByName(u"CODIGOSTATUS")->AsInteger(), 1);
    EXPECT_EQ(Coluna(lidas, u"FK_PARCPAGARRECEBER"_s), (QList<int>{1401}));
    EXPECT_EQ(lidas.FieldByName(u"DOCUMENTOPARCELA")->AsString(), u"P1401"_s);
    EXPECT_EQ(lidos.FieldByName(u"DESCRICAOSTATUS")->AsString(), u"Boleto Gerado"_s);
}

// A receivable settlement of account 21 by boleto, as the return writes it: one paid row settling
// instalment `parcela` (100,00) in full; the settlement and its row keyed `pk`, of return batch
// `lote` (0: none).
void BaixaDeRetorno(TClientDataSet& bx, TClientDataSet& pagas, int pk, int parcela, int lote = 0) {
    bx.Append();
    bx.FieldByName(u"PK")->SetAsInteger(pk);
    bx.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
    bx.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(kConta21);
    if (lote) bx.FieldByName(u"FK_LOTEBOLETOS")->SetAsInteger(lote);
    bx.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(6);
    bx.FieldByName(u"PAGARRECEBER")->SetAsString(u"R"_s);
    bx.FieldByName(u"DATABAIXA")->SetAsDateTime(FromQDate(QDate(2026, 3, 20)));
    bx.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(u"Recebimento de Boletos"_s);
    bx.FieldByName(u"VALORPAGOBAIXA")->SetAsCurrency(Currency(100));
    bx.FieldByName(u"SUPRIMEINSERTMVTOBANCO")->SetAsString(u"S"_s);
    bx.Post();
    pagas.Append();
    pagas.FieldByName(u"PK")->SetAsInteger(pk);
    pagas.FieldByName(u"FK_BAIXAPAGARRECEBER")->SetAsInteger(pk);
    pagas.FieldByName(u"FK_PARCELAPAGARRECEBER")->SetAsInteger(parcela);
    pagas.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
    for (const char16_t* valor : {u"VALORPARCELA", u"VALORPARCELAPAGO", u"VALORBAIXA"})
        pagas.FieldByName(QString::fromUtf16(valor))->SetAsCurrency(Currency(100));
    for (const char16_t* zero : {u"VALORJUROS", u"VALORMORA", u"VALORDESCONTO", u"VALORABATIMENTOS"})
        pagas.FieldByName(QString::fromUtf16(zero))->SetAsCurrency(Currency(0));
    pagas.FieldByName(u"BAIXATOTAL")->SetAsString(u"S"_s);
    pagas.Post();
}

// The return's five writers in one transaction of the client: the batch with its history, the
// boleto's received values, the settlement, the instalment's occurrence and the movements. A
// failure of the last rolls back the others; with all of them the settlement posts no second
// movement.
TEST_F(ModulosBoletos, TheReturnWritesAllOrNothing) {
    ParcelaBoleto(C(), 1500, 1501, QDate(2026, 4, 15), u"100"_s);
    Boleto(C(), 1501, kCarteira31, u"1501"_s, 1501);
    Status(C(), 1501, 1501, 2, 2);
    struct Case {
        bool falhaMovimento;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        auto s = C().EntraMaria(u"DmCadBoletos"_s, u"dspLoteBoletos"_s);
        auto boletos = s->Provedor(u"dspBoletosRetorno"_s);
        auto baixa = s->Provedor(u"dspCadBaixaTitulosReceber"_s);
        auto historico = s->Provedor(u"dspHistoricoTitulo"_s);
        auto movimento = s->Provedor(u"dspMovtoContaCorrente"_s);

        TClientDataSet lote(u"cdsLote"_s), hist(u"cdsHistoricoLote"_s);
        Abre(*s->prov, lote, {{u"TipoSelect", 3}, {u"PK", -1}, {u"FK_EMPRESAS", 1}});
        hist.SetDataSetField(lote.FieldByName(u"QHistoricoBoletoLote"));
        lote.Append();
        lote.FieldByName(u"PK")->SetAsInteger(1510);
        lote.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
        lote.FieldByName(u"ENVIORETORNO")->SetAsString(u"R"_s);
        lote.FieldByName(u"ARQUIVO")->SetAsString(u"RET0001.RET"_s);
        lote.FieldByName(u"RESUMOARQUIVO")->SetAsString(QString(64, u'a'));
        lote.Post();
        hist.Append();
        hist.FieldByName(u"PK")->SetAsInteger(1510);
        hist.FieldByName(u"FK_LOTEBOLETOS")->SetAsInteger(1510);
        hist.FieldByName(u"FK_BOLETOS")->SetAsInteger(1501);
        hist.FieldByName(u"FK_STATUSBOLETO")->SetAsInteger(3);
        hist.FieldByName(u"DATA")->SetAsDateTime(FromQDate(QDate(2026, 3, 20)));
        hist.Post();

        TClientDataSet bol(u"cdsBoletosRetorno"_s);
        Abre(*boletos, bol, {{u"iFk_Empresas", 1}, {u"iFK_ContaCorrente", kConta21}});
        ASSERT_TRUE(bol.Locate(u"PK"_s, 1501));
        bol.Edit();
        bol.FieldByName(u"DATARECEBIMENTO")->SetAsDateTime(FromQDate(QDate(2026, 3, 20)));
        bol.FieldByName(u"VALORDESPESACOBRANCA")->SetAsCurrency(Currency::FromString(u"2.50"_s).value());
        bol.Post();

        TClientDataSet bx(u"cdsBaixa"_s), pagas(u"cdsParcelasPagas"_s);
        Abre(*baixa, bx, {});
        pagas.SetDataSetField(bx.FieldByName(u"QParcelasPagas"));
        BaixaDeRetorno(bx, pagas, 1510, 1501, 1510);

        TClientDataSet hp(u"cdsHistoricoTitulo"_s);
        Abre(*historico, hp, {});
        hp.Append();
        hp.FieldByName(u"PK")->SetAsInteger(1510);
        hp.FieldByName(u"FK_PARCPAGARRECEBER")->SetAsInteger(1501);
        hp.FieldByName(u"FK_STATUSPARCPAGARRECEBER")->SetAsInteger(4);
        hp.FieldByName(u"DATA")->SetAsDateTime(FromQDate(QDate(2026, 3, 19)));
        hp.Post();

        TClientDataSet mv(u"cdsMovimento"_s);
        Abre(*movimento, mv, {});
        mv.Append();
        mv.FieldByName(u"PK")->SetAsInteger(1510);
        mv.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
        // An account of company 3 is refused: the whole return must go with it.
        mv.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(c.falhaMovimento ? 1 : kConta21);
        if (c.falhaMovimento) C().Executa(u"update CONTACORRENTE set FK_EMPRESAS = 3 where PK = 1"_s);
        mv.FieldByName(u"FK_BAIXAPAGARRECEBER")->SetAsInteger(1510);
        mv.FieldByName(u"DEBITOCREDITO")->SetAsString(u"C"_s);
        mv.FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(QDate(2026, 3, 21)));
        mv.FieldByName(u"VALOR")->SetAsCurrency(Currency(100));
        mv.FieldByName(u"VINCULADO")->SetAsString(u"N"_s);
        mv.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(u"Recebimento de Boletos"_s);
        mv.Post();

        s->prov->DataRequest(QVariant(int(drIniciaTransacao)));
        QStringList erros;
        erros << ErroAplicacao(*s->prov, lote) << ErroAplicacao(*boletos, bol) << ErroAplicacao(*baixa, bx)
              << ErroAplicacao(*historico, hp) << ErroAplicacao(*movimento, mv);
        const bool falhou =
            std::any_of(erros.begin(), erros.end(), [](const QString& e) { return !e.isEmpty(); });
        EXPECT_EQ(falhou, c.falhaMovimento) << erros.join(u" | "_s).toStdString();
        s->prov->DataRequest(QVariant(int(falhou ? drRollBack : drCommit)));
        if (c.falhaMovimento) C().Executa(u"update CONTACORRENTE set FK_EMPRESAS = 1 where PK = 1"_s);

        const int gravados = c.falhaMovimento ? 0 : 1;
        EXPECT_EQ(C().Conta(u"select count(*) from LOTEBOLETOS where PK = 1510"_s), gravados);
        EXPECT_EQ(C().Conta(u"select count(*) from HISTORICOBOLETO where FK_LOTEBOLETOS = 1510"_s), gravados);
        EXPECT_EQ(C().Conta(u"select count(*) from BOLETOS where PK = 1501 and VALORDESPESACOBRANCA = 2.5"_s),
                  gravados);
        EXPECT_EQ(C().Conta(u"select count(*) from BAIXAPAGARRECEBER where PK = 1510"_s), gravados);
        EXPECT_EQ(C().Conta(u"select count(*) from HISTORICOPARCPAGARRECEBER where PK = 1510"_s), gravados);
        // One movement: the return's own, never a second one of the settlement.
        EXPECT_EQ(C().Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER = 1510"_s),
                  gravados);
        EXPECT_EQ(C().Conta(u"select FK_STATUS from PROC_STATUSATUALPARCTITULO(1501)"_s),
                  c.falhaMovimento ? 1 : 11);
    }
}

// A batch read with its history, and under each history row the boleto's instalments; a return
// batch shows the account of its settlement.
TEST_F(ModulosBoletos, BatchesNestTwoLevelsAndShowTheirAccount) {
    ParcelaBoleto(C(), 1600, 1601, QDate(2026, 4, 15), u"100"_s);
    Boleto(C(), 1601, kCarteira31, u"1601"_s, 1601);
    C().Executa(
        u"insert into LOTEBOLETOS (PK, FK_EMPRESAS, ENVIORETORNO, ARQUIVO) values (1610, 1, 'R', 'X.RET')"_s);
    C().Executa(u"insert into HISTORICOBOLETO (PK, FK_LOTEBOLETOS, FK_BOLETOS, FK_STATUSBOLETO, DATA)\n"
                "values (1610, 1610, 1601, 3, '2026-03-10')"_s);
    C().Executa(
        u"insert into BAIXAPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATABAIXA, FK_CONTACORRENTE,\n"
        "  FK_LOTEBOLETOS, VALORPAGOBAIXA, SUPRIMEINSERTMVTOBANCO)\n"
        "values (1610, 1, 'R', '2026-03-10', 22, 1610, 0, 'S')"_s);
    auto s = C().EntraMaria(u"DmCadBoletos"_s, u"dspLoteBoletos"_s);
    TClientDataSet lote(u"cdsLote"_s), hist(u"cdsHistorico"_s), parcelas(u"cdsParcelas"_s);
    Abre(*s->prov, lote, {{u"TipoSelect", 3}, {u"PK", 1610}, {u"FK_EMPRESAS", 1}});
    hist.SetDataSetField(lote.FieldByName(u"QHistoricoBoletoLote"));
    parcelas.SetDataSetField(hist.FieldByName(u"QBoletoParcLote"));
    ASSERT_EQ(lote.RecordCount(), 1);
    EXPECT_EQ(lote.FieldByName(u"CONTACORRENTE")->AsString(), u"1002"_s);
    EXPECT_EQ(lote.FieldByName(u"CODIGOBANCO")->AsInteger(), 341);
    EXPECT_EQ(hist.FieldByName(u"NOSSONUMERO")->AsString(), u"1601"_s);
    EXPECT_EQ(hist.FieldByName(u"DESCRICAOSTATUS")->AsString(), u"Entrada Confirmada"_s);
    EXPECT_EQ(Coluna(parcelas, u"FK_PARCPAGARRECEBER"_s), (QList<int>{1601}));
}

// Where a printed boleto is e-mailed: the client's financial addresses once each, and the
// salesmen's only while the company's sales configuration says so.
TEST_F(ModulosBoletos, PrintedBoletosCarryDistinctEmailsAndSalesmenOnlyWhenConfigured) {
    ParcelaBoleto(C(), 1700, 1701, QDate(2026, 4, 15), u"100"_s);
    ParcelaBoleto(C(), 1710, 1711, QDate(2026, 4, 15), u"100"_s, 101);
    Boleto(C(), 1701, kCarteira32, u"1701"_s, 1701);
    Boleto(C(), 1711, kCarteira32, u"1711"_s, 1711, 101);
    C().Executa(u"insert into VENDEDOR (PK, CODIGO, NOME) values (1, 1, 'JOAO')"_s);
    C().Executa(u"insert into VENDEDORINTERNET (PK, FK_VENDEDOR, FK_TIPOENDERECOINTERNET, ENDERECOINTERNET)\n"
                "values (1, 1, 1, 'joao@empresa.com.br')"_s);
    C().Executa(
        u"insert into VENDEDORNOTAFISCAL (PK, FK_TITULOPAGARRECEBER, FK_VENDEDOR) values (1, 1700, 1)"_s);
    auto g = C().EntraMaria(u"DMEmissaoBoletosGrafico"_s, u"dspBoletos"_s);
    struct Case {
        const char16_t* copia; // the company's sales configuration; null: none
        int boleto;
        QStringList esperado;
    };
    const Case cases[] = {
        {nullptr, 1701, {u"fin@acme.com.br"_s}},
        {u"N", 1701, {u"fin@acme.com.br"_s}},
        {u"S", 1701, {u"fin@acme.com.br"_s, u"joao@empresa.com.br"_s}},
        {u"S", 1711, {}},
    };
    for (const Case& c : cases) {
        C().Executa(u"delete from CONFIGURACAOVENDAS"_s);
        if (c.copia)
            C().Executa(u"insert into CONFIGURACAOVENDAS (PK, FK_EMPRESAS, COPIAVENDEDOREMAILCOBRANCA)\n"
                        "values (1, 1, '%1')"_s.arg(QString::fromUtf16(c.copia)));
        TClientDataSet ds(u"cdsBoletos"_s), emails(u"cdsEmails"_s);
        Abre(*g->prov, ds,
             {{u"iFK_Empresas", 1},
              {u"iFK_Carteira", kCarteira32},
              {u"iNumeroInicial", QString::number(c.boleto)},
              {u"iNumeroFinal", QString::number(c.boleto)},
              {u"iFK_Entidades", 0},
              {u"iFK_GrupoClientes", 0},
              {u"dEmissaoInicial", kZero},
              {u"dEmissaoFinal", kZero},
              {u"dVctoInicial", kZero},
              {u"dVctoFinal", kZero}});
        ASSERT_EQ(ds.RecordCount(), 1);
        emails.SetDataSetField(ds.FieldByName(u"QEmailsBoleto"));
        QStringList l;
        for (emails.First(); !emails.Eof(); emails.Next())
            l << emails.FieldByName(u"ENDERECOINTERNET")->AsString();
        EXPECT_EQ(l, c.esperado) << c.boleto;
        EXPECT_EQ(ds.FieldByName(u"CODIGOBANCO")->AsInteger(), 341);
    }
}

// The return refuses an instalment settled, cancelled or renegotiated elsewhere by its current
// status, read with the boletos: the latest occurrence that has a status, by date with undated
// ones last, then the one recorded last; open (1) without any. The value the return reads must be
// the one the database's own procedure gives, whatever the history holds.
TEST_F(ModulosBoletos, TheReturnReadsEachInstalmentsCurrentStatusAsTheDatabaseDecidesIt) {
    struct Ocorrencia {
        const char* status; // "null" for an occurrence without status
        const char* data;   // "null" for an undated one
    };
    struct Case {
        const char* descricao;
        std::vector<Ocorrencia> historico; // in the order recorded (ascending keys)
        int esperado;
    };
    const Case cases[] = {
        {"no occurrence at all", {}, 1},
        {"opened only", {{"1", "'2026-03-01'"}}, 1},
        {"sent to the notary", {{"1", "'2026-03-01'"}, {"4", "'2026-03-05'"}}, 4},
        {"recorded later, dated earlier", {{"1", "'2026-03-01'"}, {"6", "'2026-03-10'"}, {"4", "'2026-03-05'"}}, 6},
        {"same day: the one recorded last", {{"1", "'2026-03-01'"}, {"6", "'2026-03-05'"}, {"4", "'2026-03-05'"}}, 4},
        {"same day, other order", {{"1", "'2026-03-01'"}, {"4", "'2026-03-05'"}, {"6", "'2026-03-05'"}}, 6},
        {"an undated one comes after the dated", {{"1", "'2026-03-01'"}, {"8", "null"}, {"4", "'2026-03-05'"}}, 4},
        {"only undated: the one recorded last", {{"8", "null"}, {"6", "null"}}, 6},
        {"a later one without status is no status", {{"1", "'2026-03-01'"}, {"4", "'2026-03-05'"}, {"null", "'2026-03-09'"}}, 4},
        {"only occurrences without status", {{"null", "'2026-03-01'"}, {"null", "null"}}, 1},
        {"settled", {{"1", "'2026-03-01'"}, {"11", "'2026-03-09'"}}, 11},
    };
    int parcela = 1800;
    for (const Case& c : cases) {
        ++parcela;
        ParcelaBoleto(C(), parcela, parcela, QDate(2026, 4, 20));
        Boleto(C(), parcela, kCarteira31, QString::number(parcela), parcela);
        Status(C(), parcela, parcela, 2, 2);
        // The history exactly as the case has it, the opening occurrence included, as an import
        // of older data writes it (the rules of the history stand aside).
        QString sql = u"execute block as declare x integer; begin\n"
                      "  x = rdb$set_context('USER_TRANSACTION', 'LUMETRA_REGRAS', 'S');\n"
                      "  delete from HISTORICOPARCPAGARRECEBER where FK_PARCPAGARRECEBER = %1;\n"_s.arg(parcela);
        int chave = parcela * 10;
        for (const Ocorrencia& o : c.historico)
            sql += u"  insert into HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, "
                   "DATA) values (%1, %2, %3, %4);\n"_s.arg(++chave)
                       .arg(parcela)
                       .arg(QLatin1String(o.status), QLatin1String(o.data));
        C().Executa(sql + u"end"_s);
    }
    auto s = C().EntraMaria(u"DmCadBoletos"_s, u"dspLoteBoletos"_s);
    auto retorno = s->Provedor(u"dspBoletosRetorno"_s);
    TClientDataSet ds(u"cdsBoletosRetorno"_s), parcelas(u"cdsParcelas"_s);
    Abre(*retorno, ds, {{u"iFk_Empresas", 1}, {u"iFK_ContaCorrente", kConta21}});
    parcelas.SetDataSetField(ds.FieldByName(u"QParcelasBoleto"));
    parcela = 1800;
    for (const Case& c : cases) {
        ++parcela;
        ASSERT_TRUE(ds.Locate(u"PK"_s, parcela)) << c.descricao;
        ASSERT_EQ(parcelas.RecordCount(), 1) << c.descricao;
        EXPECT_EQ(parcelas.FieldByName(u"FK_PARCPAGARRECEBER")->AsInteger(), parcela) << c.descricao;
        EXPECT_EQ(parcelas.FieldByName(u"FK_STATUSPARCELA")->AsInteger(), c.esperado) << c.descricao;
        EXPECT_EQ(C().Conta(u"select FK_STATUS from PROC_STATUSATUALPARCTITULO(%1)"_s.arg(parcela)), c.esperado)
            << c.descricao;
    }
}

// Boletos of several instalments read together: each boleto gets its own instalments, in the
// order they were linked, however the links of the boletos interleave.
TEST_F(ModulosBoletos, TheReturnReadsEachBoletosInstalmentsInTheOrderTheyWereLinked) {
    for (int parcela = 1911; parcela <= 1914; ++parcela)
        ParcelaBoleto(C(), parcela, parcela, QDate(2026, 4, 20));
    Boleto(C(), 1921, kCarteira31, u"1921"_s);
    Boleto(C(), 1922, kCarteira31, u"1922"_s);
    Status(C(), 1921, 1921, 2, 2);
    Status(C(), 1922, 1922, 2, 2);
    // link key: boleto, instalment
    const int ligacoes[][3] = {{1931, 1921, 1914}, {1932, 1922, 1912}, {1933, 1922, 1913}, {1934, 1921, 1911}};
    for (const auto& l : ligacoes)
        C().Executa(u"insert into BOLETOPARCPAGARRECEBER (PK, FK_BOLETOS, FK_PARCPAGARRECEBER) values (%1, %2, %3)"_s
                        .arg(l[0])
                        .arg(l[1])
                        .arg(l[2]));
    auto s = C().EntraMaria(u"DmCadBoletos"_s, u"dspLoteBoletos"_s);
    auto retorno = s->Provedor(u"dspBoletosRetorno"_s);
    TClientDataSet ds(u"cdsBoletosRetorno"_s), parcelas(u"cdsParcelas"_s);
    Abre(*retorno, ds, {{u"iFk_Empresas", 1}, {u"iFK_ContaCorrente", kConta21}});
    parcelas.SetDataSetField(ds.FieldByName(u"QParcelasBoleto"));
    ASSERT_TRUE(ds.Locate(u"PK"_s, 1921));
    EXPECT_EQ(Coluna(parcelas, u"FK_PARCPAGARRECEBER"_s), (QList<int>{1914, 1911}));
    ASSERT_TRUE(ds.Locate(u"PK"_s, 1922));
    EXPECT_EQ(Coluna(parcelas, u"FK_PARCPAGARRECEBER"_s), (QList<int>{1912, 1913}));
}

// A company outside the user's is refused on the register and on the draw.
TEST_F(ModulosBoletos, ABoletoOfAnotherCompanyIsRefused) {
    C().Executa(
        u"insert into CONTACORRENTE (PK, FK_EMPRESAS, CONTACORRENTE, ATIVO) values (24, 3, '3001', 'S')"_s);
    C().Executa(
        u"insert into CARTEIRASCONTACORRENTE (PK, FK_CONTACORRENTE, CODIGO, ATIVO) values (34, 24, 1, 'S')"_s);
    auto s = C().EntraMaria(u"DmCadBoletos"_s, u"dspCadBoletos"_s);
    auto prox = s->Provedor(u"dspProxNumBoleto"_s);
    TClientDataSet ds(u"cdsBoletos"_s);
    try {
        Abre(*s->prov, ds, {{u"TipoSelect", 4}, {u"PK", 0}, {u"FK_EMPRESAS", 3}});
        ADD_FAILURE() << "company 3 opened";
    } catch (const ERemoteError& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf16(cenario::kMariaSemDireito));
    }
    EXPECT_THROW(Sorteia(*prox, 34), ERemoteError);
    // nor are another company's closed boletos read for a return, by its company or its account
    auto fechados = s->Provedor(u"dspBoletosFechadosRetorno"_s);
    TClientDataSet f(u"cdsBoletosFechadosRetorno"_s);
    EXPECT_THROW(Abre(*fechados, f, {{u"iFk_Empresas", 3}, {u"iFK_ContaCorrente", 24}}), ERemoteError);
    EXPECT_THROW(Abre(*fechados, f, {{u"iFk_Empresas", 1}, {u"iFK_ContaCorrente", 24}}), ERemoteError);
    EXPECT_EQ(
        C().Conta(u"select count(*) from CV_SEQUENCIA where FK_TIPOCADASTRO = 89 and DIFERENCIADOR = '34'"_s),
        0);
}

// The record of a boleto that went out by e-mail: the server writes the boleto's company, the
// connection's user and its own clock, whatever the client could have named; a boleto of a company
// outside the user's, a key that names no boleto and a delta of the client are refused and record
// nothing. The emission's selection carries the time of each boleto's last send.
TEST_F(ModulosBoletos, AnEmailSendIsRecordedByTheServerForTheUsersCompaniesOnly) {
    Boleto(C(), 2101, kCarteira31, u"2101"_s);
    Boleto(C(), 2102, kCarteira31, u"2102"_s);
    Boleto(C(), 2103, kCarteira31, u"2103"_s, 0, 100, QDate(2026, 4, 10), cenario::kAvulsa);
    auto s = C().EntraMaria(u"DMEmissaoBoletosGrafico"_s, u"dspEnvioEmailBoleto"_s);
    const auto registra = [&](const QVariant& boleto, const QString& enderecos) {
        return s->prov->DataRequest(
            QVariantList{QString::fromLatin1(kRegistraEnvioEmailBoleto), boleto, enderecos});
    };
    const QVariant pk = registra(2101, u"fin@acme.com.br;"_s);
    EXPECT_GT(pk.toInt(), 0);
    EXPECT_EQ(C().Conta(u"select count(*) from BOLETOENVIOEMAIL"_s), 1);
    const QString registro = u"from BOLETOENVIOEMAIL where PK = %1"_s.arg(pk.toInt());
    EXPECT_EQ(C().Conta(u"select FK_BOLETOS "_s + registro), 2101);
    EXPECT_EQ(C().Conta(u"select FK_EMPRESAS "_s + registro), cenario::kMatriz);
    EXPECT_EQ(C().Conta(u"select FK_USUARIOS "_s + registro), cenario::kPkMaria);
    EXPECT_EQ(C().Valor(u"select ENDERECOS "_s + registro).toString(), u"fin@acme.com.br;"_s);
    // stamped by the database's clock when written, not by a time the client sends
    EXPECT_EQ(
        C().Conta(u"select count(*) "_s + registro +
                  u" and DATAHORAENVIO between dateadd(-1 day to current_timestamp) and current_timestamp"_s),
        1);

    struct Recusa {
        QVariant boleto;
        const char16_t* mensagem;
    };
    const Recusa recusas[] = {
        {2103, cenario::kMariaSemDireito},   // company 3 is not MARIA's
        {999999, u"Boleto não encontrado."}, // no such boleto
        {0, u"Boleto não encontrado."},
        {-2101, u"Boleto não encontrado."},
        {u"2101 or 1=1"_s, u"Boleto não encontrado."}, // a text that is no key
        {u"21.01"_s, u"Boleto não encontrado."},
    };
    for (const Recusa& r : recusas) {
        try {
            registra(r.boleto, u"x@y.com;"_s);
            ADD_FAILURE() << r.boleto.toString().toStdString() << " recorded";
        } catch (const ERemoteError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf16(r.mensagem)) << r.boleto.toString().toStdString();
        }
    }
    // a request of another shape is not a record
    EXPECT_THROW(s->prov->DataRequest(QVariantList{QString::fromLatin1(kRegistraEnvioEmailBoleto), 2102}),
                 ERemoteError);
    EXPECT_THROW(s->prov->DataRequest(
                     QVariantList{QString::fromLatin1(kRegistraEnvioEmailBoleto), 2102, u"x@y.com;"_s, u"X"_s}),
                 ERemoteError);
    EXPECT_EQ(C().Conta(u"select count(*) from BOLETOENVIOEMAIL"_s), 1);
    // the record says whether the desktop's mail program took the message ('S') or the mail server
    // accepted it ('N', also when the request does not say)
    EXPECT_EQ(C().Valor(u"select PROGRAMAEMAIL "_s + registro).toString(), u"N"_s);
    const QVariant peloPrograma = s->prov->DataRequest(
        QVariantList{QString::fromLatin1(kRegistraEnvioEmailBoleto), 2102, u"fin@acme.com.br;"_s, u"S"_s});
    EXPECT_EQ(C().Valor(u"select PROGRAMAEMAIL from BOLETOENVIOEMAIL where PK = %1"_s.arg(peloPrograma.toInt()))
                  .toString(),
              u"S"_s);
    C().Executa(u"delete from BOLETOENVIOEMAIL where PK = %1"_s.arg(peloPrograma.toInt()));

    // the client reads a boleto's sends, of its companies only, and never writes them itself
    TClientDataSet envios(u"cdsEnvios"_s);
    Abre(*s->prov, envios, {{u"PK", 2101}});
    ASSERT_EQ(envios.RecordCount(), 1);
    EXPECT_EQ(envios.FieldByName(u"NOMEUSUARIO")->AsString(), QString::fromUtf16(cenario::kMaria));
    TClientDataSet outra(u"cdsEnvios"_s);
    EXPECT_THROW(Abre(*s->prov, outra, {{u"PK", 2103}}), ERemoteError);
    envios.Append();
    envios.FieldByName(u"PK")->SetAsInteger(9001);
    envios.FieldByName(u"FK_BOLETOS")->SetAsInteger(2102);
    envios.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
    envios.FieldByName(u"FK_USUARIOS")->SetAsInteger(cenario::kPkChefe);
    envios.FieldByName(u"ENDERECOS")->SetAsString(u"x@y.com;"_s);
    envios.FieldByName(u"DATAHORAENVIO")->SetAsDateTime(FromQDate(QDate(2020, 1, 1)));
    envios.FieldByName(u"PROGRAMAEMAIL")->SetAsString(u"N"_s);
    envios.Post();
    try {
        EXPECT_NE(ErroAplicacao(*s->prov, envios), QString());
    } catch (const ERemoteError&) {
    }
    EXPECT_EQ(C().Conta(u"select count(*) from BOLETOENVIOEMAIL"_s), 1);

    // the selection of the e-mail run knows which boletos went out
    TClientDataSet ds(u"cdsBoletos"_s);
    Abre(*s->Provedor(u"dspBoletos"_s), ds,
         {{u"iFK_Empresas", 1},
          {u"iFK_Carteira", kCarteira31},
          {u"iNumeroInicial", u"2101"_s},
          {u"iNumeroFinal", u"2102"_s},
          {u"iFK_Entidades", 0},
          {u"iFK_GrupoClientes", 0},
          {u"dEmissaoInicial", kZero},
          {u"dEmissaoFinal", kZero},
          {u"dVctoInicial", kZero},
          {u"dVctoFinal", kZero}});
    ASSERT_TRUE(ds.Locate(u"PK"_s, 2101));
    EXPECT_FALSE(ds.FieldByName(u"ULTIMOENVIOEMAIL")->IsNull());
    ASSERT_TRUE(ds.Locate(u"PK"_s, 2102));
    EXPECT_TRUE(ds.FieldByName(u"ULTIMOENVIOEMAIL")->IsNull());
}

// The return's packet writes the bank's receipt into a boleto and a number into a boleto that has
// none; a packet forged on the return's provider changes neither a boleto's value, document and
// issue date (the register's, frozen there once the boleto is settled) nor a number it already has.
TEST_F(ModulosBoletos, TheReturnsPacketWritesOnlyTheBanksReceipt) {
    ParcelaBoleto(C(), 2200, 2201, QDate(2026, 4, 15), u"100"_s);
    Boleto(C(), 2201, kCarteira31, u"2201"_s, 2201);
    Status(C(), 2201, 2201, 2, 2);
    ParcelaBoleto(C(), 2202, 2203, QDate(2026, 4, 15), u"100"_s);
    Boleto(C(), 2203, kCarteira31, u""_s, 2203);
    Status(C(), 2203, 2203, 2, 2);
    auto s = C().EntraMaria(u"DmCadBoletos"_s, u"dspBoletosRetorno"_s);
    TClientDataSet bol(u"cdsBoletosRetorno"_s);
    Abre(*s->prov, bol, {{u"iFk_Empresas", 1}, {u"iFK_ContaCorrente", kConta21}});
    ASSERT_TRUE(bol.Locate(u"PK"_s, 2201));
    bol.Edit();
    bol.FieldByName(u"VALOR")->SetAsCurrency(Currency(1));
    bol.FieldByName(u"NUMERODOCUMENTO")->SetAsString(u"OUTRO"_s);
    bol.FieldByName(u"EMISSAO")->SetAsDateTime(FromQDate(QDate(2026, 1, 1)));
    bol.FieldByName(u"NOSSONUMERO")->SetAsString(u"9999"_s);
    bol.FieldByName(u"VALORDESPESACOBRANCA")->SetAsCurrency(Currency::FromString(u"2.50"_s).value());
    bol.Post();
    ASSERT_TRUE(bol.Locate(u"PK"_s, 2203));
    bol.Edit();
    bol.FieldByName(u"NOSSONUMERO")->SetAsString(u"777"_s);
    bol.Post();
    EXPECT_EQ(ErroAplicacao(*s->prov, bol), QString());
    EXPECT_EQ(C().Valor(u"select VALOR || '/' || NUMERODOCUMENTO || '/' || EMISSAO || '/' || NOSSONUMERO || '/' || "
                        "VALORDESPESACOBRANCA from BOLETOS where PK = 2201"_s)
                  .toString(),
              u"100.00/DOC2201/2026-03-01/2201/2.50"_s);
    EXPECT_EQ(C().Valor(u"select NOSSONUMERO from BOLETOS where PK = 2203"_s).toString(), u"777"_s);
}

// Packets forged on the return's three writers, as MARIA (no right on company 3): a change of a
// company-3 boleto (read by a user who sees company 3), a company-1 return batch whose history
// row names a company-3 boleto, and a company-1 settlement whose paid row names a company-3
// instalment. Each is refused with MARIA's message and leaves its rows as they were; the same
// packet naming a company-1 row goes through, so the refusal is about the company.
TEST_F(ModulosBoletos, TheReturnsWritersRefuseRowsOfAnotherCompany) {
    // Company 3's account and wallet; its boleto and instalment name company 1's client, so that
    // the only thing of company 3 a packet carries is the row it names.
    C().Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE, ATIVO)\n"
                "values (26, 3, 10, '3002', 'S')"_s);
    C().Executa(
        u"insert into CARTEIRASCONTACORRENTE (PK, FK_CONTACORRENTE, CODIGO, ATIVO) values (36, 26, 109, 'S')"_s);
    ParcelaBoleto(C(), 2300, 2301, QDate(2026, 4, 15), u"100"_s, 100, cenario::kAvulsa);
    Boleto(C(), 2301, 36, u"2301"_s, 2301, 100, QDate(2026, 4, 15), cenario::kAvulsa);
    Status(C(), 2301, 2301, 2, 2);
    ParcelaBoleto(C(), 2302, 2303, QDate(2026, 4, 15), u"100"_s);
    Boleto(C(), 2303, kCarteira31, u"2303"_s, 2303);
    Status(C(), 2303, 2303, 2, 2);

    auto maria = C().EntraMaria(u"DmCadBoletos"_s, u"dspBoletosRetorno"_s);
    auto chefe = C().EntraChefe(u"DmCadBoletos"_s, u"dspBoletosRetorno"_s);
    // The packet of each writer for the boleto or instalment `chave`, its own rows keyed `pk`.
    const auto boleto = [&](int chave, int) {
        // MARIA opens her own return, as her station does before it sends; a boleto of company 3
        // comes from a read of CHEFE's
        TClientDataSet propria(u"cdsBoletosRetorno"_s), ds(u"cdsBoletosRetorno"_s);
        Abre(*maria->prov, propria, {{u"iFk_Empresas", cenario::kMatriz}, {u"iFK_ContaCorrente", kConta21}});
        const bool avulsa = chave == 2301;
        Abre(avulsa ? *chefe->prov : *maria->prov, ds,
             {{u"iFk_Empresas", avulsa ? cenario::kAvulsa : cenario::kMatriz},
              {u"iFK_ContaCorrente", avulsa ? 26 : kConta21}});
        EXPECT_TRUE(ds.Locate(u"PK"_s, chave));
        ds.Edit();
        ds.FieldByName(u"DATARECEBIMENTO")->SetAsDateTime(FromQDate(QDate(2026, 3, 20)));
        ds.FieldByName(u"VALORDESPESACOBRANCA")->SetAsCurrency(Currency::FromString(u"2.50"_s).value());
        ds.Post();
        return ds.Delta();
    };
    auto lotes = maria->Provedor(u"dspLoteBoletos"_s);
    const auto lote = [&](int chave, int pk) {
        TClientDataSet ds(u"cdsLote"_s), hist(u"cdsHistoricoLote"_s);
        Abre(*lotes, ds, {{u"TipoSelect", 3}, {u"PK", -1}, {u"FK_EMPRESAS", 1}});
        hist.SetDataSetField(ds.FieldByName(u"QHistoricoBoletoLote"));
        ds.Append();
        ds.FieldByName(u"PK")->SetAsInteger(pk);
        ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
        ds.FieldByName(u"ENVIORETORNO")->SetAsString(u"R"_s);
        ds.FieldByName(u"ARQUIVO")->SetAsString(u"RET%1.RET"_s.arg(pk));
        ds.Post();
        hist.Append();
        hist.FieldByName(u"PK")->SetAsInteger(pk);
        hist.FieldByName(u"FK_LOTEBOLETOS")->SetAsInteger(pk);
        hist.FieldByName(u"FK_BOLETOS")->SetAsInteger(chave);
        hist.FieldByName(u"FK_STATUSBOLETO")->SetAsInteger(3);
        hist.FieldByName(u"DATA")->SetAsDateTime(FromQDate(QDate(2026, 3, 20)));
        hist.Post();
        return ds.Delta();
    };
    auto baixas = maria->Provedor(u"dspCadBaixaTitulosReceber"_s);
    const auto baixa = [&](int chave, int pk) {
        TClientDataSet ds(u"cdsBaixa"_s), pagas(u"cdsParcelasPagas"_s);
        Abre(*baixas, ds, {});
        pagas.SetDataSetField(ds.FieldByName(u"QParcelasPagas"));
        BaixaDeRetorno(ds, pagas, pk, chave);
        return ds.Delta();
    };

    struct Case {
        const char* nome;
        TRemoteDataProvider* prov;
        std::function<QByteArray(int, int)> monta;
        int chave; // the boleto or instalment the packet names
        int pk;    // the packet's own rows
        // what the packet touches, as one text
        QString estado;
        const char16_t* depois; // null: refused, the rows as they were
    };
    const QString boletoGravado =
        u"select coalesce(DATARECEBIMENTO, '-') || '/' || coalesce(VALORDESPESACOBRANCA, '-')\n"
        "from BOLETOS where PK = %1"_s;
    const QString loteGravado = u"select (select count(*) from LOTEBOLETOS where PK = %2) || '/' ||\n"
                                "  (select count(*) from HISTORICOBOLETO where FK_BOLETOS = %1) || '/' ||\n"
                                "  (select FK_STATUS from P_STATUSBOLETO(%1)) from RDB$DATABASE"_s;
    const QString baixaGravada =
        u"select (select count(*) from BAIXAPAGARRECEBER where PK = %2) || '/' ||\n"
        "  (select count(*) from PARCELASPAGASBAIXA where FK_PARCELAPAGARRECEBER = %1) || '/' ||\n"
        "  (select VALOREMABERTOPARCELA from PARCPAGARRECEBER where PK = %1) || '/' ||\n"
        "  (select FK_STATUS from PROC_STATUSATUALPARCTITULO(%1)) from RDB$DATABASE"_s;
    const Case cases[] = {
        {"company 3's boleto changed", maria->prov.get(), boleto, 2301, 0, boletoGravado.arg(2301), nullptr},
        {"company 1's boleto changed", maria->prov.get(), boleto, 2303, 0, boletoGravado.arg(2303),
         u"2026-03-20/2.50"},
        {"return batch with company 3's boleto", lotes.get(), lote, 2301, 2310,
         loteGravado.arg(2301).arg(2310), nullptr},
        {"return batch with company 1's boleto", lotes.get(), lote, 2303, 2311,
         loteGravado.arg(2303).arg(2311), u"1/2/3"},
        {"settlement of company 3's instalment", baixas.get(), baixa, 2301, 2320,
         baixaGravada.arg(2301).arg(2320), nullptr},
        {"settlement of company 1's instalment", baixas.get(), baixa, 2303, 2321,
         baixaGravada.arg(2303).arg(2321), u"1/1/0.00/11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        const QString antes = C().Valor(c.estado).toString();
        const QByteArray pacote = c.monta(c.chave, c.pk);
        QString erro;
        try {
            const TApplyResult r = c.prov->ApplyUpdates(pacote, 0);
            if (r.ErrorCount) erro = r.Errors[0].Message;
        } catch (const ERemoteError& e) {
            erro = u"thrown: "_s + e.Message();
        }
        if (c.depois) {
            EXPECT_EQ(erro, QString());
            EXPECT_EQ(C().Valor(c.estado).toString(), QString::fromUtf16(c.depois));
        } else {
            EXPECT_EQ(erro, QString::fromUtf16(cenario::kMariaSemDireito));
            EXPECT_EQ(C().Valor(c.estado).toString(), antes);
        }
    }
}

// A station whose first request on a writer is its packet (read elsewhere): each packet is
// committed by its own apply, seen at once by another connection, and the next packet of the same
// connection is committed too, not left in a transaction that nobody ends.
TEST_F(ModulosBoletos, APacketSentBeforeAnyReadIsCommitted) {
    ParcelaBoleto(C(), 2400, 2401, QDate(2026, 4, 15), u"100"_s);
    Boleto(C(), 2401, kCarteira31, u"2401"_s, 2401);
    Status(C(), 2401, 2401, 2, 2);
    auto leitor = C().EntraChefe(u"DmCadBoletos"_s, u"dspBoletosRetorno"_s);
    auto maria = C().EntraMaria(u"DmCadBoletos"_s, u"dspBoletosRetorno"_s);
    const char16_t* despesas[] = {u"2.50", u"3.75"};
    for (const char16_t* despesa : despesas) {
        TClientDataSet ds(u"cdsBoletosRetorno"_s);
        Abre(*leitor->prov, ds, {{u"iFk_Empresas", cenario::kMatriz}, {u"iFK_ContaCorrente", kConta21}});
        ASSERT_TRUE(ds.Locate(u"PK"_s, 2401));
        ds.Edit();
        ds.FieldByName(u"VALORDESPESACOBRANCA")->SetAsCurrency(Currency::FromString(QString::fromUtf16(despesa)).value());
        ds.Post();
        EXPECT_EQ(ErroAplicacao(*maria->prov, ds), QString());
        EXPECT_EQ(C().Valor(u"select VALORDESPESACOBRANCA || '' from BOLETOS where PK = 2401"_s).toString(),
                  QString::fromUtf16(despesa));
    }
}

// The return's reads look a boleto's or an instalment's history up through the history's index on
// the boleto or the instalment, never through its index on the status: that one holds the rows of
// every boleto and instalment ever settled, and would be read whole again for every row a return
// reads.
TEST_F(ModulosBoletos, TheReturnsReadsNeverWalkTheHistoryByStatus) {
    TCvDataBase& db = C().Servidor().Anexo();
    TCvTransaction t(db, fb::TransactionMode::ReadOnly);
    TCvQuery q;
    q.SetDatabase(&db);
    q.SetTransaction(&t);
    // the histories' indexes on their status, as the database named them
    QStringList porStatus;
    q.SetSQL(u"select trim(S.RDB$INDEX_NAME) from RDB$INDEX_SEGMENTS S\n"
             "join RDB$INDICES I on I.RDB$INDEX_NAME = S.RDB$INDEX_NAME\n"
             "where (I.RDB$RELATION_NAME = 'HISTORICOPARCPAGARRECEBER' and S.RDB$FIELD_NAME = 'FK_STATUSPARCPAGARRECEBER')\n"
             "   or (I.RDB$RELATION_NAME = 'HISTORICOBOLETO' and S.RDB$FIELD_NAME = 'FK_STATUSBOLETO')"_s);
    for (q.Open(); !q.Eof(); q.Next())
        porStatus << q.Fields(0).AsString();
    q.Close();
    ASSERT_EQ(porStatus.size(), 2);
    TRDMCadBoletos modulo;
    for (TCvQuery* leitura : {modulo.QBoletosRetorno, modulo.QParcelasBoleto, modulo.QBoletosFechadosRetorno}) {
        q.SetSQL(leitura->SQL());
        q.Prepare();
        const QString plano = q.Plan();
        EXPECT_TRUE(plano.contains(u"PLAN"_s)) << leitura->objectName().toStdString();
        for (const QString& indice : porStatus)
            EXPECT_FALSE(plano.contains(indice)) << leitura->objectName().toStdString() << "\n" << plano.toStdString();
    }
}

// The closed boletos a return reads are those a line of its file can name: their number, or their
// number followed by their check digit, between the least and the greatest number the lines carry
// (compared as numbers, leading zeros aside); without bounds, every closed boleto of the account.
TEST_F(ModulosBoletos, TheReturnReadsOnlyTheClosedBoletosItsLinesCanName) {
    struct Fechado {
        int pk;
        const char16_t* numero;
        const char16_t* digito;
    };
    const Fechado fechados[] = {
        {2501, u"0000009", u""},  // 9: below the least
        {2502, u"10", u""},       // 10: the least
        {2503, u"12", u"3"},      // 12 alone below, 123 with its digit within
        {2504, u"00450", u""},    // 450: within
        {2505, u"999", u"9"},     // 999 the greatest itself
        {2506, u"1000", u"0"},    // 1000 above, 10000 too
        {2507, u"", u""},         // no number: named by document only
    };
    for (const Fechado& f : fechados) {
        Boleto(C(), f.pk, kCarteira31, QString::fromUtf16(f.numero));
        C().Executa(u"update BOLETOS set DIGITOVERIFICADOR = '%1' where PK = %2"_s.arg(QString::fromUtf16(f.digito))
                        .arg(f.pk));
        Status(C(), f.pk, f.pk, 5, 5);
    }
    auto s = C().EntraMaria(u"DmCadBoletos"_s, u"dspBoletosRetorno"_s);
    auto leitura = s->Provedor(u"dspBoletosFechadosRetorno"_s);
    struct Caso {
        const char* nome;
        QVariant de, ate;
        std::vector<int> lidos;
    };
    const Caso casos[] = {
        {"bounds of the file", u"10"_s, u"999"_s, {2502, 2503, 2504, 2505}},
        {"bounds with zeros", u"0010"_s, u"000999"_s, {2502, 2503, 2504, 2505}},
        {"one number", u"123"_s, u"123"_s, {2503}},
        {"no bounds", QVariant(), QVariant(), {2501, 2502, 2503, 2504, 2505, 2506, 2507}},
        {"empty bounds", u""_s, u""_s, {2501, 2502, 2503, 2504, 2505, 2506, 2507}},
    };
    for (const Caso& c : casos) {
        TClientDataSet ds(u"cdsBoletosFechadosRetorno"_s);
        Abre(*leitura, ds,
             {{u"iFk_Empresas", 1}, {u"iFK_ContaCorrente", kConta21}, {u"sNumeroDe", c.de}, {u"sNumeroAte", c.ate}});
        std::vector<int> lidos;
        for (ds.First(); !ds.Eof(); ds.Next())
            if (ds.FieldByName(u"PK"_s)->AsInteger() >= 2501 && ds.FieldByName(u"PK"_s)->AsInteger() <= 2507)
                lidos.push_back(ds.FieldByName(u"PK"_s)->AsInteger());
        EXPECT_EQ(lidos, c.lidos) << c.nome;
    }
}

} // namespace
