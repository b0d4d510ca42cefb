/*
 * Decides whether a date is a business day and moves a closed date to the nearest open one.
 * Weekends are judged first from the flags, and only then are holidays looked up, in sets of day
 * numbers cached by kind, key and year. A public question opens a TPergunta guard; the outermost
 * one asks for the register's version to be checked at the first lookup, and a changed version
 * empties the cache. The private lookups rely on a guard already being open.
 */
#include "framework/LibCalendario.h"

#include "platform/core/Exceptions.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Drops the time of day, so 45000.75 matches a holiday stored as 45000.
int Dia(TDateTime Data) {
    return int(std::floor(Data));
}

QString DataTexto(TDateTime Data) {
    return ToQDate(Data).toString(u"dd/MM/yyyy"_s);
}

bool Marcado(QStringView Flag) {
    return Flag == u"S";
}

} // namespace

QString MensagemSemDiaUtil(TDateTime Inicio) {
    return u"Não existe dia útil nos 10 anos a partir de "_s + DataTexto(Inicio) + u"."_s;
}

TCalendario::TCalendario(TFornecedorFeriados& Fornecedor, int PkEmpresa)
    : fornecedor_(Fornecedor), empresa_(PkEmpresa) {}

TCalendario::TPergunta::TPergunta(TCalendario& c) : c_(c) {
    // Only the outermost guard arms the version check, so a search over thirty days reads the
    // version at most once. The destructor lowers nivel_ even when an exception passes, which lets
    // the next question arm it again.
    if (c_.nivel_++ == 0) c_.versaoPendente_ = true;
}

bool TCalendario::EhFeriado(int PkReferencia, uint8_t TipoFeriado, TDateTime Data) {
    if (TipoFeriado != 0 && TipoFeriado != 1) return false;
    TPergunta pergunta(*this);
    return FeriadoLido(PkReferencia, TipoFeriado, Data);
}

bool TCalendario::FeriadoLido(int PkReferencia, uint8_t TipoFeriado, TDateTime Data) {
    if (TipoFeriado != 0 && TipoFeriado != 1) return false;
    // the register's version, read once in the question and only when a holiday matters to it
    if (versaoPendente_) {
        versaoPendente_ = false;
        const std::optional<int64_t> versao = fornecedor_.VersaoFeriados();
        if (versao) {
            if (versao != versao_) anos_.clear();
            versao_ = versao;
        }
    }
    ++consultas_;
    int ano, mes, dia;
    DecodeDate(Data, ano, mes, dia);
    const auto chave = std::make_tuple(TipoFeriado, PkReferencia, ano);
    auto it = anos_.find(chave);
    if (it == anos_.end()) {
        std::set<int> dias;
        for (TDateTime f : fornecedor_.FeriadosDoAno(TipoFeriado, PkReferencia, ano))
            dias.insert(Dia(f));
        ++pedidos_;
        // A year without holidays is stored as an empty set, so it too is fetched once; a search
        // from 31 December into 1 January can fetch two years. If the provider throws, nothing is
        // stored and the next lookup asks again.
        it = anos_.emplace(chave, std::move(dias)).first;
    }
    return it->second.count(Dia(Data)) != 0;
}

bool TCalendario::EhDiaUtil(TDateTime Data, QStringView SabadoUtil, QStringView DomingoUtil, int PkReferencia,
                            uint8_t TipoFeriado) {
    const int semana = DayOfWeek(Data);
    if (semana == 1 && !Marcado(DomingoUtil)) return false;
    if (semana == 7 && !Marcado(SabadoUtil)) return false;
    TPergunta pergunta(*this);
    return !FeriadoLido(PkReferencia, TipoFeriado, Data);
}

// The test of EhDiaUtil without the guard, for Move, which holds one for the whole search.
bool TCalendario::DiaUtil(TDateTime Data, QStringView SabadoUtil, QStringView DomingoUtil, int PkReferencia,
                          uint8_t TipoFeriado) {
    const int semana = DayOfWeek(Data);
    if (semana == 1 && !Marcado(DomingoUtil)) return false;
    if (semana == 7 && !Marcado(SabadoUtil)) return false;
    return !FeriadoLido(PkReferencia, TipoFeriado, Data);
}

