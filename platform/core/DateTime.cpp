/*
 * Converts between day-count doubles, calendar fields and Qt's date types, and places two-digit
 * years in a sliding window. Dates pass through the Julian day, shifted by that of 30/12/1899;
 * times are a fraction of 86400000 milliseconds. The window needs the current year, which comes
 * from a fixed value when one is set and otherwise from a per-thread cache of the local day.
 */
#include "platform/core/DateTime.h"

#include "platform/core/Exceptions.h"
#include "platform/core/JanelaAnoDoisDigitos.h"

#include <algorithm>
#include <atomic>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
constexpr qint64 JulianDayOfDataVazia = 2415019;  // QDate(1899, 12, 30).toJulianDay()
constexpr double MsPerDay = 86400000.0;
// 0 means that the year follows the clock. Relaxed access is enough because no other data depends
// on this value.
std::atomic<int> anoAtualFixo{0};
}  // namespace

int TAnoDoRelogio::Ano(qint64 agora, Consulta consulta) {
    // The zone is consulted again only when the instant leaves the cached day, in either
    // direction, so a clock set back is noticed too.
    if (dia_.Ano == 0 || agora < dia_.Inicio || agora >= dia_.Fim) {
        dia_ = consulta(agora);
        // a day whose midnight the zone skips still holds the instant it was read at
        dia_.Inicio = std::min(dia_.Inicio, agora);
        // With both bounds widened, the instant just read lies inside the range and the next call
        // at the same second uses the cache.
        dia_.Fim = std::max(dia_.Fim, agora + 1);
    }
    return dia_.Ano;
}

TAnoDoRelogio::TDia TAnoDoRelogio::DiaLocal(qint64 agora) {
    const QDate hoje = QDateTime::fromSecsSinceEpoch(agora).date();
    // The end is the next local midnight and not the start plus 24 hours, because a day with a
    // clock change is shorter or longer.
    return {hoje.year(), QDateTime(hoje, QTime(0, 0)).toSecsSinceEpoch(),
            QDateTime(hoje.addDays(1), QTime(0, 0)).toSecsSinceEpoch()};
}

int AnoAtualJanela() {
    const int fixo = anoAtualFixo.load(std::memory_order_relaxed);
    if (fixo > 0) return fixo;
    // one per thread: the server's connections read dates on threads of their own
    thread_local TAnoDoRelogio relogio;
    return relogio.Ano(QDateTime::currentSecsSinceEpoch(), &TAnoDoRelogio::DiaLocal);
}

void FixaAnoAtualJanela(int ano) { anoAtualFixo.store(ano > 0 ? ano : 0, std::memory_order_relaxed); }

int ExpandeAnoDoisDigitos(int ano, int anoAtual) {
    // Only 0 to 99 counts as a two-digit year; anything else is returned as it came.
    if (ano < 0 || ano >= 100) return ano;
    // the first year of the window, and the year of its century that is not before it
    const int inicio = anoAtual - JanelaAnoDoisDigitos;
    const int seculo = inicio - inicio % 100;
    // The result lies between inicio and inicio + 99. If inicio were 1975, seculo would be 1900:
    // 80 gives 1980, while 74 gives 1974, before the window, and so 2074.
    return seculo + ano < inicio ? seculo + 100 + ano : seculo + ano;
}

int ExpandeAnoDoisDigitos(int ano) { return ExpandeAnoDoisDigitos(ano, AnoAtualJanela()); }

bool IsLeapYear(int year) { return (year % 4 == 0) && (year % 100 != 0 || year % 400 == 0); }

int DaysInAMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Guards the table index; 0 days means that no day of such a month is valid.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
    // On failure result is left untouched, so callers must look at the return value first.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
        return false;
    // 31/12/1899 gives 1 and 29/12/1899 gives -1.
    result = double(QDate(year, month, day).toJulianDay() - JulianDayOfDataVazia);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime d;
    if (!TryEncodeDate(year, month, day, d)) throw EConvertError(u"Data inválida."_s);
    return d;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
    // The parts are not range-checked. 18:00 gives 64800000 / 86400000 = 0.75.
    return (((hour * 60.0 + min) * 60.0 + sec) * 1000.0 + msec) / MsPerDay;
}

TDateTime DateOf(TDateTime value) { return std::trunc(value); }

// The sign belongs to the day alone: -1.25 has the time 0.25, which is 06:00.
TDateTime TimeOf(TDateTime value) { return std::fabs(value - std::trunc(value)); }

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
    const QDate d = ToQDate(value);
    year = d.year();
    month = d.month();
    day = d.day();
}

void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec) {
    qint64 ms = std::llround(TimeOf(value) * MsPerDay);
    // A fraction just under 1 can round up to a full day, which would decode as hour 24.
    if (ms >= qint64(MsPerDay)) ms = qint64(MsPerDay) - 1;
    msec = int(ms % 1000);
    ms /= 1000;
    sec = int(ms % 60);
    ms /= 60;
    min = int(ms % 60);
    hour = int(ms / 60);
}

// Qt counts Monday 1 to Sunday 7: Sunday gives 7 % 7 + 1 = 1 and Saturday 6 + 1 = 7.
int DayOfWeek(TDateTime value) { return ToQDate(value).dayOfWeek() % 7 + 1; }

QDate ToQDate(TDateTime value) {
    // A time stamp a hair below midnight belongs to the next day once rounded to milliseconds.
    const double whole = std::trunc(value);
    qint64 days = qint64(whole);
    if (std::llround(TimeOf(value) * MsPerDay) >= qint64(MsPerDay)) days += value < 0 ? -1 : 1;
    return QDate::fromJulianDay(days + JulianDayOfDataVazia);
}

TDateTime FromQDate(const QDate& date) {
    // An invalid date becomes the empty date instead of an error.
    if (!date.isValid()) return DataVazia;
    return double(date.toJulianDay() - JulianDayOfDataVazia);
}

QTime ToQTime(TDateTime value) {
    int h, m, s, ms;
    DecodeTime(value, h, m, s, ms);
    return QTime(h, m, s, ms);
}

QDateTime ToQDateTime(TDateTime value) { return QDateTime(ToQDate(value), ToQTime(value)); }

TDateTime FromQDateTime(const QDateTime& dt) {
    if (!dt.isValid()) return DataVazia;
    const QTime t = dt.time();
    return FromQDate(dt.date()) + EncodeTime(t.hour(), t.minute(), t.second(), t.msec());
}

TDateTime Date() { return FromQDate(QDate::currentDate()); }
// The clock is read once, so the date and the time belong to the same instant even around
// midnight.
TDateTime Now() { return FromQDateTime(QDateTime::currentDateTime()); }
TDateTime Time() { return TimeOf(Now()); }
