/*
 * Sends one message by the route that the client configuration file selects, read anew on each
 * call of EnviaEmail. The direct route opens the program's own form. The desktop route fills the
 * shared component of PegaMail, whose EnviaMapi checks and copies the attachments, starts the mail
 * program and waits for its end. Failures of the desktop route are reported to the user or to an
 * event handler here and reach the caller only as NaoEnviado. The shared component outlives each
 * send, so EnviaEmail overwrites the previous message before every desktop send.
 */
#include "framework/CLibMail.h"

#include "framework/FLibEmailDireto.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "platform/core/Exceptions.h"
#include "platform/core/IniFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QUrl>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Returns a reference, so DefineProgramaEmailDesktop writes the same string that
// ProgramaEmailDesktop reads.
QString& Programa() {
    static QString p = u"xdg-email"_s;
    return p;
}

// Outlook registers itself as the default mail client only on the desktop it was made for.
bool OutlookClientePadrao() {
    return false;
}

// The text is encoded as UTF-8 bytes, reserved characters included: "A & B" becomes "A%20%26%20B",
// so an ampersand in a subject cannot start a new field of the address.
QByteArray Codifica(const QString& Texto) {
    return QUrl::toPercentEncoding(Texto);
}

// Addresses keep their "@" in the mailto address; everything else is percent-encoded.
QByteArray CodificaEnderecos(const QStringList& Enderecos) {
    QByteArray r;
    for (const QString& e : Enderecos) {
        // Only this comma separates addresses; one inside an item is encoded as %2C.
        if (!r.isEmpty()) r += ',';
        r += QUrl::toPercentEncoding(e.trimmed(), "@");
    }
    return r;
}

} // namespace

QString ArquivoIniEmail() {
    const QString nome =
        Ambiente && !Ambiente->ArquivoIni.isEmpty() ? Ambiente->ArquivoIni : u"Lumetra.ini"_s;
    if (QFileInfo(nome).isAbsolute()) return nome;
    // A relative name is resolved beside the executable, whatever the working directory; the
    // working directory serves only while no application object exists, because applicationDirPath
    // needs one.
    const QString pasta =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir(pasta).filePath(nome);
}

TRotaEmail EscolheRotaEmail(const TIniFile& Ini) {
    // The direct route is tested first and wins when both keys are "S". The comparison is
    // case-sensitive, so "s" counts as no.
    if (Ini.ReadString(u"eMail", u"EnviaEMailDireto", u"N"_s) == QLatin1String("S"))
        return TRotaEmail::Direto;
    if (Ini.ReadString(u"Client", u"EnvioEmailOutLook", u"N"_s) == QLatin1String("S") &&
        OutlookClientePadrao())
        return TRotaEmail::Outlook;
    return TRotaEmail::Desktop;
}

QStringList SeparaListaEmail(const QString& Texto) {
    static const QRegularExpression separadores(u"[;\\r\\n]"_s);
    QStringList r;
    // A CR LF pair splits twice and leaves an empty piece, which the test below drops: "a.pdf;
    // b.pdf\r\n\r\nc.pdf;" gives a.pdf, b.pdf and c.pdf. A comma does not separate items.
    for (const QString& parte : Texto.split(separadores)) {
        const QString t = parte.trimmed();
        if (!t.isEmpty()) r << t;
    }
    return r;
}

TCvMail::TCvMail(QObject* Owner) : QObject(Owner) {
    setObjectName(u"CvMail"_s);
}

bool TCvMail::UsaOutlook() {
    const TIniFile ini(ArquivoIniEmail());
    return ini.ReadString(u"Client", u"EnvioEmailOutLook", u"N"_s) == QLatin1String("S") &&
           OutlookClientePadrao();
}

void TCvMail::EnviaOutlook(const QString&, const QString&, const QString&, const QString&, const QString&,
                           const QString&, bool, bool, int) {
    throw Exception(u"Microsoft Outlook não está disponível neste computador."_s);
}

// The codes with a text here are the ones with an event in TrataFalha, so a new code belongs in
// both switches. With the default MsgErro, code -1 reads "Erro no envio do e-mail(-1).".
QString TCvMail::TextoFalha(int Codigo) const {
    switch (Codigo) {
    case 1:
        return u"Envio de e-mail abortado pelo usuário"_s;
    case 9:
        return u"Muitos arquivos especificados"_s;
    case 10:
        return u"Muitos destinatários especificados"_s;
    case 11:
        return u"Anexo especificado não existe"_s;
    case 12:
        return u"Anexo especificado não pôde ser aberto"_s;
    case 18:
        return u"Texto muito longo"_s;
    default:
        return MsgErro + u"("_s + QString::number(Codigo) + u")."_s;
    }
}

