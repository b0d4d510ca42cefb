/*
 * Reads a bank statement in OFX or OFC form, SGML or XML, into header fields and a list of
 * transactions. The bytes are decoded to text and scanned once, tag by tag, each value being the
 * text between its tag and the next one, so closing tags of simple values are not needed. Results
 * gather in a local record and reach the object only when the whole text has been accepted. An
 * unreadable date or amount, or a transaction cut off by the end of the data, throws, and the data
 * entry point then empties the object before passing the exception on.
 */
#include "banking/ACBrOFX.h"

#include "platform/core/Exceptions.h"
#include "platform/core/TextCodec.h"

#include <QFile>
#include <QStringView>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Tag names are matched without regard to case, so "<stmttrn>" opens a transaction too.
bool Eh(QStringView tag, QLatin1StringView nome) {
    return tag.compare(nome, Qt::CaseInsensitive) == 0;
}

// Only ASCII digits count: ValorOFX subtracts '0' from the code unit, which would give nonsense
// for the digits of other scripts that QChar::isDigit accepts.
bool Digito(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// XML files escape these; SGML files may too.
QString DecodificaEntidades(QStringView v) {
    if (!v.contains(QLatin1Char('&'))) return v.toString();
    QString s = v.toString();
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&apos;"), QLatin1String("'"));
    // The ampersand must come last: "&amp;lt;" stands for the text "&lt;", and replacing it first
    // would turn that into "<".
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

// An amount with "." or "," as decimal mark: with both, the last one is the decimal mark and the
// other groups thousands ("6000.000,00", "1,234.56"); one mark written more than once groups
// thousands ("1.234.567"); a single mark is the decimal mark. Beyond 4 decimals, halves to even.
std::optional<Currency> ValorOFX(QStringView s) {
    s = s.trimmed();
    bool negativo = false;
    if (!s.isEmpty() && (s.front() == QLatin1Char('-') || s.front() == QLatin1Char('+'))) {
        negativo = s.front() == QLatin1Char('-');
        s = s.mid(1).trimmed();
    }
    if (s.isEmpty()) return std::nullopt;
    const qsizetype pontos = s.count(QLatin1Char('.'));
    const qsizetype virgulas = s.count(QLatin1Char(','));
    // Stays -1 when there is no mark or one kind is repeated; every digit then belongs to the
    // integer part.
    qsizetype decimal = -1;
    if (pontos > 0 && virgulas > 0)
        decimal = std::max(s.lastIndexOf(QLatin1Char('.')), s.lastIndexOf(QLatin1Char(',')));
    else if (pontos == 1)
        decimal = s.indexOf(QLatin1Char('.'));
    else if (virgulas == 1)
        decimal = s.indexOf(QLatin1Char(','));
    int64_t inteiro = 0;
    int64_t fracao = 0;
    int casas = 0;
    int quinta = -1;           // the first digit beyond four decimals
    bool restoNaoZero = false; // any non-zero digit after it
    bool algum = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (i == decimal) continue;
        if (!Digito(c)) {
            if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && (decimal < 0 || i < decimal)) continue;
            return std::nullopt;
        }
        algum = true;
        const int d = c.unicode() - '0';
        if (decimal >= 0 && i > decimal) {
            if (casas < 4) {
                fracao = fracao * 10 + d;
                ++casas;
            } else if (quinta < 0) {
                quinta = d;
            } else if (d != 0) {
                restoNaoZero = true;
            }
        } else {
            if (inteiro > 99999999999999LL) return std::nullopt;
            inteiro = inteiro * 10 + d;
        }
    }
    // A sign or mark with no digit, such as "-,", is refused rather than read as zero.
    if (!algum) return std::nullopt;
    // Pads the fraction to four places, the unit of the raw value: "1.5" collects 5 with one place
    // and becomes 5000.
    while (casas < 4) {
        fracao *= 10;
        ++casas;
    }
    int64_t raw = inteiro * Currency::Scale + fracao;
    // Rounds the magnitude before the sign is applied, so debits and credits round alike.
    // "0.00015" gives raw 1 with a fifth digit of 5 and goes up to 2; "0.00025" is exactly half
    // above an even 2 and stays; "0.000251" is past the half and becomes 3.
    if (quinta > 5 || (quinta == 5 && (restoNaoZero || (raw & 1) != 0))) ++raw;
    return Currency::FromRaw(negativo ? -raw : raw);
}

