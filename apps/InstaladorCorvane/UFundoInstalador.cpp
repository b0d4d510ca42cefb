#include "apps/InstaladorCorvane/UFundoInstalador.h"

#include "apps/InstaladorCorvane/UInstaladorBanco.h"
#include "apps/InstaladorCorvane/UInstaladorClientMiddleware.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFundoInstalador::TFundoInstalador(const QString& Parametro, TAmbienteInstalacao Ambiente)
    : parametro_(Parametro), ambiente_(std::move(Ambiente)) {
    setObjectName(u"FundoInstalador"_s);
    setWindowTitle(u"Instalador"_s);
    setWindowState(Qt::WindowMaximized);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x1f, 0x3a, 0x5f));
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    auto* l = new QVBoxLayout(this);
    auto* nome = new QLabel(u"Corvane"_s, this);
    nome->setObjectName(u"LbEmpresa"_s);
    QFont f = nome->font();
    f.setPointSize(36);
    f.setBold(true);
    nome->setFont(f);
    l->addStretch();
    l->addWidget(nome, 0, Qt::AlignCenter);
    l->addStretch();
    ExecutaAssistente = &AbreAssistente;
}

void TFundoInstalador::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (executado_) return;
    executado_ = true;
    setWindowTitle(windowTitle() + u' ' + parametro_);
    QTimer::singleShot(0, this, [this] {
        ExecutaAssistente(this);
        close();
    });
}

void AbreAssistente(TFundoInstalador* Fundo) {
    if (EhAssistenteBanco(Fundo->Parametro()))
        AbreInstaladorBanco(Fundo, Fundo->Ambiente());
    else
        AbreInstaladorClientMiddleware(Fundo, Fundo->Parametro(), Fundo->Ambiente());
}
