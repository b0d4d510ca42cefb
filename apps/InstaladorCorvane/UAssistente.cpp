#include "apps/InstaladorCorvane/UAssistente.h"

#include "framework/FLibMsg.h"
#include "framework/LibCursorEspera.h"
#include "platform/core/Exceptions.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TAssistenteInstalador::TAssistenteInstalador(QWidget* Owner, const QString& Titulo, TAmbienteInstalacao Ambiente)
    : QDialog(Owner), ambiente_(std::move(Ambiente)) {
    setWindowTitle(Titulo);
    setModal(true);
    resize(560, 400);
    auto* layout = new QVBoxLayout(this);
    Paginas = new QStackedWidget(this);
    Paginas->setObjectName(u"Paginas"_s);
    layout->addWidget(Paginas, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    auto botao = [&](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoDefault(false);
        botoes->addWidget(b);
        return b;
    };
    BtnAnterior = botao("BtnAnterior", u"<< Anterior"_s);
    BtnProximo = botao("BtnProximo", u"Proximo >>"_s);
    BtnInstala = botao("BtnInstala", u"Instala"_s);
    BtnCancela = botao("BtnCancela", u"Cancela"_s);
    layout->addLayout(botoes);
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);

    // The installing page: the wait text and one line for the step that runs.
    PnInstalando = new QWidget(Paginas);
    PnInstalando->setObjectName(u"PnInstalando"_s);
    auto* l = new QVBoxLayout(PnInstalando);
    LbAguarde = new QLabel(u"Aguarde..."_s, PnInstalando);
    LbAguarde->setObjectName(u"LbAguarde"_s);
    QFont f = LbAguarde->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    LbAguarde->setFont(f);
    LbOperacao = new QLabel(PnInstalando);
    LbOperacao->setObjectName(u"LbOperacao"_s);
    l->addStretch();
    // Full width: the texts change while the page is shown.
    LbAguarde->setAlignment(Qt::AlignHCenter);
    LbAguarde->setWordWrap(true); // the final text may name several steps
    LbOperacao->setAlignment(Qt::AlignHCenter);
    l->addWidget(LbAguarde);
    l->addWidget(LbOperacao);
    l->addStretch();
    Paginas->addWidget(PnInstalando);

    // The engine talks through the framework's boxes unless the caller wired its own.
    if (!ambiente_.Mensagem) ambiente_.Mensagem = [](const QString& t, int tipo) { Mensagem(t, tipo); };
    if (!ambiente_.Dialogos.Pergunta)
        ambiente_.Dialogos.Pergunta = [](const TPerguntaCopia& p) {
            TBotoesMsg b = Bit(TBotaoMsg::Sim) | Bit(TBotaoMsg::Nao);
            if (p.Ignora) b |= Bit(TBotaoMsg::Ignora);
            return ExibeMensagem(p.Titulo, p.Texto, b, p.PadraoSim ? 0 : 1, uint8_t(p.Tipo));
        };
    if (!ambiente_.Dialogos.Erro) ambiente_.Dialogos.Erro = [](const QString& t) { Mensagem(t, 1); };
    ambiente_.Operacao = [this](const QString& t) {
        LbOperacao->setText(t);
        LbOperacao->repaint();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

QString TAssistenteInstalador::PaginaAtual() const {
    return Paginas->currentWidget() ? Paginas->currentWidget()->objectName() : QString();
}

QVBoxLayout* TAssistenteInstalador::NovaPagina(const QString& Nome, const QString& Titulo) {
    auto* p = new QWidget(Paginas);
    p->setObjectName(Nome);
    auto* l = new QVBoxLayout(p);
    if (!Titulo.isEmpty()) {
        auto* t = new QLabel(Titulo, p);
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        t->setWordWrap(true);
        l->addWidget(t);
    }
    Paginas->insertWidget(Paginas->count() - 1, p);
    return l;
}

void TAssistenteInstalador::MostraPagina(QWidget* Pagina) {
    Paginas->setCurrentWidget(Pagina);
    AtualizaBotoes();
}

void TAssistenteInstalador::ExecutaInstalacao(const std::function<bool()>& Instalacao, const QString& TextoErro) {
    Paginas->setCurrentWidget(PnInstalando);
    BtnAnterior->setEnabled(false);
    BtnProximo->setEnabled(false);
    BtnInstala->setEnabled(false);
    BtnCancela->setEnabled(false);
    bool ok = false;
    {
        CursorEspera espera(Qt::WaitCursor);
        // Whatever a step throws is shown and ends the run: the wizard stays, with "Encerra".
        try {
            ok = Instalacao();
        } catch (const Exception& e) {
            Mensagem(e.Message(), 1);
            ok = false;
        } catch (const std::exception& e) {
            Mensagem(QString::fromUtf8(e.what()), 1);
            ok = false;
        }
        if (!ok && TextoErro.isEmpty() && LbOperacao->text() != u"Erro na Instalação."_s)
            LbOperacao->setText(u"Erro na Instalação."_s);
    }
    if (!TextoErro.isEmpty()) {
        // The run's own last line, when it names the steps that failed, is the final text.
        QString erro = TextoErro;
        const QString ultima = LbOperacao->text();
        if (erro.endsWith(u'.') && ultima.startsWith(erro.chopped(1))) erro = ultima;
        LbAguarde->setText(ok ? u"Instalação efetuada."_s : erro);
        LbOperacao->clear();
    }
    BtnCancela->setEnabled(true);
    BtnCancela->setText(u"Encerra"_s);
    BtnCancela->setFocus();
}

QWidget* EditComPasta(QWidget* Pai, QLineEdit* Edit, const QString& NomeBotao, bool ComAcao) {
    auto* w = new QWidget(Pai);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Edit, 1);
    auto* b = new QToolButton(w);
    b->setObjectName(NomeBotao);
    b->setText(u"..."_s);
    l->addWidget(b);
    if (ComAcao)
        QObject::connect(b, &QToolButton::clicked, Edit, [Edit] {
            const QString d = QFileDialog::getExistingDirectory(Edit->window(), u"Seleção de Diretório"_s, Edit->text());
            if (!d.isEmpty()) {
                Edit->setText(d);
                emit Edit->editingFinished();
            }
        });
    return w;
}
