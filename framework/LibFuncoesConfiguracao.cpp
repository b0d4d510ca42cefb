/*
 * Scrambles and unscrambles passwords, and writes dataset records as text and reads them back to
 * export and import configurations. A text is a run of sections: an "@@@" header with dataset,
 * generator, master and link field, then records of "Campo=valor" lines closed by "$$$". Import
 * parses the text, checks its fields against the datasets and then inserts; a master's section
 * must come before its details, which take the key of the master's current record. Writer and
 * reader share the header, line and escape rules, so both must change together.
 */
#include "framework/LibFuncoesConfiguracao.h"

#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibFuncoes.h"
#include "framework/LibPercursoDataSet.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"

#include "platform/core/TextCodec.h"

#include <QRandomGenerator>
#include <algorithm>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int AdendoChecksum = 0x5A;
// The two characters of the scramble's key.
constexpr int Chave0 = 'L';
constexpr int Chave1 = 'v';

// The numbers in posicoes count from 1, and there must be quantidade of them.
struct Permutacao {
    int quantidade;
    const char* posicoes;
};
// By Tipo: how many characters a scrambled text holds and where the i-th produced one goes.
constexpr Permutacao kPermutacoes[] = {
    {32, "1,14,27,8,21,2,15,28,9,22,3,16,29,10,23,4,17,30,11,24,5,18,31,12,25,6,19,32,13,26,7,20"},
    {16, "1,6,11,16,5,10,15,4,9,14,3,8,13,2,7,12"},
};

// The top bit of tipo is ignored: 0x00 and 0x80 pick the 32-character table, 0x01 and 0x81 the
// 16-character one. An index past the tables, or a list of the wrong length, gives an empty
// vector, which both callers test for.
std::vector<int> PosicoesDoTipo(uint8_t tipo) {
    const unsigned indice = tipo & 0x7F;
    if (indice >= std::size(kPermutacoes)) return {};
    const Permutacao& p = kPermutacoes[indice];
    std::vector<int> r;
    for (const QString& s : QString::fromLatin1(p.posicoes).split(QLatin1Char(',')))
        r.push_back(s.toInt());
    if (int(r.size()) != p.quantidade) return {};
    return r;
}

// The sum starts at AdendoChecksum, so no bytes at all give 90 and the single byte 65 gives 155.
// The cast keeps bytes above 127 from being added as negative numbers where char is signed.
uint8_t ChecksumBytes(const QByteArray& b) {
    int soma = AdendoChecksum;
    for (char c : b)
        soma += uint8_t(c);
    return uint8_t(soma % 256);
}

} // namespace

// Adds UTF-16 units where ChecksumBytes adds bytes: "é" counts as 233 here, while its UTF-8 form
// would count as 195 plus 169 there.
uint8_t ChecksumTexto(QStringView Texto) {
    unsigned soma = AdendoChecksum;
    for (QChar c : Texto)
        soma += c.unicode();
    return uint8_t(soma % 256);
}

// Each byte becomes a pair: a random number, and the byte mixed with that number, the key, its
// order and the checksum of the bytes before it. Because of the random part, the same password
// gives different texts, so two results cannot be compared without unscrambling them.
QString EmbaralhaSenha(const QString& Senha, uint8_t Tipo) {
    const std::vector<int> posicoes = PosicoesDoTipo(Tipo);
    if (posicoes.empty()) throw Exception(u"Tipo de embaralhamento desconhecido."_s);
    // The limit is in UTF-8 bytes: an accented letter such as "é" takes two of the 16 or 32
    // places.
    QByteArray texto = Senha.toUtf8();
    if (texto.size() > qsizetype(posicoes.size()))
        throw Exception(u"Senha maior que %1 caracteres."_s.arg(posicoes.size()));
    // A shorter password is filled up with spaces, and DesembaralhaSenha returns it with those
    // spaces still at the end.
    texto.append(QByteArray(qsizetype(posicoes.size()) - texto.size(), ' '));
    // The i-th produced character is the one that lands on the i-th position of the table.
    QByteArray produzidos;
    QString pares;
    for (size_t i = 0; i < posicoes.size(); ++i) {
        // For Tipo 1 the list begins 1, 6, 11, so the second byte produced is texto[5];
        // unscrambling puts it back at index 5.
        const int c = uint8_t(texto[posicoes[i] - 1]);
        const int r = int(QRandomGenerator::global()->bounded(256));
        // The sum can leave the byte range on either side, and the mask folds it back: 314 becomes
        // 58 and -1 becomes 255. The checksum is taken before c is appended, because the reader
        // needs the same number before it has recovered c.
        const int b = (c + r + Chave0 - Chave1 + int(i + 1) + ChecksumBytes(produzidos)) & 0xFF;
        pares += QChar(char16_t(r));
        pares += QChar(char16_t(b));
        produzidos.append(char(c));
    }
    return StrToHex(pares);
}

