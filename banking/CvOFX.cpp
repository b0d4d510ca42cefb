#include "banking/CvOFX.h"

#include "platform/core/Exceptions.h"
#include "platform/core/TextCodec.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringView>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

bool Digito(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool EspacoAscii(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The CHARSET line of the header is often wrong, and some banks write UTF-8 with a stray
// Windows-1252 byte here and there: valid UTF-8 sequences are UTF-8, every other byte is
// Windows-1252.
struct TTabela1252 {
    std::array<char16_t, 128> Alto;
    TTabela1252() {
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char c = char(b);
            const QString s = FromWindows1252(QByteArrayView(&c, 1));
            Alto[size_t(b - 0x80)] = s.isEmpty() ? char16_t(0xFFFD) : s[0].unicode();
        }
    }
};

char16_t De1252(unsigned char b) {
    static const TTabela1252 tabela;
    return tabela.Alto[b - 0x80];
}

bool Continuacao(unsigned char b, unsigned char minimo = 0x80, unsigned char maximo = 0xBF) {
    return b >= minimo && b <= maximo;
}

// Replaces Destino by the text of the bytes (its capacity is kept from call to call).
void Decodifica(const char* p, qsizetype n, QString& destino) {
    destino.resize(n); // a byte never gives more than one UTF-16 unit
    char16_t* d = reinterpret_cast<char16_t*>(destino.data());
    const auto* s = reinterpret_cast<const unsigned char*>(p);
    qsizetype i = 0, k = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            d[k++] = b;
            ++i;
            continue;
        }
        const qsizetype resto = n - i - 1;
        if (b >= 0xC2 && b <= 0xDF && resto >= 1 && Continuacao(s[i + 1])) {
            d[k++] = char16_t(((b & 0x1F) << 6) | (s[i + 1] & 0x3F));
            i += 2;
            continue;
        }
        if (b >= 0xE0 && b <= 0xEF && resto >= 2) {
            const unsigned char minimo = b == 0xE0 ? 0xA0 : 0x80, maximo = b == 0xED ? 0x9F : 0xBF;
            if (Continuacao(s[i + 1], minimo, maximo) && Continuacao(s[i + 2])) {
                d[k++] = char16_t(((b & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F));
                i += 3;
                continue;
            }
        }
        if (b >= 0xF0 && b <= 0xF4 && resto >= 3) {
            const unsigned char minimo = b == 0xF0 ? 0x90 : 0x80, maximo = b == 0xF4 ? 0x8F : 0xBF;
            if (Continuacao(s[i + 1], minimo, maximo) && Continuacao(s[i + 2]) && Continuacao(s[i + 3])) {
                const char32_t c = (char32_t(b & 0x07) << 18) | (char32_t(s[i + 1] & 0x3F) << 12) |
                                   (char32_t(s[i + 2] & 0x3F) << 6) | char32_t(s[i + 3] & 0x3F);
                d[k++] = QChar::highSurrogate(c);
                d[k++] = QChar::lowSurrogate(c);
                i += 4;
                continue;
            }
        }
        d[k++] = De1252(b);
        ++i;
    }
    destino.resize(k);
}

// One entity at the head of S ("&amp;", "&#195;", "&#xC1;"): its text and its length, or
// nothing when S does not start with a known or well-formed one.
std::optional<std::pair<char32_t, qsizetype>> Entidade(QStringView s) {
    static constexpr struct {
        QLatin1StringView nome;
        char32_t c;
    } nomeadas[] = {{QLatin1StringView("&lt;"), '<'},
                    {QLatin1StringView("&gt;"), '>'},
                    {QLatin1StringView("&quot;"), '"'},
                    {QLatin1StringView("&apos;"), '\''},
                    {QLatin1StringView("&amp;"), '&'}};
    for (const auto& e : nomeadas)
        if (s.startsWith(e.nome)) return std::make_pair(e.c, e.nome.size());
    if (s.size() < 4 || s[1] != QLatin1Char('#')) return std::nullopt;
    const bool hexa = s[2] == QLatin1Char('x') || s[2] == QLatin1Char('X');
    qsizetype i = hexa ? 3 : 2;
    const qsizetype inicio = i;
    char32_t c = 0;
    for (; i < s.size() && i - inicio <= 8; ++i) {
        const char16_t u = s[i].unicode();
        int v = -1;
        if (u >= '0' && u <= '9')
            v = u - '0';
        else if (hexa && u >= 'a' && u <= 'f')
            v = u - 'a' + 10;
        else if (hexa && u >= 'A' && u <= 'F')
            v = u - 'A' + 10;
        if (v < 0) break;
        c = c * (hexa ? 16 : 10) + char32_t(v);
    }
    if (i == inicio || i >= s.size() || s[i] != QLatin1Char(';')) return std::nullopt;
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    return std::make_pair(c, i + 1);
}

