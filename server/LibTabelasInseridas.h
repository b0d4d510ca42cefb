#pragma once
// Which providers of the server's modules take new rows of a table: for each provider that takes
// changes, the table its query's new rows go to and those of its nested details, as the apply
// writes them. Read from the modules themselves (built once, without a database), so a provider
// added to a module is known without a list kept by hand.
#include <QString>
#include <vector>

struct TInsercaoProvider {
    QString Modulo;   // the root's property that creates the module (the client's child name)
    QString Provedor; // the provider's name
    // The rows go nested under a master row of the provider (a detail saved with its master).
    bool Aninhada = false;
};

// The providers whose deltas insert rows into `tabela` (any capitals); empty when none does.
const std::vector<TInsercaoProvider>& ProvidersQueInserem(const QString& tabela);
