/*
 * Works out column positions, field order, field names and cheque layout checks on plain values,
 * so callers can use the results without any widget. Only RenumeraCamposDataSet touches data: it
 * copies the rows' keys and orders into a vector, lets RenumeraCamposRemessa compute the new
 * orders and writes back those that differ. ValidaPosicaoCheque reports through its returned text,
 * empty meaning accepted.
 */
#include "framework/LibRegrasBancarias.h"

#include "framework/CLibClientDataSet.h"
#include "platform/dataset/Field.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// Widths 3, 4 and 1 give starts 1, 4 and 8. An empty list gives an empty result.
std::vector<int> PosicoesCamposRemessa(const std::vector<int>& Tamanhos) {
    std::vector<int> posicoes;
    posicoes.reserve(Tamanhos.size());
    int inicio = 1;
    for (const int tamanho : Tamanhos) {
        posicoes.push_back(inicio);
        inicio += tamanho;
    }
    return posicoes;
}

// The list must come in ascending Ordem, since both walks stop at the first field out of range.
// Example: field 2 is moved from place 2 to 3, so the list reads 1:1, 3:3, 2:3, 4:4 (key:order).
// The forward walk closes the gap, giving field 3 order 2 and field 4 order 3; the backward walk
// then lifts field 4 back to 4 and stops at field 3, whose 2 is below 3.
void RenumeraCamposRemessa(std::vector<TOrdemCampoRemessa>& Campos, int PkSalvo) {
    const auto salvo = std::find_if(Campos.begin(), Campos.end(),
                                    [PkSalvo](const TOrdemCampoRemessa& c) { return c.Pk == PkSalvo; });
    if (salvo == Campos.end()) return;
    const int ordemSalvo = salvo->Ordem;
    int contador = 1;
    for (TOrdemCampoRemessa& c : Campos) {
        // This comes before the skip below, so the saved field can end the walk too. With orders
        // 1, saved 1, 2 the count is already 2 at the saved field; the backward walk then gives 2,
        // 1, 3.
        if (c.Ordem < contador) break;
        if (c.Pk == PkSalvo) continue;
        c.Ordem = contador++;
    }
    for (auto it = Campos.rbegin(); it != Campos.rend(); ++it) {
        if (it->Ordem < ordemSalvo) break;
        if (it->Pk != PkSalvo) ++it->Ordem;
    }
}

const QStringList& CamposCalculadosRemessa() {
    static const QStringList campos = {
        u"DataProcessamento"_s,
        u"HoraProcessamento"_s,
        u"CodigoLoteRemessa"_s,
        u"NumeroSequencial"_s,
        u"NumeroRegistroNoLote"_s,
        u"IdentificacaoEmpresa"_s,
        u"CalcBanco"_s,
        u"CalcMoeda"_s,
        u"CalcDigito"_s,
        u"CalcFatorVencimento"_s,
        u"CalcValor"_s,
        u"CalcCampoLivre"_s,
        u"ICalcDesconto"_s,
        u"ICalcAcrescimo"_s,
        u"ICalcDataPagamento"_s,
        u"ValorTotalPago"_s,
        u"QtdTotalTitulos"_s,
        u"FK_TipoChavePIX"_s,
        u"ChavePIX"_s,
        u"NumeroDaCarteira"_s,
        u"CodigoInstrucao1"_s,
        u"CodigoInstrucao2"_s,
        u"CodigoInstrucao3"_s,
        u"CodigoInstrucao4"_s,
        u"ContaCorrente"_s,
        u"CodigoBanco"_s,
        u"CodigoAgencia"_s,
        u"NomeAgencia"_s,
        u"DigitoConta"_s,
        u"DigitoAgencia"_s,
        u"QtdeDiasParaProtesto"_s,
        u"FormaEmissaoBoleto"_s,
        u"MensagemBoletoCarteira"_s,
        u"MensagemBoleto"_s,
        u"ProtestoDiasUteis"_s,
        u"NomeBeneficiario"_s,
        u"CNPJBeneficiario"_s,
        u"EnderecoBeneficiario"_s,
        u"NumeroBeneficiario"_s,
        u"ComplementoBeneficiario"_s,
        u"BairroBeneficiario"_s,
        u"CidadeBeneficiario"_s,
        u"CEPBeneficiario"_s,
        u"UFBeneficiario"_s,
        u"IdentificacaoBeneficiario"_s,
        u"ValorTotalBoletos"_s,
    };
    return campos;
}

