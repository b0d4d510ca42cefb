/*
 * Streams through the XML once and collects the invoices, keeping the path of open elements so
 * that a value is recognised by where it stands and not by its name alone. LeNotasFiscaisNFe
 * gathers the text of the innermost element and hands it to AtribuiValor when that element closes;
 * AtribuiValor picks the field and the strict parsers refuse malformed dates, amounts and numbers.
 * Duplicatas are checked for completeness after the whole document has been read. Every refusal
 * goes through Invalido except a file that cannot be opened.
 */
#include "payables/LeituraNFe.h"

#include "platform/core/Exceptions.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void Invalido(const QString& Motivo) {
    throw Exception(u"Arquivo XML da NF-e inválido: "_s + Motivo);
}

// "2026-12-12", or the date part of "2026-12-12T10:30:00-03:00": the date as the issuer wrote it.
TDateTime LeData(const QString& Texto, const QString& Elemento) {
    // The time and its zone offset are matched but not used, so the day never shifts to another
    // zone. The pattern checks only the shape; TryEncodeDate refuses impossible days such as
    // 2026-02-30.
    static const QRegularExpression re(u"^(\\d{4})-(\\d{2})-(\\d{2})(T.*)?$"_s);
    const QRegularExpressionMatch m = re.match(Texto.trimmed());
    TDateTime d = DataVazia;
    if (!m.hasMatch() ||
        !TryEncodeDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), d))
        Invalido(u"data \"%1\" em %2."_s.arg(Texto.trimmed(), Elemento));
    return d;
}

// The NF-e writes amounts as digits with "." and up to two decimals; anything else is refused
// rather than guessed.
Currency LeValor(const QString& Texto, const QString& Elemento) {
    // "1234.5" and "10" pass; "1.234,50", "-1.00" and "1.234" are refused. A text that passes here
    // but that Currency cannot convert ends in the same error.
    static const QRegularExpression re(u"^\\d{1,15}(\\.\\d{1,2})?$"_s);
    const QString t = Texto.trimmed();
    const std::optional<Currency> v = re.match(t).hasMatch() ? Currency::FromString(t) : std::nullopt;
    if (!v) Invalido(u"valor \"%1\" em %2."_s.arg(t, Elemento));
    return *v;
}

int64_t LeNumero(const QString& Texto) {
    // One to nine digits, so the conversion below cannot overflow and an empty number is refused.
    static const QRegularExpression re(u"^\\d{1,9}$"_s);
    const QString t = Texto.trimmed();
    if (!re.match(t).hasMatch()) Invalido(u"número da nota \"%1\"."_s.arg(t));
    return t.toLongLong();
}

// Nome is the path below enderEmit; names not listed here are ignored.
void AtribuiEndereco(TEnderecoNFe& e, const QString& Nome, const QString& Texto) {
    const QString t = Texto.trimmed();
    if (Nome == u"xLgr")
        e.Logradouro = t;
    else if (Nome == u"nro")
        e.Numero = t;
    else if (Nome == u"xCpl")
        e.Complemento = t;
    else if (Nome == u"xBairro")
        e.Bairro = t;
    else if (Nome == u"cMun")
        e.CodigoMunicipio = t;
    else if (Nome == u"xMun")
        e.Municipio = t;
    else if (Nome == u"UF")
        e.UF = t;
    else if (Nome == u"CEP")
        e.Cep = t;
    else if (Nome == u"cPais")
        e.CodigoPais = t;
    else if (Nome == u"fone")
        e.Fone = t;
}

// One element closed inside infNFe; Caminho is its path below infNFe ("ide/nNF").
void AtribuiValor(TNotaFiscalNFe& n, const QString& Caminho, const QString& Texto, bool& TemData) {
    const QString t = Texto.trimmed();
    if (Caminho == u"ide/nNF") {
        n.Numero = LeNumero(t);
    } else if (Caminho == u"ide/dhEmi" || (Caminho == u"ide/dEmi" && !TemData)) {
        // dhEmi is taken whatever the order of the two elements: it overwrites an earlier dEmi,
        // and a dEmi that comes after it is skipped because TemData is already set.
        n.Emissao = LeData(t, Caminho);
        TemData = true;
    } else if (Caminho == u"emit/CNPJ") {
        n.DocumentoEmitente = t;
        n.EmitenteCpf = false;
    } else if (Caminho == u"emit/CPF") {
        n.DocumentoEmitente = t;
        n.EmitenteCpf = true;
    } else if (Caminho == u"emit/xNome") {
        n.NomeEmitente = t;
    } else if (Caminho == u"emit/IE") {
        n.IEEmitente = t;
    } else if (Caminho.startsWith(u"emit/enderEmit/")) {
        // 15 is the length of "emit/enderEmit/", which leaves the bare field name.
        AtribuiEndereco(n.EnderecoEmitente, Caminho.mid(15), t);
    } else if (Caminho == u"dest/CNPJ") {
        n.CnpjDestinatario = t;
    } else if (Caminho == u"total/ICMSTot/vNF") {
        n.ValorNota = LeValor(t, Caminho);
        n.TemValorNota = true;
    } else if (Caminho.startsWith(u"cobr/dup/") && !n.Duplicatas.empty()) {
        // The last duplicata is the one whose element is still open, added when its start tag was
        // read.
        TDuplicataNFe& d = n.Duplicatas.back();
        const QString campo = Caminho.mid(9);
        if (campo == u"nDup")
            d.Numero = t;
        else if (campo == u"dVenc")
            d.Vencimento = LeData(t, Caminho);
        else if (campo == u"vDup") {
            d.Valor = LeValor(t, Caminho);
            // Tells an amount of 0.00 that was read from one that never appeared; the final check
            // depends on it.
            d.TemValor = true;
        }
    }
}

} // namespace

