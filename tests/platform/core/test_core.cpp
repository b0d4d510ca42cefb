/*
 * Checks the core value types and text helpers: dates as serial day numbers, the two-digit year
 * window, fixed-point money, Windows-1252 text, INI files and password hashes. Tables of inputs
 * and expected results drive several of the tests, with the input streamed into the message so
 * that a failing row can be told. The INI tests write raw bytes, work through TIniFile and compare
 * the bytes on disk again, so line ends and encoding count as much as values. The year window and
 * the day counter are shared by the whole process, so the tests that touch them set them back or
 * zero them.
 */
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/JanelaAnoDoisDigitos.h"
#include "platform/core/Exceptions.h"
#include "platform/core/IniFile.h"
#include "platform/core/TextCodec.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Day 0 is 1899-12-30, so 1900-01-01 is 2. Each pair is checked in both directions, and plain
// equality on doubles is right here because whole day numbers are held exactly.
TEST(DateTime, SerialNumbersOfKnownDates) {
    struct Case { int y, m, d; double serial; } const cases[] = {
        {1899, 12, 30, 0}, {1899, 12, 31, 1}, {1900, 1, 1, 2}, {2000, 1, 1, 36526},
        {1997, 10, 7, 35710}, {2025, 2, 22, 45710}, {2024, 2, 29, 45351},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << '-' << c.m << '-' << c.d;
        int y, m, d;
        DecodeDate(c.serial, y, m, d);
        EXPECT_EQ(QDate(y, m, d), QDate(c.y, c.m, c.d));
    }
}

// The same kind of bad date is reported in two ways: TryEncodeDate returns false, EncodeDate
// throws EConvertError.
TEST(DateTime, InvalidDatesAndTwoDigitYears) {
    TDateTime d;
    EXPECT_FALSE(TryEncodeDate(2023, 2, 29, d));
    EXPECT_FALSE(TryEncodeDate(2024, 13, 1, d));
    EXPECT_THROW(EncodeDate(2024, 4, 31), EConvertError);
}

// The window puts a two-digit year no more than 70 years before the current year and under 30
// after it: its edges for two current years, and years that are not of two digits kept.
TEST(DateTime, JanelaDoAnoDeDoisDigitos) {
    // With 2026 as the current year, 55 becomes 2055, which is 29 years ahead; 56 would be 30
    // ahead, so it falls back to 1956, exactly 70 years behind. In 2030 the same edge lies between
    // 59 and 60.
    struct Caso {
        int atual, digitado, esperado;
    } const casos[] = {
        {2026, 55, 2055}, {2026, 56, 1956}, {2026, 0, 2000}, {2026, 26, 2026}, {2026, 69, 1969},
        {2026, 70, 1970}, {2026, 99, 1999}, {2030, 59, 2059}, {2030, 60, 1960}, {2030, 0, 2000},
        {2030, 99, 1999}, {2026, 2024, 2024}, {2026, 100, 100},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(ExpandeAnoDoisDigitos(c.digitado, c.atual), c.esperado) << c.atual << ' ' << c.digitado;
        // The one-argument form takes its current year from this process-wide setting, and must
        // agree with the form that is given the year.
        FixaAnoAtualJanela(c.atual);
        EXPECT_EQ(AnoAtualJanela(), c.atual);
        EXPECT_EQ(ExpandeAnoDoisDigitos(c.digitado), c.esperado) << c.atual << ' ' << c.digitado;
    }
    // Zero drops the fixed year and the window follows the clock again. Without this the last
    // row's 2026 would stay in force for later tests.
    FixaAnoAtualJanela(0);
    EXPECT_EQ(AnoAtualJanela(), QDate::currentDate().year());
}

