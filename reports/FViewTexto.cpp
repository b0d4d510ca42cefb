#include "reports/FViewTexto.h"

#include "framework/LibFuncoesSistema.h"
#include "framework/LibRespostaDialogo.h"
#include "platform/core/Exceptions.h"
#include "platform/core/TextCodec.h"
#include "reports/CLibRelatorio.h"
#include "reports/CvPrinter.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The platform's plain message box (answered by a scripted responder when one is installed).
void MensagemSimples(const QString& Texto) {
    TPerguntaDialogo p;
    p.Dialogo = u"ShowMessage"_s;
    p.Texto = Texto;
    p.Botoes << u"OK"_s;
    if (PerguntaRespondedor(p)) return;
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationName(), Texto);
}

} // namespace

TFViewTexto::TFViewTexto(QWidget* Owner) : QDialog(Owner) {
    setObjectName(u"FViewTexto"_s);
    setWindowTitle(u"Visualização de Arquivos Texto"_s);
    auto* raiz = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    raiz->addLayout(barra);
    BtnPesquisa = new QPushButton(u"&Pesquisa"_s, this);
    BtnPesquisa->setObjectName(u"BtnPesquisa"_s);
    BtnImprime = new QPushButton(u"&Imprime"_s, this);
    BtnImprime->setObjectName(u"BtnImprime"_s);
    barra->addWidget(BtnPesquisa);
    barra->addWidget(BtnImprime);
    barra->addStretch();
    MemoTexto = new QPlainTextEdit(this);
    MemoTexto->setObjectName(u"MemoTexto"_s);
    MemoTexto->setReadOnly(true);
    MemoTexto->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoTexto->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoTexto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont f(u"Liberation Mono"_s);
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSize(10);
    MemoTexto->setFont(f);
    raiz->addWidget(MemoTexto, 1);

    DlgPesquisa = new QDialog(this);
    DlgPesquisa->setObjectName(u"FindDialog"_s);
    DlgPesquisa->setWindowTitle(u"Localizar"_s);
    auto* lp = new QVBoxLayout(DlgPesquisa);
    EdPesquisa = new QLineEdit(DlgPesquisa);
    EdPesquisa->setObjectName(u"EdPesquisa"_s);
    CkMaiusculas = new QCheckBox(u"Diferenciar maiúsculas e minúsculas"_s, DlgPesquisa);
    CkMaiusculas->setObjectName(u"CkMaiusculas"_s);
    CkPalavraInteira = new QCheckBox(u"Coincidir palavra inteira"_s, DlgPesquisa);
    CkPalavraInteira->setObjectName(u"CkPalavraInteira"_s);
    BtnProxima = new QPushButton(u"Localizar próxima"_s, DlgPesquisa);
    BtnProxima->setObjectName(u"BtnProxima"_s);
    BtnProxima->setDefault(true);
    lp->addWidget(EdPesquisa);
    lp->addWidget(CkMaiusculas);
    lp->addWidget(CkPalavraInteira);
    lp->addWidget(BtnProxima);

    connect(BtnPesquisa, &QPushButton::clicked, this, [this] {
        DlgPesquisa->show();
        EdPesquisa->setFocus();
    });
    connect(BtnProxima, &QPushButton::clicked, this, [this] {
        Pesquisa(EdPesquisa->text(), CkMaiusculas->isChecked(), CkPalavraInteira->isChecked());
    });
    connect(BtnImprime, &QPushButton::clicked, this, &TFViewTexto::Imprime);
    resize(900, 650);
}

bool TFViewTexto::CarregaArquivo(const QString& Arquivo) {
    NomeArquivo = Arquivo;
    QFile f(Arquivo);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // Text reports are written in Windows-1252.
    MemoTexto->setPlainText(DecodeUtf8OrWindows1252(f.readAll()).remove(u'\r'));
    return true;
}

bool TFViewTexto::Pesquisa(const QString& Texto, bool Maiusculas, bool PalavraInteira) {
    QTextDocument::FindFlags flags;
    if (Maiusculas) flags |= QTextDocument::FindCaseSensitively;
    if (PalavraInteira) flags |= QTextDocument::FindWholeWords;
    QTextCursor inicio = MemoTexto->textCursor();
    if (!inicio.hasSelection()) inicio.movePosition(QTextCursor::Start);
    else inicio.setPosition(inicio.selectionEnd());
    const QTextCursor achado = Texto.isEmpty() ? QTextCursor() : MemoTexto->document()->find(Texto, inicio, flags);
    if (achado.isNull()) {
        MensagemSimples(u"Sem mais ocorrencias...\rFim de Pesquisa."_s);
        return false;
    }
    MemoTexto->setFocus();
    MemoTexto->setTextCursor(achado);
    MemoTexto->ensureCursorVisible();
    return true;
}

bool TFViewTexto::Imprime() {
    QFile f(NomeArquivo);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QString texto = DecodeUtf8OrWindows1252(f.readAll());
    TCvRelatorio job;
    job.NomeFilaImpressao = QFileInfo(NomeArquivo).fileName();
    job.CabecalhoPadrao = false;
    job.RodapePadrao = false;
    job.ForcaEjectFimRelatorio = false;
    job.PermiteCompactar = false;
    job.Compacta = false;
    job.LinhaRodape = 65000;
    job.RotinaImpressao = [&texto] {
        TCvPrinter* p = CvPrinter();
        const QStringList paginas = texto.split(u'\f');
        for (qsizetype n = 0; n < paginas.size(); ++n) {
            if (n > 0) {
                if (!p->SaltaPagina()) return;
            }
            QStringList linhas = QString(paginas[n]).remove(u'\r').split(u'\n');
            if (!linhas.isEmpty() && linhas.constLast().isEmpty()) linhas.removeLast();
            // The lines of a page after a form feed start where the feed left them.
            for (qsizetype l = 0; l < linhas.size(); ++l) {
                if (linhas[l].isEmpty()) continue;
                if (!p->Imprime(int(l), 0, true, linhas[l])) return;
            }
        }
    };
    try {
        return job.Executa();
    } catch (const Exception& e) {
        MensagemSimples(e.Message());
        return false;
    }
}

void VisualizaArquivoTexto(TCvRelatorio*, const QString& NomeArquivo) {
    TFViewTexto f(QApplication::activeWindow());
    f.CarregaArquivo(NomeArquivo);
    ShowFormModal(&f);
}
