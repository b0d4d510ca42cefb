#include "framework/FLibAguardeProcessando.h"

#include "framework/LibFuncoesSistema.h"
#include "framework/LibImagens.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

TLibAguardeProcessando::TLibAguardeProcessando(QWidget* owner, const QString& mensagem) : QDialog(owner) {
    setObjectName(QStringLiteral("LibAguardeProcessando"));
    setWindowTitle(QStringLiteral("Processando"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCursor(Qt::WaitCursor);
    setModal(true);
    Imagem = new QLabel(this);
    Imagem->setObjectName(QStringLiteral("Imagem"));
    AtribuiImagem(Imagem, imInformation);
    LbAguarde = new QLabel(QStringLiteral("Aguarde ..."), this);
    LbAguarde->setObjectName(QStringLiteral("LbAguarde"));
    LbAguarde->setAlignment(Qt::AlignHCenter);
    QFont f = LbAguarde->font();
    f.setBold(true);
    LbAguarde->setFont(f);
    LblMsg = new QLabel(mensagem, this);
    LblMsg->setObjectName(QStringLiteral("LblMsg"));
    LblMsg->setWordWrap(true);
    LblMsg->setMinimumWidth(203 - 35 - 48);
    if (const QScreen* s = QApplication::primaryScreen()) LblMsg->setMaximumWidth(s->availableGeometry().width() / 2);
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setSingleShot(true);
    Timer->setInterval(10);
    connect(Timer, &QTimer::timeout, this, &TLibAguardeProcessando::Executa);
    auto* corpo = new QHBoxLayout;
    corpo->addWidget(Imagem, 0, Qt::AlignTop);
    corpo->addSpacing(16);
    corpo->addWidget(LblMsg, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(corpo);
    layout->addWidget(LbAguarde);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TLibAguardeProcessando::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (const QScreen* s = screen()) {
        const QRect g = s->availableGeometry();
        move(std::max(g.x(), g.x() + (g.width() - width()) / 2), std::max(g.y(), g.y() + (g.height() - height()) / 2));
    }
    if (!Executado) Timer->start();
}

void TLibAguardeProcessando::Executa() {
    Executado = true;
    Timer->stop();
    // The box closes whatever happens; an exception goes on to whoever opened it.
    try {
        if (Procedimento) Procedimento(this);
        else if (Metodo) Metodo();
        else if (Funcao) Resultado = Funcao(this);
    } catch (...) {
        erro_ = std::current_exception();
    }
    accept();
}

bool ExecutaAguardeProcessando(QWidget* Owner, const QString& Mensagem, TLibAguardeProcessando::TProcedimento Procedimento,
                               TLibAguardeProcessando::TMetodo Metodo, TLibAguardeProcessando::TFuncao Funcao) {
    TLibAguardeProcessando form(Owner, Mensagem);
    form.Resultado = true;
    if (Procedimento) form.Procedimento = std::move(Procedimento);
    else if (Metodo) form.Metodo = std::move(Metodo);
    else form.Funcao = std::move(Funcao);
    ShowFormModal(&form);
    if (form.Erro()) std::rethrow_exception(form.Erro());
    return form.Resultado;
}

void AguardeProcessando(QWidget* Owner, const QString& Mensagem, std::function<void()> Metodo) {
    ExecutaAguardeProcessando(Owner, Mensagem, nullptr, std::move(Metodo), nullptr);
}