// yyyymmdd, then anything (time, "[-3:BRT]"); also yyyy-mm-dd. A date one digit short
// ("2024011", "2024315") is read as yyyymmd when the two month digits make a month, else yyyymdd.
std::optional<TDateTime> DataOFX(QStringView v) {
    v = v.trimmed();
    TDateTime d = 0;
    auto tenta = [&d](int ano, int mes, int dia) { return TryEncodeDate(ano, mes, dia, d); };
    // The dashed form is settled here, with no fallback: its digit run is only four long and the
    // code below would refuse it.
    if (v.size() >= 10 && v[4] == QLatin1Char('-') && v[7] == QLatin1Char('-')) {
        if (tenta(v.mid(0, 4).toInt(), v.mid(5, 2).toInt(), v.mid(8, 2).toInt())) return d;
        return std::nullopt;
    }
    qsizetype n = 0;
    while (n < v.size() && Digito(v[n]))
        ++n;
    if (n < 7) return std::nullopt;
    const int ano = v.mid(0, 4).toInt();
    if (n >= 8 && tenta(ano, v.mid(4, 2).toInt(), v.mid(6, 2).toInt())) return d;
    // The two-digit month is tried first, so "2024111" is 1 November, not 11 January; "2024315"
    // fails here, as there is no month 31, and becomes 15 March below.
    if (tenta(ano, v.mid(4, 2).toInt(), v.mid(6, 1).toInt())) return d;
    if (tenta(ano, v.mid(4, 1).toInt(), v.mid(5, 2).toInt())) return d;
    return std::nullopt;
}

// Pads a numeric bank code to three digits and drops surplus leading zeros, so "1" gives "001" and
// "0341" gives "341". Text, an empty value or a number outside 0 to 999 comes back unchanged.
QString CodigoBanco(const QString& v) {
    bool ok = false;
    const int n = v.toInt(&ok);
    if (ok && n >= 0 && n <= 999 && !v.isEmpty()) return u"%1"_s.arg(n, 3, 10, QLatin1Char('0'));
    return v;
}

QString Erro(const QString& detalhe) {
    return u"Arquivo OFX inválido: "_s + detalhe;
}

// Holds what Le has read until the whole text is accepted. The flags tell a tag that was absent,
// which leaves the object's field as it was, from one present but empty, which overwrites it. The
// period needs no flag because Le clears it at the start.
struct Leitura {
    QString bankCode, organisation, branchCode, accountNumber, accountKind, periodStart, periodEnd,
        ledgerBalance;
    bool temBankCode = false, temOrganisation = false, temBranch = false, temAccount = false, temKind = false,
         temLedger = false;
    std::vector<std::unique_ptr<TOFXItem>> items;
};

} // namespace

TACBrOFX::TACBrOFX(QObject* owner) : QObject(owner) {}

TACBrOFX::~TACBrOFX() = default;

// Drops the transactions only; the account, balance and period fields are left to the callers.
void TACBrOFX::Clear() {
    items_.clear();
}

// A missing or unopenable file throws here, outside the cleanup of ReadStatementData: items and
// period are already empty by then, but the account and balance fields keep their earlier values.
bool TACBrOFX::ReadStatement() {
    Clear();
    PeriodStart.clear();
    PeriodEnd.clear();
    QFile f(FileOFX);
    if (FileOFX.isEmpty() || !f.exists()) throw Exception(u"Arquivo não encontrado!"_s);
    if (!f.open(QIODevice::ReadOnly)) throw Exception(u"Arquivo não encontrado!"_s);
    return ReadStatementData(f.readAll());
}

bool TACBrOFX::ReadStatementData(const QByteArray& dados) {
    try {
        return Le(dados);
    } catch (...) {
        // A statement read halfway would reconcile against the wrong lines: nothing stays.
        Clear();
        BankCode.clear();
        Organisation.clear();
        BranchCode.clear();
        AccountNumber.clear();
        AccountKind.clear();
        PeriodStart.clear();
        PeriodEnd.clear();
        LedgerBalance.clear();
        throw;
    }
}