bool TCvMail::TrataFalha(int Codigo) {
    const TNotifyEvent* evento = nullptr;
    switch (Codigo) {
    case 1:
        evento = &OnAbortadoPeloUsuario;
        break;
    case 9:
        evento = &OnMuitosArquivos;
        break;
    case 10:
        evento = &OnMuitosDestinatarios;
        break;
    case 11:
        evento = &OnAnexoNaoEncontrado;
        break;
    case 12:
        evento = &OnFalhaDeAberturaDoAnexo;
        break;
    case 18:
        evento = &OnTextoMuitoLongo;
        break;
    default:
        break;
    }
    // The pointer is null for a code without an event, and the function it points to is empty
    // while no handler is assigned; calling an empty std::function would throw, so both are
    // tested.
    if (evento && *evento)
        (*evento)(this);
    else
        Mensagem(TextoFalha(Codigo), 1);
    return false;
}

QString TCvMail::EnderecoMailto() const {
    QByteArray url = "mailto:" + CodificaEnderecos(Para);
    QList<QByteArray> itens;
    if (!CC.isEmpty()) itens << "cc=" + CodificaEnderecos(CC);
    if (!CCo.isEmpty()) itens << "bcc=" + CodificaEnderecos(CCo);
    if (!Assunto.isEmpty()) itens << "subject=" + Codifica(Assunto);
    // line breaks of a mailto body are CR LF
    const QString corpo = Corpo.join(u"\r\n"_s);
    if (!corpo.isEmpty()) itens << "body=" + Codifica(corpo);
    if (!itens.isEmpty()) url += '?' + itens.join('&');
    // Percent-encoding has left only ASCII bytes, so the Latin-1 conversion loses nothing.
    return QString::fromLatin1(url);
}

QStringList TCvMail::ArgumentosPrograma(const QStringList& CopiasAnexos) const {
    // This option goes first because xdg-email applies it to the options that follow it.
    QStringList args{u"--utf8"_s};
    for (const QString& a : CopiasAnexos.isEmpty() ? Anexos : CopiasAnexos) {
        // When EnviaMapi made no copies, the loop runs over Anexos itself, which then holds blank
        // items at most; they must not become an attachment argument.
        if (a.trimmed().isEmpty()) continue;
        args << u"--attach"_s << QFileInfo(a.trimmed()).absoluteFilePath();
    }
    // Everything the user typed travels inside the mailto address, which is one argument that
    // begins with "mailto:": no address or subject can pass for an option of the program.
    args << EnderecoMailto();
    return args;
}

QString PastaAnexosProgramaEmail() {
    return QDir(QDir::tempPath()).filePath(u"lumetra-anexos-email"_s);
}

