#pragma once
// The report snapshot file (".ndr"): the page model of one output, written so that the viewer
// shows it again. Such files travel by e-mail, so the reader trusts nothing in them: magic,
// version, counts and sizes are checked and a bad file is refused with a message.
#include <QByteArray>
#include <QString>

struct TDocumentoModelo;

QByteArray SerializaNdr(const TDocumentoModelo& Documento);
// Raises Exception(MensagemNdrInvalido(Nome)) for anything that is not a whole valid snapshot.
TDocumentoModelo DesserializaNdr(const QByteArray& Dados, const QString& Nome = QString());

void GravaNdr(const TDocumentoModelo& Documento, const QString& Arquivo);
TDocumentoModelo LeNdr(const QString& Arquivo);

QString MensagemNdrInvalido(const QString& Arquivo);