// XML files escape these; SGML files may too. Named and numeric references alike.
QString DecodificaEntidades(QStringView v) {
    if (!v.contains(QLatin1Char('&'))) return v.toString();
    QString s;
    s.reserve(v.size());
    qsizetype i = 0;
    while (i < v.size()) {
        if (v[i] == QLatin1Char('&')) {
            if (const auto e = Entidade(v.mid(i))) {
                s += QStringView(QChar::fromUcs4(e->first));
                i += e->second;
                continue;
            }
        }
        s += v[i++];
    }
    return s;
}

// An amount with "." or "," as decimal mark: with both, the last one is the decimal mark and the
// other groups thousands ("6000.000,00", "1,234.56"); one mark written more than once groups
// thousands ("1.234.567"); a single mark is the decimal mark. Beyond 4 decimals, halves to even.
std::optional<Currency> ValorOFX(QStringView s) {
    s = s.trimmed();
    // Caixa writes its daily balance lines ("SALDO DIA") with blanks and a lone decimal mark for
    // an amount: no money moved.
    if (s == QLatin1StringView(".") || s == QLatin1StringView(",")) return Currency();
    bool negativo = false;
    if (!s.isEmpty() && (s.front() == QLatin1Char('-') || s.front() == QLatin1Char('+'))) {
        negativo = s.front() == QLatin1Char('-');
        s = s.mid(1).trimmed();
    }
    if (s.isEmpty()) return std::nullopt;
    const qsizetype pontos = s.count(QLatin1Char('.'));
    const qsizetype virgulas = s.count(QLatin1Char(','));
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
            // the amount in ten-thousandths, one more for the rounding, must fit the money type
            if (inteiro > (INT64_MAX / Currency::Scale - 1 - d) / 10) return std::nullopt;
            inteiro = inteiro * 10 + d;
        }
    }
    if (!algum) return std::nullopt;
    while (casas < 4) {
        fracao *= 10;
        ++casas;
    }
    int64_t raw = inteiro * Currency::Scale + fracao;
    if (quinta > 5 || (quinta == 5 && (restoNaoZero || (raw & 1) != 0))) ++raw;
    return Currency::FromRaw(negativo ? -raw : raw);
}

// yyyymmdd, then anything (time, "[-3:BRT]"); also yyyy-mm-dd. A date one digit short
// ("2025011", "2025315") is read as yyyymmd when the two month digits make a month, else yyyymdd.
// A day or month that does not exist is an error, never read as another date.
std::optional<TDateTime> DataOFX(QStringView v) {
    v = v.trimmed();
    TDateTime d = 0;
    auto tenta = [&d](int ano, int mes, int dia) { return TryEncodeDate(ano, mes, dia, d); };
    if (v.size() >= 10 && v[4] == QLatin1Char('-') && v[7] == QLatin1Char('-')) {
        if (tenta(v.mid(0, 4).toInt(), v.mid(5, 2).toInt(), v.mid(8, 2).toInt())) return d;
        return std::nullopt;
    }
    qsizetype n = 0;
    while (n < v.size() && Digito(v[n]))
        ++n;
    if (n < 7) return std::nullopt;
    const int ano = v.mid(0, 4).toInt();
    if (n >= 8) {
        if (tenta(ano, v.mid(4, 2).toInt(), v.mid(6, 2).toInt())) return d;
        return std::nullopt;
    }
    if (tenta(ano, v.mid(4, 2).toInt(), v.mid(6, 1).toInt())) return d;
    if (tenta(ano, v.mid(4, 1).toInt(), v.mid(5, 2).toInt())) return d;
    return std::nullopt;
}

