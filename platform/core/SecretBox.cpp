/*
 * Encrypts short texts under a key loaded from a file and decrypts them again. The key file is
 * created on first use, checked for permissions and size, and copied into the object, which wipes
 * it when destroyed. Encrypt prepends a random nonce and a text prefix; Decrypt requires both and
 * raises one and the same error for each way a value can be unreadable. Reveal chooses between the
 * encrypted form and the older one by that prefix.
 */
#include "platform/core/SecretBox.h"

#include "platform/core/Exceptions.h"

#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QLatin1StringView kPrefix("sbx1:");

void EnsureSodium() {
    // sodium_init gives 1 when it has already run, so only a negative result is a failure.
    if (sodium_init() < 0) throw Exception(u"Biblioteca de criptografia indisponível."_s);
}

QByteArray ReadKeyFile(const QString& path) {
    QFile f(path);
    // Permissions are looked at before the key is read. Group or other access of either kind, read
    // or write, refuses the file.
    const QFileDevice::Permissions p = f.permissions();
    if (p &
        (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther))
        throw Exception(u"O arquivo de chave %1 pode ser lido por outros usuários; "
                                       "restrinja-o ao usuário do servidor (chmod 600)."_s
                            .arg(path));
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(u"Não foi possível ler o arquivo de chave %1."_s.arg(path));
    const QByteArray text = f.readAll().trimmed();
    QByteArray key = QByteArray::fromBase64(text);
    // The lenient base64 decoding skips stray characters, so the decoded length is the real test:
    // 32 bytes, which is 44 characters of base64.
    if (key.size() != SecretBox::KeyBytes || text.isEmpty())
        throw Exception(u"O arquivo de chave %1 não contém uma chave válida."_s.arg(path));
    return key;
}

// Creates the file only if it does not exist (O_EXCL), born with 0600: the key is never
// readable by anyone else, not even for a moment.
bool CreateKeyFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        if (errno == EEXIST) return false; // another process was first: use its key
        throw Exception(u"Não foi possível criar o arquivo de chave %1: %2"_s
                            .arg(path, QString::fromLocal8Bit(strerror(errno))));
    }
    std::array<unsigned char, SecretBox::KeyBytes> key;
    randombytes_buf(key.data(), key.size());
    QByteArray line = QByteArray(reinterpret_cast<const char*>(key.data()), key.size()).toBase64() + '\n';
    sodium_memzero(key.data(), key.size());
    // A short write counts as a failure, and fsync makes sure the key reached the disk before
    // anything is encrypted under it.
    const bool ok = ::write(fd, line.constData(), size_t(line.size())) == line.size() && ::fsync(fd) == 0;
    // The base64 text is the key as well, so it is wiped like the raw bytes.
    sodium_memzero(line.data(), size_t(line.size()));
    ::close(fd);
    // A partial file left behind would be found by the next start and rejected as an invalid key,
    // so it is removed.
    if (!ok) {
        ::unlink(native.constData());
        throw Exception(u"Não foi possível gravar o arquivo de chave %1."_s.arg(path));
    }
    return true;
}

} // namespace

SecretBox::SecretBox(const QByteArray& key) {
    EnsureSodium();
    if (key.size() != KeyBytes)
        throw Exception(u"Chave de criptografia com tamanho inválido."_s);
    memcpy(key_.data(), key.constData(), key_.size());
}

SecretBox::~SecretBox() {
    sodium_memzero(key_.data(), key_.size());
}

SecretBox SecretBox::FromKeyFile(const QString& path) {
    EnsureSodium();
    // The result is not needed: whether this process or another created the file, the key used is
    // the one read back from it.
    if (!QFile::exists(path)) CreateKeyFile(path);
    QByteArray key = ReadKeyFile(path);
    SecretBox box(key);
    sodium_memzero(key.data(), size_t(key.size()));
    return box;
}

bool SecretBox::IsEncrypted(QStringView stored) {
    return stored.startsWith(kPrefix);
}

QString SecretBox::Encrypt(QStringView plain) const {
    const QByteArray message = plain.toUtf8();
    // Layout: 24 bytes of nonce, 16 of authentication tag, then as many as the message has. A
    // message of 10 bytes gives 50 bytes, or 68 characters of base64 after the prefix.
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(),
                   Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    // A nonce must not repeat under one key, so each call draws a new one; equal texts therefore
    // give different stored values.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(message.constData()),
                          static_cast<unsigned long long>(message.size()), nonce, key_.data());
    return kPrefix + QString::fromLatin1(out.toBase64());
}

QString SecretBox::Decrypt(QStringView stored) const {
    const auto unreadable = [] {
        return Exception(
            u"Não foi possível decifrar o segredo: chave diferente ou valor alterado."_s);
    };
    if (!IsEncrypted(stored)) throw unreadable();
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(kPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // Anything shorter than nonce and tag would make the sizes below negative. Exactly that length
    // is an encrypted empty text.
    if (!decoded ||
        decoded.decoded.size() < qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        throw unreadable();
    const QByteArray& box = decoded.decoded;
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    const qsizetype cipherSize = box.size() - qsizetype(crypto_secretbox_NONCEBYTES);
    QByteArray plain(cipherSize - qsizetype(crypto_secretbox_MACBYTES), Qt::Uninitialized);
    // The tag is verified before any text is given out; a wrong key and a changed byte fail alike.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(cipherSize), nonce, key_.data()) != 0)
        throw unreadable();
    QString text = QString::fromUtf8(plain);
    sodium_memzero(plain.data(), size_t(plain.size()));
    return text;
}

QString SecretBox::Reveal(const QString& stored,
                          const std::function<QString(const QString&)>& unscramble) const {
    if (stored.trimmed().isEmpty()) return {};
    if (IsEncrypted(stored)) return Decrypt(stored);
    // Without an unscrambler the stored text is returned as it is.
    return unscramble ? unscramble(stored) : stored;
}
