#include "masterdata/ArvoreAreas.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

void OrdenaPorTexto(std::vector<TNoArea>& Nos) {
    std::stable_sort(Nos.begin(), Nos.end(), [](const TNoArea& a, const TNoArea& b) {
        return QString::localeAwareCompare(a.Texto, b.Texto) < 0;
    });
    for (TNoArea& n : Nos)
        OrdenaPorTexto(n.Filhos);
}

using TFilhos = std::unordered_map<int, std::vector<const TAreaArvore*>>;

TNoArea MontaNo(const TAreaArvore& Area, const TFilhos& Exibidos) {
    TNoArea no{Area.Pk, Area.Texto, {}};
    if (const auto it = Exibidos.find(Area.Pk); it != Exibidos.end())
        for (const TAreaArvore* f : it->second)
            no.Filhos.push_back(MontaNo(*f, Exibidos));
    return no;
}

} // namespace

std::vector<TNoArea> MontaArvoreAreas(const std::vector<TAreaArvore>& Areas) {
    TFilhos porPai;
    for (const TAreaArvore& a : Areas)
        porPai[a.Pai].push_back(&a);
    // First the walk from parent 0 by the stored parents, each area reached once; it says under
    // which node each area is shown (0: the top level).
    TFilhos exibidos;
    std::unordered_set<int> alcancadas;
    std::vector<int> aVisitar{0};
    while (!aVisitar.empty()) {
        const int pai = aVisitar.back();
        aVisitar.pop_back();
        const auto it = porPai.find(pai);
        if (it == porPai.end()) continue;
        for (const TAreaArvore* a : it->second) {
            if (!alcancadas.insert(a->Pk).second) continue;
            exibidos[a->TemNivel ? pai : 0].push_back(a);
            aVisitar.push_back(a->Pk);
        }
    }
    // The shown parents form a tree (each area once, hanging from one already reached).
    std::vector<TNoArea> raizes;
    if (const auto it = exibidos.find(0); it != exibidos.end())
        for (const TAreaArvore* a : it->second)
            raizes.push_back(MontaNo(*a, exibidos));
    OrdenaPorTexto(raizes);
    return raizes;
}

bool PaiAreaAceitavel(const std::vector<TAreaArvore>& Areas, int Area, int NovoPai) {
    if (NovoPai == 0) return true;
    if (NovoPai == Area) return false;
    std::unordered_map<int, int> paiDe;
    for (const TAreaArvore& a : Areas)
        paiDe[a.Pk] = a.Pai;
    // climb from the new parent: meeting the area means the new parent lies below it
    std::unordered_set<int> vistas;
    for (int atual = NovoPai; atual != 0;) {
        if (atual == Area) return false;
        if (!vistas.insert(atual).second) return false; // a stored loop
        const auto it = paiDe.find(atual);
        if (it == paiDe.end()) break;
        atual = it->second;
    }
    return true;
}
