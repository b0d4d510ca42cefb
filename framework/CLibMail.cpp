#include "framework/CLibMail.h"

#include "framework/FLibEmailDireto.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "platform/core/Exceptions.h"
#include "platform/core/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QString& Programa() {
    static QString p = u"xdg-email"_s;
    return p;
}

// Outlook registers itself as the default mail client only on the desktop it was made for.
bool OutlookClientePadrao() {
    return false;
}

QByteArray Codifica(const QString& Texto) {
    return QUrl::toPercentEncoding(Texto);
}

// Addresses keep their "@" in the mailto address; everything else is percent-encoded.
QByteArray CodificaEnderecos(const QStringList& Enderecos) {
    QByteArray r;
    for (const QString& e : Enderecos) {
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
    const QString pasta =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir(pasta).filePath(nome);
}

TRotaEmail EscolheRotaEmail(const TIniFile& Ini) {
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
    return QString::fromLatin1(url);
}

QStringList TCvMail::ArgumentosPrograma() const {
    QStringList args{u"--utf8"_s};
    for (const QString& a : Anexos) {
        if (a.trimmed().isEmpty()) continue;
        args << u"--attach"_s << QFileInfo(a.trimmed()).absoluteFilePath();
    }
    // Everything the user typed travels inside the mailto address, which is one argument that
    // begins with "mailto:": no address or subject can pass for an option of the program.
    args << EnderecoMailto();
    return args;
}

bool TCvMail::EnviaMapi() {
    for (const QString& a : Anexos) {
        const QString caminho = a.trimmed();
        if (caminho.isEmpty()) continue;
        const QFileInfo info(caminho);
        if (!info.isFile()) return TrataFalha(11);
        if (!info.isReadable()) return TrataFalha(12);
    }
    // The desktop program opens its composer and returns when the user is done, or at once:
    // it is started on its own so that the client never waits for it.
    if (!QProcess::startDetached(ProgramaEmailDesktop(), ArgumentosPrograma())) return TrataFalha(-1);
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

bool EnviaEmail(const QString& Para, const QString& CC, const QString& CCo, const QString& Assunto,
                const QString& Corpo, const QString& Anexos, bool EnvioSilencioso) {
    const TIniFile ini(ArquivoIniEmail());
    auto pontoEVirgula = [](const QString& t) { return SeparaListaEmail(t).join(QLatin1Char(';')); };
    switch (EscolheRotaEmail(ini)) {
    case TRotaEmail::Direto:
        return AbreEmailDireto(Para, CC, CCo, Assunto, Corpo, pontoEVirgula(Anexos));
    case TRotaEmail::Outlook:
        PegaMail()->EnviaOutlook(pontoEVirgula(Para), pontoEVirgula(CC), pontoEVirgula(CCo), Assunto, Corpo,
                                 pontoEVirgula(Anexos), false, false, 1);
        return true;
    case TRotaEmail::Desktop: {
        TCvMail* m = PegaMail();
        m->Para = SeparaListaEmail(Para);
        m->CC = SeparaListaEmail(CC);
        m->CCo = SeparaListaEmail(CCo);
        m->Anexos = SeparaListaEmail(Anexos);
        m->Assunto = Assunto;
        QString corpo = Corpo;
        corpo.replace(u"\r\n"_s, u"\n"_s);
        m->Corpo = corpo.isEmpty() ? QStringList() : corpo.split(QLatin1Char('\n'));
        m->EnvioSilencioso = EnvioSilencioso;
        return m->EnviaMapi();
    }
    }
    return false;
}
