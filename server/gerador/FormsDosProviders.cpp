// Writes, when the server is built, the forms each provider of the client is written through, read
// from the client's own sources, so that the server asks for the right of a form that really saves
// there and the list follows the forms as they change.
//
// A form (the list of the forms whose rights the program keeps) is reached through its opening
// procedures: the file that defines each one, or the function its registration calls, with its
// header or source pair. A register form's own definition (its TCadastroBase call) names the form
// too. From there the form's files are those its files include (a header brings its source) and
// the openings they call by name that keep no right of their own (dialogs). The walk does not
// enter the registration tables of the openings, nor another form's files when only that form's
// opening is used there: the other form checks its rights when it opens. When more than the
// opening is used (a base class, a helper that saves), that form's files are this form's too.
// A provider is claimed with its module: a right is to a form, and a form reaches the providers of
// the modules it opens. Each file of a form pairs the providers it names with the modules it names
// (the child names of its connections); a file that names providers and no module (a helper given
// its connection by its caller) pairs them with every module the form's files, or the program's,
// name. A provider of the same name in another module is not the form's. Forms that share a file
// (the two sides of the books) both claim what it pairs.
//
// Providers named only by the files the program reaches without any form (its start, main form,
// menu and what they include) are written under no form's right and are claimed by none. One that
// a form's own files (those that define or open it) name too is claimed by that form: the program
// reads through it at start-up (a read asks no right), but writing through it is the form's work
// (the system's financial configuration, read at start-up and changed by its own form).
//
//   FormsDosProviders <source tree> <output .inc> <modules> <program folder> <client folders...>
// <modules> lists the server's modules: files (relative to the tree) whose entries open with the
// child name that the client's connections give.
#include "db/forms/FormsSistema.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTextStream>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

struct TArquivo {
    QString Codigo; // without comments; literals kept
    QString Vazio;  // also without the literals' contents (same length), for the code's own names
};