QString CodigoBanco(const QString& v) {
    bool ok = false;
    const int n = v.toInt(&ok);
    if (ok && n >= 0 && n <= 999 && !v.isEmpty()) return u"%1"_s.arg(n, 3, 10, QLatin1Char('0'));
    return v;
}

// A statement saved as UTF-16 (with its byte-order mark, or recognised by the zero byte of each
// ASCII character) is read as the same text in UTF-8; any other file stays as it is.
QByteArray SemUtf16(const QByteArray& dados) {
    const auto* b = reinterpret_cast<const unsigned char*>(dados.constData());
    const qsizetype n = dados.size();
    std::optional<QStringDecoder::Encoding> codificacao;
    qsizetype inicio = 0;
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        codificacao = QStringDecoder::Utf16LE;
        inicio = 2;
    } else if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        codificacao = QStringDecoder::Utf16BE;
        inicio = 2;
    } else if (n >= 8) {
        // plain text has no zero byte: in UTF-16 every ASCII character has one, always on the
        // same side of the pair
        qsizetype pares = 0, zeroPar = 0, zeroImpar = 0;
        for (qsizetype i = 0; i + 1 < std::min<qsizetype>(n, 1024); i += 2, ++pares) {
            zeroPar += b[i] == 0;
            zeroImpar += b[i + 1] == 0;
        }
        if (zeroImpar * 4 >= pares * 3 && zeroPar * 10 < pares) codificacao = QStringDecoder::Utf16LE;
        else if (zeroPar * 4 >= pares * 3 && zeroImpar * 10 < pares) codificacao = QStringDecoder::Utf16BE;
    }
    if (!codificacao) return dados;
    QStringDecoder decodificador(*codificacao);
    const QString texto = decodificador.decode(QByteArrayView(dados).sliced(inicio));
    return texto.toUtf8();
}

QString Erro(const QString& detalhe) {
    return u"Arquivo OFX inválido: "_s + detalhe;
}

enum class Tag {
    Outra,
    OFX,
    OFC,
    STMTRS,
    CCSTMTRS,
    BANKTRANLIST,
    STMTTRN,
    LEDGERBAL,
    AVAILBAL,
    LEDGER,
    BALAMT,
    TRNTYPE,
    DTPOSTED,
    FITID,
    CHKNUM,
    CHECKNUM,
    MEMO,
    TRNAMT,
    NAME,
    BANKID,
    ORG,
    BRANCHID,
    ACCTID,
    ACCTTYPE,
    DTSTART,
    DTEND,
};

constexpr struct {
    std::string_view nome;
    Tag tag;
} Tags[] = {
    {"OFX", Tag::OFX},
    {"OFC", Tag::OFC},
    {"STMTRS", Tag::STMTRS},
    {"CCSTMTRS", Tag::CCSTMTRS},
    {"BANKTRANLIST", Tag::BANKTRANLIST},
    {"STMTTRN", Tag::STMTTRN},
    {"LEDGERBAL", Tag::LEDGERBAL},
    {"AVAILBAL", Tag::AVAILBAL},
    {"LEDGER", Tag::LEDGER},
    {"BALAMT", Tag::BALAMT},
    {"TRNTYPE", Tag::TRNTYPE},
    {"DTPOSTED", Tag::DTPOSTED},
    {"FITID", Tag::FITID},
    {"CHKNUM", Tag::CHKNUM},
    {"CHECKNUM", Tag::CHECKNUM},
    {"MEMO", Tag::MEMO},
    {"TRNAMT", Tag::TRNAMT},
    {"NAME", Tag::NAME},
    {"BANKID", Tag::BANKID},
    {"ORG", Tag::ORG},
    {"BRANCHID", Tag::BRANCHID},
    {"ACCTID", Tag::ACCTID},
    {"ACCTTYPE", Tag::ACCTTYPE},
    {"DTSTART", Tag::DTSTART},
    {"DTEND", Tag::DTEND},
};