// The clock's year is read once for the local day and again when the clock leaves it: a day of
// 2026-12-31 that ends at the next midnight, then the first day of 2027; a clock set back.
namespace {
// Counts the calls to DiaDeTeste, which is how the test sees whether the clock used the day it
// holds or asked for a new one.
int consultasDoDia = 0;
// The integer division drops the seconds into the day: 90000 seconds after the start gives one
// whole day, so the result is 2027 with bounds 86400 and 172800 after that start. The division
// truncates toward zero, so the moment passed in must not lie before 2026-12-31.
TAnoDoRelogio::TDia DiaDeTeste(qint64 agora) {
    ++consultasDoDia;
    constexpr qint64 Dia = 86400;
    constexpr qint64 InicioDe31Dez2026 = 1798675200; // 2026-12-31 00:00 UTC
    const qint64 inicio = InicioDe31Dez2026 + ((agora - InicioDe31Dez2026) / Dia) * Dia;
    return {inicio >= InicioDe31Dez2026 + Dia ? 2027 : 2026, inicio, inicio + Dia};
}
} // namespace

TEST(DateTime, AnoDoRelogioLidoUmaVezPorDia) {
    constexpr qint64 Meia31Dez = 1798675200;
    TAnoDoRelogio relogio;
    consultasDoDia = 0;
    EXPECT_EQ(relogio.Ano(Meia31Dez + 10, &DiaDeTeste), 2026);
    // Steps through the day at scattered seconds; none of these calls may ask for the day again,
    // as the count of 1 below confirms.
    for (qint64 s = 11; s < 86400; s += 997)
        EXPECT_EQ(relogio.Ano(Meia31Dez + s, &DiaDeTeste), 2026);
    EXPECT_EQ(relogio.Ano(Meia31Dez + 86399, &DiaDeTeste), 2026);
    EXPECT_EQ(consultasDoDia, 1);
    // The end of a day is not part of it: second 86399 was still answered from the held day, while
    // 86400 forces the second query. Second 90000 is inside the new day and adds none.
    EXPECT_EQ(relogio.Ano(Meia31Dez + 86400, &DiaDeTeste), 2027);
    EXPECT_EQ(relogio.Ano(Meia31Dez + 90000, &DiaDeTeste), 2027);
    EXPECT_EQ(consultasDoDia, 2);
    // A moment before the start of the held day must ask again too; checking only the end would
    // answer 2027 here.
    EXPECT_EQ(relogio.Ano(Meia31Dez + 5, &DiaDeTeste), 2026);
    EXPECT_EQ(consultasDoDia, 3);
    // the process's own clock gives the local date's year
    EXPECT_EQ(TAnoDoRelogio::DiaLocal(QDateTime::currentSecsSinceEpoch()).Ano, QDate::currentDate().year());
}

TEST(DateTime, TimeFractionAndWeekday) {
    // The day is the whole part and the time of day the fraction, so the two simply add.
    // Converting back has to give the exact millisecond although the fraction is not exact in
    // binary.
    const TDateTime t = EncodeDate(2024, 3, 5) + EncodeTime(18, 30, 15, 250);
    EXPECT_EQ(ToQDateTime(t), QDateTime(QDate(2024, 3, 5), QTime(18, 30, 15, 250)));
    EXPECT_DOUBLE_EQ(FromQDateTime(QDateTime(QDate(1899, 12, 30), QTime(12, 0))), 0.5);
    // The week is numbered from Sunday as 1 to Saturday as 7, unlike QDate, which starts with
    // Monday as 1.
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 3)), 1);  // a Sunday
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 9)), 7);  // a Saturday
    // A hair below midnight rounds into the next day, never to 24:00 of the same one.
    EXPECT_EQ(ToQDate(45000.0 - 1e-12), QDate(2023, 3, 15));
}

TEST(Currency, TextInBothMarks) {
    // Raw counts ten-thousandths, so 12.34 is 123400. When both marks appear the later one is the
    // decimal mark and the other is skipped without checking group sizes: "6000.000,00" is six
    // million. A fifth decimal is rounded, so 0,00005 gives 1 and 0,00004 gives 0.
    struct Case { const char* text; int64_t raw; } const cases[] = {
        {"12,34", 123400}, {"12.34", 123400}, {"1.234,56", 12345600}, {"1,234.56", 12345600},
        {"6000.000,00", 60000000000}, {"-152541,14", -1525411400}, {" 7 ", 70000}, {"0,00005", 1},
        {"0,00004", 0}, {"-0,5", -5000}, {"+3", 30000},
    };
    for (const Case& c : cases) {
        auto v = Currency::FromString(QString::fromUtf8(c.text));
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(v->Raw(), c.raw) << c.text;
    }
    // Text that is not wholly a number gives no value rather than the part that could be read:
    // "1,2x" does not become 1.2, and an exponent is not accepted.
    for (const char* bad : {"", "abc", "1,2x", "-", "1e5"})
        EXPECT_FALSE(Currency::FromString(QString::fromUtf8(bad)).has_value()) << bad;
}

