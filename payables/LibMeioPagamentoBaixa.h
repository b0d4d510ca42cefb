#pragma once
// The means of payment of a settlement of receivables, kept in the settlement's nested datasets:
// a received cheque (kind 2) with its status history, or a card sale (kinds 3 and 4) with the
// administrator's transfer instalments. The register and the simplified settlement of receivables
// both keep them with these rules. No widgets: keys, the administrator's terms and the business
// days come from the caller.
#include "payables/AritmeticaTitulos.h"
#include "platform/core/DateTime.h"

#include <QString>
#include <functional>

class TCalendario;
class TClientDataSet;

// The administrator's terms for a card type and instalment count.
struct TTermosAdministradora {
    int Dias = 0;
    TTaxa Taxa = 0;
};

class TMeioPagamentoBaixa {
public:
    TClientDataSet* Baixa = nullptr; // header: kind, date, total, account, history
    TClientDataSet* Cheque = nullptr;
    TClientDataSet* HistoricoCheque = nullptr;
    TClientDataSet* Cartao = nullptr;
    TClientDataSet* ParcelasCartao = nullptr;
    std::function<int64_t(const QString& Generator)> LeGenerator;
    // Days and rate of an administrator for a credit ('C') or debit ('D') sale in N instalments.
    std::function<TTermosAdministradora(int Administradora, QChar Tipo, int Parcelas)> TermosAdministradora;
    TCalendario* Calendario = nullptr;
    int Empresa = 0;
    // The header's date and amount columns, and the column of the cheque and card rows that holds
    // the header's key (a settlement's by default; an entity credit names its own).
    QString CampoData = QString::fromUtf16(u"DATABAIXA");
    QString CampoValor = QString::fromUtf16(u"VALORPAGOBAIXA");
    QString CampoVinculo = QString::fromUtf16(u"FK_BAIXAPAGARRECEBER");
    // The cheque's good-for date and emitter follow the header each time (else only while empty).
    bool RepoeDadosCheque = false;

    int Tipo() const;
    // The records of the header's kind: a cheque with its "Entrada" row, a card sale, or none.
    // EntidadeLinha: the current paid row's entity, the default emitter.
    void AjustaMeioPagamento(int EntidadeLinha);
    // Cheque or card data follow the header (kind 2, 3 or 4).
    void AtualizaMeioPagamento(const QString& NomeCliente);
    // Emission and good-for dates, value, emitter name of the cheque being edited.
    void PreencheCheque(const QString& NomeCliente);
    // Type, date, rate, days and value of the card sale being edited; the transfer instalments
    // rebuilt. A count of 1 cannot be split by the administrator.
    void PreencheCartao();
    // The cheque received into the header's account is deposited there: its status-8 row (kept
    // or added) names the account. The change log position before it is kept for a rollback.
    void RegistraDepositoCheque();
    void DesfazDepositoCheque();
    // The deposit that the header's former account ContaAnterior received goes when the header no
    // longer names an account: the cheque is back to its "Entrada" row. Only a cheque whose
    // history holds nothing but its entry and that one deposit (nothing happened to it since).
    void RetiraDepositoCheque(int ContaAnterior);
    static void ApagaTodosRegistros(TClientDataSet* ds);

private:
    bool ChequeEmEdicao() const;
    bool CartaoEmEdicao() const;
    bool preenchendo_ = false;
    bool temPonto_ = false;
    int pkDeposito_ = 0;
    bool depositoNovo_ = false;
    int contaAnterior_ = 0;
    TDateTime dataAnterior_ = DataVazia;
};