// The tag's name, in any letter case.
Tag Identifica(const char* p, qsizetype n) {
    if (n < 3 || n > 12) return Tag::Outra;
    char maiusculo[12];
    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        maiusculo[i] = c >= 'a' && c <= 'z' ? char(c - 32) : c;
    }
    const std::string_view nome(maiusculo, size_t(n));
    for (const auto& t : Tags)
        if (t.nome == nome) return t.tag;
    return Tag::Outra;
}

// The memo contains "REC" in any letter case (no other letter folds to R, E or C).
bool TemRec(QStringView memo) {
    const char16_t* c = memo.utf16();
    for (qsizetype i = 0; i + 2 < memo.size(); ++i)
        if ((c[i] | 0x20) == 'r' && (c[i + 1] | 0x20) == 'e' && (c[i + 2] | 0x20) == 'c') return true;
    return false;
}

// A file's transactions, counted ahead so that the items are laid out once.
qsizetype ContaTransacoes(const char* p, qsizetype n) {
    qsizetype total = 0;
    const char* fim = p + n;
    for (const char* c = p; c + 9 <= fim;) {
        const void* lt = std::memchr(c, '<', size_t(fim - c));
        if (!lt) break;
        c = static_cast<const char*>(lt) + 1;
        if (fim - c < 8) break;
        char nome[7];
        for (int i = 0; i < 7; ++i)
            nome[i] = c[i] >= 'a' && c[i] <= 'z' ? char(c[i] - 32) : c[i];
        if (std::memcmp(nome, "STMTTRN", 7) == 0 && c[7] == '>') ++total;
    }
    return total;
}

} // namespace

TCvOFX::TCvOFX(QObject* owner) : QObject(owner) {}

TCvOFX::~TCvOFX() = default;

void TCvOFX::Clear() {
    items_.clear();
    items_.shrink_to_fit();
    statements_.clear();
}

TOFXItem& TCvOFX::StatementItem(int statement, int index) const {
    const TOFXStatement& s = statements_.at(size_t(statement));
    if (index < 0 || index >= s.ItemCount) throw std::out_of_range("TCvOFX::StatementItem");
    return items_[size_t(s.FirstItem + index)];
}

void TCvOFX::LimpaCabecalho() {
    BankCode.clear();
    Organisation.clear();
    BranchCode.clear();
    AccountNumber.clear();
    AccountKind.clear();
    PeriodStart.clear();
    PeriodEnd.clear();
    LedgerBalance.clear();
}

bool TCvOFX::ReadStatement() {
    Clear();
    LimpaCabecalho();
    QFile f(FileOFX);
    if (FileOFX.isEmpty() || !f.exists()) throw Exception(u"Arquivo não encontrado!"_s);
    if (!f.open(QIODevice::ReadOnly)) throw Exception(u"Arquivo não encontrado!"_s);
    return ReadStatementData(f.readAll());
}

bool TCvOFX::ReadStatementData(const QByteArray& dados) {
    // Nothing of an earlier file may stay: a reconciliation against its account or its lines
    // would be wrong.
    Clear();
    LimpaCabecalho();
    try {
        return Le(SemUtf16(dados));
    } catch (...) {
        // A statement read halfway would reconcile against the wrong lines: nothing stays.
        Clear();
        LimpaCabecalho();
        throw;
    }
}