TEST(Currency, FormattingAndRounding) {
    // 12.3450 at two decimals is exactly half way and goes away from zero, on both sides of zero.
    EXPECT_EQ(Currency::FromRaw(123450).ToString(QLatin1Char(','), 2), u"12,35"_s);
    EXPECT_EQ(Currency::FromRaw(-123450).ToString(QLatin1Char(','), 2), u"-12,35"_s);
    // Without arguments the mark is a point and trailing zeros of the four decimals are dropped,
    // as is the point itself for a whole amount.
    EXPECT_EQ(Currency::FromRaw(123400).ToString(), u"12.34"_s);
    EXPECT_EQ(Currency(5).ToString(), u"5"_s);
    // -0.0004 rounds to zero, and the minus sign must go with it.
    EXPECT_EQ(Currency::FromRaw(-4).ToString(QLatin1Char(','), 2), u"0,00"_s);
    EXPECT_EQ(Currency::FromRaw(1250).Rounded(2).Raw(), 1300);   // 0.125 -> 0.13
    EXPECT_EQ(Currency::FromRaw(-1250).Rounded(2).Raw(), -1300);
    EXPECT_EQ(Currency::FromDouble(0.1L + 0.2L).Raw(), 3000);
    // Halves are treated differently here than in text and in Rounded: 0.00005 gives 0 from a
    // double but 1 from a string.
    EXPECT_EQ(Currency::FromDouble(0.00005L).Raw(), 0);           // half to even
    EXPECT_EQ(Currency::FromDouble(0.00015L).Raw(), 2);
}

TEST(Currency, ExactArithmetic) {
    Currency total;
    // Ten additions of 0.1 as doubles do not give exactly 1; sums of whole ten-thousandths do.
    for (int i = 0; i < 10; ++i) total += Currency::FromRaw(1000);  // ten times 0.10
    EXPECT_EQ(total, Currency(1));
    // In raw units 15000 * 3333 / 10000 is 4999.5, and the half goes up to 5000.
    EXPECT_EQ((Currency::FromRaw(15000) * Currency::FromRaw(3333)).Raw(), 5000);  // 1.5 * 0.3333 = 0.49995 -> 0.5000
    EXPECT_EQ((Currency(10) / 3).Raw(), 33333);
    // 20000 / 3 is 6666.67 ten-thousandths, so the quotient is rounded, not cut off.
    EXPECT_EQ((Currency(2) / Currency(3)).Raw(), 6667);
    EXPECT_THROW(Currency(1) / 0, EConvertError);
    EXPECT_LT(Currency(-1), Currency::FromRaw(1));
}

TEST(TextCodec, Windows1252RoundTrip) {
    const QString text = u"Ação € ç"_s;
    const QByteArray bytes = ToWindows1252(text);
    EXPECT_EQ(bytes, QByteArray("A\xE7\xE3o \x80 \xE7"));
    EXPECT_EQ(FromWindows1252(bytes), text);
    // Starts as the opposite of the expected answer, so the check below also proves that the call
    // writes the flag.
    bool utf8 = true;
    // In UTF-8 the byte E7 must be followed by continuation bytes, and E3 is not one, so the text
    // falls back to Windows-1252.
    EXPECT_EQ(DecodeUtf8OrWindows1252(bytes, &utf8), text);
    EXPECT_FALSE(utf8);
    // The byte order mark is consumed: it does not show up as a first character of the text.
    EXPECT_EQ(DecodeUtf8OrWindows1252(QByteArray("\xEF\xBB\xBF") + text.toUtf8(), &utf8), text);
    EXPECT_TRUE(utf8);
}

