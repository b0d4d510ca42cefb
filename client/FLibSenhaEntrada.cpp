/*
 * Asks for user and password, has them checked and, on success, puts the user and the working
 * company into Ambiente. AbreLoginSistema prepares the dialog and waits for the splash screen
 * before running it. Confirma then calls ConfereUsuario, which reports a failure to the user and
 * tells through contaTentativa_ whether it counts as an attempt. LoginAceito turns true only at
 * the end of Confirma, and it alone decides the result.
 */
#include "client/FLibSenhaEntrada.h"

#include "client/FLibNumeroIP.h"
#include "client/FLibSplashScreen.h"
#include "client/LibDadosSeguranca.h"
#include "client/LibFormModal.h"
#include "client/LibFuncoesSeguranca.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "platform/core/Exceptions.h"
#include "platform/remote/Protocol.h"
#include "platform/remote/Transport.h"
#include "framework/LibFuncoesSistema.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>

using namespace Qt::StringLiterals;

// Kept outside the dialog, so failures add up when the login is opened more than once.
uint8_t TentativasLogin = 0;

TLibSenhaEntrada::TLibSenhaEntrada(QWidget* parent) : QDialog(parent) {
    setObjectName(u"LibSenhaEntrada"_s);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* g = new QGridLayout(this);
    EdNomeUsuario = new QLineEdit(this);
    EdNomeUsuario->setObjectName(u"EdNomeUsuario"_s);
    EdNomeUsuario->setMaxLength(20);
    EdSenha = new QLineEdit(this);
    EdSenha->setObjectName(u"EdSenha"_s);
    EdSenha->setEchoMode(QLineEdit::Password);
    MaiusculasAoDigitar(EdNomeUsuario);
    MaiusculasAoDigitar(EdSenha);
    g->addWidget(new QLabel(u"Usuário:"_s, this), 0, 0);
    g->addWidget(EdNomeUsuario, 0, 1);
    g->addWidget(new QLabel(u"Senha:"_s, this), 1, 0);
    g->addWidget(EdSenha, 1, 1);
    BtnOk = new QPushButton(u"&Confirma"_s, this);
    BtnOk->setObjectName(u"BtnOk"_s);
    BtnOk->setDefault(true);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    h->addWidget(BtnOk);
    h->addWidget(BtnCancela);
    g->addLayout(h, 2, 0, 1, 2);
    setMinimumWidth(380);
    connect(BtnOk, &QPushButton::clicked, this, &TLibSenhaEntrada::Confirma);
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

void TLibSenhaEntrada::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() != QEvent::WindowTitleChange) return;
    // The title bar's font is the desktop's, often bold and a little larger: the title is measured
    // so, with room for the window's icon and its buttons.
    QFont fonte = QApplication::font();
    // The factors only estimate the title bar: a 10 point application font is measured as bold
    // 11.5 point.
    fonte.setBold(true);
    fonte.setPointSizeF(fonte.pointSizeF() * 1.15);
    constexpr int kIconeEBotoes = 160;
    const int largura = QFontMetrics(fonte).horizontalAdvance(windowTitle()) + kIconeEBotoes;
    // A title 300 wide asks for 300 + 160 = 460; one 200 wide would need 360 and gets the minimum
    // of 380.
    setMinimumWidth(std::max(380, largura));
}

void TLibSenhaEntrada::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Filled here and not in the constructor, because the caller sets UsuarioIni and SenhaIni
    // after constructing the dialog. With the user known, the focus goes straight to the password.
    EdNomeUsuario->setText(UsuarioIni);
    EdSenha->setText(SenhaIni);
    (UsuarioIni.isEmpty() ? EdNomeUsuario : EdSenha)->setFocus();
}

bool TLibSenhaEntrada::event(QEvent* e) {
    const bool r = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate) {
        if (LibSplashScreen) LibSplashScreen->hide();
        // Confirms by itself once when both values came filled in.
        if (!autoConfirmou_ && !UsuarioIni.isEmpty() && !SenhaIni.isEmpty()) {
            // The window is activated again each time the user comes back to it, so the flag is
            // set before the call is queued. Queued, Confirma runs after this event is done and
            // may then open messages or close the dialog. From AbreLoginSistema SenhaIni is empty,
            // so the dialog waits for the user.
            autoConfirmou_ = true;
            QMetaObject::invokeMethod(this, &TLibSenhaEntrada::Confirma, Qt::QueuedConnection);
        }
    }
    return r;
}

