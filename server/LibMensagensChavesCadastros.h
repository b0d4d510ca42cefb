#pragma once
// The registers' own messages for the unique keys of the database that guard their codes: the
// form tests a code before saving, and when a second station saved the same code meanwhile the key
// refuses the row; the user reads then what the form would have said, not the database's text.
#include <QString>
#include <optional>

// The message for a refusal whose text names one of the registers' keys; none for another key.
std::optional<QString> MensagemChaveCadastro(const QString& MensagemBanco);
