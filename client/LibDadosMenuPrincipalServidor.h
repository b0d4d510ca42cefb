#pragma once
// The main form's data read from the application server: the selected company's financial
// configuration, the system alerts and the company logo. Every routine throws the server's error
// (or "Não há conexão com o Servidor.") as an Exception.
#include "client/LibDadosMenuPrincipal.h"

// The financial configuration of the selected company, read again through the application data
// module (AtualizaConfigFinan); every flag off when PkEmpresa is 0 or the company has no
// configuration row.
TConfigFinanMenu LeConfigFinanServidor(int PkEmpresa);
// Opens Alertas with the rows of the database's alerts procedure for iPkSistema and iPkUsuario.
void AbreAlertasServidor(TClientDataSet& Alertas, int iPkSistema, int iPkUsuario);
// The picture of key PkImagem; nothing for 0, an unknown key or an unreadable image.
std::optional<QPixmap> CarregaImagemServidor(int PkImagem);

// Sets the configuration, the alerts and the logo of Dados to the routines above (the
// configuration of Ambiente->PkEmpresa); the other callbacks are left as they are.
void LigaDadosMenuPrincipalServidor(TFonteDadosMenuPrincipal& Dados);
