#pragma once
// Reader of a supplier's electronic invoice (NF-e) file: the few values a payable título takes
// from it. The XML is read as a stream: no DTD is accepted, so no entity is declared, expanded or
// fetched; amounts are read from their text straight into Currency, never through a double.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

struct TEnderecoNFe {
    QString Logradouro;      // xLgr
    QString Numero;          // nro
    QString Complemento;     // xCpl
    QString Bairro;          // xBairro
    QString CodigoMunicipio; // cMun
    QString Municipio;       // xMun
    QString UF;
    QString Cep;        // CEP, digits as written
    QString CodigoPais; // cPais
    QString Fone;
};

struct TDuplicataNFe {
    QString Numero; // nDup
    TDateTime Vencimento = DataVazia;
    Currency Valor;
    bool TemValor = false; // vDup was read
};

struct TNotaFiscalNFe {
    int64_t Numero = 0;            // ide/nNF
    TDateTime Emissao = DataVazia; // ide/dhEmi, or ide/dEmi in older layouts
    QString DocumentoEmitente;     // emit/CNPJ or emit/CPF, digits
    bool EmitenteCpf = false;
    QString NomeEmitente;          // emit/xNome
    QString IEEmitente;            // emit/IE
    TEnderecoNFe EnderecoEmitente; // emit/enderEmit
    QString CnpjDestinatario;      // dest/CNPJ
    Currency ValorNota;            // total/ICMSTot/vNF
    bool TemValorNota = false;
    std::vector<TDuplicataNFe> Duplicatas; // cobr/dup
};

// Every invoice (infNFe) of the document, in order; none when the document holds no invoice.
// A document that is not well-formed XML, declares a DTD or has a value that does not read raises
// Exception with one message for the user that says why.
std::vector<TNotaFiscalNFe> LeNotasFiscaisNFe(const QByteArray& Xml);
// The same from a file; Exception when the file cannot be read.
std::vector<TNotaFiscalNFe> LeArquivoNFe(const QString& Arquivo);
