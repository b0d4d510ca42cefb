// What a return file does to an account's boletos, worked out in memory: the banks' files of
// tests/fixtures with boletos seeded from their numbers, and small files written here for the
// cases that matter (shares, partial settlement, matching, statuses within one file, dates).
#include "BoletosItau.h"
#include "LayoutsRetorno.h"
#include "collection/RegrasRetornoCNAB.h"
#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_regras_retorno_cnab {

using namespace Qt::StringLiterals;
using namespace layoutsretorno;

namespace {

Currency Reais(const char* texto) {
    return *Currency::FromString(QString::fromLatin1(texto));
}

TDateTime D(int dia, int mes, int ano) {
    return EncodeDate(ano, mes, dia);
}

// A boleto of one instalment (key boleto + 1000) whose total and open value are the boleto's.
TBoletoRetorno Boleto(int pk, const QString& numero, const QString& documento, Currency valor,
                      TDateTime emissao = D(1, 3, 2026), int status = 2) {
    TBoletoRetorno b;
    b.Pk = pk;
    b.NossoNumero = numero;
    b.NumeroDocumento = documento;
    b.Valor = valor;
    b.Emissao = emissao;
    b.Status = status;
    b.Parcelas.push_back({pk + 1000, 100, valor, valor, 1, u"P%1"_s.arg(pk + 1000)});
    return b;
}

using TDetalhe = TLinhaCurta;

TLayoutRetornoCNAB Curto(bool porDocumento = false) {
    return LayoutCurto(porDocumento);
}

QByteArray Arquivo(const std::vector<TDetalhe>& detalhes) {
    return ArquivoCurto(detalhes);
}

TResultadoRetornoCNAB Processa(const TLayoutRetornoCNAB& l, std::vector<TBoletoRetorno> boletos,
                               const QByteArray& conteudo, bool somenteRejeicoes = false,
                               const QString& conta = QString()) {
    TProcessamentoRetornoCNAB p(l, std::move(boletos), somenteRejeicoes);
    return p.Processa(TArquivoRetornoCNAB(conteudo), conta);
}

QString Erro(const TLayoutRetornoCNAB& l, std::vector<TBoletoRetorno> boletos, const QByteArray& conteudo) {
    try {
        Processa(l, std::move(boletos), conteudo);
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

Currency Soma(const std::vector<TParcelaPagaRetorno>& v, Currency TParcelaPagaRetorno::*campo) {
    Currency s;
    for (const auto& p : v)
        s += p.*campo;
    return s;
}

} // namespace

TEST(RegrasRetornoCNAB, ArquivoDoItau) {
    std::vector<TBoletoRetorno> boletos;
    int pk = 0;
    for (const auto& b : boletositau::kBoletos) {
        ++pk;
        // the company's documents are not the file's: the file carries blanks for most
        const QString documento = *b.Documento ? QString::fromLatin1(b.Documento) : u"PLT%1"_s.arg(pk);
        boletos.push_back(Boleto(pk, QString::fromLatin1(b.NossoNumero), documento,
                                 Currency::FromRaw(int64_t(b.Centavos) * 100), D(2, 5, 2013)));
    }
    const TResultadoRetornoCNAB r =
        Processa(Itau400(), boletos, LeFixture(u"CNAB400ITAU.RET"_s), false, u"03511"_s);
    EXPECT_EQ(r.Liquidados, 51);
    EXPECT_EQ(r.Cancelados, 1);
    EXPECT_EQ(r.Confirmadas + r.Rejeitadas + r.Protestados + r.EmCartorio, 0);
    ASSERT_TRUE(r.TemBaixa);
    EXPECT_EQ(r.DataBaixa, D(20, 5, 2013));
    EXPECT_EQ(r.DataCompensacao(), D(21, 5, 2013));
    ASSERT_EQ(r.ParcelasPagas.size(), 51u);
    EXPECT_EQ(Soma(r.ParcelasPagas, &TParcelaPagaRetorno::ValorParcelaPago), Reais("2648.96"));
    EXPECT_EQ(Soma(r.ParcelasPagas, &TParcelaPagaRetorno::Juros), Reais("4.36"));
    EXPECT_EQ(r.ValorPagoBaixa, Reais("2653.32"));
    EXPECT_EQ(r.TotalTarifas, Reais("109.20"));
    for (const auto& p : r.ParcelasPagas)
        EXPECT_TRUE(p.BaixaTotal);
    ASSERT_EQ(r.Eventos.size(), 52u);
    EXPECT_EQ(r.Eventos.back().Boleto, 52);
    EXPECT_EQ(r.Eventos.back().Status, 5);
    EXPECT_EQ(r.Eventos.front().Status, 7);
    // 3136 paid 47,67 with 1,02 of interest, credited on 21/05/2013
    const auto& a = r.Boletos[40];
    EXPECT_EQ(a.Boleto, 41);
    EXPECT_EQ(a.ValorNominal, Reais("47.67"));
    EXPECT_EQ(a.Juros, Reais("1.02"));
    EXPECT_EQ(a.Despesa, Reais("2.10"));
    EXPECT_EQ(a.DataCredito, D(21, 5, 2013));
    EXPECT_EQ(a.DataRecebimento, D(20, 5, 2013));
    EXPECT_TRUE(r.Avisos.isEmpty());
    EXPECT_EQ(MensagemResumoRetorno(r),
              u"Operação realizada com sucesso.\r\rTítulos Liquidados..: 51\rBoletos Cancelados..: 1"_s);
}

TEST(RegrasRetornoCNAB, ParesDoSicoob) {
    const Currency dois(2);
    const TResultadoRetornoCNAB r = Processa(Sicoob240(),
                                             {Boleto(1, u"83"_s, u"000000000000001"_s, dois, D(1, 8, 2015)),
                                              Boleto(2, u"116"_s, u"000000000000012"_s, dois, D(1, 8, 2015)),
                                              Boleto(3, u"123"_s, u"000000000000013"_s, dois, D(1, 8, 2015))},
                                             LeFixture(u"CNAB240SICOOB.RET"_s), false, u"48981"_s);
    EXPECT_EQ(r.Liquidados, 3);
    ASSERT_EQ(r.ParcelasPagas.size(), 3u);
    for (const auto& p : r.ParcelasPagas)
        EXPECT_EQ(p.ValorBaixa, dois);
    EXPECT_EQ(r.ValorPagoBaixa, Currency(6));
    EXPECT_EQ(r.TotalTarifas, Reais("5.10"));
    EXPECT_EQ(r.DataBaixa, D(10, 8, 2015));
}

TEST(RegrasRetornoCNAB, SantanderConfirmaELiquidaNoMesmoArquivo) {
    const TResultadoRetornoCNAB r =
        Processa(Santander240(), {Boleto(7, u"1406"_s, u"0000001406"_s, Currency(10), D(1, 3, 2016))},
                 LeFixture(u"CNAB240SANTANDER.RET"_s));
    EXPECT_EQ(r.Confirmadas, 1);
    EXPECT_EQ(r.Liquidados, 1);
    ASSERT_EQ(r.Eventos.size(), 2u);
    EXPECT_EQ(r.Eventos[0].Status, 3);
    EXPECT_EQ(r.Eventos[1].Status, 7);
    ASSERT_EQ(r.ParcelasPagas.size(), 1u);
    EXPECT_EQ(r.ValorPagoBaixa, Currency(10));
    EXPECT_EQ(r.DataCompensacao(), D(4, 4, 2016));
    EXPECT_EQ(r.TotalTarifas, Reais("3.92"));
    // the boleto kept its own number
    ASSERT_EQ(r.Boletos.size(), 1u);
    EXPECT_EQ(r.Boletos[0].NossoNumero, QString());
}

TEST(RegrasRetornoCNAB, RateioPorParcelas) {
    struct Caso {
        std::vector<const char*> totais;
        const char* inteiro;
        const char* valor;
        std::vector<const char*> partes;
    } casos[] = {
        {{"100", "100", "100"}, "300", "10", {"3.33", "3.33", "3.34"}},
        {{"50", "150"}, "200", "1", {"0.25", "0.75"}},
        {{"33.33", "66.67"}, "100", "0.05", {"0.02", "0.03"}}, // 0,016665 rounds up
        {{"1", "1", "1"}, "0", "9", {"0", "0", "9"}},          // no boleto value to share by
        {{"80"}, "80", "7.5", {"7.5"}},
    };
    for (const Caso& c : casos) {
        std::vector<Currency> totais;
        for (const char* t : c.totais)
            totais.push_back(Reais(t));
        const auto partes = RateiaPorParcelas(totais, Reais(c.inteiro), Reais(c.valor));
        ASSERT_EQ(partes.size(), c.partes.size());
        for (size_t i = 0; i < partes.size(); ++i)
            EXPECT_EQ(partes[i], Reais(c.partes[i])) << c.valor << " #" << i;
    }
}

TEST(RegrasRetornoCNAB, JurosDivididosEntreTresParcelas) {
    TBoletoRetorno b = Boleto(1, u"500"_s, u"D1"_s, Currency(300));
    b.Parcelas = {{11, 100, Currency(100), Currency(100), 1, u"A"_s},
                  {12, 100, Currency(100), Currency(100), 1, u"B"_s},
                  {13, 100, Currency(100), Currency(100), 1, u"C"_s}};
    const TResultadoRetornoCNAB r =
        Processa(Curto(), {b}, Arquivo({{.Numero = "500", .Documento = "D1", .Pago = 31000, .Juros = 1000}}));
    ASSERT_EQ(r.ParcelasPagas.size(), 3u);
    const char* juros[] = {"3.33", "3.33", "3.34"};
    const char* baixa[] = {"103.33", "103.33", "103.34"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.ParcelasPagas[i].Juros, Reais(juros[i]));
        EXPECT_EQ(r.ParcelasPagas[i].ValorBaixa, Reais(baixa[i]));
        EXPECT_EQ(r.ParcelasPagas[i].ValorParcelaPago, Currency(100));
        EXPECT_EQ(r.ParcelasPagas[i].Parcela, 11 + i);
    }
    EXPECT_EQ(r.ValorPagoBaixa, Currency(310));
}

TEST(RegrasRetornoCNAB, LiquidacaoNaoIntegralPagaOQueOBancoRecebeu) {
    // two instalments of 100, the second already paid in part (60 open); the bank received 150,00
    // with 10,00 of interest and 4,00 of discount: 144,00 of principal shared by what each has
    // open (100 and 60 of 160), 90,00 and 54,00; interest 6,25 and 3,75, discount 2,50 and 1,50;
    // the whole 150,00 settled
    TBoletoRetorno b = Boleto(1, u"700"_s, u"D7"_s, Currency(200));
    b.Parcelas = {{21, 100, Currency(100), Currency(100), 1, u"A"_s},
                  {22, 100, Currency(60), Currency(100), 10, u"B"_s}};
    const TResultadoRetornoCNAB r = Processa(Curto(), {b},
                                             Arquivo({{.Numero = "700",
                                                       .Documento = "D7",
                                                       .Ocorrencia = "07",
                                                       .Pago = 15000,
                                                       .Juros = 1000,
                                                       .Desconto = 400}}));
    ASSERT_EQ(r.ParcelasPagas.size(), 2u);
    const auto& p1 = r.ParcelasPagas[0];
    const auto& p2 = r.ParcelasPagas[1];
    EXPECT_FALSE(p1.BaixaTotal);
    EXPECT_FALSE(p2.BaixaTotal);
    EXPECT_EQ(p1.ValorParcela, Currency(100));
    EXPECT_EQ(p2.ValorParcela, Currency(60));
    EXPECT_EQ(p1.ValorParcelaPago, Currency(90));
    EXPECT_EQ(p2.ValorParcelaPago, Currency(54));
    EXPECT_EQ(p1.ValorBaixa, Reais("93.75")); // 90 + 6,25 - 2,50
    EXPECT_EQ(p2.ValorBaixa, Reais("56.25")); // 54 + 3,75 - 1,50
    EXPECT_EQ(r.ValorPagoBaixa, Currency(150));
    EXPECT_TRUE(r.NaoAplicados.empty());
    EXPECT_EQ(r.Liquidados, 1);
}

TEST(RegrasRetornoCNAB, DoisBoletosNumaBaixaDatadaPeloPrimeiro) {
    const TResultadoRetornoCNAB r = Processa(
        Curto(), {Boleto(1, u"1"_s, u"A"_s, Currency(50)), Boleto(2, u"2"_s, u"B"_s, Currency(70))},
        Arquivo({{.Numero = "1", .Documento = "A", .Data = "120326", .Credito = "130326", .Pago = 5000},
                 {.Numero = "2", .Documento = "B", .Data = "150326", .Credito = "160326", .Pago = 7000}}));
    EXPECT_EQ(r.Liquidados, 2);
    EXPECT_EQ(r.DataBaixa, D(12, 3, 2026));
    EXPECT_EQ(r.DataCredito, D(13, 3, 2026));
    EXPECT_EQ(r.ValorPagoBaixa, Currency(120));
    ASSERT_EQ(r.Boletos.size(), 2u);
    EXPECT_EQ(r.Boletos[1].DataRecebimento, D(12, 3, 2026));
    EXPECT_EQ(r.Boletos[1].DataCredito, D(16, 3, 2026));
}

TEST(RegrasRetornoCNAB, SemDataDeCreditoOBoletoTomaAEmissao) {
    const TResultadoRetornoCNAB r =
        Processa(Curto(), {Boleto(1, u"1"_s, u"A"_s, Currency(50), D(2, 3, 2026))},
                 Arquivo({{.Numero = "1", .Documento = "A", .Credito = "000000", .Pago = 5000}}));
    ASSERT_EQ(r.Boletos.size(), 1u);
    EXPECT_EQ(r.Boletos[0].DataCredito, D(2, 3, 2026));
    EXPECT_EQ(r.DataCompensacao(), D(10, 3, 2026));
}

TEST(RegrasRetornoCNAB, BoletoNaoEncontradoSoSomaATarifa) {
    // 3 is unknown; 2 was rejected before the run (status 4): neither changes
    const TResultadoRetornoCNAB r = Processa(
        Curto(),
        {Boleto(1, u"1"_s, u"A"_s, Currency(50)), Boleto(2, u"2"_s, u"B"_s, Currency(50), D(1, 3, 2026), 4)},
        Arquivo({{.Numero = "3", .Documento = "C", .Pago = 5000, .Tarifa = 150},
                 {.Numero = "2", .Documento = "B", .Pago = 5000, .Tarifa = 150}}));
    EXPECT_FALSE(r.TemBaixa);
    EXPECT_FALSE(r.TemLote());
    EXPECT_TRUE(r.Boletos.empty());
    EXPECT_EQ(r.TotalTarifas, Reais("3"));
}

TEST(RegrasRetornoCNAB, OStatusDoBoletoSegueOArquivo) {
    // settled twice in one file: the second detail meets a settled boleto; a confirmation after
    // the settlement changes nothing either
    const TResultadoRetornoCNAB r =
        Processa(Curto(), {Boleto(1, u"1"_s, u"A"_s, Currency(50))},
                 Arquivo({{.Numero = "1", .Documento = "A", .Pago = 5000, .Tarifa = 100},
                          {.Numero = "1", .Documento = "A", .Pago = 5000, .Tarifa = 100},
                          {.Numero = "1", .Documento = "A", .Ocorrencia = "02", .Tarifa = 100}}));
    EXPECT_EQ(r.Liquidados, 1);
    EXPECT_EQ(r.Confirmadas, 0);
    EXPECT_EQ(r.ParcelasPagas.size(), 1u);
    EXPECT_EQ(r.Eventos.size(), 1u);
    EXPECT_EQ(r.ValorPagoBaixa, Currency(50));
    EXPECT_EQ(r.TotalTarifas, Reais("3"));
}

TEST(RegrasRetornoCNAB, ParcelaJaBaixadaNaoEBaixadaDeNovo) {
    TBoletoRetorno b = Boleto(1, u"1"_s, u"A"_s, Currency(100));
    b.Parcelas = {{31, 100, Currency(50), Currency(50), 1, u"DOC-1"_s},
                  {32, 100, Currency(0), Currency(50), 11, u"DOC-2"_s}};
    const TResultadoRetornoCNAB r =
        Processa(Curto(), {b}, Arquivo({{.Numero = "1", .Documento = "A", .Pago = 10000}}));
    ASSERT_EQ(r.ParcelasPagas.size(), 1u);
    EXPECT_EQ(r.ParcelasPagas[0].Parcela, 31);
    EXPECT_EQ(r.ValorPagoBaixa, Currency(50));
    // the other 50,00 the bank paid goes to the account as an amount not applied, named
    ASSERT_EQ(r.NaoAplicados.size(), 1u);
    EXPECT_EQ(r.NaoAplicados[0].Valor, Currency(50));
    EXPECT_EQ(r.NaoAplicados[0].Linha, 2);
    ASSERT_EQ(r.Avisos.size(), 2);
    EXPECT_TRUE(r.Avisos[0].contains(u"DOC-2"_s));
    EXPECT_EQ(r.Avisos[1],
              u"Linha 2: boleto 1 / documento A: 50,00 dos 100,00 pagos não couberam em parcela em "
              "aberto; creditados na conta como valor não aplicado, para conferência."_s);
    EXPECT_TRUE(MensagemResumoRetorno(r).endsWith(r.Avisos[1]));
    EXPECT_TRUE(MensagemResumoRetorno(r).contains(u"\rValor Não Aplicado..: 50,00"_s));
    // nothing left to settle: the boleto is settled at the bank, no settlement is made, and the
    // whole payment is credited as not applied
    TBoletoRetorno so = Boleto(2, u"2"_s, u"B"_s, Currency(50));
    so.Parcelas[0].Status = 8;
    const TResultadoRetornoCNAB r2 =
        Processa(Curto(), {so}, Arquivo({{.Numero = "2", .Documento = "B", .Pago = 5000}}));
    EXPECT_EQ(r2.Liquidados, 1);
    EXPECT_FALSE(r2.TemBaixa);
    EXPECT_TRUE(r2.ParcelasPagas.empty());
    EXPECT_EQ(r2.TotalNaoAplicado, Currency(50));
    EXPECT_TRUE(r2.TemLancamentos());
    EXPECT_EQ(r2.Avisos.size(), 2);
}

// A line names its boleto by the exact number (without leading zeros, or followed by the
// boleto's check digit) and, where it carries one, the same document; a number or document that
// merely begins the boleto's names none: the line is reported with its number, document and value.
TEST(RegrasRetornoCNAB, SoONumeroExatoComODocumentoDaLinhaNomeiaOBoleto) {
    TBoletoRetorno comDigito = Boleto(5, u"45"_s, u"W"_s, Currency(50));
    comDigito.Digito = u"7"_s;
    struct Caso {
        const char* numero;
        const char* documento;
        std::vector<TBoletoRetorno> boletos;
        int boleto; // settled; 0: none, -2: more than one
        const char* aviso;
    } casos[] = {
        // 11 and 110 with documents the file does not carry: 11 is the one
        {"11",
         "",
         {Boleto(1, u"110"_s, u"X"_s, Currency(50)), Boleto(2, u"11"_s, u"Y"_s, Currency(50))},
         2,
         nullptr},
        // 110 begins with 11, and is not 11
        {"11",
         "",
         {Boleto(1, u"110"_s, u"X"_s, Currency(50))},
         0,
         "Linha 2: nenhum boleto da conta com o número 11 / documento , valor pago 50,00; nada foi "
         "alterado."},
        // boleto 13 ("Y") settled, 130 ("X1") open: a line for 13 with document "X" names neither
        {"13",
         "X",
         {Boleto(1, u"13"_s, u"Y"_s, Currency(50), D(1, 3, 2026), 7),
          Boleto(2, u"130"_s, u"X1"_s, Currency(80))},
         0,
         "Linha 2: nenhum boleto da conta com o número 13 / documento X, valor pago 50,00; nada foi "
         "alterado."},
        // the exact number with another document: not that boleto
        {"11",
         "Z",
         {Boleto(1, u"11"_s, u"Y"_s, Currency(50))},
         0,
         "Linha 2: nenhum boleto da conta com o número 11 / documento Z, valor pago 50,00; nada foi "
         "alterado."},
        // the number followed by the boleto's check digit; leading zeros of the document are padding
        {"457", "000W", {comDigito}, 5, nullptr},
        // a digit that is not the boleto's
        {"458",
         "W",
         {comDigito},
         0,
         "Linha 2: nenhum boleto da conta com o número 458 / documento W, valor pago 50,00; nada foi "
         "alterado."},
        // two open boletos of that number and no document to tell them apart
        {"11",
         "",
         {Boleto(1, u"11"_s, u"X"_s, Currency(50)), Boleto(2, u"011"_s, u"Y"_s, Currency(50))},
         -2,
         "Linha 2: mais de um boleto atende ao número 11 / documento , valor pago 50,00; nada foi alterado."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.numero) + "/" + c.documento);
        const TResultadoRetornoCNAB r = Processa(
            Curto(), c.boletos, Arquivo({{.Numero = c.numero, .Documento = c.documento, .Pago = 5000}}));
        if (c.boleto > 0) {
            ASSERT_EQ(r.Eventos.size(), 1u);
            EXPECT_EQ(r.Eventos[0].Boleto, c.boleto);
            EXPECT_EQ(r.ValorPagoBaixa, Currency(50));
            EXPECT_TRUE(r.Avisos.isEmpty());
            EXPECT_EQ(r.LinhasNaoAplicadas, 0);
        } else {
            EXPECT_TRUE(r.Eventos.empty());
            EXPECT_FALSE(r.TemLancamentos());
            ASSERT_EQ(r.Avisos.size(), 1);
            EXPECT_EQ(r.Avisos[0], QString::fromUtf8(c.aviso));
            EXPECT_EQ(r.LinhasNaoAplicadas, 1);
            EXPECT_TRUE(MensagemResumoRetorno(r).contains(u"\rLinhas Não Aplicadas: 1"_s));
        }
    }
}

