// Composition of each bank: nosso número text, bar code and typeable line. Rows marked "real"
// are boletos of the bank (public test pairs); the others were worked out by hand from the
// bank's rule, one row per branch (special remainders, carteira and convênio variants).
#include "BoletoTeste.h"
#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>

using namespace Qt::StringLiterals;

// Carteiras 16 and 18 after a 6-digit convênio accept two ranges, and say so.
const char* const kBBDuasFaixas =
    "Tamanho do Nosso Número para esta carteira e convênio: até 5 dígitos, ou de 11 a 17.";

namespace {

// One row of the main table: the data that go in and the texts that must come out. The fields are
// filled by position, with the data block by name inside it, so a row has to list them in this
// order. Each row runs as a test of its own.
struct Caso {
    // Becomes part of the test's name once the characters other than letters and digits are turned
    // into underscores. Two rows whose names differ only in such characters would end up with one
    // name, which Google Test refuses.
    const char* nome;
    // Designated initialisers must follow the order in which DadosBoleto declares its fields, so a
    // row that puts convenio before conta does not compile. What a row leaves out keeps the
    // default: an empty text, zero, tbCliEmite, or a null date, which MontaTitulo then does not
    // set.
    DadosBoleto d;
    // Forty-four digits: bank (3), currency (1), check digit (1), due-date factor (4), amount in
    // cents (10) and the bank's own free field (25). The first row reads 001, 9, 3, 3769,
    // 0000013500 and 0000001238798977770016818. That free field is six zeros, convênio 1238798,
    // number 9777700168 and carteira 18.
    const char* codigoBarras;
    // The same digits regrouped for typing. Field one is the bank, the currency and the first five
    // digits of the free field; fields two and three take ten digits of it each; all three end in
    // a modulo 10 digit. Then come the bar code's check digit, the factor and the amount. In the
    // first row 001900000, with alternate digits doubled from the right, gives 9 + 2 = 11, so
    // field one ends in 9.
    const char* linha;
    // Null and empty mean different things here: null skips the check, while an empty string would
    // demand that nothing be printed. The leap-year HSBC row is the one that uses null; its bar
    // code and typeable line are still compared.
    const char* nossoNumero; // TextoNossoNumero; nullptr: not checked
};

// The rows below copy this date while the table is being initialised, and objects of one source
// file are initialised in the order they are defined, so it has to stand above them. The factor
// restarted at 1000 on 22/02/2025, and sixteen days later it is 1016. Before that it counted days
// from 07/10/1997, which gives 3769 for 01/02/2008.
const QDate V(2025, 3, 10); // factor 1016
// In cents, so 1234.56. Rows that pair it with V end their typeable line in 10160000123456: the
// factor and then the amount padded to ten digits. Some tests below declare a local struct C,
// which hides this constant inside their own scope.
constexpr int64_t C = 123456;

// A change to a date, an amount or a free-field value can also move the check digit in the fifth
// place, so an expected text has to be worked out again as a whole. That digit is modulo 11 over
// the other 43 digits, with weights 2 to 9 from the right: the first row sums to 800, 800 mod 11
// is 8, and 11 - 8 gives 3.
const Caso casos[] = {
    // Banco do Brasil
    {"BB real convenio 7 carteira 18",
     {.banco = 1,
      .agencia = "1234",
      .conta = "1",
      .carteira = "18",
      .nossoNumero = "9777700168",
      .convenio = "1238798",
      .vencimento = QDate(2008, 2, 1),
      .centavos = 13500},
     "00193376900000135000000001238798977770016818",
     "00190.00009 01238.798977 77700.168188 3 37690000013500",
     "12387989777700168"},
    {"BB real convenio 7 carteira 11",
     {.banco = 1,
      .agencia = "1234",
      .conta = "1",
      .carteira = "11",
      .nossoNumero = "1",
      .convenio = "1234567",
      .vencimento = QDate(2019, 2, 28),
      .centavos = 80000},
     "00191781400000800000000001234567000000000111",
     "00190.00009 01234.567004 00000.001115 1 78140000080000",
     "12345670000000001"},
    {"BB convenio 4, digit X",
     {.banco = 1,
      .agencia = "123",
      .conta = "12345678",
      .carteira = "18",
      .nossoNumero = "2",
      .convenio = "1234",
      .vencimento = V,
      .centavos = C},
     "00198101600001234561234000000201231234567818",
     "00191.23405 00000.201236 12345.678184 8 10160000123456",
     "12340000002-X"},
    {"BB convenio 6 carteira 17 (5-digit number)",
     {.banco = 1,
      .agencia = "123",
      .conta = "12345678",
      .carteira = "17",
      .nossoNumero = "12",
      .convenio = "123456",
      .vencimento = V,
      .centavos = C},
     "00197101600001234561234560001201231234567817",
     "00191.23454 60001.201239 12345.678176 7 10160000123456",
     "12345600012-2"},
    {"BB convenio 6 carteira 16, 17-digit number",
     {.banco = 1,
      .agencia = "123",
      .conta = "12345678",
      .carteira = "16",
      .nossoNumero = "12345678901",
      .convenio = "123456",
      .vencimento = V,
      .centavos = C},
     "00191101600001234561234560000001234567890121",
     "00191.23454 60000.001234 45678.901211 1 10160000123456",
     "00000012345678901"},
    {"BB convenio 6 carteira 11 (five places after the convenio)",
     {.banco = 1,
      .agencia = "123",
      .conta = "12345678",
      .carteira = "11",
      .nossoNumero = "123",
      .convenio = "123456",
      .vencimento = V,
      .centavos = C},
     "00191101600001234561234560012301231234567811",
     "00191.23454 60012.301234 12345.678119 1 10160000123456",
     "12345600123-4"},
    // A short number after a 6-digit convênio in carteira 16 or 18 takes the convênio's 5-digit
    // layout with its digit (the free 17-digit number is for numbers of more than ten digits).
    {"BB convenio 6 carteira 16, short number (bank's vector)",
     {.banco = 1,
      .agencia = "6291",
      .conta = "18206928",
      .carteira = "16",
      .nossoNumero = "3",
      .convenio = "927146",
      .vencimento = QDate(2026, 3, 10),
      .centavos = 12500},
     "00193138100000125009271460000362911820692816",
     "00199.27144 60000.362917 18206.928162 3 13810000012500",
     "92714600003-9"},
    {"BB convenio 6 carteira 18, 5-digit number",
     {.banco = 1,
      .agencia = "6291",
      .conta = "18206928",
      .carteira = "18",
      .nossoNumero = "12345",
      .convenio = "927146",
      .vencimento = QDate(2026, 3, 10),
      .centavos = 12500},
     "00198138100000125009271461234562911820692818",
     "00199.27144 61234.562918 18206.928188 8 13810000012500",
     "92714612345-9"},
    // Santander
    {"Santander real carteira 101",
     {.banco = 33,
      .agencia = "1234",
      .carteira = "101",
      .nossoNumero = "456",
      .codigoCedente = "1234567",
      .modalidade = "101",
      .vencimento = QDate(2016, 10, 1),
      .centavos = 271716},
     "03391693400002717169123456700000000045610101",
     "03399.12347 56700.000005 00456.101013 1 69340000271716",
     "000000000456 1"},
    {"Santander real carteira 102",
     {.banco = 353,
      .agencia = "1234",
      .carteira = "102",
      .nossoNumero = "9000026",
      .codigoCedente = "1899775",
      .modalidade = "102",
      .vencimento = QDate(2011, 10, 9),
      .centavos = 2500},
     "03399511500000025009189977500000900002690102",
     "03399.18997 77500.000904 00026.901025 9 51150000002500",
     "000009000026 9"},
    // Caixa
    {"Caixa real RG, beneficiary issues",
     {.banco = 104,
      .agencia = "1234",
      .carteira = "RG",
      .nossoNumero = "6",
      .codigoCedente = "123456",
      .vencimento = QDate(2017, 1, 5),
      .centavos = 50000},
     "10491703000000500001234560000100040000000064",
     "10491.23456 60000.100044 00000.000646 1 70300000050000",
     "14000000000000006-5"},
    {"Caixa remainder 10 written 0",
     {.banco = 104,
      .agencia = "1234",
      .carteira = "RG",
      .nossoNumero = "9",
      .codigoCedente = "654321",
      .vencimento = V,
      .centavos = C},
     "10499101600001234566543219000100040000000092",
     "10496.54328 19000.100040 00000.000927 9 10160000123456",
     "14000000000000009-0"},
    {"Caixa SR, bank issues",
     {.banco = 104,
      .agencia = "1234",
      .carteira = "SR",
      .nossoNumero = "123",
      .codigoCedente = "654321",
      .respon = tbBancoEmite,
      .vencimento = V,
      .centavos = C},
     "10491101600001234566543219000200010000001236",
     "10496.54328 19000.200014 00000.012369 1 10160000123456",
     "21000000000000123-4"},
    // Bradesco
    {"Bradesco real carteira 02, digit P",
     {.banco = 237,
      .agencia = "1234",
      .conta = "123456",
      .carteira = "02",
      .nossoNumero = "125",
      .vencimento = QDate(2022, 3, 2),
      .centavos = 2538772},
     "23799891200025387721234020000000012501234560",
     "23791.23405 20000.000016 25012.345606 9 89120002538772",
     "02/00000000125-P"},
    {"Bradesco real carteira 06",
     {.banco = 237,
      .agencia = "1172",
      .conta = "403005",
      .carteira = "06",
      .nossoNumero = "75896452",
      .vencimento = QDate(2009, 4, 30),
      .centavos = 295295},
     "23795422300002952951172060007589645204030050",
     "23791.17209 60007.589645 52040.300502 5 42230000295295",
     "06/00075896452-5"},
    {"Bradesco remainder 0",
     {.banco = 237,
      .agencia = "1234",
      .conta = "1234567",
      .carteira = "9",
      .nossoNumero = "7",
      .vencimento = V,
      .centavos = C},
     "23793101600001234561234090000000000712345670",
     "23791.23405 90000.000001 07123.456704 3 10160000123456",
     "09/00000000007-0"},
    // Itaú
    {"Itau real carteira 109 (digit over agency and account)",
     {.banco = 341,
      .agencia = "1234",
      .conta = "56789",
      .contaDigito = "0",
      .carteira = "109",
      .nossoNumero = "223350",
      .vencimento = QDate(2017, 6, 19),
      .centavos = 60000},
     "34191719500000600001090022335021234567890000",
     "34191.09008 22335.021238 45678.900007 1 71950000060000",
     "109/00223350-2"},
    {"Itau real carteira 175, zero amount",
     {.banco = 341,
      .agencia = "810",
      .conta = "53678",
      .contaDigito = "9",
      .carteira = "175",
      .nossoNumero = "12345678",
      .vencimento = QDate(2009, 8, 14),
      .centavos = 0},
     "34191432900000000001751234567840810536789000",
     "34191.75124 34567.840813 05367.890000 1 43290000000000",
     "175/12345678-4"},
    // Carteira 146 takes the digit over carteira and number only; 145 over agency and account too.
    {"Itau carteira 146 (bank's vector)",
     {.banco = 341,
      .agencia = "2929",
      .conta = "11959",
      .contaDigito = "8",
      .carteira = "146",
      .nossoNumero = "50430",
      .vencimento = QDate(2025, 12, 14),
      .centavos = 7934},
     "34199129500000079341460005043092929119598000",
     "34191.46000 05043.092922 91195.980007 9 12950000007934",
     "146/00050430-9"},
    {"Itau carteira 145 (digit over agency and account)",
     {.banco = 341,
      .agencia = "2929",
      .conta = "11959",
      .contaDigito = "8",
      .carteira = "145",
      .nossoNumero = "50430",
      .vencimento = QDate(2025, 12, 14),
      .centavos = 7934},
     "34199129500000079341450005043072929119598000",
     "34191.45002 05043.072924 91195.980007 9 12950000007934",
     "145/00050430-7"},
    // Mercantil
    {"Mercantil without discount",
     {.banco = 389,
      .agencia = "1234",
      .carteira = "06",
      .nossoNumero = "123456",
      .codigoCedente = "987654321",
      .vencimento = V,
      .centavos = C},
     "38999101600001234561234220612345629876543212",
     "38991.23420 20612.345627 98765.432129 9 10160000123456",
     "22061234562"},
    // Sicredi
    {"Sicredi real modality 1",
     {.banco = 748,
      .agencia = "0156",
      .agenciaDigito = "05",
      .carteira = "1",
      .nossoNumero = "4",
      .codigoCedente = "85305",
      .modalidade = "1",
      .vencimento = QDate(2015, 1, 4),
      .documento = QDate(2019, 1, 1),
      .centavos = 50000},
     "74894629800000500001119200004801560585305103",
     "74891.11927 00004.801569 05853.051034 4 62980000050000",
     "19/200004-8"},
    {"Sicredi real modality 3",
     {.banco = 748,
      .agencia = "0710",
      .agenciaDigito = "65",
      .carteira = "1",
      .nossoNumero = "08879",
      .codigoCedente = "00129",
      .modalidade = "3",
      .vencimento = QDate(2016, 8, 22),
      .documento = QDate(2016, 5, 2),
      .centavos = 19557},
     "74891689400000195573116208879307106500129105",
     "74893.11626 08879.307109 65001.291056 1 68940000019557",
     "16/208879-3"},
    // Sicoob
    {"Sicoob real carteira 1",
     {.banco = 756,
      .agencia = "4277",
      .carteira = "1",
      .nossoNumero = "4",
      .codigoCedente = "0172278",
      .modalidade = "01",
      .vencimento = QDate(2016, 11, 10),
      .centavos = 30000},
     "75691697400000300001427701017227800000040001",
     "75691.42776 01017.227800 00000.400010 1 69740000030000",
     "0000004-0"},
    {"Sicoob real, digit 4",
     {.banco = 756,
      .agencia = "4327",
      .carteira = "1",
      .nossoNumero = "2",
      .codigoCedente = "0229385",
      .modalidade = "01",
      .vencimento = QDate(2016, 2, 18),
      .centavos = 5000},
     "75692670800000050001432701022938500000024001",
     "75691.43279 01022.938508 00000.240010 2 67080000005000",
     "0000002-4"},
    {"Sicoob carteira 3, 11 - remainder above 9, instalment 2",
     {.banco = 756,
      .agencia = "4327",
      .carteira = "3",
      .nossoNumero = "7",
      .codigoCedente = "0229385",
      .modalidade = "01",
      .vencimento = V,
      .centavos = C,
      .parcela = 2},
     "75691101600001234563432701022938500000070002",
     "75693.43275 01022.938508 00000.700021 1 10160000123456",
     "0000007-0"},
    // Banrisul
    {"Banrisul real",
     {.banco = 41,
      .agencia = "0340",
      .carteira = "1",
      .nossoNumero = "458",
      .codigoCedente = "1234560",
      .vencimento = QDate(2016, 10, 1),
      .centavos = 27615},
     "04191693400000276152103401234560000004584090",
     "04192.10349 01234.560009 00045.840907 1 69340000027615",
     "00000458.02"},
    {"Banrisul real, due 23/02/2025 (factor 1001 after the rollover)",
     {.banco = 41,
      .agencia = "1102",
      .carteira = "1",
      .nossoNumero = "22832563",
      .codigoCedente = "9000150",
      .vencimento = QDate(2025, 2, 23),
      .centavos = 55000},
     "04198100100000550002111029000150228325634059",
     "04192.11107 29000.150226 83256.340593 8 10010000055000",
     "22832563.51"},
    {"Banrisul remainder 1 moves the first digit on",
     {.banco = 41,
      .agencia = "1234",
      .carteira = "1",
      .nossoNumero = "16",
      .codigoCedente = "12345",
      .vencimento = V,
      .centavos = C},
     "04191101600001234562112340012345000000164084",
     "04192.11230 40012.345001 00001.640846 1 10160000123456",
     "00000016.78"},
    {"Banrisul bank issues, second digit 0",
     {.banco = 41,
      .agencia = "1234",
      .carteira = "1",
      .nossoNumero = "5",
      .codigoCedente = "12345",
      .respon = tbBancoEmite,
      .vencimento = V,
      .centavos = C},
     "04197101600001234561112340012345000000054048",
     "04191.11232 40012.345001 00000.540484 7 10160000123456",
     "00000005.90"},
    // Banestes
    {"Banestes real",
     {.banco = 21,
      .agencia = "123",
      .conta = "14542047",
      .carteira = "1",
      .nossoNumero = "69240101",
      .modalidade = "2",
      .vencimento = QDate(2015, 6, 26),
      .centavos = 127890},
     "02199647100001278906924010100014542047202193",
     "02196.92407 10100.014546 20472.021938 9 64710000127890",
     "69240101-64"},
    {"Banestes key remainder 1, default modality 4",
     {.banco = 21,
      .agencia = "123",
      .conta = "12345678",
      .carteira = "1",
      .nossoNumero = "4",
      .vencimento = V,
      .centavos = C},
     "02199101600001234560000000400012345678402118",
     "02190.00007 00400.012340 56784.021182 9 10160000123456",
     "00000004-34"},
    // HSBC
    {"HSBC real CNR",
     {.banco = 399,
      .agencia = "1234",
      .carteira = "CNR",
      .nossoNumero = "12345678",
      .codigoCedente = "1122334",
      .vencimento = QDate(2009, 4, 8),
      .centavos = 295295},
     "39998420100002952951122334000001234567809892",
     "39991.12232 34000.001239 45678.098927 8 42010000295295",
     "0000012345678-948"},
    {"HSBC real CNR, leap year Julian date",
     {.banco = 399,
      .agencia = "1234",
      .carteira = "CNR",
      .nossoNumero = "7778899",
      .codigoCedente = "0016324",
      .vencimento = QDate(2004, 9, 3),
      .centavos = 93423},
     "39993252300000934230016324000000777889924742",
     "39990.01633 24000.000778 78899.247429 3 25230000093423",
     nullptr},
    {"HSBC CSB",
     {.banco = 399,
      .agencia = "1234",
      .conta = "56789",
      .contaDigito = "1",
      .carteira = "CSB",
      .nossoNumero = "678",
      .convenio = "12345",
      .vencimento = V,
      .centavos = C},
     "39996101600001234561234500678612345678901001",
     "39991.23452 00678.612342 56789.010016 6 10160000123456",
     "12345006786"},
    // Banco do Nordeste
    {"Nordeste real carteira 21",
     {.banco = 4,
      .agencia = "16",
      .conta = "1193",
      .contaDigito = "2",
      .carteira = "21",
      .nossoNumero = "53",
      .vencimento = QDate(2009, 10, 21),
      .centavos = 100000},
     "00491439700001000000016000119320000053121000",
     "00490.01605 00119.320000 00531.210003 1 43970000100000",
     "0000053-1"},
    // BRB
    // the key: the agreement's code (3, zeros without one), agency (3), account (6) and digit, the
    // wallet's modalidade (1 or 2), the sequence (6), "070" and two digits; the two real boletos
    // composed from the agency and account they print
    {"BRB real",
     {.banco = 70,
      .agencia = "082",
      .conta = "000052",
      .contaDigito = "8",
      .carteira = "1",
      .nossoNumero = "1",
      .modalidade = "2",
      .vencimento = QDate(2015, 4, 30),
      .centavos = 1000},
     "07099641400000010000000820000528200000107013",
     "07090.00087 20000.528206 00001.070135 9 64140000001000",
     "200000107013"},
    {"BRB real, agreement code 002",
     {.banco = 70,
      .agencia = "240",
      .conta = "004499",
      .contaDigito = "0",
      .carteira = "1",
      .nossoNumero = "1",
      .convenio = "002",
      .modalidade = "1",
      .vencimento = QDate(2016, 7, 25),
      .centavos = 37277},
     "07099686600000372770022400044990100000107070",
     "07090.02240 00044.990109 00001.070705 9 68660000037277",
     "100000107070"},
    {"BRB key remainder 1",
     {.banco = 70,
      .agencia = "82",
      .conta = "52",
      .contaDigito = "8",
      .carteira = "1",
      .nossoNumero = "2",
      .modalidade = "2",
      .vencimento = V,
      .centavos = C},
     "07092101600001234560000820000528200000207018",
     "07090.00087 20000.528206 00002.070183 2 10160000123456",
     "200000207018"},
    // Bic and Safra through Bradesco
    {"Bic",
     {.banco = 320,
      .agencia = "1234",
      .conta = "1234567",
      .carteira = "09",
      .nossoNumero = "678901",
      .codigoCedente = "345",
      .modalidade = "X12",
      .vencimento = V,
      .centavos = C},
     "23795101600001234561234091234567890112345670",
     "23791.23405 91234.567898 01123.456707 5 10160000123456",
     "09/12345678901-0"},
    {"Safra through Bradesco",
     {.banco = 422,
      .agencia = "1234",
      .conta = "7654321",
      .carteira = "02",
      .nossoNumero = "123456789",
      .vencimento = V,
      .documento = QDate(2024, 12, 1),
      .centavos = C},
     "23795101600001234561234022412345678976543210",
     "23791.23405 22412.345674 89765.432102 5 10160000123456",
     "02/24 123456789-0"},
    // AILOS
    {"AILOS real, no convenio",
     {.banco = 85,
      .agencia = "1",
      .conta = "1111111",
      .contaDigito = "9",
      .carteira = "01",
      .nossoNumero = "1",
      .vencimento = QDate(2015, 5, 25),
      .centavos = 100},
     "08593643900000001000000001111111900000000101",
     "08590.00002 01111.111900 00000.001016 3 64390000000100",
     "11111119000000001"},
    {"AILOS with convenio",
     {.banco = 85,
      .agencia = "1",
      .conta = "12345",
      .contaDigito = "1",
      .carteira = "01",
      .nossoNumero = "3",
      .convenio = "123",
      .vencimento = V,
      .centavos = C},
     "08596101600001234560001230012345100000000301",
     "08590.00127 30012.345101 00000.003012 6 10160000123456",
     "00123451000000003"},
};

// An empty fixture that ties the rows to the test. The container is built inside the test body, so
// nothing set for one bank, such as a beneficiary field, reaches the next row.
class Banco : public testing::TestWithParam<Caso> {};

// The title goes through the whole path: MontaTitulo, then the bar code, then the typeable line
// made from that bar code, then the printed number. The checks are EXPECT and not ASSERT, so one
// run shows which of the three texts differ.
TEST_P(Banco, CompoeCodigoBarrasLinhaENossoNumero) {
    const Caso& c = GetParam();
    // Declared before the title because t refers to an object in this container's list; the
    // container has to live until the last use of t.
    TCvBoleto boleto;
    TCvTitulo& t = MontaTitulo(boleto, c.d);
    const QString cb = boleto.Banco().ComporCodigoBarras(t);
    EXPECT_EQ(cb, QString::fromLatin1(c.codigoBarras));
    // The line is built from the composed code and not from the expected literal. When the bar
    // code is wrong this check fails as well, so the bar code's failure is the one to look at
    // first.
    EXPECT_EQ(boleto.Banco().ComporLinhaDigitavel(cb, t), QString::fromLatin1(c.linha));
    if (c.nossoNumero) {
        EXPECT_EQ(boleto.Banco().TextoNossoNumero(t), QString::fromLatin1(c.nossoNumero));
    }
}

// Google Test accepts only letters, digits and underscores in a parameter name, and the names must
// be unique. The lambda therefore rewrites the row's text: Caixa SR, bank issues becomes
// Caixa_SR__bank_issues, with one underscore for the comma and one for the space.
INSTANTIATE_TEST_SUITE_P(Bancos, Banco, testing::ValuesIn(casos), [](const auto& info) {
    std::string n = info.param.nome;
    // Works on a copy of the name, so the literal in the table stays as it is. The cast to
    // unsigned char matters because isalnum is undefined for negative values, which a plain char
    // can hold for bytes outside ASCII.
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// Real boletos of ten banks (both public sets of pairs): the beneficiary and title data are read
// off the free field by each bank's published layout, and the composition must give back the
// whole bar code and typeable line. Left out: the second set's Itau carteira 112 boletos and the
// first set's Itau 168 one, whose nosso-numero digit covers the agency and account (112 also the
// account's own digit), and the first set's Banco do Brasil free number of ten significant digits.
// clang-format off
struct ParReal {
    // Shown only in the trace of a failure. It repeats over many rows, so the bar code is added to
    // it there. In the Brasil names the part after the slash is not passed to the composition, and
    // the groups 17/019 and 17/027 expect the same codes.
    const char* banco;
    // Holds what can be read back from the free field. The Santander 101 rows carry no agency,
    // because their field is 9, beneficiary 1234567, the number in twelve places, its digit, 0 and
    // 101. For Banco do Brasil with a seven-digit convênio the agency and account given do not
    // show in the code either.
    DadosBoleto d;
    // Where a bank puts the number's own digit in the free field, a correct code here also proves
    // that digit. In the first Itaú 109 row, 109 and 00223350 are followed by the digit 2, then
    // agency 1234, account 56789 with its digit 0, and three zeros.
    const char* codigoBarras;
    // Checked although it follows from the bar code, because its three modulo 10 digits appear
    // nowhere else. The first Caixa row closes its fields with 6, 4 and 6.
    const char* linha;
};

// Some rows differ in a single value, which pins down what moves a digit: the two Caixa rows for
// number 5 differ in the amount, 40900 and 40000 cents, and the check digit goes from 3 to 4 while
// the free field stays the same. The Sicredi rows set a document date because the year in the
// number comes from it and not from the due date: a document of 2019 due in 2015 has 19 in its
// free field.
const ParReal paresReais[] = {
    {"Banrisul 1",
     {.banco = 41, .agencia = "0340", .carteira = "1", .nossoNumero = "00000458", .codigoCedente = "1234560", .vencimento = QDate(2016, 10, 1), .centavos = 27615},
     "04191693400000276152103401234560000004584090", "04192.10349 01234.560009 00045.840907 1 69340000027615"},
    {"Banrisul 1",
     {.banco = 41, .agencia = "0340", .carteira = "1", .nossoNumero = "00000451", .codigoCedente = "1234560", .vencimento = QDate(2016, 8, 1), .centavos = 64734},
     "04192687300000647342103401234560000004514041", "04192.10349 01234.560009 00045.140415 2 68730000064734"},
    {"Banrisul 1",
     {.banco = 41, .agencia = "0340", .carteira = "1", .nossoNumero = "00000452", .codigoCedente = "1234560", .vencimento = QDate(2016, 10, 2), .centavos = 29323},
     "04193693500000293232103401234560000004524020", "04192.10349 01234.560009 00045.240207 3 69350000029323"},
    {"Banrisul 1",
     {.banco = 41, .agencia = "0340", .carteira = "1", .nossoNumero = "00000453", .codigoCedente = "1234560", .vencimento = QDate(2016, 9, 2), .centavos = 21712},
     "04194690500000217122103401234560000004534018", "04192.10349 01234.560009 00045.340189 4 69050000021712"},
    {"Banrisul 1",
     {.banco = 41, .agencia = "0340", .carteira = "1", .nossoNumero = "00000454", .codigoCedente = "1234560", .vencimento = QDate(2017, 1, 1), .centavos = 82921},
     "04195702600000829212103401234560000004544080", "04192.10349 01234.560009 00045.440807 5 70260000082921"},
    {"Banrisul 1",
     {.banco = 41, .agencia = "0340", .carteira = "1", .nossoNumero = "00000459", .codigoCedente = "1234560", .vencimento = QDate(2017, 1, 1), .centavos = 27054},
     "04196702600000270542103401234560000004594088", "04192.10349 01234.560009 00045.940889 6 70260000027054"},
    {"Banrisul 1",
     {.banco = 41, .agencia = "0340", .carteira = "1", .nossoNumero = "00000456", .codigoCedente = "1234560", .vencimento = QDate(2016, 9, 2), .centavos = 28725},
     "04197690500000287252103401234560000004564030", "04192.10349 01234.560009 00045.640307 7 69050000028725"},
    {"Banrisul 1",
     {.banco = 41, .agencia = "0340", .carteira = "1", .nossoNumero = "00000455", .codigoCedente = "1234560", .vencimento = QDate(2016, 9, 2), .centavos = 28826},
     "04198690500000288262103401234560000004554051", "04192.10349 01234.560009 00045.540515 8 69050000028826"},
    {"Banrisul 1",
     {.banco = 41, .agencia = "0340", .carteira = "1", .nossoNumero = "00000457", .codigoCedente = "1234560", .vencimento = QDate(2016, 9, 1), .centavos = 13157},
     "04199690400000131572103401234560000004574028", "04192.10349 01234.560009 00045.740289 9 69040000013157"},
    {"Bradesco 02",
     {.banco = 237, .agencia = "1234", .conta = "123456", .carteira = "02", .nossoNumero = "00000000125", .vencimento = QDate(2022, 3, 2), .centavos = 2538772},
     "23799891200025387721234020000000012501234560", "23791.23405 20000.000016 25012.345606 9 89120002538772"},
    {"Bradesco 02",
     {.banco = 237, .agencia = "1234", .conta = "123456", .carteira = "02", .nossoNumero = "00000000004", .vencimento = QDate(2022, 3, 2), .centavos = 283068},
     "23792891200002830681234020000000000401234560", "23791.23405 20000.000008 04012.345601 2 89120000283068"},
    {"Bradesco 02",
     {.banco = 237, .agencia = "1234", .conta = "123456", .carteira = "02", .nossoNumero = "00000000124", .vencimento = QDate(2022, 2, 16), .centavos = 2538773},
     "23793889800025387731234020000000012401234560", "23791.23405 20000.000016 24012.345609 3 88980002538773"},
    {"Bradesco 02",
     {.banco = 237, .agencia = "1234", .conta = "123456", .carteira = "02", .nossoNumero = "00000000003", .vencimento = QDate(2022, 2, 9), .centavos = 283068},
     "23791889100002830681234020000000000301234560", "23791.23405 20000.000008 03012.345603 1 88910000283068"},
    {"Bradesco 02",
     {.banco = 237, .agencia = "1234", .conta = "123456", .carteira = "02", .nossoNumero = "00000000002", .vencimento = QDate(2022, 2, 2), .centavos = 283068},
     "23795888400002830681234020000000000201234560", "23791.23405 20000.000008 02012.345605 5 88840000283068"},
    {"Bradesco 02",
     {.banco = 237, .agencia = "1234", .conta = "123456", .carteira = "02", .nossoNumero = "00000000001", .vencimento = QDate(2022, 3, 14), .centavos = 1929006},
     "23797892400019290061234020000000000101234560", "23791.23405 20000.000008 01012.345607 7 89240001929006"},
    {"Bradesco 02",
     {.banco = 237, .agencia = "1234", .conta = "123456", .carteira = "02", .nossoNumero = "00000000001", .vencimento = QDate(2022, 2, 16), .centavos = 283068},
     "23793889800002830681234020000000000101234560", "23791.23405 20000.000008 01012.345607 3 88980000283068"},
    {"Bradesco 02",
     {.banco = 237, .agencia = "1234", .conta = "123456", .carteira = "02", .nossoNumero = "00000000126", .vencimento = QDate(2022, 2, 23), .centavos = 2538773},
     "23796890500025387731234020000000012601234560", "23791.23405 20000.000016 26012.345604 6 89050002538773"},
    {"Bradesco 02",
     {.banco = 237, .agencia = "1234", .conta = "123456", .carteira = "02", .nossoNumero = "00000000005", .vencimento = QDate(2022, 2, 23), .centavos = 283068},
     "23792890500002830681234020000000000501234560", "23791.23405 20000.000008 05012.345608 2 89050000283068"},
    {"Bradesco 09",
     {.banco = 237, .agencia = "1234", .conta = "123456", .carteira = "09", .nossoNumero = "00000000453", .vencimento = QDate(2016, 9, 1), .centavos = 14150},
     "23791690400000141501234090000000045301234560", "23791.23405 90000.000043 53012.345608 1 69040000014150"},
    {"Bradesco 09",
     {.banco = 237, .agencia = "1234", .conta = "123456", .carteira = "09", .nossoNumero = "00000000456", .vencimento = QDate(2016, 10, 1), .centavos = 271716},
     "23792693400002717161234090000000045601234560", "23791.23405 90000.000043 56012.345601 2 69340000271716"},
    {"Bradesco 09",
     {.banco = 237, .agencia = "1234", .conta = "123456", .carteira = "09", .nossoNumero = "00000000444", .vencimento = QDate(2016, 9, 2), .centavos = 29721},
     "23793690500000297211234090000000044401234560", "23791.23405 90000.000043 44012.345607 3 69050000029721"},
    {"Bradesco 09",
     {.banco = 237, .agencia = "1234", .conta = "123456", .carteira = "09", .nossoNumero = "00000000468", .vencimento = QDate(2016, 10, 2), .centavos = 29721},
     "23794693500000297211234090000000046801234560", "23791.23405 90000.000043 68012.345606 4 69350000029721"},
    {"Bradesco 09",
     {.banco = 237, .agencia = "1234", .conta = "123456", .carteira = "09", .nossoNumero = "00000000443", .vencimento = QDate(2016, 9, 2), .centavos = 29721},
     "23795690500000297211234090000000044301234560", "23791.23405 90000.000043 43012.345609 5 69050000029721"},
    {"Bradesco 09",
     {.banco = 237, .agencia = "1234", .conta = "123456", .carteira = "09", .nossoNumero = "00000000414", .vencimento = QDate(2016, 8, 1), .centavos = 64939},
     "23796687300000649391234090000000041401234560", "23791.23405 90000.000043 14012.345600 6 68730000064939"},
    {"Bradesco 09",
     {.banco = 237, .agencia = "1234", .conta = "123456", .carteira = "09", .nossoNumero = "00000000561", .vencimento = QDate(2017, 1, 1), .centavos = 27000},
     "23797702600000270001234090000000056101234560", "23791.23405 90000.000050 61012.345601 7 70260000027000"},
    {"Bradesco 09",
     {.banco = 237, .agencia = "1234", .conta = "123456", .carteira = "09", .nossoNumero = "00000000445", .vencimento = QDate(2016, 9, 2), .centavos = 292411},
     "23798690500002924111234090000000044501234560", "23791.23405 90000.000043 45012.345604 8 69050000292411"},
    {"Bradesco 09",
     {.banco = 237, .agencia = "1234", .conta = "123456", .carteira = "09", .nossoNumero = "00000000562", .vencimento = QDate(2017, 1, 1), .centavos = 83000},
     "23799702600000830001234090000000056201234560", "23791.23405 90000.000050 62012.345609 9 70260000083000"},
    {"Brasil 11/019",
     {.banco = 1, .agencia = "1234", .conta = "1", .carteira = "11", .nossoNumero = "0000000001", .convenio = "1234567", .vencimento = QDate(2019, 2, 28), .centavos = 80000},
     "00191781400000800000000001234567000000000111", "00190.00009 01234.567004 00000.001115 1 78140000080000"},
    {"Brasil 11/019",
     {.banco = 1, .agencia = "1234", .conta = "1", .carteira = "11", .nossoNumero = "0000000003", .convenio = "1234567", .vencimento = QDate(2022, 5, 28), .centavos = 50000},
     "00192899900000500000000001234567000000000311", "00190.00009 01234.567004 00000.003111 2 89990000050000"},
    {"Brasil 11/019",
     {.banco = 1, .agencia = "1234", .conta = "1", .carteira = "11", .nossoNumero = "0000000321", .convenio = "1234567", .vencimento = QDate(2018, 1, 2), .centavos = 80400},
     "00194739200000804000000001234567000000032111", "00190.00009 01234.567004 00000.321117 4 73920000080400"},
    {"Brasil 11/019",
     {.banco = 1, .agencia = "1234", .conta = "1", .carteira = "11", .nossoNumero = "0000000003", .convenio = "1234567", .vencimento = QDate(2017, 5, 24), .centavos = 22058},
     "00195716900000220580000001234567000000000311", "00190.00009 01234.567004 00000.003111 5 71690000022058"},
    {"Brasil 11/019",
     {.banco = 1, .agencia = "1234", .conta = "1", .carteira = "11", .nossoNumero = "9999999901", .convenio = "1234567", .vencimento = QDate(2019, 3, 10), .centavos = 79100},
     "00198782400000791000000001234567999999990111", "00190.00009 01234.567996 99999.901111 8 78240000079100"},
    {"Brasil 11/019",
     {.banco = 1, .agencia = "1234", .conta = "1", .carteira = "11", .nossoNumero = "0047850002", .convenio = "1234567", .vencimento = QDate(2022, 12, 27), .centavos = 35000},
     "00199921200000350000000001234567004785000211", "00190.00009 01234.567004 47850.002115 9 92120000035000"},
    {"Brasil 17/019",
     {.banco = 1, .agencia = "1234", .conta = "1", .carteira = "17", .nossoNumero = "0000000005", .convenio = "1234567", .vencimento = QDate(2016, 11, 27), .centavos = 40000},
     "00191699100000400000000001234567000000000517", "00190.00009 01234.567004 00000.005173 1 69910000040000"},
    {"Brasil 17/019",
     {.banco = 1, .agencia = "1234", .conta = "1", .carteira = "17", .nossoNumero = "0000000005", .convenio = "1234567", .vencimento = QDate(2016, 11, 27), .centavos = 40200},
     "00192699100000402000000001234567000000000517", "00190.00009 01234.567004 00000.005173 2 69910000040200"},
    {"Brasil 17/019",
     {.banco = 1, .agencia = "1234", .conta = "1", .carteira = "17", .nossoNumero = "0000000003", .convenio = "1234567", .vencimento = QDate(2016, 9, 26), .centavos = 20000},
     "00193692900000200000000001234567000000000317", "00190.00009 01234.567004 00000.003178 3 69290000020000"},
    {"Brasil 17/019",
     {.banco = 1, .agencia = "1234", .conta = "1", .carteira = "17", .nossoNumero = "0000000001", .convenio = "1234567", .vencimento = QDate(2016, 8, 17), .centavos = 123278},
     "00194688900001232780000001234567000000000117", "00190.00009 01234.567004 00000.001172 4 68890000123278"},
    {"Brasil 17/019",
     {.banco = 1, .agencia = "1234", .conta = "1", .carteira = "17", .nossoNumero = "0000000009", .convenio = "1234567", .vencimento = QDate(2017, 3, 19), .centavos = 80000},
     "00195710300000800000000001234567000000000917", "00190.00009 01234.567004 00000.009175 5 71030000080000"},
    {"Brasil 17/019",
     {.banco = 1, .agencia = "1234", .conta = "1", .carteira = "17", .nossoNumero = "0000000004", .convenio = "1234567", .vencimento = QDate(2016, 10, 26), .centavos = 30652},
     "00196695900000306520000001234567000000000417", "00190.00009 01234.567004 00000.004176 6 69590000030652"},
    {"Brasil 17/019",
     {.banco = 1, .agencia = "1234", .conta = "1", .carteira = "17", .nossoNumero = "0000000004", .convenio = "1234567", .vencimento = QDate(2016, 10, 26), .centavos = 30000},
     "00197695900000300000000001234567000000000417", "00190.00009 01234.567004 00000.004176 7 69590000030000"},
    {"Brasil 17/019",
     {.banco = 1, .agencia = "1234", .conta = "1", .carteira = "17", .nossoNumero = "0000000007", .convenio = "1234567", .vencimento = QDate(2017, 1, 27), .centavos = 60900},
     "00198705200000609000000001234567000000000717", "00190.00009 01234.567004 00000.007179 8 70520000060900"},
    {"Brasil 17/019",
     {.banco = 1, .agencia = "1234", .conta = "1", .carteira = "17", .nossoNumero = "0000000007", .convenio = "1234567", .vencimento = QDate(2017, 1, 27), .centavos = 60000},
     "00199705200000600000000001234567000000000717", "00190.00009 01234.567004 00000.007179 9 70520000060000"},
    {"Brasil 17/027",
     {.banco = 1, .agencia = "1234", .conta = "1", .carteira = "17", .nossoNumero = "0000000005", .convenio = "1234567", .vencimento = QDate(2016, 11, 27), .centavos = 40000},
     "00191699100000400000000001234567000000000517", "00190.00009 01234.567004 00000.005173 1 69910000040000"},
    {"Brasil 17/027",
     {.banco = 1, .agencia = "1234", .conta = "1", .carteira = "17", .nossoNumero = "0000000005", .convenio = "1234567", .vencimento = QDate(2016, 11, 27), .centavos = 40200},
     "00192699100000402000000001234567000000000517", "00190.00009 01234.567004 00000.005173 2 69910000040200"},
    {"Brasil 17/027",
     {.banco = 1, .agencia = "1234", .conta = "1", .carteira = "17", .nossoNumero = "0000000003", .convenio = "1234567", .vencimento = QDate(2016, 9, 26), .centavos = 20000},
     "00193692900000200000000001234567000000000317", "00190.00009 01234.567004 00000.003178 3 69290000020000"},
    {"Brasil 17/027",
     {.banco = 1, .agencia = "1234", .conta = "1", .carteira = "17", .nossoNumero = "0000000001", .convenio = "1234567", .vencimento = QDate(2016, 8, 17), .centavos = 123278},
     "00194688900001232780000001234567000000000117", "00190.00009 01234.567004 00000.001172 4 68890000123278"},
    {"Brasil 17/027",
     {.banco = 1, .agencia = "1234", .conta = "1", .carteira = "17", .nossoNumero = "0000000009", .convenio = "1234567", .vencimento = QDate(2017, 3, 19), .centavos = 80000},
     "00195710300000800000000001234567000000000917", "00190.00009 01234.567004 00000.009175 5 71030000080000"},
    {"Brasil 17/027",
     {.banco = 1, .agencia = "1234", .conta = "1", .carteira = "17", .nossoNumero = "0000000004", .convenio = "1234567", .vencimento = QDate(2016, 10, 26), .centavos = 30652},
     "00196695900000306520000001234567000000000417", "00190.00009 01234.567004 00000.004176 6 69590000030652"},
    {"Brasil 17/027",
     {.banco = 1, .agencia = "1234", .conta = "1", .carteira = "17", .nossoNumero = "0000000004", .convenio = "1234567", .vencimento = QDate(2016, 10, 26), .centavos = 30000},
     "00197695900000300000000001234567000000000417", "00190.00009 01234.567004 00000.004176 7 69590000030000"},
    {"Brasil 17/027",
     {.banco = 1, .agencia = "1234", .conta = "1", .carteira = "17", .nossoNumero = "0000000007", .convenio = "1234567", .vencimento = QDate(2017, 1, 27), .centavos = 60900},
     "00198705200000609000000001234567000000000717", "00190.00009 01234.567004 00000.007179 8 70520000060900"},
    {"Brasil 17/027",
     {.banco = 1, .agencia = "1234", .conta = "1", .carteira = "17", .nossoNumero = "0000000007", .convenio = "1234567", .vencimento = QDate(2017, 1, 27), .centavos = 60000},
     "00199705200000600000000001234567000000000717", "00190.00009 01234.567004 00000.007179 9 70520000060000"},
    {"Caixa Sig14",
     {.banco = 104, .agencia = "1234", .carteira = "RG", .nossoNumero = "6", .codigoCedente = "123456", .vencimento = QDate(2017, 1, 5), .centavos = 50000},
     "10491703000000500001234560000100040000000064", "10491.23456 60000.100044 00000.000646 1 70300000050000"},
    {"Caixa Sig14",
     {.banco = 104, .agencia = "1234", .carteira = "RG", .nossoNumero = "4", .codigoCedente = "123456", .vencimento = QDate(2016, 11, 10), .centavos = 30000},
     "10492697400000300001234560000100040000000048", "10491.23456 60000.100044 00000.000489 2 69740000030000"},
    {"Caixa Sig14",
     {.banco = 104, .agencia = "1234", .carteira = "RG", .nossoNumero = "5", .codigoCedente = "123456", .vencimento = QDate(2016, 12, 8), .centavos = 40900},
     "10493700200000409001234560000100040000000056", "10491.23456 60000.100044 00000.000562 3 70020000040900"},
    {"Caixa Sig14",
     {.banco = 104, .agencia = "1234", .carteira = "RG", .nossoNumero = "5", .codigoCedente = "123456", .vencimento = QDate(2016, 12, 8), .centavos = 40000},
     "10494700200000400001234560000100040000000056", "10491.23456 60000.100044 00000.000562 4 70020000040000"},
    {"Caixa Sig14",
     {.banco = 104, .agencia = "1234", .carteira = "RG", .nossoNumero = "8", .codigoCedente = "123456", .vencimento = QDate(2017, 3, 11), .centavos = 70000},
     "10495709500000700001234560000100040000000080", "10491.23456 60000.100044 00000.000802 5 70950000070000"},
    {"Caixa Sig14",
     {.banco = 104, .agencia = "1234", .carteira = "RG", .nossoNumero = "7", .codigoCedente = "123456", .vencimento = QDate(2017, 2, 7), .centavos = 60000},
     "10496706300000600001234560000100040000000072", "10491.23456 60000.100044 00000.000729 6 70630000060000"},
    {"Caixa Sig14",
     {.banco = 104, .agencia = "1234", .carteira = "RG", .nossoNumero = "9", .codigoCedente = "123456", .vencimento = QDate(2017, 3, 31), .centavos = 80000},
     "10497711500000800001234560000100040000000099", "10491.23456 60000.100044 00000.000992 7 71150000080000"},
    {"Caixa Sig14",
     {.banco = 104, .agencia = "1234", .carteira = "RG", .nossoNumero = "2", .codigoCedente = "123456", .vencimento = QDate(2016, 9, 15), .centavos = 10000},
     "10498691800000100001234560000100040000000021", "10491.23456 60000.100044 00000.000216 8 69180000010000"},
    {"Caixa Sig14",
     {.banco = 104, .agencia = "1234", .carteira = "RG", .nossoNumero = "3", .codigoCedente = "123456", .vencimento = QDate(2016, 10, 14), .centavos = 20000},
     "10499694700000200001234560000100040000000030", "10491.23456 60000.100044 00000.000307 9 69470000020000"},
    {"Itau 109",
     {.banco = 341, .agencia = "1234", .conta = "56789", .contaDigito = "0", .carteira = "109", .nossoNumero = "00223350", .vencimento = QDate(2017, 6, 19), .centavos = 60000},
     "34191719500000600001090022335021234567890000", "34191.09008 22335.021238 45678.900007 1 71950000060000"},
    {"Itau 109",
     {.banco = 341, .agencia = "1234", .conta = "56789", .contaDigito = "0", .carteira = "109", .nossoNumero = "00223352", .vencimento = QDate(2017, 6, 19), .centavos = 80008},
     "34192719500000800081090022335281234567890000", "34191.09008 22335.281238 45678.900007 2 71950000080008"},
    {"Itau 109",
     {.banco = 341, .agencia = "1234", .conta = "56789", .contaDigito = "0", .carteira = "109", .nossoNumero = "00223345", .vencimento = QDate(2017, 6, 19), .centavos = 10000},
     "34193719500000100001090022334521234567890000", "34191.09008 22334.521238 45678.900007 3 71950000010000"},
    {"Itau 109",
     {.banco = 341, .agencia = "1234", .conta = "56789", .contaDigito = "0", .carteira = "109", .nossoNumero = "00223346", .vencimento = QDate(2017, 7, 19), .centavos = 20000},
     "34194722500000200001090022334601234567890000", "34191.09008 22334.601238 45678.900007 4 72250000020000"},
    {"Itau 109",
     {.banco = 341, .agencia = "1234", .conta = "56789", .contaDigito = "0", .carteira = "109", .nossoNumero = "00223353", .vencimento = QDate(2017, 6, 19), .centavos = 90003},
     "34195719500000900031090022335361234567890000", "34191.09008 22335.361238 45678.900007 5 71950000090003"},
    {"Itau 109",
     {.banco = 341, .agencia = "1234", .conta = "56789", .contaDigito = "0", .carteira = "109", .nossoNumero = "00223351", .vencimento = QDate(2017, 6, 19), .centavos = 70001},
     "34196719500000700011090022335101234567890000", "34191.09008 22335.101238 45678.900007 6 71950000070001"},
    {"Itau 109",
     {.banco = 341, .agencia = "1234", .conta = "56789", .contaDigito = "0", .carteira = "109", .nossoNumero = "00223348", .vencimento = QDate(2017, 9, 19), .centavos = 40000},
     "34197728700000400001090022334861234567890000", "34191.09008 22334.861238 45678.900007 7 72870000040000"},
    {"Itau 109",
     {.banco = 341, .agencia = "1234", .conta = "56789", .contaDigito = "0", .carteira = "109", .nossoNumero = "00223349", .vencimento = QDate(2017, 10, 19), .centavos = 50000},
     "34198731700000500001090022334941234567890000", "34191.09008 22334.941238 45678.900007 8 73170000050000"},
    {"Itau 109",
     {.banco = 341, .agencia = "1234", .conta = "56789", .contaDigito = "0", .carteira = "109", .nossoNumero = "00223347", .vencimento = QDate(2017, 8, 19), .centavos = 30000},
     "34199725600000300001090022334781234567890000", "34191.09008 22334.781238 45678.900007 9 72560000030000"},
    {"Santander 101",
     {.banco = 33, .carteira = "101", .nossoNumero = "0000456", .codigoCedente = "1234567", .modalidade = "101", .vencimento = QDate(2016, 10, 1), .centavos = 271716},
     "03391693400002717169123456700000000045610101", "03399.12347 56700.000005 00456.101013 1 69340000271716"},
    {"Santander 101",
     {.banco = 33, .carteira = "101", .nossoNumero = "0000414", .codigoCedente = "1234567", .modalidade = "101", .vencimento = QDate(2016, 8, 1), .centavos = 64932},
     "03392687300000649329123456700000000041460101", "03399.12347 56700.000005 00414.601013 2 68730000064932"},
    {"Santander 101",
     {.banco = 33, .carteira = "101", .nossoNumero = "0000444", .codigoCedente = "1234567", .modalidade = "101", .vencimento = QDate(2016, 9, 2), .centavos = 29722},
     "03393690500000297229123456700000000044480101", "03399.12347 56700.000005 00444.801013 3 69050000029722"},
    {"Santander 101",
     {.banco = 33, .carteira = "101", .nossoNumero = "0013724", .codigoCedente = "1234567", .modalidade = "101", .vencimento = QDate(2016, 9, 2), .centavos = 29746},
     "03394690500000297469123456700000001372430101", "03399.12347 56700.000005 13724.301018 4 69050000029746"},
    {"Santander 101",
     {.banco = 33, .carteira = "101", .nossoNumero = "0012428", .codigoCedente = "1234567", .modalidade = "101", .vencimento = QDate(2016, 9, 2), .centavos = 29734},
     "03395690500000297349123456700000001242810101", "03399.12347 56700.000005 12428.101013 5 69050000029734"},
    {"Santander 101",
     {.banco = 33, .carteira = "101", .nossoNumero = "0000443", .codigoCedente = "1234567", .modalidade = "101", .vencimento = QDate(2016, 9, 2), .centavos = 29721},
     "03396690500000297219123456700000000044300101", "03399.12347 56700.000005 00443.001011 6 69050000029721"},
    {"Santander 101",
     {.banco = 33, .carteira = "101", .nossoNumero = "0000445", .codigoCedente = "1234567", .modalidade = "101", .vencimento = QDate(2016, 9, 2), .centavos = 292411},
     "03397690500002924119123456700000000044560101", "03399.12347 56700.000005 00445.601016 7 69050000292411"},
    {"Santander 101",
     {.banco = 33, .carteira = "101", .nossoNumero = "0000453", .codigoCedente = "1234567", .modalidade = "101", .vencimento = QDate(2016, 9, 1), .centavos = 14150},
     "03398690400000141509123456700000000045370101", "03399.12347 56700.000005 00453.701013 8 69040000014150"},
    {"Santander 101",
     {.banco = 33, .carteira = "101", .nossoNumero = "0016278", .codigoCedente = "1234567", .modalidade = "101", .vencimento = QDate(2016, 9, 2), .centavos = 29745},
     "03399690500000297459123456700000001627870101", "03399.12347 56700.000005 16278.701012 9 69050000029745"},
    {"Sicoob 1/01",
     {.banco = 756, .agencia = "4277", .carteira = "1", .nossoNumero = "0000004", .codigoCedente = "0172278", .modalidade = "01", .vencimento = QDate(2016, 11, 10), .centavos = 30000},
     "75691697400000300001427701017227800000040001", "75691.42776 01017.227800 00000.400010 1 69740000030000"},
    {"Sicoob 1/01",
     {.banco = 756, .agencia = "4277", .carteira = "1", .nossoNumero = "0000003", .codigoCedente = "0172278", .modalidade = "01", .vencimento = QDate(2017, 3, 27), .centavos = 30000},
     "75692711100000300001427701017227800000033001", "75691.42776 01017.227800 00000.330019 2 71110000030000"},
    {"Sicoob 1/01",
     {.banco = 756, .agencia = "4277", .carteira = "1", .nossoNumero = "0000004", .codigoCedente = "0172278", .modalidade = "01", .vencimento = QDate(2017, 4, 27), .centavos = 40000},
     "75693714200000400001427701017227800000040001", "75691.42776 01017.227800 00000.400010 3 71420000040000"},
    {"Sicoob 1/01",
     {.banco = 756, .agencia = "4277", .carteira = "1", .nossoNumero = "0000006", .codigoCedente = "0172278", .modalidade = "01", .vencimento = QDate(2017, 1, 5), .centavos = 50000},
     "75694703000000500001427701017227800000065001", "75691.42776 01017.227800 00000.650010 4 70300000050000"},
    {"Sicoob 1/01",
     {.banco = 756, .agencia = "4277", .carteira = "1", .nossoNumero = "0000009", .codigoCedente = "0172278", .modalidade = "01", .vencimento = QDate(2017, 9, 27), .centavos = 90000},
     "75695729500000900001427701017227800000097001", "75691.42776 01017.227800 00000.970012 5 72950000090000"},
    {"Sicoob 1/01",
     {.banco = 756, .agencia = "4277", .carteira = "1", .nossoNumero = "0000007", .codigoCedente = "0172278", .modalidade = "01", .vencimento = QDate(2017, 2, 7), .centavos = 60000},
     "75696706300000600001427701017227800000072001", "75691.42776 01017.227800 00000.720011 6 70630000060000"},
    {"Sicoob 1/01",
     {.banco = 756, .agencia = "4277", .carteira = "1", .nossoNumero = "0012349", .codigoCedente = "0172278", .modalidade = "01", .vencimento = QDate(2016, 12, 28), .centavos = 401124},
     "75697702200004011241427701017227800123492001", "75691.42776 01017.227800 01234.920013 7 70220000401124"},
    {"Sicoob 1/01",
     {.banco = 756, .agencia = "4277", .carteira = "1", .nossoNumero = "0000008", .codigoCedente = "0172278", .modalidade = "01", .vencimento = QDate(2017, 3, 11), .centavos = 70000},
     "75698709500000700001427701017227800000080001", "75691.42776 01017.227800 00000.800011 8 70950000070000"},
    {"Sicoob 1/01",
     {.banco = 756, .agencia = "4277", .carteira = "1", .nossoNumero = "0000005", .codigoCedente = "0172278", .modalidade = "01", .vencimento = QDate(2016, 12, 8), .centavos = 40900},
     "75699700200000409001427701017227800000058001", "75691.42776 01017.227800 00000.580019 9 70020000040900"},
    {"Sicredi 1",
     {.banco = 748, .agencia = "0156", .agenciaDigito = "05", .carteira = "1", .nossoNumero = "00004", .codigoCedente = "85305", .modalidade = "1", .vencimento = QDate(2015, 1, 4), .documento = QDate(2019, 1, 2), .centavos = 50000},
     "74894629800000500001119200004801560585305103", "74891.11927 00004.801569 05853.051034 4 62980000050000"},
    {"Sicredi 1",
     {.banco = 748, .agencia = "0156", .agenciaDigito = "05", .carteira = "1", .nossoNumero = "00003", .codigoCedente = "85305", .modalidade = "1", .vencimento = QDate(2018, 1, 17), .documento = QDate(2019, 1, 2), .centavos = 40000},
     "74894740700000400001119200003001560585305101", "74891.11927 00003.001567 05853.051018 4 74070000040000"},
    {"Sicredi 1",
     {.banco = 748, .agencia = "0156", .agenciaDigito = "05", .carteira = "1", .nossoNumero = "00010", .codigoCedente = "85305", .modalidade = "1", .vencimento = QDate(2019, 4, 25), .documento = QDate(2019, 1, 2), .centavos = 80000},
     "74893787000000800001119200010201560585305102", "74891.11927 00010.201564 05853.051026 3 78700000080000"},
    {"Sicredi 1",
     {.banco = 748, .agencia = "0156", .agenciaDigito = "05", .carteira = "1", .nossoNumero = "00009", .codigoCedente = "85305", .modalidade = "1", .vencimento = QDate(2019, 5, 2), .documento = QDate(2019, 1, 2), .centavos = 90000},
     "74896787700000900001119200009901560585305100", "74891.11927 00009.901562 05853.051000 6 78770000090000"},
    {"Sicredi 1",
     {.banco = 748, .agencia = "0156", .agenciaDigito = "05", .carteira = "1", .nossoNumero = "00005", .codigoCedente = "85305", .modalidade = "1", .vencimento = QDate(2019, 5, 30), .documento = QDate(2019, 1, 2), .centavos = 60356},
     "74896790500000603561119200005601560585305109", "74891.11927 00005.601562 05853.051091 6 79050000060356"},
    {"Sicredi 1",
     {.banco = 748, .agencia = "0156", .agenciaDigito = "05", .carteira = "1", .nossoNumero = "00002", .codigoCedente = "85305", .modalidade = "1", .vencimento = QDate(2019, 5, 30), .documento = QDate(2019, 1, 2), .centavos = 30000},
     "74897790500000300001119200002101560585305102", "74891.11927 00002.101566 05853.051026 7 79050000030000"},
    {"Sicredi 1",
     {.banco = 748, .agencia = "0156", .agenciaDigito = "05", .carteira = "1", .nossoNumero = "00006", .codigoCedente = "85305", .modalidade = "1", .vencimento = QDate(2019, 12, 19), .documento = QDate(2019, 1, 2), .centavos = 20000},
     "74895810800000200001119200006401560585305104", "74891.11927 00006.401566 05853.051042 5 81080000020000"},
    {"Sicredi 1",
     {.banco = 748, .agencia = "0156", .agenciaDigito = "05", .carteira = "1", .nossoNumero = "00007", .codigoCedente = "85305", .modalidade = "1", .vencimento = QDate(2020, 1, 19), .documento = QDate(2019, 1, 2), .centavos = 20000},
     "74898813900000200001119200007201560585305100", "74891.11927 00007.201569 05853.051000 8 81390000020000"},
    {"Sicredi 1",
     {.banco = 748, .agencia = "0156", .agenciaDigito = "05", .carteira = "1", .nossoNumero = "00008", .codigoCedente = "85305", .modalidade = "1", .vencimento = QDate(2020, 2, 19), .documento = QDate(2019, 1, 2), .centavos = 20000},
     "74894817000000200001119200008001560585305105", "74891.11927 00008.001562 05853.051059 4 81700000020000"},
    {"AILOS (first set)",
     {.banco = 85, .agencia = "1", .conta = "0356156", .contaDigito = "9", .carteira = "01", .nossoNumero = "000000001", .convenio = "234", .vencimento = QDate(2015, 5, 25), .centavos = 100},
     "08593643900000001000002340356156900000000101", "08590.00234 40356.156907 00000.001016 3 64390000000100"},
    {"Banco do Brasil (first set)",
     {.banco = 1, .agencia = "1234", .conta = "1", .carteira = "18", .nossoNumero = "9007700168", .convenio = "1238798", .vencimento = QDate(2008, 2, 2), .centavos = 13500},
     "00193377000000135000000001238798900770016818", "00190.00009 01238.798902 07700.168185 3 37700000013500"},
    {"Banco do Brasil (first set)",
     {.banco = 1, .agencia = "1234", .conta = "1", .carteira = "18", .nossoNumero = "7777700168", .convenio = "1238798", .vencimento = QDate(2008, 2, 3), .centavos = 13500},
     "00193377100000135000000001238798777770016818", "00190.00009 01238.798779 77700.168188 3 37710000013500"},
    {"Banco do Brasil (first set)",
     {.banco = 1, .agencia = "1234", .conta = "1", .carteira = "18", .nossoNumero = "7777700168", .convenio = "1238798", .vencimento = QDate(2008, 2, 3), .centavos = 72356},
     "00195377100000723560000001238798777770016818", "00190.00009 01238.798779 77700.168188 5 37710000072356"},
    {"Banco do Brasil (first set)",
     {.banco = 1, .agencia = "1234", .conta = "1", .carteira = "18", .nossoNumero = "7777700168", .convenio = "1238798", .vencimento = QDate(2008, 2, 1), .centavos = 72356},
     "00194376900000723560000001238798777770016818", "00190.00009 01238.798779 77700.168188 4 37690000072356"},
    {"Banco do Brasil (first set)",
     {.banco = 1, .agencia = "4042", .conta = "61900", .carteira = "18", .nossoNumero = "01234", .convenio = "123879", .vencimento = QDate(2008, 2, 1), .centavos = 13500},
     "00192376900000135001238790123440420006190018", "00191.23876 90123.440423 00061.900189 2 37690000013500"},
    {"Banco do Brasil (first set)",
     {.banco = 1, .agencia = "4042", .conta = "61900", .carteira = "18", .nossoNumero = "23456", .convenio = "123801", .vencimento = QDate(2008, 2, 1), .centavos = 13500},
     "00191376900000135001238012345640420006190018", "00191.23801 12345.640424 00061.900189 1 37690000013500"},
    {"Banco do Brasil (first set)",
     {.banco = 1, .agencia = "1234", .conta = "1", .carteira = "17", .nossoNumero = "0000000328", .convenio = "1474166", .vencimento = QDate(2016, 7, 5), .centavos = 224674},
     "00191684600002246740000001474166000000032817", "00190.00009 01474.166004 00000.328179 1 68460000224674"},
    {"Nordeste (first set)",
     {.banco = 4, .agencia = "0016", .conta = "0001193", .contaDigito = "2", .carteira = "21", .nossoNumero = "0002720", .vencimento = QDate(2012, 9, 8), .centavos = 5400},
     "00497545000000054000016000119320002720021000", "00490.01605 00119.320000 27200.210006 7 54500000005400"},
    {"Nordeste (first set)",
     {.banco = 4, .agencia = "0259", .conta = "0008549", .contaDigito = "3", .carteira = "21", .nossoNumero = "0000001", .vencimento = QDate(2017, 1, 17), .centavos = 101},
     "00492704200000001010259000854930000001921000", "00490.25901 00854.930005 00019.210004 2 70420000000101"},
    {"Nordeste (first set)",
     {.banco = 4, .agencia = "0275", .conta = "0000253", .contaDigito = "5", .carteira = "21", .nossoNumero = "0000005", .vencimento = QDate(2016, 7, 28), .centavos = 280775},
     "00491686900002807750275000025350000005121000", "00490.27501 00025.350000 00051.210003 1 68690000280775"},
    {"Banrisul (first set)",
     {.banco = 41, .agencia = "1102", .carteira = "1", .nossoNumero = "22832563", .codigoCedente = "9000150", .vencimento = QDate(2015, 6, 26), .centavos = 127890},
     "04191647100001278902111029000150228325634059", "04192.11107 29000.150226 83256.340593 1 64710000127890"},
    {"Banrisul (first set)",
     {.banco = 41, .agencia = "1102", .carteira = "1", .nossoNumero = "00009274", .codigoCedente = "9000150", .vencimento = QDate(2025, 2, 23), .centavos = 55000},
     "04194100100000550002111029000150000092744028", "04192.11107 29000.150002 00927.440289 4 10010000055000"},
    {"Banrisul (first set)",
     {.banco = 41, .agencia = "1102", .carteira = "1", .nossoNumero = "00009194", .codigoCedente = "9000150", .vencimento = QDate(2025, 2, 23), .centavos = 55000},
     "04198100100000550002111029000150000091944023", "04192.11107 29000.150002 00919.440230 8 10010000055000"},
    {"Banrisul (first set)",
     {.banco = 41, .agencia = "0016", .carteira = "1", .nossoNumero = "03408099", .codigoCedente = "0164640", .vencimento = QDate(2017, 1, 12), .centavos = 121600},
     "04192703700001216002100160164640034080994027", "04192.10018 60164.640033 40809.940279 2 70370000121600"},
    {"Bradesco (first set)",
     {.banco = 237, .agencia = "4042", .conta = "61900", .carteira = "03", .nossoNumero = "00777700168", .vencimento = QDate(2008, 2, 2), .centavos = 13500},
     "23791377000000135004042030077770016800619000", "23794.04201 30077.770011 68006.190000 1 37700000013500"},
    {"Itau (first set)",
     {.banco = 341, .agencia = "0810", .conta = "53678", .contaDigito = "9", .carteira = "175", .nossoNumero = "00258281", .vencimento = QDate(2008, 2, 2), .centavos = 13500},
     "34191377000000135001750025828170810536789000", "34191.75009 25828.170818 05367.890000 1 37700000013500"},
    {"Itau (first set)",
     {.banco = 341, .agencia = "1248", .conta = "02124", .contaDigito = "6", .carteira = "109", .nossoNumero = "00010152", .vencimento = QDate(2004, 9, 28), .centavos = 675787},
     "34194254800006757871090001015271248021246000", "34191.09008 01015.271248 80212.460002 4 25480000675787"},
    {"Santander (first set)",
     {.banco = 33, .agencia = "1234", .carteira = "101", .nossoNumero = "9000272", .codigoCedente = "1899775", .modalidade = "102", .vencimento = QDate(2012, 9, 8), .centavos = 5400},
     "03393545000000054009189977500000900027250102", "03399.18997 77500.000904 00272.501024 3 54500000005400"},
    {"Sicoob (first set)",
     {.banco = 756, .agencia = "4134", .carteira = "1", .nossoNumero = "0000110", .codigoCedente = "0148180", .modalidade = "05", .vencimento = QDate(2017, 4, 15), .centavos = 23500},
     "75694713000000235001413405014818000001104001", "75691.41349 05014.818008 00011.040011 4 71300000023500"},
    {"Sicredi (first set)",
     {.banco = 748, .agencia = "0710", .agenciaDigito = "65", .carteira = "1", .nossoNumero = "08879", .codigoCedente = "00129", .modalidade = "1", .vencimento = QDate(2016, 8, 22), .documento = QDate(2016, 1, 2), .centavos = 19557},
     "74891689400000195571116208879307106500129101", "74891.11620 08879.307109 65001.291015 1 68940000019557"},
    {"Sicredi (first set)",
     {.banco = 748, .agencia = "0710", .agenciaDigito = "65", .carteira = "1", .nossoNumero = "08902", .codigoCedente = "00129", .modalidade = "1", .vencimento = QDate(2016, 7, 25), .documento = QDate(2016, 1, 2), .centavos = 70000},
     "74893686600000700001116208902107106500129100", "74891.11620 08902.107104 65001.291007 3 68660000070000"},
    {"Sicredi (first set)",
     {.banco = 748, .agencia = "0710", .agenciaDigito = "65", .carteira = "1", .nossoNumero = "08896", .codigoCedente = "00129", .modalidade = "1", .vencimento = QDate(2016, 7, 25), .documento = QDate(2016, 1, 2), .centavos = 70000},
     "74891686600000700001116208896307106500129107", "74891.11620 08896.307108 65001.291072 1 68660000070000"},
    {"Sicredi (first set)",
     {.banco = 748, .agencia = "0710", .agenciaDigito = "65", .carteira = "1", .nossoNumero = "08899", .codigoCedente = "00129", .modalidade = "1", .vencimento = QDate(2016, 7, 25), .documento = QDate(2016, 1, 2), .centavos = 70000},
     "74896686600000700001116208899807106500129103", "74891.11620 08899.807104 65001.291031 6 68660000070000"},
    {"Sicredi (first set)",
     {.banco = 748, .agencia = "0710", .agenciaDigito = "65", .carteira = "1", .nossoNumero = "08878", .codigoCedente = "00129", .modalidade = "1", .vencimento = QDate(2016, 7, 25), .documento = QDate(2016, 1, 2), .centavos = 19558},
     "74891686600000195581116208878507106500129106", "74891.11620 08878.507105 65001.291064 1 68660000019558"},
    {"Sicredi (first set)",
     {.banco = 748, .agencia = "0710", .agenciaDigito = "65", .carteira = "1", .nossoNumero = "09048", .codigoCedente = "00129", .modalidade = "1", .vencimento = QDate(2016, 8, 26), .documento = QDate(2016, 1, 2), .centavos = 22200},
     "74898689800000222001116209048807106500129103", "74891.11620 09048.807102 65001.291031 8 68980000022200"},
};
// clang-format on

TEST(ParesReais, CadaBancoRecompoeOCodigoDeBarrasEALinha) {
    // A plain loop and not a parameterised suite: many rows share a name, and parameter names must
    // be unique. The whole table counts as one test, so the trace and the catch below are what
    // tell failing rows apart.
    for (const ParReal& p : paresReais) {
        // Lives until the end of this pass, so a failure anywhere in it prints the group and the
        // expected bar code. The group alone would not do, as nine rows are called Bradesco 02.
        SCOPED_TRACE(std::string(p.banco) + " " + p.codigoBarras);
        TCvBoleto boleto;
        // A refusal can come from MontaTitulo, when the number is set, or later when the code is
        // made. Catching it inside the loop keeps one refused row from ending the test before the
        // rest of the table is tried.
        try {
            TCvTitulo& t = MontaTitulo(boleto, p.d);
            const QString cb = boleto.Banco().ComporCodigoBarras(t);
            EXPECT_EQ(cb, QString::fromLatin1(p.codigoBarras));
            EXPECT_EQ(boleto.Banco().ComporLinhaDigitavel(cb, t), QString::fromLatin1(p.linha));
        } catch (const Exception& e) {
            // Reports the bank's message as an ordinary failure and goes on with the next row. An
            // exception of an unrelated type is not caught here and would end the loop.
            ADD_FAILURE() << e.Message().toStdString();
        }
    }
}

// Digits that only show in the printed texts.
struct CasoDigito {
    const char* nome;
    // No row sets a due date or an amount, because the digit comes from the number and from the
    // carteira, account or agreement data. What a row must add depends on its bank: Banco do
    // Brasil needs the convênio, AILOS the account with its digit, Itaú 109 the agency and
    // account.
    DadosBoleto d;
    // A text and not a number, because a bank can answer with a letter, X or P, or with two
    // digits, as Banestes does.
    const char* digito; // CalcDigitoNossoNumero
};

// Some rows by hand. Banco do Brasil sums 12340000002 with weights 9 down to 2 from the right: 76,
// remainder 10, written X. AILOS uses the same weights over account, digit and number,
// 00123451000000003: 120, again remainder 10, but written 1. Bradesco weighs 02 and 00000000125 by
// 2 to 7: 34, remainder 1, written P. Itaú 104 sums to 79 by modulo 10 and gives 1; carteira 109
// brings the sum to 80 and gives 0.
const CasoDigito digitos[] = {
    {"AILOS remainder 10 written 1",
     {.banco = 85,
      .agencia = "1",
      .conta = "12345",
      .contaDigito = "1",
      .carteira = "01",
      .nossoNumero = "3"},
     "1"},
    {"AILOS real",
     {.banco = 85,
      .agencia = "1",
      .conta = "1111111",
      .contaDigito = "9",
      .carteira = "01",
      .nossoNumero = "1"},
     "7"},
    {"BB remainder 10 written X",
     {.banco = 1, .carteira = "18", .nossoNumero = "2", .convenio = "1234"},
     "X"},
    {"Caixa remainder 10 written 0", {.banco = 104, .carteira = "RG", .nossoNumero = "9"}, "0"},
    {"Bradesco remainder 1 written P", {.banco = 237, .carteira = "02", .nossoNumero = "125"}, "P"},
    {"Bic remainder 1 written P",
     {.banco = 320, .carteira = "02", .nossoNumero = "13", .codigoCedente = "000", .modalidade = "000"},
     "P"},
    {"Banestes two digits", {.banco = 21, .carteira = "1", .nossoNumero = "69240101"}, "64"},
    {"Nordeste weights 2 to 8", {.banco = 4, .carteira = "21", .nossoNumero = "53"}, "1"},
    {"Santander 400 layout, seven digits", {.banco = 33, .carteira = "101", .nossoNumero = "6789012"}, "1"},
    // Itaú, modulo 10 by hand: 104 and 109 over agency 0057, account 12345, carteira and number
    // (over carteira and number alone 104 would give 2); 112 and 126 over carteira and number
    {"Itau 104 over agency and account",
     {.banco = 341,
      .agencia = "0057",
      .conta = "12345",
      .contaDigito = "8",
      .carteira = "104",
      .nossoNumero = "12345678"},
     "1"},
    {"Itau 109 over agency and account",
     {.banco = 341,
      .agencia = "0057",
      .conta = "12345",
      .contaDigito = "8",
      .carteira = "109",
      .nossoNumero = "12345678"},
     "0"},
    {"Itau 112 over carteira and number",
     {.banco = 341,
      .agencia = "0057",
      .conta = "12345",
      .contaDigito = "8",
      .carteira = "112",
      .nossoNumero = "12345678"},
     "5"},
    {"Itau 126 over carteira and number",
     {.banco = 341,
      .agencia = "0057",
      .conta = "12345",
      .contaDigito = "8",
      .carteira = "126",
      .nossoNumero = "00000007"},
     "8"},
};

class Digito : public testing::TestWithParam<CasoDigito> {};

// Calls the digit rule directly, without composing a bar code, so a wrong weight or a wrong
// special remainder is reported as one digit and not as a difference somewhere in a string of 44.
TEST_P(Digito, CalcDigitoNossoNumero) {
    const CasoDigito& c = GetParam();
    TCvBoleto boleto;
    TCvTitulo& t = MontaTitulo(boleto, c.d);
    // For Banestes both digits come back in one text. 69240101 sums to 170 with weights 2 to 9,
    // remainder 5, which gives 6; 692401016 then sums to 205 with weights 2 to 10, remainder 7,
    // which gives 4.
    EXPECT_EQ(boleto.Banco().CalcDigitoNossoNumero(t), QString::fromLatin1(c.digito));
}

// The prefix may repeat, since the full name also holds the suite: Bancos/Digito does not clash
// with Bancos/Banco. The rows' names go through the same rewriting as there.
INSTANTIATE_TEST_SUITE_P(Bancos, Digito, testing::ValuesIn(digitos), [](const auto& info) {
    std::string n = info.param.nome;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// With c240 the digit covers the whole number: 123456789012, with weights 2 to 9 from the right
// and then 2 again, sums to 272, remainder 8, and 11 - 8 is 3. The last seven digits alone,
// 6789012, would sum to 197, remainder 10, and give 1, so the test tells the two rules apart.
TEST(Santander, LayoutDe240UsaONumeroInteiro) {
    TCvBoleto boleto;
    // Has to come before MontaTitulo, which sets the number: under the default layout Santander
    // takes seven digits, and a number of twelve is refused at that moment.
    boleto.LayoutRemessa = c240;
    TCvTitulo& t = MontaTitulo(boleto, {.banco = 33, .carteira = "101", .nossoNumero = "123456789012"});
    EXPECT_EQ(boleto.Banco().CalcDigitoNossoNumero(t), u"3"_s);
}

// Follows one title through both layouts. The size is checked when the number is set and again
// when the digit or the text is made, since the layout can change between the two. The steps below
// depend on this order.
TEST(Santander, NoLayoutDe400ODigitoCobreOsSeteDigitosQueOCodigoLeva) {
    TCvBoleto boleto;
    TCvTitulo& t = MontaTitulo(boleto, {.banco = 33, .carteira = "101", .nossoNumero = "6789012"});
    // Seven digits are stored as given, without padding to twelve; the padding appears only in the
    // printed text at the end of the test.
    EXPECT_EQ(t.NossoNumero(), u"6789012"_s);
    EXPECT_THROW(t.SetNossoNumero(u"123456789012"_s), Exception);
    // A twelve-digit number set for the 240 layout is not cut to seven when the layout changes.
    boleto.LayoutRemessa = c240;
    t.SetNossoNumero(u"123456789012"_s);
    boleto.LayoutRemessa = c400;
    // Returns the message of the refusal, or a marker text when the call goes through, so a
    // missing exception shows up in the comparison as (nenhuma) and not as an empty string. The
    // flag picks which of the two calls is tried; the value either one returns is dropped.
    auto mensagem = [&](bool texto) -> QString {
        try {
            if (texto)
                boleto.Banco().TextoNossoNumero(t);
            else
                boleto.Banco().CalcDigitoNossoNumero(t);
        } catch (const Exception& e) {
            return e.Message();
        }
        return u"(nenhuma)"_s;
    };
    // The title still holds twelve digits while the layout allows seven, and both calls must
    // refuse it with the size of the present layout. Cutting the number to 6789012 would give
    // digit 1 and hide that another number was used.
    EXPECT_EQ(mensagem(false), u"Tamanho Máximo do Nosso Número é: 7"_s);
    EXPECT_EQ(mensagem(true), u"Tamanho Máximo do Nosso Número é: 7"_s);
    // The refusals leave a title that can still be used: a new number that fits brings both calls
    // back. The text pads it to 000006789012, and the zeros in front add nothing to the sum, so
    // the digit is the same 1 that the seven digits give.
    t.SetNossoNumero(u"6789012"_s);
    EXPECT_EQ(boleto.Banco().CalcDigitoNossoNumero(t), u"1"_s);
    EXPECT_EQ(boleto.Banco().TextoNossoNumero(t), u"000006789012 1"_s);
}

// Printing has a side effect on the title: TextoNossoNumero replaces an old carteira code with the
// new one. That is why the carteira is read after the text, and a caller that reads Carteira()
// before and after printing can see two values.
TEST(Santander, CarteirasAntigasSaoRecodificadasAoImprimir) {
    struct C {
        const char* carteira;
        const char* depois;
    } const casos[] = {{"4", "102"}, {"5", "101"}, {"6", "201"}, {"101", "101"}};
    for (const C& c : casos) {
        // A fresh container for each code, as the title of the pass before has already been
        // recoded.
        TCvBoleto boleto;
        TCvTitulo& t = MontaTitulo(boleto, {.banco = 33, .carteira = c.carteira, .nossoNumero = "456"});
        // The text is the same for the four codes, so the carteira takes no part in the digit: 456
        // with weights 2, 3 and 4 from the right sums to 43, remainder 10, written 1.
        EXPECT_EQ(boleto.Banco().TextoNossoNumero(t), u"000000000456 1"_s);
        EXPECT_EQ(t.Carteira(), QString::fromLatin1(c.depois)) << c.carteira;
    }
}

// With tbBancoEmite an empty number is a state the title may be in and not an error when it is
// set. It is stored as zeros and prints as nothing; the bar code is the step that refuses it.
TEST(Sicredi, BancoEmiteSemNumeroNaoImprimeNumeroENaoCompoeCodigo) {
    TCvBoleto boleto;
    TCvTitulo& t = MontaTitulo(boleto, {.banco = 748,
                                          .agencia = "0156",
                                          .agenciaDigito = "05",
                                          .carteira = "1",
                                          .nossoNumero = "",
                                          .codigoCedente = "85305",
                                          .respon = tbBancoEmite,
                                          .vencimento = V,
                                          .centavos = C});
    // Padding turns the empty text into five zeros, the size of Sicredi's number. Code that looks
    // for a missing number therefore has to expect zeros and not an empty string.
    EXPECT_EQ(t.NossoNumero(), u"00000"_s);
    EXPECT_EQ(boleto.Banco().TextoNossoNumero(t), QString());
    // Without the number the free field would be short: no bar code is drawn.
    EXPECT_THROW(boleto.Banco().ComporCodigoBarras(t), Exception);
}

// Same data as the Mercantil row of the main table, whose code ends in 2. With a discount that
// last place of the free field becomes 0, and the check digit in the fifth place follows from 9 to
// 2: the last digit weighs 2, so the sum falls by 4 and the remainder goes from 2 to 9.
TEST(Mercantil, DescontoMudaOUltimoDigito) {
    TCvBoleto boleto;
    TCvTitulo& t = MontaTitulo(boleto, {.banco = 389,
                                          .agencia = "1234",
                                          .carteira = "06",
                                          .nossoNumero = "123456",
                                          .codigoCedente = "987654321",
                                          .vencimento = V,
                                          .centavos = C});
    // Set after the title is made, because DadosBoleto has no discount. The code is composed
    // afterwards and reads the value then.
    t.ValorDesconto = Currency(10);
    EXPECT_EQ(boleto.Banco().ComporCodigoBarras(t),
              u"38992101600001234561234220612345629876543210"_s);
}

TEST(Nordeste, CodigoDaCarteira) {
    struct C {
        const char* carteira;
        const char* texto;
    } const casos[] = {{"1", "21"}, {"2", "41"}, {"4", "21"}, {"5", "41"},
                       {"6", "31"}, {"I", "51"}, {"7", "07"}};
    for (const C& c : casos) {
        TCvBoleto boleto;
        TCvTitulo& t = MontaTitulo(boleto, {.banco = 4, .carteira = c.carteira, .nossoNumero = "1"});
        // The wallet code goes into the message because these rows have no names; without it a
        // failure would show two texts but not the row.
        EXPECT_EQ(boleto.Banco().TextoCarteira(t), QString::fromLatin1(c.texto)) << c.carteira;
    }
}

// Banks differ in which field follows the agency, in padding and in punctuation. Banco do Brasil
// prints the account and Santander the beneficiary code; Sicredi joins agency, its digit and the
// code by dots, 0156.05.85305; Sicoob splits off the last digit, so 1722784 becomes 172278-4. HSBC
// depends on the carteira: CNR prints the code alone, CSB puts the agency before it.
TEST(Textos, AgenciaCodigoPorBanco) {
    struct C {
        // Only the beneficiary fields copied below and the carteira count. A number, date, amount,
        // modalidade or issuer written in a row would be ignored, because this loop does not pass
        // them on.
        DadosBoleto d;
        // A missing digit takes its hyphen with it: Banrisul agency 340 prints 0340-1 with a digit
        // and 0340 without one. Caixa is given no digit for the code and works it out: 123456 with
        // weights 2 to 7 from the right sums to 77, remainder 0, written 0.
        const char* texto;
    } const casos[] = {
        {{.banco = 1,
          .agencia = "123",
          .agenciaDigito = "4",
          .conta = "5678",
          .contaDigito = "9",
          .carteira = "18",
          .convenio = "1234567"},
         "0123-4/5678-9"},
        {{.banco = 33, .agencia = "123", .agenciaDigito = "4", .codigoCedente = "1234567"}, "0123-4/1234567"},
        {{.banco = 104, .agencia = "1234", .codigoCedente = "123456"}, "1234/123456-0"},
        {{.banco = 237, .agencia = "1234", .agenciaDigito = "5", .conta = "12345", .contaDigito = "6"},
         "1234-5/0012345-6"},
        {{.banco = 341, .agencia = "810", .conta = "53678", .contaDigito = "9"}, "0810/53678-9"},
        {{.banco = 748, .agencia = "156", .agenciaDigito = "5", .codigoCedente = "85305"}, "0156.05.85305"},
        {{.banco = 756, .agencia = "4277", .codigoCedente = "1722784"}, "4277/172278-4"},
        {{.banco = 41, .agencia = "340", .agenciaDigito = "1", .codigoCedente = "123456012"},
         "0340-1/123456.0.12"},
        {{.banco = 41, .agencia = "340", .codigoCedente = "123456012"}, "0340/123456.0.12"},
        {{.banco = 21, .agencia = "12", .conta = "14542047"}, "012/00014542047"},
        {{.banco = 399, .agencia = "1234", .carteira = "CNR", .codigoCedente = "1122334"}, "1122334"},
        {{.banco = 399, .agencia = "1234", .carteira = "CSB", .codigoCedente = "1122334"}, "1234-1122334"},
        {{.banco = 4, .agencia = "16", .conta = "1193", .contaDigito = "2"}, "0016 / 0001193-2"},
        {{.banco = 70, .agencia = "82", .conta = "123456", .contaDigito = "8"}, "000-082.123.456-8"},
        {{.banco = 70, .agencia = "082", .conta = "000052", .contaDigito = "8"}, "000-082.000.052-8"},
        {{.banco = 70, .agencia = "240", .conta = "4499", .contaDigito = "0"}, "000-240.004.499-0"},
        {{.banco = 85, .agencia = "101", .agenciaDigito = "2", .conta = "1234", .contaDigito = "5"},
         "0101-2/1234-5"},
        {{.banco = 389, .agencia = "1234", .agenciaDigito = "5", .codigoCedente = "987654321"},
         "1234-5/987654321"},
    };
    for (const C& c : casos) {
        // Does the first half of what MontaTitulo does and stops before the nosso número. These
        // rows have none, and some banks demand the carteira, the convênio or the account before
        // they take one.
        TCvBoleto boleto;
        boleto.Banco().SetTipoCobranca(TipoCobrancaPorBanco(c.d.banco));
        TCvCedente& ced = boleto.Cedente();
        ced.SetAgencia(QString::fromUtf8(c.d.agencia));
        ced.AgenciaDigito = QString::fromUtf8(c.d.agenciaDigito);
        ced.SetConta(QString::fromUtf8(c.d.conta));
        ced.ContaDigito = QString::fromUtf8(c.d.contaDigito);
        ced.CodigoCedente = QString::fromUtf8(c.d.codigoCedente);
        ced.Convenio = QString::fromUtf8(c.d.convenio);
        TCvTitulo& t = boleto.CriarTituloNaLista();
        t.SetCarteira(QString::fromUtf8(c.d.carteira));
        // Several rows share a bank code, as the three of bank 70 do, so in a failure the expected
        // text is what identifies the row.
        EXPECT_EQ(boleto.Banco().TextoAgenciaCodigo(t), QString::fromUtf8(c.texto)) << c.d.banco;
    }
}

// The beneficiary's modalidade is printed after the carteira and a slash. It is read from the
// container at each call: clearing it changes the text of a title that already exists, and the
// slash goes away with it.
TEST(Textos, CarteiraDoBancoDoBrasilComModalidade) {
    TCvBoleto boleto;
    TCvTitulo& t = MontaTitulo(
        boleto,
        {.banco = 1, .carteira = "17", .nossoNumero = "1", .convenio = "1234567", .modalidade = "019"});
    EXPECT_EQ(boleto.Banco().TextoCarteira(t), u"17/019"_s);
    boleto.Cedente().Modalidade.clear();
    EXPECT_EQ(boleto.Banco().TextoCarteira(t), u"17"_s);
}

// Every message a bank rule raises, with where it is raised.
TEST(Erros, MensagensDosBancos) {
    // Takes a callable without arguments, so one helper serves calls on a finished title and calls
    // to MontaTitulo itself, which can raise while the title is still being filled. The text
    // (nenhuma) marks a call that raised nothing.
    auto mensagem = [](auto&& f) -> QString {
        try {
            f();
        } catch (const Exception& e) {
            return e.Message();
        }
        return u"(nenhuma)"_s;
    };
    const QString caixa = u"Carteira Inválida.\nUtilize \"RG\" ou \"SR\""_s;
    {
        TCvBoleto b;
        // MontaTitulo accepts the unknown carteira: Caixa judges it only when the digit, the code
        // or the text is asked for. The title is therefore made outside the helper, and the three
        // calls must answer with the same message.
        TCvTitulo& t = MontaTitulo(b, {.banco = 104,
                                         .carteira = "XX",
                                         .nossoNumero = "123",
                                         .codigoCedente = "123456",
                                         .vencimento = V,
                                         .centavos = C});
        EXPECT_EQ(mensagem([&] { b.Banco().CalcDigitoNossoNumero(t); }), caixa);
        EXPECT_EQ(mensagem([&] { b.Banco().ComporCodigoBarras(t); }), caixa);
        EXPECT_EQ(mensagem([&] { b.Banco().TextoNossoNumero(t); }), caixa);
    }
    {
        TCvBoleto b;
        // Sicoob also lets an unknown carteira be set and refuses it on composition. Agency,
        // number and beneficiary are those of the carteira 3 row in the main table, so the
        // carteira is what the message has to be about.
        TCvTitulo& t = MontaTitulo(b, {.banco = 756,
                                         .agencia = "4327",
                                         .carteira = "2",
                                         .nossoNumero = "7",
                                         .codigoCedente = "0229385",
                                         .vencimento = V,
                                         .centavos = C});
        EXPECT_EQ(mensagem([&] { b.Banco().ComporCodigoBarras(t); }),
                  u"Carteira Inválida.\nUtilize \"1\" ou \"3\"."_s);
    }
    {
        TCvBoleto b;
        // No agency, account or beneficiary data are given, and the carteira is still the error
        // that is reported. So it is judged before the length of the free field.
        TCvTitulo& t =
            MontaTitulo(b, {.banco = 399, .carteira = "XYZ", .nossoNumero = "7", .vencimento = V});
        EXPECT_EQ(mensagem([&] { b.Banco().ComporCodigoBarras(t); }),
                  u"Carteira Inválida.\nUtilize \"CSB\", \"CNR\", \"1\" ou \"2\""_s);
    }
    {
        // One container serves the five calls below, which fail inside MontaTitulo. Each call sets
        // the bank and the beneficiary fields again and empties the list, so what a refused call
        // left behind does not reach the next one.
        TCvBoleto b;
        EXPECT_EQ(mensagem([&] { MontaTitulo(b, {.banco = 399, .carteira = "", .nossoNumero = "7"}); }),
                  u"Banco HSBC requer que a carteira seja informada antes do Nosso Número."_s);
        // The convênio is asked for as soon as a number is set, because its length decides how
        // many digits the number may have. Without it there is no size to check against.
        EXPECT_EQ(mensagem([&] { MontaTitulo(b, {.banco = 1, .carteira = "17", .nossoNumero = "7"}); }),
                  u"Banco do Brasil requer que o Convênio do Cedente seja informado."_s);
        // With the convênio present, the carteira is the next thing missed. This is the rule
        // behind the order in MontaTitulo: a caller that sets the number first gets this message
        // even if it means to set the carteira later.
        EXPECT_EQ(
            mensagem([&] {
                MontaTitulo(b, {.banco = 1, .carteira = "", .nossoNumero = "7", .convenio = "1234"});
            }),
            u"Banco do Brasil requer que a carteira seja informada antes do Nosso Número."_s);
        // AILOS, bank 85, puts the account and its digit in front of the number, 11111119000000001
        // for account 1111111-9 and number 1. Without an account that text cannot be built.
        EXPECT_EQ(mensagem([&] { MontaTitulo(b, {.banco = 85, .carteira = "01", .nossoNumero = "7"}); }),
                  u"Banco Cecred requer que a Conta seja informada."_s);
        EXPECT_EQ(mensagem([&] {
                      MontaTitulo(b, {.banco = 237, .carteira = "09", .nossoNumero = "123456789012"});
                  }),
                  u"Tamanho Máximo do Nosso Número é: 11"_s);
    }
    {
        TCvBoleto b;
        // BRB's modalidade is left out. The number part of the field begins with it, as in
        // 200000107013 for modalidade 2, so the code cannot be made. MontaTitulo does not raise
        // the error: the number can be set, and the composition is what fails.
        TCvTitulo& t = MontaTitulo(b, {.banco = 70,
                                         .agencia = "82",
                                         .conta = "52",
                                         .contaDigito = "8",
                                         .carteira = "1",
                                         .nossoNumero = "1",
                                         .vencimento = V,
                                         .centavos = C});
        EXPECT_EQ(mensagem([&] { b.Banco().ComporCodigoBarras(t); }),
                  u"Campo Modalidade não informado, impossivel continuar."_s);
    }
    {
        // A six-digit convênio leaves five digits for the number: a longer one is refused when
        // it is given instead of being cut.
        TCvBoleto b;
        // Filling and composing stand in one lambda, because what counts is the first message
        // raised by the pair. If the number were accepted and cut, the composition could succeed,
        // and the marker (nenhuma) would show it.
        EXPECT_EQ(mensagem([&] {
                      TCvTitulo& t = MontaTitulo(b, {.banco = 1,
                                                       .agencia = "123",
                                                       .conta = "1",
                                                       .carteira = "11",
                                                       .nossoNumero = "123456",
                                                       .convenio = "123456",
                                                       .vencimento = V,
                                                       .centavos = C});
                      b.Banco().ComporCodigoBarras(t);
                  }),
                  u"Tamanho Máximo do Nosso Número é: 5"_s);
    }
}

// A title can satisfy the setters and still give a free field that is not 25 digits. Each block
// builds one such title, which MontaTitulo accepts, and the composition is the step that must
// throw. The message is not compared here.
TEST(Erros, CampoLivreForaDe25DigitosNaoViraCodigoDeBarras) {
    {
        // A bank code without boletos: the abstract class has no free field.
        TCvBoleto b;
        // Code 999 maps to cobNenhum, and a number can still be set under it, so the lack of a
        // bank does not show until a bar code is asked for.
        TCvTitulo& t = MontaTitulo(
            b, {.banco = 999, .carteira = "1", .nossoNumero = "1", .vencimento = V, .centavos = C});
        EXPECT_EQ(b.Banco().TipoCobranca(), cobNenhum);
        EXPECT_THROW(b.Banco().ComporCodigoBarras(t), Exception);
    }
    {
        // Bic with a four-character beneficiary code: 26 digits.
        TCvBoleto b;
        // Bic writes the modalidade's last two characters, the beneficiary and the number as one
        // block of eleven: 12, 345 and 678901 in the main table. With 3456 the block has twelve
        // digits, and the field grows from 25 to 26.
        TCvTitulo& t = MontaTitulo(b, {.banco = 320,
                                         .agencia = "1234",
                                         .conta = "1234567",
                                         .carteira = "09",
                                         .nossoNumero = "678901",
                                         .codigoCedente = "3456",
                                         .modalidade = "X12",
                                         .vencimento = V,
                                         .centavos = C});
        EXPECT_THROW(b.Banco().ComporCodigoBarras(t), Exception);
    }
    {
        // Santander beneficiary code with letters.
        TCvBoleto b;
        // Length alone would pass: 12A4567 has the seven characters the field reserves for the
        // code. The letter is what a code made of digits cannot hold.
        TCvTitulo& t = MontaTitulo(b, {.banco = 33,
                                         .carteira = "101",
                                         .nossoNumero = "456",
                                         .codigoCedente = "12A4567",
                                         .modalidade = "101",
                                         .vencimento = V,
                                         .centavos = C});
        EXPECT_THROW(b.Banco().ComporCodigoBarras(t), Exception);
    }
}

// Checks both sides of the limit on one title. 9999999999 cents, or 99999999.99, is the largest
// amount that fits; one cent more needs eleven digits and would push the free field out of its
// place, so it must throw and not be cut.
TEST(Erros, ValorQueNaoCabeEmDezDigitos) {
    TCvBoleto b;
    TCvTitulo& t = MontaTitulo(b, {.banco = 237,
                                     .agencia = "1234",
                                     .conta = "1234567",
                                     .carteira = "09",
                                     .nossoNumero = "7",
                                     .vencimento = V,
                                     .centavos = 9999999999});
    // Counting from zero, the amount starts at 9: three digits of bank, one of currency, the check
    // digit and four of factor come before it.
    EXPECT_EQ(b.Banco().ComporCodigoBarras(t).mid(9, 10), u"9999999999"_s);
    // Written straight to the title, with the same factor of 100 that MontaTitulo uses from cents
    // to the four decimals of Currency. The setter takes the amount; the limit belongs to the bar
    // code.
    t.SetValorDocumento(Currency::FromRaw(10000000000LL * 100));
    EXPECT_THROW(b.Banco().ComporCodigoBarras(t), Exception);
}

} // namespace

namespace {

// The two halves repeat the HSBC CSB row and the first HSBC CNR row of the main table with
// carteiras 1 and 2, and must give the same 44 digits. The second leaves the agency out, because
// the CNR field does not hold it.
TEST(HSBC, CarteirasNumericasValemComoCSBeCNR) {
    // The data module always passes "CSB" or "CNR"; the codes 1 and 2 compose the same way.
    TCvBoleto b;
    TCvTitulo& t = MontaTitulo(b, {.banco = 399,
                                     .agencia = "1234",
                                     .conta = "56789",
                                     .contaDigito = "1",
                                     .carteira = "1",
                                     .nossoNumero = "678",
                                     .convenio = "12345",
                                     .vencimento = V,
                                     .centavos = C});
    // The size follows the numeric code too: five places here as for CSB, thirteen below as for
    // CNR. The number is padded when it is set, so a wrong match would already show here, before a
    // code is composed.
    EXPECT_EQ(t.NossoNumero(), u"00678"_s);
    EXPECT_EQ(b.Banco().ComporCodigoBarras(t),
              u"39996101600001234561234500678612345678901001"_s);
    TCvBoleto b2;
    // The due date is part of this free field, which ends in 0989 and 2: 098 is the day of the
    // year of 08/04/2009 and 9 the last digit of the year. Another date would change the field and
    // not just the factor.
    TCvTitulo& t2 = MontaTitulo(b2, {.banco = 399,
                                       .carteira = "2",
                                       .nossoNumero = "12345678",
                                       .codigoCedente = "1122334",
                                       .vencimento = QDate(2009, 4, 8),
                                       .centavos = 295295});
    EXPECT_EQ(t2.NossoNumero(), u"0000012345678"_s);
    EXPECT_EQ(b2.Banco().ComporCodigoBarras(t2),
              u"39998420100002952951122334000001234567809892"_s);
}

// Asks for the size directly, without a title. The convênio's length decides first: 4 digits leave
// 7 places, 5 or 6 leave 5, and 7 leave 10. In this table the carteira and the number make a
// difference only after a six-digit convênio, where 16 and 18 may answer 17.
TEST(BancoDoBrasil, TamanhoDoNumeroPeloConvenio) {
    struct Tam {
        const char* convenio;
        const char* carteira;
        // Kept as text because its zeros matter to the test: 00003 and 00000000003 differ in
        // length but give the same size, since digits are counted from the first one that is not
        // zero.
        const char* numero;
        // The answer is a size and not a verdict on the number: 1234567890 in carteira 16 has ten
        // significant digits and still answers 5. Refusing it for being too long is left to the
        // setter.
        int tamanho;
    } const casos[] = {
        {"1234", "18", "1", 7},
        {"12345", "18", "1", 5},
        {"123456", "12", "1", 5},
        {"123456", "15", "1", 5},
        // five places after a 6-digit convênio, whatever the carteira; in 16 and 18 a number of
        // more than ten significant digits is the free 17-digit one
        {"123456", "11", "1", 5},
        {"123456", "16", "1", 5},
        {"123456", "16", "1234567890", 5},
        {"123456", "16", "12345678901", 17},
        {"123456", "18", "12345678901", 17},
        {"123456", "31", "12345678901", 5},
        // the stored number, zero-padded, gives the same size as the number given
        {"123456", "16", "00003", 5},
        {"123456", "16", "00000000003", 5},
        {"123456", "16", "00000012345678901", 17},
        {"1234567", "17", "1", 10},
        // After a 7-digit convênio the bar code has room for ten digits of the number only.
        {"1234567", "17", "12345678901", 10},
        {"1234567", "18", "12345678901", 10},
        {"1234567", "16", "1234567890", 10},
        {"12345678", "18", "1", 10},
    };
    for (const Tam& c : casos) {
        TCvBoleto b;
        // The bank is all that has to be set: carteira, number and convênio go in as arguments, so
        // the container's own beneficiary and list stay empty.
        b.Banco().SetTipoCobranca(cobBancoDoBrasil);
        EXPECT_EQ(b.Banco().TamanhoNossoNumero(QString::fromLatin1(c.carteira), QString::fromLatin1(c.numero),
                                               QString::fromLatin1(c.convenio)),
                  c.tamanho)
            << c.convenio << " " << c.carteira << " " << c.numero;
    }
    // A convênio longer than 7 digits leaves the free field short: refused.
    TCvBoleto b;
    // For eight digits the table gives ten places, and MontaTitulo accepts the number. The refusal
    // therefore comes at composition, where the length of the free field is checked.
    TCvTitulo& t = MontaTitulo(b, {.banco = 1,
                                     .agencia = "123",
                                     .conta = "1",
                                     .carteira = "18",
                                     .nossoNumero = "1",
                                     .convenio = "12345678",
                                     .vencimento = V,
                                     .centavos = C});
    EXPECT_THROW(b.Banco().ComporCodigoBarras(t), Exception);
}

} // namespace

namespace {

// After a 6-digit convênio a number of 6 to 10 digits fits no field: refused when it is given,
// in every carteira (before, 16 and 18 took it as the free 17-digit number and 11 took it and
// failed only when the boleto was composed).
TEST(BancoDoBrasil, NumeroDeSeisADezDigitosRecusado) {
    // Eight combinations: the shortest and the longest refused length, six and ten digits, in the
    // two carteiras that also take the free number and in two that do not.
    for (const char* carteira : {"16", "18", "11", "17"}) {
        for (const char* numero : {"123456", "1234567890"}) {
            TCvBoleto b;
            try {
                MontaTitulo(b, {.banco = 1,
                                .agencia = "6291",
                                .conta = "18206928",
                                .carteira = carteira,
                                .nossoNumero = numero,
                                .convenio = "927146",
                                .vencimento = QDate(2026, 3, 10),
                                .centavos = 12500});
                // Reached only when the number was accepted. Without this line a missing refusal
                // would pass unnoticed, since the other check sits in the catch.
                ADD_FAILURE() << carteira << " " << numero;
            } catch (const Exception& e) {
                // 16 and 18 also take the free number of 11 to 17 digits, and the message says so
                const bool livre = QByteArray(carteira) == "16" || QByteArray(carteira) == "18";
                // The flag livre compares through QByteArray because == on two const char pointers
                // would compare addresses and not text. For 16 and 18 the message has to name both
                // ranges, as a maximum of 5 would not be true there.
                EXPECT_EQ(e.Message(),
                          livre ? QString::fromUtf8(kBBDuasFaixas) : u"Tamanho Máximo do Nosso Número é: 5"_s)
                    << carteira << " " << numero;
            }
        }
    }
    // the number of five digits at most is stored in its five places
    TCvBoleto b;
    // The same account, date and amount as the row with number 3 in the main table, here with the
    // zeros written out. Both forms must give the same 44 digits, so a number read back from
    // storage can be set again without changing the boleto.
    TCvTitulo& t = MontaTitulo(b, {.banco = 1,
                                   .agencia = "6291",
                                   .conta = "18206928",
                                   .carteira = "16",
                                   .nossoNumero = "00003",
                                   .convenio = "927146",
                                   .vencimento = QDate(2026, 3, 10),
                                   .centavos = 12500});
    EXPECT_EQ(t.NossoNumero(), u"00003"_s);
    EXPECT_EQ(b.Banco().ComporCodigoBarras(t), u"00193138100000125009271460000362911820692816"_s);
}

// Itaú carteiras whose free field needs the seu número and the client code, which a boleto here
// does not hold: refused by the composition, by the digit and by the routine the forms ask, with
// a message that names the carteira; every other carteira, and other banks, pass.
TEST(Itau, CarteirasSemOsDadosDoBoletoRecusadas) {
    // The refusal is asked for by three routes: the query that takes just bank and carteira, three
    // calls on a title, and the free function for the digit. If they disagreed, a carteira could
    // pass the query and fail when the boleto is made.
    for (const char* carteira : {"106", "107", "122", "142", "143", "195", "196", "198"}) {
        SCOPED_TRACE(carteira);
        // The second literal needs no prefix of its own: adjacent literals are joined first, and
        // the u prefix and the _s suffix then hold for the joined text.
        const QString esperado = u"Carteira "_s + QString::fromLatin1(carteira) +
                                 u" não suportada para o Itaú: o código de barras desta carteira leva o seu "
                                 "número e o código do cliente, que o boleto não tem."_s;
        EXPECT_EQ(CarteiraNaoSuportada(341, QString::fromLatin1(carteira)), esperado);
        TCvBoleto b;
        // Setting the carteira and the number is not refused, so a title like this can exist. The
        // other data are those of the Itaú 146 row of the main table, which does compose.
        TCvTitulo& t = MontaTitulo(b, {.banco = 341,
                                       .agencia = "2929",
                                       .conta = "11959",
                                       .contaDigito = "8",
                                       .carteira = carteira,
                                       .nossoNumero = "50430",
                                       .vencimento = QDate(2025, 12, 14),
                                       .centavos = 7934});
        // Each pass runs one of the three calls in a try of its own, so a throw in the first does
        // not skip the others. The pass number in the message says which call was at fault.
        for (int etapa = 0; etapa < 3; ++etapa) {
            try {
                if (etapa == 0) b.Banco().ComporCodigoBarras(t);
                if (etapa == 1) b.Banco().CalcDigitoNossoNumero(t);
                if (etapa == 2) b.Banco().TextoNossoNumero(t);
                ADD_FAILURE() << etapa;
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), esperado) << etapa;
            }
        }
        QString digito;
        // The data go in as arguments and there is no title, so this route cannot lean on the
        // checks of the test above; it has to refuse the carteira itself. The output parameter is
        // not read, as the call must throw.
        EXPECT_THROW(CalculaDigitoNossoNumero(341, u"2929"_s, {}, u"11959"_s, u"8"_s,
                                              QString::fromLatin1(carteira), u"50430"_s, {}, Date(),
                                              Date(), digito),
                     Exception);
    }
    // Leading zeros are dropped before the code is looked up and named: 0198 is refused as 198.
    // Thirteen characters hold the word, the code and the space after it.
    EXPECT_EQ(CarteiraNaoSuportada(341, u"0198"_s).left(13), u"Carteira 198 "_s);
    // An empty text means no objection, so a caller can decide by testing for emptiness. 105, 108
    // and 199 stand right next to refused codes, which shows that codes are matched one by one and
    // not by range.
    for (const char* carteira : {"109", "112", "146", "145", "175", "105", "199", "108"})
        EXPECT_EQ(CarteiraNaoSuportada(341, QString::fromLatin1(carteira)), QString()) << carteira;
    // 198 passes for Bradesco and 106 for Banco do Brasil, though both are refused for Itaú. The
    // bank is part of the rule, and a caller must pass the right one.
    EXPECT_EQ(CarteiraNaoSuportada(237, u"198"_s), QString());
    EXPECT_EQ(CarteiraNaoSuportada(1, u"106"_s), QString());
}

// The account and wallet data judged before a nosso número is drawn: a code that is not made of
// digits, or that the bank's rules cannot fit in the free field, is refused naming the field.
TEST(CobrancaPorBanco, ContaQueNaoCompoeBoletoDizOCampo) {
    // Hides the Caso of the main table inside this test. Agency, account and their digits are the
    // same for each row, so a row holds just what varies.
    struct Caso {
        int banco;
        const char* carteira;
        // One input that means different things by bank: for Banco do Brasil it is the convênio,
        // as the message for the empty one shows. Itaú 109 composes without it, yet letters in it
        // are refused.
        const char* identificacao;
        // A fragment of the reason and not the whole text, so a change of wording around it does
        // not break the row.
        const char* trecho; // "" = the boletos can be composed
    };
    // The kinds of refusal differ in what they name: letters are reported with the field and the
    // account, an unsupported carteira with its own message, a numeric convênio that is too long
    // with the value itself, and a missing convênio with the text the bank raises when the number
    // is set.
    const Caso casos[] = {
        {341, "109", "", ""},
        {341, "109", "44556", ""},
        {341, "109", "LUMETRA", "A Identificação Empresa \"LUMETRA\" da Conta Corrente 01001 deve ter somente dígitos"},
        {341, "198", "", "Carteira 198 não suportada para o Itaú"},
        {1, "17", "1234567", ""},
        {1, "17", "1234", ""},
        {1, "17", "12345678", "não podem ser compostos com a Identificação Empresa \"12345678\""},
        {1, "17", "", "requer que o Convênio do Cedente seja informado"},
        {999, "1", "ABC", ""}, // a bank without boletos here is not judged
    };
    for (const Caso& c : casos) {
        // Filled by position: bank, agency, its digit, account, its digit, carteira,
        // identification and modalidade. Texts in the wrong order would still compile, as they
        // share one type. The modalidade stays empty, since Itaú 109 and Banco do Brasil compose
        // without one.
        const QString motivo = MotivoCobrancaNaoComponivel(
            {c.banco, u"0350"_s, u"1"_s, u"01001"_s, u"3"_s, QString::fromLatin1(c.carteira),
             QString::fromUtf8(c.identificacao), QString()});
        const QString trecho = QString::fromUtf8(c.trecho);
        // The empty case needs its own branch: contains gives true for an empty text, so a refusal
        // would pass the second check when none is expected.
        if (trecho.isEmpty())
            EXPECT_EQ(motivo, QString()) << c.banco << " " << c.identificacao;
        else
            EXPECT_TRUE(motivo.contains(trecho)) << c.banco << " " << c.identificacao << ": " << motivo.toStdString();
    }
}

// BRB and Bic take the modalidade the clerk set on the wallet: without it no boleto of theirs
// can be composed; with it the bar code is the bank's (the real BRB boleto of agency 082,
// account 000052-8, modalidade 2), and the nosso número's digit and the remittance's value
// follow the same modalidade.
TEST(CobrancaPorBanco, ModalidadeDaCarteiraParaBRBEBic) {
    // This Caso also varies the agency, the account and the modalidade. The first two rows differ
    // only in the modalidade, and so do the last two, so that field alone turns the answer from
    // refused to accepted.
    struct Caso {
        int banco;
        const char *agencia, *conta, *digitoConta, *carteira, *identificacao, *modalidade;
        const char* trecho; // "" = the boletos can be composed
    } const casos[] = {
        {70, "082", "000052", "8", "1", "", "", "Campo Modalidade não informado, impossivel continuar."},
        {70, "082", "000052", "8", "1", "", "2", ""},
        {70, "240", "4499", "0", "1", "002", "1", ""},
        {320, "1234", "1234567", "", "09", "345", "", "não podem ser compostos"},
        {320, "1234", "1234567", "", "09", "345", "X12", ""},
    };
    for (const Caso& c : casos) {
        // The third value, the agency's digit, is empty, as no row has one. It still has to be
        // there, because the values are matched by position.
        const QString motivo = MotivoCobrancaNaoComponivel(
            {c.banco, QString::fromLatin1(c.agencia), QString(), QString::fromLatin1(c.conta),
             QString::fromLatin1(c.digitoConta), QString::fromLatin1(c.carteira),
             QString::fromLatin1(c.identificacao), QString::fromLatin1(c.modalidade)});
        const QString trecho = QString::fromUtf8(c.trecho);
        // BRB has a message that names the missing field. Bic's refusal is the general one:
        // without the modalidade its block of eleven lacks two digits, and the boleto cannot be
        // composed.
        if (trecho.isEmpty())
            EXPECT_EQ(motivo, QString()) << c.banco << " " << c.modalidade;
        else
            EXPECT_TRUE(motivo.contains(trecho)) << c.banco << " " << c.modalidade << ": " << motivo.toStdString();
    }
    // the modalidade set on the wallet goes before the bank's own for the wallet code
    EXPECT_EQ(ModalidadeCarteira(70, u"1"_s, u"2"_s), u"2"_s);
    // BRB has no default to fall back on: without a value on the wallet the answer is empty, in
    // line with the first row above, which is refused.
    EXPECT_EQ(ModalidadeCarteira(70, u"1"_s), QString());
    // Sicoob does have a default, 01 for wallet 1. The next check shows that a value from the
    // wallet replaces it, after its spaces are trimmed.
    EXPECT_EQ(ModalidadeCarteira(756, u"1"_s), u"01"_s);
    EXPECT_EQ(ModalidadeCarteira(756, u"1"_s, u" 02 "_s), u"02"_s);
    // A bank without boletos here gives an empty answer even when a modalidade is passed in.
    EXPECT_EQ(ModalidadeCarteira(999, u"1"_s, u"2"_s), QString());
    // Bic's digit covers the modalidade's last two characters: "X12" and "X13" differ
    QString d12, d13;
    // The result comes back through d12. The digit covers 09, then 12, 345 and 678901, with
    // weights 2 to 7 from the right: the sum is 275, remainder 0, written 0. With X13 one digit of
    // weight 5 goes up by one, so the sum is 280 and the remainder 5.
    CalculaDigitoNossoNumero(320, u"1234"_s, QString(), u"1234567"_s, QString(), u"09"_s, u"678901"_s, u"345"_s,
                             DataVazia, DataVazia, d12, u"X12"_s);
    CalculaDigitoNossoNumero(320, u"1234"_s, QString(), u"1234567"_s, QString(), u"09"_s, u"678901"_s, u"345"_s,
                             DataVazia, DataVazia, d13, u"X13"_s);
    EXPECT_EQ(d12, u"0"_s); // the "Bic" row above: 09/12345678901-0
    // Inequality is enough here: if the modalidade stopped reaching the digit rule, both calls
    // would give the same digit and this would fail.
    EXPECT_NE(d12, d13);
}

// With these layout versions Caixa's free field keeps a seven-digit code whole. It fills the
// places that six digits and their check digit take otherwise, so the field stays at 25: 1234567,
// 000, 1, 000, 4, 000000123 and 1.
TEST(Caixa, CedenteDeSeteDigitosPelaVersaoDoLayout) {
    struct Versao {
        // File and batch version are set as a pair. Both pairs must give identical results, so the
        // loop compares them with the same literals.
        int arquivo, lote;
    } const versoes[] = {{7, 30}, {107, 67}};
    for (const Versao& v : versoes) {
        TCvBoleto b;
        b.Banco().SetTipoCobranca(cobCaixaEconomica);
        b.Banco().SetLayoutVersaoArquivo(v.arquivo);
        b.Banco().SetLayoutVersaoLote(v.lote);
        TCvCedente& c = b.Cedente();
        c.SetAgencia(u"1234"_s);
        c.CodigoCedente = u"1234567"_s;
        TCvTitulo& t = b.CriarTituloNaLista();
        t.SetCarteira(u"RG"_s);
        t.SetNossoNumero(u"123"_s);
        t.SetVencimento(EncodeDate(2025, 3, 10));
        t.SetValorDocumento(Currency::FromRaw(C * 100));
        // The seven-digit block goes in as it is, without its own digit.
        EXPECT_EQ(b.Banco().ComporCodigoBarras(t), u"10498101600001234561234567000100040000001231"_s);
        // The digit that stays out of the bar code is still printed here: 1234567 with weights 2
        // to 8 from the right sums to 112, remainder 2, and 11 - 2 gives 9.
        EXPECT_EQ(b.Banco().TextoAgenciaCodigo(t), u"1234/1234567-9"_s);
    }
}

// The code 1102900015022 begins with the agency, 1102. With file version 103 those four digits are
// passed over and the next seven, 9000150, go into the free field, which gives the same bar code
// as the main table's row that holds 9000150 alone.
TEST(Banrisul, CodigoComAgenciaNaFrenteAPartirDoLayout103) {
    TCvBoleto b;
    b.Banco().SetTipoCobranca(cobBanrisul);
    // Set before MontaTitulo, which chooses the same bank again. The expected code below shows
    // that the version survives that call.
    b.Banco().SetLayoutVersaoArquivo(103);
    TCvTitulo& t = MontaTitulo(b, {.banco = 41, .agencia = "1102", .carteira = "1", .nossoNumero = "22832563",
                                     .codigoCedente = "1102900015022", .vencimento = QDate(2025, 2, 23), .centavos = 55000});
    EXPECT_EQ(b.Banco().ComporCodigoBarras(t), u"04198100100000550002111029000150228325634059"_s);
    // The same title is composed again under another version, so the version is read at
    // composition and not when the title is filled. Just the difference is checked, not the code
    // that version 40 gives.
    b.Banco().SetLayoutVersaoArquivo(40);
    EXPECT_NE(b.Banco().ComporCodigoBarras(t), u"04198100100000550002111029000150228325634059"_s);
}

}  // namespace

// ---------------------------------------------------------------- nosso número sizes
// Per bank and variant, the largest nosso número whose every digit reaches the free field, the
// printed number and its check digit. Numbers within it never share a bar code; one digit more
// is refused with the size message instead of being cut.

namespace {

// A row is a bank with one branch of its size rule and the data needed to compose a boleto in
// full. The three tests below run over the same rows with numbers they make themselves.
struct Variante {
    const char* nome;
    // The rows leave nossoNumero out, and Compoe fills it in, together with the due date and the
    // amount.
    DadosBoleto d;
    // The longest number that must be accepted: the places the bank prints, less those it fills
    // itself. Bic has eleven and uses five for modalidade and beneficiary, which leaves 6; Safra
    // uses two for the year, which leaves 9.
    int maximo;
    // The shortest length to draw. It is 11 for the free number of Banco do Brasil, because 6 to
    // 10 digits are refused there and 1 to 5 take the other layout, whose limit is 5 and not 17.
    int minimo = 1;
    // Decides the limit for Santander, 7 under c400 and 12 under c240. Some Banco do Brasil rows
    // write c400 out only to reach the field after it, since the rows are filled by position.
    TCvLayoutRemessa layout = c400;
    const char* mensagem = nullptr; // the refusal, when it is not "Tamanho Máximo ... é: maximo"
};

// The size in the usual message is the row's own maximo, so a bank that refuses a number but
// reports another size fails as well.
QString MensagemTamanho(const Variante& v) {
    return v.mensagem ? QString::fromUtf8(v.mensagem)
                      : u"Tamanho Máximo do Nosso Número é: "_s + QString::number(v.maximo);
}

// Banco do Brasil carteira 16 after a six-digit convênio stands here twice with the same data,
// once for up to 5 digits and once for 11 to 17. Both rows expect the message with the two ranges:
// 6 and 7 digits are refused past the first limit, 18 and 19 past the second.
const Variante variantes[] = {
    {"BB convenio 4",
     {.banco = 1, .agencia = "123", .conta = "12345678", .carteira = "18", .convenio = "1234"},
     7},
    {"BB convenio 5",
     {.banco = 1, .agencia = "123", .conta = "12345678", .carteira = "18", .convenio = "12345"},
     5},
    {"BB convenio 6 carteira 17",
     {.banco = 1, .agencia = "123", .conta = "12345678", .carteira = "17", .convenio = "123456"},
     5},
    {"BB convenio 6 carteira 11",
     {.banco = 1, .agencia = "123", .conta = "12345678", .carteira = "11", .convenio = "123456"},
     5},
    {"BB convenio 6 carteira 16",
     {.banco = 1, .agencia = "123", .conta = "12345678", .carteira = "16", .convenio = "123456"},
     5,
     1,
     c400,
     kBBDuasFaixas},
    {"BB convenio 6 carteira 16, free number",
     {.banco = 1, .agencia = "123", .conta = "12345678", .carteira = "16", .convenio = "123456"},
     17,
     11,
     c400,
     kBBDuasFaixas},
    {"BB convenio 6 carteira 18, free number",
     {.banco = 1, .agencia = "123", .conta = "12345678", .carteira = "18", .convenio = "123456"},
     17,
     11,
     c400,
     kBBDuasFaixas},
    {"BB convenio 7 carteira 17",
     {.banco = 1, .agencia = "123", .conta = "1", .carteira = "17", .convenio = "1234567"},
     10},
    {"BB convenio 7 carteira 18",
     {.banco = 1, .agencia = "123", .conta = "1", .carteira = "18", .convenio = "1234567"},
     10},
    {"Santander 400", {.banco = 33, .carteira = "101", .codigoCedente = "1234567", .modalidade = "101"}, 7},
    {"Santander 240",
     {.banco = 33, .carteira = "101", .codigoCedente = "1234567", .modalidade = "101"},
     12,
     1,
     c240},
    {"Caixa RG", {.banco = 104, .agencia = "1234", .carteira = "RG", .codigoCedente = "123456"}, 15},
    {"Caixa SR bank issues",
     {.banco = 104, .agencia = "1234", .carteira = "SR", .codigoCedente = "654321", .respon = tbBancoEmite},
     15},
    {"Bradesco", {.banco = 237, .agencia = "1234", .conta = "1234567", .carteira = "09"}, 11},
    {"Itau 109",
     {.banco = 341, .agencia = "1234", .conta = "56789", .contaDigito = "0", .carteira = "109"},
     8},
    {"Itau 112",
     {.banco = 341, .agencia = "1234", .conta = "56789", .contaDigito = "0", .carteira = "112"},
     8},
    {"Mercantil", {.banco = 389, .agencia = "1234", .carteira = "06", .codigoCedente = "987654321"}, 6},
    {"Sicredi",
     {.banco = 748,
      .agencia = "0156",
      .agenciaDigito = "05",
      .carteira = "1",
      .codigoCedente = "85305",
      .modalidade = "1",
      .documento = QDate(2019, 1, 1)},
     5},
    {"Sicoob",
     {.banco = 756, .agencia = "4327", .carteira = "1", .codigoCedente = "0229385", .modalidade = "01"},
     7},
    {"Banrisul", {.banco = 41, .agencia = "1102", .carteira = "1", .codigoCedente = "9000150"}, 8},
    {"Banestes", {.banco = 21, .agencia = "123", .conta = "14542047", .carteira = "1", .modalidade = "2"}, 8},
    {"HSBC CNR", {.banco = 399, .agencia = "1234", .carteira = "CNR", .codigoCedente = "1122334"}, 13},
    {"HSBC CSB",
     {.banco = 399,
      .agencia = "1234",
      .conta = "56789",
      .contaDigito = "1",
      .carteira = "CSB",
      .convenio = "12345"},
     5},
    {"Nordeste", {.banco = 4, .agencia = "16", .conta = "1193", .contaDigito = "2", .carteira = "21"}, 7},
    {"BRB",
     {.banco = 70, .agencia = "82", .conta = "52", .contaDigito = "8", .carteira = "1", .modalidade = "2"},
     6},
    {"Bic",
     {.banco = 320,
      .agencia = "1234",
      .conta = "1234567",
      .carteira = "09",
      .codigoCedente = "345",
      .modalidade = "X12"},
     6},
    {"Safra",
     {.banco = 422, .agencia = "1234", .conta = "7654321", .carteira = "02", .documento = QDate(2024, 12, 1)},
     9},
    {"AILOS", {.banco = 85, .agencia = "1", .conta = "1111111", .contaDigito = "9", .carteira = "01"}, 9},
    {"AILOS with convenio",
     {.banco = 85, .agencia = "1", .conta = "12345", .contaDigito = "1", .carteira = "01", .convenio = "123"},
     9},
};

// Shared by the three tests below. Compoe is static and keeps nothing between calls, so a test
// decides for itself whether to reuse one container or to take a fresh one.
class TamanhoNossoNumero : public testing::TestWithParam<Variante> {
protected:
    // Composes the title's bar code and printed number; the size refusal may come from either.
    static std::pair<QString, QString> Compoe(TCvBoleto& b, const Variante& v, const std::string& numero) {
        DadosBoleto d = v.d;
        // Borrows the characters of numero. That is enough, as MontaTitulo turns them into a
        // QString before this function returns and d is not kept.
        d.nossoNumero = numero.c_str();
        d.vencimento = QDate(2025, 3, 10);
        d.centavos = 123456;
        // Before MontaTitulo, since Santander checks the size when the number is set and twelve
        // digits pass only under c240.
        b.LayoutRemessa = v.layout;
        TCvTitulo& t = MontaTitulo(b, d);
        const QString codigo = b.Banco().ComporCodigoBarras(t);
        return {codigo, b.Banco().TextoNossoNumero(t)};
    }
};

// Looks for lost digits: if a bank's rule cut or overwrote part of a number, two numbers would
// sooner or later give the same code or text. The maps remember which number gave each result, and
// a new result is compared with them.
TEST_P(TamanhoNossoNumero, NumerosDiferentesNuncaDaoOMesmoCodigo) {
    // Numbers of up to two digits more than the size: the longer ones must be refused, the others
    // must each give a bar code and a printed number of their own.
    const Variante& v = GetParam();
    const QString mensagem = MensagemTamanho(v);
    // A constant seed, so a failure comes back with the same numbers when the test is run again on
    // the same build.
    std::mt19937_64 gerador(20260714);
    // Both ends are included. The first digit starts at 1 because 07 and 7 are one number to the
    // bank but two texts in the maps. Lengths go past the limit so that refusals are drawn too:
    // for Bradesco, 12 and 13 beside 1 to 11.
    std::uniform_int_distribution<int> tamanho(v.minimo, v.maximo + 2), digito(0, 9), inicial(1, 9);
    // Two maps, because a digit can be lost in one output and kept in the other.
    std::map<QString, std::string> porCodigo, porTexto;
    // Reused for 3000 numbers, refused ones among them, so the test also shows that a refusal
    // leaves nothing behind that alters the next title.
    TCvBoleto b;
    for (int i = 0; i < 3000; ++i) {
        const int n = tamanho(gerador);
        std::string numero(1, char('0' + inicial(gerador)));
        while (int(numero.size()) < n)
            numero += char('0' + digito(gerador));
        if (n > v.maximo) {
            // For numbers that are too long the exception is the expected result, so it is caught
            // here. The call for numbers that fit has no try: a refusal there leaves the test body
            // and counts as a failure.
            try {
                Compoe(b, v, numero);
                ADD_FAILURE() << numero << " was accepted";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), mensagem) << numero;
            }
            continue;
        }
        const auto [codigo, texto] = Compoe(b, v, numero);
        // ASSERT and not EXPECT: a code of another length would make the comparisons below
        // pointless, so the test stops here.
        ASSERT_EQ(codigo.size(), 44);
        // emplace does not replace an entry. When the code is already known the flag is false and
        // c points at the number stored first. One-digit numbers are bound to be drawn more than
        // once, so the same number again is fine, and only a different one is a clash.
        const auto [c, novoCodigo] = porCodigo.emplace(codigo, numero);
        EXPECT_TRUE(novoCodigo || c->second == numero)
            << numero << " and " << c->second << " give " << codigo.toStdString();
        const auto [p, novoTexto] = porTexto.emplace(texto, numero);
        EXPECT_TRUE(novoTexto || p->second == numero)
            << numero << " and " << p->second << " print " << texto.toStdString();
    }
    // Guards against a loop that checks next to nothing. With limits 1 and 5 the lengths run from
    // 1 to 7, about five draws in seven are accepted, and well over 500 different numbers remain.
    EXPECT_GT(porCodigo.size(), 500u);
}

// Goes straight to the edge, which random lengths reach only by chance. For a limit of 8 it takes
// 10000000 and refuses 100000000, the smallest numbers of eight and nine digits.
TEST_P(TamanhoNossoNumero, UmDigitoAMaisERecusado) {
    const Variante& v = GetParam();
    TCvBoleto b;
    const std::string cabe = "1" + std::string(size_t(v.maximo - 1), '0');
    EXPECT_NO_THROW(Compoe(b, v, cabe));
    const std::string demais = "1" + std::string(size_t(v.maximo), '0');
    try {
        Compoe(b, v, demais);
        ADD_FAILURE() << demais << " was accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), MensagemTamanho(v));
    }
}

// Composes one full-length number twice, with the bank's own size and with 20 written through the
// wrapper, and wants the same pair of texts. A number one digit too long must then still be
// refused with the bank's size in the message and not with 20.
TEST_P(TamanhoNossoNumero, TamanhoMaiorPeloBancoNaoCortaONumero) {
    // A larger size written through the wrapper widens the stored number, not the bank's field.
    const Variante& v = GetParam();
    // Digits without a zero, 97777 for a size of five, so a shift or a cut changes the result and
    // cannot be mistaken for padding.
    const std::string cabe = "9" + std::string(size_t(v.maximo - 1), '7');
    // A container of its own, so that the reference is composed without the larger size that is
    // written to b below.
    TCvBoleto normal;
    const auto esperado = Compoe(normal, v, cabe);
    TCvBoleto b;
    b.Banco().SetTipoCobranca(TipoCobrancaPorBanco(v.d.banco));
    // Twenty is more than the largest limit in the table, 17, so it is a wider size for each row.
    b.Banco().SetTamanhoMaximoNossoNum(20);
    EXPECT_EQ(Compoe(b, v, cabe), esperado);
    const std::string demais = "1" + std::string(size_t(v.maximo), '0');
    try {
        Compoe(b, v, demais);
        ADD_FAILURE() << demais << " was accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), MensagemTamanho(v));
    }
}

// Registers the three tests for each row. As before, the rows' names must stay different after the
// rewriting, which is why the rows with the same data carry an addition such as free number.
INSTANTIATE_TEST_SUITE_P(Bancos, TamanhoNossoNumero, testing::ValuesIn(variantes), [](const auto& info) {
    std::string n = info.param.nome;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

} // namespace