// Every byte reads as the code page publishes it: ASCII and 0xA0-0xFF as the same code point,
// 0x80-0x9F as the page's own letters and signs.
TEST(TextCodec, Windows1252EveryByte) {
    // Indexed by byte minus 0x80. A 0 marks a byte the page leaves undefined: 0x81, 0x8D, 0x8F,
    // 0x90 and 0x9D.
    const char16_t especiais[32] = {u'\u20AC', 0,        u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
                                    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', 0,        u'\u017D', 0,
                                    0,        u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
                                    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', 0,        u'\u017E', u'\u0178'};
    QByteArray todos;
    for (int b = 0; b < 256; ++b)
        todos.append(char(b));
    const QString lido = FromWindows1252(todos);
    // Has to stop the test on failure, because the loops below index the text by byte value.
    ASSERT_EQ(lido.size(), 256);
    for (int b = 0; b < 256; ++b) {
        const bool especial = b >= 0x80 && b < 0xA0;
        // the five bytes the page leaves undefined: one character each, whatever it is
        if (especial && especiais[b - 0x80] == 0) continue;
        EXPECT_EQ(lido[b].unicode(), especial ? especiais[b - 0x80] : char16_t(b)) << b;
    }
    // each byte alone reads as it reads amid the others
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(FromWindows1252(todos.mid(b, 1)), lido.mid(b, 1)) << b;
    EXPECT_EQ(FromWindows1252(QByteArray()), QString());
    EXPECT_EQ(FromWindows1252(QByteArray("RETORNO \xC7\xC3O \x80 10,00")), u"RETORNO ÇÃO € 10,00"_s);
}

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(u"Lumetra.ini"_s); }
    // WriteOnly empties an existing file, and the file is closed on return, so a TIniFile made
    // afterwards sees all the bytes. ASSERT_TRUE is allowed only in a function returning void and
    // leaves just this helper, not the test; read() returns a value and so uses EXPECT_TRUE.
    void write(const QByteArray& bytes) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read() {
        QFile f(path());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
};

// A run of writes inside BeginUpdate/EndUpdate reaches the file once, whole, at the last EndUpdate.
TEST_F(IniFileTest, WritesOfAnUpdateAreSavedAtItsEnd) {
    write("[Server]\r\nPort=211\r\n");
    TIniFile ini(path());
    ini.BeginUpdate();
    ini.WriteString(u"Server", u"Name", u"srv01"_s);
    // Updates nest: the inner EndUpdate must leave the file untouched, and only the one that
    // matches the first BeginUpdate saves.
    ini.BeginUpdate();
    ini.WriteInteger(u"Login", u"Tentativas", 3);
    ini.EndUpdate();
    EXPECT_EQ(read(), QByteArray("[Server]\r\nPort=211\r\n"));
    ini.EndUpdate();
    EXPECT_EQ(read(), QByteArray("[Server]\r\nPort=211\r\nName=srv01\r\n[Login]\r\nTentativas=3\r\n"));
    EXPECT_EQ(TIniFile(path()).ReadInteger(u"login", u"tentativas"), 3);
}

TEST_F(IniFileTest, WindowsSemanticsOnRead) {
    write("; comment\r\n[Server]\r\n Name = srv01 \r\nPort=211\r\nBad=x1\r\nQuoted=\"a b\"\r\n\r\n[Login]\r\nUsuario=ANA\r\n");
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString(u"SERVER", u"name"), u"srv01"_s);
    EXPECT_EQ(ini.ReadInteger(u"server", u"Port", 0), 211);
    // "x1" is not a number, so the caller's default comes back instead of 0 or an error.
    EXPECT_EQ(ini.ReadInteger(u"server", u"Bad", 7), 7);
    EXPECT_EQ(ini.ReadString(u"Server", u"Quoted"), u"a b"_s);
    EXPECT_EQ(ini.ReadString(u"Nada", u"x", u"def"_s), u"def"_s);
    EXPECT_EQ(ini.ReadSections(), QStringList({u"Server"_s, u"Login"_s}));
    // Name, Port, Bad and Quoted; the blank line that ends the section is not counted.
    EXPECT_EQ(ini.ReadSection(u"server").size(), 4);
    EXPECT_TRUE(ini.ValueExists(u"login", u"USUARIO"));
}