TEST(RegrasRetornoCNAB, PorDocumento) {
    const TLayoutRetornoCNAB l = Curto(true);
    // the exact document first; else the one document that begins with the file's
    TResultadoRetornoCNAB r =
        Processa(l, {Boleto(1, u"9"_s, u"AB1"_s, Currency(50)), Boleto(2, u"8"_s, u"AB"_s, Currency(50))},
                 Arquivo({{.Numero = "0", .Documento = "AB", .Pago = 5000}}));
    ASSERT_EQ(r.Eventos.size(), 1u);
    EXPECT_EQ(r.Eventos[0].Boleto, 2);
    r = Processa(l, {Boleto(1, u"9"_s, u"AB1"_s, Currency(50)), Boleto(2, u"8"_s, u"AB2"_s, Currency(50))},
                 Arquivo({{.Numero = "0", .Documento = "AB", .Pago = 5000}}));
    EXPECT_TRUE(r.Eventos.empty());
    EXPECT_EQ(r.Avisos.size(), 1);
}

TEST(RegrasRetornoCNAB, PorDocumentoComDocumentosLongos) {
    // documents longer than 16 characters that share their first 16: told apart by the rest
    const TLayoutRetornoCNAB l = Curto(true);
    const QByteArray arquivo = Arquivo({{.Numero = "0", .Documento = "AB", .Pago = 5000}});
    struct Caso {
        std::vector<QString> Documentos;
        int Boleto; // 0: none, -1: more than one (either way a note, nothing changed)
    };
    const Caso casos[] = {
        {{u"AB00000000000000000001"_s, u"AB00000000000000000002"_s}, -1},
        {{u"AB00000000000000000001"_s, u"AB"_s, u"AB00000000000000000002"_s}, 2},
        // a document that merely begins with the line's is not the line's
        {{u"AA00000000000000000009"_s, u"AB00000000000000000001"_s, u"AC0"_s}, 0},
        {{u"AA00000000000000000009"_s, u"AC00000000000000000001"_s}, 0},
    };
    for (const Caso& c : casos) {
        std::vector<TBoletoRetorno> boletos;
        for (const QString& d : c.Documentos)
            boletos.push_back(Boleto(int(boletos.size()) + 1, QString::number(boletos.size() + 7), d, Currency(50)));
        const TResultadoRetornoCNAB r = Processa(l, boletos, arquivo);
        if (c.Boleto > 0) {
            ASSERT_EQ(r.Eventos.size(), 1u) << c.Boleto;
            EXPECT_EQ(r.Eventos[0].Boleto, c.Boleto);
        } else {
            EXPECT_TRUE(r.Eventos.empty()) << c.Boleto;
            EXPECT_EQ(r.Avisos.size(), 1);
        }
    }
}