bool Identificador(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// Takes comments out; `vazio` also blanks what literals hold. Raw strings and digit separators
// (100'000) are read as such.
void Separa(const QString& t, QString& codigo, QString& vazio) {
    codigo.reserve(t.size());
    vazio.reserve(t.size());
    const qsizetype n = t.size();
    qsizetype i = 0;
    const auto copia = [&](qsizetype de, qsizetype ate, bool literal) {
        for (qsizetype k = de; k < ate && k < n; ++k) {
            codigo.append(t[k]);
            const bool borda = k == de || k == ate - 1;
            vazio.append(literal && !borda && t[k] != u'\n' ? QChar(u' ') : t[k]);
        }
    };
    while (i < n) {
        const QChar c = t[i];
        if (c == u'/' && i + 1 < n && t[i + 1] == u'/') {
            while (i < n && t[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && t[i + 1] == u'*') {
            const qsizetype f = t.indexOf(u"*/"_s, i + 2);
            const qsizetype fim = f < 0 ? n : f + 2;
            for (qsizetype k = i; k < fim; ++k)
                if (t[k] == u'\n') {
                    codigo.append(u'\n');
                    vazio.append(u'\n');
                }
            codigo.append(u' ');
            vazio.append(u' ');
            i = fim;
        } else if (c == u'"' && i > 0 && t[i - 1] == u'R' &&
                   (i < 2 || !Identificador(t[i - 2]) || t[i - 2] == u'u' || t[i - 2] == u'U' ||
                    t[i - 2] == u'L' || t[i - 2] == u'8')) {
            const qsizetype abre = t.indexOf(u'(', i);
            const QString delim = t.mid(i + 1, abre - i - 1);
            const qsizetype f = t.indexOf(u')' + delim + u'"', abre);
            const qsizetype fim = f < 0 ? n : f + delim.size() + 2;
            copia(i, fim, true);
            i = fim;
        } else if (c == u'"' || (c == u'\'' && !(i > 0 && t[i - 1].isDigit() && i + 1 < n &&
                                                 t[i + 1].isLetterOrNumber()))) {
            qsizetype k = i + 1;
            while (k < n && t[k] != c && t[k] != u'\n')
                k += t[k] == u'\\' ? 2 : 1;
            copia(i, k + 1, true);
            i = k + 1;
        } else {
            copia(i, i + 1, false);
            ++i;
        }
    }
}

// The end of the parenthesis opened at `abre`.
qsizetype FechaParenteses(const QString& t, qsizetype abre) {
    int nivel = 0;
    for (qsizetype k = abre; k < t.size(); ++k) {
        if (t[k] == u'(')
            ++nivel;
        else if (t[k] == u')' && --nivel == 0)
            return k + 1;
    }
    return t.size();
}

QStringList Capturas(const QRegularExpression& re, QStringView texto, int grupo = 1) {
    QStringList r;
    for (auto it = re.globalMatch(texto); it.hasNext();)
        r.append(it.next().captured(grupo));
    return r;
}

class TFontesCliente {
public:
    TFontesCliente(const QString& raiz, const QStringList& pastas, QHash<QString, QString> modulos)
        : nomesModulos_(std::move(modulos)) {
        QDir dir(raiz);
        for (const QString& p : pastas) {
            QDirIterator it(dir.filePath(p), {u"*.cpp"_s, u"*.h"_s}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString caminho = it.next();
                QFile f(caminho);
                if (!f.open(QIODevice::ReadOnly)) continue;
                TArquivo a;
                Separa(QString::fromUtf8(f.readAll()), a.Codigo, a.Vazio);
                arquivos_.insert(dir.relativeFilePath(caminho), std::move(a));
            }
        }
        LeDefinicoes();
        LeRegistros();
        LeInclusoes();
    }

    const QMap<QString, TArquivo>& Arquivos() const { return arquivos_; }

    // The file and its header or source.
    QStringList Par(const QString& arquivo) const {
        const QString base = arquivo.left(arquivo.lastIndexOf(u'.'));
        QStringList r;
        for (const QString& a : {base + u".h"_s, base + u".cpp"_s})
            if (arquivos_.contains(a)) r.append(a);
        return r;
    }

    // The files that open `abertura`: those defining the functions its registration calls, or
    // the function of that name.
    QStringList ArquivosDaAbertura(const QString& abertura) const {
        QSet<QString> r;
        for (const QString& f : registradas_.value(abertura, {}))
            for (const QString& a : definicoes_.value(f))
                r.insert(a);
        if (r.isEmpty())
            for (const QString& a : definicoes_.value(abertura))
                r.insert(a);
        QStringList l;
        for (const QString& a : r)
            l.append(Par(a));
        l.sort();
        return l;
    }

    bool RegistraAberturasAlheias(const QString& arquivo) const {
        return tabelasAberturas_.contains(arquivo);
    }
    QStringList Inclusoes(const QString& arquivo) const { return inclusoes_.value(arquivo); }
    // The names of openings (literals "Abre...") and of providers (literals "dsp...") a file holds.
    QStringList NomesAberturas(const QString& arquivo) const { return nomesAberturas_.value(arquivo); }
    QStringList Provedores(const QString& arquivo) const { return provedores_.value(arquivo); }
    // The modules a file names (the child names of its connections), as the server spells them.
    QStringList Modulos(const QString& arquivo) const { return modulos_.value(arquivo); }

    // The names a header gives at its outermost level (classes, functions, constants), for the
    // question whether a file uses of another form more than its opening.
    QStringList Declarados(const QString& header) const {
        if (auto it = declarados_.constFind(header); it != declarados_.cend()) return *it;
        QStringList nomes;
        static const QRegularExpression tipo(
            u"^(?:class|struct|enum(?:\\s+class)?)\\s+(?:\\w+\\s+)?(\\w+)"_s);
        static const QRegularExpression antecipada(u"^(?:class|struct)\\s+\\w+\\s*;"_s);
        static const QRegularExpression funcao(u"(\\w+)\\s*\\("_s);
        static const QRegularExpression valor(u"(\\w+)\\s*(?:=|\\[|;|\\{)"_s);
        static const QSet<QString> reservadas = {u"public"_s, u"private"_s,  u"protected"_s, u"const"_s,
                                                 u"return"_s, u"operator"_s, u"if"_s,        u"for"_s};
        for (const QString& linha : arquivos_.value(header).Vazio.split(u'\n')) {
            if (linha.isEmpty() || !(linha[0].isLetter() || linha[0] == u'_')) continue;
            if (antecipada.match(linha).hasMatch() || linha.startsWith(u"using namespace"_s)) continue;
            QRegularExpressionMatch m = tipo.match(linha);
            if (!m.hasMatch() || linha.contains(u'(')) m = funcao.match(linha);
            if (!m.hasMatch()) m = valor.match(linha);
            if (m.hasMatch() && !reservadas.contains(m.captured(1))) nomes.append(m.captured(1));
        }
        declarados_.insert(header, nomes);
        return nomes;
    }

private:
    void LeDefinicoes() {
        static const QRegularExpression def(
            u"^[A-Za-z_][\\w:<>,*& ]*?[\\s*&](Abre\\w+)\\s*\\([^;{]*\\)\\s*(?:const\\s*)?\\{"_s,
            QRegularExpression::MultilineOption);
        for (auto it = arquivos_.cbegin(); it != arquivos_.cend(); ++it)
            if (it.key().endsWith(u".cpp"_s))
                for (const QString& f : Capturas(def, it->Vazio))
                    definicoes_[f].append(it.key());
    }

    // Each registration of an opening: the names it registers (its literal, or the table of names
    // just above a registration in a loop) and the functions it calls.
    void LeRegistros() {
        static const QRegularExpression chamada(u"\\bRegistraAbertura\\s*\\("_s);
        static const QRegularExpression nome(u"\"(Abre\\w+)\""_s);
        static const QRegularExpression chama(u"\\b(Abre\\w+)\\s*\\("_s);
        for (auto it = arquivos_.cbegin(); it != arquivos_.cend(); ++it) {
            qsizetype anterior = 0;
            for (auto m = chamada.globalMatch(it->Vazio); m.hasNext();) {
                const auto achado = m.next();
                const qsizetype inicio = achado.capturedStart();
                const qsizetype fim = FechaParenteses(it->Vazio, achado.capturedEnd() - 1);
                if (inicio < anterior) continue;
                QStringList nomes = Capturas(nome, QStringView(it->Codigo).mid(inicio, fim - inicio));
                if (nomes.isEmpty())
                    nomes = Capturas(nome, QStringView(it->Codigo).mid(anterior, inicio - anterior));
                const QStringList funcoes = Capturas(chama, QStringView(it->Vazio).mid(inicio, fim - inicio));
                anterior = fim;
                for (const QString& n : nomes)
                    for (const QString& f : funcoes) {
                        registradas_[n].insert(f);
                        for (const QString& a : definicoes_.value(f))
                            if (a != it.key()) tabelasAberturas_.insert(it.key());
                    }
            }
        }
    }

    void LeInclusoes() {
        static const QRegularExpression inclui(u"^\\s*#\\s*include\\s*\"([^\"]+)\""_s,
                                               QRegularExpression::MultilineOption);
        static const QRegularExpression abertura(u"\"(Abre\\w+)\""_s);
        static const QRegularExpression dsp(u"\"([dD][sS][pP]\\w+)\""_s);
        static const QRegularExpression literal(u"\"(\\w+)\""_s);
        for (auto it = arquivos_.cbegin(); it != arquivos_.cend(); ++it) {
            nomesAberturas_.insert(it.key(), Capturas(abertura, it->Codigo));
            provedores_.insert(it.key(), Capturas(dsp, it->Codigo));
            QStringList modulos;
            for (const QString& l : Capturas(literal, it->Codigo))
                if (const QString m = nomesModulos_.value(l.toLower()); !m.isEmpty() && !modulos.contains(m))
                    modulos.append(m);
            modulos_.insert(it.key(), modulos);
            QStringList l;
            for (const QString& i : Capturas(inclui, it->Codigo))
                if (arquivos_.contains(i)) l.append(Par(i));
            inclusoes_.insert(it.key(), l);
        }
    }

    QMap<QString, TArquivo> arquivos_;
    QHash<QString, QStringList> definicoes_;    // function -> files defining it
    QHash<QString, QSet<QString>> registradas_; // registered name -> functions it calls
    QSet<QString> tabelasAberturas_;            // files registering openings of other files
    QHash<QString, QStringList> inclusoes_;     // file -> project files it reaches directly
    QHash<QString, QStringList> nomesAberturas_, provedores_, modulos_;
    QHash<QString, QString> nomesModulos_; // child name in lower case -> as the server spells it
    mutable QHash<QString, QStringList> declarados_;
};

class TDerivacao {
public:
    TDerivacao(const TFontesCliente& fontes, const QString& programa) : fontes_(fontes) {
        for (const TFormSistema& f : FormsSistema()) {
            const QString form = QString::fromLatin1(f.Nome);
            for (const TAberturaForm& a : f.Aberturas) {
                const QString abertura = QString::fromLatin1(a.Abertura);
                aberturasForms_.insert(abertura);
                const QStringList arquivos = fontes.ArquivosDaAbertura(abertura);
                // an opening renamed in the client and not in the list would leave its form's
                // saves to the other forms' rights
                if (arquivos.isEmpty()) semAbertura_.append(form + u" ("_s + abertura + u')');
                for (const QString& arq : arquivos)
                    entradas_[form].insert(arq);
            }
        }
        // A register's definition names the form whose rights its toolbar asks for.
        static const QRegularExpression cadastro(u"\\bTCadastroBase\\s*\\("_s);
        static const QRegularExpression literal(u"\"(\\w+)\""_s);
        const auto& arqs = fontes.Arquivos();
        for (auto it = arqs.cbegin(); it != arqs.cend(); ++it)
            for (auto m = cadastro.globalMatch(it->Vazio); m.hasNext();) {
                const auto achado = m.next();
                const qsizetype fim = FechaParenteses(it->Vazio, achado.capturedEnd() - 1);
                for (const QString& n : Capturas(
                         literal,
                         QStringView(it->Codigo).mid(achado.capturedStart(), fim - achado.capturedStart())))
                    if (const TFormSistema* f = FormSistema(n))
                        for (const QString& arq : fontes.Par(it.key()))
                            entradas_[QString::fromLatin1(f->Nome)].insert(arq);
            }
        for (const QSet<QString>& s : entradas_)
            arquivosForms_.unite(s);
        for (auto it = arqs.cbegin(); it != arqs.cend(); ++it)
            if (it.key().startsWith(programa + u'/')) programa_.insert(it.key());
    }

    // The forms of the list whose opening the client's sources do not define.
    const QStringList& SemAbertura() const { return semAbertura_; }

    // (module, provider in the first spelling by character order) -> forms, and the providers the
    // program names outside any form.
    void Deriva(QMap<std::pair<QString, QString>, QStringList>& provedores, QStringList& doPrograma) {
        QHash<QString, QString> grafia;
        QSet<QString> semForm;
        QStringList modulosPrograma;
        for (const QString& a : Alcance(programa_, {})) {
            for (const QString& p : Provedores(a))
                semForm.insert(p.toLower());
            for (const QString& m : fontes_.Modulos(a))
                if (!modulosPrograma.contains(m)) modulosPrograma.append(m);
        }
        QSet<QString> comForm;
        QMap<std::pair<QString, QString>, QSet<QString>> porProvedor;
        for (auto it = entradas_.cbegin(); it != entradas_.cend(); ++it) {
            const QSet<QString> alcance = Alcance(*it, *it);
            // the modules of a helper that is given its connection: any the form or the program opens
            QStringList modulosForm = modulosPrograma;
            for (const QString& a : alcance)
                for (const QString& m : fontes_.Modulos(a))
                    if (!modulosForm.contains(m)) modulosForm.append(m);
            for (const QString& a : alcance) {
                const QStringList proprios = fontes_.Modulos(a);
                const QStringList& modulos = proprios.isEmpty() ? modulosForm : proprios;
                for (const QString& p : Provedores(a)) {
                    const QString chave = p.toLower();
                    // the same spelling from run to run: the first in order of the characters
                    if (!grafia.contains(chave) || p < grafia.value(chave)) grafia.insert(chave, p);
                    // what the program names too is claimed only by the forms whose own files name it
                    if (semForm.contains(chave) && !it->contains(a)) continue;
                    comForm.insert(chave);
                    for (const QString& m : modulos)
                        porProvedor[{m, chave}].insert(it.key());
                }
            }
        }
        for (auto it = porProvedor.cbegin(); it != porProvedor.cend(); ++it) {
            QStringList forms(it->begin(), it->end());
            forms.sort(Qt::CaseInsensitive);
            provedores.insert({it.key().first, grafia.value(it.key().second)}, forms);
        }
        for (const QString& p : semForm)
            if (!comForm.contains(p)) doPrograma.append(p);
        doPrograma.sort();
    }

private:
    QStringList Provedores(const QString& arquivo) const { return fontes_.Provedores(arquivo); }

    // Whether `arquivo` (with its pair) uses of the other form's `alvo` more than its openings.
    bool UsaAlemDaAbertura(const QString& arquivo, const QString& alvo) const {
        const QString header = alvo.left(alvo.lastIndexOf(u'.')) + u".h"_s;
        if (!fontes_.Arquivos().contains(header)) return true;
        QString texto;
        for (const QString& a : fontes_.Par(arquivo))
            texto += fontes_.Arquivos().value(a).Vazio;
        for (const QString& n : fontes_.Declarados(header)) {
            if (n.startsWith(u"Abre"_s)) continue;
            const QRegularExpression uso(u"\\b"_s + QRegularExpression::escape(n) + u"\\b"_s);
            if (uso.match(texto).hasMatch()) return true;
        }
        return false;
    }

    // The files reached from `inicio`; `proprios` are the form's own (empty for the program).
    QSet<QString> Alcance(const QSet<QString>& inicio, const QSet<QString>& proprios) const {
        QSet<QString> vistos;
        QStringList pilha(inicio.begin(), inicio.end());
        while (!pilha.isEmpty()) {
            const QString a = pilha.takeLast();
            if (vistos.contains(a)) continue;
            vistos.insert(a);
            for (const QString& i : fontes_.Inclusoes(a)) {
                if (vistos.contains(i) || fontes_.RegistraAberturasAlheias(i)) continue;
                if (arquivosForms_.contains(i) && !proprios.contains(i) && !UsaAlemDaAbertura(a, i)) continue;
                pilha.append(i);
            }
            // a dialog opened by name keeps no right of its own: it saves under this form's
            for (const QString& n : fontes_.NomesAberturas(a))
                if (!aberturasForms_.contains(n))
                    for (const QString& d : fontes_.ArquivosDaAbertura(n))
                        if (!vistos.contains(d)) pilha.append(d);
        }
        return vistos;
    }

    const TFontesCliente& fontes_;
    QSet<QString> aberturasForms_;
    QMap<QString, QSet<QString>> entradas_; // form -> the files that open or define it
    QSet<QString> arquivosForms_;
    QSet<QString> programa_;
    QStringList semAbertura_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "uso: FormsDosProviders <raiz> <saida.inc> <modulos> <programa> <pastas...>\n");
        return 2;
    }
    const QString raiz = QString::fromLocal8Bit(argv[1]);
    const QString saida = QString::fromLocal8Bit(argv[2]);
    const QString programa = QString::fromLocal8Bit(argv[4]);
    QStringList pastas{programa};
    for (int i = 5; i < argc; ++i)
        pastas.append(QString::fromLocal8Bit(argv[i]));

    // The child names of the server's modules: each entry of their tables opens with one.
    QHash<QString, QString> modulos;
    static const QRegularExpression entrada(u"^\\s*\\{u\"(\\w+)\","_s, QRegularExpression::MultilineOption);
    for (const QString& arquivo : QString::fromLocal8Bit(argv[3]).split(u',', Qt::SkipEmptyParts)) {
        QFile f(QDir(raiz).filePath(arquivo));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "FormsDosProviders: não foi possível ler %s\n", qPrintable(arquivo));
            return 1;
        }
        for (const QString& m : Capturas(entrada, QString::fromUtf8(f.readAll())))
            modulos.insert(m.toLower(), m);
    }
    if (modulos.size() < 71) {
        std::fprintf(stderr, "FormsDosProviders: só %d módulos lidos de %s\n", int(modulos.size()), argv[3]);
        return 1;
    }

    const TFontesCliente fontes(raiz, pastas, modulos);
    TDerivacao derivacao(fontes, programa);
    if (!derivacao.SemAbertura().isEmpty()) {
        std::fprintf(stderr, "FormsDosProviders: abertura sem definição nas fontes do cliente: %s\n",
                     qPrintable(derivacao.SemAbertura().join(u", "_s)));
        return 1;
    }
    QMap<std::pair<QString, QString>, QStringList> provedores;
    QStringList doPrograma;
    derivacao.Deriva(provedores, doPrograma);

    QString texto;
    QTextStream s(&texto);
    s << "// Written by server/gerador/FormsDosProviders.cpp from the client's sources: do not edit.\n"
         "// Each line: a module, a provider of it and the forms (separated by |) whose files pair them.\n";
    s << "// Named by the program outside any form, claimed by none: " << doPrograma.join(u", "_s) << "\n";
    for (auto it = provedores.cbegin(); it != provedores.cend(); ++it)
        s << "    {u\"" << it.key().first << "\", u\"" << it.key().second << "\", u\"" << it->join(u'|') << "\"},\n";
    s.flush();

    QFile anterior(saida);
    if (anterior.open(QIODevice::ReadOnly) && QString::fromUtf8(anterior.readAll()) == texto) return 0;
    anterior.close();
    QFile f(saida);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "FormsDosProviders: não foi possível gravar %s\n", argv[2]);
        return 1;
    }
    f.write(texto.toUtf8());
    return 0;
}
