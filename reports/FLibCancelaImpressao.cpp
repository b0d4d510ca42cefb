/*
 * Shows the progress of a print or export job and lets the user ask for its cancellation. The job
 * refreshes the labels through Copia, Pagina and Linha, while the button or Esc leads to Cancela,
 * which raises a flag in the shared Ambiente. The box does not stop the job itself, so the job has
 * to look at that flag.
 */
#include "reports/FLibCancelaImpressao.h"

#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

TLibCancelaImpressao::TLibCancelaImpressao(QWidget* Owner, const QString& NomeRelatorio, bool Exportando)
    : QDialog(Owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), exportando_(Exportando) {
    setObjectName(u"LibCancelaImpressao"_s);
    setWindowTitle(Exportando ? u"Exportação de Dados"_s : u"Impressão de Relatório"_s);
    setWindowModality(Qt::ApplicationModal);
    auto* g = new QGridLayout(this);
    LblTitulo = new QLabel(Exportando ? u"Exportando:"_s : u"Imprimindo Relatório:"_s, this);
    LblNome = new QLabel(NomeRelatorio, this);
    LblAguarde = new QLabel(u"Aguarde..."_s, this);
    LblCopia = new QLabel(u"Copia:"_s, this);
    LblPagina = new QLabel(u"Página:"_s, this);
    LblLinha = new QLabel(u"Linha:"_s, this);
    BtnCancela = new QPushButton(u"&Cancela"_s, this);
    g->addWidget(LblTitulo, 0, 0, 1, 3);
    g->addWidget(LblNome, 1, 0, 1, 3);
    g->addWidget(LblAguarde, 2, 0, 1, 3);
    if (Exportando) {
        // Both labels exist in an export too, so Copia and Pagina can write to them in either
        // mode. They are hidden because a child left out of the layout would otherwise appear over
        // the other controls.
        LblCopia->hide();
        LblPagina->hide();
        g->addWidget(LblLinha, 3, 0);
    } else {
        g->addWidget(LblCopia, 3, 0);
        g->addWidget(LblPagina, 3, 1);
        g->addWidget(LblLinha, 3, 2, Qt::AlignRight);
    }
    g->addWidget(BtnCancela, 4, 1);
    connect(BtnCancela, &QPushButton::clicked, this, [this] { Cancela(); });
}

void TLibCancelaImpressao::Copia(int Copia, int Copias) {
    LblCopia->setText(u"Copia: %1/%2"_s.arg(Copia).arg(Copias));
}

void TLibCancelaImpressao::Pagina(int Pagina) {
    LblPagina->setText(u"Página: %1"_s.arg(Pagina));
}

void TLibCancelaImpressao::Linha(int Linha) {
    LblLinha->setText(u"Linha: %1"_s.arg(Linha));
}

void TLibCancelaImpressao::Cancela() {
    const QString pergunta =
        exportando_ ? u"Confirma cancelamento da exportacão ?"_s : u"Confirma cancelamento da impressão ?"_s;
    // Any answer other than yes leaves the flag alone and the box open.
    if (Mensagem(pergunta, 3, 1) != mrYes) return;
    if (Ambiente) Ambiente->ImpressaoCancelada = true;
    // Hiding keeps the object alive, so progress calls that still arrive find their labels.
    hide();
}

void TLibCancelaImpressao::keyPressEvent(QKeyEvent* e) {
    teclaRecente_ = true;
    if (e->key() == Qt::Key_Escape) {
        // QDialog's own handling of Esc would reject the dialog without the question, so the key
        // stops here.
        Cancela();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TLibCancelaImpressao::closeEvent(QCloseEvent* e) {
    // A close asked right after a key press is refused once.
    if (teclaRecente_) {
        teclaRecente_ = false;
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void TLibCancelaImpressao::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // While shown, the box takes the focus back whenever it loses it.
    if (e->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        QTimer::singleShot(0, this, [this] {
            // The box may have been hidden between the event and this queued call, and a hidden
            // box must not take the focus.
            if (isVisible()) activateWindow();
        });
}