QString DesembaralhaSenha(const QString& Texto, uint8_t Tipo) {
    const std::vector<int> posicoes = PosicoesDoTipo(Tipo);
    const QString pares = HexToStr(Texto);
    QByteArray produzidos;
    for (qsizetype i = 0; i + 1 < pares.size(); i += 2) {
        const int r = pares[i].unicode() & 0xFF;
        const int b = pares[i + 1].unicode() & 0xFF;
        const int ordem = int(i / 2) + 1;
        // Takes away what EmbaralhaSenha added. The bytes must be recovered in the order they were
        // produced, since each checksum covers all those before it.
        const int c = (b - r - Chave0 + Chave1 - ordem - ChecksumBytes(produzidos)) & 0xFF;
        produzidos.append(char(c));
    }
    // An unknown Tipo ends here too, because its table is empty. Both cases show a message and
    // return a null string, where EmbaralhaSenha raises.
    if (posicoes.empty() || produzidos.size() != qsizetype(posicoes.size())) {
        Mensagem(u"Tamanho da Expressão e Definições de posições não conferem."_s, 1);
        return QString();
    }
    QByteArray resultado(produzidos.size(), ' ');
    for (size_t i = 0; i < posicoes.size(); ++i)
        resultado[posicoes[i] - 1] = produzidos[qsizetype(i)];
    return QString::fromUtf8(resultado);
}

// ---------------------------------------------------------------------------------------------
// Export and import of configurations

namespace {
const QString CrLf = u"\r\n"_s;

// Bound controls stay still while the export walks the records; enabled again on every way out.
class ControlesDesabilitados {
public:
    explicit ControlesDesabilitados(TClientDataSet& ds) : ds_(ds) { ds_.DisableControls(); }
    ~ControlesDesabilitados() { ds_.EnableControls(); }
    // A copy would call EnableControls a second time for a single DisableControls.
    ControlesDesabilitados(const ControlesDesabilitados&) = delete;
    ControlesDesabilitados& operator=(const ControlesDesabilitados&) = delete;

private:
    TClientDataSet& ds_;
};
} // namespace

namespace {

// A name that ends in this character carries its value with escapes: "\r", "\n", "\\" and
// "\uXXXX" (a character the file's code page lacks). Field names never hold it, so the lines
// written before the escapes existed read as they always did.
constexpr QChar MarcaEscape = QLatin1Char('\\');

// A character fits when it comes back unchanged from a trip through Windows-1252.
bool CabeCodigoArquivo(QChar c) {
    const QString s(c);
    return FromWindows1252(ToWindows1252(s)) == s;
}

// A backslash alone is no reason to escape: "C:\dados" is written as it stands, under a name
// without the mark, and is read back untouched. ComEscape doubles backslashes once a value needs
// escapes for another reason.
bool PrecisaEscape(const QString& Valor) {
    for (QChar c : Valor)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || !CabeCodigoArquivo(c)) return true;
    return false;
}

