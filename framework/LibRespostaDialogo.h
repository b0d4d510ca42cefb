#pragma once
// Scripted answers for the modal dialogs of the framework. A test (or a batch run) installs a
// responder; every dialog then asks it for its result instead of waiting for a person.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct TPerguntaDialogo {
    QString Dialogo;        // "Mensagem", "MensagemBotoes", or the form's class name
    QString Titulo;
    QString Texto;
    int Tipo = 0;
    QStringList Botoes;     // captions of the visible buttons, in order
    QString BotaoFoco;      // caption of the button that takes the focus on show (empty: none)
};

// Returns the dialog's result, or nothing to let the dialog be shown.
using TRespondedorDialogo = std::function<std::optional<int>(const TPerguntaDialogo&)>;

void DefineRespondedorDialogo(TRespondedorDialogo respondedor);
std::optional<int> PerguntaRespondedor(const TPerguntaDialogo& pergunta);
