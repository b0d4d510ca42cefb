#pragma once
// The CNAB remittance writer: a user layout (areas of ordered fields, each a data column, a fixed
// text or a formula) turned into the lines of a bank's fixed-width file. The writer neither pads
// nor cuts: widths, alignment and zero filling are the formulas' work. It knows nothing of the
// formula language either: the caller hands it an evaluator (the report interpreter in the
// program), so the engine stays free of widgets and of the report subsystem.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QSaveFile;
class TClientDataSet;

struct TCampoRemessaCNAB {
    int Ordem = 0;
    int Tamanho = 0;
    QString Campo, TextoFixo, Calculado;
};

// Kinds of area: 1 file header, 2 batch header, 3 detail, 4 batch trailer, 5 file trailer.
struct TAreaRemessaCNAB {
    int Tipo = 0;
    int Linha = 0;
    QString Filtro;
    std::vector<TCampoRemessaCNAB> Campos; // in ORDEM order
};

struct TLayoutRemessaCNAB {
    QString FormulaNomeArquivo;
    std::vector<TAreaRemessaCNAB> Areas; // in LINHA order (kind by kind the writer picks its own)
};

// Reads the layout from the dataset of the layout provider, current record, with its nested areas
// (QAreaRemessaCNAB) and fields (QCamposRemessaCNAB). Areas come out in LINHA order and fields in
// ORDEM order whatever order the server gave them.
TLayoutRemessaCNAB LeLayoutRemessaCNAB(TClientDataSet& Layout);

using TPegaValorRemessa = std::function<void(const QString& Nome, QString& Valor)>;

// The formula language, lent by the caller: Avalia answers in value notation (a text keeps its
// quotes), raising on error; RetiraAspas takes the quotes off a text value.
struct TAvaliadorRemessaCNAB {
    std::function<QString(const QString& Expressao, const TPegaValorRemessa& PegaValor)> Avalia;
    std::function<QString(const QString& Valor)> RetiraAspas;
};

enum class TModoRemessaCNAB {
    Cobranca,  // boletos sent for collection
    Pagamentos // payable instalments ordered to the bank
};

// What the run knows besides the current data row.
struct TContextoRemessaCNAB {
    // Collection: processing date (dd/mm/yy) and time, batch code. Payments: recording date and
    // time, the sequence in the day.
    QString Data;
    QString Hora;
    QString CodigoLoteRemessa;
    int SequencialDia = 0;
    // The account lookup's columns by upper-cased name (CONTACORRENTE, DIGITOCONTA,
    // IDENTIFICACAOEMPRESA, CODIGOBANCO, CODIGOAGENCIA, DIGITOAGENCIA, NOMEAGENCIA, the
    // ...BENEFICIARIO columns).
    QHash<QString, QString> Conta;
    // Payments: the selected count and the total to pay. Collection: the marked boletos
    // (QTDTOTALBOLETOS).
    int QtdTitulos = 0;
    Currency TotalPago;
};

// A number right-aligned in Largura positions; wider than that, Largura '#'.
QString NumeroAlinhado(const QString& Numero, int Largura);

class TGeradorRemessaCNAB {
public:
    TGeradorRemessaCNAB(TLayoutRemessaCNAB Layout, TAvaliadorRemessaCNAB Avaliador,
                        TContextoRemessaCNAB Contexto, TModoRemessaCNAB Modo = TModoRemessaCNAB::Cobranca);

    // The data row the writer reads (its current record); may be null (the file name before any
    // row exists).
    void DefineDados(const TClientDataSet* Dados) { dados_ = Dados; }
    TContextoRemessaCNAB& Contexto() { return contexto_; }
    const TLayoutRemessaCNAB& Layout() const { return layout_; }

    // Resets the counters and drops the lines.
    void Inicia();
    // Collection: the file header (kind 1) and the batch header (kind 2); payments: the file header.
    void EscreveCabecalhos();
    // The current row's detail lines: collection, every kind-3 area whose filter holds; payments,
    // the first kind-3 area. Answers how many lines were written.
    int EscreveDetalhes();
    // Collection: the batch trailer (kind 4) and the file trailer (kind 5); payments: kind 5.
    void EscreveRodapes();

