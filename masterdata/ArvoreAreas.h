#pragma once
// The tree of a company's areas, free of widgets: which area hangs under which, and whether a new
// parent would close a loop. The register and the tree picker both show it.
#include <QString>
#include <vector>

// One area as the tree reads it.
struct TAreaArvore {
    int Pk = 0;
    int Pai = 0; // FK_AREASEMPRESA; 0 for none
    bool TemNivel = true;
    QString Texto; // DESCRICAO
};

struct TNoArea {
    int Pk = 0;
    QString Texto;
    std::vector<TNoArea> Filhos;
};

// The forest of the areas, walked from parent 0 down: an area becomes a child of its parent's
// node, an area without a level is placed at the top level (its own children still under it).
// Areas never reached from parent 0 (below a missing parent, or on a loop of parents) are left out;
// an area is placed once at most. Nodes are sorted by text at every level.
std::vector<TNoArea> MontaArvoreAreas(const std::vector<TAreaArvore>& Areas);

// Whether Area may take NovoPai as its parent: False when NovoPai is Area itself, one of its
// descendants, or lies on a loop of stored parents (a loop would take the area out of the tree).
bool PaiAreaAceitavel(const std::vector<TAreaArvore>& Areas, int Area, int NovoPai);
