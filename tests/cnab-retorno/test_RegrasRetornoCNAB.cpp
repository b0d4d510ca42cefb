// What a return file does to an account's boletos, worked out in memory: the banks' files of
// tests/fixtures with boletos seeded from their numbers, and small files written here for the
// cases that matter (shares, partial settlement, matching, statuses within one file, dates).
#include "BoletosItau.h"
#include "LayoutsRetorno.h"
#include "collection/RegrasRetornoCNAB.h"
#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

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

// A one-record layout of short lines: identifier at 1 ("0", "1", "9"); nosso número 2-6;
// document 7-11; occurrence 12-13; its date 14-19 and the credit date 20-25 (DDMMAA); amount
// paid 26-33; interest 34-39; discount 40-45; abatement 46-51; late interest 52-57; fee 58-63;
// rejection codes at 64 and 66.
TLayoutRetornoCNAB Curto(bool porDocumento = false) {
    TLayoutRetornoCNAB l;
    l.MascaraData = u"DDMMAA"_s;
    l.IdentificadorColuna = 1;
    l.IdentificadorHeader = u"0"_s;
    l.IdentificadorDetail = u"1"_s;
    l.IdentificadorTrailer = u"9"_s;
    l.NossoNumero = P(2, 5);
    l.Documento = P(7, 5);
    l.Ocorrencia = P(12);
    l.DataOcorrencia = P(14);
    l.DataCredito = P(20);
    l.ValorPago = P(26, 8);
    l.Juros = P(34, 6);
    l.Desconto = P(40, 6);
    l.Abatimento = P(46, 6);
    l.Mora = P(52, 6);
    l.Tarifa = P(58, 6);
    l.CodigoErroLinha = 1;
    l.CodigoErroTamanho = 2;
    l.ColunasErro = {64, 66};
    l.BaixaPorDocumento = porDocumento;
    l.Ocorrencias = {{u"02"_s, 1}, {u"03"_s, 2}, {u"06"_s, 3}, {u"07"_s, 4},
                     {u"19"_s, 5}, {u"23"_s, 6}, {u"09"_s, 7}};
    return l;
}

struct TDetalhe {
    const char* Numero = "";
    const char* Documento = "";
    const char* Ocorrencia = "06";
    const char* Data = "100326";
    const char* Credito = "110326";
    int Pago = 0; // cents
    int Juros = 0;
    int Desconto = 0;
    int Abatimento = 0;
    int Mora = 0;
    int Tarifa = 0;
    const char* Erros = "";
};

QByteArray Arquivo(std::initializer_list<TDetalhe> detalhes) {
    QByteArray s = "0RETORNO\r\n";
    const auto n = [](int v, int w) { return QByteArray::number(v).rightJustified(w, '0'); };
    for (const TDetalhe& d : detalhes)
        s += "1" + QByteArray(d.Numero).rightJustified(5, '0') +
             QByteArray(d.Documento).leftJustified(5, ' ') + d.Ocorrencia + d.Data + d.Credito +
             n(d.Pago, 8) + n(d.Juros, 6) + n(d.Desconto, 6) + n(d.Abatimento, 6) + n(d.Mora, 6) +
             n(d.Tarifa, 6) + d.Erros + "\r\n";
    return s + "9\r\n";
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
    // two instalments of 100, the second already half paid (60 open); the bank received 150,00
    // with 10,00 of interest and 4,00 of discount: 144,00 of principal, 72,00 each, the second
    // capped at its 60,00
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
    EXPECT_EQ(p1.ValorParcelaPago, Currency(72));
    EXPECT_EQ(p2.ValorParcelaPago, Currency(60));
    EXPECT_EQ(p1.ValorBaixa, Reais("75")); // 72 + 5 - 2
    EXPECT_EQ(p2.ValorBaixa, Reais("63")); // 60 + 5 - 2
    EXPECT_EQ(r.ValorPagoBaixa, Currency(138));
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
    ASSERT_EQ(r.Avisos.size(), 1);
    EXPECT_TRUE(r.Avisos[0].contains(u"DOC-2"_s));
    EXPECT_TRUE(MensagemResumoRetorno(r).endsWith(r.Avisos[0]));
    // nothing left to settle: the boleto is settled at the bank, but no settlement is made
    TBoletoRetorno so = Boleto(2, u"2"_s, u"B"_s, Currency(50));
    so.Parcelas[0].Status = 8;
    const TResultadoRetornoCNAB r2 =
        Processa(Curto(), {so}, Arquivo({{.Numero = "2", .Documento = "B", .Pago = 5000}}));
    EXPECT_EQ(r2.Liquidados, 1);
    EXPECT_FALSE(r2.TemBaixa);
    EXPECT_TRUE(r2.ParcelasPagas.empty());
    EXPECT_EQ(r2.Avisos.size(), 1);
}