void TCalendario::Move(TDateTime& Data, int Passo, QStringView SabadoUtil, QStringView DomingoUtil,
                       int PkReferencia, uint8_t TipoFeriado) {
    TPergunta pergunta(*this);
    TDateTime d = Data;
    // The starting day is a candidate too, so up to 3661 days are tried. Data changes only on
    // success and otherwise still holds the start, which the message names.
    for (int i = 0; i <= LimiteBusca; ++i) {
        if (DiaUtil(d, SabadoUtil, DomingoUtil, PkReferencia, TipoFeriado)) {
            Data = d;
            return;
        }
        d += Passo;
    }
    throw Exception(MensagemSemDiaUtil(Data));
}

void TCalendario::ProximoDiaUtil(TDateTime& Data, QStringView SabadoUtil, QStringView DomingoUtil,
                                 int PkReferencia, uint8_t TipoFeriado) {
    Move(Data, 1, SabadoUtil, DomingoUtil, PkReferencia, TipoFeriado);
}

void TCalendario::DiaUtilAnterior(TDateTime& Data, QStringView SabadoUtil, QStringView DomingoUtil,
                                  int PkReferencia, uint8_t TipoFeriado) {
    Move(Data, -1, SabadoUtil, DomingoUtil, PkReferencia, TipoFeriado);
}

TDateTime TCalendario::ProximoDiaUtilEmpresa(TDateTime Data) {
    ProximoDiaUtil(Data, u"N", u"N", empresa_, 0);
    return Data;
}

QString TCalendario::TextoAjustaDiaUtil(TDateTime Data, QStringView SabadoUtil, QStringView DomingoUtil,
                                        int PkReferencia, uint8_t TipoFeriado) {
    TPergunta pergunta(*this);
    const int semana = DayOfWeek(Data);
    QString motivo;
    if (semana == 1 && !Marcado(DomingoUtil))
        motivo = u"Domingo."_s;
    else if (semana == 7 && !Marcado(SabadoUtil))
        motivo = u"Sábado."_s;
    else if (FeriadoLido(PkReferencia, TipoFeriado, Data))
        motivo = u"Feriado."_s;
    if (motivo.isEmpty()) return {};
    return u"A data: "_s + DataTexto(Data) + u" é um "_s + motivo;
}

bool TCalendario::AjustaDiaUtil(TDateTime& Data, QStringView SabadoUtil, QStringView DomingoUtil,
                                int PkReferencia, uint8_t TipoFeriado,
                                const std::function<TEscolhaDiaUtil(const QString&)>& Pergunta) {
    TPergunta pergunta(*this);
    const QString texto = TextoAjustaDiaUtil(Data, SabadoUtil, DomingoUtil, PkReferencia, TipoFeriado);
    if (texto.isEmpty()) return false;
    // An empty Pergunta counts as Mantem: the date stays and the result is still true.
    switch (Pergunta ? Pergunta(texto) : TEscolhaDiaUtil::Mantem) {
    case TEscolhaDiaUtil::Prorroga: {
        // Data is known to be closed, so the search starts a day later. From Sunday the 5th, with
        // both flags "N" and no holidays, this gives Monday the 6th, while Antecipa starts at
        // Saturday the 4th and gives Friday the 3rd.
        TDateTime d = Data + 1;
        ProximoDiaUtil(d, SabadoUtil, DomingoUtil, PkReferencia, TipoFeriado);
        Data = d;
        break;
    }
    case TEscolhaDiaUtil::Antecipa: {
        TDateTime d = Data - 1;
        DiaUtilAnterior(d, SabadoUtil, DomingoUtil, PkReferencia, TipoFeriado);
        Data = d;
        break;
    }
    case TEscolhaDiaUtil::Mantem:
        break;
    }
    return true;
}