QStringList ListaCamposRemessa(const QStringList& ColunasDados) {
    QStringList lista = ColunasDados;
    lista += CamposCalculadosRemessa();
    // Sorting comes after the computed names are added, so their order in CamposCalculadosRemessa
    // does not matter. Equal names are not merged.
    lista.sort(Qt::CaseInsensitive);
    return lista;
}

// Each part is compared only with the one before it, and equal positions are refused. Moving
// LinhaValor down past LinhaExtenso1 is therefore not refused here until LinhaExtenso1 itself is
// checked.
QString ValidaPosicaoCheque(TPosicaoCheque Parte, const TModeloChequePosicoes& M) {
    switch (Parte) {
    case TPosicaoCheque::LinhaValor:
        if (M.LinhaValor > M.NumeroLinhasCheque) return u"Linha maior que o tamanho do cheque."_s;
        break;
    case TPosicaoCheque::LinhaExtenso1:
        if (M.LinhaExtenso1 <= M.LinhaValor) return u"Extenso1 deve ser abaixo do valor do cheque."_s;
        break;
    case TPosicaoCheque::LinhaExtenso2:
        if (M.LinhaExtenso2 <= M.LinhaExtenso1) return u"Extenso2 deve ser abaixo do Extenso1 do cheque."_s;
        break;
    case TPosicaoCheque::LinhaFavorecido:
        if (M.LinhaFavorecido <= M.LinhaExtenso2)
            return u"Favorecido deve ser abaixo do Extenso2 do cheque."_s;
        break;
    case TPosicaoCheque::LinhaLocalData:
        if (M.LinhaLocalData <= M.LinhaFavorecido)
            return u"Local/Data deve ser abaixo do Favorecido do cheque."_s;
        break;
    case TPosicaoCheque::ColunaDia:
        if (M.ColunaDia <= M.ColunaLocalidade) return u"Local deve ser antes do dia do cheque."_s;
        break;
    case TPosicaoCheque::ColunaMes:
        if (M.ColunaMes <= M.ColunaDia) return u"Dia deve ser antes do mês do cheque."_s;
        break;
    case TPosicaoCheque::ColunaAno:
        if (M.ColunaAno <= M.ColunaMes) return u"Mês deve ser antes do ano do cheque."_s;
        break;
    case TPosicaoCheque::LinhaBomPara:
        if (M.LinhaBomPara != 0 && M.LinhaBomPara <= M.LinhaLocalData)
            return u"Bom Para deve ser após Local/Data do cheque."_s;
        break;
    }
    return {};
}

void RenumeraCamposDataSet(TCvClientDataSet& Campos, int PkSalvo) {
    if (!Campos.Active() || Campos.EmEdicao()) return;
    Campos.DisableControls();
    std::vector<TOrdemCampoRemessa> campos;
    // All rows are read before any is written: the new orders depend on the whole list, and the
    // rows must arrive in ORDEM order for the renumbering to work.
    for (Campos.First(); !Campos.Eof(); Campos.Next())
        campos.push_back({Campos.PegaPk(), Campos.FieldByName(u"ORDEM")->AsInteger()});
    RenumeraCamposRemessa(campos, PkSalvo);
    // Rows are found again by key, not by position, because posting a new ORDEM may move a row
    // when the dataset is sorted by it. Rows whose order is unchanged are not edited.
    for (const TOrdemCampoRemessa& c : campos)
        if (Campos.Locate(u"PK"_s, c.Pk) && Campos.FieldByName(u"ORDEM")->AsInteger() != c.Ordem) {
            Campos.Edit();
            Campos.FieldByName(u"ORDEM")->SetAsInteger(c.Ordem);
            Campos.Post();
        }
    Campos.Locate(u"PK"_s, PkSalvo);
    Campos.EnableControls();
}
