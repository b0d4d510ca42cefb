#pragma once
// Pictures kept in the database (table Imagens): the company logo, the pictures of labels.
#include <QPixmap>

// Loads the picture kept under key PkImagem into Grafico through the framework module's provider
// "dspLeImagemBanco" on Ambiente->RemoteServer. Key 0 clears a picture that is not empty; an
// unknown key, an empty or unreadable image clear the picture too. True only when a picture was
// loaded. Errors of the server (no connection included) reach the caller.
bool CarregarImagemBanco(int PkImagem, QPixmap& Grafico);
