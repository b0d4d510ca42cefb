#pragma once
// A supplier's NF-e turned into a payable título: the document from the invoice number, the
// history text, and one instalment per duplicata with its due date, amount and forecast date.
// The form starts the insertion and fills its datasets from what is built here.
#include "payables/FuncoesParcelas.h"
#include "payables/LeituraNFe.h"

#include <QStringView>
#include <functional>

// Longest instalment document the table keeps.
inline constexpr int kTamanhoDocumentoParcela = 20;

struct TTituloNFe {
    QString Documento;
    QString DescricaoHistorico;
    TDateTime DataEmissao = DataVazia;
    Currency Valor; // sum of the duplicatas: VALORORIGINAL and VALORTOTAL
    std::vector<TParcela> Parcelas;
};

// The invoice to import: the first of the file. Exception "Nenhuma nota encontrada no arquivo
// XML." when there is none, "Não existe informação financeira no arquivo XML." when it has no
// duplicata.
const TNotaFiscalNFe& NotaParaImportar(const std::vector<TNotaFiscalNFe>& Notas);

// The recipient's CNPJ is not the company's (compared as digits only).
bool DestinatarioDifere(const TNotaFiscalNFe& Nota, QStringView CnpjEmpresa);
// The question asked before importing an invoice addressed to someone else.
QString PerguntaDestinatarioNFe();

// The invoice number left-padded with zeros to Tamanho digits (longer numbers stay whole).
QString DocumentoNFe(int64_t Numero, int Tamanho);

// The título of the invoice. ProximoDiaUtil gives the first business day on or after a date (the
// forecast). Exception when an instalment document would not fit its column.
TTituloNFe MontaTituloNFe(const TNotaFiscalNFe& Nota, int TamanhoNumeroTitulo,
                          const std::function<TDateTime(TDateTime)>& ProximoDiaUtil);

// The warning shown when the duplicatas do not add up to the invoice's total (empty when they do,
// or when the invoice states no total).
QString AvisoTotalNFe(const TNotaFiscalNFe& Nota);
