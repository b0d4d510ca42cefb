/*
 * Turns a filter text into a tree of nodes and evaluates that tree for one row at a time.
 * TFilterExpr::Parse hands the text to Parser, which tokenizes all of it first and then builds
 * Logic, IsNullNode and Compare nodes by recursive descent. The nodes hold only field names at
 * that stage, so Bind has to run before Eval: it looks up the column indexes and converts literals
 * to the form their column needs. Eval then just reads the store and the bound members. Errors in
 * syntax, names or literals leave through Fail as EFilterError, from Parse or from Bind.
 */
#include "platform/dataset/Filter.h"
#include "platform/dataset/RowStore.h"
#include "platform/dataset/ValueText.h"
#include <cmath>

using namespace Qt::StringLiterals;

namespace dataset_detail {

namespace {

// Both pieces go into one arg call, which fills the place markers in a single pass, so a "%2"
// inside the filter text stays as it is. The noreturn mark lets ParseOperand end in a failing
// branch without returning a value.
[[noreturn]] void Fail(const QString& text, const QString& why) {
    throw EFilterError(u"Expressão de filtro inválida: %1\n%2"_s.arg(text, why));
}

enum class Tok { End, Name, Text, Number, Op, LParen, RParen, And, Or, Not, Is, Null };

struct Token {
    Tok Kind = Tok::End;
    QString Value;
    // Zero-based index into the filter text; the messages add 1 to it.
    qsizetype Pos = 0;
};

// The list ends with an End token even for an empty text, so the parser can look at the current
// token without a bounds check. That holds as long as the End token itself is not taken.
std::vector<Token> Tokenize(const QString& s) {
    std::vector<Token> out;
    qsizetype i = 0, n = s.size();
    while (i < n) {
        QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.Pos = i;
        if (c == u'(' || c == u')') {
            t.Kind = c == u'(' ? Tok::LParen : Tok::RParen;
            ++i;
        } else if (c == u'\'' || c == u'"') {
            QChar q = c;
            ++i;
            QString v;
            bool closed = false;
            while (i < n) {
                if (s[i] == q) {
                    // A doubled quote stands for one quote character: 'a''b' gives a'b. The bound
                    // is tested first, so a quote at the very end of the text closes the literal.
                    if (i + 1 < n && s[i + 1] == q) {
                        v += q;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                v += s[i++];
            }
            if (!closed) Fail(s, u"Texto sem aspas de fechamento na posição %1"_s.arg(t.Pos + 1));
            t.Kind = Tok::Text;
            t.Value = v;
        } else if (c == u'[') {
            // Everything up to the first ']' is the name, so it may contain spaces or be a word
            // such as NULL without becoming a keyword.
            qsizetype end = s.indexOf(u']', i);
            if (end < 0) Fail(s, u"Nome de campo sem ']' na posição %1"_s.arg(i + 1));
            t.Kind = Tok::Name;
            t.Value = s.mid(i + 1, end - i - 1).trimmed();
            i = end + 1;
        } else if (c.isDigit() || ((c == u'-' || c == u'+' || c == u'.') && i + 1 < n && s[i + 1].isDigit() &&
                                   (out.empty() || out.back().Kind == Tok::Op || out.back().Kind == Tok::LParen))) {
            // A sign or leading point gets here only before a digit and at the start of the text,
            // after an operator or after '('. In Price>-5 the minus belongs to the number; in A-5
            // it follows a Name and is reported as an unexpected character, because the grammar
            // has no arithmetic.
            qsizetype start = i;
            if (c == u'-' || c == u'+') ++i;
            bool dot = false;
            while (i < n && (s[i].isDigit() || (s[i] == u'.' && !dot))) {
                if (s[i] == u'.') dot = true;
                ++i;
            }
            // Rejects 12abc as a whole instead of splitting it into a number and a name.
            if (i < n && (s[i].isLetter() || s[i] == u'_')) Fail(s, u"Número inválido na posição %1"_s.arg(start + 1));
            t.Kind = Tok::Number;
            t.Value = s.mid(start, i - start);
        } else if (c.isLetter() || c == u'_') {
            qsizetype start = i;
            while (i < n && (s[i].isLetterOrNumber() || s[i] == u'_' || s[i] == u'.')) ++i;
            t.Value = s.mid(start, i - start);
            // Upper case serves only to recognise keywords in any spelling; the token keeps the
            // text as written.
            QString up = t.Value.toUpper();
            t.Kind = up == u"AND" ? Tok::And
                     : up == u"OR" ? Tok::Or
                     : up == u"NOT" ? Tok::Not
                     : up == u"IS" ? Tok::Is
                     : up == u"NULL" ? Tok::Null
                                     : Tok::Name;
        } else if (c == u'=' || c == u'<' || c == u'>' || c == u'!') {
            QString op(c);
            ++i;
            // Takes at most one more character, for <=, >=, != and <>. A second '=' after '=' is
            // not joined, so == gives two tokens and the parser rejects the second.
            if (i < n && ((s[i] == u'=' && c != u'=') || (c == u'<' && s[i] == u'>'))) op += s[i++];
            if (op == u"!") Fail(s, u"Operador inválido na posição %1"_s.arg(t.Pos + 1));
            // One spelling for "not equal" from here on, so ParseOp has to know only <>.
            if (op == u"!=") op = u"<>"_s;
            t.Kind = Tok::Op;
            t.Value = op;
        } else {
            Fail(s, u"Caractere inesperado '%1' na posição %2"_s.arg(c).arg(i + 1));
        }
        out.push_back(t);
    }
    out.push_back(Token{Tok::End, {}, n});
    return out;
}

enum class Op { Eq, Ne, Lt, Le, Gt, Ge };

// Expects an operator text made by Tokenize; >= is the one left for the last return.
Op ParseOp(const QString& s) {
    if (s == u"=") return Op::Eq;
    if (s == u"<>") return Op::Ne;
    if (s == u"<") return Op::Lt;
    if (s == u"<=") return Op::Le;
    if (s == u">") return Op::Gt;
    return Op::Ge;
}

// Gives the operator that keeps the meaning when the two sides change places: 5 < Age becomes Age
// > 5. Eq and Ne read the same both ways and come back unchanged.
Op Flip(Op o) {
    switch (o) {
    case Op::Lt: return Op::Gt;
    case Op::Le: return Op::Ge;
    case Op::Gt: return Op::Lt;
    case Op::Ge: return Op::Le;
    default: return o;
    }
}

// Looks only at the sign of c, the result of comparing left with right.
bool Holds(Op o, int c) {
    switch (o) {
    case Op::Eq: return c == 0;
    case Op::Ne: return c != 0;
    case Op::Lt: return c < 0;
    case Op::Le: return c <= 0;
    case Op::Gt: return c > 0;
    default: return c >= 0;
    }
}

template <class T> int Cmp(T a, T b) { return a < b ? -1 : a > b ? 1 : 0; }

// Integer powers keep decimal comparisons exact. Zero or a negative n gives 1, and 10^38 is the
// largest power that fits.
__int128 Pow10i(int n) {
    __int128 r = 1;
    while (n-- > 0) r *= 10;
    return r;
}

struct Operand {
    bool IsField = false;
    bool IsNullLiteral = false;
    QString Text; // name or literal text
    bool IsNumberLiteral = false;
    // Stays -1 until Bind; Eval uses it as an index without checking it again.
    int Column = -1;
};

class Node : public TFilterExpr {
public:
    // The whole filter text, kept in the node because Bind can still fail after the parser is gone
    // and its message quotes the text.
    QString Source;
};

class Logic : public Node {
public:
    enum Kind { And, Or, Not } K;
    // B is null for Not, which is why Bind tests it.
    std::unique_ptr<TFilterExpr> A, B;
    void Bind(const TRowStore& s, const std::function<int(const QString&)>& col) override {
        A->Bind(s, col);
        if (B) B->Bind(s, col);
    }
    // There are two truth values, not three: a comparison on a null cell is plain false. For a
    // null A, A = 5 and A <> 5 are both false, while NOT (A = 5) is true.
    bool Eval(const TRowStore& s, int32_t row, bool ci) const override {
        switch (K) {
        case And: return A->Eval(s, row, ci) && B->Eval(s, row, ci);
        case Or: return A->Eval(s, row, ci) || B->Eval(s, row, ci);
        default: return !A->Eval(s, row, ci);
        }
    }
};

class IsNullNode : public Node {
public:
    QString Name;
    bool Negate = false;
    int Column = -1;
    void Bind(const TRowStore&, const std::function<int(const QString&)>& col) override {
        Column = col(Name);
        if (Column < 0) Fail(Source, u"Campo '%1' não encontrado"_s.arg(Name));
    }
    bool Eval(const TRowStore& s, int32_t row, bool) const override {
        // Negate inverts the test: for a null cell, IS NULL gives true != false, so true, and IS
        // NOT NULL gives true != true, so false.
        return (s.Cols[size_t(Column)].Null[size_t(row)] != 0) != Negate;
    }
};

class Compare : public Node {
public:
    Operand L, R;
    Op O = Op::Eq;
    // Prepared literal for a field against a literal.
    int64_t LitRaw = 0;
    // Number of decimal digits in LitRaw: 125 with scale 1 means 12.5.
    int LitScale = 0;
    double LitFloat = 0;
    bool LitBool = false;
    bool Partial = false;
    QString LitText;

    // Resolves the fields, puts a field on the left, then converts the literal to suit that
    // field's type. Binding again is possible: after the first swap the left side is a field, so
    // the operator is not flipped twice, and the literal is read anew from R.Text.
    void Bind(const TRowStore& s, const std::function<int(const QString&)>& col) override {
        for (Operand* o : {&L, &R})
            if (o->IsField) {
                o->Column = col(o->Text);
                if (o->Column < 0) Fail(Source, u"Campo '%1' não encontrado"_s.arg(o->Text));
                if (s.Cols[size_t(o->Column)].Type == ftDataSet || s.Cols[size_t(o->Column)].Type == ftBlob)
                    Fail(Source, u"O campo '%1' não pode ser comparado"_s.arg(o->Text));
            }
        if (!L.IsField && R.IsField) {
            std::swap(L, R);
            O = Flip(O);
        }
        if (!L.IsField) Fail(Source, u"A comparação precisa de um campo"_s);
        // No literal to prepare: Eval handles field against field and field against NULL before it
        // reaches the Lit members.
        if (R.IsField || R.IsNullLiteral) return;
        const TColumn& c = s.Cols[size_t(L.Column)];
        const QString& lit = R.Text;
        auto bad = [&] {
            Fail(Source, u"Valor '%1' inválido para o campo '%2'"_s.arg(lit, L.Text));
        };
        switch (c.Type) {
        case ftSmallint:
        case ftInteger:
        case ftLargeint:
        case ftCurrency:
        case ftBCD: {
            QString t = lit.trimmed();
            // The digits after the separator set the scale: "12.5" has length 4 and its point at
            // index 2, so the scale is 4 - 2 - 1 = 1. A comma can only come from a quoted literal,
            // since Tokenize does not accept one in a number.
            qsizetype dot = t.indexOf(u'.');
            if (dot < 0) dot = t.indexOf(u',');
            LitScale = dot < 0 ? 0 : int(t.size() - dot - 1);
            if (LitScale > 18) LitScale = 18;
            auto raw = ParseScaled(t, LitScale);
            if (!raw) bad();
            LitRaw = *raw;
            break;
        }
        case ftFloat: {
            auto d = VariantToDouble(QVariant(lit));
            if (!d) bad();
            LitFloat = *d;
            break;
        }
        case ftDate:
        case ftTime:
        case ftDateTime: {
            // An unquoted number is taken directly as the date's numeric value; a quoted literal
            // is parsed as date or time text.
            auto d = R.IsNumberLiteral ? VariantToDouble(QVariant(lit)) : ParseDateTimeText(lit);
            if (!d) bad();
            LitFloat = *d;
            break;
        }
        case ftBoolean: {
            auto b = VariantToBool(QVariant(lit));
            if (!b) bad();
            LitBool = *b;
            break;
        }
        default:
            LitText = lit;
            Partial = false;
            // 'ABC*' compares the start of the text, as the platform's filters do.
            if ((O == Op::Eq || O == Op::Ne) && LitText.endsWith(u'*')) {
                // Reached only for = and <>; with < or > a final '*' is an ordinary character.
                Partial = true;
                LitText.chop(1);
            }
            break;
        }
    }
    bool Eval(const TRowStore& s, int32_t row, bool ci) const override {
        const TColumn& a = s.Cols[size_t(L.Column)];
        // Has to come before the null check below, which would otherwise make A = NULL false for
        // exactly the rows it should find.
        if (R.IsNullLiteral) {
            bool null = a.Null[size_t(row)] != 0;
            return O == Op::Ne ? !null : (O == Op::Eq ? null : false);
        }
        if (a.Null[size_t(row)]) return false;
        if (R.IsField) {
            const TColumn& b = s.Cols[size_t(R.Column)];
            if (b.Null[size_t(row)]) return false;
            return Holds(O, CompareColumns(a, b, row, ci));
        }
        switch (a.Type) {
        case ftSmallint:
        case ftInteger:
        case ftLargeint:
        case ftCurrency:
        case ftBCD: {
            int sa = IsExactType(a.Type) ? a.Scale : 0;
            // Brings both sides to the larger scale, so no digit is rounded away. A cell 1250 of
            // scale 2 against 125 of scale 1 gives m = 2, then 1250 * 1 and 125 * 10, which are
            // equal. The products are 128 bits wide because a scaled 64-bit value can outgrow 64
            // bits.
            int m = std::max(sa, LitScale);
            __int128 x = (__int128)a.Slot[size_t(row)] * Pow10i(m - sa);
            __int128 y = (__int128)LitRaw * Pow10i(m - LitScale);
            return Holds(O, Cmp(x, y));
        }
        case ftFloat:
        case ftDate:
        case ftTime:
        case ftDateTime: return Holds(O, Cmp(a.Double(row), LitFloat));
        case ftBoolean: return Holds(O, Cmp(a.Slot[size_t(row)] != 0, LitBool));
        default: {
            // Text columns compare as text even against an unquoted number: with Code < 9, a cell
            // "10" matches because '1' sorts before '9'.
            QStringView t = a.Text(row);
            Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
            if (Partial) {
                bool starts = t.startsWith(LitText, cs);
                return O == Op::Eq ? starts : !starts;
            }
            int c = t.compare(LitText, cs);
            return Holds(O, c < 0 ? -1 : c > 0 ? 1 : 0);
        }
        }
    }

    // Puts numbers, dates and booleans on one scale for comparing two columns. Exact types are
    // divided by their power of ten, so 1250 with scale 2 counts as 12.5.
    static long double NumberOf(const TColumn& c, int32_t row) {
        if (c.Type == ftFloat || IsDateType(c.Type)) return c.Double(row);
        long double v = (long double)c.Slot[size_t(row)];
        if (IsExactType(c.Type)) v /= (long double)Pow10i(c.Scale);
        return v;
    }

    // One text column is enough to compare both as text, the other side going through CellText.
    // The caller has already ruled out null cells.
    static int CompareColumns(const TColumn& a, const TColumn& b, int32_t row, bool ci) {
        if (IsTextType(a.Type) || IsTextType(b.Type)) {
            QString x = IsTextType(a.Type) ? a.Text(row).toString() : CellText(a, row);
            QString y = IsTextType(b.Type) ? b.Text(row).toString() : CellText(b, row);
            int c = x.compare(y, ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
            return c < 0 ? -1 : c > 0 ? 1 : 0;
        }
        return Cmp(NumberOf(a, row), NumberOf(b, row));
    }
};

// One method per precedence level, from OR (loosest) through AND and NOT to the comparison. A = 1
// OR B = 2 AND C = 3 therefore becomes Or(A, And(B, C)), and NOT A = 1 AND B = 2 negates only the
// first comparison.
class Parser {
public:
    Parser(const QString& text) : text_(text), toks_(Tokenize(text)) {}

    std::unique_ptr<TFilterExpr> Run() {
        auto e = ParseOr();
        // Text left over after a complete expression is an error, as in A = 1 B = 2.
        if (Peek().Kind != Tok::End) Unexpected();
        return e;
    }

private:
    const Token& Peek() const { return toks_[pos_]; }
    Token Take() { return toks_[pos_++]; }
    [[noreturn]] void Unexpected() {
        const Token& t = Peek();
        if (t.Kind == Tok::End) Fail(text_, u"Fim inesperado da expressão"_s);
        Fail(text_, u"Elemento inesperado '%1' na posição %2"_s
                        .arg(t.Kind == Tok::LParen ? u"("_s
                             : t.Kind == Tok::RParen ? u")"_s
                                                     : t.Value)
                        .arg(t.Pos + 1));
    }

    std::unique_ptr<TFilterExpr> Make(Logic::Kind k, std::unique_ptr<TFilterExpr> a,
                                      std::unique_ptr<TFilterExpr> b) {
        auto n = std::make_unique<Logic>();
        n->K = k;
        n->A = std::move(a);
        n->B = std::move(b);
        n->Source = text_;
        return n;
    }

    std::unique_ptr<TFilterExpr> ParseOr() {
        auto left = ParseAnd();
        while (Peek().Kind == Tok::Or) {
            Take();
            left = Make(Logic::Or, std::move(left), ParseAnd());
        }
        return left;
    }
    std::unique_ptr<TFilterExpr> ParseAnd() {
        auto left = ParseNot();
        while (Peek().Kind == Tok::And) {
            Take();
            left = Make(Logic::And, std::move(left), ParseNot());
        }
        return left;
    }
    std::unique_ptr<TFilterExpr> ParseNot() {
        if (Peek().Kind == Tok::Not) {
            Take();
            // Recurses into itself, so NOT NOT A = 1 is accepted.
            return Make(Logic::Not, ParseNot(), nullptr);
        }
        return ParsePrimary();
    }
    std::unique_ptr<TFilterExpr> ParsePrimary() {
        if (Peek().Kind == Tok::LParen) {
            Take();
            auto e = ParseOr();
            if (Peek().Kind != Tok::RParen) {
                if (Peek().Kind == Tok::End) Fail(text_, u"Falta fechar parênteses"_s);
                Unexpected();
            }
            Take();
            return e;
        }
        Operand left = ParseOperand();
        if (Peek().Kind == Tok::Is) {
            Take();
            auto n = std::make_unique<IsNullNode>();
            n->Source = text_;
            if (Peek().Kind == Tok::Not) {
                Take();
                n->Negate = true;
            }
            if (Peek().Kind != Tok::Null) Unexpected();
            Take();
            if (!left.IsField) Fail(text_, u"IS NULL precisa de um campo"_s);
            n->Name = left.Text;
            return n;
        }
        if (Peek().Kind != Tok::Op) Unexpected();
        Op op = ParseOp(Take().Value);
        Operand right = ParseOperand();
        auto c = std::make_unique<Compare>();
        c->Source = text_;
        c->L = left;
        c->R = right;
        c->O = op;
        if (!left.IsField && !right.IsField) Fail(text_, u"A comparação precisa de um campo"_s);
        // NULL = A becomes A = NULL, so Eval looks for the null literal only on the right. The
        // operator needs no Flip, because the next check lets only = and <> through; it has to
        // follow the swap to catch NULL < A too.
        if (left.IsNullLiteral && right.IsField) {
            std::swap(c->L, c->R);
        }
        if (c->R.IsNullLiteral && op != Op::Eq && op != Op::Ne)
            Fail(text_, u"NULL só pode ser comparado com = ou <>"_s);
        return c;
    }
    Operand ParseOperand() {
        const Token& t = Peek();
        Operand o;
        switch (t.Kind) {
        case Tok::Name:
            o.IsField = true;
            o.Text = Take().Value;
            return o;
        case Tok::Text:
            o.Text = Take().Value;
            return o;
        case Tok::Number:
            o.Text = Take().Value;
            o.IsNumberLiteral = true;
            return o;
        case Tok::Null:
            Take();
            o.IsNullLiteral = true;
            return o;
        default: Unexpected();
        }
    }

    QString text_;
    std::vector<Token> toks_;
    size_t pos_ = 0;
};

} // namespace

std::unique_ptr<TFilterExpr> TFilterExpr::Parse(const QString& text) { return Parser(text).Run(); }

} // namespace dataset_detail