QString ComEscape(const QString& Valor) {
    QString r;
    r.reserve(Valor.size() + 8);
    for (QChar c : Valor) {
        if (c == QLatin1Char('\\'))
            r += u"\\\\"_s;
        else if (c == QLatin1Char('\r'))
            r += u"\\r"_s;
        else if (c == QLatin1Char('\n'))
            r += u"\\n"_s;
        else if (!CabeCodigoArquivo(c))
            r += u"\\u"_s + QString::number(c.unicode(), 16).rightJustified(4, QLatin1Char('0')).toUpper();
        else
            r += c;
    }
    return r;
}

// The value back; nullopt when an escape is malformed.
std::optional<QString> SemEscape(const QString& Texto) {
    QString r;
    r.reserve(Texto.size());
    for (qsizetype i = 0; i < Texto.size(); ++i) {
        const QChar c = Texto[i];
        if (c != QLatin1Char('\\')) {
            r += c;
            continue;
        }
        // Steps onto the character after the backslash; a backslash that ends the text has none
        // and is malformed.
        if (++i >= Texto.size()) return std::nullopt;
        const QChar e = Texto[i];
        if (e == QLatin1Char('\\'))
            r += QLatin1Char('\\');
        else if (e == QLatin1Char('r'))
            r += QLatin1Char('\r');
        else if (e == QLatin1Char('n'))
            r += QLatin1Char('\n');
        else if (e == QLatin1Char('u') && i + 4 < Texto.size()) {
            bool ok = false;
            // i stands on the "u", so the digits are at i + 1 to i + 4. After i += 4 the loop's
            // own ++i moves past the last one.
            const uint u = Texto.mid(i + 1, 4).toUInt(&ok, 16);
            if (!ok) return std::nullopt;
            r += QChar(char16_t(u));
            i += 4;
        } else {
            return std::nullopt;
        }
    }
    return r;
}

// For the field Obs, a value of "a", a line feed and "b" gives the line Obs\=a\nb. LeCampo finds
// the mark as the last character before the "=".
QString LinhaCampo(const QString& Nome, const QString& Valor) {
    if (PrecisaEscape(Valor)) return Nome + MarcaEscape + QLatin1Char('=') + ComEscape(Valor) + CrLf;
    return Nome + QLatin1Char('=') + Valor + CrLf;
}

// ---- reading

struct CampoLido {
    QString Nome;
    QString Valor;
    // Counted from 1 in the whole text, and kept so that a failure found later, in validation or
    // while inserting, can still name its line.
    int Linha = 0;
};
struct RegistroLido {
    std::vector<CampoLido> Campos;
    int Linha = 0; // its first line
};
struct SecaoLida {
    // The four parts of the header; Mestre and Ligacao are empty for a section without a master.
    QString Nome, Generator, Mestre, Ligacao;
    int Linha = 0;
    std::vector<RegistroLido> Registros;
};

[[noreturn]] void Recusa(int Linha, const QString& Texto) {
    throw Exception(u"Linha %1: %2"_s.arg(Linha).arg(Texto));
}

// The lines of a text. A text with CR LF anywhere ends its lines with CR LF, and a lone LF or CR
// there belongs to a value (files written before values were escaped carry a memo's LF that way);
// a text with no CR LF at all had its line ends turned into LF.
QStringList LinhasDoTexto(const QString& Texto) {
    if (Texto.contains(CrLf)) return Texto.split(CrLf);
    return Texto.split(QLatin1Char('\n'));
}

bool EhFimRegistro(const QString& Linha) {
    return Linha == u"$$$"_s;
}
bool EhCabecalho(const QString& Linha) {
    return Linha.startsWith(u"@@@"_s);
}
// "Registros: N", the first line of a configuration file (older files have none).
const QString PrefixoRegistros = u"Registros: "_s;
// A missing prefix and a count that is negative or not a number both give nullopt, and LeSecoes
// then refuses the text.
std::optional<int> RegistrosDeclarados(const QString& Linha) {
    if (!Linha.startsWith(PrefixoRegistros)) return std::nullopt;
    bool ok = false;
    const int n = Linha.mid(PrefixoRegistros.size()).toInt(&ok);
    if (!ok || n < 0) return std::nullopt;
    return n;
}

