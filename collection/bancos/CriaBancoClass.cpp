#include "collection/bancos/ACBrBancos.h"

std::unique_ptr<TACBrBancoClass> CriaBancoClass(TACBrTipoCobranca tipo, TACBrBanco* owner) {
    switch (tipo) {
    case cobBancoDoBrasil:
        return std::make_unique<TACBrBancoBrasil>(owner);
    case cobSantander:
        return std::make_unique<TACBrBancoSantander>(owner);
    case cobCaixaEconomica:
        return std::make_unique<TACBrCaixaEconomica>(owner);
    case cobBradesco:
        return std::make_unique<TACBrBancoBradesco>(owner);
    case cobItau:
        return std::make_unique<TACBrBancoItau>(owner);
    case cobBancoMercantil:
        return std::make_unique<TACBrBancoMercantil>(owner);
    case cobSicred:
        return std::make_unique<TACBrBancoSicredi>(owner);
    case cobBancoob:
        return std::make_unique<TACBrBancoob>(owner);
    case cobBanrisul:
        return std::make_unique<TACBrBanrisul>(owner);
    case cobBanestes:
        return std::make_unique<TACBrBancoBanestes>(owner);
    case cobHSBC:
        return std::make_unique<TACBrBancoHSBC>(owner);
    case cobBancoDoNordeste:
        return std::make_unique<TACBrBancoNordeste>(owner);
    case cobBRB:
        return std::make_unique<TACBrBancoBRB>(owner);
    case cobBicBanco:
        return std::make_unique<TACBrBancoBic>(owner);
    case cobSafraBradesco:
        return std::make_unique<TACBrBancoSafraBradesco>(owner);
    case cobBancoCECRED:
        return std::make_unique<TACBrBancoCecred>(owner);
    default:
        return std::make_unique<TACBrBancoClass>(owner);
    }
}