TEST_F(IniFileTest, WritesKeepOrderCommentsAndLineEnds) {
    write("; comment\r\n[Server]\r\nName=a\r\n\r\n[Login]\r\nUsuario=ANA\r\n");
    TIniFile ini(path());
    // A new key goes after the section's last key and before the blank line that follows it. The
    // existing key below changes in place and keeps the file's spelling "Name", though it is
    // written as "name".
    ini.WriteString(u"server", u"Port", u"211"_s);
    ini.WriteString(u"SERVER", u"name", u"b"_s);
    ini.WriteBool(u"Novo", u"Flag", true);
    EXPECT_EQ(read(), QByteArray("; comment\r\n[Server]\r\nName=b\r\nPort=211\r\n\r\n[Login]\r\nUsuario=ANA\r\n[Novo]\r\nFlag=1\r\n"));
    ini.DeleteKey(u"Server", u"Port");
    ini.EraseSection(u"login");
    // A second object reads the file while the first still lives: outside BeginUpdate the changes
    // are on disk as soon as each call returns.
    TIniFile again(path());
    EXPECT_FALSE(again.ValueExists(u"Server", u"Port"));
    EXPECT_FALSE(again.SectionExists(u"Login"));
    EXPECT_TRUE(again.ReadBool(u"novo", u"flag"));
}

TEST_F(IniFileTest, AccentedSectionsInBothEncodings) {
    // Windows-1252 file: stays Windows-1252 after a write.
    write("[Atualiza\xE7\xE3o]\nPath=/srv/atualiza\xE7\xE3o\n");
    {
        TIniFile ini(path());
        EXPECT_FALSE(ini.IsUtf8());
        // Case is ignored for accented letters as well, which a comparison limited to ASCII would
        // miss.
        EXPECT_EQ(ini.ReadString(u"ATUALIZAÇÃO", u"path"), u"/srv/atualização"_s);
        ini.WriteString(u"Atualização", u"Versao", u"São"_s);
    }
    EXPECT_EQ(read(), QByteArray("[Atualiza\xE7\xE3o]\nPath=/srv/atualiza\xE7\xE3o\nVersao=S\xE3o\n"));
    // A new file is UTF-8.
    QFile::remove(path());
    {
        TIniFile ini(path());
        ini.WriteString(u"Atualização", u"Path", u"ç"_s);
    }
    EXPECT_EQ(read(), QString::fromUtf8("[Atualização]\nPath=ç\n").toUtf8());
    EXPECT_EQ(TIniFile(path()).ReadString(u"atualização", u"PATH"), u"ç"_s);
}

TEST_F(IniFileTest, ReadOnlyFileRefusesWrites) {
    write("[Server]\nName=a\n");
    // The file stays readable, so opening it succeeds and it is the write that must throw.
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    TIniFile ini(path());
    EXPECT_THROW(ini.WriteString(u"Server", u"Name", u"b"_s), EIniFileException);
    EXPECT_EQ(TIniFile(path()).ReadString(u"Server", u"Name"), u"a"_s);
}

#include "platform/core/PasswordHash.h"

// The same password gives different hashes, so two hashes can't be compared to each other; a
// password is checked through VerifyPassword, which ignores letter case.
TEST(PasswordHash, CaseInsensitiveAndSalted) {
    const QByteArray h1 = HashPassword(u"Segredo1");
    const QByteArray h2 = HashPassword(u"Segredo1");
    EXPECT_NE(h1, h2);  // salted
    EXPECT_FALSE(h1.contains("Segredo1"));
    EXPECT_TRUE(VerifyPassword(h1, u"SEGREDO1"));
    EXPECT_TRUE(VerifyPassword(h1, u"segredo1"));
    EXPECT_FALSE(VerifyPassword(h1, u"segredo2"));
    EXPECT_FALSE(VerifyPassword(QByteArray(), u""));
}
