// The guard of the table of the forms' rules: the messages the forms show when they validate or
// save, read out of their sources, against the table's rows. A message a form adds later (a new
// rule) fails here until its row names where the server keeps it; a row whose message is gone from
// its form fails too, so the table never claims a rule the form no longer has.
#include "TabelaRegrasFormularios.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using namespace regrasformularios;

QString LeFonte(const char* fonte) {
    QFile f(QString::fromUtf8(LUMETRA_FONTES) + u'/' + QString::fromUtf8(fonte));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// The texts of a source that are shown as refusals: the first text of a message call (also handed
// over through QString::fromUtf16), the message of a helper that takes an editor and a message
// (a "não pode" text), a named message constant, and in a rule unit the texts its functions return
// (alone or followed by names) and the headings of its lists of statuses.
QSet<QString> MensagensDaFonte(const QString& texto, bool retornaMensagens) {
    const QString lit = uR"x(u"((?:[^"\\]|\\.)*)")x"_s;
    QStringList padroes = {
        uR"x(Mensagem\w*\(\s*)x"_s + lit,
        uR"x(Mensagem\w*\(\s*QString::fromUtf16\(\s*)x"_s + lit,
        uR"x(\b\w+\(\s*\w+\s*,\s*)x"_s + lit + uR"x(_s\s*\))x"_s,
        uR"x(constexpr char16_t \w+\[\]\s*=\s*)x"_s + lit,
    };
    if (retornaMensagens) {
        padroes << uR"x(return\s+)x"_s + lit + uR"x(_s\s*[;+])x"_s;
        padroes << uR"x(ListaStatus\(\s*)x"_s + lit;
    }
    QSet<QString> mensagens;
    for (const QString& p : padroes) {
        const QRegularExpression re(p);
        for (auto it = re.globalMatch(texto); it.hasNext();) {
            const QString m = it.next().captured(1);
            // the helper's pattern catches any call with a text: only refusals are its messages
            if (p.startsWith(uR"x(\b\w+\()x"_s) && !m.contains(u"não pode"_s)) continue;
            mensagens.insert(m);
        }
    }
    return mensagens;
}

TEST(GuardaRegrasFormularios, CadaMensagemDeRecusaTemSuaLinhaNaTabela) {
    for (const TFonteRegras& f : kFontesRegras) {
        const QString texto = LeFonte(f.fonte);
        ASSERT_FALSE(texto.isEmpty()) << "fonte não lida: " << f.fonte;
        const QSet<QString> lidas = MensagensDaFonte(texto, f.retornaMensagens);
        QSet<QString> tabela;
        for (const TRegraFormulario& r : kRegrasFormularios)
            if (QString::fromUtf8(r.fonte) == QString::fromUtf8(f.fonte)) tabela.insert(QString::fromUtf16(r.mensagem));
        for (const QString& m : lidas)
            EXPECT_TRUE(tabela.contains(m))
                << f.fonte << ": \"" << m.toStdString()
                << "\" é recusada pelo formulário e não está na tabela: diga onde o servidor a guarda";
        for (const QString& m : tabela)
            EXPECT_TRUE(lidas.contains(m)) << f.fonte << ": \"" << m.toStdString()
                                           << "\" está na tabela e o formulário já não a tem";
    }
}

// Every row names where the rule is kept, or why nothing stored needs it; a row kept by the server
// or the database names its forged request, and a row that names none says it is not kept.
TEST(GuardaRegrasFormularios, CadaLinhaDizOndeARegraEGuardada) {
    QSet<QString> fontes;
    for (const TFonteRegras& f : kFontesRegras)
        fontes.insert(QString::fromUtf8(f.fonte));
    for (const TRegraFormulario& r : kRegrasFormularios) {
        const QString guarda = QString::fromUtf8(r.guarda);
        EXPECT_TRUE(fontes.contains(QString::fromUtf8(r.fonte))) << r.fonte;
        EXPECT_FALSE(guarda.isEmpty()) << QString::fromUtf16(r.mensagem).toStdString();
        EXPECT_EQ(r.forja == nullptr, guarda.startsWith(u"- "_s))
            << QString::fromUtf16(r.mensagem).toStdString() << ": " << r.guarda;
        // the file a rule is kept in exists
        if (r.forja) {
            const QString arquivo = guarda.section(u' ', 0, 0);
            EXPECT_TRUE(QFile::exists(QString::fromUtf8(LUMETRA_FONTES) + u'/' + arquivo)) << r.guarda;
        }
    }
}

// The reading itself, on a text written here: what counts as a message and what does not.
TEST(GuardaRegrasFormularios, LeituraDasMensagens) {
    const QString texto = uR"x(
        MensagemComponente(u"Primeira."_s, 1, 2);
        Mensagem(
            u"Segunda."_s, 1);
        MensagemComponente(QString::fromUtf16(kConstante), 1, 2);
        inline constexpr char16_t kConstante[] = u"Terceira.";
        percentual(DbENPercMulta, u"Multa não pode ser maior que 100%"_s);
        Campo(u"DbENCodigo"_s, u"999"_s);
        ds.FieldByName(u"PK"_s);
        return u"Quarta."_s;
        return ListaStatus(u"Quinta:"_s, {Status});
    )x"_s;
    EXPECT_EQ(MensagensDaFonte(texto, false),
              (QSet<QString>{u"Primeira."_s, u"Segunda."_s, u"Terceira."_s,
                             u"Multa não pode ser maior que 100%"_s}));
    EXPECT_EQ(MensagensDaFonte(texto, true),
              (QSet<QString>{u"Primeira."_s, u"Segunda."_s, u"Terceira."_s,
                             u"Multa não pode ser maior que 100%"_s, u"Quarta."_s, u"Quinta:"_s}));
}

} // namespace
