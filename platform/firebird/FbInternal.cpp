#include "platform/firebird/FbInternal.h"

#include "platform/core/DatabaseLockFolder.h"
#include "platform/core/TextCodec.h"

#include <QFileInfo>

#include <cerrno>
#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

namespace fb {

namespace fbi {

Firebird::IMaster* Master() {
    // The embedded engine reads its lock folder when it first starts: it must be out of the data
    // disk by then (programs set it first thing in main; this covers the others).
    static Firebird::IMaster* master = [] {
        PrepareDatabaseLockFolder();
        return Firebird::fb_get_master_interface();
    }();
    return master;
}

Firebird::IUtil* Util() {
    static Firebird::IUtil* util = Master()->getUtilInterface();
    return util;
}

Firebird::IProvider* Provider() {
    // The dispatcher: it routes local paths to the embedded engine and host:path to a server.
    static Firebird::IProvider* provider = Master()->getDispatcher();
    return provider;
}

EDatabaseError ErrorFromStatus(Firebird::IStatus* status, const QString& context) {
    char text[4096];
    Util()->formatStatus(text, sizeof text, status);
    const intptr_t* errors = status->getErrors();
    std::vector<intptr_t> codes;
    bool discoCheio = false;
    for (const intptr_t* p = errors; *p != isc_arg_end;) {
        const intptr_t tag = *p++;
        const intptr_t value = *p++;
        if (tag == isc_arg_gds)
            codes.push_back(value);
        else if (tag == isc_arg_cstring)
            ++p; // length, then pointer
        else if (tag == isc_arg_unix && value == ENOSPC)
            discoCheio = true;
    }
    const int sqlCode = int(isc_sqlcode(const_cast<ISC_STATUS*>(errors)));
    char state[8] = {};
    fb_sqlstate(state, const_cast<ISC_STATUS*>(errors));
    // Messages come in the connection's set; names of objects inside them may come in the
    // metadata's UTF-8.
    QString message = DecodeUtf8OrWindows1252(QByteArrayView(text, qsizetype(std::strlen(text)))).trimmed();
    // A full disk under the database (the server's message may come as text only): the write is
    // refused and the user is told why in words he can act on; the engine's English text is kept
    // for whoever reads the log.
    if (discoCheio || message.contains(QLatin1String("No space left on device"))) {
        QString usuario = u"O disco do banco de dados está cheio: a gravação foi recusada. Libere espaço "
                          "no disco e tente novamente."_s;
        message = usuario + QLatin1Char('\n') + message;
        if (!context.isEmpty()) {
            usuario = context + QLatin1Char('\n') + usuario;
            message = context + QLatin1Char('\n') + message;
        }
        return EDatabaseError(EDatabaseError::TextoUsuario{usuario}, message, sqlCode, std::move(codes),
                              QByteArray(state));
    }
    if (!context.isEmpty()) message = context + QLatin1Char('\n') + message;
    return EDatabaseError(message, sqlCode, std::move(codes), QByteArray(state));
}

Status::Status() : status_(Master()->getStatus()), wrapper_(status_) {}

Status::~Status() {
    status_->dispose();
}

void Status::Check(const QString& context) {
    if (Failed()) {
        EDatabaseError e = ErrorFromStatus(&wrapper_, context);
        wrapper_.init();
        throw e;
    }
}

bool IsLocalDatabase(QStringView connectionString) {
    const QStringView nome = connectionString.trimmed();
    if (nome.contains(u"://")) return false;
    // An absolute path is a file even with a colon in a name ("/dados/a:b.fdb"); otherwise a
    // colon ends the server's part ("host:", "host/port:").
    return nome.startsWith(QLatin1Char('/')) || !nome.contains(QLatin1Char(':'));
}

void AddEmbeddedSettings(Pb& dpb, const QString& connectionString) {
    if (!IsLocalDatabase(connectionString)) return;
    QString caminho = connectionString.trimmed();
    // The engine takes a relative file name from the current folder; an alias (a bare name of
    // databases.conf) is left as it is.
    const QFileInfo info(caminho);
    if (info.isRelative() && (info.exists() || caminho.contains(QLatin1Char('/')) || caminho.contains(QLatin1Char('.'))))
        caminho = info.absoluteFilePath();
    // The value is quoted (a path may hold spaces or '#'); a path the quotes cannot hold, or too
    // long for the parameter block, keeps the installation's security database.
    if (caminho.contains(QLatin1Char('"')) || caminho.contains(QLatin1Char('\n')) || caminho.contains(QLatin1Char('\r')))
        return;
    const QByteArray config = "SecurityDatabase = \"" + caminho.toUtf8() + "\"";
    if (config.size() > 255) return;
    dpb.Str(isc_dpb_config, config);
}

void Pb::Str(unsigned char tag, const QByteArray& s) {
    Byte(tag);
    Byte(static_cast<unsigned char>(std::min<qsizetype>(s.size(), 255)));
    data_.append(s.left(255));
}

void Pb::Int(unsigned char tag, int value) {
    Byte(tag);
    Byte(4);
    for (int i = 0; i < 4; ++i)
        Byte(static_cast<unsigned char>((unsigned(value) >> (8 * i)) & 0xFF));
}

double FromIscDate(int d) {
    return double(d - DateOffset);
}

double FromIscTime(unsigned t) {
    return double(t) / TicksPerDay;
}

int ToIscDate(double v) {
    return int(std::trunc(v)) + DateOffset;
}

unsigned ToIscTime(double v) {
    // Negative TDateTime values keep the time as the absolute fraction.
    double frac = std::fabs(v - std::trunc(v));
    double ticks = std::round(frac * TicksPerDay);
    if (ticks >= TicksPerDay) ticks = TicksPerDay - 1;
    return unsigned(ticks);
}

QByteArray Utf8(const QString& s) {
    return s.toUtf8();
}

QByteArray ToConnection(QStringView text, const QString& what) {
    QByteArray bytes = ToWindows1252(text);
    if (FromWindows1252(bytes) == text) return bytes;
    QString bad;
    for (qsizetype i = 0; i < text.size() && bad.isEmpty();) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView c = text.mid(i, n);
        if (FromWindows1252(ToWindows1252(c)) != c) bad = c.toString();
        i += n;
    }
    throw EDatabaseError(u"%1 contém o caractere \"%2\", que o banco de dados não pode guardar "
                                        "(conjunto de caracteres WIN1252)."_s
                             .arg(what, bad));
}

QString FromConnection(QByteArrayView bytes) {
    return FromWindows1252(bytes);
}

} // namespace fbi

}  // namespace fb
