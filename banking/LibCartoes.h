#pragma once
// What the card forms read of a card administrator through the generic queries: its repasse
// days and fees by kind of card (the credit fee for a number of instalments comes from the
// database's P_TaxaAdmCartaoCredito), its bank account and short name. Values travel as bound
// parameters.
#include "payables/AritmeticaTitulos.h"

#include <QString>
#include <QStringView>
#include <QVariant>
#include <initializer_list>
#include <optional>

struct TAdmCartao {
    int Pk = 0;
    int Codigo = 0;
    QString Nome;
    QString Apelido;
    int FkContaCorrente = 0;
    int DiasDebito = 0;
    int DiasCredito = 0;
    TTaxa TaxaDebito = 0;
    TTaxa TaxaCredito = 0; // for the number of instalments asked
    bool AceitaCredito = false; // CARTAOCREDITO = 'S'
    bool AceitaDebito = false;  // CARTAODEBITO = 'S'

    // The fee and the days of a kind of card: 'D' the debit ones, anything else the credit ones.
    TTaxa Taxa(QStringView Tipo) const { return Tipo == u"D" ? TaxaDebito : TaxaCredito; }
    int DiasRepasse(QStringView Tipo) const { return Tipo == u"D" ? DiasDebito : DiasCredito; }
    // Whether it takes that kind of card: 'C' credit, 'D' debit.
    bool AceitaTipo(QStringView Tipo) const {
        return (Tipo == u"C" && AceitaCredito) || (Tipo == u"D" && AceitaDebito);
    }
};

// The administrator of that key among those of the selected company or its group.
std::optional<TAdmCartao> LeAdmCartao(int Pk, int NumeroParcelas);
// The administrator of the selected company or its group whose name is Nome (trimmed); the credit
// fee is that of one instalment.
std::optional<TAdmCartao> LeAdmCartaoPorNome(const QString& Nome);

// The condition that picks the administrators of the selected company or of its group (the
// environment's keys written as numbers), for the card forms' lookups and reads.
QString CondicaoAdmCartaoEmpresa(const QString& Alias);

// Money as the card forms show it: "." between groups of three integer digits, "," and Decimais
// decimals ("1.234,56"), whatever the workstation's locale.
QString FormataValor(Currency Valor, int Decimais = 2);

class QWidget;
// The data-entry controls validated one by one in the order given (required, content, the
// control's own check); false at the first refused, whose message was shown. Lookups that the
// container-wide validation passes over are checked here too.
bool ValidaCamposCartao(std::initializer_list<QWidget*> Controles);

class TClientDataSet;
// The money fields of an open dataset shown as FormataValor writes them.
void MostraValoresCartao(TClientDataSet& DataSet, std::initializer_list<const char16_t*> Campos);
