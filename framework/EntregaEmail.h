#pragma once
// How far one e-mail got on its route.
enum class TEntregaEmail {
    NaoEnviado,         // given up, refused or failed: nothing left
    Enviado,            // the mail server accepted the message (the program's own form)
    EntregueAoPrograma, // the desktop's mail program took the message and ended without error; its
                        // own send is out of sight
};
