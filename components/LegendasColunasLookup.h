#pragma once
// The title of a lookup list's column that the lookup's own definition leaves untitled: the column
// names of the registers carry no caption of their own, and a raw name ("DIGITOVERIFICADOR")
// means nothing to the user.
#include <QString>

// The caption the registers give the column `Campo` (its table prefix, if any, ignored); a name
// they do not know comes back in readable case ("Codigoconta" for "CODIGOCONTA").
QString LegendaColunaLookup(const QString& Campo);