bool TACBrOFX::Le(const QByteArray& dados) {
    Clear();
    PeriodStart.clear();
    PeriodEnd.clear();
    // The CHARSET line of the header is often wrong: the bytes decide.
    const QString texto = DecodeUtf8OrWindows1252(dados);
    // The tags and values below are views into texto, which must therefore stay alive and
    // unchanged during the scan.
    const QStringView t(texto);

    Leitura r;
    bool dentro = false;
    // Points to the open transaction, or null between transactions. The item belongs to r.items;
    // growth of that vector moves the owning pointers, not the items, so this one stays valid.
    TOFXItem* atual = nullptr;
    QString memo;
    bool saldoDisponivel = false; // inside <AVAILBAL>: its amount is not the ledger balance
    int numeroTransacao = 0;

    // Finishes the open transaction, and does nothing without one, so several closing tags in a
    // row are harmless. The work waits until here because it needs fields that may come in any
    // order: a missing document number is taken from the transaction id up to a backslash, and a
    // memo containing "REC" with an amount of zero or more makes the entry a credit, even if its
    // type said debit.
    auto fechaTransacao = [&]() {
        if (!atual) return;
        if (atual->DocumentNumber.isEmpty()) {
            const qsizetype barra = atual->TransactionId.indexOf(QLatin1Char('\\'));
            atual->DocumentNumber = barra < 0 ? atual->TransactionId : atual->TransactionId.left(barra);
        }
        if (atual->Memo.toUpper().contains(QLatin1String("REC")) && atual->Amount >= Currency())
            atual->EntryType = u"C"_s;
        atual = nullptr;
    };

    auto data = [&](QStringView valor, const char* campo) -> TDateTime {
        const std::optional<TDateTime> d = DataOFX(valor);
        if (!d)
            throw Exception(Erro(
                u"data \"%1\" de %2 não é uma data válida."_s.arg(valor, QLatin1String(campo))));
        return *d;
    };

    const qsizetype n = t.size();
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype lt = t.indexOf(QLatin1Char('<'), pos);
        if (lt < 0) break;
        const qsizetype gt = t.indexOf(QLatin1Char('>'), lt + 1);
        if (gt < 0) break;
        // A value ends at the next tag or at the end of the text, which is what lets SGML files
        // omit closing tags.
        qsizetype proximo = t.indexOf(QLatin1Char('<'), gt + 1);
        if (proximo < 0) proximo = n;
        pos = proximo;
        QStringView tag = t.mid(lt + 1, gt - lt - 1).trimmed();
        if (tag.isEmpty() || tag.front() == QLatin1Char('?') || tag.front() == QLatin1Char('!')) continue;
        // Cuts off attributes, so a root written as "<OFX xmlns=...>" is still recognised.
        const qsizetype espaco = tag.indexOf(QLatin1Char(' '));
        if (espaco > 0) tag = tag.left(espaco);
        const bool fecha = tag.front() == QLatin1Char('/');
        if (fecha) tag = tag.mid(1);
        const QStringView valorBruto = t.mid(gt + 1, proximo - gt - 1).trimmed();

        // Everything ahead of the root element, such as the SGML header lines, is passed over.
        if (!dentro) {
            if (!fecha && (Eh(tag, QLatin1StringView("OFX")) || Eh(tag, QLatin1StringView("OFC"))))
                dentro = true;
            continue;
        }

        if (fecha) {
            // A transaction whose closing tag was left out ends with the list or the statement.
            if (Eh(tag, QLatin1StringView("STMTTRN")) || Eh(tag, QLatin1StringView("BANKTRANLIST")) ||
                Eh(tag, QLatin1StringView("STMTRS")) || Eh(tag, QLatin1StringView("OFX")) ||
                Eh(tag, QLatin1StringView("OFC")))
                fechaTransacao();
            else if (Eh(tag, QLatin1StringView("AVAILBAL")))
                saldoDisponivel = false;
            continue;
        }

        // Without this the branch for open transactions would swallow the balance tags. After
        // closing, control goes on to the header tags below, which handle the same tag.
        if (atual && (Eh(tag, QLatin1StringView("LEDGERBAL")) || Eh(tag, QLatin1StringView("AVAILBAL")) ||
                      Eh(tag, QLatin1StringView("LEDGER"))))
            fechaTransacao(); // the balances follow the transaction list

        if (Eh(tag, QLatin1StringView("STMTTRN"))) {
            fechaTransacao(); // a previous transaction without its closing tag
            r.items.push_back(std::make_unique<TOFXItem>());
            atual = r.items.back().get();
            memo.clear();
            ++numeroTransacao;
            continue;
        }

        if (atual) {
            if (Eh(tag, QLatin1StringView("TRNTYPE"))) {
                // Types not listed leave the entry type alone; the sign of the amount can still
                // make it a debit.
                const QString tipo = valorBruto.toString().toUpper();
                if (tipo == QLatin1String("0") || tipo == QLatin1String("CREDIT") ||
                    tipo == QLatin1String("DEP") || tipo == QLatin1String("XFER"))
                    atual->EntryType = u"C"_s;
                else if (tipo == QLatin1String("1") || tipo == QLatin1String("DEBIT"))
                    atual->EntryType = u"D"_s;
                else if (tipo == QLatin1String("CHECK"))
                    atual->EntryType = u"OTHER"_s;
            } else if (Eh(tag, QLatin1StringView("DTPOSTED"))) {
                if (!valorBruto.isEmpty()) atual->PostedDate = data(valorBruto, "DTPOSTED");
            } else if (Eh(tag, QLatin1StringView("FITID"))) {
                atual->TransactionId = DecodificaEntidades(valorBruto);
            } else if (Eh(tag, QLatin1StringView("CHKNUM")) || Eh(tag, QLatin1StringView("CHECKNUM"))) {
                atual->DocumentNumber = DecodificaEntidades(valorBruto);
            } else if (Eh(tag, QLatin1StringView("MEMO"))) {
                // Repeated memo tags are joined, so "PIX" and then "JOAO" give "PIX, JOAO".
                if (!valorBruto.isEmpty()) {
                    if (!memo.isEmpty()) memo += u", "_s;
                    memo += DecodificaEntidades(valorBruto);
                    atual->Memo = memo.trimmed();
                }
            } else if (Eh(tag, QLatin1StringView("TRNAMT"))) {
                const std::optional<Currency> v = ValorOFX(valorBruto);
                // An empty amount also ends here, unlike an empty date, which is skipped.
                if (!v)
                    throw Exception(Erro(u"valor \"%1\" da transação %2 não é um número."_s
                                             .arg(valorBruto)
                                             .arg(numeroTransacao)));
                atual->Amount = *v;
                // A negative amount overrides the type read so far, so a transfer first set to "C"
                // becomes "D". A positive amount does not turn a debit into a credit.
                if (*v < Currency() && atual->EntryType != QLatin1String("D"))
                    atual->EntryType = u"D"_s;
            } else if (Eh(tag, QLatin1StringView("NAME"))) {
                atual->PayeeName = DecodificaEntidades(valorBruto);
            }
            // Account tags inside a transaction (the other side of a transfer) are not the statement's.
            continue;
        }

        if (Eh(tag, QLatin1StringView("BANKID"))) {
            r.bankCode = CodigoBanco(valorBruto.toString());
            r.temBankCode = true;
        } else if (Eh(tag, QLatin1StringView("ORG"))) {
            r.organisation = DecodificaEntidades(valorBruto);
            r.temOrganisation = true;
        } else if (Eh(tag, QLatin1StringView("BRANCHID"))) {
            r.branchCode = valorBruto.toString();
            r.temBranch = true;
        } else if (Eh(tag, QLatin1StringView("ACCTID"))) {
            r.accountNumber = valorBruto.toString();
            r.temAccount = true;
        } else if (Eh(tag, QLatin1StringView("ACCTTYPE"))) {
            r.accountKind = valorBruto.toString();
            r.temKind = true;
        } else if (Eh(tag, QLatin1StringView("DTSTART"))) {
            if (!valorBruto.isEmpty())
                r.periodStart = ToQDate(data(valorBruto, "DTSTART")).toString(u"dd/MM/yyyy"_s);
        } else if (Eh(tag, QLatin1StringView("DTEND"))) {
            if (!valorBruto.isEmpty())
                r.periodEnd = ToQDate(data(valorBruto, "DTEND")).toString(u"dd/MM/yyyy"_s);
        } else if (Eh(tag, QLatin1StringView("AVAILBAL"))) {
            saldoDisponivel = true;
        } else if (Eh(tag, QLatin1StringView("LEDGERBAL"))) {
            // Also ends an available balance that had no closing tag, so that the BALAMT that
            // follows is taken as the ledger's.
            saldoDisponivel = false;
        } else if (Eh(tag, QLatin1StringView("LEDGER")) ||
                   (Eh(tag, QLatin1StringView("BALAMT")) && !saldoDisponivel)) {
            // Kept as the text of the file; unlike transaction amounts, it is not checked to be a
            // number.
            r.ledgerBalance = valorBruto.toString();
            r.temLedger = true;
        }
    }

    // Without an OFX or OFC root this is not a statement: the result is false, not an exception,
    // with no items and an empty period.
    if (!dentro) return false;
    // Still open at the end of the data means the text was cut short; accepting it could keep a
    // transaction without its amount.
    if (atual)
        throw Exception(
            Erro(u"a transação %1 não termina (falta </STMTTRN>)."_s.arg(numeroTransacao)));

    // No check that rejects the statement comes after this point, so the object takes the new
    // values together.
    if (r.temBankCode) BankCode = r.bankCode;
    if (r.temOrganisation) Organisation = r.organisation;
    if (r.temBranch) BranchCode = r.branchCode;
    if (r.temAccount) AccountNumber = r.accountNumber;
    if (r.temKind) AccountKind = r.accountKind;
    if (r.temLedger) LedgerBalance = r.ledgerBalance;
    PeriodStart = r.periodStart;
    PeriodEnd = r.periodEnd;
    items_ = std::move(r.items);
    return true;
}
