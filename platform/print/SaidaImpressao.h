#pragma once
// The byte routes of the print device. Both carry Windows-1252 bytes: a raw job to a print queue
// (CUPS, "raw" document format: the bytes reach the printer unchanged) and a text file that
// grows by appended blocks. The queue layer is an interface so that tests put a capture or a
// layer failing at a chosen step in its place.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <memory>

// One print queue as the print dialog lists it.
struct TInfoImpressora {
    QString Nome;   // queue name
    QString Modelo; // printer-make-and-model: matched against the printer types' names
    QString Local;  // printer-location
    bool Padrao = false;
};

// The steps of one raw job, in order: AbreFila, IniciaTrabalho, IniciaDocumento, Escreve...,
// TerminaDocumento, FechaTrabalho, FechaFila. Cancela drops a started job.
class TCamadaRaw {
public:
    virtual ~TCamadaRaw() = default;
    // The name of the default queue; empty when there is none.
    virtual QString ImpressoraPadrao() = 0;
    virtual QList<TInfoImpressora> ListaImpressoras() = 0;
    virtual bool AbreFila(const QString& Nome) = 0;
    virtual bool IniciaTrabalho(const QString& NomeDocumento) = 0;
    virtual bool IniciaDocumento() = 0;
    // True only when every byte was written.
    virtual bool Escreve(QByteArrayView Bytes) = 0;
    virtual bool TerminaDocumento() = 0;
    virtual bool FechaTrabalho() = 0;
    virtual void Cancela() = 0;
    virtual void FechaFila() = 0;
};

// The layer over libcups (the CUPS server of the environment; an empty queue name is the CUPS
// default destination).
std::unique_ptr<TCamadaRaw> CriaCamadaCups();

// Keeps the bytes of every job in memory; a step can be made to fail. For tests.
class TCapturaRaw : public TCamadaRaw {
public:
    enum class TPasso { Nenhum, AbreFila, IniciaTrabalho, IniciaDocumento, Escreve, TerminaDocumento };
    TPasso FalhaEm = TPasso::Nenhum;
    QString Padrao = QStringLiteral("Padrao");
    QList<TInfoImpressora> Impressoras;
    QByteArray Bytes;  // what the current or last job received
    QString Fila;      // queue of the current or last job
    QString Documento; // document name
    bool FilaAberta = false;
    bool TrabalhoAberto = false;
    bool Cancelado = false;
    bool Terminado = false;

    QString ImpressoraPadrao() override { return Padrao; }
    QList<TInfoImpressora> ListaImpressoras() override { return Impressoras; }
    bool AbreFila(const QString& Nome) override;
    bool IniciaTrabalho(const QString& NomeDocumento) override;
    bool IniciaDocumento() override;
    bool Escreve(QByteArrayView b) override;
    bool TerminaDocumento() override;
    bool FechaTrabalho() override;
    void Cancela() override;
    void FechaFila() override;
};

// Appends Bytes to the file; False when it cannot be opened or not everything was written.
bool AcrescentaArquivo(const QString& Arquivo, QByteArrayView Bytes);
// Creates the file empty (truncating it).
bool CriaArquivoVazio(const QString& Arquivo);