TEST(RegrasRetornoCNAB, ConfirmacaoGravaONumeroSoNumBoletoSemNumero) {
    const TResultadoRetornoCNAB r = Processa(
        Curto(true),
        {Boleto(1, u""_s, u"A"_s, Currency(50), D(1, 3, 2026), 1), Boleto(2, u"123"_s, u"B"_s, Currency(50)),
         Boleto(3, u"5"_s, u"C"_s, Currency(50), D(1, 3, 2026), 3)},
        Arquivo({{.Numero = "00042", .Documento = "A", .Ocorrencia = "02"},
                 {.Numero = "01239", .Documento = "B", .Ocorrencia = "02"},
                 {.Numero = "5", .Documento = "C", .Ocorrencia = "02"}}));
    // the third was confirmed already
    EXPECT_EQ(r.Confirmadas, 2);
    ASSERT_EQ(r.Eventos.size(), 2u);
    EXPECT_EQ(r.Eventos[0].Status, 3);
    EXPECT_EQ(r.Eventos[0].Data, D(10, 3, 2026));
    ASSERT_EQ(r.Boletos.size(), 1u);
    EXPECT_EQ(r.Boletos[0].Boleto, 1);
    EXPECT_EQ(r.Boletos[0].NossoNumero, u"42"_s);
}

