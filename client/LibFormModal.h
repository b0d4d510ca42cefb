#pragma once
// Modal forms of the start-up (server address, login, company, authorisation, folder, About) are
// shown through here, so that a batch run or a test can answer them: the answering routine gets
// the form, may fill its fields and press its buttons, and gives the modal result; no answer lets
// the form be shown to the user.
#include <QDialog>
#include <functional>
#include <optional>

using TRespondedorForm = std::function<std::optional<int>(QDialog& Form)>;
void DefineRespondedorForm(TRespondedorForm Respondedor);
// exec() unless the answering routine answers.
int ExecutaModal(QDialog& Form);