bool EhEmBranco(const QString& Linha) {
    return Linha.trimmed().isEmpty();
}

// Cuts at the first "=", so "Filtro=a=b" is the field Filtro with the value "a=b". Spaces around
// the value are kept as part of it.
CampoLido LeCampo(const QString& l, int Numero) {
    const qsizetype igual = l.indexOf(QLatin1Char('='));
    if (igual < 0) Recusa(Numero, u"linha sem \"Campo=valor\" no meio de um registro."_s);
    CampoLido c;
    c.Nome = l.left(igual);
    c.Valor = l.mid(igual + 1);
    c.Linha = Numero;
    if (c.Nome.endsWith(MarcaEscape)) {
        c.Nome.chop(1);
        const std::optional<QString> v = SemEscape(c.Valor);
        if (!v) Recusa(Numero, u"valor do campo '%1' com sequência de escape inválida."_s.arg(c.Nome));
        c.Valor = *v;
    }
    if (c.Nome.trimmed().isEmpty()) Recusa(Numero, u"campo sem nome."_s);
    return c;
}

// The records of the lines [de, ate): every record closed by its "$$$" line; blank lines between
// records are passed over. Anything else refuses the whole text.
std::vector<RegistroLido> LeRegistros(const QStringList& Linhas, qsizetype de, qsizetype ate) {
    std::vector<RegistroLido> registros;
    std::optional<RegistroLido> atual;
    for (qsizetype i = de; i < ate; ++i) {
        const QString& l = Linhas[i];
        const int numero = int(i + 1);
        if (EhFimRegistro(l)) {
            if (atual) {
                registros.push_back(std::move(*atual));
                atual.reset();
            }
            // a "$$$" with no field before it is a record without data fields: nothing to insert
            continue;
        }
        if (!atual) {
            // Blank lines are skipped between records; inside one they reach LeCampo, which
            // refuses them for having no "=".
            if (EhEmBranco(l)) continue;
            atual = RegistroLido{};
            atual->Linha = numero;
        }
        atual->Campos.push_back(LeCampo(l, numero));
    }
    if (atual) {
        Recusa(int(ate < Linhas.size() ? ate + 1 : ate),
               u"registro iniciado na linha %1 sem o fim \"$$$\"; o arquivo está incompleto ou "
               u"alterado."_s.arg(atual->Linha));
    }
    return registros;
}

std::vector<SecaoLida> LeSecoes(const QString& Texto) {
    const QStringList linhas = LinhasDoTexto(Texto);
    std::vector<SecaoLida> secoes;
    qsizetype i = 0;
    // before the first section: blank lines and the count of records a file declares
    std::optional<int> declarados;
    for (; i < linhas.size() && !EhCabecalho(linhas[i]); ++i) {
        if (EhEmBranco(linhas[i])) continue;
        const std::optional<int> n = RegistrosDeclarados(linhas[i]);
        // Refuses any other text before the first header, and also a second count line.
        if (!n || declarados) Recusa(int(i + 1), u"o texto não é uma configuração exportada."_s);
        declarados = n;
    }
    while (i < linhas.size()) {
        const QString& l = linhas[i];
        // The first "@@@" after the opening one must be the one that ends the line. The minimum of
        // 6 stops a bare "@@@" from serving as both opening and closing.
        if (l.size() < 6 || !l.endsWith(u"@@@"_s) || l.indexOf(u"@@@"_s, 3) != l.size() - 3)
            Recusa(int(i + 1), u"cabeçalho de seção inválido."_s);
        SecaoLida s;
        s.Linha = int(i + 1);
        QString cabecalho = l.mid(3, l.size() - 6);
        // The parts come in the order ExportaDataSetTexto writes them:
        // "cdsArea-GEN_AREA.cdsMestre.PkMestre" has dataset, generator, master and link field.
        // Whatever remains after the last dot taken is the link.
        s.Nome = ExtraiToken(cabecalho, QLatin1Char('-'));
        s.Generator = ExtraiToken(cabecalho, QLatin1Char('.'));
        s.Mestre = ExtraiToken(cabecalho, QLatin1Char('.'));
        s.Ligacao = cabecalho;
        // the section's records reach up to the next header line outside a record
        // (a header inside a record leaves that record without its "$$$": it is refused)
        qsizetype fim = i + 1;
        while (fim < linhas.size() && !EhCabecalho(linhas[fim]))
            ++fim;
        s.Registros = LeRegistros(linhas, i + 1, fim);
        secoes.push_back(std::move(s));
        i = fim;
    }
    if (secoes.empty()) throw Exception(u"O arquivo não contém configuração para importar."_s);
    bool algum = false;
    for (const SecaoLida& s : secoes)
        algum = algum || !s.Registros.empty();
    if (!algum) throw Exception(u"O arquivo não contém nenhum registro para importar."_s);
    // The count takes in every "$$$" line, those of records without fields too, just as
    // TextoArquivoConfiguracao does when it writes the number; the two must go on counting alike.
    // A text that declares no number skips this check.
    if (declarados) {
        // a file cut just after a record's "$$$" has whole records, but not all of them
        const int lidos = int(std::count_if(linhas.begin(), linhas.end(), EhFimRegistro));
        if (lidos != *declarados) {
            throw Exception(
                u"O arquivo tem %1 dos %2 registros exportados: está incompleto ou foi alterado."_s.arg(lidos)
                    .arg(*declarados));
        }
    }
    return secoes;
}