TEST(RegrasRetornoCNAB, RejeicaoComCodigosEProtestoECartorio) {
    TBoletoRetorno b2 = Boleto(2, u"2"_s, u"B"_s, Currency(50));
    b2.Parcelas.push_back({2002, 100, Currency(10), Currency(10), 1, u"X"_s});
    const TResultadoRetornoCNAB r = Processa(
        Curto(), {Boleto(1, u"1"_s, u"A"_s, Currency(50)), b2, Boleto(3, u"3"_s, u"C"_s, Currency(50))},
        Arquivo({{.Numero = "1", .Documento = "A", .Ocorrencia = "03", .Erros = "16  "},
                 {.Numero = "2", .Documento = "B", .Ocorrencia = "19"},
                 {.Numero = "3", .Documento = "C", .Ocorrencia = "23", .Data = "150326"}}));
    EXPECT_EQ(r.Rejeitadas, 1);
    EXPECT_EQ(r.Protestados, 1);
    EXPECT_EQ(r.EmCartorio, 1);
    ASSERT_EQ(r.Rejeicoes.size(), 1u);
    EXPECT_EQ(r.Rejeicoes[0].Codigo, u"16"_s);
    EXPECT_EQ(r.Rejeicoes[0].NossoNumero, u"1"_s);
    EXPECT_EQ(r.Rejeicoes[0].Documento, u"A"_s);
    ASSERT_EQ(r.HistoricosParcela.size(), 3u);
    EXPECT_EQ(r.HistoricosParcela[0].Parcela, 1002);
    EXPECT_EQ(r.HistoricosParcela[0].Status, 6);
    EXPECT_EQ(r.HistoricosParcela[1].Parcela, 2002);
    EXPECT_EQ(r.HistoricosParcela[2].Status, 4);
    EXPECT_EQ(r.HistoricosParcela[2].Data, D(15, 3, 2026));
    EXPECT_EQ(MensagemResumoRetorno(r), u"Operação realizada com sucesso.\r\rEntradas Rejeitadas.: 1"
                                        "\rTítulos Protestados.: 1\rTítulos Em Cartório.: 1"_s);
}

// A slot of zeros is no reason: 400-column returns fill the slots the bank does not use that way.
TEST(RegrasRetornoCNAB, RejeicaoComSlotDeZerosTemSoOsMotivosEscritos) {
    const TResultadoRetornoCNAB r =
        Processa(Curto(), {Boleto(1, u"1"_s, u"A"_s, Currency(50)), Boleto(2, u"2"_s, u"B"_s, Currency(50))},
                 Arquivo({{.Numero = "1", .Documento = "A", .Ocorrencia = "03", .Erros = "0016"},
                          {.Numero = "2", .Documento = "B", .Ocorrencia = "03", .Erros = "0000"}}));
    EXPECT_EQ(r.Rejeitadas, 2);
    ASSERT_EQ(r.Rejeicoes.size(), 1u);
    EXPECT_EQ(r.Rejeicoes[0].Codigo, u"16"_s);
    EXPECT_EQ(r.Rejeicoes[0].Documento, u"A"_s);
}

// An occurrence the layout gives no kind and the bank names as a refusal (Itaú's instructions
// refused) changes no boleto, but the reasons the bank wrote go to the report: under the boleto
// found, or under the detail's own number and document when none is; a slot of zeros is still no
// reason, and an ambiguous number names none. Any other line of no kind (a fee debit the layout
// does not map, 28) reports no reason: its codes say which fee it was.
TEST(RegrasRetornoCNAB, OcorrenciaSemTipoLevaSeusMotivosAoRelatorio) {
    TLayoutRetornoCNAB l = Curto();
    l.OcorrenciasComMotivos = OcorrenciasComMotivosRetorno(341);
    const TResultadoRetornoCNAB r = Processa(
        l, {Boleto(1, u"1"_s, u"A"_s, Currency(50)), Boleto(2, u"2"_s, u"B"_s, Currency(50)),
            Boleto(3, u"2"_s, u"C"_s, Currency(50))},
        Arquivo({{.Numero = "1", .Documento = "A", .Ocorrencia = "15", .Erros = "0816"},
                 {.Numero = "7", .Documento = "Z", .Ocorrencia = "60", .Erros = "1100"},
                 {.Numero = "1", .Documento = "A", .Ocorrencia = "17", .Erros = "0000"},
                 {.Numero = "1", .Documento = "A", .Ocorrencia = "28", .Erros = "0300"},
                 {.Numero = "2", .Ocorrencia = "18", .Erros = "0900"}}));
    EXPECT_EQ(r.Rejeitadas, 0);
    EXPECT_TRUE(r.Eventos.empty());
    EXPECT_TRUE(r.Boletos.empty());
    ASSERT_EQ(r.Rejeicoes.size(), 3u);
    EXPECT_EQ(r.Rejeicoes[0].Codigo, u"08"_s);
    EXPECT_EQ(r.Rejeicoes[0].NossoNumero, u"1"_s);
    EXPECT_EQ(r.Rejeicoes[0].Documento, u"A"_s);
    EXPECT_EQ(r.Rejeicoes[1].Codigo, u"16"_s);
    EXPECT_EQ(r.Rejeicoes[2].Codigo, u"11"_s);
    EXPECT_EQ(r.Rejeicoes[2].NossoNumero, u"7"_s);
    EXPECT_EQ(r.Rejeicoes[2].Documento, u"Z"_s);
    EXPECT_EQ(MensagemResumoRetorno(r).left(31), u"Operação realizada com sucesso."_s);
}

