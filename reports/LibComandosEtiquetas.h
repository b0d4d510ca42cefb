#pragma once
// The raw command streams of label printers: the EPL2 language of the "ELP - Eltron" standard
// (dots) and the DPL language in metric mode of the "PPLA - Datamax" standard (tenths of a
// millimetre). Labels to print are grouped into printer rows of COLUNAS labels; whole rows of one
// record go out once with a quantity, so the printer repeats them.
#include "reports/LibLayoutEtiquetas.h"

#include <QString>
#include <functional>

class TComandosEtiquetas {
public:
    // The text of an item on the label being written (before trimming).
    using TValorItem = std::function<QString(const TCampoEtiqueta& Campo)>;
    // One send: buffer and print command, handed to the device as one text.
    using TEnvia = std::function<void(const QString& Texto)>;

    // Raises "Quantidade de colunas da etiqueta inválida." when the layout has fewer than one column.
    TComandosEtiquetas(const TLayoutEtiqueta& Layout, TEnvia Envia);

    // Every label written once with quantity 1 (whole rows are not repeated by the printer), for
    // layouts whose labels differ from copy to copy.
    bool NumeraCadaEtiqueta = false;

    // Quantidade labels of one record; Valor answers its items' texts.
    void Adiciona(int Quantidade, const TValorItem& Valor);
    // Sends what remains of an unfinished row.
    void Finaliza();

    // 1-based number of the label being written.
    int NumeroEtiqueta() const { return numero_; }

    // The records, public for their tests.
    QString Cabecalho() const;
    QString Envio(int Quantidade) const;
    QString Etiqueta(int Posicao, const TValorItem& Valor) const;

    // A text value as EPL2 writes it: between double quotes, with '"' and '\' escaped so that
    // data cannot close the field and be read as commands.
    static QString TextoEltron(const QString& Texto);
    // DPL's one-character size: 0-9, then 'A' for 10 and so on.
    static QString DigitoDatamax(int n);

private:
    void Coloca(int Posicao, const TValorItem& Valor);
    void Envia(int Quantidade);
    QString Item(int Offset, const TCampoEtiqueta& c, const QString& Texto) const;
    QString Objeto(int Offset, const TImagemEtiqueta& o) const;

    const TLayoutEtiqueta& layout_;
    TEnvia envia_;
    QString buffer_;
    int pendente_ = 0;
    int numero_ = 0;
};
