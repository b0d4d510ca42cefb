/*
 * Turns a plain record of literals into a ready title, so a test writes just the data its bank
 * needs. Fields left out of the record stay empty or zero. MontaTitulo fills the container it is
 * given and returns a reference to the new title inside it, so the container must outlive that
 * reference.
 */
#pragma once
// Helpers of the boleto tests: one title composed from literal beneficiary and title data.
#include "collection/CvBoleto.h"
#include "collection/CobrancaPorBanco.h"

#include <QDate>
#include <memory>

struct DadosBoleto {
    int banco = 0;
    const char* agencia = "";
    const char* agenciaDigito = "";
    const char* conta = "";
    const char* contaDigito = "";
    const char* carteira = "";
    const char* nossoNumero = "";
    const char* codigoCedente = "";
    const char* convenio = "";
    const char* modalidade = "";
    TCvResponEmissao respon = tbCliEmite;
    QDate vencimento{};
    QDate documento{};
    int64_t centavos = 0;
    int parcela = 0;
};

inline TDateTime Dt(int y, int m, int d) {
    return EncodeDate(y, m, d);
}

// Fills a container and one title the way the emission data module does (beneficiary first,
// carteira before the number).
inline TCvTitulo& MontaTitulo(TCvBoleto& b, const DadosBoleto& d) {
    b.Banco().SetTipoCobranca(TipoCobrancaPorBanco(d.banco));
    TCvCedente& c = b.Cedente();
    c.SetAgencia(QString::fromUtf8(d.agencia));
    c.AgenciaDigito = QString::fromUtf8(d.agenciaDigito);
    c.SetConta(QString::fromUtf8(d.conta));
    c.ContaDigito = QString::fromUtf8(d.contaDigito);
    c.CodigoCedente = QString::fromUtf8(d.codigoCedente);
    c.Convenio = QString::fromUtf8(d.convenio);
    c.Modalidade = QString::fromUtf8(d.modalidade);
    c.ResponEmissao = d.respon;
    // Emptying the list first lets one container be filled again for another title.
    b.ListadeBoletosClear();
    TCvTitulo& t = b.CriarTituloNaLista();
    // An invalid date is skipped, which leaves the title's own default.
    if (d.documento.isValid()) t.DataDocumento = FromQDate(d.documento);
    t.SetCarteira(QString::fromUtf8(d.carteira));
    t.SetNossoNumero(QString::fromUtf8(d.nossoNumero));
    if (d.vencimento.isValid()) t.SetVencimento(FromQDate(d.vencimento));
    // Currency counts ten-thousandths, so cents are multiplied by 100: 13500 becomes 1350000, or
    // 135.0000.
    t.SetValorDocumento(Currency::FromRaw(d.centavos * 100));
    t.Parcela = d.parcela;
    return t;
}

#include <ostream>
#include "tests/support/ImpressaoTextos.h"