TEST(RegrasRetornoCNAB, SomenteRejeicoesNaoLiquidaNemCancela) {
    const TResultadoRetornoCNAB r = Processa(
        Curto(), {Boleto(1, u"1"_s, u"DOC1"_s, Currency(50)), Boleto(2, u"2"_s, u"DOC2"_s, Currency(50))},
        Arquivo({{.Numero = "1", .Documento = "DOC1", .Ocorrencia = "03", .Erros = "0916"},
                 {.Numero = "2", .Documento = "DOC2", .Pago = 5000},
                 {.Numero = "2", .Documento = "DOC2", .Ocorrencia = "09"}}),
        true);
    EXPECT_EQ(r.Rejeitadas, 1);
    EXPECT_EQ(r.Liquidados + r.Cancelados, 0);
    EXPECT_FALSE(r.TemBaixa);
    EXPECT_EQ(r.Rejeicoes.size(), 2u);
}

TEST(RegrasRetornoCNAB, RelatorioDeRejeicoesEm132Colunas) {
    const std::vector<TRejeicaoRetorno> rejeicoes = {
        {u"09"_s, u"1"_s, u"DOC1"_s}, {u"16"_s, u"1"_s, u"DOC1"_s}, {u"99"_s, u"27714592"_s, u""_s}};
    const std::map<QString, QString> descricoes = {
        {u"09"_s, u"CEP DO SACADO INCORRETO"_s},
        {u"16"_s, u"DATA DE VENCIMENTO INVÁLIDA "_s + QString(120, u'X')}};
    const QString esperado = QString::fromUtf8(LeFixture(u"cnab-retorno/rejeicoes.txt"_s));
    EXPECT_EQ(LinhasRelatorioRejeicoes(rejeicoes, descricoes).join(u'\n') + u'\n', esperado);
}

TEST(RegrasRetornoCNAB, OcorrenciaAnteriorAEmissao) {
    struct Caso {
        const char* ocorrencia;
        const char* inicio;
    } casos[] = {
        {"06", "A Data de Baixa não pode ser inferior que a Data de Emissão do Boleto."},
        {"07", "A Data de Baixa não pode ser inferior que a Data de Emissão do Boleto."},
        {"19", "A Data de Protesto não pode ser inferior que a Data de Emissão do Boleto."},
        {"23", "A Data de Envio para Cartório não pode ser inferior que a Data de Emissão do Boleto."},
        {"09", "A Data de Cancelamento/Baixa não pode ser inferior que a Data de Emissão do Boleto."},
    };
    for (const Caso& c : casos) {
        const QString m = Erro(Curto(), {Boleto(1, u"0042"_s, u"DOC"_s, Currency(50), D(11, 3, 2026))},
                               Arquivo({{.Numero = "42", .Documento = "DOC", .Ocorrencia = c.ocorrencia}}));
        EXPECT_EQ(m, QString::fromUtf8(c.inicio) + u"\rNúmero do Boleto: 42 / Número Documento: DOC"_s)
            << c.ocorrencia;
    }
    // the same day is no fault
    EXPECT_EQ(Erro(Curto(), {Boleto(1, u"42"_s, u"DOC"_s, Currency(50), D(10, 3, 2026))},
                   Arquivo({{.Numero = "42", .Documento = "DOC"}})),
              QString());
}

// A line whose boleto exists is that boleto's alone: repeated in the file, or in a later file
// once the boleto is settled, it is reported and moves no money; it never falls to another
// boleto whose number begins with its own. A number the bank shortened still finds its boleto.
TEST(RegrasRetornoCNAB, LinhaDeBoletoJaLiquidadoNaoLiquidaOutro) {
    // boleto 13's line twice in one file, boleto 130 open beside it
    TResultadoRetornoCNAB r =
        Processa(Curto(), {Boleto(1, u"13"_s, u"D13"_s, Currency(100)), Boleto(2, u"130"_s, u"D130"_s, Currency(130))},
                 Arquivo({{.Numero = "13", .Documento = "D13", .Pago = 10000},
                          {.Numero = "13", .Documento = "D13", .Pago = 10000}}));
    EXPECT_EQ(r.Liquidados, 1);
    ASSERT_EQ(r.Eventos.size(), 1u);
    EXPECT_EQ(r.Eventos[0].Boleto, 1);
    ASSERT_EQ(r.ParcelasPagas.size(), 1u);
    EXPECT_EQ(r.ParcelasPagas[0].Parcela, 1001);
    EXPECT_EQ(r.ValorPagoBaixa, Currency(100));
    ASSERT_EQ(r.Avisos.size(), 1);
    EXPECT_EQ(r.Avisos[0],
              u"Linha 3: boleto 13 / documento D13 já liquidado (pagamento em duplicidade?), valor "
              "pago 100,00; o pagamento não foi baixado."_s);

    // a later file repeating boleto 7's line: 7 was settled by the first (status 7, its
    // instalment settled), 70 is open
    TBoletoRetorno sete = Boleto(1, u"7"_s, u""_s, Currency(99), D(1, 3, 2026), 7);
    sete.Parcelas[0].Status = 7;
    sete.Parcelas[0].ValorEmAberto = Currency();
    r = Processa(Curto(), {sete, Boleto(2, u"70"_s, u""_s, Currency(99))},
                 Arquivo({{.Numero = "7", .Documento = "", .Pago = 9900}}));
    EXPECT_EQ(r.Liquidados, 0);
    EXPECT_FALSE(r.TemBaixa);
    EXPECT_TRUE(r.Eventos.empty());
    EXPECT_TRUE(r.Boletos.empty());
    ASSERT_EQ(r.Avisos.size(), 1);
    EXPECT_TRUE(r.Avisos[0].startsWith(u"Linha 2: boleto 7 / documento  já liquidado"_s)) << r.Avisos[0].toStdString();

    // a cancelled boleto 5 named by a payment: told as cancelled, 50 untouched
    r = Processa(Curto(),
                 {Boleto(1, u"5"_s, u"A"_s, Currency(50), D(1, 3, 2026), 5), Boleto(2, u"50"_s, u"A1"_s, Currency(50))},
                 Arquivo({{.Numero = "5", .Documento = "A", .Pago = 5000}}));
    EXPECT_FALSE(r.TemBaixa);
    ASSERT_EQ(r.Avisos.size(), 1);
    EXPECT_TRUE(r.Avisos[0].contains(u"cancelado"_s));

    // a number that only begins 110 names no boleto: reported, 110 untouched
    r = Processa(Curto(), {Boleto(1, u"110"_s, u"X"_s, Currency(50)), Boleto(2, u"2"_s, u"Y"_s, Currency(50))},
                 Arquivo({{.Numero = "11", .Documento = "", .Pago = 5000}}));
    EXPECT_TRUE(r.Eventos.empty());
    EXPECT_FALSE(r.TemBaixa);
    EXPECT_EQ(r.Avisos.size(), 1);

    // by document: a settled "AB" keeps its repeated line from "AB1"
    TBoletoRetorno ab = Boleto(1, u"9"_s, u"AB"_s, Currency(50), D(1, 3, 2026), 7);
    ab.Parcelas[0].Status = 7;
    ab.Parcelas[0].ValorEmAberto = Currency();
    r = Processa(Curto(true), {ab, Boleto(2, u"8"_s, u"AB1"_s, Currency(50))},
                 Arquivo({{.Numero = "0", .Documento = "AB", .Pago = 5000}}));
    EXPECT_FALSE(r.TemBaixa);
    EXPECT_EQ(r.Avisos.size(), 1);
}

