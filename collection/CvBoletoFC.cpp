/*
 * Keeps the link between a print component and its boleto container in step on both sides, and
 * works out the folder, file name and bank logo that printing uses when the caller gave none.
 */
#include "collection/CvBoletoFC.h"

#include "collection/CvBoleto.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {
QString PastaPrograma() {
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}
} // namespace

TCvBoletoFCClass::TCvBoletoFCClass(QObject* Owner) : QObject(Owner) {}

TCvBoletoFCClass::~TCvBoletoFCClass() {
    // The container may already point at another component, so its pointer is cleared only while
    // it is still this one.
    if (boleto_ && boleto_->CvBoletoFC == this) boleto_->CvBoletoFC = nullptr;
}

void TCvBoletoFCClass::SetCvBoleto(TCvBoleto* Boleto) {
    if (Boleto == boleto_) return;
    if (boleto_ && boleto_->CvBoletoFC == this) boleto_->CvBoletoFC = nullptr;
    boleto_ = Boleto;
    if (boleto_) boleto_->CvBoletoFC = this;
}

QString TCvBoletoFCClass::DirLogo() const {
    return dirLogo_.isEmpty() ? PastaPrograma() + u"/Logos"_s : dirLogo_;
}

QString TCvBoletoFCClass::NomeArquivo() const {
    const QString nome = nomeArquivo_.isEmpty() ? u"boleto"_s : nomeArquivo_;
    // A name that holds a slash is used as given, so "out/a.pdf" stays relative to the current
    // folder.
    if (nome.contains(u'/')) return nome;
    return PastaPrograma() + u'/' + nome;
}

QImage TCvBoletoFCClass::ObtemLogo(int NumeroBanco) {
    QImage logo;
    if (OnObterLogo) {
        OnObterLogo(this, logo, NumeroBanco);
        return logo;
    }
    // Bank 1 gives the base name "001".
    const QString base = DirLogo() + u'/' + QString::number(NumeroBanco).rightJustified(3, u'0');
    const QString arquivo = QFile::exists(base + u".png"_s) ? base + u".png"_s : base + u".bmp"_s;
    if (QFile::exists(arquivo)) logo.load(arquivo);
    return logo;
}