namespace {

// Copies handed to a mail program more than a week ago were sent or dropped by its user.
void LimpaAnexosAntigos(const QString& Pasta) {
    // The age is that of each send's folder, not of the files in it. EnviaMapi calls this only for
    // a message with attachments, so old copies stay until the next such send.
    const QDateTime limite = QDateTime::currentDateTime().addDays(-7);
    for (const QFileInfo& d : QDir(Pasta).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (d.lastModified() < limite) QDir(d.absoluteFilePath()).removeRecursively();
}

} // namespace

bool TCvMail::EnviaMapi() {
    QStringList anexos;
    // All attachments are checked before the first copy is made, so a missing file leaves nothing
    // on disk and starts no program. A folder given as an attachment also counts as not found.
    for (const QString& a : Anexos) {
        const QString caminho = a.trimmed();
        if (caminho.isEmpty()) continue;
        const QFileInfo info(caminho);
        if (!info.isFile()) return TrataFalha(11);
        if (!info.isReadable()) return TrataFalha(12);
        anexos << info.absoluteFilePath();
    }
    // The mail program may read an attachment only when its user sends the message, long after it
    // returned and after the caller removed its file: it is handed copies of its own.
    QString pastaCopias;
    QStringList copias;
    if (!anexos.isEmpty()) {
        const QString base = PastaAnexosProgramaEmail();
        QDir().mkpath(base);
        LimpaAnexosAntigos(base);
        QTemporaryDir pasta(QDir(base).filePath(u"envio-XXXXXX"_s));
        if (!pasta.isValid()) return TrataFalha(12);
        // The QTemporaryDir is destroyed at the end of this block and would take the copies with
        // it before the program starts.
        pasta.setAutoRemove(false);
        pastaCopias = pasta.path();
        for (const QString& a : anexos) {
            // The first a.pdf keeps its name, the second becomes 2-a.pdf and the third 3-a.pdf. A
            // free name is needed because QFile::copy does not overwrite.
            QString destino = QDir(pastaCopias).filePath(QFileInfo(a).fileName());
            // two attachments of one name keep both
            for (int n = 2; QFile::exists(destino); ++n)
                destino = QDir(pastaCopias).filePath(QString::number(n) + u'-' + QFileInfo(a).fileName());
            if (!QFile::copy(a, destino)) {
                // The guard that discards the copies is created only after this block, so a failed
                // copy removes the folder itself.
                QDir(pastaCopias).removeRecursively();
                return TrataFalha(12);
            }
            copias << destino;
        }
    }
    // Covers the failure returns below; the successful path dismisses it, because the mail program
    // may still need the copies.
    auto descartaCopias = qScopeGuard([&] {
        if (!pastaCopias.isEmpty()) QDir(pastaCopias).removeRecursively();
    });
    // The send is known only by the program's end: its exit status says whether it took the
    // message. The window keeps painting meanwhile.
    QProcess programa;
    programa.setProgram(ProgramaEmailDesktop());
    programa.setArguments(ArgumentosPrograma(copias));
    // A program that reads its standard input gets end of file at once instead of waiting for
    // text.
    programa.setStandardInputFile(QProcess::nullDevice());
    QEventLoop espera;
    connect(&programa, &QProcess::finished, &espera, &QEventLoop::quit);
    programa.start();
    if (!programa.waitForStarted(-1)) return TrataFalha(-1);
    // A program that has already ended would never quit the loop, hence the state test. User input
    // is held back during the wait, so a click cannot start a second send on the shared component.
    if (programa.state() != QProcess::NotRunning) espera.exec(QEventLoop::ExcludeUserInputEvents);
    if (programa.exitStatus() != QProcess::NormalExit || programa.exitCode() != 0) {
        const QString erro = QString::fromLocal8Bit(programa.readAllStandardError()).trimmed();
        // The arg calls bind to the literals alone, so a percent sign in MsgErro stays as written.
        QString texto = programa.exitStatus() != QProcess::NormalExit
                            ? MsgErro + u": o programa de e-mail (%1) terminou de forma anormal."_s.arg(
                                            ProgramaEmailDesktop())
                            : MsgErro + u": o programa de e-mail (%1) terminou com o código %2."_s.arg(
                                            ProgramaEmailDesktop())
                                            .arg(programa.exitCode());
        if (!erro.isEmpty()) texto += u"\r"_s + erro;
        Mensagem(texto, 1);
        return false;
    }
    descartaCopias.dismiss();
    return true;
}

TCvMail* PegaMail() {
    static std::unique_ptr<TCvMail> mail;
    if (!mail) mail = std::make_unique<TCvMail>();
    return mail.get();
}

void DefineProgramaEmailDesktop(const QString& P) {
    Programa() = P;
}
QString ProgramaEmailDesktop() {
    return Programa();
}

TEntregaEmail EnviaEmail(const QString& Para, const QString& CC, const QString& CCo, const QString& Assunto,
                const QString& Corpo, const QString& Anexos, bool EnvioSilencioso) {
    const TIniFile ini(ArquivoIniEmail());
    auto pontoEVirgula = [](const QString& t) { return SeparaListaEmail(t).join(QLatin1Char(';')); };
    switch (EscolheRotaEmail(ini)) {
    case TRotaEmail::Direto:
        // Only the attachments are normalised to ";" here; the recipients go to the form as the
        // caller wrote them.
        return AbreEmailDireto(Para, CC, CCo, Assunto, Corpo, pontoEVirgula(Anexos)) ? TEntregaEmail::Enviado
                                                                                     : TEntregaEmail::NaoEnviado;
    case TRotaEmail::Outlook:
        PegaMail()->EnviaOutlook(pontoEVirgula(Para), pontoEVirgula(CC), pontoEVirgula(CCo), Assunto, Corpo,
                                 pontoEVirgula(Anexos), false, false, 1);
        // the message is left open in Outlook for its user to send
        return TEntregaEmail::EntregueAoPrograma;
    case TRotaEmail::Desktop: {
        TCvMail* m = PegaMail();
        m->Para = SeparaListaEmail(Para);
        m->CC = SeparaListaEmail(CC);
        m->CCo = SeparaListaEmail(CCo);
        m->Anexos = SeparaListaEmail(Anexos);
        m->Assunto = Assunto;
        QString corpo = Corpo;
        // Without this the split would leave a CR at the end of each line, and EnderecoMailto,
        // which joins with CR LF, would double it.
        corpo.replace(u"\r\n"_s, u"\n"_s);
        // Splitting an empty text would give a list of one empty line, not an empty list.
        m->Corpo = corpo.isEmpty() ? QStringList() : corpo.split(QLatin1Char('\n'));
        m->EnvioSilencioso = EnvioSilencioso;
        return m->EnviaMapi() ? TEntregaEmail::EntregueAoPrograma : TEntregaEmail::NaoEnviado;
    }
    }
    return TEntregaEmail::NaoEnviado;
}