// A line the run cannot apply to any boleto is told, never dropped in silence.
TEST(RegrasRetornoCNAB, LinhaSemBoletoEmAbertoEAvisada) {
    const TResultadoRetornoCNAB r =
        Processa(Curto(), {Boleto(1, u"1"_s, u"A"_s, Currency(50))},
                 Arquivo({{.Numero = "99", .Documento = "Z", .Pago = 5000, .Tarifa = 150},
                          {.Numero = "1", .Documento = "A", .Ocorrencia = "55", .Tarifa = 150}}));
    EXPECT_FALSE(r.TemBaixa);
    EXPECT_EQ(r.TotalTarifas, Reais("3"));
    // an occurrence of no kind is no action, and no note
    ASSERT_EQ(r.Avisos.size(), 1);
    EXPECT_EQ(
        r.Avisos[0],
        u"Linha 2: nenhum boleto da conta com o número 99 / documento Z, valor pago 50,00; nada foi alterado."_s);
    EXPECT_TRUE(MensagemResumoRetorno(r).endsWith(r.Avisos[0]));
}

// Settled in full for less or more than the boleto: the credit is what the bank paid, the
// shortfall a discount and the excess interest, instalment by instalment, to the cent.
TEST(RegrasRetornoCNAB, LiquidacaoCreditaOQueOBancoPagou) {
    struct Caso {
        int pago;              // cents
        int desconto, juros;   // what the bank reported, cents
        const char* descontos[3];
        const char* jurosParcelas[3];
        const char* baixas[3];
    } casos[] = {
        // 290,00 on 300,00: 10,00 short, shared 3,33 / 3,33 / 3,34
        {29000, 0, 0, {"3.33", "3.33", "3.34"}, {"0", "0", "0"}, {"96.67", "96.67", "96.66"}},
        // 309,00 on 300,00: 9,00 of the boleto's 3 % fine the bank did not report
        {30900, 0, 0, {"0", "0", "0"}, {"3", "3", "3"}, {"103", "103", "103"}},
        // the bank's figures add up: nothing changes (300 - 6 of discount)
        {29400, 600, 0, {"2", "2", "2"}, {"0", "0", "0"}, {"98", "98", "98"}},
        // reported 3,00 of interest but paid 301,50: 1,50 short of the figures, a discount
        {30150, 0, 300, {"0.5", "0.5", "0.5"}, {"1", "1", "1"}, {"100.5", "100.5", "100.5"}},
    };
    for (const Caso& c : casos) {
        TBoletoRetorno b = Boleto(1, u"500"_s, u"D1"_s, Currency(300));
        b.Parcelas = {{11, 100, Currency(100), Currency(100), 1, u"A"_s},
                      {12, 100, Currency(100), Currency(100), 1, u"B"_s},
                      {13, 100, Currency(100), Currency(100), 1, u"C"_s}};
        b.Vencimento = D(5, 3, 2026);
        b.PercMulta = Currency(3);
        const TResultadoRetornoCNAB r = Processa(
            Curto(), {b},
            Arquivo({{.Numero = "500", .Documento = "D1", .Pago = c.pago, .Juros = c.juros, .Desconto = c.desconto}}));
        ASSERT_EQ(r.ParcelasPagas.size(), 3u) << c.pago;
        EXPECT_EQ(r.ValorPagoBaixa, Currency::FromRaw(int64_t(c.pago) * 100)) << c.pago;
        for (int i = 0; i < 3; ++i) {
            const TParcelaPagaRetorno& p = r.ParcelasPagas[i];
            EXPECT_EQ(p.ValorParcelaPago, Currency(100)) << c.pago << " #" << i;
            EXPECT_TRUE(p.BaixaTotal);
            EXPECT_EQ(p.Desconto, Reais(c.descontos[i])) << c.pago << " #" << i;
            EXPECT_EQ(p.Juros, Reais(c.jurosParcelas[i])) << c.pago << " #" << i;
            EXPECT_EQ(p.ValorBaixa, Reais(c.baixas[i])) << c.pago << " #" << i;
            EXPECT_EQ(p.ValorBaixa, p.ValorParcelaPago + p.Juros + p.Mora - p.Desconto - p.Abatimento);
        }
        // the boleto records what the bank said
        ASSERT_EQ(r.Boletos.size(), 1u);
        EXPECT_EQ(r.Boletos[0].ValorNominal, Currency::FromRaw(int64_t(c.pago) * 100));
        EXPECT_EQ(r.Boletos[0].Desconto, Currency::FromRaw(int64_t(c.desconto) * 100));
    }
    // 90,00 on a boleto of 100,00 of one instalment
    const TResultadoRetornoCNAB r = Processa(Curto(), {Boleto(1, u"1"_s, u"A"_s, Currency(100))},
                                             Arquivo({{.Numero = "1", .Documento = "A", .Pago = 9000}}));
    EXPECT_EQ(r.ValorPagoBaixa, Currency(90));
    ASSERT_EQ(r.ParcelasPagas.size(), 1u);
    EXPECT_EQ(r.ParcelasPagas[0].Desconto, Currency(10));
    // an amount net of the bank's fee (Itaú's 37,90 for 40,00 less 2,10): paid in full, the fee
    // goes to the fee movement
    const TResultadoRetornoCNAB l = Processa(Curto(), {Boleto(1, u"1"_s, u"A"_s, Currency(40))},
                                             Arquivo({{.Numero = "1", .Documento = "A", .Pago = 3790, .Tarifa = 210}}));
    EXPECT_EQ(l.ValorPagoBaixa, Currency(40));
    EXPECT_EQ(l.ParcelasPagas[0].Desconto, Currency());
    EXPECT_EQ(l.TotalTarifas, Reais("2.10"));
}

// A date of zeros is named as missing, with its line, not taken for one before the issue.
TEST(RegrasRetornoCNAB, DataDeZerosENomeada) {
    struct Caso {
        const char* ocorrencia;
        const char* nome;
    } casos[] = {
        {"06", "Data de Baixa"},
        {"07", "Data de Baixa"},
        {"19", "Data de Protesto"},
        {"23", "Data de Envio para Cartório"},
        {"09", "Data de Cancelamento/Baixa"},
    };
    for (const Caso& c : casos) {
        const QString m = Erro(Curto(), {Boleto(1, u"0042"_s, u"DOC"_s, Currency(50))},
                               Arquivo({{.Numero = "42", .Documento = "DOC", .Ocorrencia = c.ocorrencia,
                                         .Data = "000000", .Pago = 5000}}));
        EXPECT_EQ(m, u"Linha 2: a "_s + QString::fromUtf8(c.nome) +
                         u" não foi informada no arquivo.\rNúmero do Boleto: 42 / Número Documento: DOC"_s)
            << c.ocorrencia;
    }
}

namespace {

// A boleto settled before in part: 60,00 of its 100,00 paid (status 7, its instalment paid in
// part and 40,00 open), as the bank's earlier receipt recorded.
TBoletoRetorno LiquidadoEmParte() {
    TBoletoRetorno b = Boleto(1, u"1"_s, u"A"_s, Currency(100), D(1, 3, 2026), 7);
    b.Parcelas[0].ValorEmAberto = Currency(40);
    b.Parcelas[0].Status = 10;
    b.ValorNominal = Currency(60);
    return b;
}

// A boleto settled before in full (status 7, its instalment settled).
TBoletoRetorno Liquidado() {
    TBoletoRetorno b = Boleto(1, u"1"_s, u"A"_s, Currency(100), D(1, 3, 2026), 7);
    b.Parcelas[0].ValorEmAberto = Currency();
    b.Parcelas[0].Status = 7;
    return b;
}

// Two instalments of 50,00, the second cancelled.
TBoletoRetorno ComParcelaCancelada() {
    TBoletoRetorno b = Boleto(1, u"1"_s, u"A"_s, Currency(100));
    b.Parcelas = {{11, 100, Currency(50), Currency(50), 1, u"A1"_s},
                  {12, 100, Currency(50), Currency(50), 8, u"A2"_s}};
    return b;
}

// Due on 01/03/2026 with a 2 % fine and 0,1 % a day of interest: on 10/03/2026 it may have
// accrued 2,00 + 9 × 0,10 = 2,90.
TBoletoRetorno ComJurosEMulta() {
    TBoletoRetorno b = Boleto(1, u"1"_s, u"A"_s, Currency(100), D(1, 2, 2026));
    b.Vencimento = D(1, 3, 2026);
    b.PercMulta = Currency(2);
    b.PercMora = Reais("0.1");
    return b;
}

} // namespace