bool TLibSenhaEntrada::ConfereUsuario(TDireitoSistema& Direito) {
    // A failure counts unless the branch below finds that no check was possible.
    contaTentativa_ = true;
    try {
        Direito = DadosSeguranca().ConfereUsuario(Ambiente ? Ambiente->PkSistema : 0,
                                                  EdNomeUsuario->text().toUpper(), EdSenha->text().toUpper());
        return true;
    } catch (const std::exception& e) {
        // Only the program's own Exception carries a text to show; another std::exception leaves
        // msg empty and ends in the general message.
        const auto* ex = dynamic_cast<const Exception*>(&e);
        const QString msg = ex ? ex->Message() : QString();
        // The password could not be checked at all: the server's database would not open, or the
        // server is out of reach. Said as it is, and no guess of the user is counted.
        if (msg.startsWith(QString::fromUtf16(kBancoDadosNaoAberto)) || dynamic_cast<const ERemoteLinkError*>(&e)) {
            contaTentativa_ = false;
            Mensagem(msg, 1);
            return false;
        }
        // 28 is the length of the compared text. A message ending in it is shown whole, with
        // whatever precedes it; one with other wording is replaced by the general text.
        if (msg.right(28) == u"Usuário/Senha não cadastrado"_s)
            Mensagem(msg, 1);
        else
            Mensagem(u"Usuário/Senha não cadastrado."_s, 1);
        return false;
    }
}

void TLibSenhaEntrada::Confirma() {
    // Both fields are required: an empty one is not an attempt.
    for (QLineEdit* e : {EdNomeUsuario, EdSenha})
        if (e->text().trimmed().isEmpty()) {
            Mensagem(u"Campo de preenchimento Obrigatório."_s, 1);
            e->setFocus();
            return;
        }
    TDireitoSistema d;
    if (!ConfereUsuario(d)) {
        if (!contaTentativa_) {
            EdNomeUsuario->setFocus();
            return;
        }
        // Stops at 255: one more would wrap the uint8_t to 0 and let the count reach 10 a second
        // time.
        if (TentativasLogin < 255) ++TentativasLogin;
        // The count is raised first, so after nine failures the next one closes the dialog.
        // Without FechaNaDecimaFalha the user may go on trying.
        if (TentativasLogin == 10 && FechaNaDecimaFalha) {
            const QString sistema = Ambiente ? Ambiente->NomeSistema : QString();
            const QString versao = Ambiente ? Ambiente->VersaoSistema : QString();
            Mensagem(
                         u"Somente os usuários pré-cadastrados estão autorizados \ra utilizar o sistema "_s +
                         sistema + u" - Versão: "_s + versao + u" .\r"_s +
                         u"Procure o supervisor do Sistema para maiores informações."_s,
                     1);
            reject();
            return;
        }
        EdNomeUsuario->setFocus();
        return;
    }
    // User and password were right here, so this is not counted as a failure; the dialog closes
    // with LoginAceito still false.
    if (!d.DireitoSistema) {
        Mensagem(u"Usuário sem direito a este sistema"_s, 1);
        reject();
        return;
    }
    if (Ambiente) {
        // Stored before the company is read, because VerificaDireitoEmpresa below takes the user's
        // key from Ambiente.
        Ambiente->PkUsuario = d.PkUsuario;
        Ambiente->NomeUsuario = EdNomeUsuario->text().toUpper();
        Ambiente->SupervisorGeral = d.SupervisorGeral;
        // The company is read through the server's generic queries; when they fail (the server's
        // reading user missing, the server gone) the user is told and stays at the login.
        const bool empresaLida = ExecutaMostrandoErro([] {
            // The company remembered in the configuration file may be one this user has no right
            // to; it is then set to 0 before the company data is loaded.
            if (!VerificaDireitoEmpresa(Ambiente->PkSistema, Ambiente->PkUsuario, Ambiente->PkEmpresa, false))
                DadosSeguranca().SetPkEmpresa(0);
            DadosSeguranca().CarregaDadosEmpresa();
        });
        if (!empresaLida) {
            // Takes the user out of Ambiente again, so a login that stopped halfway does not look
            // like a finished one.
            Ambiente->PkUsuario = 0;
            Ambiente->NomeUsuario.clear();
            Ambiente->SupervisorGeral = false;
            EdNomeUsuario->setFocus();
            return;
        }
    }
    LoginAceito = true;
    accept();
}

bool AbreLoginSistema(QWidget* Owner, bool lFechaNaDecimaFalha) {
    TLibSenhaEntrada f(Owner);
    f.LoginAceito = false;
    f.UsuarioIni = LeIniConfiguracao(u"Login"_s, u"Usuario"_s, {}).toUpper();
    // Passwords are not kept in the configuration file: [Login] Senha is not read.
    f.SenhaIni.clear();
    f.FechaNaDecimaFalha = lFechaNaDecimaFalha;
    if (Ambiente)
        f.setWindowTitle(u"Senha de Acesso - "_s + Ambiente->NomeSistema +
                         u" - Versão "_s + Ambiente->VersaoSistema);
    // The pointer is tested on each turn, as it may become null while events are processed. Those
    // events also let the splash screen go on repainting during the wait.
    while (LibSplashScreen && !LibSplashScreen->TempoMinimoEsgotado) {
        QThread::msleep(10);
        QApplication::processEvents();
    }
    ExecutaModal(f);
    // The flag is returned and not the dialog's result code, so each way of closing other than an
    // accepted login gives false.
    return f.LoginAceito;
}
