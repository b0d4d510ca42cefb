#pragma once
// The reader of a bank's collection return file: a return layout (fixed columns and widths,
// record identifiers, the bank's occurrence codes mapped to the system's kinds) and the file's
// records walked as details of one or two records. No widgets, no database: the return form
// fills the layout from its provider and hands the file's bytes.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <set>
#include <vector>

// Where a value lies: the record of the detail (1, any other value means the second), the
// 1-based column and the width in characters. Column 0: the layout does not carry the value.
struct TPosicaoRetornoCNAB {
    int Linha = 1;
    int Coluna = 0;
    int Tamanho = 0;
};

struct TLayoutRetornoCNAB {
    QString MascaraData; // DD, MM and AAAA or AA, such as DDMMAA
    int IdentificadorColuna = 0;
    QString IdentificadorHeader;
    QString IdentificadorDetail;
    QString IdentificadorTrailer;
    int DiferenciadorColuna = 0;
    QString Diferenciador1;
    QString Diferenciador2; // empty: one record per detail
    int ContaCorrenteColuna = 0;
    int ContaCorrenteTamanho = 0; // 0: the header's account is not checked
    TPosicaoRetornoCNAB Documento;
    TPosicaoRetornoCNAB NossoNumero;
    TPosicaoRetornoCNAB Ocorrencia;     // its width is the length of the layout's codes
    TPosicaoRetornoCNAB DataOcorrencia; // dates are as wide as the mask
    TPosicaoRetornoCNAB DataCredito;
    TPosicaoRetornoCNAB ValorPago;
    TPosicaoRetornoCNAB Abatimento;
    TPosicaoRetornoCNAB Desconto;
    TPosicaoRetornoCNAB Juros;
    TPosicaoRetornoCNAB Mora;
    TPosicaoRetornoCNAB Tarifa;
    int CodigoErroLinha = 1;
    int CodigoErroTamanho = 0;
    std::vector<int> ColunasErro; // start of each rejection-code slot, in column order
    bool BaixaPorDocumento = false;
    std::map<QString, int> Ocorrencias; // the bank's code -> the system's kind (1 to 8)
    // Codes of no kind whose reason codes are refusals the user must see (an instruction the bank
    // refused); the reasons of any other line of no kind are not refusals and are not reported.
    std::set<QString> OcorrenciasComMotivos;
};

// The size of the layout's records: 240 when every value it reads lies within 240 columns, else
// 400 when within 400; 0 when neither (no size is known, and none is checked).
int TamanhoRegistroRetorno(const TLayoutRetornoCNAB& layout);

// Why the layout cannot be read (empty when it can): a value it reads at a column without a
// width, the paid value without a column, rejection-code columns without the codes' width. Such a
// value would be read as blank or 0,00, and a settlement read as paid with nothing.
QString MotivoLayoutRetornoIncompleto(const TLayoutRetornoCNAB& layout);

// The occurrence codes of no kind under which the bank of `codigoBanco` writes refusal reasons:
// Itaú's refused instructions (15 to 18) and carnê entries (60), Banrisul's 24.
std::set<QString> OcorrenciasComMotivosRetorno(int codigoBanco);

// One detail of the file: its record or its pair of records, with the 1-based line numbers.
class TDetalheRetornoCNAB {
public:
    // `anoAtual`: the current year of the two-digit-year window, read once for the whole file.
    TDetalheRetornoCNAB(const TLayoutRetornoCNAB& layout, const QString& linha1, int numero1,
                        const QString* linha2, int numero2, int anoAtual);

    // The characters at the value's position, padded with blanks where the line is short.
    QString Texto(const TPosicaoRetornoCNAB& p) const;
    QString Texto(int linha, int coluna, int tamanho) const;
    // Two implied decimals; "," and "." are dropped; blanks only give 0. Anything else in the
    // field stops the run: "Linha n: valor inválido na coluna c.".
    Currency Valor(const TPosicaoRetornoCNAB& p) const;
    // DataVazia when the layout has no column or the text is no date.
    TDateTime Data(const TPosicaoRetornoCNAB& p) const;
    // The system's kind of the detail's occurrence code; 0 when the layout does not map it.
    int TipoOcorrencia() const;
    // The bank's occurrence code as the file carries it, as long as the layout's codes.
    QString CodigoOcorrencia() const;
    // The bank's number as an integer written without leading zeros ("" when blank).
    QString NossoNumero() const;
    QString Documento() const;
    int LinhaInicial() const { return numero1_; }

private:
    const QString& Registro(int linha, int* numero) const;

    const TLayoutRetornoCNAB& layout_;
    const QString& linha1_;
    int numero1_;
    const QString* linha2_;
    int numero2_;
    int anoAtual_;
};

class TArquivoRetornoCNAB {
public:
    // Lines split at CR LF or LF; a leading UTF-8 byte-order mark, trailing end-of-file bytes
    // (0x1A) and trailing blank lines are dropped. Windows-1252, so that a position is a byte of
    // the file.
    explicit TArquivoRetornoCNAB(const QByteArray& conteudo);

    const QStringList& Linhas() const { return linhas_; }

    // The digest (SHA-256, hexadecimal) of the records as they are read: the same return whatever
    // its line ends, byte-order mark, end-of-file bytes, blank lines after the trailer or blanks
    // at the end of a record (read as the blanks the record is padded with).
    QString Resumo() const;

    // The digest (SHA-256, hexadecimal) of a file's bytes as they are: the fingerprint an earlier
    // release stored of the files it processed.
    static QString ResumoDosBytes(QByteArrayView conteudo);

    // The layout whole (MotivoLayoutRetornoIncompleto), the header (and its account, when the
    // layout checks it) and the trailer, and no record
    // longer than the layout's (an extra character shifts every value after it); throws the
    // user's message. `contaCorrente` is the chosen account number as typed. A record longer than
    // the layout's is refused whatever its extra characters are: a blank slipped into a value
    // shifts every digit after it.
    void VerificaEstrutura(const TLayoutRetornoCNAB& layout, const QString& contaCorrente) const;

    // Walks the details in order: calls `processa` for each; a pair whose second record is
    // missing stops the walk with the user's message.
    template <class F> void PercorreDetalhes(const TLayoutRetornoCNAB& layout, F&& processa) const {
        int i = 0;
        while (auto d = ProximoDetalhe(layout, i))
            processa(*d);
    }
    std::optional<TDetalheRetornoCNAB> ProximoDetalhe(const TLayoutRetornoCNAB& layout, int& indice) const;

    // Lets go of the lines once the details are read (twice the file's size), as if the file
    // were empty: a large return's settlement is written without them.
    void Descarta();

private:
    QStringList linhas_;
    // The current year of the two-digit-year window, read when the file is loaded.
    int anoAtual_;
};

// The record carries `valor` at `coluna` (compared over the length of the value).
bool RegistroComIdentificador(const QString& linha, int coluna, const QString& valor);
// A text's integer value written without leading zeros and blanks ("" when none is left).
QString SemZerosAEsquerda(const QString& texto);
