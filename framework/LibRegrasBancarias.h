#pragma once
// The rules of the banking layout editors, free of widgets: the start columns of the fields of a
// CNAB remittance line, the renumbering of an area's fields after one is saved, the field names
// a remittance layout may use, and the order checks of the printed parts of a cheque model.
#include <QString>
#include <QStringList>
#include <vector>

// Start column of each field of a line, in the fields' order: the first starts at 1 and each
// next one at the previous start plus the previous width.
std::vector<int> PosicoesCamposRemessa(const std::vector<int>& Tamanhos);

// One field of an area as the renumbering sees it.
struct TOrdemCampoRemessa {
    int Pk = 0;
    int Ordem = 0;
};

// After the field PkSalvo was saved with its order N, the fields (in the order they are listed)
// are renumbered so that the saved field keeps place N and the fields from N on move one place
// down: a forward walk numbers the others 1, 2, ... until a field's order falls below the
// count, then a backward walk adds one to the others until a field's order falls below N.
void RenumeraCamposRemessa(std::vector<TOrdemCampoRemessa>& Campos, int PkSalvo);
class TCvClientDataSet;
// The same on an area's fields (ORDEM) in their dataset: the rows whose order changes are edited,
// and the saved field ends current. Nothing happens while a field is being edited.
void RenumeraCamposDataSet(TCvClientDataSet& Campos, int PkSalvo);

// The values the remittance writers compute themselves, offered beside the data columns.
const QStringList& CamposCalculadosRemessa();
// The "Campo" list: the data provider's column names plus the computed values, sorted without
// regard to case.
QStringList ListaCamposRemessa(const QStringList& ColunasDados);

// The printed parts of a cheque whose position is checked when their edit is left.
enum class TPosicaoCheque {
    LinhaValor,
    LinhaExtenso1,
    LinhaExtenso2,
    LinhaFavorecido,
    LinhaLocalData,
    ColunaDia,
    ColunaMes,
    ColunaAno,
    LinhaBomPara,
};

struct TModeloChequePosicoes {
    int NumeroLinhasCheque = 0;
    int LinhaValor = 0;
    int LinhaExtenso1 = 0;
    int LinhaExtenso2 = 0;
    int LinhaFavorecido = 0;
    int LinhaLocalData = 0;
    int ColunaLocalidade = 0;
    int ColunaDia = 0;
    int ColunaMes = 0;
    int ColunaAno = 0;
    int LinhaBomPara = 0;
};

// The refusal of the part's position ("" when it is in order): each line below the one printed
// before it, each date column right of the one before, the value within the cheque's lines, and
// a bom para line of 0 (not printed) never refused.
QString ValidaPosicaoCheque(TPosicaoCheque Parte, const TModeloChequePosicoes& M);
