#include "platform/remote/HostLog.h"
#include "platform/core/Exceptions.h"

using namespace Qt::StringLiterals;

THostLog::THostLog(const QString& path) : file_(path) {
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        throw Exception(u"Não foi possível abrir o arquivo de log %1: %2"_s.arg(path, file_.errorString()));
}

QString THostLog::Line(const QDateTime& when, const QString& text) {
    QString t = text;
    t.replace(u"\r\n"_s, u" | "_s).replace(u'\n', u" | "_s).replace(u'\r', u" | "_s);
    return when.toString(u"yyyy-MM-dd hh:mm:ss.zzz"_s) + u' ' + t;
}

void THostLog::Write(const QString& text) {
    const QByteArray linha = (Line(QDateTime::currentDateTime(), text) + u'\n').toUtf8();
    QMutexLocker lock(&mutex_);
    file_.write(linha);
    file_.flush();
}