// Every line of a payment either books what the bank paid, to the cent, or is named: a payment
// of nothing, the rest of a partial payment, a payment beyond what is open, the share of an
// instalment no longer open, an amount the boleto could never have reached.
TEST(RegrasRetornoCNAB, CadaCentavoPagoEBaixadoOuNomeado) {
    struct Caso {
        const char* nome;
        std::vector<TBoletoRetorno> boletos;
        std::vector<TDetalhe> linhas;
        const char* baixado;               // the settlement's total
        std::vector<const char*> parcelas; // "instalment:paid:settled:S|N" of each settled row
        const char* naoAplicado;           // credited on its own
        int naoAplicadas, retidos;
        const char* aviso; // the last note ("" none)
    } casos[] = {
        {"zero alone",
         {Boleto(1, u"1"_s, u"A"_s, Currency(100))},
         {{.Numero = "1", .Documento = "A"}},
         "0",
         {},
         "0",
         1,
         0,
         "Linha 2: boleto 1 / documento A liquidado sem valor pago no arquivo; nada foi baixado."},
        {"zero beside a paid line",
         {Boleto(1, u"1"_s, u"A"_s, Currency(100)), Boleto(2, u"2"_s, u"B"_s, Currency(50))},
         {{.Numero = "1", .Documento = "A"}, {.Numero = "2", .Documento = "B", .Pago = 5000}},
         "50",
         {"1002:50:50:S"},
         "0",
         1,
         0,
         "Linha 2: boleto 1 / documento A liquidado sem valor pago no arquivo; nada foi baixado."},
        {"partial, then the rest in the same file",
         {Boleto(1, u"1"_s, u"A"_s, Currency(100))},
         {{.Numero = "1", .Documento = "A", .Ocorrencia = "07", .Pago = 6000},
          {.Numero = "1", .Documento = "A", .Pago = 4000}},
         "100",
         {"1001:60:60:N", "1001:40:40:S"},
         "0",
         0,
         0,
         ""},
        {"the rest in a later file",
         {LiquidadoEmParte()},
         {{.Numero = "1", .Documento = "A", .Pago = 4000}},
         "40",
         {"1001:40:40:S"},
         "0",
         0,
         0,
         ""},
        {"beyond what is open",
         {LiquidadoEmParte()},
         {{.Numero = "1", .Documento = "A", .Pago = 10000}},
         "40",
         {"1001:40:40:S"},
         "60",
         0,
         0,
         "Linha 2: boleto 1 / documento A: 60,00 dos 100,00 pagos não couberam em parcela em aberto "
         "(pagamento em "
         "duplicidade?); creditados na conta como valor não aplicado, para conferência."},
        {"nothing open",
         {Liquidado()},
         {{.Numero = "1", .Documento = "A", .Pago = 10000}},
         "0",
         {},
         "0",
         1,
         0,
         "Linha 2: boleto 1 / documento A já liquidado (pagamento em duplicidade?), valor pago 100,00; o "
         "pagamento "
         "não foi baixado."},
        {"an instalment cancelled",
         {ComParcelaCancelada()},
         {{.Numero = "1", .Documento = "A", .Pago = 10000}},
         "50",
         {"11:50:50:S"},
         "50",
         0,
         0,
         "Linha 2: boleto 1 / documento A: 50,00 dos 100,00 pagos não couberam em parcela em aberto; "
         "creditados na "
         "conta como valor não aplicado, para conferência."},
        {"999.999,99 on 100,00",
         {Boleto(1, u"1"_s, u"A"_s, Currency(100))},
         {{.Numero = "1", .Documento = "A", .Pago = 99999999}},
         "0",
         {},
         "0",
         0,
         1,
         "Linha 2: boleto 1 / documento A pago 999.999,99, acima do que o banco poderia cobrar (100,00 com "
         "juros e "
         "multa); aguarda a confirmação do valor com o banco e nada foi baixado."},
        {"up to the fine and interest accrued",
         {ComJurosEMulta()},
         {{.Numero = "1", .Documento = "A", .Pago = 10290}},
         "102.9",
         {"1001:100:102.9:S"},
         "0",
         0,
         0,
         ""},
        {"a cent beyond them",
         {ComJurosEMulta()},
         {{.Numero = "1", .Documento = "A", .Pago = 10291}},
         "0",
         {},
         "0",
         0,
         1,
         "Linha 2: boleto 1 / documento A pago 102,91, acima do que o banco poderia cobrar (102,90 com juros "
         "e "
         "multa); aguarda a confirmação do valor com o banco e nada foi baixado."},
        {"interest the bank reports",
         {Boleto(1, u"1"_s, u"A"_s, Currency(100))},
         {{.Numero = "1", .Documento = "A", .Pago = 10500, .Juros = 500}},
         "105",
         {"1001:100:105:S"},
         "0",
         0,
         0,
         ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const TResultadoRetornoCNAB r = Processa(Curto(), c.boletos, Arquivo(c.linhas));
        EXPECT_EQ(r.ValorPagoBaixa, Reais(c.baixado));
        ASSERT_EQ(r.ParcelasPagas.size(), c.parcelas.size());
        for (size_t k = 0; k < c.parcelas.size(); ++k) {
            const auto& p = r.ParcelasPagas[k];
            EXPECT_EQ(u"%1:%2:%3:%4"_s.arg(p.Parcela).arg(p.ValorParcelaPago.ToString(u'.', -1),
                                                          p.ValorBaixa.ToString(u'.', -1),
                                                          p.BaixaTotal ? u"S"_s : u"N"_s),
                      QString::fromLatin1(c.parcelas[k]));
            EXPECT_EQ(p.ValorBaixa, p.ValorParcelaPago + p.Juros + p.Mora - p.Desconto - p.Abatimento);
        }
        EXPECT_EQ(r.TotalNaoAplicado, Reais(c.naoAplicado));
        EXPECT_EQ(r.LinhasNaoAplicadas, c.naoAplicadas);
        EXPECT_EQ(r.PagamentosRetidos, c.retidos);
        EXPECT_EQ(r.Avisos.isEmpty() ? QString() : r.Avisos.last(), QString::fromUtf8(c.aviso));
        // with no line named, every cent the lines paid was settled or credited apart
        Currency pago;
        for (const TDetalhe& d : c.linhas)
            pago += Currency::FromRaw(int64_t(d.Pago) * 100);
        if (c.naoAplicadas + c.retidos == 0) {
            EXPECT_EQ(r.ValorPagoBaixa + r.TotalNaoAplicado, pago);
        }
    }
    // the boleto settled in part keeps the sum of what the bank received
    const TResultadoRetornoCNAB r =
        Processa(Curto(), {LiquidadoEmParte()}, Arquivo({{.Numero = "1", .Documento = "A", .Pago = 4000}}));
    ASSERT_EQ(r.Boletos.size(), 1u);
    EXPECT_EQ(r.Boletos[0].ValorNominal, Currency(100));
}

// Confirmations, rejections, cancellations, protests and notary submissions of a boleto no longer
// at the bank change nothing, and each one is told.
TEST(RegrasRetornoCNAB, AcoesSobreBoletoFechadoSaoAvisadas) {
    const TResultadoRetornoCNAB r =
        Processa(Curto(), {Liquidado()},
                 Arquivo({{.Numero = "1", .Documento = "A", .Ocorrencia = "02"},
                          {.Numero = "1", .Documento = "A", .Ocorrencia = "03", .Erros = "16  "},
                          {.Numero = "1", .Documento = "A", .Ocorrencia = "09"},
                          {.Numero = "1", .Documento = "A", .Ocorrencia = "19"},
                          {.Numero = "1", .Documento = "A", .Ocorrencia = "23"}}));
    EXPECT_TRUE(r.Eventos.empty());
    EXPECT_TRUE(r.HistoricosParcela.empty());
    EXPECT_EQ(r.Confirmadas + r.Rejeitadas + r.Cancelados + r.Protestados + r.EmCartorio, 0);
    EXPECT_EQ(r.LinhasNaoAplicadas, 5);
    EXPECT_EQ(
        r.Avisos,
        (QStringList{
            u"Linha 2: confirmação de entrada (ocorrência 02) do boleto 1 / documento A já liquidado; nada foi alterado."_s,
            u"Linha 3: rejeição de entrada (ocorrência 03) do boleto 1 / documento A já liquidado; nada foi alterado."_s,
            u"Linha 4: baixa/cancelamento (ocorrência 09) do boleto 1 / documento A já liquidado; nada foi alterado."_s,
            u"Linha 5: protesto (ocorrência 19) do boleto 1 / documento A já liquidado; nada foi alterado."_s,
            u"Linha 6: envio para cartório (ocorrência 23) do boleto 1 / documento A já liquidado; nada foi alterado."_s}));
    EXPECT_EQ(MensagemResumoRetorno(r).section(u'\r', 0, 2),
              u"Operação realizada com sucesso.\r\rLinhas Não Aplicadas: 5"_s);
}

// The fine and the interest a boleto allows, counted by hand.
TEST(RegrasRetornoCNAB, AcrescimosQueOBoletoPermite) {
    TBoletoRetorno b = ComJurosEMulta();
    EXPECT_EQ(AcrescimosPossiveis(b, D(1, 3, 2026)), Currency());    // on the due date
    EXPECT_EQ(AcrescimosPossiveis(b, D(2, 3, 2026)), Reais("2.10")); // 2,00 + 1 day
    EXPECT_EQ(AcrescimosPossiveis(b, D(31, 3, 2026)), Reais("5"));   // 2,00 + 30 days
    b.Abatimento = Currency(50);                                     // on 50,00: 1,00 + 30 × 0,05
    EXPECT_EQ(AcrescimosPossiveis(b, D(31, 3, 2026)), Reais("2.5"));
    b = ComJurosEMulta();
    b.DataMulta = D(5, 3, 2026); // the fine from its own date, the interest from the day after due
    EXPECT_EQ(AcrescimosPossiveis(b, D(4, 3, 2026)), Reais("0.3"));
    EXPECT_EQ(AcrescimosPossiveis(b, D(5, 3, 2026)), Reais("2.4"));
    EXPECT_EQ(AcrescimosPossiveis(Boleto(1, u"1"_s, u"A"_s, Currency(100)), D(31, 12, 2026)), Currency());
}

// The numbers a return's lines carry, least and greatest by value (leading zeros aside, length
// before text): the boletos no longer open that a line can name lie between them; a line without a
// number, or a layout that settles by document, may name any boleto.
TEST(RegrasRetornoCNAB, FaixaDosNumerosDoArquivo) {
    struct Caso {
        const char* nome;
        std::vector<TDetalhe> linhas;
        bool porDocumento;
        const char16_t* de; // null: no bounds
        const char16_t* ate;
    };
    const Caso casos[] = {
        {"one line", {{.Numero = "00042"}}, false, u"42", u"42"},
        {"by value, not by text", {{.Numero = "9"}, {.Numero = "00100"}, {.Numero = "10"}}, false, u"9", u"100"},
        {"a line without a number", {{.Numero = "12"}, {.Numero = "", .Documento = "D1"}}, false, nullptr, nullptr},
        {"a number of zeros", {{.Numero = "12"}, {.Numero = "00000"}}, false, nullptr, nullptr},
        {"settled by document", {{.Numero = "12"}}, true, nullptr, nullptr},
        {"no line", {}, false, nullptr, nullptr},
    };
    for (const Caso& c : casos) {
        const auto faixa = FaixaNossoNumerosRetorno(TArquivoRetornoCNAB(Arquivo(c.linhas)), Curto(c.porDocumento));
        if (!c.de) {
            EXPECT_FALSE(faixa) << c.nome;
            continue;
        }
        ASSERT_TRUE(faixa) << c.nome;
        EXPECT_EQ(faixa->first, QString::fromUtf16(c.de)) << c.nome;
        EXPECT_EQ(faixa->second, QString::fromUtf16(c.ate)) << c.nome;
    }
}

// A line whose number names an open boleto is that boleto's, whatever boletos no longer open carry
// the number: the return reads those only for the lines that name no open boleto by their number.
// Added after the open ones, they are found as if given at once.
TEST(RegrasRetornoCNAB, OsFechadosSoContamParaALinhaQueNaoNomeiaUmAberto) {
    TBoletoRetorno comDigito = Boleto(3, u"4"_s, u""_s, Currency(50));
    comDigito.Digito = u"5"_s;
    TBoletoRetorno comParcelaAberta = Boleto(6, u"88"_s, u""_s, Currency(50), D(1, 3, 2026), 7);
    const std::vector<TBoletoRetorno> abertos = {Boleto(1, u"11"_s, u"X"_s, Currency(50)), comDigito,
                                                 Boleto(4, u"77"_s, u"Z"_s, Currency(50), D(1, 3, 2026), 3),
                                                 comParcelaAberta};
    const std::vector<TBoletoRetorno> fechados = {Boleto(2, u"45"_s, u""_s, Currency(50), D(1, 3, 2026), 5),
                                                  Boleto(5, u"11"_s, u"X"_s, Currency(50), D(1, 3, 2026), 5),
                                                  Boleto(7, u"90"_s, u""_s, Currency(50), D(1, 3, 2026), 5)};
    struct Caso {
        TDetalhe linha;
        bool nomeiaAberto;
        int boleto; // its place among the open boletos and then the closed ones; -1 none
    };
    const Caso casos[] = {
        {{.Numero = "11", .Documento = "X"}, true, 0},  // the open one, not the closed twin
        {{.Numero = "45"}, false, 4},                    // the closed 45, not the open 4 with digit 5
        {{.Numero = "90"}, false, 6},
        {{.Numero = "88"}, false, 3},                    // read with the open ones, but no longer open
        {{.Numero = "0077", .Documento = "Z"}, true, 2},
        {{.Numero = "99"}, false, -1},
    };
    std::vector<TDetalhe> linhas;
    for (const Caso& c : casos) linhas.push_back(c.linha);
    const TArquivoRetornoCNAB arquivo(Arquivo(linhas));
    const TLayoutRetornoCNAB layout = Curto();
    TProcessamentoRetornoCNAB depois(layout, abertos, false);
    std::vector<bool> nomeia;
    arquivo.PercorreDetalhes(layout, [&](const TDetalheRetornoCNAB& d) { nomeia.push_back(depois.NomeiaAberto(d)); });
    depois.Acrescenta(fechados);
    std::vector<TBoletoRetorno> todos = abertos;
    todos.insert(todos.end(), fechados.begin(), fechados.end());
    TProcessamentoRetornoCNAB deUmaVez(layout, todos, false);
    std::vector<int> achados, achadosDeUmaVez;
    arquivo.PercorreDetalhes(layout, [&](const TDetalheRetornoCNAB& d) {
        achados.push_back(depois.Localiza(d));
        achadosDeUmaVez.push_back(deUmaVez.Localiza(d));
    });
    ASSERT_EQ(nomeia.size(), std::size(casos));
    for (size_t i = 0; i < std::size(casos); ++i) {
        EXPECT_EQ(nomeia[i], casos[i].nomeiaAberto) << casos[i].linha.Numero;
        EXPECT_EQ(achados[i], casos[i].boleto) << casos[i].linha.Numero;
        EXPECT_EQ(achadosDeUmaVez[i], casos[i].boleto) << casos[i].linha.Numero;
    }
}

} // namespace teste_regras_retorno_cnab