bool TCvOFX::Le(const QByteArray& dados) {
    const char* const t = dados.constData();
    const qsizetype n = dados.size();

    std::vector<TOFXItem> items;
    std::vector<TOFXStatement> extratos;
    QString organisation;
    bool dentro = false;
    // The statement being read: opened by <STMTRS>/<CCSTMTRS> (and then it must be closed), or
    // implicit, when account tags or transactions stand outside any statement aggregate.
    int extrato = -1;
    Tag extratoAberto = Tag::Outra; // the tag that opened it, Outra for an implicit one
    bool listaAberta = false;
    int atual = -1; // the open transaction
    QString memo;
    QString valor;                // the decoded value of the current tag, reused from tag to tag
    bool saldoDisponivel = false; // inside <AVAILBAL>: its amount is not the ledger balance
    int numeroTransacao = 0;

    // What the open transaction had: one with neither a date nor an amount is no statement line.
    bool temData = false, temValor = false;

    auto fechaTransacao = [&]() {
        if (atual < 0) return;
        if (!temData && !temValor)
            throw Exception(
                Erro(u"a transação %1 não tem data (DTPOSTED) nem valor (TRNAMT)."_s.arg(numeroTransacao)));
        TOFXItem& it = items[size_t(atual)];
        if (it.DocumentNumber.isEmpty()) {
            const qsizetype barra = it.TransactionId.indexOf(QLatin1Char('\\'));
            it.DocumentNumber = barra < 0 ? it.TransactionId : it.TransactionId.left(barra);
        }
        if (it.Amount >= Currency() && TemRec(it.Memo)) it.EntryType = u"C"_s;
        atual = -1;
    };

    auto extratoAtual = [&]() -> TOFXStatement& {
        if (extrato < 0) {
            extratos.emplace_back();
            extratos.back().FirstItem = int(items.size());
            extrato = int(extratos.size()) - 1;
            extratoAberto = Tag::Outra;
        }
        return extratos[size_t(extrato)];
    };

    auto data = [&](QStringView v, const char* campo) -> TDateTime {
        const std::optional<TDateTime> d = DataOFX(v);
        if (!d)
            throw Exception(Erro(u"data \"%1\" de %2 não é uma data válida."_s.arg(v, QLatin1String(campo))));
        return *d;
    };

    // A "<" starts a tag only when its ">" comes before any other "<": one inside a text
    // ("PAGTO <> ACORDO", "A<B") belongs to the text, and must not swallow the tag after it.
    // Each tag costs two searches: its ">", and the first "<" after its own, which the text runs
    // up to and where the next tag is looked for.
    const auto busca = [t, n](qsizetype de, char c) -> qsizetype { // de <= n
        const void* p = std::memchr(t + de, c, size_t(n - de));
        return p ? static_cast<const char*>(p) - t : n;
    };
    // The tag at or after the "<" at `de`: its "<" in tagLt (n: none), its ">" in tagGt (n: the
    // file ends first) and the first "<" after tagLt in seguinte.
    qsizetype tagLt = n, tagGt = n, seguinte = n;
    const auto proximaTag = [&](qsizetype de) {
        tagLt = de;
        if (tagLt >= n) return;
        tagGt = busca(tagLt + 1, '>');
        seguinte = busca(tagLt + 1, '<');
        if (tagGt >= n) return; // a tag cut at the end of the file
        while (seguinte < tagGt) { // another "<" before the ">": this one was text
            tagLt = seguinte;
            seguinte = busca(tagLt + 1, '<');
        }
    };

    proximaTag(busca(0, '<'));
    while (tagLt < n) {
        if (tagGt >= n) break; // a tag cut at the end of the file
        const qsizetype lt = tagLt, gt = tagGt;
        proximaTag(seguinte);
        const qsizetype proximo = tagLt;

        qsizetype ti = lt + 1, tf = gt;
        while (ti < tf && EspacoAscii(t[ti]))
            ++ti;
        while (tf > ti && EspacoAscii(t[tf - 1]))
            --tf;
        if (ti == tf || t[ti] == '?' || t[ti] == '!') continue;
        if (const void* espaco = std::memchr(t + ti, ' ', size_t(tf - ti)))
            tf = static_cast<const char*>(espaco) - t;
        const bool fecha = t[ti] == '/';
        if (fecha) ++ti;
        const Tag tag = Identifica(t + ti, tf - ti);
        if (tag == Tag::Outra) continue;

        if (!dentro) {
            if (!fecha && (tag == Tag::OFX || tag == Tag::OFC)) {
                dentro = true;
                items.reserve(size_t(ContaTransacoes(t + gt, n - gt)));
            }
            continue;
        }

        if (fecha) {
            switch (tag) {
            case Tag::STMTTRN:
            case Tag::OFX:
            case Tag::OFC:
                // A transaction whose closing tag was left out ends with the list or the statement.
                fechaTransacao();
                break;
            case Tag::BANKTRANLIST:
                fechaTransacao();
                listaAberta = false;
                break;
            case Tag::STMTRS:
            case Tag::CCSTMTRS:
                fechaTransacao();
                if (extrato >= 0 && extratoAberto == tag) {
                    extratos[size_t(extrato)].ItemCount =
                        int(items.size()) - extratos[size_t(extrato)].FirstItem;
                    extrato = -1;
                    listaAberta = false;
                }
                break;
            case Tag::AVAILBAL:
                saldoDisponivel = false;
                break;
            default:
                break;
            }
            continue;
        }

        if (tag == Tag::STMTRS || tag == Tag::CCSTMTRS) {
            fechaTransacao();
            if (extrato >= 0 && extratoAberto != Tag::Outra) continue; // nested: the same statement
            if (extrato >= 0 && extratos[size_t(extrato)].FirstItem == int(items.size())) {
                // Account tags without transactions before it (an OFC's <ACCTFROM>) are its own.
                extratoAberto = tag;
                continue;
            }
            if (extrato >= 0)
                extratos[size_t(extrato)].ItemCount = int(items.size()) - extratos[size_t(extrato)].FirstItem;
            extrato = -1;
            extratoAtual();
            extratoAberto = tag;
            saldoDisponivel = false;
            continue;
        }
        if (tag == Tag::BANKTRANLIST) {
            fechaTransacao();
            listaAberta = true;
            continue;
        }
        if (tag == Tag::OFX || tag == Tag::OFC) continue;

        if (atual >= 0 && (tag == Tag::LEDGERBAL || tag == Tag::AVAILBAL || tag == Tag::LEDGER))
            fechaTransacao(); // the balances follow the transaction list

        if (tag == Tag::STMTTRN) {
            fechaTransacao(); // a previous transaction without its closing tag
            extratoAtual();
            items.emplace_back();
            atual = int(items.size()) - 1;
            memo = QString();
            temData = temValor = false;
            ++numeroTransacao;
            continue;
        }

        // The tag's value: from the ">" to the next tag, without the blanks around it.
        qsizetype vi = gt + 1, vf = proximo;
        while (vi < vf && EspacoAscii(t[vi]))
            ++vi;
        while (vf > vi && EspacoAscii(t[vf - 1]))
            --vf;
        Decodifica(t + vi, vf - vi, valor);
        const QStringView v = QStringView(valor).trimmed();

        if (atual >= 0) {
            TOFXItem& it = items[size_t(atual)];
            switch (tag) {
            case Tag::TRNTYPE:
                if (v == QLatin1StringView("0") ||
                    v.compare(QLatin1StringView("CREDIT"), Qt::CaseInsensitive) == 0 ||
                    v.compare(QLatin1StringView("DEP"), Qt::CaseInsensitive) == 0 ||
                    v.compare(QLatin1StringView("XFER"), Qt::CaseInsensitive) == 0)
                    it.EntryType = u"C"_s;
                else if (v == QLatin1StringView("1") ||
                         v.compare(QLatin1StringView("DEBIT"), Qt::CaseInsensitive) == 0)
                    it.EntryType = u"D"_s;
                else if (v.compare(QLatin1StringView("CHECK"), Qt::CaseInsensitive) == 0)
                    it.EntryType = u"OTHER"_s;
                break;
            case Tag::DTPOSTED:
                if (!v.isEmpty()) {
                    it.PostedDate = data(v, "DTPOSTED");
                    temData = true;
                }
                break;
            case Tag::FITID:
                it.TransactionId = DecodificaEntidades(v);
                // OFX allows 255 characters, and the reconciliation keeps that many: a longer one
                // could not be kept whole, and a cut one could match another line's.
                if (it.TransactionId.size() > kTamanhoMaximoFitid)
                    throw Exception(
                        Erro(u"o identificador (FITID) da transação %1 tem mais de %2 caracteres."_s
                                 .arg(numeroTransacao)
                                 .arg(kTamanhoMaximoFitid)));
                break;
            case Tag::CHKNUM:
            case Tag::CHECKNUM:
                it.DocumentNumber = DecodificaEntidades(v);
                break;
            case Tag::MEMO:
                if (!v.isEmpty()) {
                    if (memo.isEmpty()) {
                        memo = DecodificaEntidades(v);
                    } else {
                        memo += u", "_s;
                        memo += DecodificaEntidades(v);
                    }
                    it.Memo = memo.trimmed();
                }
                break;
            case Tag::TRNAMT: {
                // Some banks leave the amount of a line that moved no money empty (the tag alone,
                // an empty element or blanks): 0,00, like a lone decimal mark. Being no amount,
                // it does not make the transaction one with a value.
                if (v.isEmpty()) {
                    it.Amount = Currency();
                    break;
                }
                const std::optional<Currency> c = ValorOFX(v);
                if (!c)
                    throw Exception(
                        Erro(u"valor \"%1\" da transação %2 não é um número."_s.arg(v).arg(numeroTransacao)));
                it.Amount = *c;
                temValor = true;
                if (*c < Currency() && it.EntryType != QLatin1String("D")) it.EntryType = u"D"_s;
                break;
            }
            case Tag::NAME:
                it.PayeeName = DecodificaEntidades(v);
                break;
            default:
                // Account tags inside a transaction (the other side of a transfer) are not the statement's.
                break;
            }
            continue;
        }

        switch (tag) {
        case Tag::ORG:
            organisation = DecodificaEntidades(v);
            break;
        case Tag::BANKID:
            extratoAtual().BankCode = CodigoBanco(v.toString());
            break;
        case Tag::BRANCHID:
            extratoAtual().BranchCode = v.toString();
            break;
        case Tag::ACCTID:
            extratoAtual().AccountNumber = v.toString();
            break;
        case Tag::ACCTTYPE:
            extratoAtual().AccountKind = v.toString();
            break;
        case Tag::DTSTART:
            if (!v.isEmpty())
                extratoAtual().PeriodStart = ToQDate(data(v, "DTSTART")).toString(u"dd/MM/yyyy"_s);
            break;
        case Tag::DTEND:
            if (!v.isEmpty()) extratoAtual().PeriodEnd = ToQDate(data(v, "DTEND")).toString(u"dd/MM/yyyy"_s);
            break;
        case Tag::AVAILBAL:
            saldoDisponivel = true;
            break;
        case Tag::LEDGERBAL:
            saldoDisponivel = false;
            break;
        case Tag::LEDGER:
            extratoAtual().LedgerBalance = v.toString();
            break;
        case Tag::BALAMT:
            if (!saldoDisponivel) extratoAtual().LedgerBalance = v.toString();
            break;
        default:
            break;
        }
    }

    if (!dentro) return false;
    // A file cut short must not pass for a shorter statement, even when the cut falls between
    // two whole transactions.
    if (atual >= 0)
        throw Exception(Erro(u"a transação %1 não termina (falta </STMTTRN>)."_s.arg(numeroTransacao)));
    if (listaAberta) throw Exception(Erro(u"a lista de transações não termina (falta </BANKTRANLIST>)."_s));
    if (extrato >= 0 && extratoAberto != Tag::Outra)
        throw Exception(Erro(extratoAberto == Tag::STMTRS ? u"o extrato não termina (falta </STMTRS>)."_s
                                                          : u"o extrato não termina (falta </CCSTMTRS>)."_s));
    if (extrato >= 0)
        extratos[size_t(extrato)].ItemCount = int(items.size()) - extratos[size_t(extrato)].FirstItem;

    Organisation = organisation;
    if (!extratos.empty()) {
        const TOFXStatement& primeiro = extratos.front();
        BankCode = primeiro.BankCode;
        BranchCode = primeiro.BranchCode;
        AccountNumber = primeiro.AccountNumber;
        AccountKind = primeiro.AccountKind;
        PeriodStart = primeiro.PeriodStart;
        PeriodEnd = primeiro.PeriodEnd;
        LedgerBalance = primeiro.LedgerBalance;
    }
    items_ = std::move(items);
    statements_ = std::move(extratos);
    return true;
}
