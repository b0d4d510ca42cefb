#include "platform/remote/HostLog.h"
#include "platform/core/Exceptions.h"

using namespace Qt::StringLiterals;

THostLog::THostLog(const QString& path) : file_(path) {
    // Unbuffered: a line reaches the file whole or is taken back (see Write).
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text | QIODevice::Unbuffered))
        throw Exception(u"Não foi possível abrir o arquivo de log %1: %2"_s.arg(path, file_.errorString()));
}

QString THostLog::Line(const QDateTime& when, const QString& text) {
    QString t = text;
    t.replace(u"\r\n"_s, u" | "_s).replace(u'\n', u" | "_s).replace(u'\r', u" | "_s);
    return when.toString(u"yyyy-MM-dd hh:mm:ss.zzz"_s) + u' ' + t;
}

void THostLog::Write(const QString& text) {
    const QDateTime agora = QDateTime::currentDateTime();
    QMutexLocker lock(&mutex_);
    // Lines lost while the disk was full are counted in the first line that fits again.
    QByteArray linhas;
    if (perdidas_ > 0)
        linhas = (Line(agora,
                       u"%1 linha(s) do registro perdida(s) por falta de espaço em disco."_s.arg(perdidas_)) +
                  u'\n')
                     .toUtf8();
    linhas += (Line(agora, text) + u'\n').toUtf8();
    if (Acrescenta(linhas)) {
        perdidas_ = 0;
        return;
    }
    ++perdidas_;
}

bool THostLog::Acrescenta(const QByteArray& linhas) {
    const qint64 antes = file_.size();
    if (file_.write(linhas) == linhas.size()) return true;
    // A full disk took part of the line: the part is taken back, so that the file never holds a
    // line cut in the middle, and the next line starts on a line of its own.
    if (file_.size() > antes) file_.resize(antes);
    return false;
}
