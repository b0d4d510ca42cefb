#pragma once
// The accounting export file and the checking sheet, free of widgets: the lines of a layout's
// areas built from the entries, the file written in Windows-1252 with CR LF, and the lines of the
// checking sheet.
#include "analysis/LancamentosContabeis.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TCvInterpretador;

// One field of an area: the first non-empty of Campo (an entry field), TextoFixo and Calculado
// (a formula) makes its text.
struct TCampoLayoutLancamento {
    int Ordem = 0;
    QString Campo;
    QString TextoFixo;
    QString Calculado;
};
// Areas of kind 1 and 2 give one line each at the top of the file, kind 3 one line per entry.
struct TAreaLayoutLancamento {
    int TipoArea = 0;
    std::vector<TCampoLayoutLancamento> Campos; // in ORDEM order
};
struct TLayoutLancamento {
    QString NomeArquivo; // formula of the file name
    QString CaminhoArquivo;
    bool SolicitaLote = false;
    std::vector<TAreaLayoutLancamento> Areas;
    const TAreaLayoutLancamento* Area(int Tipo) const;
};

class TClientDataSet;
// The layout of the current record of the layout provider's dataset (its nested areas and fields).
TLayoutLancamento LeLayoutLancamento(TClientDataSet& Config);

// An entry field as the layout's "Campo" writes it: Data as dd/mm/yyyy, numbers in their plain
// form with "," as decimal mark, texts as they are. A name that is no entry field raises
// "Campo '<nome>' não encontrado".
QString TextoCampoLancamento(const TLancamentoContabil& Lancamento, const QString& Campo);
// An entry field as a formula sees it: numbers in 16 positions with 5 decimals and ".", texts and
// Data in double quotes; empty for an unknown name or without an entry.
QString ValorFormulaLancamento(const TLancamentoContabil* Lancamento, const QString& Nome);

// The line of an area for the entry (null: none). Formula errors of the interpreter pass through.
QString MontaLinhaAreaLancamento(const TAreaLayoutLancamento& Area, const TLancamentoContabil* Lancamento,
                                 TCvInterpretador& Interpretador);
// The lines of the file: areas 1 and 2 for Atual (the entry the list stands on after the
// generation: the last one added), then area 3 for every entry in Data order; empty lines left out.
QStringList LinhasArquivoLancamentos(const TLayoutLancamento& Layout, const TListaLancamentos& Lista,
                                     TCvInterpretador& Interpretador);

// The file name a layout gives: its formula evaluated for Atual without double quotes, made fit
// for a file name; without a formula "Lctos Contabeis - dd-mm-yyyy a dd-mm-yyyy.txt" of the period.
QString NomeArquivoLancamentos(const TLayoutLancamento& Layout, const TLancamentoContabil* Atual,
                               QDate Inicial, QDate Final, TCvInterpretador& Interpretador);

// Writes the lines (Windows-1252, each ending CR LF) to Pasta/Arquivo, creating the folder; the
// text goes to a temporary file of the folder that then replaces the old file, so a failed write
// leaves the old file as it was. No line: no file, false. Failures raise Exception.
bool GravaArquivoLancamentos(const QString& Pasta, const QString& Arquivo, const QStringList& Linhas);

// The checking sheet, one text line per printed line.
struct TCabecalhoPlanilha {
    QDateTime Agora;
    QDate Inicial;
    QDate Final;
    TFiltroContas Filtro = TFiltroContas::Todos;
};
QStringList CabecalhoPlanilhaConferencia(const TCabecalhoPlanilha& Cabecalho);
QStringList CabecalhoGrupoPlanilha(const QString& Titulo);
QString LinhaPlanilhaConferencia(const TLancamentoContabil& Lancamento);

// A destination that prints the sheet through Imprime (one call per line).
class TPlanilhaConferencia : public TDestinoLancamentos {
public:
    TPlanilhaConferencia(TCabecalhoPlanilha Cabecalho, std::function<void(const QString&)> Imprime)
        : cabecalho_(std::move(Cabecalho)), imprime_(std::move(Imprime)) {}
    void Inicio() override;
    void Grupo(const QString& Titulo) override;
    void Lancamento(TLancamentoContabil&& Lancamento) override;

private:
    TCabecalhoPlanilha cabecalho_;
    std::function<void(const QString&)> imprime_;
};
