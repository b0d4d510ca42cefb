/*
 * Keeps a two-way link between a boleto component and this object, and works out the logo folder,
 * the output file name and a bank's logo image, falling back to the program's folder where no path
 * is set.
 */
#include "collection/ACBrBoletoFC.h"

#include "collection/ACBrBoleto.h"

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

TACBrBoletoFCClass::TACBrBoletoFCClass(QObject* Owner) : QObject(Owner) {}

TACBrBoletoFCClass::~TACBrBoletoFCClass() {
    // Cleared only while it still names this object, so a boleto since linked to another one keeps
    // that link.
    if (boleto_ && boleto_->ACBrBoletoFC == this) boleto_->ACBrBoletoFC = nullptr;
}

void TACBrBoletoFCClass::SetACBrBoleto(TACBrBoleto* Boleto) {
    if (Boleto == boleto_) return;
    if (boleto_ && boleto_->ACBrBoletoFC == this) boleto_->ACBrBoletoFC = nullptr;
    boleto_ = Boleto;
    if (boleto_) boleto_->ACBrBoletoFC = this;
}

QString TACBrBoletoFCClass::DirLogo() const {
    return dirLogo_.isEmpty() ? PastaPrograma() + u"/Logos"_s : dirLogo_;
}

QString TACBrBoletoFCClass::NomeArquivo() const {
    const QString nome = nomeArquivo_.isEmpty() ? u"boleto"_s : nomeArquivo_;
    if (nome.contains(u'/')) return nome;
    return PastaPrograma() + u'/' + nome;
}

QImage TACBrBoletoFCClass::ObtemLogo(int NumeroBanco) {
    QImage logo;
    if (OnObterLogo) {
        OnObterLogo(this, logo, NumeroBanco);
        return logo;
    }
    // Bank 1 looks for 001.png, then 001.bmp; with neither, the image stays null.
    const QString base = DirLogo() + u'/' + QString::number(NumeroBanco).rightJustified(3, u'0');
    const QString arquivo = QFile::exists(base + u".png"_s) ? base + u".png"_s : base + u".bmp"_s;
    if (QFile::exists(arquivo)) logo.load(arquivo);
    return logo;
}
