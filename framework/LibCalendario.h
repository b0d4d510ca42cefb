#pragma once
// Business days: weekends by flag, holidays of a company (kind 0) or of an entity (kind 1).
// The holidays of one key are fetched a year at a time and answered from memory afterwards, so a
// day-by-day search costs one request per key and year instead of one per candidate day. Each
// question first reads the version of the holiday register: a holiday saved, changed or deleted
// since (on this station or another) drops what was read, so the answer is the register's as it is.
#include "platform/core/DateTime.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

// Where the holidays come from (the server's holiday tables, a fake in tests).
class TFornecedorFeriados {
public:
    virtual ~TFornecedorFeriados() = default;
    // Every holiday (whole dates) of the key in the year; kind 0 company, 1 entity.
    virtual std::vector<TDateTime> FeriadosDoAno(uint8_t TipoFeriado, int PkReferencia, int Ano) = 0;
    // The version of the holiday register, which every save and deletion of a holiday changes;
    // none when the source cannot tell (its holidays are then kept as read).
    virtual std::optional<int64_t> VersaoFeriados() { return std::nullopt; }
};

// The answer to the question about a non-business day.
enum class TEscolhaDiaUtil { Prorroga, Mantem, Antecipa };

class TCalendario {
public:
    // PkEmpresa is the selected company, used by ProximoDiaUtilEmpresa.
    explicit TCalendario(TFornecedorFeriados& Fornecedor, int PkEmpresa = 0);

    // Searches give up after this many days with the message of ESemDiaUtil.
    static constexpr int LimiteBusca = 3660;

    void DefineEmpresa(int PkEmpresa) { empresa_ = PkEmpresa; }
    int Empresa() const { return empresa_; }

    // Kind 0 company holiday, kind 1 entity holiday, any other kind never a holiday.
    bool EhFeriado(int PkReferencia, uint8_t TipoFeriado, TDateTime Data);
    // Monday to Friday, or Saturday/Sunday when flagged "S", and not a holiday. Weekend days that are
    // not business days are answered without looking at the holidays.
    bool EhDiaUtil(TDateTime Data, QStringView SabadoUtil, QStringView DomingoUtil, int PkReferencia,
                   uint8_t TipoFeriado);
    // Data itself when it is a business day, else the nearest one after (before) it.
    void ProximoDiaUtil(TDateTime& Data, QStringView SabadoUtil, QStringView DomingoUtil, int PkReferencia,
                        uint8_t TipoFeriado);
    void DiaUtilAnterior(TDateTime& Data, QStringView SabadoUtil, QStringView DomingoUtil, int PkReferencia,
                         uint8_t TipoFeriado);
    // ProximoDiaUtil with weekends not business days, the selected company and kind 0.
    TDateTime ProximoDiaUtilEmpresa(TDateTime Data);

    // The question for a non-business day ("A data: dd/mm/yyyy é um Domingo."), empty when Data is
    // a business day.
    QString TextoAjustaDiaUtil(TDateTime Data, QStringView SabadoUtil, QStringView DomingoUtil,
                               int PkReferencia, uint8_t TipoFeriado);
    // Asks Pergunta (the dialog of the forms: "&Prorroga", "&Mantém", "&Antecipa") about a
    // non-business day and applies the answer. Returns whether the question was asked.
    bool AjustaDiaUtil(TDateTime& Data, QStringView SabadoUtil, QStringView DomingoUtil, int PkReferencia,
                       uint8_t TipoFeriado, const std::function<TEscolhaDiaUtil(const QString&)>& Pergunta);

    // Requests made to the provider so far (one per kind, key and year).
    int PedidosFeriados() const { return pedidos_; }
    // Holiday questions answered so far (a request each if asked day by day).
    int64_t ConsultasFeriados() const { return consultas_; }
    // Forgets the holidays read.
    void Esquece() { anos_.clear(); }

private:
    // The holidays read are dropped when the register's version changed since they were read; a
    // question that asks others (a search day by day) reads the version once, when it first needs
    // a holiday.
    class TPergunta {
    public:
        explicit TPergunta(TCalendario& c);
        ~TPergunta() { --c_.nivel_; }
        TPergunta(const TPergunta&) = delete;
        TPergunta& operator=(const TPergunta&) = delete;

    private:
        TCalendario& c_;
    };
    bool FeriadoLido(int PkReferencia, uint8_t TipoFeriado, TDateTime Data);
    bool DiaUtil(TDateTime Data, QStringView SabadoUtil, QStringView DomingoUtil, int PkReferencia,
                 uint8_t TipoFeriado);
    void Move(TDateTime& Data, int Passo, QStringView SabadoUtil, QStringView DomingoUtil, int PkReferencia,
              uint8_t TipoFeriado);
    TFornecedorFeriados& fornecedor_;
    int empresa_ = 0;
    int pedidos_ = 0;
    int64_t consultas_ = 0;
    std::map<std::tuple<uint8_t, int, int>, std::set<int>> anos_;
    std::optional<int64_t> versao_;
    int nivel_ = 0;
    bool versaoPendente_ = false;
};

// A search that met no business day (a calendar whose every day is closed).
QString MensagemSemDiaUtil(TDateTime Inicio);
