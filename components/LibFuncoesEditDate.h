#pragma once
// The date picture engine: pictures and blank masks of the date picture types, the default parts,
// reading the parts from a typed text, completing and formatting it, and the conversions between
// the displayed text and the text a string field stores. No widget here.
#include "platform/core/DateTime.h"

#include <QString>

enum TTipoPictureDate { dtDDMMAA, dtMMAA, dtDDMM, dtDD, dtMM, dtAA };
// Layout of the text stored in a string field by the data-aware date edit.
enum TTipoPictureGravacao { fgDDMMAA, fgMMAA, fgMMAAAA, fgDDMM, fgDD, fgMM, fgAAAA, fgAA };

// Day, month and year behind a date edit: the shown parts as last read or written, defaults for
// the parts its type does not show. A two-digit year typed stays below 100 here.
struct TPartesData {
    int Dia = 0;
    int Mes = 0;
    int Ano = 0;
};

QString PictureDate(TTipoPictureDate Tipo, bool AnoQuatroCasa);
QString TextoVazioDate(TTipoPictureDate Tipo, bool AnoQuatroCasa);
// The parts the type does not show come from the working period (Ambiente->Dia/Mes/Ano); the
// shown ones become 0.
TPartesData PartesDefaultDate(TTipoPictureDate Tipo);
TPartesData PartesDefaultDate(TTipoPictureDate Tipo, const TPartesData& Periodo);
// Reads the shown parts from Texto into Partes; then a 0 day becomes 1, a 0 month the current
// month and a 0 year the current year.
void PartesDataDoTexto(TTipoPictureDate Tipo, bool AnoQuatroCasa, const QString& Texto, TPartesData& Partes);
// 'dd/mm/yy' (or 'dd/mm/yyyy') of Texto, parts it does not show completed; updates the parts read.
QString CompletaTextoData(TTipoPictureDate Tipo, bool AnoQuatroCasa, const QString& Texto,
                          TPartesData& Partes);
// The shown parts as text, zero-padded.
QString FormataTextoData(TTipoPictureDate Tipo, const TPartesData& Partes, bool AnoQuatroCasa);
// Zero-pads a checked text; a two-digit year typed into a four-digit field gets its century.
QString CorrigeTextoData(const QString& Texto, const QString& TextoSemLiterais, TTipoPictureDate Tipo,
                         TPartesData Partes, bool AnoQuatroCasa);

// Displayed text -> text stored in the field, and back.
QString TextoParaGravacao(TTipoPictureDate Tipo, TTipoPictureGravacao Gravacao, const QString& Texto,
                          const TPartesData& Partes);
QString TextoDaGravacao(TTipoPictureDate Tipo, TTipoPictureGravacao Gravacao, bool AnoQuatroCasa,
                        const QString& Gravado, const TPartesData& Partes);

// Date formats of the forms: "dd", "mm", "yy", "yyyy" (also "d", "m"); other characters are copied.
QString FormataDataTexto(const QString& Formato, TDateTime Data);
