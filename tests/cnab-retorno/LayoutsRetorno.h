#pragma once
// Return layouts of three banks, from the positions the banks publish for their collection return
// files, and the reading of the files kept under tests/fixtures.
#include "collection/LeitorRetornoCNAB.h"

#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <vector>

namespace layoutsretorno {

using namespace Qt::StringLiterals;

inline QByteArray LeFixture(const QString& nome) {
    QFile f(QStringLiteral(LUMETRA_SOURCE_DIR) + u"/tests/fixtures/"_s + nome);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
    return f.readAll();
}

inline TPosicaoRetornoCNAB P(int coluna, int tamanho = 0, int linha = 1) {
    return {linha, coluna, tamanho};
}

// Itaú, CNAB 400: one record per detail; identifier at column 1 ("0" header, "1" detail, "9"
// trailer); account 33-37 of the header (after the agency 27-30); nosso número 63-70; occurrence 109-110 and
// its date 111-116 (DDMMAA); document 117-126; fee 176-188; abatement 228-240; discount 241-253; amount paid
// 254-266; interest 267-279; credit date 296-301; rejection codes in 378-385, two digits each.
inline TLayoutRetornoCNAB Itau400() {
    TLayoutRetornoCNAB l;
    l.MascaraData = u"DDMMAA"_s;
    l.IdentificadorColuna = 1;
    l.IdentificadorHeader = u"0"_s;
    l.IdentificadorDetail = u"1"_s;
    l.IdentificadorTrailer = u"9"_s;
    l.ContaCorrenteColuna = 33;
    l.ContaCorrenteTamanho = 5;
    l.Documento = P(117, 10);
    l.NossoNumero = P(63, 8);
    l.Ocorrencia = P(109);
    l.DataOcorrencia = P(111);
    l.DataCredito = P(296);
    l.Tarifa = P(176, 13);
    l.Abatimento = P(228, 13);
    l.Desconto = P(241, 13);
    l.ValorPago = P(254, 13);
    l.Juros = P(267, 13);
    l.CodigoErroLinha = 1;
    l.CodigoErroTamanho = 2;
    l.ColunasErro = {378, 380, 382, 384};
    l.Ocorrencias = {{u"02"_s, 1}, {u"03"_s, 2}, {u"06"_s, 3}, {u"09"_s, 7}};
    return l;
}

// FEBRABAN CNAB 240 segments T and U: identifier at column 8 ("0" file header, "3" detail, "9"
// file trailer), segment at column 14; T: occurrence 16-17, document 59-73, fee 199-213,
// rejection codes 214-223; U: interest 18-32, discount 33-47, abatement 48-62, amount paid 78-92,
// occurrence date 138-145 and credit date 146-153 (DDMMAAAA).
inline TLayoutRetornoCNAB Febraban240() {
    TLayoutRetornoCNAB l;
    l.MascaraData = u"DDMMAAAA"_s;
    l.IdentificadorColuna = 8;
    l.IdentificadorHeader = u"0"_s;
    l.IdentificadorDetail = u"3"_s;
    l.IdentificadorTrailer = u"9"_s;
    l.DiferenciadorColuna = 14;
    l.Diferenciador1 = u"T"_s;
    l.Diferenciador2 = u"U"_s;
    l.Documento = P(59, 15);
    l.Ocorrencia = P(16);
    l.Tarifa = P(199, 15);
    l.Juros = P(18, 15, 2);
    l.Desconto = P(33, 15, 2);
    l.Abatimento = P(48, 15, 2);
    l.ValorPago = P(78, 15, 2);
    l.DataOcorrencia = P(138, 0, 2);
    l.DataCredito = P(146, 0, 2);
    l.CodigoErroLinha = 1;
    l.CodigoErroTamanho = 2;
    l.ColunasErro = {214, 216, 218, 220, 222};
    l.Ocorrencias = {{u"02"_s, 1}, {u"03"_s, 2}, {u"06"_s, 3}, {u"09"_s, 7}, {u"23"_s, 6}, {u"25"_s, 5}};
    return l;
}

// Sicoob: the account 59-70 of the header; nosso número 38-47 of segment T (number and check
// digit; parcel and kind follow).
inline TLayoutRetornoCNAB Sicoob240() {
    TLayoutRetornoCNAB l = Febraban240();
    l.ContaCorrenteColuna = 59;
    l.ContaCorrenteTamanho = 12;
    l.NossoNumero = P(38, 10);
    return l;
}

// Santander moves segment T's fields: nosso número 41-53, document 55-69, fee 194-208, rejection
// codes 209-218. Its header carries a transmission code, not the account.
inline TLayoutRetornoCNAB Santander240() {
    TLayoutRetornoCNAB l = Febraban240();
    l.NossoNumero = P(41, 13);
    l.Documento = P(55, 15);
    l.Tarifa = P(194, 15);
    l.ColunasErro = {209, 211, 213, 215, 217};
    return l;
}

// A one-record layout of short lines: identifier at 1 ("0", "1", "9"); nosso número 2-6;
// document 7-11; occurrence 12-13; its date 14-19 and the credit date 20-25 (DDMMAA); amount
// paid 26-33; interest 34-39; discount 40-45; abatement 46-51; late interest 52-57; fee 58-63;
// rejection codes at 64 and 66.
inline TLayoutRetornoCNAB LayoutCurto(bool porDocumento = false) {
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

// One line of that layout; amounts in cents.
struct TLinhaCurta {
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

// The file of those lines: a header, one record per line, a trailer.
inline QByteArray ArquivoCurto(const std::vector<TLinhaCurta>& detalhes) {
    QByteArray s = "0RETORNO\r\n";
    const auto n = [](int v, int w) { return QByteArray::number(v).rightJustified(w, '0'); };
    for (const TLinhaCurta& d : detalhes)
        s += "1" + QByteArray(d.Numero).rightJustified(5, '0') +
             QByteArray(d.Documento).leftJustified(5, ' ') + d.Ocorrencia + d.Data + d.Credito +
             n(d.Pago, 8) + n(d.Juros, 6) + n(d.Desconto, 6) + n(d.Abatimento, 6) + n(d.Mora, 6) +
             n(d.Tarifa, 6) + d.Erros + "\r\n";
    return s + "9\r\n";
}

} // namespace layoutsretorno