// The same filter the export applies, so a field it would not write is not accepted on the way in.
bool EhCampoDeDados(const TField* f) {
    return f && f->FieldKind() == fkData && f->DataType() != ftDataSet;
}

// Callers run this over their records before inserting, so an unknown field name stops the import
// while the datasets are still unchanged.
void ValidaCampos(const RegistroLido& r, TClientDataSet& DataSet) {
    for (const CampoLido& c : r.Campos)
        if (!EhCampoDeDados(DataSet.FindField(c.Nome)))
            Recusa(c.Linha, u"Campo '%1' não encontrado em %2."_s.arg(c.Nome, DataSet.Name()));
}

// The link field is tested first and takes PkMestre, then Pk takes a new number when there is a
// Generator, and other fields take their text. A PkMestre of 0 means no master, and the link field
// then goes through the other two rules.
void InsereRegistro(const RegistroLido& r, TClientDataSet& DataSet, const QString& Generator,
                    const QString& CampoLigacao, int PkMestre,
                    const std::function<int(const QString&)>& LeGenerator) {
    if (r.Campos.empty()) return;
    DataSet.Append();
    // Follows the field being set, so that an exception names that field's line; it returns to the
    // record's first line for Post, which concerns the whole record.
    int linha = r.Linha;
    try {
        for (const CampoLido& c : r.Campos) {
            linha = c.Linha;
            TField* f = DataSet.FieldByName(c.Nome);
            if (!CampoLigacao.isEmpty() && PkMestre != 0 &&
                c.Nome.compare(CampoLigacao, Qt::CaseInsensitive) == 0) {
                f->SetAsInteger(PkMestre);
            } else if (c.Nome.compare(u"PK"_s, Qt::CaseInsensitive) == 0 && !Generator.isEmpty()) {
                // A copied configuration never keeps the keys of the installation it came from.
                if (!LeGenerator) throw Exception(u"Generator "_s + Generator + u" indisponível."_s);
                // The line's presence is enough: "Pk=" without a value, as the export writes for
                // an excluded key, also draws a new number.
                f->SetAsInteger(LeGenerator(Generator));
            } else if (!c.Valor.isEmpty()) {
                // An empty value leaves the field as Append left it, defaults included.
                f->SetText(c.Valor);
            }
        }
        linha = r.Linha;
        DataSet.Post();
    } catch (const Exception& e) {
        // Takes the dataset out of insertion before the error goes on, so the half-filled record
        // is not left pending.
        DataSet.Cancel();
        Recusa(linha, e.Message());
    } catch (const std::exception& e) {
        DataSet.Cancel();
        Recusa(linha, QString::fromUtf8(e.what()));
    }
}

} // namespace

