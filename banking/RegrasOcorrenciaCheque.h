#pragma once
// The life of a received cheque as a small state machine over its dated occurrences: which status
// may be added where, which occurrence may be deleted, and the fixed texts of the statuses that
// the refusals name. Plain C++ over an occurrence list; the forms only show the messages.
#include "platform/core/DateTime.h"

#include <QString>
#include <vector>

// The status of a received cheque (key and code of STATUSCHEQUE); 12 is a note, never a state.
enum TStatusCheque : int {
    scEntrada = 1,
    scRecebimentoCaixa = 2,
    scSangriaCaixa = 3,
    scDescontoAntecipado = 4,
    scDevolDescAntecipado = 5,
    scPagamentoTerceiro = 6,
    scDevolucaoTerceiro = 7,
    scDepositado = 8,
    scPrimeiraDevolucao = 9,
    scReapresentacao = 10,
    scSegundaDevolucao = 11,
    scContato = 12,
    scEmCobranca = 13,
    scDevolucaoCobranca = 14,
    scProtestado = 15,
    scCompensado = 16,
    scVendido = 17,
    scRecebAlternativo = 18,
    scPerda = 19,
};

// The fixed text of a status; empty for any value outside 1 to 19.
void NomeStatusCheque(int Status, QString& Texto);
QString NomeStatusCheque(int Status);

// One occurrence of the cheque as the rules see it. `Alterando` marks the occurrence being
// changed: the rules ignore it.
struct TOcorrenciaCheque {
    TDateTime Data = DataVazia;
    int Pk = 0;
    int Ocorrencia = 0;
    int FkContaCorrenteDeposito = 0;
    bool Alterando = false;
};

// The occurrence list of one cheque, kept in order of date then key (of two occurrences of one
// day the one with the higher key is the later). Each check answers the refusal's message, or an
// empty text when the occurrence is accepted.
class TRegrasOcorrenciaCheque {
public:
    TRegrasOcorrenciaCheque() = default;
    explicit TRegrasOcorrenciaCheque(std::vector<TOcorrenciaCheque> Lista);

    void Limpa() { lista_.clear(); }
    void Adiciona(const TOcorrenciaCheque& o);
    const std::vector<TOcorrenciaCheque>& Lista() const { return lista_; }
    // Marks the occurrence of key Pk as the one being changed (and no other).
    void MarcaAlterando(int Pk);

    // The six rules for a new or changed occurrence of status Status, key Pk, date Data.
    QString ValidaOcorrencia(int Status, int Pk, TDateTime Data) const;
    // The deletion rule for the occurrence of status Status, key Pk, date Data.
    QString PodeExcluirOcorrencia(int Status, int Pk, TDateTime Data) const;
    // The deposit account of the last occurrence of Status in the list (0 when there is none).
    int ContaDeposito(int Status) const;
    // Whether some occurrence of Status (not being changed) is in the list.
    bool Existe(int Status) const;

private:
    std::vector<TOcorrenciaCheque> lista_;
};