TEST(RegrasRetornoCNAB, ComecaComPrefereONumeroExatoENuncaEscolheEntreDois) {
    const QByteArray arquivo = Arquivo({{.Numero = "11", .Documento = "", .Pago = 5000}});
    // 11 and 110 with documents the file does not carry: 11 is the one
    TResultadoRetornoCNAB r = Processa(
        Curto(), {Boleto(1, u"110"_s, u"X"_s, Currency(50)), Boleto(2, u"11"_s, u"Y"_s, Currency(50))},
        arquivo);
    ASSERT_EQ(r.Eventos.size(), 1u);
    EXPECT_EQ(r.Eventos[0].Boleto, 2);
    // 110 alone begins with 11: taken
    r = Processa(Curto(), {Boleto(1, u"110"_s, u"X"_s, Currency(50))}, arquivo);
    ASSERT_EQ(r.Eventos.size(), 1u);
    EXPECT_EQ(r.Eventos[0].Boleto, 1);
    // 110 and 111: no choice is made, and the user is told
    r = Processa(Curto(),
                 {Boleto(1, u"110"_s, u"X"_s, Currency(50)), Boleto(2, u"111"_s, u"Y"_s, Currency(50))},
                 arquivo);
    EXPECT_TRUE(r.Eventos.empty());
    EXPECT_FALSE(r.TemBaixa);
    ASSERT_EQ(r.Avisos.size(), 1);
    EXPECT_TRUE(r.Avisos[0].startsWith(u"Linha 2:"_s));
    // a rejected 111 does not count as a candidate
    r = Processa(Curto(),
                 {Boleto(1, u"110"_s, u"X"_s, Currency(50)),
                  Boleto(2, u"111"_s, u"Y"_s, Currency(50), D(1, 3, 2026), 4)},
                 arquivo);
    ASSERT_EQ(r.Eventos.size(), 1u);
    EXPECT_EQ(r.Eventos[0].Boleto, 1);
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
        {{u"AA00000000000000000009"_s, u"AB00000000000000000001"_s, u"AC0"_s}, 2},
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
    EXPECT_EQ(r.Avisos[0], u"Linha 3: boleto 13 / documento D13 já liquidado (pagamento em duplicidade?); o "
                           "pagamento não foi baixado."_s);

    // a later file repeating boleto 7's line: 7 was settled by the first (status 7), 70 is open
    r = Processa(Curto(),
                 {Boleto(1, u"7"_s, u""_s, Currency(99), D(1, 3, 2026), 7), Boleto(2, u"70"_s, u""_s, Currency(99))},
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

    // the bank shortened the number: 110 is the only boleto that begins with 11 and none is 11
    r = Processa(Curto(), {Boleto(1, u"110"_s, u"X"_s, Currency(50)), Boleto(2, u"2"_s, u"Y"_s, Currency(50))},
                 Arquivo({{.Numero = "11", .Documento = "", .Pago = 5000}}));
    ASSERT_EQ(r.Eventos.size(), 1u);
    EXPECT_EQ(r.Eventos[0].Boleto, 1);
    EXPECT_EQ(r.ValorPagoBaixa, Currency(50));
    EXPECT_TRUE(r.Avisos.isEmpty());

    // by document: a settled "AB" keeps its repeated line from "AB1"
    r = Processa(Curto(true),
                 {Boleto(1, u"9"_s, u"AB"_s, Currency(50), D(1, 3, 2026), 7), Boleto(2, u"8"_s, u"AB1"_s, Currency(50))},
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
    EXPECT_EQ(r.Avisos[0], u"Linha 2: nenhum boleto em aberto com o número 99 / documento Z; nada foi alterado."_s);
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
        // 309,00 on 300,00: 9,00 of a fine the bank did not report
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