// Takes the fields of a single record without its "$$$" line, which would be refused for having no
// "=". Blank lines are passed over anywhere.
void ImportaRegistroTexto(const QString& Texto, TClientDataSet& DataSet, const QString& Generator,
                          const QString& CampoLigacao, int PkMestre,
                          const std::function<int(const QString&)>& LeGenerator) {
    RegistroLido r;
    r.Linha = 1;
    const QStringList linhas = LinhasDoTexto(Texto);
    for (qsizetype i = 0; i < linhas.size(); ++i)
        if (!EhEmBranco(linhas[i])) r.Campos.push_back(LeCampo(linhas[i], int(i + 1)));
    ValidaCampos(r, DataSet);
    InsereRegistro(r, DataSet, Generator, CampoLigacao, PkMestre, LeGenerator);
}

void ImportaRegistrosTexto(const QString& Texto, TClientDataSet& DataSet, const QString& Generator,
                           int PkMestre, const QString& CampoLigacao,
                           const std::function<int(const QString&)>& LeGenerator) {
    const QStringList linhas = LinhasDoTexto(Texto);
    const std::vector<RegistroLido> registros = LeRegistros(linhas, 0, linhas.size());
    for (const RegistroLido& r : registros)
        ValidaCampos(r, DataSet);
    // A second loop, so that every record has been checked before the first goes in. Should an
    // insertion raise, the records posted before it stay in the dataset.
    for (const RegistroLido& r : registros)
        InsereRegistro(r, DataSet, Generator, CampoLigacao, PkMestre, LeGenerator);
}

void ImportaConfiguracaoTexto(const QString& Texto, const TDestinoImportacao& Destino) {
    // The whole text is read and checked before the first record goes in: a file cut short,
    // altered or of another kind is refused with the line at fault, and nothing is inserted.
    const std::vector<SecaoLida> secoes = LeSecoes(Texto);
    // Both vectors run parallel to secoes, one entry for each section, with a null master where
    // the header names none.
    std::vector<TClientDataSet*> datasets;
    std::vector<TClientDataSet*> mestres;
    for (const SecaoLida& s : secoes) {
        bool existe = false;
        // existe separates the two failures: a component that is there but is no ClientDataSet,
        // and a name that is not found.
        TClientDataSet* ds = Destino.Componente ? Destino.Componente(s.Nome, existe) : nullptr;
        if (!ds) throw Exception(s.Nome + (existe ? u" não é ClientDataSet."_s : u" não encontrada."_s));
        TClientDataSet* dsMestre = nullptr;
        if (!s.Mestre.isEmpty()) {
            bool existeMestre = false;
            // Destino.Componente needs no test here: without it ds would be null and the line
            // above would have raised.
            dsMestre = Destino.Componente(s.Mestre, existeMestre);
            if (!dsMestre) {
                throw Exception(s.Mestre +
                                (existeMestre ? u" não é ClientDataSet."_s : u" não encontrado."_s));
            }
        }
        for (const RegistroLido& r : s.Registros)
            ValidaCampos(r, *ds);
        datasets.push_back(ds);
        mestres.push_back(dsMestre);
    }
    for (size_t i = 0; i < secoes.size(); ++i) {
        const SecaoLida& s = secoes[i];
        // the master's record imported just before, with its new key
        const int pkMestre = mestres[i] ? mestres[i]->FieldByName(u"Pk")->AsInteger() : 0;
        for (const RegistroLido& r : s.Registros)
            InsereRegistro(r, *datasets[i], s.Generator, s.Ligacao, pkMestre, Destino.LeGenerator);
    }
    // Saving starts from the dataset of the first section, and is reached when every record has
    // been inserted. LeSecoes never returns an empty list, so front() is valid.
    if (Destino.GravaDataSetTransacao) Destino.GravaDataSetTransacao(*datasets.front());
}

