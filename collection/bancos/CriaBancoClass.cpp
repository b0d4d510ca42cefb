/*
 * Turns a collection type into the object that holds that bank's rules, the one place here where
 * the two are paired.
 */
#include "collection/bancos/CvBancos.h"

// Each call builds a new object that belongs to the caller; the owner is passed on as a plain
// pointer, and its ownership does not change hands.
std::unique_ptr<TCvBancoClass> CriaBancoClass(TCvTipoCobranca tipo, TCvBanco* owner) {
    switch (tipo) {
    case cobBancoDoBrasil:
        return std::make_unique<TCvBancoBrasil>(owner);
    case cobSantander:
        return std::make_unique<TCvBancoSantander>(owner);
    case cobCaixaEconomica:
        return std::make_unique<TCvCaixaEconomica>(owner);
    case cobBradesco:
        return std::make_unique<TCvBancoBradesco>(owner);
    case cobItau:
        return std::make_unique<TCvBancoItau>(owner);
    case cobBancoMercantil:
        return std::make_unique<TCvBancoMercantil>(owner);
    case cobSicred:
        return std::make_unique<TCvBancoSicredi>(owner);
    case cobBancoob:
        return std::make_unique<TCvBancoob>(owner);
    case cobBanrisul:
        return std::make_unique<TCvBanrisul>(owner);
    case cobBanestes:
        return std::make_unique<TCvBancoBanestes>(owner);
    case cobHSBC:
        return std::make_unique<TCvBancoHSBC>(owner);
    case cobBancoDoNordeste:
        return std::make_unique<TCvBancoNordeste>(owner);
    case cobBRB:
        return std::make_unique<TCvBancoBRB>(owner);
    case cobBicBanco:
        return std::make_unique<TCvBancoBic>(owner);
    case cobSafraBradesco:
        return std::make_unique<TCvBancoSafraBradesco>(owner);
    case cobBancoCECRED:
        return std::make_unique<TCvBancoCecred>(owner);
    // A type with no case gets the generic TCvBancoClass, not a null pointer or an exception. A
    // new bank class therefore needs its case here, or its titles would quietly follow the generic
    // rules.
    default:
        return std::make_unique<TCvBancoClass>(owner);
    }
}