std::vector<TNotaFiscalNFe> LeNotasFiscaisNFe(const QByteArray& Xml) {
    std::vector<TNotaFiscalNFe> notas;
    QXmlStreamReader r(Xml);
    // the path of open elements below infNFe, and the text of the innermost one
    QStringList caminho;
    // dentro is true between the start and end of an infNFe, and profundidadeNota holds the depth
    // at which that element opened.
    bool dentro = false;
    int profundidade = 0, profundidadeNota = -1;
    bool temData = false;
    QString texto;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        // Predefined references, such as the one for an ampersand, arrive as Characters and do not
        // reach this case.
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            // an NF-e has no DTD: a declaration here could only expand or fetch something
            Invalido(u"declarações de DTD ou entidades não são aceitas."_s);
        case QXmlStreamReader::StartElement: {
            ++profundidade;
            // The local name carries no namespace prefix, so a prefixed infNFe is recognised too.
            const QString nome = r.name().toString();
            if (!dentro && nome == u"infNFe") {
                dentro = true;
                profundidadeNota = profundidade;
                caminho.clear();
                // Cleared for each invoice; otherwise the date of the one before would make a dEmi
                // in this one be skipped.
                temData = false;
                notas.emplace_back();
            } else if (dentro) {
                caminho.push_back(nome);
                // The duplicata is created at its start tag so that its children have a row to
                // fill. Only a dup directly under cobr counts.
                if (caminho.size() == 2 && caminho[0] == u"cobr" && caminho[1] == u"dup")
                    notas.back().Duplicatas.emplace_back();
            }
            texto.clear();
            break;
        }
        case QXmlStreamReader::Characters:
            // The reader may deliver one element's text in several pieces, so they are joined.
            texto += r.text();
            break;
        case QXmlStreamReader::EndElement:
            if (dentro) {
                // The depth tells the end of the invoice from the end of an element inside it; the
                // latter is the only case with a path entry to pop.
                if (profundidade == profundidadeNota) {
                    dentro = false;
                } else {
                    // Containers pass through here as well when they close, but their paths match
                    // no field. The path is popped afterwards because it still has to name the
                    // element being closed.
                    AtribuiValor(notas.back(), caminho.join(u'/'), texto, temData);
                    caminho.pop_back();
                }
            }
            texto.clear();
            // Lowered only after the comparison above, which needs the depth of the element being
            // closed.
            --profundidade;
            break;
        default:
            break;
        }
    }
    // A syntax error also ends the loop, so this test is what keeps the invoices gathered up to
    // that point from being returned as a complete result.
    if (r.hasError()) Invalido(u"%1 (linha %2)."_s.arg(r.errorString()).arg(r.lineNumber()));
    // A missing element never triggers AtribuiValor, so its absence can only be noticed here. One
    // incomplete duplicata refuses the whole document, including its other invoices.
    for (const TNotaFiscalNFe& n : notas)
        for (const TDuplicataNFe& d : n.Duplicatas) {
            if (d.Vencimento == DataVazia) Invalido(u"duplicata sem data de vencimento."_s);
            // an instalment whose amount is missing is no instalment of 0,00
            if (!d.TemValor) Invalido(u"duplicata sem valor."_s);
        }
    return notas;
}

std::vector<TNotaFiscalNFe> LeArquivoNFe(const QString& Arquivo) {
    QFile f(Arquivo);
    if (!f.open(QIODevice::ReadOnly)) throw Exception(u"Arquivo não localizado."_s);
    return LeNotasFiscaisNFe(f.readAll());
}