    // The variable resolver of the formulas.
    QString Valor(const QString& Nome) const;
    // One area's line, its fields concatenated.
    QString Linha(const TAreaRemessaCNAB& Area) const;
    // The name of a file: the layout's formula without its double quotes, or Padrao when empty.
    QString NomeArquivo(const QString& Padrao) const;

    const QStringList& Linhas() const { return linhas_; }
    // Every record of a CNAB file has the same length: a line of another length (a formula that
    // writes too few or too many characters) stops the run here, before anything is written, with
    // a message naming the line, its area and its length. The length is the bank's record (240
    // or 400, see TamanhoRegistroCNAB) when the layout declares one, else the first line's; a
    // file header may be a bank's short record (see CabecalhoCurto) when its fields declare it.
    void VerificaTamanhoLinhas() const;
    int ContadorRegistros() const { return registros_; }
    int ContadorLote() const { return registrosLote_; }
    Currency TotalValores() const { return total_; }

private:
    const TAreaRemessaCNAB* Primeira(int Tipo) const;
    void Escreve(const TAreaRemessaCNAB* Area);
    QString Avalia(const QString& Expressao) const;
    QString ValorCobranca(const QString& Nome) const;
    QString ValorPagamentos(const QString& Nome) const;
    QString ValorColuna(const QString& Nome) const;
    QString TextoColuna(const QString& Nome) const;
    bool CampoEhVariavel(const QString& Campo) const;

    TLayoutRemessaCNAB layout_;
    TAvaliadorRemessaCNAB avaliador_;
    TContextoRemessaCNAB contexto_;
    TModoRemessaCNAB modo_;
    const TClientDataSet* dados_ = nullptr;
    QStringList linhas_;
    std::vector<const TAreaRemessaCNAB*> areasLinhas_; // the area of each line
    int registros_ = 0, registrosLote_ = 0;
    Currency total_;
};

// The record length a layout declares: 240 or 400 when the sizes of the fields of one of its areas
// add up to it (the delivered layouts and any keyed from a bank's manual); when areas whose every
// field has a size add up to neither, the smallest of the two that holds the largest of them;
// else 0 (undeclared, or beyond 400).
int TamanhoRegistroCNAB(const TLayoutRemessaCNAB& Layout);
// The size of a file header (kind 1) whose fields all declare their sizes and add up to less than
// half of Registro (a bank's short header record, BRB's of 39 positions), else -1.
int CabecalhoCurto(const TAreaRemessaCNAB& Area, int Registro);

// The collection list's row errors, joined by line breaks by the form; the column DATAULTIMOHISTORICO is
// the boleto's latest history date.
QStringList ErrosBoletoRemessa(const TClientDataSet& Boleto, TDateTime DataProcessamento);

// "Remessa_237_009_240131_143005.txt": bank and wallet codes as 3 digits (no wallet: nothing),
// the date as yymmdd and the digits of the time.
QString NomePadraoRemessa(const QString& CodigoBanco, const QString& CodigoCarteira, TDateTime Data,
                          const QString& Hora);
// "PG" + day + month + the sequence in the day, two digits each, + ".REM".
QString NomeRemessaPagamentos(TDateTime Data, int Sequencial);

// A bare file name: no path separator, no "..", no character a file name may not hold.
bool NomeArquivoRemessaValido(const QString& Nome);
inline const char* const MsgNomeArquivoInvalido = "Nome de arquivo inválido.";

// The file's bytes: every line ended by CR LF, one byte per character in Windows-1252 (a
// character it lacks becomes "?", so the formulas' widths hold).
QByteArray ConteudoRemessa(const QStringList& Linhas);

// A remittance file written in two steps: Prepara writes the bytes to a temporary file in the
// target folder; Confirma puts it in place under its name. Destroyed unconfirmed, it leaves
// nothing behind. The step that fails raises its message.
class TArquivoRemessa {
public:
    explicit TArquivoRemessa(QString Caminho);
    ~TArquivoRemessa();
    void Prepara(const QByteArray& Conteudo);
    void Confirma();
    void Descarta();

private:
    QString caminho_;
    std::unique_ptr<QSaveFile> arquivo_;
};
