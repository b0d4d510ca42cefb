#pragma once
// The targets of the page model: PDF file, JPEG page files, the snapshot file and a printer
// queue. One output per call; errors are raised with the message the user will read.
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QPrinter;
struct TDocumentoModelo;
struct TPaginaModelo;

// Resolution of the JPEG page files.
constexpr double DpiJpeg = 150;

void GravaPdf(const TDocumentoModelo& Documento, const QString& Arquivo);

// The same file written as the pages are made, so that a long document is never held whole:
// Paginas hands each page in order to the function it is given, and stops (returning false)
// when that function returns false. The file is only replaced when every page was written.
using TEntregaPagina = std::function<bool(const TPaginaModelo&)>;
void GravaPdfPorPaginas(const QString& Arquivo, const std::function<bool(const TEntregaPagina&)>& Paginas);

// The same file for a caller that hands each page as it makes it, between calls of its own: the
// file is replaced only by Termina; one destroyed before that leaves the old file as it was.
class TArquivoPdf {
public:
    explicit TArquivoPdf(const QString& Arquivo);
    ~TArquivoPdf();
    TArquivoPdf(const TArquivoPdf&) = delete;
    TArquivoPdf& operator=(const TArquivoPdf&) = delete;
    // False once the file could not be opened or refused a write; the pages after it are ignored.
    bool Pagina(const TPaginaModelo& Pagina);
    // Raises "Não foi possível gravar o arquivo <name>." when any step failed.
    void Termina();

private:
    struct TDados;
    std::unique_ptr<TDados> d_;
};

// The names of the JPEG files of an output of Paginas pages: the output name itself for one
// page; for more, the name without its last four characters + "-" + page + " de " + count + ".jpg".
QStringList NomesJpeg(const QString& ArquivoSaida, int Paginas);

// Writes one JPEG per page and returns the names joined by "@@@" (empty for a single page).
QString GravaJpeg(const TDocumentoModelo& Documento, const QString& ArquivoSaida);

// The printer object of a queue (empty = the default one), kept for the session: the setup a user
// chose for it with "Propriedades" (paper, orientation, margins and the queue's own options)
// stays with it, and every later graphic job on that queue prints through it. Raw text jobs go
// to the queue as they are and take none of it.
QPrinter& ImpressoraDaFila(const QString& NomeImpressora);

// Prints on the queue (empty = the default one); Copias copies; each page in its own orientation.
void ImprimeDocumento(const TDocumentoModelo& Documento, const QString& NomeImpressora, int Copias);
// Prints with the paper turned as asked for every page.
void ImprimeDocumentoOrientado(const TDocumentoModelo& Documento, const QString& NomeImpressora, int Copias,
                               bool Paisagem);

// Paints the pages on a printer already set up (queue, copies); Paisagem, when given, turns the
// paper of every page.
void ImprimeEm(QPrinter& Impressora, const TDocumentoModelo& Documento, std::optional<bool> Paisagem = {});

// The output chosen by the lower-cased extension of ArquivoSaida: ".pdf" PDF, ".jpg" JPEG
// pages, anything else a snapshot; empty prints. Returns the JPEG list.
QString ProduzSaida(const TDocumentoModelo& Documento, const QString& ArquivoSaida,
                    const QString& NomeImpressora, int Copias);
