#include "framework/CLibMail.h"
#include "framework/FLibEmailDireto.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesConfiguracao.h"
#include "framework/LibRespostaDialogo.h"
#include "platform/core/IniFile.h"
#include "platform/core/SecretBox.h"

#include "tests/platform/mail/MimeReader.h"
#include "tests/platform/mail/SmtpSink.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>
#include <QProgressBar>

using namespace Qt::StringLiterals;

namespace {

// Widgets can't be built without a QApplication, and the tests below create real forms. The
// application is made in SetUp, after main has started, and destroyed in TearDown, before static
// objects go away.
class AppEnvironment : public testing::Environment {
public:
    void SetUp() override {
        // QApplication keeps a reference to argc and the argv pointers for its whole life, so they
        // are static instead of locals of SetUp.
        static int argc = 1;
        static char arg0[] = "test_email";
        static char* argv[] = {arg0, nullptr};
        // An application that already exists is used as it is. app_ then stays empty and TearDown
        // destroys nothing.
        if (!qApp) app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};
// The registration runs during static initialisation, before the tests start. GoogleTest takes
// ownership of the environment, so nothing here deletes it.
const testing::Environment* const kApp = testing::AddGlobalTestEnvironment(new AppEnvironment);

const QByteArray kUser = "joao@empresa.com.br";
// The accented letter makes the password differ between Latin-1 and UTF-8, so a login against the
// sink succeeds only when the bytes sent are UTF-8.
const QString kPassword = u"s3nh@Çorreta"_s;

// Every dialog the code under test opens is answered here and remembered.
struct Dialogos {
    // Questions in the order they were asked. An empty list at the end of a test proves that the
    // code under test said nothing to the user.
    QList<TPerguntaDialogo> vistos;
    Dialogos() {
        // The responder captures this, so the object must stay where it was built while it is
        // registered. Returning a value answers the dialog at once; without that a modal box would
        // wait for a user and hang the run.
        DefineRespondedorDialogo([this](const TPerguntaDialogo& p) -> std::optional<int> {
            vistos << p;
            return 1;
        });
    }
    // Clears the responder instead of bringing back an earlier one, so two of these objects must
    // not overlap. The loops and inner blocks below give each case its own.
    ~Dialogos() { DefineRespondedorDialogo({}); }
    QStringList Textos() const {
        QStringList r;
        for (const auto& p : vistos)
            r << p.Texto;
        return r;
    }
};

// Returns the full path. The QFile closes when the function returns, so the content is on disk
// before a caller reads, runs or attaches the file. The file lives only as long as the temporary
// folder.
QString Escreve(const QTemporaryDir& dir, const QString& nome, const QByteArray& conteudo) {
    const QString caminho = dir.filePath(nome);
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    f.write(conteudo);
    return caminho;
}

// Makes the new file the one the program reads its configuration from. The setting stays after the
// test, so each test that depends on the route calls this first.
void Ini(const QTemporaryDir& dir, const QByteArray& conteudo) {
    const QString caminho = Escreve(dir, u"Lumetra.ini"_s, conteudo);
    Ambiente->ArquivoIni = caminho;
}

// An account that logs in to the local sink without encryption, both security switches being "N".
// Tests then spoil one field at a time, such as the password, to reach a certain branch.
TContaEmail ContaSink(quint16 porta, const QString& senha = kPassword) {
    TContaEmail c;
    c.EnvioEmailConta = u"envio@empresa.com.br"_s;
    // The sender names expected below are built from the company name, so this text must not turn
    // up in any of them.
    c.EnvioEmailNome = u"não usado"_s;
    c.EnvioEmailHost = u"127.0.0.1"_s;
    c.EnvioEmailUsuario = QString::fromUtf8(kUser);
    c.EnvioEmailSenha = senha;
    c.EnvioEmailPorta = porta;
    c.EnvioEmailUsaSSL = u"N"_s;
    c.EnvioEmailUsaTLS = u"N"_s;
    return c;
}

// The sink compares raw bytes, hence the UTF-8 conversion. It takes the same user and password as
// ContaSink's defaults, so the two match unless a test changes one side.
testsmtp::SinkOptions SinkComSenha() {
    testsmtp::SinkOptions o;
    o.user = kUser;
    o.password = kPassword.toUtf8();
    return o;
}

// ---------------------------------------------------------------------------------------------
// Route of the configuration file

TEST(EscolheRotaEmail, PorArquivoDeConfiguracao) {
    struct Case {
        const char* ini;
        TRotaEmail rota;
    };
    // The direct route needs exactly "S" under [eMail]: "s" and "Sim" fall back to the desktop.
    // Section and key names ignore case, and spaces around the equals sign don't matter, as the
    // [EMAIL] row shows. The same key under [Client] has no effect, and the direct switch wins
    // over the Outlook one.
    const Case cases[] = {
        {"", TRotaEmail::Desktop},
        {"[eMail]\nEnviaEMailDireto=S\n", TRotaEmail::Direto},
        {"[eMail]\nEnviaEMailDireto=N\n", TRotaEmail::Desktop},
        {"[eMail]\nEnviaEMailDireto=s\n", TRotaEmail::Desktop},
        {"[eMail]\nEnviaEMailDireto=Sim\n", TRotaEmail::Desktop},
        {"[EMAIL]\nenviaemaildireto = S\n", TRotaEmail::Direto},
        {"[eMail]\nEnviaEMailDireto=S\n[Client]\nEnvioEmailOutLook=S\n", TRotaEmail::Direto},
        // Outlook asked for, but there is no Outlook on this system: the desktop's program
        {"[Client]\nEnvioEmailOutLook=S\n", TRotaEmail::Desktop},
        {"[Client]\nEnviaEMailDireto=S\n", TRotaEmail::Desktop},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString caminho = Escreve(dir, u"Lumetra.ini"_s, c.ini);
        EXPECT_EQ(EscolheRotaEmail(TIniFile(caminho)), c.rota) << c.ini;
    }
}

TEST(UsaOutlook, SempreFalsoAqui) {
    QTemporaryDir dir;
    Ini(dir, "[Client]\nEnvioEmailOutLook=S\n");
    EXPECT_FALSE(PegaMail()->UsaOutlook());
    // Calling the Outlook send anyway must throw instead of returning as if the message had gone
    // out.
    EXPECT_THROW(PegaMail()->EnviaOutlook("a@b.com", "", "", "x", "y", "", false, false, 1), Exception);
}

TEST(SeparaListaEmail, PontoEVirgulaOuQuebraDeLinha) {
    struct Case {
        const char* texto;
        QStringList lista;
    };
    const Case cases[] = {
        {"", {}},
        {"a@b.com", {"a@b.com"}},
        {"a@b.com;c@d.com", {"a@b.com", "c@d.com"}},
        {" a@b.com ; ;c@d.com;", {"a@b.com", "c@d.com"}},
        {"/tmp/r1.pdf\r\n/tmp/r2.pdf\n/tmp/r 3.pdf", {"/tmp/r1.pdf", "/tmp/r2.pdf", "/tmp/r 3.pdf"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SeparaListaEmail(QString::fromUtf8(c.texto)), c.lista) << c.texto;
}

// ---------------------------------------------------------------------------------------------
// Account of the direct route

TEST(MontaContaEnvio, EscolheContaESeguranca) {
    TContaEmail usuario = ContaSink(587);
    usuario.EnvioEmailConta = u"joao@empresa.com.br"_s;
    usuario.EnvioEmailHost = u"smtp.usuario.com.br"_s;
    // The padding must be gone in the result: the first case expects "senhaDoUsuario".
    usuario.EnvioEmailSenha = u"  senhaDoUsuario  "_s;
    usuario.EnvioEmailUsaTLS = u"S"_s;
    TContaEmail comum;
    comum.EnvioEmailConta = u"naoresponda@corvane.com.br"_s;
    comum.EnvioEmailHost = u"smtp.comum.com.br"_s;
    comum.EnvioEmailUsuario = u"comum"_s;
    // Stored scrambled, with the flag below telling MontaContaEnvio to undo it; the cases expect
    // the plain "senhaComum". The user's password has no flag and is taken as it stands, apart
    // from the trimming.
    comum.EnvioEmailSenha = EmbaralhaSenha(u"senhaComum"_s);
    comum.SenhaEmbaralhada = true;
    comum.EnvioEmailPorta = 465;
    // Both switches are on so that the common account also shows which one wins: the cases expect
    // SslOnConnect, not StartTls.
    comum.EnvioEmailUsaSSL = u"S"_s;
    comum.EnvioEmailUsaTLS = u"S"_s;

    // Three copies of the complete user account, each lacking one thing: password, port or host.
    // Any one of these gaps is enough to reject the whole user account. A password of blanks
    // counts as missing.
    auto semSenha = usuario;
    semSenha.EnvioEmailSenha = u"   "_s;
    auto semPorta = usuario;
    semPorta.EnvioEmailPorta = 0;
    auto semHost = usuario;
    semHost.EnvioEmailHost.clear();
    auto comumVazia = TContaEmail{};

    using mail::TransportSecurity;
    struct Case {
        const char* nome;
        std::optional<TContaEmail> usuario, comum;
        const char* host;
        int porta;
        const char* remetente;
        const char* senha;
        TransportSecurity seguranca;
    };
    // The choice is between whole accounts, never field by field. With port 0 the user row still
    // has a good host and password, yet the result is smtp.comum.com.br, 465 and the common
    // sender. Mixing them would offer one account's password to the other's server.
    const Case cases[] = {
        {"user row complete", usuario, comum, "smtp.usuario.com.br", 587, "joao@empresa.com.br",
         "senhaDoUsuario", TransportSecurity::StartTls},
        {"user without password", semSenha, comum, "smtp.comum.com.br", 465, "naoresponda@corvane.com.br",
         "senhaComum", TransportSecurity::SslOnConnect},
        {"user with port 0", semPorta, comum, "smtp.comum.com.br", 465, "naoresponda@corvane.com.br",
         "senhaComum", TransportSecurity::SslOnConnect},
        {"user without host", semHost, comum, "smtp.comum.com.br", 465, "naoresponda@corvane.com.br",
         "senhaComum", TransportSecurity::SslOnConnect},
        {"no user row", std::nullopt, comum, "smtp.comum.com.br", 465, "naoresponda@corvane.com.br",
         "senhaComum", TransportSecurity::SslOnConnect},
        // the common row replaces everything, even with empty values
        {"empty common row", semSenha, comumVazia, "", 0, "", "", TransportSecurity::None},
        {"no rows at all", std::nullopt, std::nullopt, "", 0, "", "", TransportSecurity::None},
    };
    Dialogos dialogos;
    for (const Case& c : cases) {
        const TContaEnvio r = MontaContaEnvio(c.usuario, c.comum, u"Empresa Demonstração"_s);
        EXPECT_EQ(r.Servidor.host, QString::fromUtf8(c.host)) << c.nome;
        EXPECT_EQ(r.Servidor.port, c.porta) << c.nome;
        EXPECT_EQ(r.RemetenteEndereco, QString::fromUtf8(c.remetente)) << c.nome;
        EXPECT_EQ(r.Servidor.password, QString::fromUtf8(c.senha)) << c.nome;
        EXPECT_EQ(r.Servidor.security, c.seguranca) << c.nome;
        // The display name comes from the company name alone, so it is the same in every case,
        // even with no account at all.
        EXPECT_EQ(r.RemetenteNome, u"Empresa Demonstração - via Sistema da Corvane"_s) << c.nome;
    }
    // an empty scrambled password is no password, not a size complaint
    EXPECT_TRUE(dialogos.vistos.isEmpty());
}

TEST(MontaContaEnvio, SegurancaPorChaves) {
    struct Case {
        const char* ssl;
        const char* tls;
        mail::TransportSecurity seguranca;
    };
    // Only a capital "S" switches something on, so "s" leaves the connection plain. When both are
    // "S", SSL from the start takes precedence over STARTTLS.
    const Case cases[] = {
        {"N", "N", mail::TransportSecurity::None},     {"S", "N", mail::TransportSecurity::SslOnConnect},
        {"N", "S", mail::TransportSecurity::StartTls}, {"S", "S", mail::TransportSecurity::SslOnConnect},
        {"s", "", mail::TransportSecurity::None},
    };
    for (const Case& c : cases) {
        TContaEmail conta = ContaSink(25);
        conta.EnvioEmailUsaSSL = QString::fromLatin1(c.ssl);
        conta.EnvioEmailUsaTLS = QString::fromLatin1(c.tls);
        EXPECT_EQ(MontaContaEnvio(conta, std::nullopt, QString()).Servidor.security, c.seguranca)
            << c.ssl << c.tls;
    }
}

TEST(SecretBoxComDesembaralhador, ValoresNovosEAntigos) {
    // What the server does with a stored common password: encrypted values are opened, older
    // scrambled ones unscrambled.
    const SecretBox box(QByteArray(32, '\x07'));
    // Reveal gets this as its way out for values that Encrypt did not produce, so one call serves
    // both kinds of stored password and the caller needn't know which it has.
    const auto desembaralha = [](const QString& s) { return Trim(DesembaralhaSenha(s, 0)); };
    EXPECT_EQ(box.Reveal(EmbaralhaSenha(u"antiga"_s), desembaralha), u"antiga"_s);
    EXPECT_EQ(box.Reveal(box.Encrypt(u"nova"_s), desembaralha), u"nova"_s);
}

TEST(RodapeEmail, AvisoParaRemetenteSemResposta) {
    struct Case {
        const char* remetente;
        bool aviso;
    };
    // The address is compared without regard to case or surrounding blanks, as the NOREPLY row
    // shows. An empty sender gets the plain footer.
    const Case cases[] = {
        {"naoresponda@corvane.com.br", true},
        {" NOREPLY@corvane.com.br ", true},
        {"financeiro@empresa.com.br", false},
        {"", false},
    };
    const QString aviso =
        u"</br></br><b>*** IMPORTANTE: e-mail gerado por sistema, favor não responder ***</b>"_s;
    const QString linha = 
        u"</br></br>E-mail enviado pelo Sistema Lumetra da Corvane - <a href=\"https://www.corvane.com.br\">"
        "www.corvane.com.br</a>"_s;
    // The notice comes before the signature line and never replaces it.
    for (const Case& c : cases)
        EXPECT_EQ(RodapeEmail(QString::fromUtf8(c.remetente)), c.aviso ? aviso + linha : linha)
            << c.remetente;
}

// The position in this table is the numeric value of the SendStep, so the order matters: a step
// inserted in the enumeration moves every text after it. Steps 2 and 12 have no text, and steps 0
// and 4 share one.
TEST(TextoEtapaEnvio, TextosDaBarraDeStatus) {
    const char* const textos[] = {"Iniciando envio.",
                                  "Configurando o e-mail.",
                                  "",
                                  "Logando no servidor de e-mail.",
                                  "Iniciando envio.",
                                  "Processando lista de destinatários.",
                                  "Processando lista CC.",
                                  "Processando lista BCC.",
                                  "Processando lista ReplyTo.",
                                  "Enviando dados.",
                                  "Fazendo Logout no servidor de e-mail.",
                                  "Terminando e limpando.",
                                  ""};
    for (int i = 0; i <= 12; ++i)
        EXPECT_EQ(TextoEtapaEnvio(mail::SendStep(i)), QString::fromUtf8(textos[i])) << i;
}

// ---------------------------------------------------------------------------------------------
// Desktop route

TEST(TCvMail, TextosEEventosDeFalha) {
    struct Case {
        int codigo;
        const char* texto;
    };
    // Codes with a text of their own show it unchanged. The others, here 2 and -1, get the general
    // sentence with the number in brackets, so the user can still report the code.
    const Case cases[] = {
        {1, "Envio de e-mail abortado pelo usuário"},
        {9, "Muitos arquivos especificados"},
        {10, "Muitos destinatários especificados"},
        {11, "Anexo especificado não existe"},
        {12, "Anexo especificado não pôde ser aberto"},
        {18, "Texto muito longo"},
        {2, "Erro no envio do e-mail(2)."},
        {-1, "Erro no envio do e-mail(-1)."},
    };
    TCvMail m;
    for (const Case& c : cases) {
        // A fresh recorder for each code, so that exactly one dialog per failure can be demanded.
        Dialogos d;
        EXPECT_FALSE(m.TrataFalha(c.codigo));
        ASSERT_EQ(d.vistos.size(), 1) << c.codigo;
        EXPECT_EQ(d.vistos[0].Texto, QString::fromUtf8(c.texto));
        EXPECT_EQ(d.vistos[0].Tipo, 1);
    }
    // MsgErro replaces the opening words of the general sentence; the code and full stop are still
    // added, so 3 gives "Falha no boleto(3).".
    m.MsgErro = u"Falha no boleto"_s;
    EXPECT_EQ(m.TextoFalha(3), u"Falha no boleto(3)."_s);

    // an assigned event replaces the box
    int chamadas = 0;
    m.OnAnexoNaoEncontrado = [&](QObject* s) {
        EXPECT_EQ(s, &m);
        ++chamadas;
    };
    Dialogos d;
    // Code 11 has its event assigned and calls it without a box. Code 12 has none and still shows
    // its box, which is why one call and one dialog are expected.
    m.TrataFalha(11);
    m.TrataFalha(12);
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(d.Textos(), QStringList{u"Anexo especificado não pôde ser aberto"_s});
}

TEST(TCvMail, EnderecoMailto) {
    TCvMail m;
    m.Para = {u"a@b.com"_s, u"c@d.com"_s};
    m.CC = {u"e@f.com"_s};
    m.CCo = {u"g@h.com"_s};
    m.Assunto = u"Relatório & cia"_s;
    m.Corpo = {u"Olá"_s, u"Linha 2"_s};
    // Recipients are joined by commas and the other parts become query fields. Text is
    // percent-encoded as UTF-8, "ó" giving %C3%B3, and the "&" of the subject becomes %26 because
    // a bare one would start a new field. Body lines are joined by %0D%0A.
    EXPECT_EQ(m.EnderecoMailto(),
              u"mailto:a@b.com,c@d.com?cc=e@f.com&bcc=g@h.com&subject=Relat%C3%B3rio%"
                             "20%26%20cia&body=Ol%C3%A1%0D%0ALinha%202"_s);
    // a recipient dressed as an option stays inside the address
    TCvMail n;
    n.Para = {u"--attach=/etc/passwd"_s};
    // The "mailto:" in front keeps the argument from starting with dashes, and the encoded "=" and
    // "/" leave no readable option or path in it.
    EXPECT_EQ(n.ArgumentosPrograma(),
              (QStringList{u"--utf8"_s, u"mailto:--attach%3D%2Fetc%2Fpasswd"_s}));
}

// A stand-in for xdg-email that writes its arguments, one per line, to a file.
QString ProgramaFalso(const QTemporaryDir& dir, const QString& saida) {
    // The script writes to a ".tmp" file and renames it at the end. The final name therefore
    // appears only once the list is complete, and a reader waiting for it never sees half the
    // arguments.
    const QString caminho = Escreve(
        dir, u"xdg-email-falso"_s,
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + QFile::encodeName(saida) +
            ".tmp\"\nmv \"" + QFile::encodeName(saida) + ".tmp\" \"" + QFile::encodeName(saida) + "\"\n");
    // Escreve creates an ordinary file; without the execute permission the script could not be
    // started.
    QFile::setPermissions(caminho, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return caminho;
}

// Polls every 10 ms for up to two minutes and returns an empty list if the file never appears.
// Empty parts are skipped so that the last line break adds no entry; an empty argument would be
// lost in the same way.
QStringList EsperaArgumentos(const QString& saida) {
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(saida) && t.elapsed() < 120000)
        QThread::msleep(10);
    QFile f(saida);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(EnviaEmail, RotaDesktopAbreOProgramaDeEmail) {
    QTemporaryDir dir;
    Ini(dir, "[eMail]\nEnviaEMailDireto=N\n");
    // the copies handed to the program are kept under the temporary folder: this test's own
    const QByteArray tmpAnterior = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    // A guard does this because a failed ASSERT leaves the test early, and the variable must not
    // go on naming a folder that is about to be deleted.
    const auto restauraTmp = qScopeGuard([&] { qputenv("TMPDIR", tmpAnterior); });
    const QString saida = dir.filePath(u"args.txt"_s);
    DefineProgramaEmailDesktop(ProgramaFalso(dir, saida));
    // The space and the accents check that the name reaches the program as one argument and
    // unchanged.
    const QString r1 = Escreve(dir, u"Relação 1.pdf"_s, "1");
    const QString r2 = Escreve(dir, u"r2.txt"_s, "2");
    Dialogos d;
    EXPECT_EQ(EnviaEmail(u"a@b.com;c@d.com"_s, QString(), u"g@h.com"_s, u"Títulos"_s, u"Olá\r\nfim"_s,
                         r1 + u"\r\n"_s + r2, true),
              TEntregaEmail::EntregueAoPrograma);
    // the program ran to its end before the send answered
    ASSERT_TRUE(QFile::exists(saida));
    const QStringList args = EsperaArgumentos(saida);
    // Six arguments: "--utf8", an "--attach" and path pair for each of the two files, and the
    // mailto address. It is an ASSERT because the lines below index the list.
    ASSERT_EQ(args.size(), 6) << args.join(u" | "_s).toStdString();
    EXPECT_EQ(args[0], u"--utf8"_s);
    EXPECT_EQ(args[1], u"--attach"_s);
    EXPECT_EQ(args[3], u"--attach"_s);
    // No cc field appears because the copy list was empty. The line break inside the single body
    // string is encoded as %0D%0A, just like the separate body lines in EnderecoMailto's test.
    EXPECT_EQ(args[5], u"mailto:a@b.com,c@d.com?bcc=g@h.com&subject=T%C3%ADtulos&body=Ol%C3%A1%0D%0Afim"_s);
    // the program was handed copies of its own, under the mail folder, which outlive the caller's
    // files: the mail program may read them when its user sends the message
    EXPECT_TRUE(args[2].startsWith(PastaAnexosProgramaEmail() + u'/')) << args[2].toStdString();
    EXPECT_EQ(QFileInfo(args[2]).fileName(), u"Relação 1.pdf"_s);
    EXPECT_EQ(QFileInfo(args[4]).fileName(), u"r2.txt"_s);
    // The originals are deleted before the copies are read, so the contents can only come from the
    // copies.
    QFile::remove(r1);
    QFile::remove(r2);
    for (const auto& [copia, conteudo] : {std::pair{args[2], QByteArray("1")}, std::pair{args[4], QByteArray("2")}}) {
        QFile f(copia);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << copia.toStdString();
        EXPECT_EQ(f.readAll(), conteudo);
    }
    EXPECT_TRUE(d.vistos.isEmpty());
    // PegaMail hands out a shared object that still holds the recipients of the last send, here
    // already split at the semicolon.
    EXPECT_EQ(PegaMail()->Para, (QStringList{u"a@b.com"_s, u"c@d.com"_s}));
    DefineProgramaEmailDesktop(u"xdg-email"_s);
}

// A mail program that ends in error took nothing: the send is no send, its code and error text
// are said, and the copies handed to it are gone.
TEST(EnviaEmail, ProgramaDeEmailQueTerminaEmErroNaoEnviou) {
    QTemporaryDir dir;
    Ini(dir, "");
    const QByteArray tmpAnterior = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    const auto restauraTmp = qScopeGuard([&] { qputenv("TMPDIR", tmpAnterior); });
    // Fails in the way a command-line program does, with a message on stderr and exit code 2, so
    // that both can be looked for in the dialog.
    const QString programa = Escreve(dir, u"xdg-email-falha"_s,
                                     "#!/bin/sh\necho \"xdg-email: file '/x/y.pdf' does not exist\" >&2\nexit 2\n");
    QFile::setPermissions(programa, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    DefineProgramaEmailDesktop(programa);
    const auto restaura = qScopeGuard([] { DefineProgramaEmailDesktop(u"xdg-email"_s); });
    const QString anexo = Escreve(dir, u"boleto.pdf"_s, "%PDF");
    Dialogos d;
    EXPECT_EQ(EnviaEmail(u"a@b.com"_s, {}, {}, u"x"_s, u"y"_s, anexo, false), TEntregaEmail::NaoEnviado);
    // The dialog names the program, its exit code and what it wrote to stderr, the last part after
    // a carriage return.
    EXPECT_EQ(d.Textos(), QStringList{u"Erro no envio do e-mail: o programa de e-mail (%1) terminou com o código 2.\r"
                                      "xdg-email: file '/x/y.pdf' does not exist"_s.arg(programa)});
    EXPECT_TRUE(QDir(PastaAnexosProgramaEmail()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(QFile::exists(anexo)); // the caller's own file is the caller's
}

TEST(EnviaEmail, RotaDesktopFalhas) {
    QTemporaryDir dir;
    Ini(dir, "");
    const QString saida = dir.filePath(u"args.txt"_s);
    DefineProgramaEmailDesktop(ProgramaFalso(dir, saida));
    {
        Dialogos d;
        // The attachment is checked before the program is started, so the user gets the text of
        // code 11 and the script leaves no output file.
        EnviaEmail(u"a@b.com"_s, {}, {}, u"x"_s, u"y"_s,
                   dir.filePath(u"nao-existe.pdf"_s), false);
        EXPECT_EQ(d.Textos(), QStringList{u"Anexo especificado não existe"_s});
    }
    // A program that can't be started is reported as code -1, which has no text of its own and so
    // falls to the general sentence.
    DefineProgramaEmailDesktop(dir.filePath(u"programa-que-nao-existe"_s));
    {
        Dialogos d;
        EXPECT_EQ(EnviaEmail(u"a@b.com"_s, {}, {}, u"x"_s, u"y"_s, {}, false), TEntregaEmail::NaoEnviado);
        EXPECT_EQ(d.Textos(), QStringList{u"Erro no envio do e-mail(-1)."_s});
    }
    // Gives a script started by mistake time to write its file; checking at once could pass merely
    // because it had not finished.
    QThread::msleep(50);
    EXPECT_FALSE(QFile::exists(saida)); // the program never ran for the missing attachment
    DefineProgramaEmailDesktop(u"xdg-email"_s);
}

// ---------------------------------------------------------------------------------------------
// Direct route

TEST(TLibEmailDireto, NomesDosControlesEPainelDeAnexos) {
    TLibEmailDireto f;
    EXPECT_EQ(f.windowTitle(), u"Envio de Email - Corvane"_s);
    // The controls are looked up by object name, so renaming one breaks this test even when its
    // member keeps its name.
    for (const char* nome :
         {"EdtPara", "EdtCC", "EdtCCO", "EdtAssunto", "RchCorpo", "BtnNegrito", "BtnItalico", "BtnSublinhado",
          "PnlAnexos", "LstAnexos", "BtnEnviar", "BtnAnexar", "PopAnexos", "MnuAdicionar", "MnuRemover",
          "MnuAbrir", "Gauge", "LblStatus"})
        EXPECT_NE(f.findChild<QObject*>(QString::fromLatin1(nome)), nullptr) << nome;
    EXPECT_EQ(f.BtnEnviar->text(), u"Enviar"_s);
    EXPECT_EQ(f.BtnAnexar->text(), u"Anexar"_s);

    QTemporaryDir dir;
    const QString a = Escreve(dir, u"a.pdf"_s, "a");
    // The panel has no width while the list is empty, opens to 230 with the first attachment, and
    // must close again when the last one is removed.
    EXPECT_EQ(f.PnlAnexos->width(), 0);
    EXPECT_TRUE(f.AdicionaAnexo(a));
    EXPECT_FALSE(f.AdicionaAnexo(a)); // already listed
    // This file was never written; a path that doesn't exist is refused like a duplicate, and the
    // list stays at one entry.
    EXPECT_FALSE(f.AdicionaAnexo(dir.filePath(u"b.pdf"_s)));
    EXPECT_EQ(f.PnlAnexos->width(), 230);
    // The list shows the bare file name, while ArquivosAnexos returns the full path that is needed
    // to read the file.
    EXPECT_EQ(f.LstAnexos->item(0)->text(), u"a.pdf"_s);
    EXPECT_EQ(f.ArquivosAnexos(), QStringList{a});
    f.LstAnexos->setCurrentRow(0);
    f.RemoveAnexoSelecionado();
    EXPECT_EQ(f.LstAnexos->count(), 0);
    EXPECT_EQ(f.PnlAnexos->width(), 0);
}

TEST(TLibEmailDireto, ValidaAntesDeEnviar) {
    testsmtp::SmtpSink sink(SinkComSenha());
    auto provedor = std::make_shared<TProvedorContaEmailMemoria>();
    // The account is a working one, so only the address checks can stop these sends.
    provedor->Usuario = ContaSink(sink.Port());
    DefineProvedorContaEmail(provedor);
    struct Case {
        const char* para;
        const char* cc;
        const char* cco;
        const char* mensagem;
    };
    // Fields of blanks count as empty. A bad address is found in any of the three fields, even
    // next to a good recipient, and the last row shows that a blind copy alone is enough to get
    // past the "no recipient" message to the address check.
    const Case cases[] = {
        {"", "", "", "Nenhum destinatário de email informado."},
        {"  ", " ", "", "Nenhum destinatário de email informado."},
        {"a@b.com", "sem-arroba", "", "Email inválido."},
        {"", "", "x@", "Email inválido."},
    };
    for (const Case& c : cases) {
        Dialogos d;
        TLibEmailDireto f;
        f.EdtPara->setText(QString::fromUtf8(c.para));
        f.EdtCC->setText(QString::fromUtf8(c.cc));
        f.EdtCCO->setText(QString::fromUtf8(c.cco));
        EXPECT_FALSE(f.Envia()) << c.para << c.cc << c.cco;
        EXPECT_EQ(d.Textos(), QStringList{QString::fromUtf8(c.mensagem)});
    }
    // The checks come before the connection, so the server must not have seen a single session.
    EXPECT_TRUE(sink.Sessions(0).isEmpty());
    DefineProvedorContaEmail(nullptr);
}

TEST(EnviaEmail, RotaDiretaEnviaPeloServidor) {
    QTemporaryDir dir;
    Ini(dir, "[eMail]\nEnviaEMailDireto=S\n");
    Ambiente->NomeEmpresa = u"Empresa Demonstração"_s;
    testsmtp::SmtpSink sink(SinkComSenha());
    // The user row has no password: the common configuration's account is used as a whole,
    // with its scrambled password.
    auto provedor = std::make_shared<TProvedorContaEmailMemoria>();
    provedor->Usuario = ContaSink(sink.Port(), QString());
    // Names under .invalid never resolve. If even the host were taken from the user row the send
    // would fail, so a delivered message proves that the common account was used as a whole.
    provedor->Usuario->EnvioEmailHost = u"nao.usar.invalid"_s;
    provedor->Comum = ContaSink(sink.Port(), EmbaralhaSenha(kPassword));
    provedor->Comum->SenhaEmbaralhada = true;
    DefineProvedorContaEmail(provedor);

    const QString r1 = Escreve(dir, u"Relação de títulos.txt"_s, "Título 1\r\nTítulo 2\r\n");
    // The length is given because the data holds a zero byte: eight characters of "%PDF-1.4" plus
    // the bytes 00 and FF make 10. Without it the array would end at the zero and binary content
    // would go untested.
    const QString r2 = Escreve(dir, u"boleto.pdf"_s, QByteArray("%PDF-1.4\x00\xff", 10));
    // Passed between two good files. The form is expected to leave it out without a dialog and to
    // keep the order of the others.
    const QString falta = dir.filePath(u"nao-existe.pdf"_s);

    Dialogos d;
    QStringList anexosNoForm, telas;
    // EnviaEmail blocks in the form's own event loop, so the user's part must be queued
    // beforehand. The timer fires once that loop runs, when the form is the active modal window.
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<TLibEmailDireto*>(QApplication::activeModalWidget());
        if (!f) return;
        for (int i = 0; i < f->LstAnexos->count(); ++i)
            anexosNoForm << f->LstAnexos->item(i)->text();
        // the secret is never on screen
        for (const QLineEdit* e : f->findChildren<QLineEdit*>())
            telas << e->text();
        for (const QLabel* l : f->findChildren<QLabel*>())
            telas << l->text();
        f->BtnEnviar->click();
        // After a failed send the form stays open and EnviaEmail would never return. Closing it
        // here lets the test go on and fail on the checks below.
        if (f->isVisible()) f->reject();
    });
    EnviaEmail(u"cliente@exemplo.com.br;financeiro@exemplo.com.br"_s,
               u"gerente@empresa.com.br"_s, u"arquivo@empresa.com.br"_s,
               u"Cobrança de títulos"_s, u"Prezado cliente,\nsegue a relação."_s,
               r1 + u"\n"_s + falta + u"\r\n"_s + r2, false);

    EXPECT_EQ(anexosNoForm,
              (QStringList{u"Relação de títulos.txt"_s, u"boleto.pdf"_s}));
    for (const QString& t : telas)
        EXPECT_FALSE(t.contains(kPassword));
    EXPECT_TRUE(d.vistos.isEmpty()) << d.Textos().join(QLatin1Char('|')).toStdString();

    const QList<testsmtp::Received> got = sink.Messages();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].authUser, kUser);
    EXPECT_EQ(got[0].mailFrom, "<envio@empresa.com.br>");
    // The envelope lists To, then CC, then BCC recipients, each in angle brackets.
    EXPECT_EQ(got[0].rcpt, (QList<QByteArray>{"<cliente@exemplo.com.br>", "<financeiro@exemplo.com.br>",
                                              "<gerente@empresa.com.br>", "<arquivo@empresa.com.br>"}));
    const testmime::Entity e = testmime::Parse(got[0].data);
    EXPECT_EQ(testmime::DecodeWords(e.Header("Subject")), u"Cobrança de títulos"_s);
    EXPECT_EQ(testmime::DecodeWords(e.Header("From")),
              u"Empresa Demonstração - via Sistema da Corvane <envio@empresa.com.br>"_s);
    // The blind copy address belongs in the envelope only; anywhere in the message itself, the
    // other recipients could read it.
    EXPECT_FALSE(got[0].data.contains("arquivo@empresa.com.br"));
    const QList<testmime::Leaf> leaves = testmime::Leaves(got[0].data);
    // Four parts in order: plain text, HTML and the two attachments. The size is asserted because
    // the parts are then taken by position.
    ASSERT_EQ(leaves.size(), 4);
    EXPECT_EQ(leaves[0].contentType, "text/plain");
    // The body was given with a bare line feed and arrives with CRLF, the line ending that mail
    // text uses.
    EXPECT_EQ(QString::fromUtf8(leaves[0].content), u"Prezado cliente,\r\nsegue a relação."_s);
    // the formatted alternative, with the maker's footer at its end
    EXPECT_EQ(leaves[1].contentType, "text/html");
    const QString html = QString::fromUtf8(leaves[1].content);
    EXPECT_TRUE(html.contains(u"segue a relação."_s)) << html.toStdString();
    EXPECT_TRUE(
        html.contains(u"<a href=\"https://www.corvane.com.br\">www.corvane.com.br</a>"_s));
    // The sender is envio@, not a no-reply address, so the footer comes without the notice.
    EXPECT_FALSE(html.contains(u"IMPORTANTE"_s));
    const testmime::Leaf& a1 = leaves[leaves.size() - 2];
    const testmime::Leaf& a2 = leaves[leaves.size() - 1];
    EXPECT_EQ(a1.fileName, u"Relação de títulos.txt"_s);
    EXPECT_EQ(a1.content, u"Título 1\r\nTítulo 2\r\n"_s.toUtf8());
    EXPECT_EQ(a2.fileName, u"boleto.pdf"_s);
    EXPECT_EQ(a2.content, QByteArray("%PDF-1.4\x00\xff", 10));
    DefineProvedorContaEmail(nullptr);
}

TEST(TLibEmailDireto, FalhaDoServidorMostraMensagemEMantemOForm) {
    testsmtp::SmtpSink sink(SinkComSenha());
    auto provedor = std::make_shared<TProvedorContaEmailMemoria>();
    // Everything but the password is right, so the refusal comes from the login and not from the
    // connection.
    provedor->Usuario = ContaSink(sink.Port(), u"errada"_s);
    DefineProvedorContaEmail(provedor);
    Dialogos d;
    TLibEmailDireto f;
    f.EdtPara->setText(u"cliente@exemplo.com.br"_s);
    f.EdtAssunto->setText(u"x"_s);
    f.RchCorpo->setPlainText(u"texto que o usuário não quer perder"_s);
    // A child widget of a hidden form is never visible. Without this call the check on the
    // progress bar would pass whatever Envia did.
    f.show();
    EXPECT_FALSE(f.Envia());
    ASSERT_EQ(d.vistos.size(), 1);
    EXPECT_EQ(d.vistos[0].Dialogo, u"MessageBox"_s);
    // A readable sentence comes first and the server's own reply follows it unchanged, code 535
    // included.
    EXPECT_EQ(
        d.vistos[0].Texto,
        u"Falha no envio do e-mail: O servidor de e-mail recusou o usuário ou a senha.\n"
                       "Resposta do servidor: 535 5.7.8 Error: authentication failed: bad credentials"_s);
    // After a failure the form must be ready for another try: still open, progress bar hidden and
    // the send button enabled again.
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.Gauge->isVisible());
    EXPECT_TRUE(f.BtnEnviar->isEnabled());
    EXPECT_TRUE(sink.Messages().isEmpty());
    DefineProvedorContaEmail(nullptr);
}

TEST(TLibEmailDireto, AnexoApagadoDepoisDeListado) {
    testsmtp::SmtpSink sink(SinkComSenha());
    auto provedor = std::make_shared<TProvedorContaEmailMemoria>();
    provedor->Usuario = ContaSink(sink.Port());
    DefineProvedorContaEmail(provedor);
    QTemporaryDir dir;
    const QString a = Escreve(dir, u"sumiu.pdf"_s, "x");
    Dialogos d;
    TLibEmailDireto f;
    f.EdtPara->setText(u"cliente@exemplo.com.br"_s);
    // The file exists when it is listed and is gone when Envia reads it, so the check made by
    // AdicionaAnexo can't be relied on at sending time.
    ASSERT_TRUE(f.AdicionaAnexo(a));
    QFile::remove(a);
    EXPECT_FALSE(f.Envia());
    EXPECT_EQ(d.Textos(), QStringList{u"Não foi possível ler o anexo %1."_s.arg(a)});
    // Attachments are read before connecting, so an unreadable one leaves no session on the
    // server.
    EXPECT_TRUE(sink.Sessions(0).isEmpty());
    DefineProvedorContaEmail(nullptr);
}

TEST(TLibEmailDireto, SemContaConfigurada) {
    DefineProvedorContaEmail(nullptr);
    Dialogos d;
    TLibEmailDireto f;
    // A valid recipient is filled in so that the address check passes and the missing account is
    // what stops the send.
    f.EdtPara->setText(u"cliente@exemplo.com.br"_s);
    EXPECT_FALSE(f.Envia());
    EXPECT_EQ(d.Textos(), QStringList{u"Conta de envio de e-mail não configurada."_s});
}

} // namespace

namespace {

TEST(TLibEmailDireto, TeclasDaListaEBotoesDeFormato) {
    QTemporaryDir dir;
    TLibEmailDireto f;
    ASSERT_TRUE(f.AdicionaAnexo(Escreve(dir, u"a.pdf"_s, "a")));
    ASSERT_TRUE(f.AdicionaAnexo(Escreve(dir, u"b.pdf"_s, "b")));
    f.LstAnexos->setCurrentRow(0);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // The key event goes straight to the list, so the test needs neither keyboard focus nor a
    // visible form. Row 0 is the current one, which leaves only b.pdf.
    QApplication::sendEvent(f.LstAnexos, &del);
    ASSERT_EQ(f.LstAnexos->count(), 1);
    EXPECT_EQ(f.LstAnexos->item(0)->text(), u"b.pdf"_s);

    f.RchCorpo->setPlainText(u"abc"_s);
    QTextCursor c = f.RchCorpo->textCursor();
    c.select(QTextCursor::Document);
    // textCursor returns a copy, so the selection has to be set back on the editor before the
    // format buttons can act on it.
    f.RchCorpo->setTextCursor(c);
    f.BtnNegrito->click();
    f.BtnSublinhado->click();
    const QTextCharFormat cf = f.RchCorpo->textCursor().charFormat();
    // Any weight from bold upwards will do. Italic, whose button was not clicked, must stay off,
    // which shows that the buttons work independently.
    EXPECT_GE(cf.fontWeight(), int(QFont::Bold));
    EXPECT_TRUE(cf.fontUnderline());
    EXPECT_FALSE(cf.fontItalic());
}

}  // namespace