// An export begins with a line break, which then ends the "Registros: N" line; a break is added
// when the text has none at its start.
QString TextoArquivoConfiguracao(const QString& Exportacao) {
    const QStringList linhas = LinhasDoTexto(Exportacao);
    const auto registros = std::count_if(linhas.begin(), linhas.end(), EhFimRegistro);
    return PrefixoRegistros + QString::number(registros) + (Exportacao.startsWith(CrLf) ? QString() : CrLf) +
           Exportacao;
}

// Begins with a line break and ends without one, so the pieces can be joined directly: the next
// record's or header's own break ends this "$$$" line.
QString ExportaRegistroTexto(TClientDataSet& DataSet, const QStringList& CamposExcluidos) {
    QString r = CrLf;
    for (int i = 0; i < DataSet.FieldCount(); ++i) {
        const TField* f = DataSet.Fields(i);
        if (f->FieldKind() != fkData || f->DataType() == ftDataSet) continue;
        // An excluded field keeps its line with an empty value. That is how an excluded Pk still
        // gets a new key on import.
        const bool excluido = IndiceNoArray(f->FieldName(), CamposExcluidos, true) >= 0;
        r += LinhaCampo(f->FieldName(), excluido ? QString() : f->AsString());
    }
    return r + u"$$$"_s;
}

// Writes the header and then the current record or all of them. In the second case an empty
// dataset gives a header with no records.
QString ExportaDataSetTexto(TClientDataSet& DataSet, const QStringList& CamposExcluidos,
                            const QString& Generator, bool SoRegistroAtual,
                            const TClientDataSet* DataSetMestre, const QString& CampoLigacao) {
    QString r = CrLf + u"@@@"_s + DataSet.Name() + QLatin1Char('-') + Generator + QLatin1Char('.') +
                (DataSetMestre ? DataSetMestre->Name() : QString()) + QLatin1Char('.') + CampoLigacao +
                u"@@@"_s;
    // The current record is written without moving the cursor, so this path needs no bookmark and
    // leaves the controls alone.
    if (SoRegistroAtual) return r + ExportaRegistroTexto(DataSet, CamposExcluidos);
    ControlesDesabilitados desabilitados(DataSet);
    const TBookmark marca = DataSet.GetBookmark();
    try {
        for (DataSet.First(); !DataSet.Eof(); DataSet.Next())
            r += ExportaRegistroTexto(DataSet, CamposExcluidos);
    } catch (...) {
        // Goes back to the caller's row before the error continues; the controls are enabled after
        // that, when desabilitados is destroyed.
        if (DataSet.BookmarkValid(marca)) DataSet.GotoBookmark(marca);
        throw;
    }
    if (DataSet.BookmarkValid(marca)) DataSet.GotoBookmark(marca);
    return r;
}

// The order is the master, then each area followed by its fields: master, area 1, fields of area
// 1, area 2, fields of area 2. On import the areas dataset then stands on the area just inserted
// when its fields ask for the master's key. Were all areas written first, the fields would all
// take the key of the last one.
QString ExportaLayoutAreas(TClientDataSet& Mestre, const QString& GeneratorMestre,
                           const TListaExportacao& Areas, const TListaExportacao& Campos,
                           bool DesligaControles) {
    QString texto =
        ExportaDataSetTexto(Mestre, {u"Pk"_s, u"Codigo"_s}, GeneratorMestre, true, nullptr, QString());
    TClientDataSet& areas = *Areas.DataSet;
    // With the areas closed, the text holds the master alone.
    if (!areas.Active()) return texto;
    ParaCadaLinha(
        areas,
        [&] {
            texto +=
                ExportaDataSetTexto(areas, {u"Pk"_s}, Areas.Generator, true, &Mestre, Areas.CampoLigacao);
            // Exports all the rows Campos has while this area is current, so that dataset must
            // follow the areas' cursor.
            if (Campos.DataSet->Active())
                texto += ExportaDataSetTexto(*Campos.DataSet, {u"Pk"_s}, Campos.Generator, false, &areas,
                                             Campos.CampoLigacao);
        },
        DesligaControles);
    return texto;
}
